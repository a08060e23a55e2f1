// Holes generated in memory, loaded through the game's course loader: the coordinate
// conventions the generator writes by, and the promises every hole keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "course/level.h"
#include "hole_checks.h"
#include "tests/support/test_support.h"
#include "tools/coursegen/catalogue.h"
#include "tools/coursegen/hole.h"
#include "tools/coursegen/trees.h"
#include "tools/coursegen/writers.h"

using namespace coursegen;
using coursechecks::courseX;
using coursechecks::courseZ;

namespace {

// Tree models written once to a scratch folder for the loader.
const std::filesystem::path& modelDir() {
  static const std::filesystem::path dir = [] {
    const std::filesystem::path d = testsupport::freshDir("coursegen-models");
    for (const TreeModelFile& m : treeModels()) testsupport::writeFile(d / (m.name + ".txt"), m.text);
    return d;
  }();
  return dir;
}

struct Loaded {
  Hole hole;
  std::vector<uint8_t> file, blend;
  std::unique_ptr<level> course;
};

Loaded load(int courseNumber, int holeNumber) {
  Loaded l;
  l.hole = generateHole({courseNumber, holeNumber, parOf(courseNumber, holeNumber)});
  l.file = encodeCourseFile(l.hole);
  l.blend = encodeBlendFile(l.hole);
  l.course = std::make_unique<level>();
  LevelLoadRequest req;
  req.course = courseNumber;
  req.level = holeNumber;
  req.treeModelPath = [](std::string_view name) { return modelDir() / (std::string(name) + ".txt"); };
  const std::string name = "BLevel" + std::to_string(courseNumber) + "-" + std::to_string(holeNumber);
  EXPECT_TRUE(l.course->loadLevelData(l.file.data(), l.file.size(), name, req)) << name;
  EXPECT_TRUE(l.course->loadMixData(l.blend.data(), l.blend.size(), name)) << name;
  return l;
}

// A sample of holes: plain, water of each kind, a par 3 island, the wide course, the range.
const std::pair<int, int> kSample[] = {{1, 1}, {2, 5}, {5, 2}, {8, 1}, {14, 3}, {27, 16}, {30, 3}, {50, 6}, {99, 1}};

}  // namespace

TEST(CourseGenConventions, PointLookupFindsTheTriangleThatHoldsThePoint) {
  // Each cell is split along the diagonal the lookup splits it by, so the triangle the lookup
  // names for a point really contains it (both the half and the mirrored x must agree).
  for (const auto& [cn, hn] : kSample) {
    Loaded l = load(cn, hn);
    level& c = *l.course;
    uint32_t seed = 12345;
    int checked = 0;
    for (int i = 0; i < 3000; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const double gx = 3 + (seed >> 8) % 100000 / 100000.0 * (0.8 * l.hole.levelx - 6);
      seed = seed * 1664525u + 1013904223u;
      const double gz = 3 + (seed >> 8) % 100000 / 100000.0 * (l.hole.levely - 6);
      const int t = c.textureOn(courseX(gx), courseZ(gz));
      ASSERT_GE(t, 0) << cn << "-" << hn << " at " << gx << "," << gz;
      ASSERT_TRUE(coursechecks::insideTriangle(c.triangles[size_t(t)], courseX(gx), courseZ(gz)))
          << cn << "-" << hn << " point " << gx << "," << gz << " triangle " << t;
      // The cell is the one the record order names: column floor(gx), row floor(gz) - 1.
      const int cell = 2 * (int(std::floor(gx)) * l.hole.levely + int(std::floor(gz)) - 1);
      ASSERT_TRUE(t == cell || t == cell + 1) << cn << "-" << hn << " point " << gx << "," << gz;
      ++checked;
    }
    EXPECT_EQ(checked, 3000);
  }
}

TEST(CourseGenConventions, TeesAndHolesLoadWhereTheyWereLaidOut) {
  for (const auto& [cn, hn] : kSample) {
    Loaded l = load(cn, hn);
    level& c = *l.course;
    for (int k = 0; k < 3; ++k) {
      const GridPoint t = l.hole.tees[size_t(k)];
      c.startOn = k;
      // x is mirrored in course coordinates; the accessors hand out the grid times 5 unsigned.
      EXPECT_FLOAT_EQ(c.ballx(), 5.0f * t.x);
      EXPECT_FLOAT_EQ(c.ballz(), 5.0f * t.z);
      EXPECT_NEAR(c.bally(), courseHeight(l.hole.heightAt(t.x, t.z)), 1e-3) << "tee " << k;
      c.textureOn(courseX(t.x), courseZ(t.z));
      EXPECT_EQ(c.textureOn2(), level::kFairway) << cn << "-" << hn << " tee " << k;
    }
    for (int k = 0; k < 4; ++k) {
      const GridPoint p = l.hole.pins[size_t(k)];
      c.holeOn = k;
      EXPECT_FLOAT_EQ(c.holex(), 5.0f * p.x);
      EXPECT_FLOAT_EQ(c.holez(), 5.0f * p.z);
      EXPECT_NEAR(c.holey(), courseHeight(l.hole.heightAt(p.x, p.z)), 1e-3) << "hole " << k;
      c.textureOn(courseX(p.x), courseZ(p.z));
      EXPECT_EQ(c.textureOn2(), level::kGreen) << cn << "-" << hn << " hole " << k;
    }
  }
}

