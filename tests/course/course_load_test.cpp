// Course file loading: header and records, heights, border strips, normals, planes, tees and
// holes, tree lists, and the refusal of bad files.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/course/course_helpers.h"

using coursefixture::CourseSpec;
using namespace coursetest;

// The table shows holes above 9 of courses 9 and 50 mapping back by nine (14 to 5, 10 to 1, 18 to
// 9), hole 9 of course 50 staying 9, and course 12 keeping hole 14.
TEST(CourseLoad, FileNamesMapHolesOfCourses9And50) {
  struct Case {
    int course, hole;
    const char* file;
    const char* blend;
  } cases[] = {{9, 14, "BLevel9-5", "9-5"},   {50, 10, "BLevel50-1", "50-1"}, {50, 9, "BLevel50-9", "50-9"},
               {12, 14, "BLevel12-14", "12-14"}, {9, 18, "BLevel9-9", "9-9"}};
  for (const Case& c : cases) {
    EXPECT_EQ(level::courseFileName(c.course, c.hole), c.file);
    EXPECT_EQ(level::blendFileName(c.course, c.hole), c.blend);
  }
}

TEST(CourseLoad, HeaderRecordsAndHeights) {
  RecordingView view;
  CourseSpec spec;
  // Only grid (3, 3), tee 0's point, is raised; every other point has height value 0.
  spec.height = [](int gx, int gz) { return gx == 3 && gz == 3 ? 255 : 0; };
  spec.tees[2][0] = spec.tees[2][1] = 200;  // on no triangle's vertex 0
  auto c = loaded(spec, &view);
  ASSERT_TRUE(c->isLoaded());
  EXPECT_EQ(c->levelx, 12);
  EXPECT_EQ(c->levely, 10);
  // 12 × 10 cells, two triangles each.
  EXPECT_EQ(c->triangleCount(), 240);
  // Triangle 2(c·levely + r) of an inner cell: vertex 0 at grid (c, r).
  const tagTRIANGLE& t = c->triangles[2 * (4 * 10 + 6)];
  // Cell (4, 6) is triangle 2·(4·10 + 6). Vertex 0 at grid (4, 6) gives x = -5·4 and z = 5·6;
  // vertex 1 is one grid step along x (-25) and vertex 2 one along z (35). Height 0 gives y =
  // 10.5·5 = 52.5.
  EXPECT_FLOAT_EQ(t.vertex[0].x, -20);
  EXPECT_FLOAT_EQ(t.vertex[0].z, 30);
  EXPECT_FLOAT_EQ(t.vertex[1].x, -25);
  EXPECT_FLOAT_EQ(t.vertex[2].z, 35);
  EXPECT_FLOAT_EQ(t.vertex[0].y, 52.5f);
  // Tee 0 at (3, 3): height value 255.
  EXPECT_NEAR(c->start[0].z, 106.04, 0.01);
  // 106.04 is (255·257/255/24 + 10.5)·5, the same height formula the wide test uses, and the
  // ball's y reads the tee's value.
  EXPECT_NEAR(c->bally(), 106.04, 0.01);
  // Tee 0 at grid (3, 3) gives 3·5 = 15 on both ball axes; hole 0 at grid 5 gives 25.
  EXPECT_FLOAT_EQ(c->ballx(), 15);
  EXPECT_FLOAT_EQ(c->ballz(), 15);
  EXPECT_FLOAT_EQ(c->holex(), 25);
  EXPECT_FLOAT_EQ(c->holey(), 52.5f);  // hole 0 at (5, 5)
  // Tee 3 has no entry: grid (0, 0), whose vertex 0 is in triangle 0.
  EXPECT_FLOAT_EQ(c->start[3].x, 0);
  EXPECT_FLOAT_EQ(c->start[2].z, 0);
  // The zero-height level, 52.5, because grid (0, 0) has height value 0.
  EXPECT_FLOAT_EQ(c->hheight, 52.5f);
  // Ground-class values from environment `tev`: slots 0, 1, 2, 6, 4 (5 without reflections).
  EXPECT_FLOAT_EQ(c->bounce2[3], 8);
  EXPECT_FLOAT_EQ(c->roll[4], 5);
  EXPECT_FLOAT_EQ(c->textureSizes[4], 15);
  EXPECT_EQ(c->levelScale, 5);
  // 800 for this 12-cell course; the wide 300-cell course gets 2400.
  EXPECT_EQ(c->skyScale, 800);
  EXPECT_TRUE(c->greenShade);
}

