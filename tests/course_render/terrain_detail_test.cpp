// The far terrain's coarse form, checked without GL: it joins the full form and itself with no
// crack, keeps every class, texture coordinate, normal and overlay alpha the full form draws, stays
// within its height error, and the distance it is drawn from.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "course/render/OverlayGeometry.h"
#include "course/render/TerrainDetail.h"
#include "course/render/TerrainGeometry.h"
#include "tests/course_render/grid_course.h"

using namespace courserender;
using gridcourse::Point;

namespace {

constexpr int kPiece = 16;
constexpr float kMaxError = 0.12f;

// Grids of 36 × 35 cells (pieces of 16 and the shorter ones at the far edges).
struct Layout {
  const char* what;
  std::function<Point(int, int)> at;
  std::function<float(int, int)> height;
  bool slopes;  // a patch of tilted normals, where the rough overlay shows
};

Point classesAt(int p, int q) {
  if (p >= 20 && p <= 27 && q >= 5 && q <= 12) return Point{3, 3, 1.0f, 3};                   // sand
  if ((p == 19 || p == 28) && q >= 5 && q <= 12) return Point{3, 0, 0.6f, q % 2 ? 3 : 0};      // its blend
  if (p >= 5 && p <= 9 && q >= 20 && q <= 30) return Point{2, 2, 1.0f, 2};                     // green
  if (p >= 28 && p <= 33 && q >= 22 && q <= 30) return Point{4, 4, 1.0f, 4};                   // water
  if (p < 15 && q < 15) return Point{1, 1, 1.0f, 1};                                           // fairway
  return Point{0, 0, 1.0f, 0};
}

const Layout kLayouts[] = {
    {"one class on a plane", gridcourse::uniform(0), [](int p, int q) { return 10 + 0.05f * p - 0.02f * q; }, false},
    {"classes, blends, green, water, bumps and slopes", classesAt,
     [](int p, int q) { return 10 + 0.02f * p + (p > 24 && q > 16 ? 0.1f * static_cast<float>((p * 7 + q * 13) % 3) : 0.0f); },
     true},
    {"bumps everywhere", classesAt, [](int p, int q) { return 10 + 0.09f * static_cast<float>((p * 5 + q * 3) % 4); },
     true},
};

void build(level& c, const Layout& l) {
  gridcourse::build(c, 38, 36, l.at, l.height);
  if (!l.slopes) return;
  for (int p = 8; p <= 14; ++p)
    for (int q = 3; q <= 10; ++q) c.vertexCount[static_cast<size_t>(c.whichTria(p, q))] = ZvVector(0.3f, -0.95f, 0.0f);
}

std::vector<CellRange> pieces(const level& c) {
  std::vector<CellRange> out;
  for (int i0 = 1; i0 <= c.levelx - 2; i0 += kPiece)
    for (int j0 = 0; j0 <= c.levely - 2; j0 += kPiece) out.push_back(CellRange{i0, i0 + kPiece, j0, j0 + kPiece});
  return out;
}

using Pos = std::tuple<float, float, float>;
Pos posOf(const RenderVertex& v) { return {v.x, v.y, v.z}; }

// Triangles (three positions each) of quads and of triangle lists.
void addQuads(const std::vector<RenderVertex>& v, std::vector<Pos>& tris) {
  for (size_t k = 0; k + 4 <= v.size(); k += 4)
    for (int n : {0, 1, 2, 0, 2, 3}) tris.push_back(posOf(v[k + static_cast<size_t>(n)]));
}
void addTriangles(const std::vector<RenderVertex>& v, std::vector<Pos>& tris) {
  for (const RenderVertex& x : v) tris.push_back(posOf(x));
}

// Area in x-z of triangles (counted with their turn).
double areaOf(const std::vector<Pos>& tris) {
  double a = 0;
  for (size_t k = 0; k + 3 <= tris.size(); k += 3) {
    const auto [x0, y0, z0] = tris[k];
    const auto [x1, y1, z1] = tris[k + 1];
    const auto [x2, y2, z2] = tris[k + 2];
    a += 0.5 * ((x1 - x0) * (z2 - z0) - (x2 - x0) * (z1 - z0));
  }
  return a;
}

// The ground of a grid: every piece whole, or coarse where coarse(n) says so.
std::vector<Pos> ground(const level& c, const std::function<bool(size_t)>& coarse) {
  std::vector<Pos> tris;
  const std::vector<CellRange> ps = pieces(c);
  for (size_t n = 0; n < ps.size(); ++n) {
    const CoarsePiece form = coarsePiece(c, ps[n], 4, kMaxError);
    const CoarsePiece* use = coarse(n) ? &form : nullptr;
    for (int a = 0; a < 5; ++a)
      for (int b = 0; b < 5; ++b) {
        if (a == b) continue;
        VertexList v;
        emitBlendedCells(c, a, b, v, ps[n]);
        addQuads(v.vertices, tris);
      }
    for (int t = 0; t < 5; ++t) {
      VertexList cells, blocks;
      emitPureCells(c, t, cells, ps[n], use);
      addQuads(cells.vertices, tris);
      if (use) emitMergedBlocks(c, t, *use, blocks);
      addTriangles(blocks.vertices, tris);
    }
  }
  return tris;
}

}  // namespace

