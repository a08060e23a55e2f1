// Pictures drawn on small objects in the scene: splash clouds, grass tufts, divots, balls, the
// pin and the tee-marker spheres.
#include <algorithm>
#include <cmath>

#include "tools/golftextures/pictures.h"

namespace golftextures {
namespace {

constexpr double kPi = 3.14159265358979323846;

Canvas flipVertical(const Canvas& c) {
  Canvas out(c.width(), c.height());
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) out.set(x, y, c.get(x, c.height() - 1 - y));
  return out;
}

// A tapered, curved blade from (x, y) upwards, drawn as short strokes.
void blade(Canvas& c, double x, double y, double height, double lean, double width, const Col& base, const Col& tip) {
  const int steps = 8;
  double px = x, py = y;
  for (int i = 1; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const double nx = x + lean * height * t * t, ny = y - height * t;
    Col col = mix(base, tip, t);
    stroke(c, px, py, nx, ny, width * (1.05 - 0.85 * t), col);
    px = nx;
    py = ny;
  }
}

}  // namespace

Canvas splashPicture(int kind, int season, int size) {
  // Drawn upright (spray rising from the bottom middle), then turned upside down: the splash
  // quads put the picture's last row at their top edge.
  Canvas c(size, size);
  Rng rng(800 + kind * 10 + season);
  const double s = size / 128.0;
  const double cx = size / 2.0, base = size * 0.9;
  if (kind == 0) {
    const Col sand = season == 1 ? rgb(232, 232, 236) : rgb(214, 190, 140);
    const Col dark = season == 1 ? rgb(190, 180, 160) : rgb(170, 140, 96);
    // Dust cloud low down, then grains thrown up in a fan.
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const double u = (x + 0.5) / size, v = (y + 0.5) / size;
        const double d = std::hypot((u - 0.5) / 0.42, (v - 0.78) / 0.26);
        const double n = 0.5 + 0.5 * fbm(u, v, 4, 4, 811);
        const double a = clamp01((1 - d) * 1.6) * n;
        if (a > 0) c.blend(x, y, mix(dark, sand, n), a * 0.8);
      }
    for (int i = 0; i < 420; ++i) {
      const double side = rng.range(-1.0, 1.0), spread = rng.range(0.3, 1.0);
      const double ang = side * spread;
      const double dist = std::pow(rng.uniform(), 0.7) * size * 0.85;
      const double x = cx + std::sin(ang) * dist, y = base - std::cos(ang) * dist;
      const double r = rng.range(0.5, 1.6) * s, tone = rng.uniform();
      disc(c, x, y, r, mix(dark, sand, tone));
    }
  } else if (kind == 1) {
    // Clippings and clods of turf.
    for (int i = 0; i < 160; ++i) {
      const double ang = rng.range(-1.1, 1.1);
      const double dist = std::pow(rng.uniform(), 0.8) * size * 0.8;
      const double x = cx + std::sin(ang) * dist, y = base - std::cos(ang) * dist;
      const double a = rng.range(0, kPi), len = rng.range(3, 8) * s;
      Col col = mix(rgb(46, 100, 30), rgb(140, 190, 80), rng.uniform());
      stroke(c, x, y, x + std::cos(a) * len, y + std::sin(a) * len, 1.4 * s, col);
    }
    for (int i = 0; i < 40; ++i) {
      const double ang = rng.range(-0.8, 0.8), dist = rng.uniform() * size * 0.6;
      const double r = rng.range(1.2, 2.6) * s, tone = rng.uniform();
      disc(c, cx + std::sin(ang) * dist, base - std::cos(ang) * dist, r, mix(rgb(80, 56, 34), rgb(120, 90, 56), tone));
    }
  } else {
    const Col foam = season == 1 ? rgb(226, 234, 242) : rgb(240, 248, 255);
    const Col water = season == 1 ? rgb(150, 170, 188) : season == 3 ? rgb(120, 160, 150) : rgb(150, 200, 230);
    // A rising column with a crown of droplets and a foam ring at its foot.
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const double u = (x + 0.5) / size, v = (y + 0.5) / size;
        const double width = 0.1 + 0.22 * std::pow(1 - v, 2.0) + 0.18 * smoothstep(0.7, 0.95, v);
        const double d = std::fabs(u - 0.5) / width;
        const double n = 0.5 + 0.5 * fbm(u, v, 4, 4, 821 + season);
        const double a = clamp01((1 - d) * 2.0) * smoothstep(0.08, 0.3, v) * (0.55 + 0.45 * n);
        if (a > 0) c.blend(x, y, mix(water, foam, n), a * 0.85);
      }
    for (int i = 0; i < 260; ++i) {
      const double ang = rng.range(-1.2, 1.2);
      const double dist = rng.range(0.35, 0.95) * size * 0.85;
      const double x = cx + std::sin(ang) * dist, y = base - std::cos(ang) * dist * 0.95;
      const double r = rng.range(0.7, 2.0) * s, tone = rng.uniform();
      disc(c, x, y, r, mix(water, foam, tone));
    }
  }
  return flipVertical(c);
}

