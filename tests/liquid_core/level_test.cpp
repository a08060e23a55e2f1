// Level images: what each channel places, terrain tracing on tiny pictures, terrain queries, bad images.
#include <gtest/gtest.h>

#include "tests/liquid_core/fixture.h"

using namespace liquidtest;

namespace {

// The book holds one record, level 2-1, with 5 lives, 100 money and room for 10 particles; it has
// two allowed lines, so allowedCount is 2, and kind 50's 3 is the limit that the restart test
// expects back.
const std::string kBook = levelBook({record(2, 1, 5, 100, 10, "\t50\t3\n\t10\t2\n", simpleEvents())});

// Writes a fresh folder with the book and the image as Level2-1.raw and loads level 2-1; the
// result is null when loading fails.
std::unique_ptr<Gameplay> withImage(const char* name, const Image& img) {
  return loaded(resources(name, kBook, {{"Level2-1.raw", img}}), 2, 1);
}

// Pixel-to-world mapping that the expected values assume: column 0 gives -0.5 and column 80 gives
// 0; row 0 gives 1.0 and row 120 gives 0, so y falls as the row grows.
double wx(int col) { return col / 160.0 - 0.5; }
double wy(int row) { return 1.0 - row / 120.0; }

}  // namespace

// The block covers columns 10 to 19 and rows 100 to 109, yet its outline runs from wx(9) to wx(19)
// and from wy(110) to wy(99); the first corner repeats as the fifth point to close four edges.
TEST(LevelImage, RectangleTracesToFourCornersAndAnswersPointQueries) {
  Image img;
  img.region(0, 10, 100, 19, 109);
  img.set(15, 90, -1, 100, -1);  // anchor of region 0
  auto g = withImage("rect", img);
  ASSERT_TRUE(g);
  Region& r = g->level->regions[0];
  ASSERT_TRUE(r.present);
  ASSERT_EQ(r.pointCount, 5);
  const double expect[5][2] = {{wx(9), wy(110)}, {wx(19), wy(110)}, {wx(19), wy(99)}, {wx(9), wy(99)}, {wx(9), wy(110)}};
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(r.points[k].x, expect[k][0], 1e-5) << k;
    EXPECT_NEAR(r.points[k].y, expect[k][1], 1e-5) << k;
  }
  EXPECT_EQ(r.pointFlags[0], 0);
  EXPECT_EQ(r.pointFlags[1], 1);
  EXPECT_NEAR(r.anchor.x, wx(15), 1e-6);
  // lengths[1] equals the width of the first edge, the bottom one from wx(9) to wx(19).
  EXPECT_NEAR(r.lengths[1], wx(19) - wx(9), 1e-5);
  EXPECT_EQ(r.edgeCount, 4);
  EXPECT_EQ(g->level->regionCount, 1);
  // Point queries.
  EXPECT_EQ(pointInTerrain(*g->level, static_cast<float>(wx(14)), static_cast<float>(wy(105))), 1);
  EXPECT_EQ(pointInTerrain(*g->level, static_cast<float>(wx(30)), static_cast<float>(wy(105))), 0);
  EXPECT_EQ(pointInTerrain(*g->level, static_cast<float>(wx(14)), static_cast<float>(wy(130))), 0);
}

TEST(LevelImage, ShortFlatStepsAreMergedAwayButEndsStay) {
  Image img;
  img.region(0, 10, 100, 40, 120);
  img.region(0, 21, 95, 24, 99);  // a bump four pixels wide on top
  auto g = withImage("bump", img);
  ASSERT_TRUE(g);
  Region& r = g->level->regions[0];
  // Lower run: two ends. Upper run: 40, 25, 24, (21 merged into 24), 20, 9. Closing point.
  ASSERT_EQ(r.pointCount, 8);
  // Point 5 lies at wx(20) and wy(99), back on the main top just left of the bump.
  EXPECT_NEAR(r.points[4].x, wx(24), 1e-6);
  EXPECT_NEAR(r.points[5].x, wx(20), 1e-6);
  EXPECT_NEAR(r.points[5].y, wy(99), 1e-6);
}

// R picks the kind (50 heater, 255 none); G sets the level (203 gives 3, while 200 and 255 give
// 1); B 150 marks invincible and unsellable and 151 only unsellable; R 255, G 255, B 0 places a
// drop of kind 0.
TEST(LevelImage, ChannelsPlaceStructuresParticlesAndFlags) {
  Image img;
  img.set(50, 50, 50, 203, 255);  // heater at level 3
  img.set(80, 50, 50, 255, 150);  // heater, invincible and unsellable
  img.set(110, 50, 50, 200, 151); // heater at level 1 (G 200), unsellable
  img.set(140, 50, 255, 255, 150);// a flag without a structure: nothing
  img.set(60, 150, 255, 255, 0);  // a water drop
  img.set(70, 150, 255, 255, 255);// nothing
  auto g = withImage("channels", img);
  ASSERT_TRUE(g);
  // Only three structures are placed, because the flag pixel at column 140 has no kind;
  // structureCount 4 follows from slots 1 to 3 being filled.
  EXPECT_EQ(activeStructures(*g), 3);
  EXPECT_EQ(aliveParticles(*g), 1);
  EXPECT_EQ(g->particleCount, 2);  // slot 0 stays unused
  EXPECT_EQ(g->structureCount, 4);
  int levels[3] = {}, flags[3] = {};
  for (int i = 1; i <= 3; ++i) {
    Structure& s = *g->structures[i];
    ASSERT_TRUE(s.active);
    levels[i - 1] = s.level;
    flags[i - 1] = s.invincible * 2 + s.unsellable;
    EXPECT_TRUE(s.levelPlaced);
  }
  EXPECT_EQ(levels[0], 3);
  EXPECT_EQ(levels[1], 1);
  EXPECT_EQ(levels[2], 1);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 3);
  EXPECT_EQ(flags[2], 1);
  Particle& p = *g->particles[1];
  EXPECT_EQ(p.kind, 0);
  // The drop takes the record's ambient value, which defaults to 20.
  EXPECT_FLOAT_EQ(p.temperature, 20.0f);
  EXPECT_NEAR(cpBodyGetPosition(p.body).x, wx(60), 0.002);
  // Built counters count what the image places.
  EXPECT_EQ(g->entry().allowed[50].built, 3);
  // No terrain at all: every point is outside.
  EXPECT_EQ(g->level->regionCount, 0);
  EXPECT_EQ(pointInTerrain(*g->level, 0.1f, 0.1f), 0);
}

