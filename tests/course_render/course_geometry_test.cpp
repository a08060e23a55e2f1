// The passes' geometry decisions, checked without GL: which cells each batch draws, corner
// alphas, skirts, the water surface's strips and field indices, the tree partition, the dome,
// the overlays and the single-texture pass's triangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <tuple>

#include "course/render/CoursePasses.h"
#include "course/render/ObjectGeometry.h"
#include "course/render/OverlayGeometry.h"
#include "course/render/ScreenBounds.h"
#include "course/render/TerrainGeometry.h"
#include "course/render/WaterGeometry.h"
#include "tests/course_render/grid_course.h"

using namespace courserender;
using gridcourse::Point;

namespace {

// The grid cells (i, j) whose quads a list of vertices holds, by their first corner.
std::multiset<std::pair<int, int>> cellsOf(const std::vector<RenderVertex>& v, int S = 5) {
  std::multiset<std::pair<int, int>> cells;
  for (size_t k = 0; k + 3 < v.size(); k += 4)
    cells.insert({static_cast<int>(std::lround(-v[k].x / S)) - 1, static_cast<int>(std::lround(v[k].z / S)) - 1});
  return cells;
}

std::vector<RenderVertex> blended(const level& c, int a, int b) {
  VertexList out;
  emitBlendedCells(c, a, b, out);
  return out.vertices;
}

std::vector<RenderVertex> pure(const level& c, int t) {
  VertexList out;
  emitPureCells(c, t, out);
  return out.vertices;
}

}  // namespace

// --- Terrain cells ------------------------------------------------------------------------------

TEST(TerrainCells, EachCellGoesToTheBatchesItsClassesAndShareChoose) {
  // Cell (2, 1) is varied per case; every other point is class 0 alone.
  struct Case {
    const char* what;
    Point cell;
    std::set<std::pair<int, int>> blendPairs;  // (a, b) batches drawing the cell
    int pureClass;                             // -1: in no single-texture batch
  };
  const Case cases[] = {
      {"share 1.0: only the primary's single batch", {3, 1, 1.0f, 3}, {}, 3},
      {"mixed, own class among its two: once, for the other class", {1, 3, 0.6f, 3}, {{1, 3}}, -1},
      {"mixed, own class matches neither: once per class", {1, 3, 0.6f, 2}, {{1, 2}, {3, 2}}, -1},
      {"mixed, both classes equal the own class: never", {4, 4, 0.5f, 4}, {}, -1},
      {"secondary class alone is enough for a", {0, 2, 0.7f, 0}, {{2, 0}}, -1},
  };
  for (const Case& k : cases) {
    level c;
    gridcourse::build(c, 6, 4, [&](int p, int q) { return p == 2 && q == 1 ? k.cell : Point{0, 0, 1.0f, 0}; });
    std::set<std::pair<int, int>> pairs;
    for (int a = 0; a < 5; ++a)
      for (int b = 0; b < 5; ++b) {
        if (a == b) continue;
        const auto cells = cellsOf(blended(c, a, b));
        EXPECT_LE(cells.count({2, 1}), 1u) << k.what;
        if (cells.count({2, 1})) pairs.insert({a, b});
      }
    EXPECT_EQ(pairs, k.blendPairs) << k.what;
    for (int t = 0; t < 5; ++t)
      EXPECT_EQ(cellsOf(pure(c, t)).count({2, 1}), t == k.pureClass ? 1u : 0u) << k.what << " class " << t;
  }
}

TEST(TerrainCells, ColumnZeroAndTheLastRowAndColumnAreNeverCells) {
  level c;
  gridcourse::build(c, 6, 4, gridcourse::uniform(1));
  const auto cells = cellsOf(pure(c, 1));
  EXPECT_EQ(cells.size(), 4u * 3u);  // i = 1..4, j = 0..2
  for (const auto& [i, j] : cells) {
    EXPECT_GE(i, 1);
    EXPECT_LE(i, 4);
    EXPECT_LE(j, 2);
  }
}

TEST(TerrainCells, BlendedCornersCarryAlphaZeroAtTheFirstCornerAndAtCornersOfTheOwnClass) {
  level c;
  // Own classes around cell (2, 1): (2,1) b=3, (3,1) 3, (3,2) 0, (2,2) 1.
  gridcourse::build(c, 6, 4, [](int p, int q) {
    Point pt{3, 0, 0.5f, 0};
    if (p == 2 && q == 1) pt.own = 3;
    if (p == 3 && q == 1) pt.own = 3;
    if (p == 3 && q == 2) pt.own = 0;
    if (p == 2 && q == 2) pt.own = 1;
    return pt;
  });
  const auto v = blended(c, 0, 3);  // a = 0 (secondary), b = 3 (own)
  ASSERT_EQ(cellsOf(v).count({2, 1}), 1u);
  size_t k = 0;
  while (!(std::lround(-v[k].x / 5) == 3 && std::lround(v[k].z / 5) == 2)) k += 4;
  EXPECT_EQ(v[k].a, 0.0f);      // first corner, always
  EXPECT_EQ(v[k + 1].a, 0.0f);  // (3, 1) is class b
  EXPECT_EQ(v[k + 2].a, 1.0f);  // (3, 2) is not
  EXPECT_EQ(v[k + 3].a, 1.0f);  // (2, 2) is not
  // Unit 0 takes class b's coordinates, unit 1 class a's; corners in the fixed order.
  EXPECT_FLOAT_EQ(v[k].s0, 10.0f / c.textureSizes[3]);
  EXPECT_FLOAT_EQ(v[k].s1, 10.0f / c.textureSizes[0]);
  EXPECT_FLOAT_EQ(v[k + 2].t1, 10.0f / c.textureSizes[0]);
  EXPECT_FLOAT_EQ(v[k + 1].x, -20.0f);
  EXPECT_FLOAT_EQ(v[k + 3].z, 15.0f);
  EXPECT_FLOAT_EQ(v[k].y, c.mPer[2][2][1] * 5);
  // The normal is the one `whichTria` finds for the corner.
  EXPECT_FLOAT_EQ(v[k + 2].nx, c.vertexCount[c.whichTria(3, 2)].x);
}

// --- Skirts -----------------------------------------------------------------------------------

TEST(TerrainSkirts, MainAndTwinSkirtsReachSixHundredUnitsWithTheirOwnHeights) {
  level c;
  gridcourse::build(c, 6, 4, gridcourse::uniform(1));
  c.skyScale = 0;  // no sky to reach on to
  const float H = 84;
  c.hheight = H;
  auto hgt = [&](int p, int q) { return c.mPer[2][p][q] * 5; };
  struct Expect {
    float x, y, z;
  };
  struct Case {
    const char* what;
    TerrainForm form;
    bool corners;
    size_t quad;  // which quad of the output
    Expect v[4];
  };
  const Case cases[] = {
      {"main near x edge, row 0", TerrainForm::Main, false, 0,
       {{-5 + 600, H, 5}, {-10, hgt(1, 0), 5}, {-10, hgt(1, 1), 10}, {-5 + 600, H, 10}}},
      {"main far x edge, row 0", TerrainForm::Main, false, 3,
       {{-25 - 600, H, 5}, {-30, hgt(5, 0), 5}, {-30, hgt(5, 1), 10}, {-25 - 600, H, 10}}},
      {"main near z edge, column 1", TerrainForm::Main, false, 6,
       {{-10, hgt(1, 0), 5}, {-15, hgt(2, 0), 5}, {-15, H, 10 - 600}, {-10, H, 10 - 600}}},
      {"main far z edge is row levely - 2", TerrainForm::Main, false, 10,
       {{-10, hgt(1, 2), 15}, {-15, hgt(2, 2), 15}, {-15, H, 20 + 600}, {-10, H, 20 + 600}}},
      {"twin near x edge keeps column 1's heights", TerrainForm::Twin, false, 0,
       {{-5 + 600, hgt(1, 0), 5}, {-10, hgt(1, 0), 5}, {-10, hgt(1, 1), 10}, {-5 + 600, hgt(1, 1), 10}}},
      {"twin far z edge lies on the last row, moved one row past the grid", TerrainForm::Twin, false, 10,
       {{-10, hgt(1, 3), 20}, {-15, hgt(2, 3), 20}, {-15, hgt(2, 3), 25 + 600}, {-10, hgt(1, 3), 25 + 600}}},
      {"main corner piece at column 1, row 0", TerrainForm::Main, true, 0,
       {{-10, hgt(1, 0), 5}, {-15 + 600, H, 5}, {-15 + 600, H, 10 - 600}, {-10, H, 10 - 600}}},
      {"main corner piece at the last column, row levely - 2", TerrainForm::Main, true, 3,
       {{-25 - 600, H, 15}, {-30, hgt(5, 2), 15}, {-30, H, 20 + 600}, {-25 - 600, H, 20 + 600}}},
      {"twin corner piece at column 1 takes the cell's height", TerrainForm::Twin, true, 1,
       {{-10, hgt(1, 3), 20}, {-15 + 600, hgt(1, 3), 20}, {-15 + 600, hgt(1, 3), 25 + 600}, {-10, hgt(1, 3), 25 + 600}}},
      {"twin corner piece at the last column takes (i + 1, j)'s height", TerrainForm::Twin, true, 2,
       {{-25 - 600, hgt(5, 0), 5}, {-30, hgt(5, 0), 5}, {-30, hgt(5, 0), 10 - 600}, {-25 - 600, hgt(5, 0), 10 - 600}}},
  };
  for (const Case& k : cases) {
    VertexList out;
    if (k.corners)
      emitSkirtCorners(c, 1, k.form, out);
    else
      emitSkirtEdges(c, 1, k.form, out);
    ASSERT_GE(out.vertices.size(), (k.quad + 1) * 4) << k.what;
    for (int n = 0; n < 4; ++n) {
      const RenderVertex& v = out.vertices[k.quad * 4 + n];
      EXPECT_FLOAT_EQ(v.x, k.v[n].x) << k.what << " corner " << n;
      EXPECT_FLOAT_EQ(v.y, k.v[n].y) << k.what << " corner " << n;
      EXPECT_FLOAT_EQ(v.z, k.v[n].z) << k.what << " corner " << n;
    }
  }
  // Counts: x edges 2 × 3 rows, z edges 2 × 4 columns, 4 corner pieces.
  VertexList edges, corners;
  emitSkirtEdges(c, 1, TerrainForm::Main, edges);
  emitSkirtCorners(c, 1, TerrainForm::Main, corners);
  EXPECT_EQ(edges.vertices.size(), (6u + 8u) * 4);
  EXPECT_EQ(corners.vertices.size(), 4u * 4);
  // The moved point's texture coordinate runs on by 600 / size.
  EXPECT_FLOAT_EQ(edges.vertices[0].s0, 0.0f + 600.0f / c.textureSizes[1]);
}