TEST(CourseGenConventions, DrawnGridSitsOnThePlayedTerrain) {
  // Blend point (p, q) is drawn at course (-(p + 1) * 5, (q + 1) * 5): its height and class must
  // be those of the terrain there, which fixes the board's z origin at grid row 1.
  Loaded l = load(12, 3);
  level& c = *l.course;
  int checked = 0;
  for (int p = 2; p < int(0.8 * c.levelx) - 2; ++p)
    for (int q = 2; q < c.levely - 2; ++q) {
      const float x = courseX(p + 1), z = courseZ(q + 1);
      const int t = c.textureOn(x, z);
      ASSERT_GE(t, 0);
      EXPECT_NEAR(c.mPer[2][size_t(p)][size_t(q)] * 5.0f, c.getY(ZvVector(x, 0, z), t), 1e-3) << p << "," << q;
      EXPECT_EQ(int(c.mPer[3][size_t(p)][size_t(q)]), l.hole.groundAt(p + 1, q + 1));
      ++checked;
    }
  EXPECT_GT(checked, 1000);
}

TEST(CourseGenConventions, LargerCourseYIsLowerGround) {
  // Normals point to -y, so water, which lies below its shores, has the larger course y; the
  // loader's tree probe stands every tree on the ground.
  int hn = 1;
  while (hn < 18) {  // the first hole of Lakeside with water
    const Hole h = generateHole({16, hn, parOf(16, hn)});
    if (std::count(h.ground.begin(), h.ground.end(), kWater) > 20) break;
    ++hn;
  }
  Loaded l = load(16, hn);
  level& c = *l.course;
  bool sawWater = false;
  for (int gx = 4; gx < int(0.8 * l.hole.levelx) - 4; ++gx)
    for (int gz = 4; gz < l.hole.levely - 4; ++gz) {
      if (l.hole.groundAt(gx, gz) != kWater) continue;
      for (int dx = -1; dx <= 1; dx += 2)
        if (l.hole.groundAt(gx + dx, gz) == kRough || l.hole.groundAt(gx + dx, gz) == kFairway) {
          sawWater = true;
          EXPECT_GT(courseHeight(l.hole.heightAt(gx, gz)), courseHeight(l.hole.heightAt(gx + dx, gz)) - 1e-9);
        }
    }
  EXPECT_TRUE(sawWater);
  for (const tagTRIANGLE& t : c.triangles) ASSERT_LE(t.normal.y, 0.0f);
}

TEST(CourseGenConventions, FairwayLeadsFromTeeToGreen) {
  // Along each par 4 and 5 of a course, most yard markers (set along the hole's line) are on
  // fairway, and the green lies at the far end of the tee-to-hole line.
  for (int hn = 1; hn <= 18; ++hn) {
    if (parOf(1, hn) < 4) continue;
    Loaded l = load(1, hn);
    level& c = *l.course;
    int onFairway = 0;
    for (const auto& m : l.hole.markers) {
      c.textureOn(courseX(m[0]), courseZ(m[1]));
      onFairway += c.textureOn2() == level::kFairway;
    }
    EXPECT_GE(onFairway, 2) << "hole " << hn;
    // Walking from the hole back towards the tee leaves the green within 40 yards.
    const GridPoint t = l.hole.tees[0], p = l.hole.pins[0];
    const double len = std::hypot(t.x - p.x, t.z - p.z);
    bool left = false;
    for (double s = 0; s < 8.0 && !left; s += 0.25) {
      const double gx = p.x + (t.x - p.x) * s / len, gz = p.z + (t.z - p.z) * s / len;
      c.textureOn(courseX(gx), courseZ(gz));
      left = c.textureOn2() != level::kGreen;
    }
    EXPECT_TRUE(left) << "hole " << hn;
  }
}

TEST(CourseGenHoles, SampleHolesPassTheValidator) {
  for (const auto& [cn, hn] : kSample) {
    Loaded l = load(cn, hn);
    coursechecks::HoleMarkers m;
    for (int k = 0; k < 3; ++k) {
      m.points[k][0] = l.hole.markers[size_t(k)][0] + 40.0f;
      m.points[k][1] = l.hole.markers[size_t(k)][1] + 40.0f;
    }
    m.yards = l.hole.yards;
    const auto info = coursechecks::readCourseFile(l.file, wideValues(cn));
    const auto problems = coursechecks::checkHole(*l.course, info, l.blend, m);
    for (const std::string& p : problems) ADD_FAILURE() << cn << "-" << hn << ": " << p;
  }
}

