#include "platform/profile_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

ProfileLock::~ProfileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the lock
}

ProfileLock::Outcome ProfileLock::acquire(const std::filesystem::path& folder, const std::string& name,
                                          std::unique_ptr<ProfileLock>& lock, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path file = folder / name;
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = "cannot open " + file.string() + ": " + std::strerror(errno);
    return Outcome::Failed;
  }
  // flock belongs to the open file: a second open, in this process or another, is refused while
  // this descriptor holds it, and it goes with the last descriptor when the process ends.
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const int cause = errno;
    ::close(fd);
    if (cause == EWOULDBLOCK) {
      if (error) *error = file.string() + " is held by another process";
      return Outcome::HeldByOther;
    }
    if (error) *error = "cannot lock " + file.string() + ": " + std::strerror(cause);
    return Outcome::Failed;
  }
  // The holder's process number, for a person looking at the file.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    (void)written;
  }
  lock.reset(new ProfileLock(fd, file));
  return Outcome::Taken;
}

}  // namespace platform