// The ground fills rows 150 to 239 across the whole width; upright, the heater at row 143 stays
// clear, but turned by 1.2 radians its corners reach into the ground.
TEST(LevelImage, ShapeInTerrainSeesCornersOfRotatedShapes) {
  Image img;
  img.region(0, 0, 150, 239, 239);
  img.set(120, 143, 50, 255, 255);  // heater just above the ground
  auto g = withImage("shapeterrain", img);
  ASSERT_TRUE(g);
  Structure& s = *g->structures[1];
  ASSERT_TRUE(s.active);
  EXPECT_EQ(shapeInTerrain(*g->level, s), 0);
  cpBodySetAngle(s.body, 1.2);  // turned, its corners reach into the ground
  EXPECT_EQ(shapeInTerrain(*g->level, s), 1);
}

// The single-pixel column sits right beside the block's edge at column 20; the short case writes
// 1000 bytes where 172800 are needed.
TEST(LevelImage, BadImagesAreRefusedAndLeaveNoWorld) {
  Image single;
  single.region(0, 10, 100, 19, 109);
  single.set(20, 100, -1, 0, -1);  // a column with a single pixel
  Image unknown;
  unknown.set(30, 30, 77, 255, 255);  // a structure kind the table lacks
  Image unknownParticle;
  unknownParticle.set(30, 30, 255, 255, 99);
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, Image>> files;
    std::string truncate;  // replaces the image with these bytes when set
    const char* message;
  } cases[] = {
      {"single", {{"Level2-1.raw", single}}, "", "a column of a single pixel"},
      {"unknownkind", {{"Level2-1.raw", unknown}}, "", "kind the structure table lacks"},
      {"unknownparticle", {{"Level2-1.raw", unknownParticle}}, "", "kind the particle table lacks"},
      {"missing", {}, "", "cannot open the file"},
      {"short", {}, std::string(1000, '\xff'), "172800 bytes"},
  };
  // Each case is refused with stdout captured, and the output must name the file and carry the
  // case's message; nothing may be left behind, neither structures, particles nor regions.
  for (auto& c : cases) {
    auto dir = resources(c.name, kBook, c.files);
    if (!c.truncate.empty()) testsupport::writeFile(dir / "Level2-1.raw", c.truncate);
    Gameplay g(dir);
    g.zone = 2;
    g.levelNumber = 1;
    testing::internal::CaptureStdout();
    bool ok = prepareLevelObjects(g);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok) << c.name;
    EXPECT_NE(out.find("Level2-1.raw"), std::string::npos) << c.name << ": " << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ": " << out;
    EXPECT_EQ(activeStructures(g), 0) << c.name;
    EXPECT_EQ(aliveParticles(g), 0) << c.name;
    EXPECT_EQ(g.level->regionCount, 0) << c.name;
    // The region loop runs only when the regions array exists.
    for (int r = 0; g.level->regions != nullptr && r < kMaxRegions; ++r) {
      EXPECT_FALSE(g.level->regions[r].present) << c.name << " region " << r;
      EXPECT_EQ(g.level->regions[r].edgeCount, 0) << c.name << " region " << r;
    }
  }
  // A level the book does not hold.
  Gameplay g(resources("nolevel", kBook));
  g.zone = 3;
  g.levelNumber = 2;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(prepareLevelObjects(g));
  testing::internal::GetCapturedStdout();
}

// The image places one heater and one drop; the test then places a second heater and sets the
// limit to 0 in memory, and the restart must read the file again: one heater, built 1, limit 3 and
// money 100 from the book.
TEST(LevelImage, RestartReadsTheBookAgainAndRebuildsTheWorld) {
  Image img;
  img.region(0, 0, 200, 239, 239);
  img.set(60, 190, 50, 255, 255);
  img.set(100, 150, 255, 255, 0);
  auto g = withImage("restart", img);
  ASSERT_TRUE(g);
  // Pixel (150, 150) lies above the ground, which starts at row 200; a positive return means the
  // heater was placed, raising built from 1 to 2.
  int placed = placeStructure(*g, 50, pixel(*g, 150, 150), 0);
  ASSERT_GT(placed, 0);
  EXPECT_EQ(g->entry().allowed[50].built, 2);
  g->entry().allowed[50].limit = 0;  // changed in memory only
  g->restartRequested = true;
  advanceFrame(*g);
  EXPECT_EQ(activeStructures(*g), 1);
  EXPECT_EQ(aliveParticles(*g), 1);
  EXPECT_EQ(g->entry().allowed[50].built, 1);
  EXPECT_EQ(g->entry().allowed[50].limit, 3);
  EXPECT_EQ(g->money, 100);
}