// The ground beyond the grid must reach past the sky dome all round (the sky below the ground is
// not drawn, so a skirt ending short of the dome would leave a hole), and must have faded into
// the sky where it meets the dome: the point where a skirt reaches a fade of 1 lies inside the
// dome. On the grid nothing fades.
TEST(TerrainSkirts, SkirtsReachPastTheSkyAndHaveFadedWhereTheyMeetIt) {
  struct Case {
    const char* what;
    int lx, ly, skyScale;
  };
  // A small course well inside the dome; a long one whose far edge comes near its rim; a course
  // reaching past the dome; the wide sky of the largest course.
  const Case cases[] = {{"small", 8, 6, 800}, {"long", 12, 150, 800}, {"past the dome", 200, 200, 800},
                        {"wide sky", 40, 40, 2400}};
  for (const Case& k : cases) {
    level c;
    gridcourse::build(c, k.lx, k.ly, gridcourse::uniform(1));
    c.skyScale = k.skyScale;
    const float cx = static_cast<float>(skyOffsetX(c.skyScale)), cz = 100, R = static_cast<float>(c.skyScale);
    auto inside = [&](float x, float z) { return std::hypot(x - cx, z - cz) <= R; };
    for (TerrainForm form : {TerrainForm::Main, TerrainForm::Twin}) {
      VertexList out;
      emitSkirtEdges(c, 1, form, out);
      emitSkirtCorners(c, 1, form, out);
      ASSERT_FALSE(out.vertices.empty()) << k.what;
      const float S = 5, xLo = -k.lx * S, xHi = -S, zLo = S, zHi = k.ly * S;
      for (const RenderVertex& v : out.vertices) {
        const bool onGrid = v.x >= xLo && v.x <= xHi && v.z >= zLo && v.z <= zHi;
        if (onGrid) {
          EXPECT_EQ(v.fog, 0.0f) << k.what << " at " << v.x << "," << v.z;
          continue;
        }
        EXPECT_GE(v.fog, 1.0f) << k.what << ": the skirt's end is not faded at " << v.x << "," << v.z;
        EXPECT_FALSE(inside(v.x, v.z)) << k.what << ": the skirt ends short of the sky at " << v.x << "," << v.z;
        // Where the fade reaches 1 on the way out from the grid.
        const float ex = std::clamp(v.x, xLo, xHi), ez = std::clamp(v.z, zLo, zHi);
        const float fx = ex + (v.x - ex) / v.fog, fz = ez + (v.z - ez) / v.fog;
        if (inside(ex, ez)) {
          EXPECT_TRUE(inside(fx, fz)) << k.what << ": ground beyond the sky unfaded at " << fx << "," << fz;
        }
      }
    }
  }
  // Half way out towards a far-away dome, half faded.
  level c;
  gridcourse::build(c, 6, 4, gridcourse::uniform(1));
  c.skyScale = 2400;
  EXPECT_NEAR(skirtFade(c, -30 - 300, 10), 300.0f / 590.0f, 1e-4f);
  EXPECT_EQ(skirtFade(c, -15, 10), 0.0f);
}

TEST(TerrainSkirts, OnlyCellsOfTheClassGetSkirts) {
  level c;
  gridcourse::build(c, 6, 4, [](int p, int) { return p == 0 ? Point{3, 3, 1.0f, 3} : Point{1, 1, 1.0f, 1}; });
  VertexList sand, fairway;
  emitSkirtEdges(c, 3, TerrainForm::Main, sand);
  emitSkirtEdges(c, 1, TerrainForm::Main, fairway);
  EXPECT_EQ(sand.vertices.size(), 3u * 4);            // the near x edge only
  EXPECT_EQ(fairway.vertices.size(), (3u + 8u) * 4);  // far x edge and both z edges
}

// --- Small grids --------------------------------------------------------------------------------

TEST(SmallGrids, PassesSkipGridsTheirEdgeWalksCannotStepInto) {
  const std::tuple<int, int, bool> cases[] = {{4, 3, true}, {6, 4, true}, {3, 3, false}, {4, 2, false},
                                              {1, 5, false}, {5, 1, false}};
  for (const auto& [lx, ly, ok] : cases) {
    level c;
    gridcourse::build(c, lx, ly, gridcourse::uniform(4));
    EXPECT_EQ(passesCanDraw(c), ok) << lx << " x " << ly;
  }
  level empty;
  EXPECT_FALSE(passesCanDraw(empty));
}

// --- Water surface ----------------------------------------------------------------------------

TEST(WaterSurface, StripFractionsRunFromZeroToOneOverThirteenStrips) {
  ASSERT_EQ(level::outsideDetail, 13);
  EXPECT_EQ(stripFraction(0), 0.0f);
  EXPECT_EQ(stripFraction(13), 1.0f);
  EXPECT_FLOAT_EQ(stripFraction(1), 1.0f / 91);
  EXPECT_FLOAT_EQ(stripFraction(13) - stripFraction(12), 13.0f / 91);
  for (int k = 1; k <= 13; ++k) EXPECT_GT(stripFraction(k) - stripFraction(k - 1), stripFraction(k - 1) - (k > 1 ? stripFraction(k - 2) : 0));
}

// (Where the sky dome lies farther, the land goes on to it while the water has faded out.)
TEST(WaterSurface, SkirtsEndWhereTheLandSkirtsEnd) {
  level c;
  gridcourse::build(c, 6, 4, gridcourse::uniform(4));
  c.skyScale = 0;
  const WaterSurfaceGeometry geo = buildWaterSurface(c, waterStrength(true));
  float minX = 0, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  for (const WaterPoint& w : geo.skirts) {
    minX = std::min(minX, w.v.x);
    maxX = std::max(maxX, w.v.x);
    minZ = std::min(minZ, w.v.z);
    maxZ = std::max(maxZ, w.v.z);
  }
  VertexList land;
  emitSkirtEdges(c, 4, TerrainForm::Twin, land);
  emitSkirtCorners(c, 4, TerrainForm::Twin, land);
  float lminX = 0, lmaxX = -1e9f, lminZ = 1e9f, lmaxZ = -1e9f;
  for (const RenderVertex& v : land.vertices) {
    lminX = std::min(lminX, v.x);
    lmaxX = std::max(lmaxX, v.x);
    lminZ = std::min(lminZ, v.z);
    lmaxZ = std::max(lmaxZ, v.z);
  }
  EXPECT_FLOAT_EQ(maxX, -5 + 600);
  EXPECT_FLOAT_EQ(minX, -25 - 600);
  EXPECT_FLOAT_EQ(maxX, lmaxX);
  EXPECT_FLOAT_EQ(minX, lminX);
  EXPECT_FLOAT_EQ(minZ, lminZ);
  EXPECT_FLOAT_EQ(maxZ, lmaxZ);
}

