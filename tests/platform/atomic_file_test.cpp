/*
 * Tests writeFileAtomically, which writes a file through a temporary sibling named ".<name>.tmp-"
 * plus six characters and then replaces the target with it. A failure returns false, leaves the
 * old contents in place and, when a string pointer is passed, explains why. Each write also
 * removes stale temporaries of the same file that are older than an age limit, which a third
 * argument can set. Writes through a symbolic link reach its final target and leave the link in
 * place. setAside moves a file to a ".corrupt-" name with its bytes kept. A global fault hook maps
 * a path to an errno and makes that file's write fail.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <set>

#include "platform/atomic_file.h"
#include "tests/support/test_support.h"

namespace {

TEST(AtomicFile, ReplacesContentsAndLeavesNoTemporaryFiles) {
  auto dir = testsupport::freshDir("atomic");
  auto file = dir / "settings.txt";
  ASSERT_TRUE(platform::writeFileAtomically(file, "first"));
  ASSERT_TRUE(platform::writeFileAtomically(file, "second"));
  EXPECT_EQ(testsupport::readFile(file), "second");
  // Exactly one entry means no temporary file was left beside the target after the two writes.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(AtomicFile, FailedWriteKeepsOldFileAndSaysWhy) {
  auto dir = testsupport::freshDir("atomic-fail");
  // The target is a folder: the final rename must fail and nothing may be lost.
  auto target = dir / "blocked";
  std::filesystem::create_directories(target / "inside");
  std::string error;
  EXPECT_FALSE(platform::writeFileAtomically(target, "data", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
}

TEST(AtomicFile, SetAsideKeepsTheBytesUnderANewName) {
  auto dir = testsupport::freshDir("aside");
  auto file = testsupport::writeFile(dir / "broken.json", "{{{");
  auto moved = platform::setAside(file);
  ASSERT_FALSE(moved.empty());
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(testsupport::readFile(moved), "{{{");
  // Only the prefix is checked, because the rest of the new name is not fixed by the test.
  EXPECT_NE(moved.filename().string().find("broken.json.corrupt-"), std::string::npos);
}

std::set<std::string> entriesOf(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

TEST(AtomicFile, RemovesOnlyItsOwnStaleTemporaryFiles) {
  auto dir = testsupport::freshDir("atomic-stale");
  auto file = dir / "Varnolt.txt";
  // Backdated by ten minutes, these temporaries count as stale under the default age limit, while
  // the one written just now does not.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(10);
  // Left by crashed writes of this file: old ones go, a fresh one may be a write under way.
  for (const char* name : {".Varnolt.txt.tmp-a1B2c3", ".Varnolt.txt.tmp-ZZZZZZ"}) {
    testsupport::writeFile(dir / name, "half");
    std::filesystem::last_write_time(dir / name, old);
  }
  testsupport::writeFile(dir / ".Varnolt.txt.tmp-young1", "half");
  // Not ours: another file's temporaries, a longer name, a plain file.
  for (const char* name : {".Other.txt.tmp-abcdef", ".Varnolt.txt.tmp-abcdefg", "notes.txt"}) {
    testsupport::writeFile(dir / name, "keep");
    std::filesystem::last_write_time(dir / name, old);
  }
  ASSERT_TRUE(platform::writeFileAtomically(file, "saved"));
  EXPECT_EQ(entriesOf(dir), (std::set<std::string>{"Varnolt.txt", ".Varnolt.txt.tmp-young1", ".Other.txt.tmp-abcdef",
                                                   ".Varnolt.txt.tmp-abcdefg", "notes.txt"}));
  // With no age limit the young one is stale too.
  ASSERT_TRUE(platform::writeFileAtomically(file, "again", std::chrono::seconds(0)));
  EXPECT_EQ(entriesOf(dir).count(".Varnolt.txt.tmp-young1"), 0u);
  EXPECT_EQ(testsupport::readFile(file), "again");
}

TEST(AtomicFile, WritesThroughASymbolicLinkToItsTarget) {
  auto dir = testsupport::freshDir("atomic-link");
  std::filesystem::create_directories(dir / "real");
  auto target = testsupport::writeFile(dir / "real" / "Varnolt.txt", "old");
  struct Case {
    const char* link;
    std::filesystem::path pointsTo;
  } cases[] = {{"absolute.txt", target}, {"relative.txt", "real/Varnolt.txt"}, {"chained.txt", "relative.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    const auto link = dir / c.link;
    std::filesystem::create_symlink(c.pointsTo, link);
    ASSERT_TRUE(platform::writeFileAtomically(link, std::string("through ") + c.link));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(testsupport::readFile(target), std::string("through ") + c.link);
    // The replacement lands on the target, not on the link, and leaves no temporary beside the
    // target.
    EXPECT_EQ(entriesOf(dir / "real"), std::set<std::string>{"Varnolt.txt"});
  }
}

}  // namespace

namespace {

// The fault seam tests use for a full disk: the write fails as the disk would make it fail, and
// the file keeps what it held.
TEST(AtomicFile, AnInjectedFullDiskFailsTheWriteAndKeepsTheFile) {
  auto dir = testsupport::freshDir("atomic-full");
  auto file = dir / "settings.txt";
  ASSERT_TRUE(platform::writeFileAtomically(file, "kept"));
  // The hook returns an errno for a path, and 0 means no fault; only settings.txt fails here.
  platform::setWriteFaultHook([&](const std::filesystem::path& p) { return p == file ? ENOSPC : 0; });
  std::string error;
  EXPECT_FALSE(platform::writeFileAtomically(file, "lost", &error));
  // The error text carries the system message for ENOSPC.
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
  EXPECT_TRUE(platform::writeFileAtomically(dir / "other.txt", "other")) << "only the file the hook names fails";
  // The test clears the hook with an empty function before the final writes, which then succeed
  // again.
  platform::setWriteFaultHook({});
  EXPECT_EQ(testsupport::readFile(file), "kept");
  EXPECT_TRUE(platform::writeFileAtomically(file, "written"));
  EXPECT_EQ(testsupport::readFile(file), "written");
}

}  // namespace
