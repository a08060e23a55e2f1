#include "app/online/cache.h"

#include <mutex>
#include <system_error>

#include "platform/atomic_file.h"

namespace online {
namespace {

std::mutex& cacheLock() {
  static std::mutex lock;
  return lock;
}

constexpr std::uintmax_t kMaxCacheBytes = 1 << 20;

}  // namespace

bool replaceCacheFile(const std::filesystem::path& file, std::string_view bytes, std::string* error) {
  std::lock_guard lock(cacheLock());
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  return platform::writeFileAtomically(file, bytes, error);
}

std::optional<std::string> readCacheFile(const std::filesystem::path& file) {
  std::lock_guard lock(cacheLock());
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxCacheBytes) return std::nullopt;
  std::string bytes;
  if (!platform::readWholeFile(file, bytes)) return std::nullopt;
  return bytes;
}

}  // namespace online
