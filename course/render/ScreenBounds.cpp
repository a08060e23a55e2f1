/*
 * Turns point sets and polygons, given with column-major modelview and projection matrices, into
 * window-space rectangles inside a viewport. screenBounds projects every point and bounds them,
 * falling back to the whole viewport when a point lies at or behind the eye. clippedScreenBounds
 * and clippedScreenCover both use eachClippedPolygon, which cuts each polygon to the view volume
 * and hands on its normalised-device rectangle. windowBox turns such rectangles into pixels.
 * clippedScreenCover then marks the viewport tiles they touch, gathers the marked tiles into
 * rectangles row by row, and joins rectangles until at most `most` remain.
 */
#include "course/render/ScreenBounds.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace courserender {

namespace {

// pr × mv, column-major.
void clipMatrix(const float mv[16], const float pr[16], float m[16]) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float s = 0;
      // Entry (row r, column c) is the sum over k of pr(r, k) · mv(k, c), with each matrix stored
      // column after column at index column · 4 + row.
      for (int k = 0; k < 4; ++k) s += pr[k * 4 + r] * mv[c * 4 + k];
      m[c * 4 + r] = s;
    }
}

using Clip = std::array<double, 4>;

// p points at three floats, and w is taken as 1, so the fourth column (m[12..15]) adds the
// translation.
Clip toClip(const float m[16], const float* p) {
  const double x = p[0], y = p[1], z = p[2];
  return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
          m[2] * x + m[6] * y + m[10] * z + m[14], m[3] * x + m[7] * y + m[11] * z + m[15]};
}

// The normalised-device rectangle [minX, maxX] × [minY, maxY] in window coordinates, one pixel
// larger on each side, cut to the viewport.
ScreenBox windowBox(double minX, double minY, double maxX, double maxY, const int vp[4]) {
  auto wx = [&](double v) { return vp[0] + (v + 1) * 0.5 * vp[2]; };
  auto wy = [&](double v) { return vp[1] + (v + 1) * 0.5 * vp[3]; };
  // Clamping to ±2 first keeps huge or infinite coordinates from overflowing the int cast. For
  // example, with vp = (0, 0, 800, 600) and minX = −0.5, wx gives 200, and the floor minus one
  // gives x0 = 199.
  const int x0 = std::max(vp[0], static_cast<int>(std::floor(wx(std::max(minX, -2.0)))) - 1);
  const int y0 = std::max(vp[1], static_cast<int>(std::floor(wy(std::max(minY, -2.0)))) - 1);
  const int x1 = std::min(vp[0] + vp[2], static_cast<int>(std::ceil(wx(std::min(maxX, 2.0)))) + 1);
  const int y1 = std::min(vp[1] + vp[3], static_cast<int>(std::ceil(wy(std::min(maxY, 2.0)))) + 1);
  ScreenBox box;
  // Reached when the rectangle lies wholly outside the viewport; the box is then left Empty.
  if (x1 <= x0 || y1 <= y0) return box;
  box.kind = ScreenBox::Box;
  box.x = x0, box.y = y0, box.width = x1 - x0, box.height = y1 - y0;
  return box;
}

// Signed distance of a clip-space point inside plane k of the view volume (≥ 0 inside).
double inside(const Clip& c, int k) {
  switch (k) {
    // Planes come in pairs: 0 and 1 for x, 2 and 3 for y, 4 and 5 for z. Each value is w ±
    // coordinate, so all six are ≥ 0 exactly when −w ≤ x, y, z ≤ w.
    case 0: return c[3] + c[0];
    case 1: return c[3] - c[0];
    case 2: return c[3] + c[1];
    case 3: return c[3] - c[1];
    case 4: return c[3] + c[2];
    default: return c[3] - c[2];
  }
}

}  // namespace

ScreenBox screenBounds(const std::vector<float>& pts, const float mv[16], const float pr[16], const int vp[4]) {
  ScreenBox box;
  // Only whole triples are read (n = size / 3), so any trailing floats past a multiple of three
  // are ignored.
  if (pts.size() < 3) return box;
  float m[16];
  clipMatrix(mv, pr, m);
  double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
  // Points all beyond one clip plane cannot be seen; count them per plane.
  size_t outside[6] = {};
  const size_t n = pts.size() / 3;
  for (size_t i = 0; i < n; ++i) {
    const Clip c = toClip(m, &pts[3 * i]);
    // The counting happens before the w test, so points at or behind the eye still count. An
    // all-outside rejection therefore wins over Whole.
    for (int k = 0; k < 6; ++k) outside[k] += inside(c, k) < 0;
    // Written as a negated comparison so that a NaN w also gives Whole.
    if (!(c[3] > 1e-6)) {
      box.kind = ScreenBox::Whole;
      continue;
    }
    const double nx = c[0] / c[3], ny = c[1] / c[3];
    minX = std::min(minX, nx);
    maxX = std::max(maxX, nx);
    minY = std::min(minY, ny);
    maxY = std::max(maxY, ny);
  }
  for (size_t k : outside)
    if (k == n) return ScreenBox{};
  if (box.kind == ScreenBox::Whole) {
    box.x = vp[0], box.y = vp[1], box.width = vp[2], box.height = vp[3];
    return box;
  }
  return windowBox(minX, minY, maxX, maxY, vp);
}

