// Feeds arbitrary bytes to the user-defaults loader as if they were the file on disk.
//
// Kept fast (well over a thousand inputs a second): the input is written with a plain write to
// a folder in memory when there is one (the loader is fuzzed, not the disk), only the file a
// damaged input was set aside to is removed, and inputs past 64 KiB (a real file is a few
// kilobytes) are skipped.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/user_defaults.h"

namespace {

std::filesystem::path scratchFolder() {
  std::error_code ec;
  std::filesystem::path base = "/dev/shm";
  if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
  auto folder = base / ("ud-fuzz-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder, ec);
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  static const std::filesystem::path file = scratchFolder() / "UserDefaults.json";
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) return 0;
  if (size > 0) std::fwrite(data, 1, size, out);
  std::fclose(out);
  platform::UserDefaults defaults(file);
  (void)defaults.integerForKey("a");
  (void)defaults.stringForKey("b");
  (void)defaults.floatForKey("c");
  std::error_code ec;
  if (!defaults.setAsidePath().empty()) std::filesystem::remove(defaults.setAsidePath(), ec);
  return 0;
}
