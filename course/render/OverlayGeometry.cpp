/*
 * Builds the vertices of the green and rough shading overlays. Most emitters walk grid cells
 * through emitCells, where a keep test picks each cell and a fill step sets colour, texture point
 * and alpha on every corner before it goes to the sink. Green corners take the course's height
 * colour; rough corners take texture points from grid position times levelScale, and an alpha from
 * the slope at that grid point, capped per class. Pure rough cells that a coarse piece merges are
 * sent by emitRoughMergedBlocks with the same fill, and emitRoughSkirts adds quads along the
 * course's outer edges and corners, faded by skirtFade.
 */
#include "course/render/OverlayGeometry.h"

#include <algorithm>
#include <cmath>

#include "course/render/TerrainGeometry.h"

namespace courserender {

namespace {

// Corner offsets in the order (0,0), (1,0), (1,1), (0,1), so the four corners of each cell go
// round it.
const int kCornerI[4] = {0, 1, 1, 0}, kCornerJ[4] = {0, 0, 1, 1};

RenderVertex at(const Grid& g, int p, int q) {
  RenderVertex v;
  v.x = g.x(p);
  v.y = g.height(p, q);
  v.z = g.z(q);
  return v;
}

// A blended cell: class c is one of its two textures and its share is not exactly 1.
bool mixedCell(const Grid& g, int c, int i, int j) {
  return (g.tex0(i, j) == c || g.tex1(i, j) == c) && g.share(i, j) != 1.0f;
}

bool pureCell(const Grid& g, int c, int i, int j) { return g.tex0(i, j) == c && g.share(i, j) == 1.0f; }

// The cells of a range that keep(g, i, j) picks, each corner placed at its grid point and then
// finished by fill(g, v, p, q).
template <class Keep, class Fill>
void emitCells(const level& course, const CellRange& range, VertexSink& sink, Keep keep, Fill fill) {
  const Grid g(course);
  // The range is clamped to i from 1 to levelx − 2 and j from 0 to levely − 2, so the far corners
  // i + 1 and j + 1 stay on the grid.
  for (int i = std::max(1, range.i0); i <= course.levelx - 2 && i < range.i1; ++i)
    for (int j = std::max(0, range.j0); j <= course.levely - 2 && j < range.j1; ++j) {
      if (!keep(g, i, j)) continue;
      for (int k = 0; k < 4; ++k) {
        const int p = i + kCornerI[k], q = j + kCornerJ[k];
        RenderVertex v = at(g, p, q);
        fill(g, v, p, q);
        sink.vertex(v);
      }
    }
}

// The green overlay's mixed or pure cells; each corner: the height colour of its grid point and its alpha.
void emitGreenCells(const level& course, VertexSink& sink, bool mixed) {
  const VECTOR unused = ZvVector(0, 0, 0);
  emitCells(
      course, CellRange{}, sink,
      [&](const Grid& g, int i, int j) {
        return mixed ? mixedCell(g, level::kGreen, i, j) : pureCell(g, level::kGreen, i, j);
      },
      [&](const Grid& g, RenderVertex& v, int p, int q) {
        const VECTOR c = course.getTc(unused, p, q);
        v.r = c.x;
        v.g = c.y;
        v.b = c.z;
        if (mixed)
          v.a = g.own(p, q) == 2.0f ? static_cast<float>(0.51 / 6) : 0.0f;
        else
          v.a = 0.51f;
      });
}

}  // namespace

void emitGreenMixedCells(const level& course, VertexSink& sink) { emitGreenCells(course, sink, true); }

void emitGreenPureCells(const level& course, VertexSink& sink) { emitGreenCells(course, sink, false); }

bool roughParams(int c, RoughParams& out) {
  switch (c) {
    // The fields follow RoughParams: gain, texScale, alphaCap, flat, pureGain, pureCap. For class
    // 0, pureGain = 0.96 × 6 = 5.76 and pureCap = 0.107 × 6 = 0.642.
    case 0: out = {0.96f, 0.2f, 0.107f, 0.025f, static_cast<float>(0.96 * 6), static_cast<float>(0.107 * 6)}; return true;
    case 3: out = {1.25f, 0.15f, 0.102f, 0.002f, static_cast<float>(1.25 * 4), static_cast<float>(0.102 * 7)}; return true;
    case 1: out = {3.5f, 0.1f, 0.1f, 0.007f, static_cast<float>(3.5 * 6), static_cast<float>(0.1 * 6)}; return true;
    default: return false;
  }
}

float roughSteepness(const level& course, int p, int q, float gain) {
  const VECTOR n = Grid(course).normal(p, q);
  // The steepness grows as the normal tilts away from vertical: with n.y = 0.9 and class 0's gain
  // of 0.96, it is 0.1 × 0.96 = 0.096.
  return static_cast<float>((1.0 - std::fabs(static_cast<double>(n.y))) * gain);
}

namespace {

// Texture coordinate of the rough overlay: (a × t, b × t), each term scaled separately.
void roughTex(RenderVertex& v, int a, int b, float t) {
  v.s0 = static_cast<float>(a) * t;
  v.t0 = static_cast<float>(b) * t;
}

// A cell counts as flat only when every corner's steepness is below f; a NaN fails the test, so
// the cell is not flat. Flat cells are left out of both the mixed and the pure passes.
bool flatCell(const level& course, int i, int j, float gain, float f) {
  for (int k = 0; k < 4; ++k)
    if (!(roughSteepness(course, i + kCornerI[k], j + kCornerJ[k], gain) < f)) return false;
  return true;
}

}  // namespace

void emitRoughMixedCells(const level& course, int c, VertexSink& sink, const CellRange& range) {
  RoughParams r;
  if (!roughParams(c, r)) return;
  const int S = course.levelScale;
  emitCells(
      course, range, sink,
      [&](const Grid& g, int i, int j) { return mixedCell(g, c, i, j) && !flatCell(course, i, j, r.gain, r.flat); },
      [&](const Grid& g, RenderVertex& v, int p, int q) {
        roughTex(v, p * S, q * S, r.texScale);
        // Only corners whose own value is this class carry alpha, capped at alphaCap; the other
        // corners of the cell get 0.
        v.a = g.own(p, q) == static_cast<float>(c) ? std::min(roughSteepness(course, p, q, r.gain), r.alphaCap) : 0.0f;
      });
}

namespace {

void fillRoughPure(const level& course, const RoughParams& r, RenderVertex& v, int p, int q) {
  const int S = course.levelScale;
  roughTex(v, p * S, q * S, r.texScale);
  v.a = std::min(roughSteepness(course, p, q, r.pureGain), r.pureCap);
}

}  // namespace

void emitRoughPureCells(const level& course, int c, VertexSink& sink, const CellRange& range, const CoarsePiece* coarse) {
  RoughParams r;
  if (!roughParams(c, r)) return;
  emitCells(
      course, range, sink,
      [&](const Grid& g, int i, int j) {
        // A pure cell that the coarse piece has merged is skipped here, because
        // emitRoughMergedBlocks sends it on the block's triangles and it would otherwise be drawn
        // twice.
        return pureCell(g, c, i, j) && !flatCell(course, i, j, r.pureGain, r.flat) &&
               !(coarse != nullptr && coarse->merged(i, j));
      },
      [&](const Grid&, RenderVertex& v, int p, int q) { fillRoughPure(course, r, v, p, q); });
}

void emitRoughMergedBlocks(const level& course, int c, const CoarsePiece& piece, VertexSink& sink) {
  RoughParams r;
  if (!roughParams(c, r)) return;
  const Grid g(course);
  for (const MergedBlock& b : piece.blocks) {
    // A block is skipped when its class differs from c or when roughShowsOnPureCell rejects its
    // cell.
    if (b.t != c || !roughShowsOnPureCell(course, c, b.i, b.j)) continue;
    for (const auto& [p, q] : b.triangles) {
      RenderVertex v = at(g, p, q);
      fillRoughPure(course, r, v, p, q);
      sink.vertex(v);
    }
  }
}

void emitRoughSkirts(const level& course, int c, VertexSink& sink) {
  RoughParams r;
  if (!roughParams(c, r)) return;
  const Grid g(course);
  const int S = course.levelScale, lx = course.levelx, ly = course.levely;
  const float t = r.texScale;
  auto alpha = [&](int p, int q) { return std::min(roughSteepness(course, p, q, r.pureGain), r.pureCap); };
  // One skirt corner: alpha of grid point (ap, aq), texture terms (ta, tb), position.
  auto put = [&](int ap, int aq, int ta, int tb, int x, float y, int z) {
    RenderVertex v;
    v.a = alpha(ap, aq);
    v.s0 = static_cast<float>(ta) * t;
    v.t0 = static_cast<float>(tb) * t;
    v.x = static_cast<float>(x);
    v.y = y;
    v.z = static_cast<float>(z);
    // Faded out by the skirt's end, where the ground beneath has faded into the sky.
    v.fog = skirtFade(course, v.x, v.z);
    // The alpha is scaled by 1 − min(fog, 1): a fog of 0.25 keeps 75% of it, and a fog of 1 or
    // more leaves nothing.
    v.a *= 1 - std::min(v.fog, 1.0f);
    sink.vertex(v);
  };
  auto H = [&](int a, int b) { return g.height(a, b); };
  // Every skirt reaches kSkirtReach units outward, and that reach also shifts the outer corners'
  // texture terms.
  const int R600 = kSkirtReach;

  // x edges.
  const int xl[2] = {0, lx - 2}, xd[2] = {1, -1};
  // Along x, the edge column L = 0 pushes outward by +reach and L = lx − 2 by −reach. Only cells
  // whose first texture is c get a skirt, and the heights come from column L + 1.
  for (int side = 0; side < 2; ++side) {
    const int L = xl[side], d = R600 * xd[side];
    for (int y = 0; y <= ly - 2; ++y) {
      if (g.tex0(L, y) != c) continue;
      put(L, y, L * S + d, y * S, -(L + 1) * S + d, H(L + 1, y), (y + 1) * S);
      put(L + 1, y, (L + 1) * S, y * S, -(L + 2) * S, H(L + 1, y), (y + 1) * S);
      put(L + 1, y + 1, (L + 1) * S, (y + 1) * S, -(L + 2) * S, H(L + 1, y + 1), (y + 2) * S);
      put(L, y + 1, L * S + d, (y + 1) * S, -(L + 1) * S + d, H(L + 1, y + 1), (y + 2) * S);
    }
  }
  // z edges.
  const int zr[2] = {0, ly - 1}, zd[2] = {-1, 1};
  // The z edges use rows 0 and ly − 1, pushed by −reach and +reach. Each quad's outer corners
  // reuse the heights of its inner corners.
  for (int side = 0; side < 2; ++side) {
    const int R = zr[side], d = R600 * zd[side];
    for (int x = 1; x <= lx - 2; ++x) {
      if (g.tex0(x, R) != c) continue;
      put(x, R, x * S, R * S, -(x + 1) * S, H(x, R), (R + 1) * S);
      put(x + 1, R, (x + 1) * S, R * S, -(x + 2) * S, H(x + 1, R), (R + 1) * S);
      put(x + 1, R + 1, (x + 1) * S, (R + 1) * S + d, -(x + 2) * S, H(x + 1, R), (R + 2) * S + d);
      put(x, R + 1, x * S, (R + 1) * S + d, -(x + 1) * S, H(x, R), (R + 2) * S + d);
    }
  }
  // Corner pieces.
  struct Piece {
    int x, R, dx, dz;
  };
  // The four corners of the course: two at column 1 and two at column lx − 2, each pushed outward
  // on both axes.
  const Piece pieces[4] = {{1, 0, 1, -1}, {1, ly - 1, 1, 1}, {lx - 2, 0, -1, -1}, {lx - 2, ly - 1, -1, 1}};
  for (int k = 0; k < 4; ++k) {
    const Piece& pc = pieces[k];
    if (g.tex0(pc.x, pc.R) != c) continue;
    const int R = pc.R, dx = R600 * pc.dx, dz = R600 * pc.dz;
    // The first two pieces stand at column 1 and the other two at column lx − 2. Every piece is
    // level at the single height h taken from its inner column.
    if (k < 2) {
      const float h = H(1, R);
      put(1, R, S, R * S, -2 * S, h, (R + 1) * S);
      put(2, R, 2 * S + dx, R * S, -3 * S + dx, h, (R + 1) * S);
      put(2, R + 1, 2 * S + dx, (R + 1) * S + dz, -3 * S + dx, h, (R + 2) * S + dz);
      put(1, R + 1, S, (R + 1) * S + dz, -2 * S, h, (R + 2) * S + dz);
    } else {
      const int L = pc.x;
      const float h = H(L + 1, R);
      put(L, R, L * S + dx, R * S, -(L + 1) * S + dx, h, (R + 1) * S);
      put(L + 1, R, (L + 1) * S, R * S, -(L + 2) * S, h, (R + 1) * S);
      put(L + 1, R + 1, (L + 1) * S, (R + 1) * S + dz, -(L + 2) * S, h, (R + 2) * S + dz);
      put(L, R + 1, L * S + dx, (R + 1) * S + dz, -(L + 1) * S + dx, h, (R + 2) * S + dz);
    }
  }
}

}  // namespace courserender
