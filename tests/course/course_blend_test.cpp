// Blend maps, grass tufts, ripple seeds and their animation, the green-shading colour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/course/course_helpers.h"

using coursefixture::BlendPoint;
using coursefixture::CourseSpec;
using namespace coursetest;

namespace {

// The blend bytes are loaded under the name "mix.bin". Failure messages carry that name, which
// BadBlendFilesLeaveZeroMaps looks for on stderr.
bool mix(level& c, const std::string& bytes) {
  return c.loadMixData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "mix.bin");
}

// Loads the default 12×10 course at grass level grass, with every blend point of class ground and
// first share share. The result packs rough tufts plus 1000 times fairway tufts into one int, so
// 300 rough and 150 fairway give 150300. This only reads back correctly while rough stays under
// 1000.
int tuftsFor(int grass, int share, int ground) {
  RecordingView view;
  CourseSpec spec;
  level c;
  auto r = request(&view);
  r.grass = grass;
  EXPECT_TRUE(load(c, spec, r));
  // rand is seeded just before the blend is read, so every call starts from the same generator
  // state.
  srand(5);
  EXPECT_TRUE(mix(c, coursefixture::blendBytes(spec.cellsX, spec.cellsZ, [&](int, int) {
    BlendPoint p;
    p.first = ground;
    p.firstShare = share;
    return p;
  })));
  return c.grasspp->numDetails + 1000 * c.fgrasspp->numDetails;
}

}  // namespace

TEST(CourseBlend, DecodesRecords) {
  RecordingView view;
  auto c = loaded(CourseSpec{}, &view);
  const std::string bytes = coursefixture::blendBytes(12, 10, [](int x, int z) {
    BlendPoint p;
    if (x == 2 && z == 3) p = BlendPoint{0, 100, 1, 0, 1000000, 2};
    return p;
  });
  // Records are 9 bytes, stored column by column, so point (2, 3) starts at (2*10+3)*9 = 207. Its
  // bytes are the two classes and shares, the big-endian 1000000 and the final 2.
  ASSERT_EQ(bytes.substr((2 * 10 + 3) * 9, 9), std::string("\x00\x64\x01\x00\x00\x0f\x42\x40\x02", 9));
  ASSERT_TRUE(mix(*c, bytes));
  // mPer[0] is the share over 100. mPer[2] holds the precise field over 1000000, and mPer[3] holds
  // the last byte as it is.
  EXPECT_EQ(c->mTex[0][2][3], 0);
  EXPECT_FLOAT_EQ(c->mPer[0][2][3], 1.0f);
  EXPECT_EQ(c->mTex[1][2][3], 1);
  EXPECT_FLOAT_EQ(c->mPer[1][2][3], 0);
  EXPECT_FLOAT_EQ(c->mPer[2][2][3], 1.0f);
  EXPECT_FLOAT_EQ(c->mPer[3][2][3], 2.0f);
  // mm keeps the raw records, 12*10*9 = 1080 bytes. The ripple maps have 26 more rows than cells:
  // 38 for x and 36 for z. On load, each target equals its current value.
  EXPECT_EQ(c->mm.size(), 12u * 10 * 9);
  EXPECT_EQ(c->mRnd[0].size(), 12u + 26);
  EXPECT_EQ(c->mRndT[1][0].size(), 10u + 26);
  EXPECT_EQ(c->mRndT[0][20][20], c->mRnd[0][20][20]);
}

TEST(CourseBlend, TuftsByGrassLevel) {
  const int cells = 12 * 10;
  EXPECT_EQ(tuftsFor(1, 100, 0), 0);  // none, not even outside the board
  EXPECT_EQ(tuftsFor(2, 95, 0), 0);   // 0.95 is not above 0.95
  EXPECT_EQ(tuftsFor(4, 100, 3), 0);  // sand grows none
  const int rough2 = tuftsFor(2, 100, 0), rough4 = tuftsFor(4, 100, 0);
  // Grass 2: about half the points, plus the outside margin (60% of 5 rows on each side).
  EXPECT_GT(rough2, cells / 4);
  EXPECT_LT(rough2, cells + 2 * 5 * (12 + 10));
  // Grass 4 must give more rough tufts than grass 2, but at most three per point plus the margin:
  // 3*120 + 220 = 580, still below the 1000 used for packing.
  EXPECT_GT(rough4, rough2);
  EXPECT_LE(rough4, 3 * cells + 2 * 5 * (12 + 10));
  const int fair3 = tuftsFor(3, 96, 1);
  EXPECT_EQ(fair3 % 1000, 0);  // fairway tufts only, and none outside the board
  EXPECT_GT(fair3 / 1000, cells / 2);
  EXPECT_LE(fair3 / 1000, 2 * cells);
}

// A sloped height (2gx + gz) means a tuft placed at a fixed height would miss the surface. Only
// tufts over the textured part of the board are checked against getY.
TEST(CourseBlend, TuftsLieOnTheTerrain) {
  RecordingView view;
  CourseSpec spec;
  spec.height = [](int gx, int gz) { return 2 * gx + gz; };
  level c;
  auto r = request(&view);
  r.grass = 4;
  ASSERT_TRUE(load(c, spec, r));
  ASSERT_TRUE(mix(c, coursefixture::blendBytes(12, 10, [](int, int) { return BlendPoint{0, 100}; })));
  int onBoard = 0;
  for (int i = 0; i < c.grasspp->numDetails; ++i) {
    const tagDETAIL& d = c.grasspp->detail[i];
    EXPECT_LE(d.height, -0.12f);
    EXPECT_GE(d.height, -0.18f);
    EXPECT_GE(d.width, 0.18f);
    EXPECT_LE(d.width, 0.2901f);
    const int t = c.textureOn(d.x, d.z);
    if (t >= 0 && d.x < -10 && d.x > -45 && d.z > 10) {
      EXPECT_NEAR(d.y, c.getY(ZvVector(d.x, 0, d.z), t), 0.2);
      ++onBoard;
    }
  }
  EXPECT_GT(onBoard, 50);
}