TEST(WaterSurface, EveryNormalComesFromInsideTheRippleField) {
  for (const auto& [lx, ly] : {std::pair{4, 3}, std::pair{5, 7}, std::pair{20, 11}}) {
    level c;
    gridcourse::build(c, lx, ly, gridcourse::uniform(4));
    const WaterSurfaceGeometry geo = buildWaterSurface(c, waterStrength(false));
    const int W = lx + 26, H = ly + 26;
    int lowP = W, lowQ = H, highP = -1, highQ = -1;
    for (const auto* part : {&geo.shore, &geo.open, &geo.skirts})
      for (const WaterPoint& w : *part) {
        lowP = std::min(lowP, w.fieldP);
        lowQ = std::min(lowQ, w.fieldQ);
        highP = std::max(highP, w.fieldP);
        highQ = std::max(highQ, w.fieldQ);
      }
    EXPECT_EQ(lowP, 0) << lx << "x" << ly;  // the corner pieces reach the field's margin
    EXPECT_EQ(lowQ, 0);
    EXPECT_LT(highP, W);
    EXPECT_LT(highQ, H);
    // All four x and z skirts and corners: 2(ly-1) + 2(lx-2) edge cells of 13 strips, 4 patches of 169.
    EXPECT_EQ(geo.skirts.size(), static_cast<size_t>((2 * (ly - 1) + 2 * (lx - 2)) * 13 + 4 * 169) * 4);
  }
}

TEST(WaterSurface, ShoreAndOpenCellsCarryTheirAlphas) {
  level c;
  // Water on columns p >= 3; the points of column 3 are mixed.
  gridcourse::build(c, 7, 4, [](int p, int) {
    if (p < 3) return Point{1, 1, 1.0f, 1};
    if (p == 3) return Point{4, 1, 0.5f, 4};
    return Point{4, 4, 1.0f, 4};
  });
  const WaterStrength s = waterStrength(false);
  EXPECT_FLOAT_EQ(s.surface, 0.65f);
  EXPECT_FLOAT_EQ(s.edge, 0.65f / 7.5f);
  EXPECT_FLOAT_EQ(waterStrength(true).edge, 0.83f / 9);
  const WaterSurfaceGeometry geo = buildWaterSurface(c, s);
  ASSERT_EQ(geo.shore.size(), 3u * 4);  // column 3, rows 0-2
  for (const WaterPoint& w : geo.shore) EXPECT_FLOAT_EQ(w.v.a, s.edge);  // all corners are water
  EXPECT_EQ(geo.open.size(), 2u * 3u * 4);                                  // columns 4, 5
  for (const WaterPoint& w : geo.open) EXPECT_FLOAT_EQ(w.v.a, s.surface);

  // Sent with the current ripple field: shore eight times, then open water, then skirts.
  VertexList sent;
  emitWaterSurface(c, s, sent);
  ASSERT_EQ(sent.vertices.size(), 8 * geo.shore.size() + geo.open.size() + geo.skirts.size());
  const RenderVertex& v = sent.vertices[8 * geo.shore.size()];
  const WaterPoint& w = geo.open[0];
  EXPECT_EQ(v.nx, c.mRnd[0][w.fieldP][w.fieldQ]);
  EXPECT_EQ(v.ny, 1.0f);
  EXPECT_EQ(v.nz, c.mRnd[1][w.fieldP][w.fieldQ]);
  EXPECT_EQ(w.fieldP, 4 + 13);
}

// The surface walked cell by cell on each call, as the water pass first drew it; the kept arrays must send the same.
TEST(WaterSurface, KeptGeometrySendsWhatTheCellWalkSends) {
  level c;
  gridcourse::build(c, 9, 6, [](int p, int q) {
    if ((p + q) % 4 == 0) return Point{4, 2, 0.5f, (p % 2) ? 4 : 2};
    if (p < 2 || q == 5 || p == 8) return Point{4, 4, 1.0f, 4};
    return Point{0, 4, 1.0f, 0};
  });
  const WaterStrength s = waterStrength(true);
  std::vector<RenderVertex> ref;
  const int od = 13, S = 5;
  auto F = [](int k) { return static_cast<float>(k * (k + 1) / 2) / 91.0f; };
  auto put = [&](float x, float y, float z, float a, int p, int q) {
    RenderVertex v;
    v.x = x, v.y = y, v.z = z, v.a = a * (1 - std::min(skirtFade(c, x, z), 1.0f));
    v.nx = c.mRnd[0][p + od][q + od], v.ny = 1, v.nz = c.mRnd[1][p + od][q + od];
    ref.push_back(v);
  };
  auto X = [&](int p) { return static_cast<float>(-(p + 1) * S); };
  auto Z = [&](int q) { return static_cast<float>((q + 1) * S); };
  auto Hh = [&](int p, int q) { return c.mPer[2][p][q] * 5; };
  const int ci[4] = {0, 1, 1, 0}, cj[4] = {0, 0, 1, 1};
  for (int pair = 0; pair < 8; ++pair)
    for (int i = 1; i <= 7; ++i)
      for (int j = 0; j <= 4; ++j)
        if ((c.mTex[0][i][j] == 4 || c.mTex[1][i][j] == 4) && c.mPer[0][i][j] != 1.0f)
          for (int k = 0; k < 4; ++k) {
            const int p = i + ci[k], q = j + cj[k];
            put(X(p), Hh(p, q), Z(q), c.mPer[3][p][q] == 4.0f ? s.edge : 0.0f, p, q);
          }
  for (int i = 1; i <= 7; ++i)
    for (int j = 0; j <= 4; ++j)
      if (c.mTex[0][i][j] == 4 && c.mPer[0][i][j] == 1.0f)
        for (int k = 0; k < 4; ++k) put(X(i + ci[k]), Hh(i + ci[k], j + cj[k]), Z(j + cj[k]), s.surface, i + ci[k], j + cj[k]);
  for (auto [e, sg] : {std::pair{0, 1}, std::pair{7, -1}})
    for (int j = 0; j <= 4; ++j) {
      if (c.mTex[0][e][j] != 4) continue;
      const float N = -(e + 2) * S, R = -(e + 1) * S + 600 * sg;
      for (int k = 1; k <= od; ++k) {
        put(N + (R - N) * F(k), Hh(e + 1, j), Z(j), s.surface, e - k, j);
        put(N + (R - N) * F(k - 1), Hh(e + 1, j), Z(j), s.surface, e + 1 - k, j);
        put(N + (R - N) * F(k - 1), Hh(e + 1, j + 1), Z(j + 1), s.surface, e + 1 - k, j + 1);
        put(N + (R - N) * F(k), Hh(e + 1, j + 1), Z(j + 1), s.surface, e - k, j + 1);
      }
    }
  for (auto [e, sg] : {std::pair{0, -1}, std::pair{5, 1}})
    for (int i = 1; i <= 7; ++i) {
      if (c.mTex[0][i][e] != 4) continue;
      const float N = (e + 1) * S, R = (e + 2) * S + 600 * sg;
      for (int k = 1; k <= od; ++k) {
        put(X(i + 1), Hh(i + 1, e), N + (R - N) * F(k - 1), s.surface, i + 1, e + 1 - k);
        put(X(i), Hh(i, e), N + (R - N) * F(k - 1), s.surface, i, e + 1 - k);
        put(X(i), Hh(i, e), N + (R - N) * F(k), s.surface, i, e - k);
        put(X(i + 1), Hh(i + 1, e), N + (R - N) * F(k), s.surface, i + 1, e - k);
      }
    }
  for (int i = 0; i <= 7; ++i)
    for (int j = 0; j <= 5; ++j) {
      int sx = 0, sz = 0;
      if (i == 0 && j == 0) sx = 1, sz = -1;
      if (i == 0 && j == 5) sx = 1, sz = 1;
      if (i == 7 && j == 0) sx = -1, sz = -1;
      if (i == 7 && j == 5) sx = -1, sz = 1;
      if (!sx || c.mTex[0][i][j] != 4) continue;
      const float nx = -(i + 2) * S, fx = -(i + 1) * S + 600 * sx, nz = (j + 1) * S, fz = (j + 2) * S + 600 * sz;
      for (int k1 = 1; k1 <= od; ++k1)
        for (int k2 = 1; k2 <= od; ++k2) {
          const float xa = nx + (fx - nx) * F(k1 - 1), xb = nx + (fx - nx) * F(k1);
          const float za = nz + (fz - nz) * F(k2 - 1), zb = nz + (fz - nz) * F(k2);
          const float y = Hh(i + 1, j);
          put(xa, y, za, s.surface, i + 1 - k1, j + 1 - k2);
          put(xb, y, za, s.surface, i - k1, j + 1 - k2);
          put(xb, y, zb, s.surface, i - k1, j - k2);
          put(xa, y, zb, s.surface, i + 1 - k1, j - k2);
        }
    }
  VertexList sent;
  emitWaterSurface(c, s, sent);
  ASSERT_EQ(sent.vertices.size(), ref.size());
  for (size_t k = 0; k < ref.size(); ++k) {
    const RenderVertex &a = sent.vertices[k], &b = ref[k];
    ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z && a.a == b.a && a.nx == b.nx && a.nz == b.nz)
        << "vertex " << k << ": (" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y << "," << b.z
        << ")";
  }
}

