/*
 * Collects, per pixel column of the window, the row ranges that projected triangles and per-frame
 * boxes may cover, and answers range queries as sorted, merged row bands. Points reach window
 * coordinates through WindowProjection, which folds projection and model-view into one matrix.
 * addTriangle clips each triangle to margin-widened column strips and passes each strip's row span
 * to addRows, which grows the column's last band when the new span overlaps or touches it. Boxes
 * are kept whole and are only tested against the queried columns in bands. reset must come first:
 * it sizes the column table that addTriangle and bands index.
 */
#include "liquid/game/ShadowReach.h"

#include <algorithm>
#include <cmath>

WindowProjection WindowProjection::of(const double modelView[16], const double projection[16], const int viewport[4]) {
  WindowProjection v;
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      double sum = 0;
      // Entry (row, col) is projection's row dotted with model-view's column; both are
      // column-major, so element (r, c) sits at index 4*c + r.
      for (int k = 0; k < 4; ++k) sum += projection[4 * k + row] * modelView[4 * col + k];
      v.m[4 * col + row] = sum;
    }
  }
  for (int k = 0; k < 4; ++k) v.viewport[k] = viewport[k];
  return v;
}

bool WindowProjection::project(double x, double y, double z, double& wx, double& wy) const {
  const double cx = m[0] * x + m[4] * y + m[8] * z + m[12];
  const double cy = m[1] * x + m[5] * y + m[9] * z + m[13];
  const double cw = m[3] * x + m[7] * y + m[11] * z + m[15];
  // The negated test also rejects a NaN w; a point whose w is at most 1e-9 lies on or behind the
  // eye plane.
  if (!(cw > 1e-9)) return false;
  // Normalised x in [-1, 1] maps across the viewport: with viewport x 0 and width 800, an x of 0
  // lands at 400.
  wx = viewport[0] + (cx / cw + 1) * 0.5 * viewport[2];
  wy = viewport[1] + (cy / cw + 1) * 0.5 * viewport[3];
  return std::isfinite(wx) && std::isfinite(wy);
}

namespace {

// A pixel's margin on every side, for the renderer's rounding and its rules at edges.
constexpr int kMargin = 1;

// Keeps the bands in increasing order, joining those that overlap or touch.
void mergeBands(std::vector<std::pair<int, int>>& bands) {
  std::sort(bands.begin(), bands.end());
  size_t n = 0;
  for (const auto& b : bands) {
    // Sorted by first row, each band either joins the last kept one or starts a new one; touching
    // bands such as (2,5) and (6,9) become (2,9).
    if (n > 0 && b.first <= bands[n - 1].second + 1) {
      bands[n - 1].second = std::max(bands[n - 1].second, b.second);
    } else {
      bands[n++] = b;
    }
  }
  bands.resize(n);
}

}  // namespace

void ShadowReach::reset(int width, int height) {
  // A negative size becomes 0, which leaves no columns, so every later add or query does nothing.
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  columns_.assign(static_cast<size_t>(width_), {});
  boxes_.clear();
}

void ShadowReach::addRows(int column, int first, int last) {
  if (column < 0 || column >= width_) return;
  first = std::max(first, 0);
  last = std::min(last, height_ - 1);
  if (first > last) return;
  auto& rows = columns_[static_cast<size_t>(column)];
  // Neighbouring triangles of a strip mostly extend the band just added.
  if (!rows.empty() && first <= rows.back().second + 1 && last >= rows.back().first - 1) {
    rows.back().first = std::min(rows.back().first, first);
    rows.back().second = std::max(rows.back().second, last);
    return;
  }
  // A column's bands are not kept sorted or disjoint here; bands merges them when queried.
  rows.emplace_back(first, last);
}