Canvas tuftPicture(bool fairway, int season, bool dim, int size) {
  Canvas c(size, size);
  Rng rng(900 + (fairway ? 1 : 0) + season * 2 + (dim ? 10 : 0));
  const double s = size / 256.0;
  Col base, tip;
  if (season == 3) {
    base = rgb(120, 100, 40);
    tip = rgb(222, 184, 96);
  } else {
    base = fairway ? rgb(50, 110, 36) : rgb(40, 88, 28);
    tip = fairway ? rgb(140, 196, 90) : rgb(150, 178, 76);
  }
  if (dim) {
    base = shade(mix(base, rgb(30, 40, 70), 0.25), 0.55);
    tip = shade(mix(tip, rgb(60, 70, 110), 0.25), 0.55);
  }
  const int count = fairway ? 34 : 56;
  const double maxH = fairway ? 0.55 : 0.92;
  for (int i = 0; i < count; ++i) {
    const double x = size * (0.5 + rng.range(-0.32, 0.32) * (fairway ? 1.1 : 0.9));
    const double h = size * maxH * rng.range(0.45, 1.0);
    const double lean = rng.range(-0.45, 0.45) + (x / size - 0.5) * 0.8;
    Col b = shade(base, rng.range(0.85, 1.1)), t = shade(tip, rng.range(0.85, 1.1));
    blade(c, x, size * 0.985, h, lean, (fairway ? 5.0 : 6.5) * s * rng.range(0.8, 1.2), b, t);
  }
  if (season == 3 && !fairway) {
    // A seed head or two on the fall grass.
    for (int i = 0; i < 3; ++i) {
      const double x = size * rng.range(0.35, 0.65), y = size * rng.range(0.08, 0.2);
      ellipse(c, x, y, 4 * s, 10 * s, rng.range(-0.3, 0.3), shade(rgb(200, 160, 90), dim ? 0.55 : 1.0));
    }
  }
  return c;
}

Canvas divotPicture(int size) {
  // A disc of torn turf: soil in the middle, ragged grass edge, transparent outside.
  Canvas c(size, size);
  c.fill([&](double u, double v) {
    const double dx = u - 0.5, dy = v - 0.5;
    const double d = std::hypot(dx, dy) * 2;
    const double ang = std::atan2(dy, dx);
    const double ragged = 0.82 + 0.1 * std::sin(ang * 7 + 1.3) + 0.06 * fbm(u, v, 6, 3, 951);
    const double soilEdge = 0.55 + 0.08 * std::sin(ang * 5);
    const double n = 0.5 + 0.5 * fbm(u, v, 8, 4, 953);
    Col soil = mix(rgb(86, 62, 40), rgb(136, 104, 70), n);
    Col turf = mix(rgb(70, 110, 44), rgb(120, 150, 70), n);
    Col col = d < soilEdge ? soil : mix(soil, turf, smoothstep(soilEdge, soilEdge + 0.12, d));
    col.a = clamp01((ragged - d) * 12) * 0.95;
    return col;
  });
  return c;
}

Canvas ballPicture(int colour, int size) {
  Col base;
  switch (colour) {
    case 1: base = rgb(110, 160, 240); break;
    case 2: base = rgb(226, 64, 56); break;
    case 3: base = rgb(248, 226, 60); break;
    default: base = rgb(244, 244, 240); break;
  }
  Canvas c(size, size);
  c.fill([&](double u, double v) {
    // Dimples on a staggered grid; the range ball has a red band round its middle.
    // Round the sphere u spans twice the angle v does, so cells twice as many across are square.
    const double rows = 12, cols = 24;
    const double rv = v * rows;
    const int row = static_cast<int>(std::floor(rv));
    const double cu = u * cols + (row % 2 ? 0.5 : 0.0);
    const double dx = cu - std::floor(cu) - 0.5, dy = rv - row - 0.5;
    const double d = std::hypot(dx, dy);
    Col col = base;
    if (colour == 4 && std::fabs(v - 0.5) < 0.07) col = rgb(200, 30, 30);
    const double dimple = smoothstep(0.42, 0.2, d);
    col = shade(col, 1 - dimple * (0.1 - 0.12 * dy));
    return col;
  });
  return c;
}