TEST(CourseLoad, WideValuesAndExtraRecords) {
  RecordingView view;
  CourseSpec spec;
  spec.wide = true;
  // 300 does not fit in one byte, so every value is written as two bytes, high byte first.
  spec.cellsX = 300;  // more than a byte
  spec.cellsZ = 8;
  spec.height = [](int gx, int) { return gx * 200; };
  // Every seventh record from index 3 is followed by eleven values of 77 that must be skipped; the
  // checked positions further on only come out right if they are.
  spec.extraRecord = [](int i) { return i % 7 == 3; };
  auto c = loaded(spec, &view);
  ASSERT_TRUE(c->isLoaded());
  EXPECT_EQ(c->levelx, 300);
  // Cell (250, 4): x = -5·250. Height value 250·200 = 50000 goes through the same ×257/255/24 +
  // 10.5, ×5 formula.
  const tagTRIANGLE& t = c->triangles[2 * (250 * 8 + 4)];
  EXPECT_FLOAT_EQ(t.vertex[0].x, -1250);
  EXPECT_NEAR(t.vertex[0].y, (250 * 200 * 257.0 / 255 / 24 + 10.5) * 5, 0.05);
  EXPECT_EQ(c->skyScale, 2400);
}

TEST(CourseLoad, BorderStripsNormalsAndPlanes) {
  RecordingView view;
  CourseSpec spec;
  auto c = loaded(spec, &view);
  const int ly = c->levely, lx = c->levelx;
  // Column 1: its vertices at grid x 1 (course x -5) move out by 565; column 0 stays.
  const tagTRIANGLE& col1 = c->triangles[2 * ly + 4];
  // Grid x 1 is course x -5; moved out by 565 it becomes 560 and is flagged as an edge vertex.
  EXPECT_FLOAT_EQ(col1.vertex[0].x, 560);
  EXPECT_TRUE(col1.vertex[0].edge);
  // Vertex 1 is at grid x 2 (-10) and is not moved.
  EXPECT_FLOAT_EQ(col1.vertex[1].x, -10);
  // Triangle 4 lies in column 0: its vertex 1 at grid x 1 keeps -5. The move therefore depends on
  // the triangle's column, not on the grid point.
  EXPECT_FLOAT_EQ(c->triangles[4].vertex[1].x, -5);
  // Column levelx - 3: vertices on its larger grid x line move by -565.
  const tagTRIANGLE& far = c->triangles[2 * ((lx - 3) * ly + 4)];
  // Vertex 1 of column levelx-3 is at grid x levelx-2.
  EXPECT_FLOAT_EQ(far.vertex[1].x, -5.0f * (lx - 2) - 565);
  // Rows at z = 5 move by -575 inside columns 1 .. levelx-3.
  const tagTRIANGLE& row0 = c->triangles[2 * (4 * ly + 0)];
  // Cell (4, 0): vertex 2 at grid z 1 is course z 5, moved by -575.
  EXPECT_FLOAT_EQ(row0.vertex[2].z, 5 - 575);
  // Every normal has y ≤ 0 and unit length, and each triangle's plane passes through its own
  // vertices within 1e-2 once divided by the length of its normal.
  for (const tagTRIANGLE& t : c->triangles) {
    EXPECT_LE(t.normal.y, 0);
    EXPECT_NEAR(std::sqrt(t.normal.x * t.normal.x + t.normal.y * t.normal.y + t.normal.z * t.normal.z), 1, 1e-4);
    for (const VERTEXTARNWICK& v : t.vertex) {
      const double len = std::sqrt(double(t.plane.x) * t.plane.x + double(t.plane.y) * t.plane.y +
                                   double(t.plane.z) * t.plane.z);
      const double side = (double(t.plane.x) * v.x + double(t.plane.y) * v.y + double(t.plane.z) * v.z + t.plane.w) / len;
      EXPECT_NEAR(side, 0, 1e-2);
    }
  }
}

