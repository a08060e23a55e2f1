// The hand-written golf data is in the build's resource folder, as it stands in the source tree.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/test_support.h"

TEST(GolfDataContent, ResourceCopiesMatchTheSources) {
  const std::filesystem::path source = testsupport::sourceDir() / "data/Tarnwick";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(source)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::filesystem::path copy = testsupport::tarnwickResources() / entry.path().filename();
    ASSERT_TRUE(std::filesystem::exists(copy)) << copy;
    EXPECT_EQ(testsupport::readFile(copy), testsupport::readFile(entry.path())) << copy;
  }
  EXPECT_GE(files, 4);
  for (const char* name : {"clubs.txt", "Help.txt", "About.txt", "Update.txt"})
    EXPECT_TRUE(std::filesystem::exists(testsupport::tarnwickResources() / name)) << name;
}
