/*
 * Tests a key-value settings store kept in a JSON file: each value type written and read back by a
 * fresh instance, missing keys read as zero or empty, registered defaults served but never
 * written, values converted between types on reading, writers on several threads, and recovery
 * from a corrupt file, a failed write or a writer killed mid-write. Each test uses its own fresh
 * directory, and calls synchronize() before a new instance reads the file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/user_defaults.h"
#include "tests/support/test_support.h"

namespace {

using platform::UserDefaults;

TEST(UserDefaults, EveryTypeSurvivesARoundTrip) {
  auto file = testsupport::freshDir("ud-roundtrip") / "UserDefaults.json";
  {
    // The inner scope ends this instance before a second one opens the same file.
    UserDefaults d(file);
    d.setInteger("lgGames", 42);
    d.setInteger("negative", -7);
    d.setFloat("volumeSound", 0.3f);
    // A fraction of .25 is exact in binary, so the double can be compared with EXPECT_EQ.
    d.setDouble("tournamentMDatePlayed", 1765530000.25);
    d.setBool("showCard", true);
    // Embedded quotes and a two-byte UTF-8 letter check that the file's string escaping
    // round-trips.
    d.setString("name-0", "Ada \"Ace\" Lovel\xc3\xa4");
    // An empty string is a stored value, told apart from a missing key by hasKey below.
    d.setString("empty", "");
    ASSERT_TRUE(d.synchronize());
  }
  UserDefaults d(file);
  EXPECT_EQ(d.integerForKey("lgGames"), 42);
  EXPECT_EQ(d.integerForKey("negative"), -7);
  EXPECT_EQ(d.floatForKey("volumeSound"), 0.3f);  // exact, not approximately
  EXPECT_EQ(d.doubleForKey("tournamentMDatePlayed"), 1765530000.25);
  EXPECT_TRUE(d.boolForKey("showCard"));
  EXPECT_EQ(d.stringForKey("name-0"), "Ada \"Ace\" Lovel\xc3\xa4");
  EXPECT_TRUE(d.hasKey("empty"));
  EXPECT_EQ(d.stringForKey("empty"), "");
}

TEST(UserDefaults, MissingKeysReadAsZeroAndRegisteredDefaultsAreNotStored) {
  auto file = testsupport::freshDir("ud-missing") / "UserDefaults.json";
  UserDefaults d(file);
  EXPECT_EQ(d.integerForKey("nothing"), 0);
  EXPECT_EQ(d.floatForKey("nothing"), 0.0f);
  EXPECT_FALSE(d.boolForKey("nothing"));
  EXPECT_EQ(d.stringForKey("nothing"), "");
  EXPECT_FALSE(d.hasKey("nothing"));

  // The registered default answers only while no value is set: setInteger overrides it and
  // removeObjectForKey brings it back.
  d.registerDefault("quality", std::int64_t{2});
  EXPECT_EQ(d.integerForKey("quality"), 2);
  d.setInteger("quality", 0);
  EXPECT_EQ(d.integerForKey("quality"), 0);
  d.removeObjectForKey("quality");
  EXPECT_EQ(d.integerForKey("quality"), 2);
  ASSERT_TRUE(d.synchronize());
  // The default never reaches the file, only values that were set do.
  EXPECT_EQ(testsupport::readFile(file).find("quality"), std::string::npos);
}

TEST(UserDefaults, ValuesConvertBetweenTypesOnReading) {
  UserDefaults d(testsupport::freshDir("ud-convert") / "u.json");
  d.setString("text", "12.75xyz");
  d.setFloat("f", 3.9f);
  d.setInteger("i", 5);
  d.setBool("b", true);
  // The leading number of "12.75xyz" is taken and the rest ignored: 12 as an integer, 12.75 as a
  // float.
  EXPECT_EQ(d.integerForKey("text"), 12);
  EXPECT_FLOAT_EQ(d.floatForKey("text"), 12.75f);
  // 3.9 is truncated to 3, not rounded to 4.
  EXPECT_EQ(d.integerForKey("f"), 3);
  EXPECT_EQ(d.stringForKey("i"), "5");
  EXPECT_EQ(d.integerForKey("b"), 1);
  // A nonzero integer reads as true, and true reads as the integer 1.
  EXPECT_TRUE(d.boolForKey("i"));
}

// Four threads each set 3000 distinct keys, synchronizing every 500 and reading a shared key, so
// 12000 keys must all survive.
TEST(UserDefaults, ThousandsOfKeysFromSeveralThreads) {
  auto file = testsupport::freshDir("ud-threads") / "UserDefaults.json";
  {
    UserDefaults d(file);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&d, t] {
        for (int i = 0; i < 3000; ++i) {
          // The value i * 10 + t lets a key be checked: thread 3, i 2999 gives 29993.
          d.setInteger("sgScore-" + std::to_string(t) + "-" + std::to_string(i), i * 10 + t);
          if (i % 500 == 0) d.synchronize();
          (void)d.integerForKey("sgScore-0-1");
        }
      });
    }
    for (auto& th : threads) th.join();
    ASSERT_TRUE(d.synchronize());
  }
  UserDefaults d(file);
  EXPECT_EQ(d.size(), 12000u);
  EXPECT_EQ(d.integerForKey("sgScore-3-2999"), 29993);
}

TEST(UserDefaults, CorruptFileIsSetAsideAndTheGameStartsFromDefaults) {
  // A truncated object, an array where an object is expected, bytes that are not JSON, and an
  // empty file.
  const std::string cases[] = {"{\"a\": 1,", "[1, 2, 3]", "\xff\xfe garbage", ""};
  int n = 0;
  for (const auto& bytes : cases) {
    auto dir = testsupport::freshDir("ud-corrupt-" + std::to_string(n++));
    auto file = testsupport::writeFile(dir / "UserDefaults.json", bytes);
    // Stderr is captured to check that the store logs why the file was unusable.
    testing::internal::CaptureStderr();
    UserDefaults d(file);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(d.size(), 0u);
    EXPECT_FALSE(d.unusableReason().empty()) << "the start-up alert says why";
    ASSERT_FALSE(d.setAsidePath().empty());
    // The set-aside copy keeps the corrupt bytes exactly.
    EXPECT_EQ(testsupport::readFile(d.setAsidePath()), bytes) << "the broken file is kept";
    EXPECT_NE(log.find("unusable"), std::string::npos) << log;
    // A new value is written to a fresh file; the kept one is untouched.
    d.setInteger("k", 1);
    ASSERT_TRUE(d.synchronize());
    // The new value goes to the original path and reads back there, while the set-aside copy stays
    // as it was.
    EXPECT_EQ(UserDefaults(file).integerForKey("k"), 1);
    EXPECT_EQ(testsupport::readFile(d.setAsidePath()), bytes);
  }
}

TEST(UserDefaults, AFailedWriteSaysWhyAndKeysAreKeptAsideInTheStoresForm) {
  const auto dir = testsupport::freshDir("ud-fail");
  UserDefaults d(dir / "UserDefaults.json");
  EXPECT_TRUE(d.unusableReason().empty());
  d.setInteger("sgPlayers", 2);
  d.setString("sgName", "x");
  d.setInteger("other", 5);
  ASSERT_TRUE(d.synchronize());
  EXPECT_EQ(d.lastWriteError(), "");
  // A copy of the "sg" keys beside the store, readable as a store; twice gives two files.
  const auto first = d.keepKeysAside("sg", "saved-round");
  const auto second = d.keepKeysAside("sg", "saved-round");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  EXPECT_EQ(first.parent_path(), dir);
  UserDefaults aside(first);
  EXPECT_EQ(aside.integerForKey("sgPlayers"), 2);
  EXPECT_EQ(aside.stringForKey("sgName"), "x");
  EXPECT_FALSE(aside.hasKey("other"));
  // The folder gone (a file in its place): the write fails, says why, and a later one retries.
  std::filesystem::remove_all(dir);
  // A plain file where the folder was makes every write under it fail.
  testsupport::writeFile(dir, "x");
  d.setInteger("other", 6);
  EXPECT_FALSE(d.synchronize());
  EXPECT_FALSE(d.lastWriteError().empty());
  std::string why;
  // With the folder gone, keepKeysAside returns an empty path and fills the reason.
  EXPECT_TRUE(d.keepKeysAside("sg", "saved-round", &why).empty());
  EXPECT_FALSE(why.empty());
  std::filesystem::remove(dir);
  // With the folder back, the next synchronize writes the pending value 6 and clears the error.
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(d.synchronize());
  EXPECT_EQ(d.lastWriteError(), "");
  EXPECT_EQ(UserDefaults(dir / "UserDefaults.json").integerForKey("other"), 6);
}

TEST(UserDefaults, WriterKilledHalfwayLeavesTheOldFileReadable) {
  auto file = testsupport::freshDir("ud-kill") / "UserDefaults.json";
  {
    UserDefaults d(file);
    d.setString("version", "old");
    ASSERT_TRUE(d.synchronize());
  }
  // A writer of a large store; first timed once to completion, then killed at moments spread
  // over that time. Each time the file must parse and be either the old store or the whole new one.
  auto runWriter = [&file]() -> pid_t {
    pid_t child = fork();
    if (child == 0) {
      UserDefaults d(file);
      d.setString("version", "new");
      // 150000 keys make the write take long enough for a kill to land in the middle of it.
      for (int i = 0; i < 150000; ++i) d.setInteger("key-" + std::to_string(i), i);
      d.synchronize();
      _exit(0);
    }
    return child;
  };
  const auto start = std::chrono::steady_clock::now();
  pid_t timed = runWriter();
  ASSERT_GE(timed, 0);
  int status = 0;
  waitpid(timed, &status, 0);
  // fullUs covers the whole run of one writer, from fork to exit.
  const auto fullUs = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now() - start).count();
  {
    // Sets version back to "old" before the killed runs.
    UserDefaults reset(file);
    reset.setString("version", "old");
  }
  for (int step = 1; step <= 8; ++step) {
    pid_t child = runWriter();
    ASSERT_GE(child, 0);
    // Kills at step/9 of the measured time, so steps 1 to 8 spread from a ninth to eight ninths;
    // with fullUs 900000 that is 100000, 200000 and so on up to 800000 microseconds.
    usleep(static_cast<useconds_t>(fullUs * step / 9));
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    const int delayUs = static_cast<int>(fullUs * step / 9);
    UserDefaults after(file);
    // An empty set-aside path means the file parsed; a half-written file would have been set
    // aside.
    EXPECT_TRUE(after.setAsidePath().empty()) << "file was half-written after a kill at " << delayUs;
    const std::string version = after.stringForKey("version");
    // The new store counts only when whole: its last key, 149999, must be present.
    EXPECT_TRUE(version == "old" || (version == "new" && after.integerForKey("key-149999") == 149999))
        << version;
    // Back to the old store for the next round.
    UserDefaults reset(file);
    reset.setString("version", "old");
  }
}

}  // namespace