TEST(CourseLoad, QualityMinusOneFlattensMovedVertices) {
  RecordingView view;
  view.quality = -1;
  CourseSpec spec;
  // Only grid (0, 0) differs, so the check shows hheight is taken from triangle 0's vertex 0 and
  // that moved vertices are set to it.
  spec.height = [](int gx, int gz) { return gx == 0 && gz == 0 ? 10 : 100; };
  auto c = loaded(spec, &view);
  const tagTRIANGLE& col1 = c->triangles[2 * c->levely + 4];
  EXPECT_FLOAT_EQ(col1.vertex[0].y, c->hheight);
  EXPECT_FLOAT_EQ(c->hheight, c->triangles[0].vertex[0].y);
}

TEST(CourseLoad, HoleFourPicksARandomHole) {
  RecordingView view;
  // Twenty loads with hole 4 all land holeOn in 0..3.
  for (int i = 0; i < 20; ++i) {
    level c;
    auto r = request(&view);
    r.hole = 4;
    ASSERT_TRUE(load(c, CourseSpec{}, r));
    EXPECT_GE(c.holeOn, 0);
    EXPECT_LE(c.holeOn, 3);
  }
}

// skyRotAdd and outsideDetailMax are static, so each load overwrites them and the checks depend on
// the order of the loads: gameMode 2 gives 3.75, then tod 2 gives 0 with skyRot -90, then gameMode
// 1 with tod 0 gives 2.5.
TEST(CourseLoad, SkySettingsFollowTimeOfDayAndMode) {
  RecordingView view;
  view.gameMode = 2;
  loaded(CourseSpec{}, &view);
  EXPECT_FLOAT_EQ(level::skyRotAdd, 3.75f);
  view.tod = 2;
  auto c = loaded(CourseSpec{}, &view);
  EXPECT_FLOAT_EQ(level::skyRotAdd, 0);
  EXPECT_FLOAT_EQ(c->skyRot, -90);
  view.tod = 0;
  view.gameMode = 1;
  loaded(CourseSpec{}, &view);
  EXPECT_FLOAT_EQ(level::skyRotAdd, 2.5f);
  EXPECT_EQ(level::outsideDetailMax, 84);
}

TEST(CourseLoad, TreeListsSplitPlaceAndRepeat) {
  RecordingView view;
  CourseSpec spec;
  spec.lists[0] = {{40, 40}, {41, 40}, {43, 42}, {44, 43}, {45, 44}, {46, 45}, {47, 46}};
  spec.lists[1] = {{42, 41}};
  auto c = loaded(spec, &view);
  // The seven entries of list 0 alternate between trees (entries 0, 2, 4, 6) and trees4 (entries
  // 1, 3, 5), giving 4 and 3.
  EXPECT_EQ(c->treeCount, 4);
  EXPECT_EQ(c->treeCount4, 3);
  EXPECT_EQ(c->trees4.size(), 4u);  // both arrays have room for the larger half
  EXPECT_EQ(c->treeCount2, 1);
  EXPECT_EQ(c->treeCount5, 0);
  EXPECT_EQ(c->treeCount3, 0);
  // Entry values less 40 are grid points: (40, 40) gives (0, 0), (41, 40) gives x -5, and (43, 42)
  // gives the grid (3, 2) tree.
  EXPECT_FLOAT_EQ(c->trees[0].x, 0);
  EXPECT_FLOAT_EQ(c->trees[0].z, 0);
  EXPECT_FLOAT_EQ(c->trees4[0].x, -5);
  // Tree at grid (3, 2): stands on the terrain under it.
  const int k = c->textureOn(c->trees[1].x, c->trees[1].z);
  ASSERT_GE(k, 0);
  EXPECT_NEAR(c->trees[1].y, c->getY(ZvVector(c->trees[1].x, 0, c->trees[1].z), k), 0.1);
  // Scales stay within 1 ± 0.325.
  for (const tagTREE& t : c->trees) {
    EXPECT_GE(t.scale, 1 - 0.325f - 1e-6f);
    EXPECT_LT(t.scale, 1 + 0.325f);
  }
  // A second load of the same spec must give identical scales and tints, so they are not drawn
  // fresh on each load.
  auto again = loaded(spec, &view);
  for (size_t i = 0; i < c->trees.size(); ++i) {
    EXPECT_EQ(c->trees[i].scale, again->trees[i].scale);
    EXPECT_EQ(c->trees[i].tint.x, again->trees[i].tint.x);
    EXPECT_EQ(c->trees[i].tint.z, again->trees[i].tint.z);
  }
  EXPECT_EQ(c->trees2[0].scale, again->trees2[0].scale);
  ASSERT_TRUE(c->lowTree1pp && c->lowTree12pp);
  EXPECT_EQ(c->lowTree1pp->maxInstances, 6);
  EXPECT_EQ(c->lowTree3pp->maxInstances, 3);
}

