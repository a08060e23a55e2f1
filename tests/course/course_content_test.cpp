// The generated courses load through the course loader, with their blend files, and the indexed
// ground-class lookup gives the scan's answer on every triangle of a sample of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "course/level.h"
#include "platform/resources.h"
#include "tests/course/course_helpers.h"

namespace {

struct HoleFile {
  int course, hole;
};

std::vector<HoleFile> generatedHoles() {
  std::vector<HoleFile> holes;
  const auto dir = platform::resourceDir(platform::Game::Tarnwick);
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    int c = 0, h = 0;
    char tail = 0;
    if (std::sscanf(e.path().filename().c_str(), "BLevel%d-%d.bi%c", &c, &h, &tail) == 3) holes.push_back({c, h});
  }
  std::sort(holes.begin(), holes.end(), [](const HoleFile& a, const HoleFile& b) {
    return a.course != b.course ? a.course < b.course : a.hole < b.hole;
  });
  return holes;
}

}  // namespace

TEST(CourseContent, EveryGeneratedHoleLoads) {
  const auto holes = generatedHoles();
  ASSERT_FALSE(holes.empty()) << "no generated course files";
  RecordingView view;
  view.reflection2 = true;
  for (const HoleFile& f : holes) {
    SCOPED_TRACE("course " + std::to_string(f.course) + " hole " + std::to_string(f.hole));
    level c;
    ASSERT_TRUE(c.loadLevel(nullptr, 5, 2, &view, 0, 0, 0, f.course, f.hole));
    ASSERT_TRUE(c.loadMixResource(f.course, f.hole, &view));
    // Tees and cups in play stand on the course, on dry ground.
    for (int k = 0; k < 3; ++k) {
      ASSERT_GE(c.textureOn(-c.start[k].x * 5 - 2.5f, c.start[k].y * 5 + 2.5f), 0) << "tee " << k;
      EXPECT_NE(c.textureOn2(), level::kWater) << "tee " << k;
    }
    for (int k = 0; k < 4; ++k) {
      ASSERT_GE(c.textureOn(-c.hole[k].x * 5 - 2.5f, c.hole[k].y * 5 + 2.5f), 0) << "hole " << k;
      EXPECT_EQ(c.textureOn2(), level::kGreen) << "hole " << k;
    }
  }
}

TEST(CourseContent, IndexedLookupEqualsTheScanOnGeneratedHoles) {
  const auto holes = generatedHoles();
  ASSERT_FALSE(holes.empty());
  RecordingView view;
  int sampled = 0;
  for (size_t i = 0; i < holes.size(); i += 100) {  // a sample: the scan is slow by nature
    const HoleFile& f = holes[i];
    level c;
    ASSERT_TRUE(c.loadLevel(nullptr, 5, 1, &view, 0, 0, 0, f.course, f.hole));
    for (const tagTRIANGLE& t : c.triangles) {
      const VECTOR m = coursetest::centroid(t);
      const int a = c.textureOnNew(m.x, m.z);
      const int ca = c.textureOn2();
      const int b = c.textureOnScan(m.x, m.z);
      ASSERT_EQ(a, b) << "course " << f.course << " hole " << f.hole << " at " << m.x << ", " << m.z;
      ASSERT_EQ(ca, c.textureOn2());
    }
    ++sampled;
  }
  EXPECT_GT(sampled, 5);
}