// Quads over shared corners: a corner is kept once only when every bit of its attributes is the
// same (0 and −0 differ, as a GL would light them alike but a depth or a texture coordinate
// might not), and each quad's two triangles reach exactly its own corners, cut (0, 1, 3), (1, 2, 3).
TEST(SharedCorners, OnlyIdenticalRowsShareAndEachQuadKeepsItsCorners) {
  // Rows of two floats; two quads with an edge in common, then a quad whose corners differ from
  // the first quad's only by the sign of a zero or in the last bit.
  const float next = std::nextafter(1.0f, 2.0f);
  const std::vector<float> rows = {0, 0, 1, 0, 1, 1, 0, 1,            // quad 0
                                   1, 0, 2, 0, 2, 1, 1, 1,            // quad 1: shares (1, 0), (1, 1)
                                   -0.0f, 0, 1, -0.0f, next, 1, 0, 1};  // quad 2: one row repeats
  const SharedRows shared = shareRows(rows, 2);
  ASSERT_EQ(shared.slotOf.size(), 12u);
  EXPECT_EQ(shared.kept.size(), 9u);  // 4 + 2 + 3 new rows
  for (size_t r = 0; r < shared.slotOf.size(); ++r) {
    const uint32_t k = shared.kept[shared.slotOf[r]];
    EXPECT_EQ(std::memcmp(&rows[2 * r], &rows[2 * k], 2 * sizeof(float)), 0) << "row " << r;
  }
  EXPECT_EQ(shared.slotOf[4], shared.slotOf[1]);
  EXPECT_EQ(shared.slotOf[7], shared.slotOf[2]);
  EXPECT_EQ(shared.slotOf[11], shared.slotOf[3]);
  EXPECT_NE(shared.slotOf[8], shared.slotOf[0]);
  EXPECT_NE(shared.slotOf[9], shared.slotOf[1]);
  EXPECT_NE(shared.slotOf[10], shared.slotOf[2]);

  std::vector<uint32_t> triangles;
  quadTriangles(shared, 1, 2, triangles);  // quads 1 and 2 only
  ASSERT_EQ(triangles.size(), 12u);
  const int corner[6] = {0, 1, 3, 1, 2, 3};
  for (size_t q = 0; q < 2; ++q)
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(triangles[6 * q + k], shared.slotOf[4 * (q + 1) + corner[k]]);
}

// --- Shore overlay ------------------------------------------------------------------------------

TEST(ShoreOverlay, LandTextureFadesOutTowardsTheWaterCorners) {
  level c;
  gridcourse::build(c, 6, 4, [](int p, int) {
    if (p == 2) return Point{4, 3, 0.5f, 3};  // mixed sand/water, own sand
    if (p >= 3) return Point{4, 4, 1.0f, 4};
    return Point{3, 3, 1.0f, 3};
  });
  VertexList sand, rough;
  emitShoreCells(c, 3, sand);
  emitShoreCells(c, 0, rough);
  EXPECT_TRUE(rough.vertices.empty());
  ASSERT_EQ(sand.vertices.size(), 3u * 4);
  EXPECT_EQ(sand.vertices[0].a, 1.0f);  // (2, j): sand
  EXPECT_EQ(sand.vertices[1].a, 0.0f);  // (3, j): water
}

// --- Objects ------------------------------------------------------------------------------------

TEST(SkyDome, PartialDomeAndFullSphereBands) {
  struct Case {
    bool full;
    size_t bands;
    float firstT, lastT;
  };
  for (const Case& k : {Case{false, 19, (0.28125f - 0.3f) / 0.5f, -0.1f}, Case{true, 32, -0.1f, -0.1f}}) {
    VertexList out;
    emitSkyDome(k.full, out);
    ASSERT_EQ(out.batchStarts.size(), k.bands);
    EXPECT_EQ(out.vertices.size(), k.bands * 130);
    EXPECT_NEAR(out.vertices[0].t0, k.firstT, 1e-5);
    EXPECT_NEAR(out.vertices[1].t0, k.lastT, 1e-5);
    for (const RenderVertex& v : out.vertices) EXPECT_NEAR(v.x * v.x + v.y * v.y + v.z * v.z, 1.0, 1e-5);
    EXPECT_NEAR(out.vertices[1].y, k.full ? -1.0 : std::sin(-0.25 * M_PI), 1e-6);
    EXPECT_EQ(out.vertices.back().s0, 1.0f);
  }
  // The partial dome's last band reaches a = (0.8125 + 1/32 - 0.5) π; T runs to 1.0875.
  VertexList dome;
  emitSkyDome(false, dome);
  float maxT = -1;
  for (const RenderVertex& v : dome.vertices) maxT = std::max(maxT, v.t0);
  EXPECT_NEAR(maxT, 1.0875f, 1e-5);
  // The full sphere shows the partial dome's rows where the partial dome reaches (the sky looks
  // the same on every pass) and keeps its end rows towards the poles.
  VertexList sphere;
  emitSkyDome(true, sphere);
  int matched = 0;
  for (const RenderVertex& v : sphere.vertices) {
    EXPECT_GE(v.t0, -0.1f - 1e-5f);
    EXPECT_LE(v.t0, 1.0875f + 1e-5f);
    for (const RenderVertex& w : dome.vertices)
      if (std::fabs(w.y - v.y) < 1e-6f) {
        EXPECT_NEAR(w.t0, v.t0, 1e-5f) << v.y;
        ++matched;
        break;
      }
  }
  EXPECT_GT(matched, 1000);
  EXPECT_EQ(skyOffsetX(800), -133);
  EXPECT_EQ(skyOffsetX(2400), -400);
}

namespace {

// A course with one tree model per kind and the given trees in list 1.
struct TreeCourse {
  level c;
  TreeCourse() {
    const std::string text = "1 4 0 2\n-1 0 0 0 0\n1 0 0 1 0\n1 -5 0 1 1\n-1 -5 0 0 1\n0 1 2 1\n0 2 3 1\n";
    for (auto* m : {&c.lowTree1pp, &c.lowTree2pp, &c.lowTree3pp, &c.lowTree4pp, &c.lowTree5pp, &c.lowTree6pp,
                    &c.lowTree7pp, &c.lowTree8pp, &c.lowTree9pp, &c.lowTree10pp, &c.lowTree11pp, &c.lowTree12pp}) {
      *m = std::make_unique<staticModelpp>();
      (*m)->loadModelText(text.data(), text.size(), "tree.txt", 8, false);
      (*m)->interpolate(0);
    }
  }
  void add(std::vector<tagTREE>& list, int& count, float x, float y, bool inView, bool nearViewer) {
    tagTREE t{};
    t.x = x, t.y = y, t.z = 3, t.scale = 2, t.inView = inView, t.nearViewer = nearViewer;
    t.color = ZvVector(0.5f, 0.6f, 0.7f);
    list.push_back(t);
    count = static_cast<int>(list.size());
  }
};

}  // namespace

TEST(TreeBatches, EachTreeInViewGoesToItsSolidModelAndNearTreesAreStillReflected) {
  TreeCourse tc;
  level& c = tc.c;
  tc.add(c.trees, c.treeCount, 1, 50, true, false);   // in view
  tc.add(c.trees, c.treeCount, 2, 50, true, true);    // in view, near the viewer
  tc.add(c.trees, c.treeCount, 3, 50, false, true);   // out of view
  tc.add(c.trees4, c.treeCount4, 4, 50, true, false); // kind 4
  tc.add(c.trees6, c.treeCount6, 5, 50, false, false);
  c.treeCount6 = 5;  // a count larger than the list is held to the list

  batchCourseTrees(c);
  EXPECT_EQ(c.lowTree1pp->instance, 1);  // two copies (instance counts from -1)
  EXPECT_EQ(c.lowTree2pp->instance, -1);  // the see-through model is no longer drawn
  EXPECT_EQ(c.lowTree7pp->instance, 0);
  EXPECT_EQ(c.lowTree8pp->instance, -1);
  EXPECT_EQ(c.lowTree11pp->instance, -1);
  // The solid copy stands at the tree: (x − vx·s, y + vy·s, z − vz·s).
  const VECTOR v2 = c.lowTree1pp->vert1[2];
  EXPECT_FLOAT_EQ(c.lowTree1pp->batchVert1[2].x, 1 - v2.x * 2);
  EXPECT_FLOAT_EQ(c.lowTree1pp->batchVert1[2].y, 50 + v2.y * 2);

  batchReflectedTrees(c);
  EXPECT_EQ(c.lowTree1pp->instance, 1);  // the near tree is reflected too
  EXPECT_EQ(c.lowTree2pp->instance, -1);
  EXPECT_EQ(c.lowTree7pp->instance, 0);
  // Placed at −y, so the caller's mirror hangs it down from its base.
  EXPECT_FLOAT_EQ(c.lowTree1pp->batchVert1[2].y, -50 + v2.y * 2);
}