TEST(CourseLoad, FormatTwoHasNoHeaderAndOneTreeList) {
  RecordingView view;
  // Below format 4 there is no header: one cell, two records, heights used unchanged.
  const uint8_t bytes[] = {0, 0, 7, 0, 1, 7, 0, 0, 7, 1, 2,   //
                           0, 1, 9, 1, 2, 9, 0, 0, 9, 2, 2,   //
                           1, 40, 40};
  level c;
  auto r = request(&view);
  r.format = 2;
  ASSERT_TRUE(c.loadLevelData(bytes, sizeof bytes, "old.bin", r));
  EXPECT_EQ(c.levelx, 1);
  EXPECT_EQ(c.levely, 1);
  // Height 7 gives 7·5 = 35, without the ×257/255/24 + 10.5 step.
  EXPECT_FLOAT_EQ(c.triangles[0].vertex[0].y, 35);
  EXPECT_EQ(c.treeCount, 1);
  EXPECT_EQ(c.treeCount2 + c.treeCount3 + c.treeCount5 + c.treeCount6, 0);
  EXPECT_TRUE(c.lowTree11pp != nullptr);  // the models of the empty lists are still loaded
  // Vertex codes: 1 = one more, 2 = one less (x0 = 0 gives grid x -1, course x +5), else the same.
  EXPECT_FLOAT_EQ(c.triangles[0].vertex[1].x, -5);
  EXPECT_FLOAT_EQ(c.triangles[1].vertex[1].x, 0);
  // The 9 and 3 codes here fall under "the same". The second record's z code 2 takes vertex 2 to
  // grid z -1, which is course z -5. The final 0 is an empty tree list.
  const uint8_t minus[] = {0, 0, 7, 0, 2, 7, 9, 3, 7, 0, 0,  //
                           0, 0, 7, 0, 0, 7, 1, 0, 7, 2, 0,  //
                           0};
  level d;
  ASSERT_TRUE(d.loadLevelData(minus, sizeof minus, "codes.bin", r));
  EXPECT_FLOAT_EQ(d.triangles[0].vertex[1].x, 5);
  EXPECT_FLOAT_EQ(d.triangles[0].vertex[1].z, 0);
  EXPECT_FLOAT_EQ(d.triangles[0].vertex[2].x, 0);
  EXPECT_FLOAT_EQ(d.triangles[1].vertex[2].z, -5);
}

TEST(CourseLoad, LoadsThroughTheResourceFolder) {
  RecordingView view;
  const auto dir = testsupport::freshDir("course-resources");
  coursefixture::writeTreeModels(dir);
  testsupport::writeFile(dir / "BLevel9-5.bin", coursefixture::courseBytes(CourseSpec{}));
  testsupport::writeFile(dir / "9-5.bin", coursefixture::blendBytes(12, 10, [](int, int) { return coursefixture::BlendPoint{}; }));
  // The environment variable points the resource lookup at the fresh folder; hole 14 of course 9
  // reads BLevel9-5 and 9-5, as the name table test shows.
  testsupport::ScopedEnv resources("TARNWICK_RESOURCES", dir.string());
  level c;
  EXPECT_TRUE(c.loadLevel(nullptr, 5, 1, &view, 0, 0, 0, 9, 14));
  EXPECT_TRUE(c.loadMixResource(9, 14, &view));
  // Hole 3 has neither file. Stderr must name both, and the failed blend load must leave the
  // already loaded course c loaded.
  level missing;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(missing.loadLevel(nullptr, 5, 1, &view, 0, 0, 0, 9, 3));
  EXPECT_FALSE(c.loadMixResource(9, 3, &view));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("BLevel9-3.bin"), std::string::npos);
  EXPECT_NE(err.find("9-3.bin"), std::string::npos);
  EXPECT_TRUE(c.isLoaded());
  EXPECT_FALSE(missing.isLoaded());
}

