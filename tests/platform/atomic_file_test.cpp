#include <gtest/gtest.h>

#include "platform/atomic_file.h"
#include "tests/support/test_support.h"

namespace {

TEST(AtomicFile, ReplacesContentsAndLeavesNoTemporaryFiles) {
  auto dir = testsupport::freshDir("atomic");
  auto file = dir / "settings.txt";
  ASSERT_TRUE(platform::writeFileAtomically(file, "first"));
  ASSERT_TRUE(platform::writeFileAtomically(file, "second"));
  EXPECT_EQ(testsupport::readFile(file), "second");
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
  EXPECT_NE(moved.filename().string().find("broken.json.corrupt-"), std::string::npos);
}

}  // namespace