TEST(CoarseTerrain, CoarsePiecesJoinFullPiecesAndEachOtherWithoutACrack) {
  for (const Layout& l : kLayouts) {
    level c;
    build(c, l);
    const Grid g(c);
    const double gridArea = static_cast<double>(c.levelx - 2) * (c.levely - 1) * 25;
    for (int pattern = 0; pattern < 3; ++pattern) {
      const auto coarse = [pattern](size_t n) { return pattern == 0 ? false : pattern == 1 ? true : n % 2 == 0; };
      const std::vector<Pos> tris = ground(c, coarse);
      const std::string what = std::string(l.what) + ", pattern " + std::to_string(pattern);
      // Cells turn the one way and cover the grid once (quads and blocks seen from below: negative).
      EXPECT_NEAR(std::fabs(areaOf(tris)), gridArea, 1e-3) << what;
      // Every edge inside the grid is drawn by exactly two triangles, going opposite ways, so the
      // heights along it agree and no point lies on the other side's edge; edges drawn once lie on
      // the grid's rim.
      std::map<std::pair<Pos, Pos>, int> edges;
      for (size_t k = 0; k + 3 <= tris.size(); k += 3)
        for (int e = 0; e < 3; ++e) {
          const Pos& a = tris[k + static_cast<size_t>(e)];
          const Pos& b = tris[k + static_cast<size_t>((e + 1) % 3)];
          if (a == b) continue;
          ++edges[{a, b}];
        }
      int open = 0;
      for (const auto& [e, n] : edges) {
        const bool reversed = edges.count({e.second, e.first}) > 0;
        const float xa = std::get<0>(e.first), za = std::get<2>(e.first);
        const float xb = std::get<0>(e.second), zb = std::get<2>(e.second);
        const bool rim = (xa == xb && (xa == g.x(1) || xa == g.x(c.levelx - 1))) ||
                         (za == zb && (za == g.z(0) || za == g.z(c.levely - 1)));
        EXPECT_EQ(n, 1) << what;
        if (!reversed && !rim) ++open;
      }
      EXPECT_EQ(open, 0) << what;
    }
  }
}

TEST(CoarseTerrain, MergedBlocksKeepTheClassesPointsAndOverlayTheFullFormDraws) {
  int mergedCells = 0, overlaidBlocks = 0;
  for (const Layout& l : kLayouts) {
    level c;
    build(c, l);
    const Grid g(c);
    for (const CellRange& range : pieces(c)) {
      const CoarsePiece form = coarsePiece(c, range, 4, kMaxError);
      for (int t = 0; t < 5; ++t) {
        // Ground: the same vertices (position, normal, coordinate) as the full cells at each grid
        // point, over the same area.
        VertexList full, cells, blocks;
        emitPureCells(c, t, full, range);
        emitPureCells(c, t, cells, range, &form);
        emitMergedBlocks(c, t, form, blocks);
        std::map<Pos, RenderVertex> at;
        for (const RenderVertex& v : full.vertices) at[posOf(v)] = v;
        for (const RenderVertex& v : blocks.vertices) {
          ASSERT_TRUE(at.count(posOf(v))) << l.what << ": a block's point the cells do not have";
          const RenderVertex& f = at[posOf(v)];
          EXPECT_EQ(std::make_tuple(v.nx, v.ny, v.nz, v.s0, v.t0, v.fog), std::make_tuple(f.nx, f.ny, f.nz, f.s0, f.t0, f.fog))
              << l.what;
        }
        std::vector<Pos> fullTris, coarseTris;
        addQuads(full.vertices, fullTris);
        addQuads(cells.vertices, coarseTris);
        addTriangles(blocks.vertices, coarseTris);
        EXPECT_NEAR(areaOf(coarseTris), areaOf(fullTris), 1e-3) << l.what << " class " << t;
        // Rough overlay: the merged blocks' overlay lies on their triangles, with the alphas and
        // coordinates of the full overlay's corners, over the cells the full overlay shows on.
        VertexList over, overCells, overBlocks;
        emitRoughPureCells(c, t, over, range);
        emitRoughPureCells(c, t, overCells, range, &form);
        emitRoughMergedBlocks(c, t, form, overBlocks);
        std::map<Pos, RenderVertex> overAt;
        for (const RenderVertex& v : over.vertices) overAt[posOf(v)] = v;
        size_t k = 0;
        for (const MergedBlock& b : form.blocks) {
          if (b.t != t) continue;
          for (int a = 0; a < b.size; ++a)
            for (int d = 0; d < b.size; ++d)
              EXPECT_EQ(roughShowsOnPureCell(c, t, b.i + a, b.j + d), roughShowsOnPureCell(c, t, b.i, b.j)) << l.what;
          if (!roughShowsOnPureCell(c, t, b.i, b.j)) continue;
          ++overlaidBlocks;
          for (const GridPoint& p : b.triangles) {
            ASSERT_LT(k, overBlocks.vertices.size());
            const RenderVertex& v = overBlocks.vertices[k++];
            EXPECT_EQ(std::make_tuple(v.x, v.y, v.z), std::make_tuple(g.x(p.first), g.height(p.first, p.second), g.z(p.second)));
            ASSERT_TRUE(overAt.count(posOf(v))) << l.what;
            const RenderVertex& f = overAt[posOf(v)];
            EXPECT_EQ(std::make_tuple(v.s0, v.t0, v.a), std::make_tuple(f.s0, f.t0, f.a)) << l.what;
          }
        }
        EXPECT_EQ(k, overBlocks.vertices.size()) << l.what;
      }
      for (const MergedBlock& b : form.blocks) {
        mergedCells += b.size * b.size;
        // Only pure cells of one class, never the green or the water.
        EXPECT_NE(b.t, level::kGreen);
        EXPECT_NE(b.t, level::kWater);
        for (int a = 0; a < b.size; ++a)
          for (int d = 0; d < b.size; ++d) {
            EXPECT_EQ(g.tex0(b.i + a, b.j + d), b.t) << l.what;
            EXPECT_EQ(g.share(b.i + a, b.j + d), 1.0f) << l.what;
          }
      }
    }
  }
  EXPECT_GT(mergedCells, 1000);
  EXPECT_GT(overlaidBlocks, 0);
}

