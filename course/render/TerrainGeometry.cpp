#include "course/render/TerrainGeometry.h"

#include <algorithm>
#include <cmath>

#include "course/render/ObjectGeometry.h"

namespace courserender {

bool passesCanDraw(const level& c) {
  if (c.levelx < 4 || c.levely < 3 || c.levelScale <= 0) return false;
  const auto nx = static_cast<size_t>(c.levelx), ny = static_cast<size_t>(c.levely);
  for (const auto& m : c.mTex)
    if (m.size() != nx || m.front().size() != ny) return false;
  for (const auto& m : c.mPer)
    if (m.size() != nx || m.front().size() != ny) return false;
  return !c.vertexCount.empty();
}

VECTOR Grid::normal(int p, int q) const {
  const int slot = course.whichTria(p, q);
  if (slot < 0 || static_cast<size_t>(slot) >= course.vertexCount.size()) return ZvVector(0, 0, 0);
  return course.vertexCount[static_cast<size_t>(slot)];
}

float Grid::textureSize(int c) const {
  const float ts = course.textureSizes[c];
  return ts > 0 ? ts : 1.0f;
}

float Grid::s(int c, int p, int dx) const {
  const float ts = textureSize(c);
  return static_cast<float>(S * p) / ts + static_cast<float>(dx) / ts;
}

float Grid::t(int c, int q, int dz) const {
  const float ts = textureSize(c);
  return static_cast<float>(S * q) / ts + static_cast<float>(dz) / ts;
}

namespace {

// A terrain point: grid point (p, q) moved by (dx, dz), at height y, with the normal of (p, q)
// and the coordinate of class c.
RenderVertex point(const Grid& g, int c, int p, int q, int dx, int dz, float y) {
  RenderVertex v;
  const VECTOR n = g.normal(p, q);
  v.nx = n.x;
  v.ny = n.y;
  v.nz = n.z;
  const float k = skirtStretch(g.course, g.x(p), g.z(q), static_cast<float>(dx), static_cast<float>(dz));
  const float mx = static_cast<float>(dx) * k, mz = static_cast<float>(dz) * k;
  v.s0 = g.s(c, p) + mx / g.textureSize(c);
  v.t0 = g.t(c, q) + mz / g.textureSize(c);
  v.x = g.x(p) + mx;
  v.y = y;
  v.z = g.z(q) + mz;
  v.fog = skirtFade(g.course, v.x, v.z);
  return v;
}

RenderVertex gridPoint(const Grid& g, int c, int p, int q) { return point(g, c, p, q, 0, 0, g.height(p, q)); }

// Height of a moved skirt point: the water height on the main pass, the given grid point's
// height on the twin.
float skirtHeight(const Grid& g, TerrainForm form, int p, int q) {
  return form == TerrainForm::Main ? g.course.hheight : g.height(p, q);
}

}  // namespace

void emitBlendedCells(const level& course, int a, int b, VertexSink& sink, const CellRange& range) {
  const Grid g(course);
  const int cornerI[4] = {0, 1, 1, 0}, cornerJ[4] = {0, 0, 1, 1};
  for (int i = std::max(1, range.i0); i <= course.levelx - 2 && i < range.i1; ++i)
    for (int j = std::max(0, range.j0); j <= course.levely - 2 && j < range.j1; ++j) {
      if (g.own(i, j) != static_cast<float>(b)) continue;
      if (g.tex0(i, j) != a && g.tex1(i, j) != a) continue;
      if (g.share(i, j) == 1.0f) continue;
      for (int k = 0; k < 4; ++k) {
        const int p = i + cornerI[k], q = j + cornerJ[k];
        RenderVertex v = gridPoint(g, b, p, q);
        v.s1 = g.s(a, p);
        v.t1 = g.t(a, q);
        v.a = (k == 0 || g.own(p, q) == static_cast<float>(b)) ? 0.0f : 1.0f;
        sink.vertex(v);
      }
    }
}

void emitPureCells(const level& course, int t, VertexSink& sink, const CellRange& range, const CoarsePiece* coarse) {
  const Grid g(course);
  for (int i = std::max(1, range.i0); i <= course.levelx - 2 && i < range.i1; ++i)
    for (int j = std::max(0, range.j0); j <= course.levely - 2 && j < range.j1; ++j) {
      if (g.tex0(i, j) != t || g.share(i, j) != 1.0f) continue;
      if (coarse != nullptr && coarse->merged(i, j)) continue;
      sink.vertex(gridPoint(g, t, i, j));
      sink.vertex(gridPoint(g, t, i + 1, j));
      sink.vertex(gridPoint(g, t, i + 1, j + 1));
      sink.vertex(gridPoint(g, t, i, j + 1));
    }
}

namespace {

// How far a ray on the ground from (ex, ez) along the unit direction (ux, uz) goes before it leaves
// the circle of the given radius round the sky dome's centre (the sky's offset, z 100); negative
// when (ex, ez) is on or beyond that circle.
float reachToSkyRim(const level& course, float ex, float ez, float ux, float uz, float radius) {
  const float fx = ex - static_cast<float>(skyOffsetX(course.skyScale)), fz = ez - 100.0f;
  const float b = fx * ux + fz * uz, c = fx * fx + fz * fz - radius * radius;
  if (c >= 0) return -1;
  return -b + std::sqrt(b * b - c);
}

}  // namespace

float skirtFade(const level& course, float px, float pz) {
  // The nearest point of the grid's rectangle.
  const float S = static_cast<float>(course.levelScale);
  const float ex = std::clamp(px, -static_cast<float>(course.levelx) * S, -S);
  const float ez = std::clamp(pz, S, static_cast<float>(course.levely) * S);
  const float dx = px - ex, dz = pz - ez;
  const float len = std::sqrt(dx * dx + dz * dz);
  if (len <= 0) return 0;
  // The dome's rim taken a little inside, so that no sliver of unfaded ground shows against it.
  const float reach = reachToSkyRim(course, ex, ez, dx / len, dz / len, 0.97f * static_cast<float>(course.skyScale));
  // The course's edge on or beyond the rim: the ground there lies beyond the sky.
  if (reach < 0) return 1e3f;
  // The skirts leave from the grid's outermost points or up to two cells further in, so the
  // nearest skirt end lies up to two cells short of the full reach from the rectangle.
  return len / std::min(reach, static_cast<float>(kSkirtReach) - 2 * S);
}

float skirtStretch(const level& course, float ex, float ez, float dx, float dz) {
  const float len = std::sqrt(dx * dx + dz * dz);
  if (len <= 0 || course.skyScale <= 0) return 1;
  const float reach = reachToSkyRim(course, ex, ez, dx / len, dz / len, static_cast<float>(course.skyScale));
  if (reach < 0) return 1;  // already beyond the sky
  return std::max(1.0f, (reach + kSkirtPastSky) / len);
}

void skirtEndHeights(const level& course, float& lo, float& hi) {
  lo = hi = course.hheight;
  if (!passesCanDraw(course)) return;
  const Grid g(course);
  const int lx = course.levelx, ly = course.levely;
  auto take = [&](int p, int q) {
    lo = std::min(lo, g.height(p, q));
    hi = std::max(hi, g.height(p, q));
  };
  // Twin skirts keep the heights of the points within two of the grid's edges: the band of
  // three columns and rows along each edge (the frame calls this, so the inside is not walked).
  for (int p = 0; p < lx; ++p) {
    const bool edgeColumn = p <= 2 || p >= lx - 3;
    for (int q = 0; q < ly; q = (edgeColumn || q < 2 || q >= ly - 3) ? q + 1 : ly - 3) take(p, q);
  }
}

void emitSkirtEdges(const level& course, int t, TerrainForm form, VertexSink& sink) {
  const Grid g(course);
  const int lx = course.levelx, ly = course.levely;
  // x edges: the moved corners are the column-e points; on the twin they take the height of
  // column e + 1.
  const int xe[2] = {0, lx - 2}, xd[2] = {kSkirtReach, -kSkirtReach};
  for (int side = 0; side < 2; ++side) {
    const int e = xe[side], dx = xd[side];
    for (int j = 0; j <= ly - 2; ++j) {
      if (g.tex0(e, j) != t) continue;
      sink.vertex(point(g, t, e, j, dx, 0, skirtHeight(g, form, e + 1, j)));
      sink.vertex(gridPoint(g, t, e + 1, j));
      sink.vertex(gridPoint(g, t, e + 1, j + 1));
      sink.vertex(point(g, t, e, j + 1, dx, 0, skirtHeight(g, form, e + 1, j + 1)));
    }
  }
  // z edges: the moved corners are the row-(e + 1) points; on the twin they take the height of
  // row e, and the far edge lies on the last row (its moved points one row past the grid).
  const int ze[2] = {0, form == TerrainForm::Main ? ly - 2 : ly - 1}, zd[2] = {-kSkirtReach, kSkirtReach};
  for (int side = 0; side < 2; ++side) {
    const int e = ze[side], dz = zd[side];
    for (int i = 1; i <= lx - 2; ++i) {
      if (g.tex0(i, e) != t) continue;
      sink.vertex(gridPoint(g, t, i, e));
      sink.vertex(gridPoint(g, t, i + 1, e));
      sink.vertex(point(g, t, i + 1, e + 1, 0, dz, skirtHeight(g, form, i + 1, e)));
      sink.vertex(point(g, t, i, e + 1, 0, dz, skirtHeight(g, form, i, e)));
    }
  }
}

void emitSkirtCorners(const level& course, int t, TerrainForm form, VertexSink& sink) {
  const Grid g(course);
  const int lx = course.levelx, ly = course.levely;
  const bool twin = form == TerrainForm::Twin;
  const int lastRow = twin ? ly - 1 : ly - 2;
  const int firstCol = twin ? 0 : 1;
  for (int i = firstCol; i <= lx - 2; ++i)
    for (int j = 0; j <= lastRow; ++j) {
      if (j != 0 && j != lastRow) continue;
      if (i != 1 && i != lx - 2) continue;
      if (g.tex0(i, j) != t) continue;
      const int dz = j == 0 ? -kSkirtReach : kSkirtReach;
      if (i == 1) {
        const int dx = kSkirtReach;
        const float y = twin ? g.height(i, j) : course.hheight;
        sink.vertex(gridPoint(g, t, i, j));
        sink.vertex(point(g, t, i + 1, j, dx, 0, y));
        sink.vertex(point(g, t, i + 1, j + 1, dx, dz, y));
        sink.vertex(point(g, t, i, j + 1, 0, dz, y));
      }
      if (i == lx - 2) {
        const int dx = -kSkirtReach;
        const float y = twin ? g.height(i + 1, j) : course.hheight;
        sink.vertex(point(g, t, i, j, dx, 0, y));
        sink.vertex(gridPoint(g, t, i + 1, j));
        sink.vertex(point(g, t, i + 1, j + 1, 0, dz, y));
        sink.vertex(point(g, t, i, j + 1, dx, dz, y));
      }
    }
}

void emitShoreCells(const level& course, int t, VertexSink& sink) {
  const Grid g(course);
  const int cornerI[4] = {0, 1, 1, 0}, cornerJ[4] = {0, 0, 1, 1};
  for (int i = 1; i <= course.levelx - 2; ++i)
    for (int j = 0; j <= course.levely - 2; ++j) {
      const int a = g.tex0(i, j), b = g.tex1(i, j);
      if (a != level::kWater && b != level::kWater) continue;
      if (a != t && b != t) continue;
      if (g.share(i, j) == 1.0f) continue;
      for (int k = 0; k < 4; ++k) {
        const int p = i + cornerI[k], q = j + cornerJ[k];
        RenderVertex v = gridPoint(g, t, p, q);
        v.a = g.own(p, q) == static_cast<float>(level::kWater) ? 0.0f : 1.0f;
        sink.vertex(v);
      }
    }
}

void drawnTriangleRange(const level& course, int& first, int& last) {
  const int n = course.triangleCount();
  first = std::clamp(2 * course.levely, 0, n);
  last = std::clamp((2 * course.levelx - 4) * course.levely, first, n);
}

bool trianglesTurnLikeQuads(const level& course) {
  int first = 0, last = 0;
  drawnTriangleRange(course, first, last);
  for (int i = first; i < last; ++i) {
    const VERTEXTARNWICK* v = course.triangles[static_cast<size_t>(i)].vertex;
    // y of (v1 − v0) × (v2 − v0): a quad (i, j), (i + 1, j), (i + 1, j + 1) gives +25.
    const float ax = v[1].x - v[0].x, az = v[1].z - v[0].z, bx = v[2].x - v[0].x, bz = v[2].z - v[0].z;
    const float y = az * bx - ax * bz;
    if (y != 0) return y > 0;
  }
  return false;
}

void emitClassTriangles(const level& course, int c, VertexSink& sink, const CellRange& range) {
  int first = 0, last = 0;
  drawnTriangleRange(course, first, last);
  const auto& normals = course.vertexCount;
  const int ly = std::max(1, course.levely);
  for (int i = first; i < last; ++i) {
    const tagTRIANGLE& tri = course.triangles[static_cast<size_t>(i)];
    if (tri.t != c || !range.holds(i / 2 / ly, i / 2 % ly)) continue;
    for (const VERTEXTARNWICK& src : tri.vertex) {
      RenderVertex v;
      const int slot = course.vertexSlot(src.x, src.z);
      if (slot >= 0 && static_cast<size_t>(slot) < normals.size()) {
        const VECTOR n = normals[static_cast<size_t>(slot)];
        v.nx = n.x;
        v.ny = n.y;
        v.nz = n.z;
      }
      v.s0 = src.u;
      v.t0 = src.v;
      v.x = src.x;
      v.y = src.y;
      v.z = src.z;
      sink.vertex(v);
    }
  }
}

}  // namespace courserender