// A camera at the origin looking down −z: 45° vertical field, aspect 1.6, near 0.1, far 1800.
TreeCamera frontCamera() {
  TreeCamera cam{};
  for (int k = 0; k < 4; ++k) cam.modelview[5 * k] = 1;
  const float n = 0.1f, f = 1800, t = std::tan(0.3926991f) * n, r = 1.6f * t;
  cam.projection[0] = n / r;
  cam.projection[5] = n / t;
  cam.projection[10] = -(f + n) / (f - n);
  cam.projection[11] = -1;
  cam.projection[14] = -2 * f * n / (f - n);
  return cam;
}

TEST(TreeBatches, ACameraLeavesOutOnlyTheTreesWhollyOffTheView) {
  TreeCourse tc;
  const TreeCamera cam = frontCamera();
  // The fixture's copy spans x ± 2 and y … y + 10 around its base (scale 2).
  const struct {
    float x, y, z;
    bool visible;
  } cases[] = {
      {0, 0, -50, true},        // straight ahead
      {0, 0, 50, false},        // behind the eye
      {200, 0, -50, false},     // far off to the right
      {-200, 0, -50, false},    // far off to the left
      {34.5f, 0, -50, true},    // its left edge just inside the right border (tan 22.5° · 1.6 · 50 ≈ 33.1)
      {0, -20, -50, true},      // its top reaches the bottom border from below
      {0, -40, -50, false},     // wholly under the view
      {0, 0, -1900, false},     // beyond the far plane
      {0, -5, -0.5f, true},     // just past the near plane, over the whole screen
  };
  for (const auto& c : cases)
    EXPECT_EQ(treeCopyVisible(*tc.c.lowTree1pp, c.x, c.y, c.z, 2, cam), c.visible) << c.x << " " << c.y << " " << c.z;

  // Narrowed to a scissor box: the right half of a 1280 × 800 window, then its upper left
  // quarter, then nothing. A copy straddling the box's edge stays.
  const int viewport[4] = {0, 0, 1280, 800};
  const struct {
    int box[4];
    float x, y;
    bool visible;
  } boxed[] = {
      {{640, 0, 640, 800}, 20, 0, true},    {{640, 0, 640, 800}, -20, 0, false},
      {{640, 0, 640, 800}, 0, 0, true},     {{640, 0, 640, 800}, -2.5f, 0, false},
      {{0, 400, 320, 400}, -20, 5, true},   {{0, 400, 320, 400}, -20, -30, false},
      {{0, 400, 320, 400}, 20, 5, false},   {{0, 400, 320, 400}, -17, -4, true},
      {{100, 100, 0, 50}, 0, 0, false},
  };
  for (const auto& b : boxed)
    EXPECT_EQ(treeCopyVisible(*tc.c.lowTree1pp, b.x, b.y, -50, 2, confinedTreeCamera(cam, viewport, b.box)), b.visible)
        << b.box[0] << " " << b.box[1] << " " << b.box[2] << " " << b.box[3] << ": " << b.x << " " << b.y;

  // The batches hold the visible trees only, nearest first; no camera keeps them all.
  level& c = tc.c;
  tc.add(c.trees, c.treeCount, 0, 0, true, false);
  tc.add(c.trees, c.treeCount, 200, 0, true, false);
  tc.add(c.trees, c.treeCount, 5, 0, true, true);
  tc.add(c.trees, c.treeCount, -300, 0, true, true);
  for (auto& t : c.trees) t.z = -50;
  batchCourseTrees(c, &cam);
  EXPECT_EQ(c.lowTree1pp->instance, 1);
  EXPECT_FLOAT_EQ(c.lowTree1pp->batchVert1[c.lowTree1pp->numVertice].x, 5 - c.lowTree1pp->vert1[0].x * 2);
  batchCourseTrees(c);
  EXPECT_EQ(c.lowTree1pp->instance, 3);
  c.trees[0].z = -90;  // now behind the second: it goes second
  batchCourseTrees(c, &cam);
  ASSERT_EQ(c.lowTree1pp->instance, 1);
  EXPECT_FLOAT_EQ(c.lowTree1pp->batchVert1[0].x, 5 - c.lowTree1pp->vert1[0].x * 2);
  EXPECT_FLOAT_EQ(c.lowTree1pp->batchVert1[c.lowTree1pp->numVertice].z, -90 - c.lowTree1pp->vert1[0].z * 2);
  c.trees[0].z = -50;
  // Mirrored: the copies hang at −y; the mirrored camera (y turned over) sees them where the
  // plain one sees the trees.
  TreeCamera mirrored = cam;
  for (int k = 0; k < 4; ++k) mirrored.modelview[4 + k] = -mirrored.modelview[4 + k];
  batchReflectedTrees(c, &mirrored);
  EXPECT_EQ(c.lowTree1pp->instance, 1);  // the two on screen, the near one too
  EXPECT_FLOAT_EQ(c.lowTree1pp->batchVert1[4 * 0].x, 0 - c.lowTree1pp->vert1[0].x * 2);
}

// The mirror images show only where the water bed marked the stencil: a mirrored copy whose box
// reaches none of the water's tiles is left out. The copy at (0, 0, −50) covers window columns
// 609.1 … 670.9 (tiles 76 to 83) from row 400 up.
TEST(TreeBatches, MirroredTreesAreLeftOutWhereTheyCannotReachTheWater) {
  TreeCourse tc;
  const TreeCamera cam = frontCamera();
  const int viewport[4] = {0, 0, 1280, 800};
  const struct {
    const char* what;
    int tile[4];  // the marked window rectangle
    float x, z;
    bool reaches;
  } cases[] = {
      {"over the water", {640, 400, 8, 8}, 0, -50, true},
      {"the water in the tile left of its box", {600, 400, 8, 8}, 0, -50, false},
      {"the water in its leftmost tile", {608, 400, 8, 8}, 0, -50, true},
      {"far to the side of the water", {640, 400, 8, 8}, 20, -50, false},
      {"no water at all", {0, 0, 0, 0}, 0, -50, false},
      {"reaching behind the eye", {0, 0, 8, 8}, 0, 1, true},
  };
  for (const auto& k : cases) {
    MirrorTiles tiles;
    tiles.reset(cam, viewport, 8);
    tiles.mark(k.tile[0], k.tile[1], k.tile[2], k.tile[3]);
    EXPECT_EQ(tiles.reaches(*tc.c.lowTree1pp, k.x, 0, k.z, 2), k.reaches) << k.what;
  }
  // The batch keeps only the copies that reach: mirrored (placed at −y, seen by the camera
  // turned over), the two trees stand where the plain camera sees (0, 0, −50) and (20, 0, −50).
  level& c = tc.c;
  tc.add(c.trees, c.treeCount, 20, 0, true, false);
  tc.add(c.trees, c.treeCount, 0, 0, true, false);
  for (auto& t : c.trees) t.z = -50;
  TreeCamera mirrored = cam;
  for (int k = 0; k < 4; ++k) mirrored.modelview[4 + k] = -mirrored.modelview[4 + k];
  MirrorTiles tiles;
  tiles.reset(mirrored, viewport, 8);
  tiles.mark(640, 400, 8, 8);
  batchReflectedTrees(c, &mirrored, &tiles);
  ASSERT_EQ(c.lowTree1pp->instance, 0);
  EXPECT_FLOAT_EQ(c.lowTree1pp->batchVert1[0].x, 0 - c.lowTree1pp->vert1[0].x * 2);
}

// A tree the camera stands in or next to is left out instead of covering the screen; the others
// are drawn whole. A crown reaching 2 units from its trunk is left out while the eye is nearer
// than 5 units to the trunk.
TEST(TreeBatches, TreesTheCameraStandsCloseToAreLeftOut) {
  EXPECT_TRUE(nearTreeHidden(1, 2));
  EXPECT_TRUE(nearTreeHidden(4.9f, 2));
  EXPECT_FALSE(nearTreeHidden(5.1f, 2));
  EXPECT_FALSE(nearTreeHidden(300, 2));

  TreeCourse tc;
  level& c = tc.c;
  const TreeCamera cam = frontCamera();  // the eye at the origin
  for (float z : {-1.0f, -4.0f, -20.0f, -6.0f}) {
    tc.add(c.trees, c.treeCount, 0, -5, true, true);
    c.trees.back().z = z;
  }
  batchCourseTrees(c, &cam);
  ASSERT_EQ(c.lowTree1pp->instance, 1);  // the trees 6 and 20 units away, nearest first
  EXPECT_FLOAT_EQ(c.lowTree1pp->batchVert1[0].z, -6 - c.lowTree1pp->vert1[0].z * 2);
  for (const VECTOR4& colour : {c.lowTree1pp->batchColor[0], c.lowTree1pp->batchColor[1]})
    EXPECT_FLOAT_EQ(colour.w, 1) << "drawn opaque";
  // Without a camera every tree in view is batched.
  batchCourseTrees(c);
  EXPECT_EQ(c.lowTree1pp->instance, 3);

  // Watching a ball 30 units ahead, a tree across the way to it near the eye is left out too;
  // one beside the way, or beyond the ball, stays.
  TreeCourse watched;
  level& w = watched.c;
  for (auto [x, z] : {std::pair{0.5f, -8.0f}, std::pair{6.0f, -8.0f}, std::pair{0.0f, -40.0f}}) {
    watched.add(w.trees, w.treeCount, x, -5, true, true);
    w.trees.back().z = z;
  }
  const float ball[2] = {0, -30};
  batchCourseTrees(w, &cam, nullptr, ball);
  ASSERT_EQ(w.lowTree1pp->instance, 1);
  EXPECT_FLOAT_EQ(w.lowTree1pp->batchVert1[0].x, 6 - w.lowTree1pp->vert1[0].x * 2);
  EXPECT_FLOAT_EQ(w.lowTree1pp->batchVert1[static_cast<size_t>(w.lowTree1pp->numVertice)].z, -40 - w.lowTree1pp->vert1[0].z * 2);
}