namespace {

// The normalised-device rectangle each polygon's part in view covers, in turn.
template <class Take>
void eachClippedPolygon(const std::vector<float>& pts, int corners, const float mv[16], const float pr[16], Take take) {
  float m[16];
  clipMatrix(mv, pr, m);
  const size_t stride = static_cast<size_t>(corners) * 3;
  // poly and next swap roles at each plane, so their capacity is reused by every later call on
  // this thread.
  thread_local std::vector<Clip> poly, next;  // kept between calls: no allocation per frame
  for (size_t at = 0; at + stride <= pts.size(); at += stride) {
    poly.clear();
    // ANDing each corner's bits leaves the planes that every corner lies beyond. ORing them gives
    // the planes that at least one corner crosses.
    unsigned allOut = 0x3f, anyOut = 0;
    for (int v = 0; v < corners; ++v) {
      poly.push_back(toClip(m, &pts[at + 3 * static_cast<size_t>(v)]));
      unsigned out = 0;
      for (int k = 0; k < 6; ++k)
        if (inside(poly.back(), k) < 0) out |= 1u << k;
      allOut &= out;
      anyOut |= out;
    }
    if (allOut != 0) continue;  // wholly beyond one plane
    // Cut the polygon by each plane it crosses (Sutherland–Hodgman in clip space).
    for (int k = 0; k < 6 && !poly.empty(); ++k) {
      // A plane that no corner lies beyond cannot cut the polygon, so it is skipped.
      if ((anyOut & (1u << k)) == 0) continue;
      next.clear();
      for (size_t i = 0; i < poly.size(); ++i) {
        const Clip& a = poly[i];
        const Clip& b = poly[(i + 1) % poly.size()];
        const double da = inside(a, k), db = inside(b, k);
        if (da >= 0) next.push_back(a);
        if ((da >= 0) != (db >= 0)) {
          // da and db differ in sign here, so t lies in [0, 1]. For example, da = 2 and db = −1
          // give t = 2/3, which is where the edge meets the plane.
          const double t = da / (da - db);
          Clip c;
          for (int e = 0; e < 4; ++e) c[e] = a[e] + t * (b[e] - a[e]);
          next.push_back(c);
        }
      }
      poly.swap(next);
    }
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    for (const Clip& c : poly) {
      // Points with w near zero are skipped so that the divide stays finite.
      if (!(c[3] > 1e-9)) continue;
      const double nx = c[0] / c[3], ny = c[1] / c[3];
      minX = std::min(minX, nx);
      maxX = std::max(maxX, nx);
      minY = std::min(minY, ny);
      maxY = std::max(maxY, ny);
    }
    // minX stays above maxX when clipping emptied the polygon or every point was skipped; no
    // rectangle is passed on then.
    if (minX <= maxX) take(minX, minY, maxX, maxY);
  }
}

// The product is taken in long long so that large boxes cannot overflow int.
long long area(const ScreenBox& b) { return static_cast<long long>(b.width) * b.height; }

// The result is the bounding box of both inputs, whatever their kinds; callers pass only Box
// values.
ScreenBox unite(const ScreenBox& a, const ScreenBox& b) {
  ScreenBox u;
  u.kind = ScreenBox::Box;
  u.x = std::min(a.x, b.x);
  u.y = std::min(a.y, b.y);
  u.width = std::max(a.x + a.width, b.x + b.width) - u.x;
  u.height = std::max(a.y + a.height, b.y + b.height) - u.y;
  return u;
}

bool overlap(const ScreenBox& a, const ScreenBox& b) {
  // Edges are half-open, so boxes that only touch do not overlap.
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

ScreenBox clippedScreenBounds(const std::vector<float>& pts, int corners, const float mv[16], const float pr[16],
                              const int vp[4]) {
  if (corners < 3) return ScreenBox{};
  double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
  eachClippedPolygon(pts, corners, mv, pr, [&](double x0, double y0, double x1, double y1) {
    minX = std::min(minX, x0);
    minY = std::min(minY, y0);
    maxX = std::max(maxX, x1);
    maxY = std::max(maxY, y1);
  });
  if (minX > maxX) return ScreenBox{};
  return windowBox(minX, minY, maxX, maxY, vp);
}

std::vector<ScreenBox> clippedScreenCover(const std::vector<float>& pts, int corners, const float mv[16],
                                          const float pr[16], const int vp[4], int tile, int most) {
  std::vector<ScreenBox> out;
  if (corners < 3 || tile <= 0 || vp[2] <= 0 || vp[3] <= 0) return out;
  // Rounds up, so for example a width of 800 with tile 64 gives 13 columns, the last reaching past
  // the viewport.
  const int cols = (vp[2] + tile - 1) / tile, rows = (vp[3] + tile - 1) / tile;
  thread_local std::vector<unsigned char> kept;
  kept.assign(static_cast<size_t>(cols) * rows, 0);
  ScreenBox all;
  eachClippedPolygon(pts, corners, mv, pr, [&](double x0, double y0, double x1, double y1) {
    const ScreenBox b = windowBox(x0, y0, x1, y1, vp);
    if (b.kind != ScreenBox::Box) return;
    all = all.kind == ScreenBox::Box ? unite(all, b) : b;
    // The last pixel (x + width − 1) picks the last tile. For example, with vp x = 0, tile 64, and
    // a box at x 100 with width 50, c0 = 1 and c1 = 149 / 64 = 2.
    const int c0 = (b.x - vp[0]) / tile, c1 = (b.x + b.width - 1 - vp[0]) / tile;
    const int r0 = (b.y - vp[1]) / tile, r1 = (b.y + b.height - 1 - vp[1]) / tile;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) kept[static_cast<size_t>(r) * cols + c] = 1;
  });
  if (all.kind != ScreenBox::Box) return out;
  // Runs of kept tiles along each row; a run continues the rectangle above it when it spans the
  // same columns.
  std::vector<std::pair<int, int>> open;  // (first column, last column) of out's rectangles ending on the row before
  // For each entry of open, the index in out of the rectangle it belongs to.
  std::vector<size_t> openAt;
  for (int r = 0; r < rows; ++r) {
    std::vector<std::pair<int, int>> runs;
    for (int c = 0; c < cols;) {
      if (!kept[static_cast<size_t>(r) * cols + c]) {
        ++c;
        continue;
      }
      int e = c;
      while (e + 1 < cols && kept[static_cast<size_t>(r) * cols + e + 1]) ++e;
      runs.emplace_back(c, e);
      c = e + 1;
    }
    std::vector<std::pair<int, int>> nextOpen;
    std::vector<size_t> nextAt;
    for (const auto& run : runs) {
      size_t at = out.size();
      // A run continues an earlier rectangle only when its first and last columns both match;
      // otherwise it starts a new one.
      for (size_t k = 0; k < open.size(); ++k)
        if (open[k] == run) at = openAt[k];
      if (at == out.size()) {
        ScreenBox b;
        b.kind = ScreenBox::Box;
        b.x = vp[0] + run.first * tile;
        b.y = vp[1] + r * tile;
        b.width = (run.second - run.first + 1) * tile;
        b.height = tile;
        out.push_back(b);
      } else {
        out[at].height += tile;
      }
      nextOpen.push_back(run);
      nextAt.push_back(at);
    }
    open.swap(nextOpen);
    openAt.swap(nextAt);
  }
  // Cut to the polygons' own rectangle (tiles reach past it).
  for (ScreenBox& b : out) {
    // `all` is the union of viewport-clipped boxes, so cutting each rectangle to it also keeps
    // every rectangle inside the viewport.
    const int x1 = std::min(b.x + b.width, all.x + all.width), y1 = std::min(b.y + b.height, all.y + all.height);
    b.x = std::max(b.x, all.x);
    b.y = std::max(b.y, all.y);
    b.width = x1 - b.x;
    b.height = y1 - b.y;
  }
  // Drops rectangles whose tiles lay wholly outside `all`.
  out.erase(std::remove_if(out.begin(), out.end(), [](const ScreenBox& b) { return b.width <= 0 || b.height <= 0; }),
            out.end());
  // Too many: join the two whose union adds the least area, and any the union then overlaps.
  const size_t limit = static_cast<size_t>(std::max(1, most));
  while (out.size() > limit) {
    size_t bestA = 0, bestB = 1;
    long long bestCost = -1;
    for (size_t a = 0; a < out.size(); ++a)
      for (size_t b = a + 1; b < out.size(); ++b) {
        // The rectangles are disjoint, so the cost is never negative; bestCost < 0 only marks that
        // no pair has been seen yet.
        const long long cost = area(unite(out[a], out[b])) - area(out[a]) - area(out[b]);
        if (bestCost < 0 || cost < bestCost) bestCost = cost, bestA = a, bestB = b;
      }
    ScreenBox u = unite(out[bestA], out[bestB]);
    // bestB is greater than bestA, so erasing it first leaves bestA's index valid.
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(bestB));
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(bestA));
    // The scan restarts after each absorption, so u ends up overlapping no remaining rectangle and
    // the set stays disjoint.
    for (bool grew = true; grew;) {
      grew = false;
      for (size_t k = 0; k < out.size(); ++k)
        if (overlap(u, out[k])) {
          u = unite(u, out[k]);
          out.erase(out.begin() + static_cast<std::ptrdiff_t>(k));
          grew = true;
          break;
        }
    }
    // Each pass removes at least two rectangles and adds one, so the loop ends.
    out.push_back(u);
  }
  return out;
}

}  // namespace courserender
