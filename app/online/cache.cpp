#include "app/online/cache.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/atomic_file.h"

namespace online {
namespace {

std::mutex& cacheLock() {
  static std::mutex lock;
  return lock;
}

constexpr std::uintmax_t kMaxCacheBytes = 1 << 20;

// Whether a stream of bytes, given in pieces, is UTF-8 text without a NUL byte (overlong forms,
// surrogates and code points past U+10FFFF are not).
class TextCheck {
 public:
  void add(std::string_view bytes) {
    for (const char c : bytes) {
      if (!ok_) return;
      const auto b = static_cast<unsigned char>(c);
      if (need_ > 0) {
        ok_ = b >= low_ && b <= high_;
        low_ = 0x80;
        high_ = 0xBF;
        --need_;
      } else if (b == 0) {
        ok_ = false;
      } else if (b >= 0xC2 && b <= 0xDF) {
        need_ = 1;
      } else if (b >= 0xE0 && b <= 0xEF) {
        need_ = 2;
        if (b == 0xE0) low_ = 0xA0;
        if (b == 0xED) high_ = 0x9F;
      } else if (b >= 0xF0 && b <= 0xF4) {
        need_ = 3;
        if (b == 0xF0) low_ = 0x90;
        if (b == 0xF4) high_ = 0x8F;
      } else if (b >= 0x80) {
        ok_ = false;
      }
    }
  }
  bool text() const { return ok_ && need_ == 0; }

 private:
  bool ok_ = true;
  int need_ = 0;
  unsigned char low_ = 0x80, high_ = 0xBF;
};

// Splits the bytes read into lines, holding at most one line of up to `maxLine` bytes (and its
// "\r").
class LineSplitter {
 public:
  LineSplitter(size_t maxLine, const std::function<void(std::string_view)>& line) : maxLine_(maxLine), line_(line) {}
  void add(std::string_view bytes) {
    while (!bytes.empty()) {
      const size_t end = bytes.find('\n');
      take(bytes.substr(0, end));
      if (end == std::string_view::npos) return;
      finish();
      bytes.remove_prefix(end + 1);
    }
  }
  // The end of the file: its last line, when it has no "\n".
  void close() {
    if (!held_.empty() || skipping_) finish();
  }
  size_t skipped() const { return skipped_; }

 private:
  void take(std::string_view part) {
    if (skipping_) return;
    if (held_.size() + part.size() > maxLine_ + 1) {
      skipping_ = true;
      std::string().swap(held_);
      return;
    }
    held_.append(part);
  }
  void finish() {
    std::string_view l = held_;
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    if (skipping_ || l.size() > maxLine_) ++skipped_;
    else line_(l);
    held_.clear();
    skipping_ = false;
  }
  size_t maxLine_;
  const std::function<void(std::string_view)>& line_;
  std::string held_;
  bool skipping_ = false;
  size_t skipped_ = 0;
};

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

LinesRead readCacheLines(const std::filesystem::path& file, size_t maxLine,
                         const std::function<void(std::string_view)>& line) {
  std::lock_guard lock(cacheLock());
  LinesRead read;
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(status)) {
    // A missing file (or a link to none) holds nothing; a name that cannot even be looked at does.
    read.found = ec && ec != std::errc::no_such_file_or_directory;
    if (read.found) read.problem = ec.message();
    return read;
  }
  read.found = true;
  // Opened without waiting (a pipe put in its place would hold the game), then checked as opened.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    read.denied = errno == EACCES || errno == EPERM;
    read.problem = std::strerror(errno);
    return read;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    read.problem = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file";
    ::close(fd);
    return read;
  }
  TextCheck text;
  LineSplitter lines(maxLine, line);
  std::string buffer(64 * 1024, '\0');
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      read.problem = std::strerror(errno);
      break;
    }
    if (n == 0) break;
    const std::string_view bytes(buffer.data(), static_cast<size_t>(n));
    text.add(bytes);
    lines.add(bytes);
  }
  ::close(fd);
  if (read.problem.empty()) lines.close();
  read.text = text.text();
  read.skippedLines = lines.skipped();
  return read;
}

}  // namespace online