TEST(CourseGenHoles, LengthsFitThePars) {
  const std::map<int, std::pair<int, int>> range = {{3, {110, 235}}, {4, {290, 475}}, {5, {460, 610}}, {7, {680, 800}}, {8, {800, 930}}};
  for (const CatalogueHole& s : allHoles()) {
    if (s.course == kRangeCourse || (s.course != 27 && s.course % 5 != 1)) continue;  // a spread of courses
    const Hole h = generateHole(s);
    const auto [lo, hi] = range.at(s.par);
    EXPECT_GE(h.yards, lo) << s.course << "-" << s.hole << " par " << s.par;
    EXPECT_LE(h.yards, hi) << s.course << "-" << s.hole << " par " << s.par;
  }
}

TEST(CourseGenHoles, GenerationIsDeterministic) {
  const CatalogueHole s{22, 7, parOf(22, 7)};
  EXPECT_EQ(encodeCourseFile(generateHole(s)), encodeCourseFile(generateHole(s)));
  EXPECT_EQ(encodeBlendFile(generateHole(s)), encodeBlendFile(generateHole(s)));
}

TEST(CourseGenCatalogue, HoleListAndMarkerOrder) {
  const auto holes = allHoles();
  EXPECT_EQ(holes.size(), 33u * 18u + 9u + 9u + 1u);
  EXPECT_EQ(markerOrder().size(), 631u);
  EXPECT_EQ(markerOrder().back(), std::make_pair(kRangeCourse, 1));
  int par27 = 0;
  for (int h = 1; h <= 18; ++h) par27 += parOf(27, h);
  EXPECT_EQ(par27, 94);
  EXPECT_EQ(parOf(50, 14), parOf(50, 5));
}

TEST(CourseGenFiles, EncodersFollowTheFileLayouts) {
  // A board of 2 x 1 cells: header, two records per cell, three tree lists; blend records per
  // drawn point with the point's own class first.
  Hole h;
  h.course = 3;
  h.hole = 1;
  h.levelx = 2;
  h.levely = 1;
  h.height.assign(size_t((h.levelx + 1) * (h.levely + 2)), 100);
  h.ground.assign(h.height.size(), kRough);
  h.triGround.assign(size_t(h.triangleCount()), kFairway);
  h.height[size_t(h.vertexIndex(1, 1))] = 7;
  h.ground[size_t(h.vertexIndex(1, 1))] = kGreen;
  h.tees = {GridPoint{1, 2}, GridPoint{2, 2}, GridPoint{0, 1}};
  h.pins = {GridPoint{1, 1}, GridPoint{2, 1}, GridPoint{0, 2}, GridPoint{2, 2}};
  h.trees[1] = {TreeSpot{1, 2}};
  const std::vector<uint8_t> f = encodeCourseFile(h);
  ASSERT_EQ(f.size(), 16u + 2u * 2u * 11u + 1u + 3u + 1u);
  const std::vector<uint8_t> header{1, 0, 1, 1, 1, 2, 2, 2, 0, 1, 2, 1, 0, 2, 2, 2};
  EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + 16), header);
  // Cell (1, 0): first half from corner (1, 1) to (2, 1) and (1, 2); second from (2, 2).
  const std::vector<uint8_t> first{0, 1, 7, 1, 1, 100, 0, 0, 100, 1, kFairway};
  const std::vector<uint8_t> second{0, 2, 100, 2, 2, 100, 0, 0, 100, 2, kFairway};
  EXPECT_EQ(std::vector<uint8_t>(f.begin() + 38, f.begin() + 49), first);
  EXPECT_EQ(std::vector<uint8_t>(f.begin() + 49, f.begin() + 60), second);
  EXPECT_EQ(std::vector<uint8_t>(f.begin() + 60, f.end()), (std::vector<uint8_t>{0, 1, 41, 42, 0}));

  const std::vector<uint8_t> b = encodeBlendFile(h);
  ASSERT_EQ(b.size(), 2u * 1u * 9u);
  // Point (0, 0) is grid vertex (1, 1): green, its cell's other corners rough.
  const uint32_t precise = uint32_t(std::llround(courseHeight(7) / 5.0 * 1e6));
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 9),
            (std::vector<uint8_t>{kGreen, 25, kRough, 75, uint8_t(precise >> 24), uint8_t(precise >> 16),
                                  uint8_t(precise >> 8), uint8_t(precise), kGreen}));
  EXPECT_EQ(b[9], kRough);
  EXPECT_EQ(b[10], 100);

  h.tees[0].x = 256;  // does not fit one byte
  EXPECT_TRUE(encodeCourseFile(h).empty());
  h.wide = true;      // fits two
  EXPECT_FALSE(encodeCourseFile(h).empty());
}