// Three picture planes crossed at the trunk, 60° apart (plane k runs along (cos 60k°, sin 60k°)
// on the ground), two triangles each, and a trunk triangle in plane 0; `extra` is added as it is.
std::string crossedPlanes(const std::string& extra = "") {
  std::string v, t;
  int n = 0, tris = 0;
  for (int k = 0; k < 3; ++k) {
    const double a = k * 3.14159265358979 / 3, c = std::cos(a), s = std::sin(a);
    for (const auto& [e, y, u, w] : {std::tuple{-1.0, 0.0, 0.0, 1.0}, {1.0, 0.0, 1.0, 1.0}, {1.0, 5.0, 1.0, 0.0},
                                     {-1.0, 5.0, 0.0, 0.0}})
      v += std::to_string(e * c) + " " + std::to_string(y) + " " + std::to_string(e * s) + " " + std::to_string(u) +
           " " + std::to_string(w) + "\n";
    t += std::to_string(n) + " " + std::to_string(n + 1) + " " + std::to_string(n + 2) + " 1\n";
    t += std::to_string(n) + " " + std::to_string(n + 2) + " " + std::to_string(n + 3) + " 1\n";
    n += 4;
    tris += 2;
  }
  v += "-0.1 0 0 0.45 1\n0.1 0 0 0.55 1\n0 1 0 0.5 0.8\n";
  t += std::to_string(n) + " " + std::to_string(n + 1) + " " + std::to_string(n + 2) + " 2\n";
  n += 3;
  tris += 1;
  return "1 " + std::to_string(n) + " 0 " + std::to_string(tris) + "\n" + v + t + extra;
}

TEST(FarTrees, AModelSplitsIntoItsUprightPlanesWithItsOwnVertices) {
  // The crossed planes' vertex lines, and their triangle lines, apart.
  const std::string crossed = crossedPlanes();
  const size_t head = crossed.find('\n') + 1;
  size_t split = head;
  for (int i = 0; i < 15; ++i) split = crossed.find('\n', split) + 1;
  const std::string vertices = crossed.substr(head, split - head), triangles = crossed.substr(split);
  const struct {
    const char* what;
    std::string text;
    bool flip;
    std::vector<int> triangles;  // per plane; none when the model cannot be split
  } cases[] = {
      {"three crossed planes", crossed, false, {3, 2, 2}},
      {"the same with its normals turned over", crossed, true, {3, 2, 2}},
      {"one plane only", "1 4 0 2\n-1 0 0 0 1\n1 0 0 1 1\n1 5 0 1 0\n-1 5 0 0 0\n0 1 2 1\n0 2 3 1\n", false, {}},
      {"a triangle on the ground besides", "1 15 0 8\n" + vertices + triangles + "0 4 8 1\n", false, {}},
      {"two frames", "2 15 0 7\n" + vertices + vertices + triangles, false, {}},
  };
  for (const auto& k : cases) {
    const std::string& text = k.text;
    staticModelpp model;
    if (!model.loadModelText(text.data(), text.size(), k.what, 5, false)) {
      EXPECT_TRUE(k.triangles.empty()) << k.what;
      continue;
    }
    if (k.flip) model.flipNormal();
    TreePlanes planes;
    planes.build(model);
    ASSERT_EQ(planes.count(), static_cast<int>(k.triangles.size())) << k.what;
    int total = 0;
    for (int p = 0; p < planes.count(); ++p) {
      staticModelpp& m = planes.plane(p);
      EXPECT_EQ(m.numTriangles, k.triangles[static_cast<size_t>(p)]) << k.what << " plane " << p;
      EXPECT_EQ(m.maxInstances, model.maxInstances);
      total += m.numTriangles;
      // Every vertex is one of the model's, as it was (position, texture point, normal).
      for (int i = 0; i < m.numVertice; ++i) {
        const VERTEXTARNWICK& a = m.vertice[0][static_cast<size_t>(i)];
        bool same = false;
        for (const VERTEXTARNWICK& b : model.vertice[0])
          same = same || (a.x == b.x && a.y == b.y && a.z == b.z && a.u == b.u && a.v == b.v && a.n == b.n &&
                          a.m == b.m && a.o == b.o);
        EXPECT_TRUE(same) << k.what << " plane " << p << " vertex " << i;
      }
    }
    if (planes.count() > 0) {
      EXPECT_EQ(total, model.numTriangles) << k.what;
    }
  }

  // Seen along a plane's normal, that plane faces the eye; 60° round, the next.
  staticModelpp model;
  const std::string text = crossedPlanes();
  ASSERT_TRUE(model.loadModelText(text.data(), text.size(), "crossed", 5, false));
  TreePlanes planes;
  planes.build(model);
  ASSERT_EQ(planes.count(), 3);
  EXPECT_EQ(planes.facing(0, -1), 0);
  EXPECT_EQ(planes.facing(0, 1), 0);
  EXPECT_EQ(planes.facing(std::sin(1.0472f), -std::cos(1.0472f)), 1);
  EXPECT_EQ(planes.facing(-std::sin(1.0472f), -std::cos(1.0472f)), 2);
}

TEST(FarTrees, APlanesVerticesMapToTheirPlacesInItsPicture) {
  staticModelpp model;
  const std::string text = crossedPlanes();
  ASSERT_TRUE(model.loadModelText(text.data(), text.size(), "crossed", 5, false));
  TreePlanes planes;
  planes.build(model);
  ASSERT_EQ(planes.count(), 3);
  planes.usePictures(true);
  // Each quad is 2 × 5 units as loaded (1.6 × 4 once scaled by 0.8); the trunk's triangle in
  // the first plane reaches no further. The picture holds the quad with a margin on every side.
  const float m = TreePlanes::kFrameMargin, lo = m / (1 + 2 * m), hi = (1 + m) / (1 + 2 * m);
  for (int p = 0; p < planes.count(); ++p) {
    const TreePlanes::Frame& f = planes.frame(p);
    EXPECT_NEAR(f.u1 - f.u0, 1.6f * (1 + 2 * m), 1e-4f) << "plane " << p;
    EXPECT_NEAR(f.h1 - f.h0, 4.0f * (1 + 2 * m), 1e-4f) << "plane " << p;
    // The depths hold every vertex of the model, the plane's own at 0.
    EXPECT_NEAR(f.d0, -0.8f * std::sin(1.0472f), 1e-3f) << "plane " << p;
    EXPECT_NEAR(f.d1, 0.8f * std::sin(1.0472f), 1e-3f) << "plane " << p;
    const staticModelpp& plane = planes.plane(p);
    for (int i = 0; i < plane.numVertice; ++i) {
      const VERTEXTARNWICK& v = plane.vertice[0][static_cast<size_t>(i)];
      const float u = v.x * f.acrossX + v.z * f.acrossZ;
      EXPECT_NEAR(v.u, (u - f.u0) / (f.u1 - f.u0), 1e-5f);
      EXPECT_NEAR(v.v, (v.y - f.h0) / (f.h1 - f.h0), 1e-5f);
      if (std::fabs(std::fabs(u) - 0.8f) < 1e-3f) { EXPECT_NEAR(std::min(v.u, 1 - v.u), lo, 1e-4f); }
      if (std::fabs(v.y) < 1e-5f) { EXPECT_NEAR(v.v, lo, 1e-4f); }
      if (std::fabs(v.y - 4) < 1e-5f) { EXPECT_NEAR(v.v, hi, 1e-4f); }
      // What the GL draws: the batch's texture points follow, on the back's batch too.
      EXPECT_EQ(plane.vert2[static_cast<size_t>(i)].u, v.u);
      EXPECT_EQ(planes.back(p).vert2[static_cast<size_t>(i)].u, v.u);
      EXPECT_EQ(planes.back(p).vert2[static_cast<size_t>(i)].v, v.v);
    }
  }
  // Back to the model's own texture points.
  planes.usePictures(false);
  for (int p = 0; p < planes.count(); ++p)
    for (const VERTEXTARNWICK& v : planes.plane(p).vertice[0]) {
      bool same = false;
      for (const VERTEXTARNWICK& o : model.vertice[0])
        same = same || (o.x == v.x && o.y == v.y && o.z == v.z && o.u == v.u && o.v == v.v && o.n == v.n &&
                        o.m == v.m && o.o == v.o);
      EXPECT_TRUE(same) << "plane " << p;
    }
}

