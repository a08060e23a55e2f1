// The generated courses load through the course loader, with their blend files, and the indexed
// ground-class lookup gives the scan's answer on every triangle of a sample of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

namespace {

// The share of sand the ground is drawn with at (x, z) of triangle `t`: the terrain is drawn from
// the classes of its grid points (each blend point's own class), blended linearly across the
// triangle between them.
double drawnSandShare(const level& c, const tagTRIANGLE& t, float x, float z) {
  const VERTEXTARNWICK* v = t.vertex;
  const double det = (v[1].z - v[2].z) * (v[0].x - v[2].x) + (v[2].x - v[1].x) * (v[0].z - v[2].z);
  if (det == 0) return 0;
  double w[3];
  w[0] = ((v[1].z - v[2].z) * (x - v[2].x) + (v[2].x - v[1].x) * (z - v[2].z)) / det;
  w[1] = ((v[2].z - v[0].z) * (x - v[2].x) + (v[0].x - v[2].x) * (z - v[2].z)) / det;
  w[2] = 1 - w[0] - w[1];
  double sand = 0;
  for (int k = 0; k < 3; ++k) {
    // Grid point (gx, gz) carries blend point (gx - 1, gz - 1).
    const int p = static_cast<int>(std::lround(-v[k].x / c.levelScale)) - 1;
    const int q = static_cast<int>(std::lround(v[k].z / c.levelScale)) - 1;
    if (p < 0 || q < 0 || p >= c.levelx || q >= c.levely) continue;
    if (static_cast<int>(c.mPer[3][p][q]) == level::kSand) sand += w[k];
  }
  return sand;
}

}  // namespace

// What looks like sand plays as sand, and the other way round: at points over the whole of every
// generated hole, the ground class the ball's lie is read from agrees with the share of sand the
// ground is drawn with, except in the blend along a bunker's edge. A triangle takes one class while
// its look fades linearly between its corners, so even the best choice of class leaves a corner
// sixteenth of each edge triangle drawn three quarters or more the other way: points drawn with a
// sand share of 0.75 or more must play as sand, and sand points must be drawn with more than 0.25,
// for all but 1.5 % of the sand's points (the corners of edge triangles over a bunker of a few cells).
TEST(CourseContent, GroundLooksLikeTheClassItPlaysAs) {
  const auto holes = generatedHoles();
  ASSERT_FALSE(holes.empty());
  RecordingView view;
  long sandPoints = 0, looksSandPlaysOther = 0, playsSandLooksOther = 0;
  for (const HoleFile& f : holes) {
    level c;
    ASSERT_TRUE(c.loadLevel(nullptr, 5, 1, &view, 0, 0, 0, f.course, f.hole));
    ASSERT_TRUE(c.loadMixResource(f.course, f.hole, &view));
    for (int gx = 3; gx + 3 < c.levelx; ++gx)
      for (int gz = 2; gz + 2 < c.levely; ++gz)
        for (int a = 0; a < 4; ++a)
          for (int b = 0; b < 4; ++b) {
            const float x = -(gx + (a + 0.5f) / 4) * static_cast<float>(c.levelScale);
            const float z = (gz + (b + 0.5f) / 4) * static_cast<float>(c.levelScale);
            const int i = c.textureOn(x, z);
            if (i < 0) continue;
            const bool plays = c.textureOn2() == level::kSand;
            const double share = drawnSandShare(c, c.triangles[static_cast<size_t>(i)], x, z);
            if (plays || share >= 0.5) ++sandPoints;
            if (share >= 0.75 && !plays) ++looksSandPlaysOther;
            if (share <= 0.25 && plays) ++playsSandLooksOther;
          }
  }
  std::printf("sand points %ld; drawn as sand, playing otherwise %ld; playing as sand, drawn otherwise %ld\n", sandPoints,
              looksSandPlaysOther, playsSandLooksOther);
  ASSERT_GT(sandPoints, 0);
  EXPECT_LT(looksSandPlaysOther, sandPoints * 3 / 200);
  EXPECT_LT(playsSandLooksOther, sandPoints * 3 / 200);
}