Canvas ballBadgePicture(int colour, int size) {
  // A lit ball in a dark ring, drawn upright and turned upside down: the badge quad puts the
  // picture's first row at its bottom edge.
  Canvas ball = ballPicture(colour, 64);
  Canvas c(size, size);
  const double r = size * 0.44, cx = size / 2.0, cy = size / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / r;
      const double d = std::hypot(dx, dy);
      if (d > 1.08) continue;
      // Ring.
      if (d > 0.94) {
        c.blend(x, y, rgb(20, 24, 20), clamp01((1.08 - d) * r));
        continue;
      }
      const double z = std::sqrt(std::max(0.0, 1 - d * d));
      const double lambert = clamp01(0.35 + 0.75 * (-0.4 * dx - 0.5 * dy + 0.77 * z));
      const double spec = std::pow(clamp01(-0.3 * dx - 0.4 * dy + 0.87 * z), 40);
      const double lon = std::atan2(dx, z) / kPi + 0.5, lat = std::asin(std::clamp(dy, -1.0, 1.0)) / kPi + 0.5;
      const Col t = ball.get(static_cast<int>(lon * 63), static_cast<int>(lat * 63));
      Col col = mix(shade(t, lambert), Col{1, 1, 1, 1}, spec * 0.8);
      c.blend(x, y, col, 1.0);
    }
  }
  return flipVertical(c);
}

Canvas flagPolePicture(int size) {
  Canvas c(size, size);
  c.fill([&](double u, double v) {
    // White pole with red bands; light runs round the pole along u.
    const bool band = std::fmod(v * 5, 1.0) < 0.4;
    Col col = band ? rgb(206, 34, 30) : rgb(246, 246, 240);
    const double light = 0.7 + 0.3 * std::cos((u - 0.35) * 2 * kPi);
    return shade(col, light);
  });
  return c;
}

Canvas flagsPicture(int size) {
  // Cells of 128 x 64 (scaled with the size): column c holds holes 8c+1 .. 8c+8, the hole's row
  // being n mod 8 counted from 1, with row 0 (holes 8 and 16) the last row. The left half of a
  // cell is one side of the pennant (pole on the right), the right half the other side (pole on
  // the left). Front nine yellow, back nine red; the random round's cell (column 2, fourth row)
  // carries a question mark; unused cells are plain white.
  Canvas c(size, size);
  const double k = size / 512.0;
  const double cw = 128 * k, ch = 64 * k;
  auto cloth = [&](int col, int row, const Col& colour) {
    for (int y = 0; y < static_cast<int>(ch); ++y)
      for (int x = 0; x < static_cast<int>(cw); ++x) {
        const double wave = 0.9 + 0.1 * std::sin((x % static_cast<int>(cw / 2)) / (cw / 2) * 2 * kPi * 1.5);
        const double grain = 0.97 + 0.03 * hashUnit(x, y, 991);
        Col p = shade(colour, wave * grain);
        c.set(static_cast<int>(col * cw) + x, static_cast<int>(row * ch) + y, p);
      }
  };
  auto label = [&](int col, int row, const std::string& s, const Col& ink) {
    const double charW = 12 * k, charH = 27 * k, sw = 3.8 * k;
    const double textW = charW * (1.2 * (s.size() - 1) + 1);
    const double y0 = row * ch + ch / 2 - charH / 2;
    // Face B (right half): pole at its left edge.
    text(c, s, col * cw + cw / 2 + 5 * k, y0, charW, charH, sw, ink);
    // Face A (left half): pole at its right edge.
    text(c, s, col * cw + cw / 2 - 5 * k - textW, y0, charW, charH, sw, ink);
  };
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 8; ++row) cloth(col, row, rgb(244, 244, 240));
  for (int n = 1; n <= 18; ++n) {
    const int col = static_cast<int>(n / 8.01);
    const int r = n % 8;
    const int row = r == 0 ? 7 : r - 1;
    const bool front = n <= 9;
    cloth(col, row, front ? rgb(248, 214, 40) : rgb(210, 36, 32));
    label(col, row, std::to_string(n), front ? rgb(20, 20, 20) : rgb(250, 250, 250));
  }
  cloth(2, 3, rgb(40, 90, 200));
  label(2, 3, "?", rgb(250, 250, 250));
  return c;
}

Canvas teeSpherePicture(int size) {
  // Polished granite for the tee-marker balls.
  Canvas c(size, size);
  c.fill([&](double u, double v) {
    const double n = fbm(u, v, 4, 5, 1001);
    const double vein = std::exp(-std::pow(std::sin(2 * kPi * (u * 2 + n * 0.8)) * 6, 2));
    Col col = mix(rgb(150, 150, 156), rgb(226, 224, 220), 0.5 + 0.5 * n);
    col = mix(col, rgb(90, 90, 96), 0.4 * vein);
    if (hashUnit(static_cast<int>(u * size), static_cast<int>(v * size), 1003) < 0.08) col = shade(col, 0.6);
    return col;
  });
  return c;
}

}  // namespace golftextures