TEST(FarTrees, CopiesSmallOnTheScreenGoToThePlaneThatFacesTheEye) {
  TreeCourse tc;
  level& c = tc.c;
  const std::string text = crossedPlanes();
  c.lowTree1pp = std::make_unique<staticModelpp>();
  ASSERT_TRUE(c.lowTree1pp->loadModelText(text.data(), text.size(), "crossed", 8, false));
  c.lowTree1pp->interpolate(0);
  // Copies 8 units tall (scale 2) straight ahead of the front camera: 154 pixels of an 800-pixel
  // view at 50 units, 40 at about 193, 5 at 1500.
  const TreeCamera cam = frontCamera();
  tc.add(c.trees, c.treeCount, 0, 0, true, false);
  tc.add(c.trees, c.treeCount, 0, 0, true, false);
  tc.add(c.trees, c.treeCount, 0, 0, true, false);
  c.trees[0].z = -50;
  c.trees[1].z = -180;
  c.trees[2].z = -1500;
  FarTreeForms far;
  far.update(c);
  ASSERT_EQ(far.kinds[0].count(), 3);
  // A kind without pictures goes by the plain height, one with them by the other.
  far.height = 2 * 200.0f / 800;
  far.plainHeight = 2 * 40.0f / 800;
  batchCourseTrees(c, &cam, &far);
  EXPECT_EQ(c.lowTree1pp->instance, 1);
  far.pictured[0] = true;
  batchCourseTrees(c, &cam, &far);
  EXPECT_EQ(c.lowTree1pp->instance, -1);  // all three under 200 pixels (the nearest 154)
  far.pictured[0] = false;
  batchCourseTrees(c, &cam, &far);
  EXPECT_EQ(c.lowTree1pp->instance, 1);  // the two nearer copies whole
  // The far one by its plane across the view, from the side the eye sees: looking down −z it
  // sees one side, a copy behind it (looking down +z) the other.
  TreePlanes& planes = far.kinds[0];
  const bool back = planes.seesBack(0, 0, -1);
  EXPECT_NE(planes.seesBack(0, 0, 1), back);
  staticModelpp& seen = back ? planes.back(0) : planes.plane(0);
  staticModelpp& other = back ? planes.plane(0) : planes.back(0);
  EXPECT_EQ(seen.instance, 0);
  EXPECT_EQ(other.instance, -1);
  for (int p = 1; p < 3; ++p) EXPECT_TRUE(planes.plane(p).instance == -1 && planes.back(p).instance == -1);
  EXPECT_FLOAT_EQ(seen.batchVert1[0].z, -1500 - seen.vert1[0].z * 2);
  // Mirrored (placed at −y, seen by the camera turned over) the same copies go the same way.
  TreeCamera mirrored = cam;
  for (int k = 0; k < 4; ++k) mirrored.modelview[4 + k] = -mirrored.modelview[4 + k];
  batchReflectedTrees(c, &mirrored, nullptr, &far);
  EXPECT_EQ(c.lowTree1pp->instance, 1);
  ASSERT_EQ(seen.instance, 0);
  EXPECT_FLOAT_EQ(seen.batchVert1[0].y, 0 + seen.vert1[0].y * 2);
  EXPECT_FLOAT_EQ(seen.batchVert1[0].z, -1500 - seen.vert1[0].z * 2);
  // One plane at its alpha lays what two layers of the crossed planes lay.
  EXPECT_NEAR(1 - kMirroredPlaneAlpha, (1 - kMirroredTreeAlpha) * (1 - kMirroredTreeAlpha), 1e-6);
  // No height: every copy whole; the forms' batches are emptied.
  far.plainHeight = 0;
  batchCourseTrees(c, &cam, &far);
  EXPECT_EQ(c.lowTree1pp->instance, 2);
  EXPECT_EQ(seen.instance, -1);
  // A new model for the kind is split again.
  c.lowTree1pp = std::make_unique<staticModelpp>();
  const std::string flat = "1 3 0 1\n0 0 0 0 0\n1 0 0 1 0\n0 0 1 0 1\n0 1 2 1\n";
  ASSERT_TRUE(c.lowTree1pp->loadModelText(flat.data(), flat.size(), "flat", 8, false));
  far.update(c);
  EXPECT_EQ(far.kinds[0].count(), 0);
}

// --- Overlays -----------------------------------------------------------------------------------

TEST(GreenOverlay, MixedGreenCellsFadeTowardsTheirOtherCornersAndPureCellsAreSolid) {
  level c;
  gridcourse::build(c, 6, 4, [](int p, int q) {
    if (p == 2) return Point{1, 2, 0.5f, q == 0 ? 2 : 1};  // mixed with the green
    if (p == 3) return Point{2, 2, 1.0f, 2};
    if (p == 4) return Point{1, 2, 1.0f, 1};  // secondary green, but share 1: neither
    return Point{1, 1, 1.0f, 1};
  });
  VertexList mixed, pureCells;
  emitGreenMixedCells(c, mixed);
  emitGreenPureCells(c, pureCells);
  EXPECT_EQ(cellsOf(mixed.vertices), (std::multiset<std::pair<int, int>>{{2, 0}, {2, 1}, {2, 2}}));
  EXPECT_EQ(cellsOf(pureCells.vertices), (std::multiset<std::pair<int, int>>{{3, 0}, {3, 1}, {3, 2}}));
  EXPECT_FLOAT_EQ(mixed.vertices[0].a, 0.51f / 6);  // (2, 0) is green
  EXPECT_EQ(mixed.vertices[3].a, 0.0f);             // (2, 1) is not
  const VECTOR tc = c.getTc(ZvVector(0, 0, 0), 2, 0);
  EXPECT_EQ(mixed.vertices[0].r, tc.x);
  EXPECT_EQ(mixed.vertices[0].g, tc.y);
  for (const RenderVertex& v : pureCells.vertices) EXPECT_FLOAT_EQ(v.a, 0.51f);

  level none;
  gridcourse::build(none, 6, 4, gridcourse::uniform(1));
  VertexList nothing;
  emitGreenMixedCells(none, nothing);
  emitGreenPureCells(none, nothing);
  EXPECT_TRUE(nothing.vertices.empty());
}

TEST(RoughOverlay, SteepnessDecidesAlphaAndFlatCellsAreSkipped) {
  level c;
  gridcourse::build(c, 6, 4, gridcourse::uniform(0));
  for (auto& n : c.vertexCount) n = ZvVector(0, -1, 0);  // level everywhere
  VertexList flat;
  emitRoughPureCells(c, 0, flat);
  emitRoughMixedCells(c, 0, flat);
  EXPECT_TRUE(flat.vertices.empty());
  VertexList skirts;
  emitRoughSkirts(c, 0, skirts);
  EXPECT_EQ(skirts.vertices.size(), (2u * 3 + 2u * 4 + 4) * 4);  // skirts are drawn anyway
  for (const RenderVertex& v : skirts.vertices) EXPECT_EQ(v.a, 0.0f);

  // A vertical normal everywhere: alpha min(k, A) on pure cells.
  for (auto& n : c.vertexCount) n = ZvVector(1, 0, 0);
  RoughParams r;
  ASSERT_TRUE(roughParams(0, r));
  VertexList steep;
  emitRoughPureCells(c, 0, steep);
  ASSERT_EQ(steep.vertices.size(), 4u * 3 * 4);
  EXPECT_FLOAT_EQ(steep.vertices[0].a, std::min(r.pureGain, r.pureCap));
  EXPECT_FLOAT_EQ(steep.vertices[0].s0, 5 * 0.2f);  // (1, 0): (5 × t, 0)
  EXPECT_FALSE(roughParams(2, r));
  EXPECT_FALSE(roughParams(4, r));
}

TEST(RoughOverlay, SkirtCornersFollowTheTable) {
  level c;
  gridcourse::build(c, 6, 4, gridcourse::uniform(3));
  VertexList out;
  emitRoughSkirts(c, 3, out);
  // First quad: x edge L = 0, row 0.
  const auto& v = out.vertices;
  const float t = 0.15f;
  EXPECT_FLOAT_EQ(v[0].x, -5 + 600);
  EXPECT_FLOAT_EQ(v[0].y, c.mPer[2][1][0] * 5);
  EXPECT_FLOAT_EQ(v[0].s0, 600 * t);
  EXPECT_FLOAT_EQ(v[1].x, -10);
  // z edge of row levely - 1 = 3, column 1: moved corners at (R + 2)·S + 600, heights of row R.
  const size_t zFar = (6 + 4) * 4;  // after 6 x-edge quads and 4 near z-edge quads
  EXPECT_FLOAT_EQ(v[zFar + 2].z, 25 + 600);
  EXPECT_FLOAT_EQ(v[zFar + 2].y, c.mPer[2][2][3] * 5);
  EXPECT_FLOAT_EQ(v[zFar + 2].t0, (20 + 600) * t);
}

