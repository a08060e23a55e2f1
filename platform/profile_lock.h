// One copy of a game per profile: a lock on a file in the profile's settings folder, taken at
// start and held for the life of the process. The system releases it when the process ends in
// any way (a crash or kill -9 included), so a stale lock never keeps the game from starting.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

class ProfileLock {
 public:
  ~ProfileLock();
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

  enum class Outcome {
    Taken,       // this process holds the lock
    HeldByOther, // another process holds it (another copy of the game is running)
    Failed,      // the lock file could not be opened or locked (the folder is not writable...)
  };
  // Takes the lock on `folder`/`name` (the folder is created when missing). `lock` is set when
  // taken; `error` says why not otherwise.
  static Outcome acquire(const std::filesystem::path& folder, const std::string& name,
                         std::unique_ptr<ProfileLock>& lock, std::string* error = nullptr);

  const std::filesystem::path& path() const { return path_; }

 private:
  ProfileLock(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  std::filesystem::path path_;
};

}  // namespace platform
