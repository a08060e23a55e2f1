// Feeds arbitrary bytes to the user-defaults loader as if they were the file on disk.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/user_defaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("ud-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  const auto file = dir / "UserDefaults.json";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove(entry.path(), ec);
  platform::writeFileAtomically(file, std::string_view(reinterpret_cast<const char*>(data), size));
  platform::UserDefaults defaults(file);
  (void)defaults.integerForKey("a");
  (void)defaults.stringForKey("b");
  (void)defaults.floatForKey("c");
  return 0;
}