void ShadowReach::addTriangle(const double a[2], const double b[2], const double c[2]) {
  const double* v[3] = {a, b, c};
  for (const double* p : v) {
    // A vertex at infinity or NaN drops the whole triangle, since the clipping below could give it
    // no usable rows.
    if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return;
  }
  const double xmin = std::min({a[0], b[0], c[0]}), xmax = std::max({a[0], b[0], c[0]});
  // A triangle lying wholly left or right of the window, beyond the margin plus one pixel, adds
  // nothing.
  if (xmax < -kMargin - 1 || xmin > width_ + kMargin + 1) return;
  const int cFirst = std::max(0, static_cast<int>(std::floor(xmin)) - kMargin);
  const int cLast = std::min(width_ - 1, static_cast<int>(std::floor(xmax)) + kMargin);
  for (int col = cFirst; col <= cLast; ++col) {
    // The triangle's rows over the column widened by the margin on both sides: the lowest and
    // highest points of its part between the two vertical lines.
    const double lo = col - kMargin, hi = col + 1 + kMargin;
    double ymin = INFINITY, ymax = -INFINITY;
    for (int k = 0; k < 3; ++k) {
      const double* p = v[k];
      const double* q = v[(k + 1) % 3];
      if (p[0] >= lo && p[0] <= hi) ymin = std::min(ymin, p[1]), ymax = std::max(ymax, p[1]);
      for (const double line : {lo, hi}) {
        // Only an edge strictly crossing a strip line adds its interpolated y there, so a vertical
        // edge never reaches the division and q[0] - p[0] is never zero.
        if ((p[0] < line && q[0] > line) || (p[0] > line && q[0] < line)) {
          const double y = p[1] + (q[1] - p[1]) * (line - p[0]) / (q[0] - p[0]);
          ymin = std::min(ymin, y), ymax = std::max(ymax, y);
        }
      }
    }
    // With no vertex inside the strip and no edge crossing it, ymin stays above ymax and the
    // column is skipped.
    if (ymin > ymax) continue;
    addRows(col, static_cast<int>(std::floor(ymin)) - kMargin, static_cast<int>(std::ceil(ymax)) + kMargin);
  }
}

void ShadowReach::addBox(double x0, double y0, double x1, double y1) {
  // The negated comparisons also reject NaN corners.
  if (!(x1 >= x0) || !(y1 >= y0)) return;
  // Clamping to two pixels beyond the window before the int cast keeps huge or infinite
  // coordinates from overflowing it.
  const auto clampTo = [](double v, int limit) { return static_cast<int>(std::clamp(v, -2.0, limit + 2.0)); };
  const Box box{clampTo(std::floor(x0), width_) - kMargin, clampTo(std::floor(x1), width_) + kMargin,
                clampTo(std::floor(y0), height_) - kMargin, clampTo(std::ceil(y1), height_) + kMargin};
  boxes_.push_back(box);
}

void ShadowReach::bands(int c0, int c1, int r0, int r1, std::vector<std::pair<int, int>>& out) const {
  out.clear();
  c0 = std::max(c0, 0);
  c1 = std::min(c1, width_ - 1);
  r0 = std::max(r0, 0);
  r1 = std::min(r1, height_ - 1);
  if (c0 > c1 || r0 > r1) return;
  // Clips a band to r0..r1 and drops it when nothing is left.
  const auto keep = [&](int first, int last) {
    first = std::max(first, r0);
    last = std::min(last, r1);
    if (first <= last) out.emplace_back(first, last);
  };
  for (int col = c0; col <= c1; ++col) {
    for (const auto& rows : columns_[static_cast<size_t>(col)]) keep(rows.first, rows.second);
    // Columns far apart often repeat the same bands: merge as they pile up.
    if (out.size() > 64) mergeBands(out);
  }
  for (const Box& b : boxes_) {
    // A box counts when its column range overlaps c0..c1.
    if (b.c1 >= c0 && b.c0 <= c1) keep(b.r0, b.r1);
  }
  // The last merge leaves the bands increasing and apart from one another.
  mergeBands(out);
}
