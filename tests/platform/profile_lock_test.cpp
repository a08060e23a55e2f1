// One copy of a game per profile: the lock is refused to a second holder, in this process or
// another, and the system gives it back when its holder ends, killed or not.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/profile_lock.h"
#include "tests/support/test_support.h"

namespace {

using platform::ProfileLock;

// A child process that tries the lock: 0 taken, 1 held by another, 2 failed.
int tryInChild(const std::filesystem::path& folder) {
  // Forking puts the attempt in a separate process, so this checks refusal across processes rather
  // than within one.
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::unique_ptr<ProfileLock> lock;
    // _exit below skips destructors, so a lock the child took is given up only because its process
    // ends.
    const ProfileLock::Outcome o = ProfileLock::acquire(folder, "Game.lock", lock);
    ::_exit(o == ProfileLock::Outcome::Taken ? 0 : o == ProfileLock::Outcome::HeldByOther ? 1 : 2);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child that did not exit normally reads as -1, which is none of the three outcome codes.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProfileLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  const auto folder = testsupport::freshDir("profile-lock") / "Tarnwick";  // made when missing
  std::unique_ptr<ProfileLock> first;
  ASSERT_EQ(ProfileLock::acquire(folder, "Game.lock", first), ProfileLock::Outcome::Taken);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->path(), folder / "Game.lock");
  // The lock file holds the holder's process id followed by a newline.
  EXPECT_EQ(testsupport::readFile(folder / "Game.lock"), std::to_string(::getpid()) + "\n");

  std::unique_ptr<ProfileLock> second;
  std::string error;
  // A second acquire in the same process is refused as well, leaves the pointer empty and explains
  // why in the error text.
  EXPECT_EQ(ProfileLock::acquire(folder, "Game.lock", second, &error), ProfileLock::Outcome::HeldByOther);
  EXPECT_FALSE(second);
  EXPECT_NE(error.find("another process"), std::string::npos) << error;
  EXPECT_EQ(tryInChild(folder), 1) << "another process is refused";

  // Destroying the holder lets go of the lock.
  first.reset();
  EXPECT_EQ(tryInChild(folder), 0) << "let go: the next copy takes it";
  // second is reused: the acquire that left it empty earlier now fills it.
  EXPECT_EQ(ProfileLock::acquire(folder, "Game.lock", second), ProfileLock::Outcome::Taken);
}

TEST(ProfileLock, AHolderKilledOutrightLeavesNoStaleLock) {
  const auto folder = testsupport::freshDir("profile-lock-killed");
  // The pipe makes the parent wait until the child has tried the lock, so the parent's own attempt
  // cannot run before the child holds it.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::unique_ptr<ProfileLock> lock;
    const bool taken = ProfileLock::acquire(folder, "Game.lock", lock) == ProfileLock::Outcome::Taken;
    const char c = taken ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    // The child never lets go by itself; only SIGKILL ends it, so no destructor of the lock runs.
    for (;;) ::pause();
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  std::unique_ptr<ProfileLock> lock;
  EXPECT_EQ(ProfileLock::acquire(folder, "Game.lock", lock), ProfileLock::Outcome::HeldByOther);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // Once the killed child is reaped, the lock is free again without any cleanup by the test.
  EXPECT_EQ(ProfileLock::acquire(folder, "Game.lock", lock), ProfileLock::Outcome::Taken);
}

TEST(ProfileLock, AFolderThatCannotHoldTheLockFileFails) {
  const auto dir = testsupport::freshDir("profile-lock-blocked");
  // A plain file takes the folder's name, so the folder cannot be made and no lock file can be
  // created inside it.
  testsupport::writeFile(dir / "Tarnwick", "a file where the folder should be");
  std::unique_ptr<ProfileLock> lock;
  std::string error;
  // Failed is distinct from HeldByOther: nobody holds the lock, it just could not be made.
  EXPECT_EQ(ProfileLock::acquire(dir / "Tarnwick", "Game.lock", lock, &error), ProfileLock::Outcome::Failed);
  EXPECT_FALSE(lock);
  EXPECT_FALSE(error.empty());
}

}  // namespace
