/*
 * Draws a rough picture of a hole as seen from behind its first tee, looking toward its first pin.
 * Sky comes first, then a painter's pass walks distance slices from far to near. Before each
 * slice, the tree sprites beyond it are drawn; then each screen column fills ground from that
 * slice's projected height down to the bottom, so nearer ground and trees cover farther ones.
 * Heights come from the hole's height grid through courseHeight, bilinearly interpolated.
 */
#include "tools/coursegen/view.h"

#include <algorithm>
#include <cmath>

namespace coursegen {
namespace {

// One tree placed for drawing: dist is its distance along the view direction in grid units, list
// is which of the hole's three tree lists it came from, and size sets its height as size × 4
// yards.
struct Sprite {
  double dist, gx, gz, size;
  int list;
};

}  // namespace

std::vector<uint8_t> renderTeeView(const Hole& h) {
  const int W = kViewWidth, H = kViewHeight;
  // Every byte starts at 255 and the alpha bytes are never written again, so the whole picture is
  // opaque.
  std::vector<uint8_t> img(size_t(W * H * 4), 255);
  // Sky.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      uint8_t* o = &img[size_t((y * W + x) * 4)];
      o[0] = uint8_t(150 + y / 3);
      o[1] = uint8_t(185 + y / 4);
      o[2] = 235;
    }
  // Elevation in yards, up positive (a larger course y is lower ground).
  auto elev = [&](double gx, double gz) {
    gx = std::clamp(gx, 0.0, double(h.levelx) - 1e-6);
    // Positions off the grid take the height at its edge; columns run 0 to levelx and rows 1 to
    // levely+1, so x+1 and z+1 stay inside.
    gz = std::clamp(gz, 1.0, double(h.levely + 1) - 1e-6);
    const int x = int(gx), z = int(gz);
    const double fx = gx - x, fz = gz - z;
    auto e = [&](int a, int b) { return -courseHeight(h.heightAt(std::min(a, h.levelx), std::min(b, h.levely + 1))); };
    return (e(x, z) * (1 - fx) + e(x + 1, z) * fx) * (1 - fz) + (e(x, z + 1) * (1 - fx) + e(x + 1, z + 1) * fx) * fz;
  };
  const double tx = h.tees[0].x, tz = h.tees[0].z;
  double dx = h.pins[0].x - tx, dz = h.pins[0].z - tz;
  const double len = std::hypot(dx, dz);
  dx /= len;
  dz /= len;
  // Camera behind the tee and above it (grid units are 5 yards).
  const double cx = tx - dx * 8, cz = tz - dz * 8;
  const double eye = elev(tx, tz) + 9.0;
  const double horizon = H * 0.42, focal = W * 0.9;
  auto colour = [&](double gx, double gz, double d, double out[3]) {
    const int x = std::clamp(int(std::lround(gx)), 0, h.levelx), z = std::clamp(int(std::lround(gz)), 1, h.levely + 1);
    static const double base[5][3] = {{58, 112, 42}, {102, 176, 70}, {140, 214, 110}, {226, 214, 164}, {60, 110, 190}};
    const double* c = base[h.groundAt(x, z)];
    const double sx = elev(gx + 0.5, gz) - elev(gx - 0.5, gz), sz = elev(gx, gz + 0.5) - elev(gx, gz - 0.5);
    const double light = std::clamp(0.9 + 0.08 * (sx * 0.6 - sz * 0.8), 0.6, 1.25);
    // At 130 yards fog is 0.275; from 260 yards on it stays at 0.55, moving the colour that far
    // toward grey 200.
    const double fog = std::min(1.0, d / 260.0) * 0.55;
    for (int k = 0; k < 3; ++k) out[k] = c[k] * light * (1 - fog) + 200 * fog;
  };
  std::vector<Sprite> sprites;
  for (int l = 0; l < 3; ++l)
    for (const TreeSpot& t : h.trees[size_t(l)]) {
      const double ax = t.x - cx, az = t.z - cz;
      const double fwd = ax * dx + az * dz;
      // Only trees more than half a grid unit ahead of the camera are kept, which also keeps the
      // later division by dist away from zero.
      if (fwd > 0.5) sprites.push_back({fwd, double(t.x), double(t.z), l == 2 ? 0.6 : (l == 0 ? 3.0 : 2.6), l});
    }
  // Farthest first, matching the far-to-near slices, so next only moves forward.
  std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) { return a.dist > b.dist; });
  size_t next = 0;
  const double far = 320.0;
  // Slices thin out toward the camera: at d = 320 the step is 1.92 grid units, at d = 100 it is
  // 0.6, and below 20 it stays 0.12.
  for (double d = far; d > 0.6; d -= std::max(0.12, d * 0.006)) {
    // Trees further away than this slice first.
    while (next < sprites.size() && sprites[next].dist > d) {
      const Sprite& s = sprites[next++];
      const double ax = s.gx - cx, az = s.gz - cz;
      const double side = ax * -dz + az * dx;
      const double sx = W / 2 + side / s.dist * focal;
      const double base = elev(s.gx, s.gz);
      const double topH = s.size * 4.0;  // yards
      const double ySc = focal / (s.dist * 5.0);
      // Screen rows of the tree's foot and top: focal / (dist × 5) pixels per yard at this
      // distance, applied to each point's drop below the eye.
      const double yb = horizon + (eye - base) * ySc, yt = horizon + (eye - base - topH) * ySc;
      const double r = (s.list == 2 ? 0.7 : 0.38) * topH * ySc;
      const double fog = std::min(1.0, s.dist / 260.0) * 0.55;
      const double leaf[3][3] = {{34, 80, 30}, {52, 100, 36}, {46, 92, 40}};
      for (int y = int(yt - 1); y <= int(yb); ++y)
        for (int x = int(sx - r - 1); x <= int(sx + r + 1); ++x) {
          if (x < 0 || y < 0 || x >= W || y >= H) continue;
          const double cyc = s.list == 2 ? (yt + yb) / 2 : yt + (yb - yt) * 0.42;
          const double ry = s.list == 2 ? (yb - yt) / 2 : (yb - yt) * 0.45;
          const double ex = (x - sx) / std::max(0.5, r), ey = (y - cyc) / std::max(0.5, ry);
          const bool canopy = ex * ex + ey * ey <= 1.0;
          const bool trunk = s.list != 2 && std::abs(x - sx) <= std::max(0.5, r * 0.12) && y > cyc;
          if (!canopy && !trunk) continue;
          uint8_t* o = &img[size_t((y * W + x) * 4)];
          const double* c = canopy ? leaf[s.list] : nullptr;
          const double trunkC[3] = {80, 60, 40};
          for (int k = 0; k < 3; ++k) o[k] = uint8_t((canopy ? c[k] : trunkC[k]) * (1 - fog) + 200 * fog);
        }
    }
    for (int x = 0; x < W; ++x) {
      const double a = (x - W / 2) / focal;
      const double gx = cx + (dx + -dz * a) * d, gz = cz + (dz + dx * a) * d;
      if (gx < 0 || gz < 1 || gx > h.levelx || gz > h.levely + 1) continue;
      const double e = elev(gx, gz);
      // Drawing from this row to the bottom overwrites all the farther ground and trees drawn
      // before.
      const int y0 = int(horizon + (eye - e) * focal / (d * 5.0));
      if (y0 >= H) continue;
      double c[3];
      colour(gx, gz, d * 5.0, c);
      for (int y = std::max(0, y0); y < H; ++y) {
        uint8_t* o = &img[size_t((y * W + x) * 4)];
        o[0] = uint8_t(c[0]);
        o[1] = uint8_t(c[1]);
        o[2] = uint8_t(c[2]);
      }
    }
  }
  return img;
}

}  // namespace coursegen
