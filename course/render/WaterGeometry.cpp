/*
 * Builds a course's water surface from its terrain grid and sends it with the current ripple
 * normals, and turns quad vertex rows into shared, indexed triangles. buildWaterSurface walks the
 * grid's cells for the shore and open layers, then lays skirt strips past each edge cell and
 * corner pieces past the corner cells. Every vertex carries a skirt-faded alpha and its
 * ripple-field index. emitWaterSurface checks that the field has the needed size before reading
 * normals from it; shareRows and quadTriangles together give quads shared corners by index.
 */
#include "course/render/WaterGeometry.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "course/render/OverlayGeometry.h"
#include "course/render/TerrainGeometry.h"

namespace courserender {

WaterStrength waterStrength(bool reflection2) {
  // The edge alpha is the surface alpha split across layers: 0.83 / 9 ≈ 0.0922, or 0.65 / 7.5 ≈
  // 0.0867, worked in double and then narrowed.
  if (reflection2) return {0.83f, static_cast<float>(0.83 / 9)};
  return {0.65f, static_cast<float>(0.65 / 7.5)};
}

float stripFraction(int k) {
  const int n = level::outsideDetail;
  if (k <= 0 || n <= 0) return 0.0f;
  if (k >= n) return 1.0f;
  // k·(k+1) is always even, so the integer halving is exact; with outsideDetail 4 and k = 2 this
  // gives 3 / 10 = 0.3.
  return static_cast<float>(k * (k + 1) / 2) / static_cast<float>(n * (n + 1) / 2);
}

SharedRows shareRows(const std::vector<float>& rows, size_t width) {
  SharedRows out;
  if (width == 0) return out;
  // A trailing part-row shorter than `width` is ignored.
  const size_t n = rows.size() / width;
  out.slotOf.resize(n);
  const float* data = rows.data();
  auto rowOf = [data, width](uint32_t r) { return data + static_cast<size_t>(r) * width; };
  auto hash = [&](uint32_t r) {
    uint64_t h = 1469598103934665603ull;
    const float* row = rowOf(r);
    for (size_t k = 0; k < width; ++k) {
      uint32_t bits = 0;
      // Rows are hashed and compared by their bits, not their values, so +0 and −0 count as
      // different and a NaN matches its own bits.
      std::memcpy(&bits, row + k, sizeof bits);
      h = (h ^ bits) * 1099511628211ull;
    }
    // Folds the high half into the low one, so a 32-bit size_t still sees every bit.
    return static_cast<size_t>(h ^ (h >> 32));
  };
  auto same = [&](uint32_t a, uint32_t b) { return std::memcmp(rowOf(a), rowOf(b), width * sizeof(float)) == 0; };
  // Keys are row indices, but the hash and the equality look at the row contents, so a repeated
  // row finds the first equal row's entry.
  std::unordered_map<uint32_t, uint32_t, decltype(hash), decltype(same)> slots(n, hash, same);
  for (uint32_t r = 0; r < n; ++r) {
    // When an equal row is already present, nothing is inserted and it->second is that row's slot;
    // a new slot numbers one past the last kept row.
    const auto [it, added] = slots.try_emplace(r, static_cast<uint32_t>(out.kept.size()));
    if (added) out.kept.push_back(r);
    out.slotOf[r] = it->second;
  }
  return out;
}

void quadTriangles(const SharedRows& shared, size_t first, size_t count, std::vector<uint32_t>& out) {
  for (size_t q = first; q < first + count; ++q) {
    // Needs slotOf to hold at least 4·(first + count) entries.
    const uint32_t* c = shared.slotOf.data() + 4 * q;
    out.insert(out.end(), {c[0], c[1], c[3], c[1], c[2], c[3]});
  }
}

bool rippleFieldReady(const level& c) {
  const auto W = static_cast<size_t>(c.levelx + 2 * level::outsideDetail);
  const auto H = static_cast<size_t>(c.levely + 2 * level::outsideDetail);
  for (const auto& m : c.mRnd)
    if (m.size() != W || m.empty() || m.front().size() != H) return false;
  return true;
}

WaterSurfaceGeometry buildWaterSurface(const level& course, WaterStrength strength) {
  WaterSurfaceGeometry out;
  const Grid g(course);
  const int S = course.levelScale, lx = course.levelx, ly = course.levely;
  const int od = level::outsideDetail;
  const int W = level::kWater;
  auto wp = [&](float x, float y, float z, float a, int p, int q) {
    WaterPoint w;
    w.v.x = x;
    w.v.y = y;
    w.v.z = z;
    // The water carried beyond the grid fades out as the ground beneath it fades into the sky.
    w.v.fog = skirtFade(course, x, z);
    // With fog clamped to 1, a vertex at or beyond full fog gets alpha 0.
    w.v.a = a * (1 - std::min(w.v.fog, 1.0f));
    // The field reaches outsideDetail points beyond the grid, hence the offset; skirt points at p
    // down to −outsideDetail still land at 0 or above.
    w.fieldP = p + od;
    w.fieldQ = q + od;
    return w;
  };
  const int cornerI[4] = {0, 1, 1, 0}, cornerJ[4] = {0, 0, 1, 1};

  // Shore layer: mixed cells with water among their classes.
  for (int i = 1; i <= lx - 2; ++i)
    for (int j = 0; j <= ly - 2; ++j) {
      // Skips cells with no water class and cells whose share is 1, which the open-water pass
      // takes.
      if ((g.tex0(i, j) != W && g.tex1(i, j) != W) || g.share(i, j) == 1.0f) continue;
      for (int k = 0; k < 4; ++k) {
        const int p = i + cornerI[k], q = j + cornerJ[k];
        // Only corners whose own value is 4 get the edge alpha; the others are transparent.
        const float a = g.own(p, q) == 4.0f ? strength.edge : 0.0f;
        out.shore.push_back(wp(g.x(p), g.height(p, q), g.z(q), a, p, q));
      }
    }
  // Open water.
  for (int i = 1; i <= lx - 2; ++i)
    for (int j = 0; j <= ly - 2; ++j) {
      if (g.tex0(i, j) != W || g.share(i, j) != 1.0f) continue;
      for (int k = 0; k < 4; ++k) {
        const int p = i + cornerI[k], q = j + cornerJ[k];
        out.open.push_back(wp(g.x(p), g.height(p, q), g.z(q), strength.surface, p, q));
      }
    }
  // Skirts.
  const float A = strength.surface;
  auto lerp = [](float n, float r, float f) { return n + (r - n) * f; };
  const int reach = kSkirtReach;
  // x edges.
  const int xe[2] = {0, lx - 2}, xs[2] = {1, -1};
  for (int side = 0; side < 2; ++side) {
    const int e = xe[side], s = xs[side];
    const float nearX = static_cast<float>(-(e + 2) * S), farX = static_cast<float>(-(e + 1) * S + reach * s);
    for (int j = 0; j <= ly - 2; ++j) {
      if (g.tex0(e, j) != W) continue;
      const float z0 = g.z(j), z1 = g.z(j + 1);
      const float h0 = g.height(e + 1, j), h1 = g.height(e + 1, j + 1);
      for (int k = 1; k <= od; ++k) {
        // Strip k runs from F(k−1) to F(k), so each strip is wider than the one inside it.
        const float xk = lerp(nearX, farX, stripFraction(k)), xk1 = lerp(nearX, farX, stripFraction(k - 1));
        out.skirts.push_back(wp(xk, h0, z0, A, e - k, j));
        out.skirts.push_back(wp(xk1, h0, z0, A, e + 1 - k, j));
        out.skirts.push_back(wp(xk1, h1, z1, A, e + 1 - k, j + 1));
        out.skirts.push_back(wp(xk, h1, z1, A, e - k, j + 1));
      }
    }
  }
  // z edges.
  const int ze[2] = {0, ly - 1}, zs[2] = {-1, 1};
  for (int side = 0; side < 2; ++side) {
    const int e = ze[side], s = zs[side];
    const float nearZ = static_cast<float>((e + 1) * S), farZ = static_cast<float>((e + 2) * S + reach * s);
    for (int i = 1; i <= lx - 2; ++i) {
      if (g.tex0(i, e) != W) continue;
      const float x1 = g.x(i + 1), x0 = g.x(i);
      const float h1 = g.height(i + 1, e), h0 = g.height(i, e);
      for (int k = 1; k <= od; ++k) {
        const float zk = lerp(nearZ, farZ, stripFraction(k)), zk1 = lerp(nearZ, farZ, stripFraction(k - 1));
        out.skirts.push_back(wp(x1, h1, zk1, A, i + 1, e + 1 - k));
        out.skirts.push_back(wp(x0, h0, zk1, A, i, e + 1 - k));
        out.skirts.push_back(wp(x0, h0, zk, A, i, e - k));
        out.skirts.push_back(wp(x1, h1, zk, A, i + 1, e - k));
      }
    }
  }
  // Corner pieces: walk order, the column-0 piece first.
  for (int i = 0; i <= lx - 2; ++i)
    for (int j = 0; j <= ly - 1; ++j) {
      // Only the four corner cells get corner pieces.
      if (j != 0 && j != ly - 1) continue;
      if (i != 0 && i != lx - 2) continue;
      if (g.tex0(i, j) != W) continue;
      const int sz = j == 0 ? -1 : 1;
      for (int sx : {1, -1}) {
        // sx = 1 only at column 0 and −1 only at column lx − 2; when those are one column, both
        // pieces are made.
        if ((sx == 1 && i != 0) || (sx == -1 && i != lx - 2)) continue;
        // A corner piece lies flat at the height of its cell's inner corner.
        const float y = g.height(i + 1, j);
        const float nx = static_cast<float>(-(i + 2) * S), fx = static_cast<float>(-(i + 1) * S + reach * sx);
        const float nz = static_cast<float>((j + 1) * S), fz = static_cast<float>((j + 2) * S + reach * sz);
        for (int k1 = 1; k1 <= od; ++k1)
          for (int k2 = 1; k2 <= od; ++k2) {
            const float xa = lerp(nx, fx, stripFraction(k1 - 1)), xb = lerp(nx, fx, stripFraction(k1));
            const float za = lerp(nz, fz, stripFraction(k2 - 1)), zb = lerp(nz, fz, stripFraction(k2));
            out.skirts.push_back(wp(xa, y, za, A, i + 1 - k1, j + 1 - k2));
            out.skirts.push_back(wp(xb, y, za, A, i - k1, j + 1 - k2));
            out.skirts.push_back(wp(xb, y, zb, A, i - k1, j - k2));
            out.skirts.push_back(wp(xa, y, zb, A, i + 1 - k1, j - k2));
          }
      }
    }
  return out;
}

void emitWaterSurface(const level& course, WaterStrength strength, VertexSink& sink) {
  // send indexes mRnd directly, so an ill-sized field sends nothing at all.
  if (!rippleFieldReady(course)) return;
  const WaterSurfaceGeometry geo = buildWaterSurface(course, strength);
  auto send = [&](const WaterPoint& w) {
    RenderVertex v = w.v;
    v.nx = course.mRnd[0][static_cast<size_t>(w.fieldP)][static_cast<size_t>(w.fieldQ)];
    // The normal is left unnormalised, with ripple fields 0 and 1 as its x and z.
    v.ny = 1;
    v.nz = course.mRnd[1][static_cast<size_t>(w.fieldP)][static_cast<size_t>(w.fieldQ)];
    sink.vertex(v);
  };
  // The shore is sent once per mixed layer, each pass adding its small edge alpha.
  for (int layer = 0; layer < kMixedLayers; ++layer)
    for (const WaterPoint& w : geo.shore) send(w);
  for (const WaterPoint& w : geo.open) send(w);
  for (const WaterPoint& w : geo.skirts) send(w);
}

}  // namespace courserender