TEST(CoarseTerrain, TrianglesStayWithinTheErrorAndFewerAreDrawnOnSmootherGround) {
  // The height the triangles of a block give at grid point (p, q).
  auto drawn = [](const Grid& g, const MergedBlock& b, int p, int q) {
    for (size_t k = 0; k + 3 <= b.triangles.size(); k += 3) {
      const GridPoint &A = b.triangles[k], &B = b.triangles[k + 1], &C = b.triangles[k + 2];
      const double det = (B.first - A.first) * (C.second - A.second) - (C.first - A.first) * (B.second - A.second);
      const double u = ((p - A.first) * (C.second - A.second) - (C.first - A.first) * (q - A.second)) / det;
      const double v = ((B.first - A.first) * (q - A.second) - (p - A.first) * (B.second - A.second)) / det;
      if (u < -1e-9 || v < -1e-9 || u + v > 1 + 1e-9) continue;
      return (1 - u - v) * g.height(A.first, A.second) + u * g.height(B.first, B.second) + v * g.height(C.first, C.second);
    }
    ADD_FAILURE() << "a grid point of the block outside its triangles";
    return 0.0;
  };
  size_t triangles[3] = {0, 0, 0};
  for (size_t n = 0; n < 3; ++n) {
    level c;
    build(c, kLayouts[n]);
    const Grid g(c);
    for (const CellRange& range : pieces(c)) {
      const CoarsePiece form = coarsePiece(c, range, 4, kMaxError);
      float worst = 0;
      for (const MergedBlock& b : form.blocks) {
        for (int p = b.i; p <= b.i + b.size; ++p)
          for (int q = b.j; q <= b.j + b.size; ++q) {
            const double e = std::fabs(drawn(g, b, p, q) - g.height(p, q));
            EXPECT_LE(e, b.error + 1e-4) << kLayouts[n].what;
            worst = std::max(worst, static_cast<float>(e));
          }
        triangles[n] += b.triangles.size() / 3;
      }
      EXPECT_LE(form.error, kMaxError);
      EXPECT_NEAR(form.error, worst, 1e-4);
    }
  }
  // The plane: every block of 4 × 4 pure cells in two triangles but where a piece's edge keeps
  // its points (36 × 35 cells make 2 · 1260 triangles in full).
  EXPECT_LT(triangles[0], 2u * 1260 / 5);
  EXPECT_LT(triangles[0], triangles[1]);
}

TEST(CoarseTerrain, APieceTurnsCoarseWhereItsErrorSpansUnderThePixelsAsked) {
  struct Case {
    float error, focal, pixels, nearest, from;
  };
  const Case cases[] = {
      {0.0f, 965.7f, 1, 60, 60},          // exact: from the nearest distance allowed
      {0.105f, 965.7f, 1, 60, 101.4f},   // one height step under a pixel at 800 rows, 45°
      {0.105f, 965.7f, 2, 60, 60},       // two pixels: nearer than the floor
      {0.21f, 482.9f, 1, 10, 101.4f},    // half the rows, twice the error
  };
  for (const Case& k : cases) EXPECT_NEAR(coarseFrom(k.error, k.focal, k.pixels, k.nearest), k.from, 0.1f);
}