TEST(CourseLoad, BadFilesFailCleanly) {
  RecordingView view;
  const std::string good = coursefixture::courseBytes(CourseSpec{});
  struct Case {
    const char* what;
    std::string bytes;
    LevelLoadRequest req;
  };
  CourseSpec badClass;
  // Class 5 at cell (3, 2) is the only value outside 0..4.
  badClass.ground = [](int c, int r, int) { return c == 3 && r == 2 ? 5 : 1; };
  CourseSpec big;
  big.cellsX = 700;
  big.cellsZ = 300;
  big.wide = true;
  CourseSpec cutTrees;
  cutTrees.lists[2] = {{40, 40}, {41, 41}};
  std::string cut = coursefixture::courseBytes(cutTrees);
  // Dropping 3 bytes cuts into list 2's last entry.
  cut.resize(cut.size() - 3);
  auto req = request(&view);
  auto noModels = req;
  noModels.treeModelPath = [](std::string_view) { return std::filesystem::path(); };
  auto badTee = req;
  // Tee index 4 is past the last tee.
  badTee.start = 4;
  // The header is 16 one-byte values (size, hole 0, three tees, three more holes), so 16 + 11·30
  // stops after 30 of the 240 records.
  std::vector<Case> cases = {
      {"empty", "", req},
      {"short header", good.substr(0, 10), req},
      {"short records", good.substr(0, 16 + 11 * 30), req},
      {"cut inside the tree lists", cut, req},
      {"class outside 0-4", coursefixture::courseBytes(badClass), req},
      {"missing tree models", good, noModels},
      {"tee out of range", good, badTee},
  };
  auto bigReq = req;
  bigReq.course = 27;
  cases.push_back({"grid larger than the work area", coursefixture::courseBytes(big), bigReq});
  // Each bad input must fail, name the file on stderr and leave the course empty: no grid, no
  // trees, no detail layer, and textureOn answering -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    level course;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(course.loadLevelData(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(),
                                      "bad.bin", c.req));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("bad.bin"), std::string::npos) << err;
    EXPECT_FALSE(course.isLoaded());
    EXPECT_EQ(course.levelx, 0);
    EXPECT_TRUE(course.trees.empty());
    EXPECT_FALSE(course.grasspp);
    EXPECT_EQ(course.textureOn(-10, 10), -1);
  }
  level course;
  testing::internal::CaptureStderr();
  // A path that cannot be opened fails the same way and is named on stderr.
  EXPECT_FALSE(course.loadLevelFile("/nonexistent/BLevel1-1.bin", req));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("BLevel1-1.bin"), std::string::npos);
}

TEST(CourseLoad, DerivedUVAndVertexNormals) {
  RecordingView view;
  auto c = loaded(CourseSpec{}, &view);
  const tagTRIANGLE& t = c->triangles[2 * (5 * c->levely + 5)];
  // u and v are x and z divided by the texture size of the triangle's class t.
  EXPECT_FLOAT_EQ(t.vertex[0].u, t.vertex[0].x / c->textureSizes[t.t]);
  EXPECT_FLOAT_EQ(t.vertex[0].v, t.vertex[0].z / c->textureSizes[t.t]);
  // An inner grid vertex's slot holds the mean of the normals of the triangles that meet there.
  const int gx = 5, gz = 5;
  VECTOR sum = ZvVector(0, 0, 0);
  int n = 0;
  for (const tagTRIANGLE& tri : c->triangles)
    for (const VERTEXTARNWICK& v : tri.vertex)
      if (v.x == -5.0f * gx && v.z == 5.0f * gz) {
        sum += tri.normal;
        ++n;
      }
  EXPECT_EQ(n, 6);
  // vertexCount, reached through whichTria, holds the mean normal, and totalVertex, reached
  // through vertexSlot at course (-25, 25) (grid (5, 5)), holds the count.
  const VECTOR got = c->vertexCount[static_cast<size_t>(c->whichTria(gx, gz))];
  EXPECT_NEAR(got.x, sum.x / n, 1e-5);
  EXPECT_NEAR(got.y, sum.y / n, 1e-5);
  EXPECT_EQ(c->totalVertex[static_cast<size_t>(c->vertexSlot(-25, 25))], 6);
}