// --- Single-texture pass ----------------------------------------------------------------------

TEST(SingleTexturePass, DrawsTheMiddleTrianglesWithTheClampedNormalSlot) {
  level c;
  gridcourse::build(c, 6, 4, gridcourse::uniform(1));
  // 2 × 6 × 4 triangles; the drawn range is [8, 32).
  c.triangles.resize(48);
  for (size_t i = 0; i < c.triangles.size(); ++i) {
    tagTRIANGLE& t = c.triangles[i];
    t.t = static_cast<int>(i % 5);
    for (int k = 0; k < 3; ++k) {
      t.vertex[k].x = i == 10 ? 3.0f : -10.0f - k;  // triangle 10: −x below 0
      t.vertex[k].z = 12;
      t.vertex[k].y = static_cast<float>(i);
      t.vertex[k].u = 0.25f;
      t.vertex[k].v = 0.75f;
    }
  }
  int first = 0, last = 0;
  drawnTriangleRange(c, first, last);
  EXPECT_EQ(first, 8);
  EXPECT_EQ(last, 32);
  std::set<int> drawn;
  for (int cls = 0; cls < 5; ++cls) {
    VertexList out;
    emitClassTriangles(c, cls, out);
    for (size_t k = 0; k < out.vertices.size(); k += 3) {
      const int index = static_cast<int>(out.vertices[k].y);
      EXPECT_EQ(index % 5, cls);
      drawn.insert(index);
    }
    for (const RenderVertex& v : out.vertices) {
      EXPECT_EQ(v.s0, 0.25f);
      EXPECT_EQ(v.t0, 0.75f);
    }
  }
  EXPECT_EQ(drawn.size(), 24u);
  EXPECT_EQ(*drawn.begin(), 8);
  EXPECT_EQ(*drawn.rbegin(), 31);
  // Triangle 10 (class 0) has −x = −3 < 0: it takes the slot of px = S.
  VertexList rough;
  emitClassTriangles(c, 0, rough);
  const int slotS = c.vertexSlot(-5.0f, 12.0f);
  bool found = false;
  for (const RenderVertex& v : rough.vertices)
    if (v.y == 10.0f) {
      EXPECT_FLOAT_EQ(v.nx, c.vertexCount[slotS].x);
      found = true;
    }
  EXPECT_TRUE(found);
}

// --- Flag and balls ----------------------------------------------------------------------------

TEST(FlagStep, TurnsTowardsTheTargetFluttersAndStaysWithinATurn) {
  struct Case {
    float at, target;
    int windm, r;
    double time3;
    float expect;
  };
  const Case cases[] = {
      {10, 100, 9, 0, 0.1, static_cast<float>(10 + 90 * 0.1 * 3 / 3)},                 // d < 180
      {0, 180, 4, 0, 0.1, static_cast<float>(std::fmod(0 - 180 * 0.1 * (2 / 3.7 + 0.6), 360) + 360)},  // exactly 180
      {0.1f, 0.1f, 0, -1, 0.1, 360 + 0.1f - 0.25f},                                      // negative wraps
      {359, 359, 10, 1, 0.1, static_cast<float>(std::fmod(359 + 1.25, 360))},          // past 360 wraps
  };
  for (const Case& k : cases) {
    CourseRenderState v;
    v.flagAt = k.at;
    v.flagTarget = k.target;
    v.time3 = k.time3;
    courserender::flagStep(v, k.windm, k.r);
    EXPECT_NEAR(v.flagAt, k.expect, 1e-3) << k.at << " -> " << k.target;
    EXPECT_GE(v.flagAt, 0.0f);
    EXPECT_LT(v.flagAt, 360.0f);
  }
}

TEST(BallTexture, OneGolferUsesTheChosenColourAndABadColourFallsBack) {
  CourseRenderState v;
  v.players = 1;
  v.color = 2;
  EXPECT_EQ(ballTextureSlot(v, 0), 30);
  v.color = 9;
  EXPECT_EQ(ballTextureSlot(v, 0), 28);
  v.color = -1;
  EXPECT_EQ(ballTextureSlot(v, 0), 28);
  v.players = 3;
  EXPECT_EQ(ballTextureSlot(v, 2), 30);
}

// A camera at the origin looking down −z, 90° wide, near 1, far 100, on a 100 × 100 viewport.
TEST(ScreenBoundsOfPolygons, APolygonReachingBehindTheEyeBoundsOnlyItsPartInView) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // glFrustum(-1, 1, -1, 1, 1, 100), column-major.
  const float n = 1, f = 100;
  const float frustum[16] = {n, 0, 0, 0, 0, n, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
  const int viewport[4] = {0, 0, 100, 100};
  struct Case {
    const char* what;
    std::vector<float> quad;
    ScreenBox::Kind kind;
    int x, y, w, h;  // checked for a Box
  };
  const Case cases[] = {
      // A floor 1 unit under the eye from 50 units behind it to 50 ahead: its visible part runs
      // from the bottom edge of the view up to the far horizon (y ≈ 1/50 of the half height below
      // the centre), across the whole width: not the whole screen.
      {"floor through the eye", {-50, -1, 50, 50, -1, 50, 50, -1, -50, -50, -1, -50}, ScreenBox::Box, 0, 0, 100, 51},
      {"wholly behind the eye", {-5, -1, 5, 5, -1, 5, 5, -1, 1, -5, -1, 1}, ScreenBox::Empty, 0, 0, 0, 0},
      {"wholly right of the view", {20, -1, -10, 30, -1, -10, 30, 1, -10, 20, 1, -10}, ScreenBox::Empty, 0, 0, 0, 0},
      // A square 10 units ahead, x and y in [−1, 1]: the middle tenth of the screen.
      {"in front", {-1, -1, -10, 1, -1, -10, 1, 1, -10, -1, 1, -10}, ScreenBox::Box, 44, 44, 12, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScreenBox b = clippedScreenBounds(c.quad, 4, identity, frustum, viewport);
    EXPECT_EQ(b.kind, c.kind);
    if (c.kind != ScreenBox::Box) continue;
    // Within a pixel: the rectangle is one pixel larger than the rounded edges.
    EXPECT_NEAR(b.x, c.x, 1);
    EXPECT_NEAR(b.y, c.y, 1);
    EXPECT_NEAR(b.width, c.w, 1);
    EXPECT_NEAR(b.height, c.h, 1);
    // The points' own bound gives up on a point behind the eye.
    if (std::string(c.what) == "floor through the eye") {
      EXPECT_EQ(screenBounds(c.quad, identity, frustum, viewport).kind, ScreenBox::Whole);
    }
  }
}

// Two squares 10 units ahead, one near each side of the view: the cover keeps them apart (the
// pixels between them are never drawn), never lets its rectangles overlap (a pixel in two would
// be blended twice), and joins them into their common rectangle when only one may be used.
TEST(ScreenBoundsOfPolygons, TheCoverOfTwoDistantPolygonsLeavesOutTheScreenBetweenThem) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float n = 1, f = 100;
  const float frustum[16] = {n, 0, 0, 0, 0, n, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
  const int viewport[4] = {0, 0, 100, 100};
  const std::vector<float> quads = {-9, -1, -10, -7, -1, -10, -7, 1, -10, -9, 1, -10,   // x 5-15 on the screen
                                    7, -1, -10,  9, -1, -10,  9, 1, -10,  7, 1, -10};  // x 85-95
  auto covers = [](const std::vector<ScreenBox>& boxes, int x, int y) {
    int n = 0;
    for (const ScreenBox& b : boxes) n += x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height;
    return n;
  };
  const std::vector<ScreenBox> two = clippedScreenCover(quads, 4, identity, frustum, viewport, 10, 3);
  ASSERT_FALSE(two.empty());
  long long area = 0;
  for (const ScreenBox& b : two) area += static_cast<long long>(b.width) * b.height;
  EXPECT_LT(area, 2 * 20 * 20) << "the cover reaches far past the two squares";
  for (int x = 0; x < 100; ++x)
    for (int y = 0; y < 100; ++y) {
      const bool inSquare = ((x >= 5 && x < 15) || (x >= 85 && x < 95)) && y >= 45 && y < 55;
      const int n = covers(two, x, y);
      ASSERT_LE(n, 1) << "pixel " << x << ", " << y << " is in two rectangles";
      if (inSquare) {
        ASSERT_EQ(n, 1) << "pixel " << x << ", " << y << " of a square is left out";
      }
      if (x >= 30 && x < 70) {
        ASSERT_EQ(n, 0) << "pixel " << x << ", " << y << " between the squares";
      }
    }
  const std::vector<ScreenBox> one = clippedScreenCover(quads, 4, identity, frustum, viewport, 10, 1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_LE(one[0].x, 5);
  EXPECT_GE(one[0].x + one[0].width, 95);
  EXPECT_TRUE(clippedScreenCover({-5, -1, 5, 5, -1, 5, 5, -1, 1, -5, -1, 1}, 4, identity, frustum, viewport, 10, 3).empty())
      << "a square behind the eye";
}
