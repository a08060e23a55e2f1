#include "course/render/ScreenBounds.h"

#include <algorithm>
#include <cmath>

namespace courserender {

ScreenBox screenBounds(const std::vector<float>& pts, const float mv[16], const float pr[16], const int vp[4]) {
  ScreenBox box;
  if (pts.size() < 3) return box;
  float m[16];  // pr × mv, column-major
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += pr[k * 4 + r] * mv[c * 4 + k];
      m[c * 4 + r] = s;
    }
  double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
  // Points all beyond one clip plane cannot be seen; count them per plane.
  size_t outside[6] = {};
  const size_t n = pts.size() / 3;
  for (size_t i = 0; i < n; ++i) {
    const float x = pts[3 * i], y = pts[3 * i + 1], z = pts[3 * i + 2];
    const double cx = m[0] * x + m[4] * y + m[8] * z + m[12];
    const double cy = m[1] * x + m[5] * y + m[9] * z + m[13];
    const double cz = m[2] * x + m[6] * y + m[10] * z + m[14];
    const double cw = m[3] * x + m[7] * y + m[11] * z + m[15];
    outside[0] += cx < -cw;
    outside[1] += cx > cw;
    outside[2] += cy < -cw;
    outside[3] += cy > cw;
    outside[4] += cz < -cw;
    outside[5] += cz > cw;
    if (!(cw > 1e-6)) {
      box.kind = ScreenBox::Whole;
      continue;
    }
    const double nx = cx / cw, ny = cy / cw;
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
  auto wx = [&](double v) { return vp[0] + (v + 1) * 0.5 * vp[2]; };
  auto wy = [&](double v) { return vp[1] + (v + 1) * 0.5 * vp[3]; };
  const int x0 = std::max(vp[0], static_cast<int>(std::floor(wx(minX))) - 1);
  const int y0 = std::max(vp[1], static_cast<int>(std::floor(wy(minY))) - 1);
  const int x1 = std::min(vp[0] + vp[2], static_cast<int>(std::ceil(wx(maxX))) + 1);
  const int y1 = std::min(vp[1] + vp[3], static_cast<int>(std::ceil(wy(maxY))) + 1);
  if (x1 <= x0 || y1 <= y0) return ScreenBox{};
  box.kind = ScreenBox::Box;
  box.x = x0, box.y = y0, box.width = x1 - x0, box.height = y1 - y0;
  return box;
}

}  // namespace courserender
