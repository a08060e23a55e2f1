/*
 * Replaces a file's contents in one step. writeFileAtomically follows links to the real file and
 * asks the test hook whether to fail. It then clears old leftover temporaries and writes a fresh
 * mkstemp file beside the target, flushing it to disk. Finally it renames that file over the
 * target and syncs the folder. The hook lives in a function-local slot guarded by a mutex.
 * setAside moves an unusable file to a name stamped by fileTimeStamp, so the next write does not
 * overwrite it.
 */
#include "platform/atomic_file.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace platform {

namespace {

void setError(std::string* error, const std::string& what) {
  if (error != nullptr) *error = what;
}

// Loops because write may store fewer bytes than asked; an interrupted call (EINTR) is retried,
// and any other error gives false with errno left as write set it.
bool writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// The file a symbolic link finally names (relative links are taken from the link's folder);
// `path` itself when it is not a link. A loop of links ends after 40 steps at the last one.
std::filesystem::path followLinks(std::filesystem::path path) {
  std::error_code ec;
  // Each step reads one link; a dangling link or a read error stops at the path reached so far,
  // and the 40-step limit ends cycles such as a link naming itself.
  for (int step = 0; step < 40 && std::filesystem::is_symlink(path, ec); ++step) {
    const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
    if (ec) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

// Removes temporary files of earlier writes of `name` in `dir` that a crash left behind: names
// ".<name>.tmp-" plus the six characters mkstemp puts there, not touched for `age`. Younger ones
// may belong to a write still under way in another process.
void removeStaleTemporaries(const std::filesystem::path& dir, const std::string& name,
                            std::chrono::seconds age) {
  const std::string prefix = "." + name + ".tmp-";
  std::error_code ec;
  const auto now = std::filesystem::file_time_type::clock::now();
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    // Only names of exactly the prefix plus six characters match. Example: name "a.txt" gives the
    // 11-byte prefix ".a.txt.tmp-", so only 17-byte entries starting with it are considered.
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) continue;
    std::error_code fileEc;
    // is_regular_file follows a link, so the is_symlink test keeps a link to a regular file from
    // being removed; folders are skipped too.
    if (!it->is_regular_file(fileEc) || it->is_symlink(fileEc)) continue;
    const auto written = std::filesystem::last_write_time(it->path(), fileEc);
    // A time that cannot be read keeps the file; with an age of 60 seconds, a temporary written 30
    // seconds ago stays.
    if (fileEc || now - written < age) continue;
    std::filesystem::remove(it->path(), fileEc);
  }
}

std::mutex& hookLock() {
  static std::mutex lock;
  return lock;
}
WriteFaultHook& hookSlot() {
  static WriteFaultHook hook;
  return hook;
}

// The hook is copied out under the lock and called after it is released, so a hook may call
// setWriteFaultHook itself without deadlocking.
int injectedFault(const std::filesystem::path& path) {
  WriteFaultHook hook;
  {
    std::lock_guard guard(hookLock());
    hook = hookSlot();
  }
  return hook ? hook(path) : 0;
}

}  // namespace

void setWriteFaultHook(WriteFaultHook hook) {
  std::lock_guard guard(hookLock());
  hookSlot() = std::move(hook);
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error) {
  return writeFileAtomically(path, bytes, kStaleTemporaryAge, error);
}

bool writeFileAtomically(const std::filesystem::path& linkOrPath, std::string_view bytes,
                         std::chrono::seconds staleAge, std::string* error) {
  std::error_code ec;
  // A link is written through: the file it names gets the bytes and the link stays.
  const std::filesystem::path path = followLinks(linkOrPath);
  // Checked before anything on disk is touched, so an injected failure leaves the folder and old
  // temporaries as they were.
  if (const int fault = injectedFault(path); fault != 0) {
    setError(error, "cannot write " + path.string() + ": " + std::strerror(fault));
    return false;
  }
  // A bare file name has an empty parent, taken as the current folder both for mkstemp and for the
  // folder sync.
  const auto dir = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  std::filesystem::create_directories(dir, ec);
  removeStaleTemporaries(dir, path.filename().string(), staleAge);

  std::string temp = (dir / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  // mkstemp rewrites the six X in place, which is why temp is a mutable string; the resulting name
  // is the one removeStaleTemporaries looks for.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    setError(error, "cannot create a temporary file in " + dir.string() + ": " + std::strerror(errno));
    return false;
  }
  ::fchmod(fd, 0644);
  // fsync before the rename gets the bytes to disk first, so a crash after the rename cannot show
  // the new name with missing contents; errno is saved because close may overwrite it.
  const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
  const int savedErrno = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(temp.c_str());
    // When writing succeeded, only close failed, so close's errno is reported; otherwise the one
    // saved from write or fsync.
    setError(error, "cannot write " + path.string() + ": " + std::strerror(written ? errno : savedErrno));
    return false;
  }
  // rename replaces the target in one step only within one file system, which holds because the
  // temporary sits in the target's folder.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    setError(error, "cannot replace " + path.string() + ": " + std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  // A folder that cannot be opened skips this sync, and the write still counts as done.
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

bool readWholeFile(const std::filesystem::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  // Only a stream error while copying fails here, so an existing empty file reads as true with
  // empty bytes.
  if (in.bad()) return false;
  bytes = s.str();
  return true;
}

std::string fileTimeStamp() {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // 32 bytes hold the 15-character stamp (eight date digits, a dash, six time digits) and its
  // terminator.
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  return stamp;
}

std::filesystem::path setAside(const std::filesystem::path& path, std::string_view why) {
  const std::string stamp = fileTimeStamp();
  std::error_code ec;
  // Attempt 0 uses "<name>.<why>-<stamp>", later attempts append "-1" to "-99" for several
  // set-asides within one second; if all are taken, the result is an empty path.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = path.filename().string() + "." + std::string(why) + "-" + stamp;
    if (attempt > 0) name += "-" + std::to_string(attempt);
    const auto target = path.parent_path() / name;
    if (std::filesystem::exists(target, ec)) continue;
    // A failed rename returns an empty path at once rather than trying the next name.
    std::filesystem::rename(path, target, ec);
    return ec ? std::filesystem::path() : target;
  }
  return {};
}

}  // namespace platform
