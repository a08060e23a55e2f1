// The terrain measures of the content checks on small boards made by hand: slopes per triangle,
// the fairway and green figures, and the flagstick's line of sight over a ridge.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "course/level.h"
#include "hole_checks.h"
#include "tests/support/test_support.h"
#include "tools/coursegen/hole.h"
#include "tools/coursegen/trees.h"
#include "tools/coursegen/writers.h"

using namespace coursegen;

namespace {

const std::filesystem::path& modelDir() {
  static const std::filesystem::path dir = [] {
    const std::filesystem::path d = testsupport::freshDir("terrain-checks-models");
    for (const TreeModelFile& m : treeModels()) testsupport::writeFile(d / (m.name + ".txt"), m.text);
    return d;
  }();
  return dir;
}

// A 40 x 30 board of one ground class with the height value `value(gx, gz)`; tees near row 5,
// holes near row 25, all in column 12.
std::unique_ptr<level> board(uint8_t cls, const std::function<int(int, int)>& value) {
  Hole h;
  h.course = 3;
  h.hole = 1;
  h.levelx = 40;
  h.levely = 30;
  h.height.assign(size_t((h.levelx + 1) * (h.levely + 2)), 0);
  for (int gx = 0; gx <= h.levelx; ++gx)
    for (int gz = 0; gz <= h.levely + 1; ++gz) h.height[size_t(h.vertexIndex(gx, gz))] = value(gx, gz);
  h.ground.assign(h.height.size(), cls);
  h.triGround.assign(size_t(h.triangleCount()), cls);
  h.tees = {GridPoint{12, 5}, GridPoint{12, 4}, GridPoint{12, 6}};
  h.pins = {GridPoint{12, 25}, GridPoint{13, 25}, GridPoint{11, 25}, GridPoint{12, 24}};
  const std::vector<uint8_t> file = encodeCourseFile(h), blend = encodeBlendFile(h);
  auto c = std::make_unique<level>();
  LevelLoadRequest req;
  req.course = 3;
  req.treeModelPath = [](std::string_view name) { return modelDir() / (std::string(name) + ".txt"); };
  EXPECT_TRUE(c->loadLevelData(file.data(), file.size(), "board", req));
  EXPECT_TRUE(c->loadMixData(blend.data(), blend.size(), "board"));
  return c;
}

}  // namespace

TEST(TerrainChecks, SlopesCountPerTriangleOfFairwayAndGreen) {
  // One height step (0.21 yards) per 5-yard cell is a 4.2 % face; four steps 16.8 %.
  struct Case {
    uint8_t cls;
    int stepsPerCell;
    double slope;
  } cases[] = {{level::kFairway, 0, 0.0}, {level::kFairway, 1, 0.042}, {level::kFairway, 4, 0.168},
               {level::kGreen, 1, 0.042}, {level::kGreen, 2, 0.084}};
  for (const Case& k : cases) {
    SCOPED_TRACE("class " + std::to_string(k.cls) + ", " + std::to_string(k.stepsPerCell) + " steps a cell");
    auto c = board(k.cls, [&](int gx, int) { return 60 + k.stepsPerCell * gx; });
    EXPECT_NEAR(coursechecks::triangleSlope(c->triangles[size_t(2 * (10 * 30 + 10))]), k.slope, 0.001);
    const coursechecks::TerrainFigures f = coursechecks::measureTerrain(*c, 3);
    if (k.cls == level::kGreen) {
      EXPECT_GT(f.green, 0);
      EXPECT_EQ(f.greenTilted, k.slope >= 0.04 ? f.green : 0);
      EXPECT_EQ(f.greenOver7, k.slope > 0.07 ? f.green : 0);
      EXPECT_EQ(f.fairway, 0);
    } else {
      EXPECT_GT(f.fairway, 0);
      EXPECT_EQ(f.fairwayOver15, k.slope > 0.15 ? f.fairway : 0);
      EXPECT_EQ(f.green, 0);
    }
  }
}

TEST(TerrainChecks, LandingZonesLieWhereDrivesComeDownOnParFours) {
  // A fairway without a green: a par 3 has no drive to land and nothing to approach; a par 4's
  // drive comes down 200-290 yards from the tee.
  auto c = board(level::kFairway, [](int, int) { return 100; });
  EXPECT_EQ(coursechecks::measureTerrain(*c, 3).landing, 0);
  EXPECT_EQ(coursechecks::measureTerrain(*c, 4).landing, 0);  // the board ends 130 yards out
  auto tall = board(level::kFairway, [](int, int) { return 100; });
  tall->start[0].y = -40;  // the tee 225 yards behind row 5: rows 0-18 lie 200-290 yards out
  const coursechecks::TerrainFigures f = coursechecks::measureTerrain(*tall, 4);
  EXPECT_GT(f.landing, 100);
  EXPECT_EQ(f.landingOver10, 0);
}

TEST(TerrainChecks, FlagIsSeenOverTheGroundUnlessARidgeHidesIt) {
  // The eye 3 yards over the tee, the flag 20 rows (100 yards) on; a ridge across rows 14-16.
  struct Case {
    int ridgeSteps;  // height values the ridge rises
    double lowestSeenMin, lowestSeenMax;
  } cases[] = {{0, 0.0, 0.0}, {12, 0.5, 9.5}, {60, 11.0, 11.0}};
  for (const Case& k : cases) {
    SCOPED_TRACE("ridge of " + std::to_string(k.ridgeSteps) + " steps");
    auto c = board(level::kGreen, [&](int, int gz) { return gz >= 14 && gz <= 16 ? 150 - k.ridgeSteps : 150; });
    const VECTOR eye = ZvVector(coursechecks::courseX(12), c->start[0].z - 3.0f, coursechecks::courseZ(5));
    const double seen = coursechecks::flagShownFrom(*c, eye, 0, 10.0);
    EXPECT_GE(seen, k.lowestSeenMin);
    EXPECT_LE(seen, k.lowestSeenMax);
  }
}

TEST(TerrainChecks, TeeEyeStandsBehindAndAboveTheBall) {
  auto c = board(level::kFairway, [](int, int) { return 150; });
  const VECTOR eye = coursechecks::teeEye(*c, 0, 0);
  // Looking along +z (rows grow towards the hole), the eye is behind the tee and above it.
  EXPECT_LT(eye.z, coursechecks::courseZ(5));
  EXPECT_NEAR(eye.x, coursechecks::courseX(12), 0.01);
  EXPECT_LT(eye.y, c->start[0].z - 3.0f);
}
