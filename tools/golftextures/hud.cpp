// Heads-up pictures, the random round's preview picture, and the pictures the view names but
// never reads (bounding boxes, door, mini-map frame).
//
// How the heads-up quads map them: the information panel shows the picture turned half a turn
// (s and t both run against the screen); the power meter and the ball badges show it upside
// down (t = 0 at the bottom); the bonus mark shows its left half for a good press and its right
// half for an over-swung one, upright.
#include <algorithm>
#include <cmath>

#include "tools/golftextures/pictures.h"

namespace golftextures {
namespace {

constexpr double kPi = 3.14159265358979323846;

Canvas turned(const Canvas& c, bool flipX, bool flipY) {
  Canvas out(c.width(), c.height());
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      out.set(x, y, c.get(flipX ? c.width() - 1 - x : x, flipY ? c.height() - 1 - y : y));
  return out;
}

// Signed distance to a rounded rectangle centred at (cx, cy), in the units given.
double roundedBox(double x, double y, double cx, double cy, double hw, double hh, double r) {
  const double qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

}  // namespace

Canvas infoPanelPicture(int size) {
  // Shown 1.4 wide and 0.74 high: a dark green glass panel with a light rim. Drawn upright and
  // then turned half a turn.
  Canvas c(size, size);
  c.fill([&](double u, double v) {
    // Work in the panel's own proportions so the rim is even.
    const double x = u * 1.89, y = v;
    const double d = roundedBox(x, y, 0.945, 0.5, 0.92, 0.47, 0.06);
    Col col = mix(rgb(34, 70, 48), rgb(10, 30, 20), v);
    col = mix(col, rgb(60, 100, 70), 0.25 * std::exp(-std::pow((v - 0.12) / 0.1, 2)));
    // Faint dimple pattern.
    const double gx = x * 28, gy = y * 14;
    const double dd = std::hypot(gx - std::floor(gx) - 0.5, gy - std::floor(gy) - 0.5);
    col = shade(col, dd < 0.22 ? 0.93 : 1.0);
    const double rim = clamp01(1 - std::fabs(d + 0.012) / 0.006);
    col = mix(col, rgb(200, 220, 190), rim * 0.85);
    if (d > -0.004) col = mix(col, rgb(6, 16, 10), clamp01((d + 0.004) / 0.01));
    return col;
  });
  return turned(c, true, true);
}

Canvas powerMeterPicture(int capPercent, int size) {
  // Stretched to 1.4 x 0.175 on screen: a colour ramp from green to red, tick marks every tenth,
  // the sweet spot as a white notch, and beyond the lie's limit a darkened zone. Column x of the
  // picture is the meter at fraction x * 1.01.
  Canvas c(size, size);
  const double cap = capPercent / 100.0;
  const double sweet = 0.925 * (capPercent == 100 ? 1.0 : capPercent == 92 ? 0.92 : 0.81);
  c.fill([&](double u, double v) {
    const double f = u * 1.01;
    Col ramp = f < 0.5 ? mix(rgb(40, 200, 70), rgb(250, 230, 60), f / 0.5) : mix(rgb(250, 230, 60), rgb(240, 50, 30), (f - 0.5) / 0.5);
    // Gloss across the height: light top, darker bottom, dark border rows.
    double light = 0.8 + 0.35 * std::exp(-std::pow((v - 0.3) / 0.18, 2)) - 0.2 * v;
    Col col = shade(ramp, light);
    if (f > cap) col = mix(shade(col, 0.35), rgb(60, 10, 10), std::sin((u * 64 + v * 8) * kPi) > 0.3 ? 0.5 : 0.2);
    const double tick = std::fabs(f * 10 - std::round(f * 10));
    if (tick < 0.05 && v > 0.6) col = shade(col, 0.55);
    if (std::fabs(f - sweet) < 0.012) col = mix(col, rgb(255, 255, 255), 0.85);
    if (v < 0.08 || v > 0.92) col = rgb(20, 24, 20);
    col.a = 1.0;
    return col;
  });
  return turned(c, false, true);
}

Canvas rangeSectorPicture(int size) {
  // Laid on a disc sector centred on the ball: radial shading with range rings and a bright rim.
  Canvas c(size, size);
  c.fill([&](double u, double v) {
    const double d = std::hypot(u - 0.5, v - 0.5) * 2;
    Col col = mix(rgb(255, 250, 200), rgb(255, 220, 90), d);
    double a = 0.35 + 0.45 * d;
    const double ring = std::fabs(d * 4 - std::round(d * 4));
    if (ring < 0.03 && d > 0.1 && d < 0.95) a += 0.3;
    if (d > 0.93) a = 0.95;
    col.a = clamp01(a) * (d > 1.0 ? 0.0 : 1.0);
    return col;
  });
  return c;
}

Canvas aimingArcPicture(int size) {
  // Added to the scene (black shows nothing). Across u a soft bright core; along v (each segment
  // of the arc repeats the picture) a chevron pointing away from the ball.
  Canvas c(size, size);
  c.fill([&](double u, double v) {
    const double core = std::exp(-std::pow((u - 0.5) / 0.17, 2));
    const double edge = 0.5 * std::exp(-std::pow((std::fabs(u - 0.5) - 0.45) / 0.04, 2));
    const double chevronV = 0.25 + 1.0 * (0.5 - std::fabs(u - 0.5));
    const double chevron = 0.7 * std::exp(-std::pow((v - chevronV) / 0.07, 2)) * smoothstep(0.5, 0.1, std::fabs(u - 0.5));
    const double b = clamp01(0.25 * core + edge + chevron);
    return Col{b * 0.92, b, b, 1};
  });
  return c;
}

Canvas exclamationPicture(int size) {
  Canvas c(size, size, Col{0, 0, 0, 0});
  const double h = size * 0.9, w = size * 0.3;
  // Left half: a good press (green); right half: over-swung (red). Each with a dark outline.
  for (int side = 0; side < 2; ++side) {
    const double x = side * size / 2.0 + size / 4.0 - w / 2;
    const Col fill = side == 0 ? rgb(70, 230, 90) : rgb(240, 50, 40);
    glyph(c, '!', x, size * 0.05, w, h, size * 0.2, rgb(10, 10, 10, 0.9));
    glyph(c, '!', x, size * 0.05, w, h, size * 0.12, fill);
  }
  return c;
}

Canvas questionPicture(int size) {
  // The random round's hole picture: a rounded tile of green with a big question mark.
  Canvas c(size, size, Col{0, 0, 0, 0});
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double u = (x + 0.5) / size, v = (y + 0.5) / size;
      const double d = roundedBox(u, v, 0.5, 0.5, 0.47, 0.47, 0.12);
      if (d > 0.01) continue;
      Col col = mix(rgb(60, 128, 52), rgb(36, 92, 38), v);
      // A fairway sweeping up the tile and a green at its top.
      const double fx = 0.5 + 0.18 * std::sin(v * 3.2);
      if (std::fabs(u - fx) < 0.12 + 0.04 * std::sin(v * 9)) col = mix(col, rgb(110, 180, 80), 0.7);
      if (std::hypot(u - 0.55, v - 0.16) < 0.1) col = rgb(130, 200, 96);
      col = shade(col, 0.96 + 0.08 * fbm(u, v, 8, 3, 1101));
      col.a = clamp01((0.01 - d) * size);
      if (d > -0.02) col = mix(col, rgb(20, 40, 20, col.a), 0.8);
      c.set(x, y, col);
    }
  glyph(c, '?', size * 0.27, size * 0.15, size * 0.46, size * 0.7, size * 0.15, rgb(0, 0, 0, 0.45));
  glyph(c, '?', size * 0.25, size * 0.13, size * 0.46, size * 0.7, size * 0.12, rgb(250, 250, 245));
  return c;
}

Canvas boundingBoxPicture(int index, int size) {
  static const int colours[5][3] = {{220, 60, 50}, {60, 170, 70}, {60, 110, 220}, {230, 200, 60}, {200, 90, 200}};
  const Col line = rgb(colours[index][0], colours[index][1], colours[index][2]);
  Canvas c(size, size);
  c.fill([&](double u, double v) {
    const double e = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
    Col col = rgb(30, 30, 34);
    if (e < 0.04) col = line;
    else if (std::fabs(std::fmod(u * 8, 1.0) - 0.5) > 0.47 || std::fabs(std::fmod(v * 8, 1.0) - 0.5) > 0.47) col = shade(line, 0.35);
    return col;
  });
  return c;
}

Canvas woodDoorPicture(int size) {
  Canvas c(size, size);
  c.fill([&](double u, double v) {
    const int plank = static_cast<int>(u * 5);
    const double pu = u * 5 - plank;
    const double grain = std::sin(2 * kPi * (pu * 3 + 0.5 * fbm(u, v * 0.3, 4, 4, 1201 + plank)) * 2);
    Col col = shade(rgb(128, 84, 48), 0.85 + 0.1 * grain + 0.08 * (hashUnit(plank, 0, 1203) - 0.5));
    if (pu < 0.04 || pu > 0.96) col = shade(col, 0.45);
    // Two iron straps.
    if (std::fabs(v - 0.2) < 0.03 || std::fabs(v - 0.8) < 0.03) col = rgb(46, 44, 42);
    return col;
  });
  return c;
}

Canvas miniFramePicture(int size) {
  Canvas c(size, size);
  c.fill([&](double u, double v) {
    const double e = std::min(std::min(u, 1 - u), std::min(v, 1 - v)) * size;
    if (e < 4) return rgb(10, 12, 10, 0.85);
    if (e < 6) return rgb(200, 210, 190, 0.85);
    return Col{0, 0, 0, 0};
  });
  return c;
}

}  // namespace golftextures
