#include "course/render/TerrainDetail.h"

#include <algorithm>
#include <cmath>

#include "course/render/OverlayGeometry.h"
#include "course/render/TerrainGeometry.h"

namespace courserender {

int CoarsePiece::blockAt(int i, int j) const {
  if (!range.holds(i, j) || rows <= 0) return -1;
  const size_t k = static_cast<size_t>(i - range.i0) * static_cast<size_t>(rows) + static_cast<size_t>(j - range.j0);
  return k < blockOf.size() ? blockOf[k] : -1;
}

bool roughShowsOnPureCell(const level& course, int c, int i, int j) {
  VertexList quad;
  emitRoughPureCells(course, c, quad, CellRange{i, i + 1, j, j + 1});
  float top = 0;
  for (const RenderVertex& v : quad.vertices) top = std::max(top, v.a);
  return !quad.vertices.empty() && top >= kInvisibleOverlay;
}

namespace {

GridPoint middleOf(const MergedBlock& b) { return {b.i + b.size / 2, b.j + b.size / 2}; }

// The height the triangles give at grid point (p, q) of the block (a point on or inside it).
float drawnHeight(const Grid& g, const std::vector<GridPoint>& tris, int p, int q) {
  for (size_t k = 0; k + 3 <= tris.size(); k += 3) {
    const float x0 = static_cast<float>(tris[k].first), z0 = static_cast<float>(tris[k].second);
    const float x1 = static_cast<float>(tris[k + 1].first), z1 = static_cast<float>(tris[k + 1].second);
    const float x2 = static_cast<float>(tris[k + 2].first), z2 = static_cast<float>(tris[k + 2].second);
    const float det = (x1 - x0) * (z2 - z0) - (x2 - x0) * (z1 - z0);
    if (det == 0) continue;
    const float px = static_cast<float>(p) - x0, pz = static_cast<float>(q) - z0;
    const float b1 = (px * (z2 - z0) - (x2 - x0) * pz) / det;
    const float b2 = ((x1 - x0) * pz - px * (z1 - z0)) / det;
    const float b0 = 1 - b1 - b2;
    constexpr float eps = 1e-5f;
    if (b0 < -eps || b1 < -eps || b2 < -eps) continue;
    return b0 * g.height(tris[k].first, tris[k].second) + b1 * g.height(tris[k + 1].first, tris[k + 1].second) +
           b2 * g.height(tris[k + 2].first, tris[k + 2].second);
  }
  return g.height(p, q);
}

float trianglesError(const Grid& g, const MergedBlock& b, const std::vector<GridPoint>& tris) {
  float worst = 0;
  for (int p = b.i; p <= b.i + b.size; ++p)
    for (int q = b.j; q <= b.j + b.size; ++q) worst = std::max(worst, std::fabs(drawnHeight(g, tris, p, q) - g.height(p, q)));
  return worst;
}

// A fan from rim point a: a triangle for every rim segment not ending at a. Valid when none of
// them is flat (a segment on a side through a: its points would lie off the drawn edges).
bool fanFrom(const std::vector<GridPoint>& r, size_t a, std::vector<GridPoint>& tris) {
  const size_t n = r.size();
  tris.clear();
  for (size_t k = 0; k < n; ++k) {
    const size_t k1 = (k + 1) % n;
    if (k == a || k1 == a) continue;
    const long ux = r[k].first - r[a].first, uz = r[k].second - r[a].second;
    const long vx = r[k1].first - r[a].first, vz = r[k1].second - r[a].second;
    if (ux * vz - uz * vx == 0) return false;
    tris.push_back(r[a]);
    tris.push_back(r[k]);
    tris.push_back(r[k1]);
  }
  return true;
}

}  // namespace

std::vector<GridPoint> blockTriangles(const level& course, const MergedBlock& b, float maxError) {
  const Grid g(course);
  const std::vector<GridPoint>& r = b.rim;
  // The fan round the middle point keeps it and every rim point: always valid.
  std::vector<GridPoint> best;
  const GridPoint m = middleOf(b);
  for (size_t k = 0; k < r.size(); ++k) {
    best.push_back(m);
    best.push_back(r[k]);
    best.push_back(r[(k + 1) % r.size()]);
  }
  float bestError = trianglesError(g, b, best);
  // Fans from a rim point leave the middle out for fewer triangles.
  std::vector<GridPoint> tris;
  for (size_t a = 0; a < r.size(); ++a) {
    if (!fanFrom(r, a, tris)) continue;
    const float e = trianglesError(g, b, tris);
    if (e > std::max(maxError, bestError)) continue;
    if (tris.size() < best.size() || (tris.size() == best.size() && e < bestError)) {
      best = tris;
      bestError = e;
    }
  }
  return best;
}

namespace {

// Whether every cell of the block is a pure cell of class t showing the rough overlay as `shows`.
bool uniformBlock(const level& course, const Grid& g, int i, int j, int s, int t, bool shows) {
  for (int a = 0; a < s; ++a)
    for (int b = 0; b < s; ++b)
      if (g.tex0(i + a, j + b) != t || g.share(i + a, j + b) != 1.0f ||
          roughShowsOnPureCell(course, t, i + a, j + b) != shows)
        return false;
  return true;
}

}  // namespace

CoarsePiece coarsePiece(const level& course, const CellRange& range, int blockCells, float maxError) {
  CoarsePiece piece;
  const Grid g(course);
  CellRange& r = piece.range;
  r.i0 = std::max(1, range.i0);
  r.i1 = std::min(course.levelx - 1, range.i1);
  r.j0 = std::max(0, range.j0);
  r.j1 = std::min(course.levely - 1, range.j1);
  if (r.i1 <= r.i0 || r.j1 <= r.j0 || blockCells < 2) return piece;
  piece.rows = r.j1 - r.j0;
  piece.blockOf.assign(static_cast<size_t>(r.i1 - r.i0) * static_cast<size_t>(piece.rows), -1);
  // The blocks that could merge, by class and overlay: the largest that fit, else their quarters.
  std::vector<MergedBlock> blocks;
  auto consider = [&](auto& self, int i, int j, int s) -> void {
    if (s < 2 || i + s > r.i1 || j + s > r.j1) {
      if (s >= 4)
        for (int a = 0; a < 2; ++a)
          for (int b = 0; b < 2; ++b) self(self, i + a * s / 2, j + b * s / 2, s / 2);
      return;
    }
    const int t = g.tex0(i, j);
    if (t != level::kGreen && t != level::kWater && uniformBlock(course, g, i, j, s, t, roughShowsOnPureCell(course, t, i, j))) {
      MergedBlock block;
      block.i = i;
      block.j = j;
      block.size = s;
      block.t = t;
      blocks.push_back(block);
      return;
    }
    if (s >= 4)
      for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) self(self, i + a * s / 2, j + b * s / 2, s / 2);
  };
  for (int i = r.i0; i < r.i1; i += blockCells)
    for (int j = r.j0; j < r.j1; j += blockCells) consider(consider, i, j, blockCells);
  auto mark = [&] {
    std::fill(piece.blockOf.begin(), piece.blockOf.end(), -1);
    for (size_t n = 0; n < blocks.size(); ++n)
      for (int a = 0; a < blocks[n].size; ++a)
        for (int b = 0; b < blocks[n].size; ++b)
          piece.blockOf[static_cast<size_t>(blocks[n].i + a - r.i0) * static_cast<size_t>(piece.rows) +
                        static_cast<size_t>(blocks[n].j + b - r.j0)] = static_cast<int>(n);
  };
  // A point between a block's corners is drawn by what lies across the side unless the two cells
  // across on either side of it belong to one merged block (on the piece's border: always, as
  // the neighbouring piece may be drawn in full).
  auto rimOf = [&](const MergedBlock& b) {
    std::vector<GridPoint> rim;
    const int s = b.size;
    const GridPoint corners[4] = {{b.i, b.j}, {b.i + s, b.j}, {b.i + s, b.j + s}, {b.i, b.j + s}};
    const int dp[4] = {1, 0, -1, 0}, dq[4] = {0, 1, 0, -1};
    // The cell across each side from the cell at (p, q) going along it: offset of the cell whose
    // corner (p, q) is, below/left of the point along the side.
    for (int side = 0; side < 4; ++side) {
      rim.push_back(corners[side]);
      for (int k = 1; k < s; ++k) {
        const int p = corners[side].first + dp[side] * k, q = corners[side].second + dq[side] * k;
        // The two cells across, touching (p, q).
        int c0i, c0j, c1i, c1j;
        switch (side) {
          case 0: c0i = p - 1, c0j = q - 1, c1i = p, c1j = q - 1; break;
          case 1: c0i = p, c0j = q - 1, c1i = p, c1j = q; break;
          case 2: c0i = p - 1, c0j = q, c1i = p, c1j = q; break;
          default: c0i = p - 1, c0j = q - 1, c1i = p - 1, c1j = q; break;
        }
        const int k0 = piece.blockAt(c0i, c0j), k1 = piece.blockAt(c1i, c1j);
        if (k0 < 0 || k0 != k1) rim.emplace_back(p, q);
      }
    }
    return rim;
  };
  // Each block's error with the other blocks as they stand bounds its error in the end: a block
  // split or left out only gives its neighbours' rims more points. A block over the bound is
  // split into its quarters (or left out), until every block is within it.
  for (bool changed = true; changed;) {
    changed = false;
    mark();
    std::vector<MergedBlock> kept;
    for (MergedBlock& b : blocks) {
      b.rim = rimOf(b);
      b.triangles = blockTriangles(course, b, maxError);
      b.error = trianglesError(g, b, b.triangles);
      if (b.error <= maxError) {
        kept.push_back(b);
        continue;
      }
      changed = true;
      if (b.size >= 4)
        for (int a = 0; a < 2; ++a)
          for (int c = 0; c < 2; ++c) {
            MergedBlock q = b;
            q.i = b.i + a * b.size / 2;
            q.j = b.j + c * b.size / 2;
            q.size = b.size / 2;
            kept.push_back(q);
          }
    }
    blocks = std::move(kept);
  }
  mark();
  piece.blocks = std::move(blocks);
  for (const MergedBlock& b : piece.blocks) piece.error = std::max(piece.error, b.error);
  return piece;
}

void emitMergedBlocks(const level& course, int t, const CoarsePiece& piece, VertexSink& sink) {
  const Grid g(course);
  for (const MergedBlock& b : piece.blocks) {
    if (b.t != t) continue;
    for (const auto& [p, q] : b.triangles) {
      RenderVertex v;
      const VECTOR n = g.normal(p, q);
      v.nx = n.x;
      v.ny = n.y;
      v.nz = n.z;
      v.s0 = g.s(t, p);
      v.t0 = g.t(t, q);
      v.x = g.x(p);
      v.y = g.height(p, q);
      v.z = g.z(q);
      v.fog = skirtFade(course, v.x, v.z);
      sink.vertex(v);
    }
  }
}

float coarseFrom(float error, float focal, float pixels, float nearest) {
  return std::max(nearest, error * focal / std::max(pixels, 1e-3f));
}

}  // namespace courserender