TEST(CourseBlend, BadBlendFilesLeaveZeroMaps) {
  RecordingView view;
  auto c = loaded(CourseSpec{}, &view);
  const std::string good = coursefixture::blendBytes(12, 10, [](int, int) { return BlendPoint{}; });
  std::string badClass = good;
  // Byte 9*7+2 is the second class field of record 7. Setting it to 9 gives a class the loader
  // rejects.
  badClass[9 * 7 + 2] = 9;
  // The three inputs are one byte short, a bad class, and empty. Each must fail, name the file,
  // and leave the maps at their loaded sizes, zeroed and without tufts.
  for (const std::string& bytes : {good.substr(0, good.size() - 1), badClass, std::string()}) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mix(*c, bytes));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("mix.bin"), std::string::npos);
    ASSERT_EQ(c->mPer[2].size(), 12u);
    EXPECT_EQ(c->mTex[0][11][9], 0);
    EXPECT_EQ(c->mRnd[1].size(), 12u + 26);
    EXPECT_EQ(c->grasspp->numDetails, 0);
  }
  testing::internal::CaptureStderr();
  EXPECT_FALSE(c->loadMix("/nonexistent/1-1.bin", &view));
  testing::internal::GetCapturedStderr();
  // A level that was never loaded refuses even a well-formed blend.
  level empty;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(mix(empty, good));
  testing::internal::GetCapturedStderr();
  // Extra bytes after the records are ignored.
  EXPECT_TRUE(mix(*c, good + "xyz"));
}

TEST(CourseBlend, SmallGridsKeepTheRippleMapsInBounds) {
  RecordingView view;
  // Grids as small as 1×2 cells get two animateWater passes, so both alternating column sets are
  // animated once. The test passes if nothing reaches outside the maps.
  for (int cells : {1, 3, 7, 12}) {
    CourseSpec spec;
    spec.cellsX = cells;
    spec.cellsZ = cells == 1 ? 2 : cells;
    auto c = loaded(spec, &view);
    EXPECT_TRUE(mix(*c, coursefixture::blendBytes(spec.cellsX, spec.cellsZ, [](int, int) { return BlendPoint{}; })));
    c->tttime = 0.02;
    c->animateWater(&view);
    c->animateWater(&view);
  }
}

TEST(CourseBlend, GreenShadingColour) {
  RecordingView view;
  auto c = loaded(CourseSpec{}, &view);
  ASSERT_TRUE(mix(*c, coursefixture::blendBytes(12, 10, [](int x, int) {
    BlendPoint p;
    // Only column 1 gets a precise value, so getTc at (1, 0) gives a colour, column 0 stays black
    // and column 99 falls outside the maps.
    p.precise = x == 1 ? 100000 : 0;
    return p;
  })));
  const VECTOR a = c->getTc({}, 1, 0);
  EXPECT_NEAR(a.x, 0.875, 1e-5);
  EXPECT_NEAR(a.y, 0.05625, 1e-5);
  EXPECT_EQ(a.z, 0);
  const VECTOR black = c->getTc({}, 0, 0);
  EXPECT_EQ(black.x + black.y + black.z, 0);
  EXPECT_EQ(c->getTc({}, 99, 0).x, 0);  // outside the maps
}

TEST(CourseBlend, RippleSeedsAndAnimation) {
  RecordingView view;
  level c;
  for (int i = 0; i < 2000; ++i) {
    const VECTOR r = c.makeRnd();
    for (float v : {r.x, r.y, r.z}) {
      EXPECT_GE(v, -0.0625f);
      EXPECT_LE(v, 0.06125f);
    }
  }
  auto course = loaded(CourseSpec{}, &view);
  ASSERT_TRUE(mix(*course, coursefixture::blendBytes(12, 10, [](int, int) { return BlendPoint{}; })));
  // tau = 0: the ripple maps keep their values; only the targets move.
  const auto before = course->mRnd[0];
  const auto targets = course->mRndT[0];
  course->tttime = 0;
  course->animateWater(&view);
  EXPECT_EQ(course->mRnd[0], before);
  // Successive calls touch disjoint column sets: odd columns first, then even.
  std::vector<int> changed[2];
  for (int call = 0; call < 2; ++call) {
    // t0 is taken before each call, so changed[call] lists only the indices that this call
    // altered. The loop below requires the two lists to share none.
    const auto t0 = course->mRndT[0];
    course->animateWater(&view);
    for (size_t i = 0; i < t0.size(); ++i)
      if (t0[i] != course->mRndT[0][i]) changed[call].push_back(static_cast<int>(i));
  }
  ASSERT_FALSE(changed[0].empty());
  ASSERT_FALSE(changed[1].empty());
  EXPECT_EQ(changed[0][0] % 2, 0);
  EXPECT_EQ(changed[1][0] % 2, 1);
  for (int i : changed[0]) EXPECT_EQ(std::count(changed[1].begin(), changed[1].end(), i), 0);
  (void)targets;
  // Every made-flag is cleared, so each pass compiles its lists again.
  course->listMade = course->listMadeS2 = course->listMade00 = true;
  course->clearDisplayLists();
  EXPECT_FALSE(course->listMade);
  EXPECT_FALSE(course->listMadeS2);
  EXPECT_FALSE(course->listMade00);
}
