// Ground pictures. The terrain repeats them every few yards (a green every 3 to 5.5, a fairway
// every 12 to 19), so every one is periodic in both directions: noise on integer lattices,
// strokes and sprites that wrap around the edges. Large-scale variation is kept faint so the
// repetition does not show from afar.
#include <algorithm>
#include <cmath>

#include "tools/golftextures/pictures.h"

namespace golftextures {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Colours and clump strength shared by the grass painters: blades() picks each blade's colour
// between dark, base and tip, and modulate() takes clump as its slow-variation amount.
struct GrassLook {
  Col base;     // average colour
  Col tip;      // light blade colour
  Col dark;     // shadowed blade colour
  double clump; // strength of the slow variation
};

// The painters pair season 1 with snow, 2 with flowers and 3 with leaves; any other value, 0
// included, falls to the default row.
GrassLook roughLook(int season) {
  switch (season) {
    case 1: return {rgb(226, 232, 240), rgb(250, 252, 255), rgb(170, 184, 206), 0.05};
    case 2: return {rgb(92, 150, 52), rgb(150, 196, 78), rgb(52, 104, 32), 0.09};
    case 3: return {rgb(160, 130, 56), rgb(220, 176, 82), rgb(104, 86, 36), 0.10};
    default: return {rgb(58, 112, 40), rgb(104, 150, 62), rgb(30, 74, 26), 0.09};
  }
}

// Short blades seen from above: strokes of random direction around `look`.
void blades(Canvas& c, Rng& rng, int count, double minLen, double maxLen, double width, const GrassLook& look,
            double alpha) {
  for (int i = 0; i < count; ++i) {
    const double x = rng.range(0, c.width()), y = rng.range(0, c.height());
    const double a = rng.range(0, kPi);
    const double len = rng.range(minLen, maxLen);
    const double t = rng.uniform();
    // The t draw is split into two halves: t below 0.5 runs dark to base, the rest runs base to
    // tip. So t = 0.25 lands halfway between dark and base, and t = 0.75 halfway between base and
    // tip.
    Col col = t < 0.5 ? mix(look.dark, look.base, t * 2) : mix(look.base, look.tip, (t - 0.5) * 2);
    // The alpha argument is a ceiling, so each blade gets 60 to 100 % of it.
    col.a = alpha * rng.range(0.6, 1.0);
    stroke(c, x, y, x + std::cos(a) * len, y + std::sin(a) * len, width * rng.range(0.8, 1.2), col, true);
  }
}

// Multiplies the canvas by a tileable brightness field and adds per-pixel grain.
void modulate(Canvas& c, int freq, double amount, double grain, uint32_t seed) {
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) {
      // Sampling at pixel centres keeps u and v strictly inside 0..1. The integer frequency passed
      // to fbm keeps the brightness field repeating with the tile.
      const double u = (x + 0.5) / c.width(), v = (y + 0.5) / c.height();
      // Worked example: amount 0.05, fbm 0.4, grain 0.04 and hash 0.9 give m = 1 + 0.02 + 0.016 =
      // 1.036. The grain uses seed + 3 so it does not follow the slow field.
      const double m = 1 + amount * fbm(u, v, freq, 3, seed) + grain * (hashUnit(x, y, seed + 3) - 0.5);
      Col p = c.get(x, y);
      c.set(x, y, shade(p, m));
    }
  }
}

// Sprites scattered over the tile: flowers for spring, leaves for fall.
void flowers(Canvas& c, Rng& rng, int count, double scale) {
  for (int i = 0; i < count; ++i) {
    const double x = rng.range(0, c.width()), y = rng.range(0, c.height());
    // Out of ten cases, 0 to 4 draw a daisy (half), 5 to 7 a dandelion (three in ten) and 8 and 9
    // a clover head (two in ten).
    const int kind = rng.below(10);
    if (kind < 5) {  // daisy
      const double r = rng.range(2.2, 3.2) * scale;
      for (int p = 0; p < 8; ++p) {
        // Eight petals are spaced an eighth of a turn apart, each with up to 0.3 rad of jitter,
        // and sit 0.75 r from the centre. The yellow centre disc is drawn after them so it covers
        // their inner ends.
        const double a = p * kPi / 4 + rng.range(0, 0.3);
        disc(c, x + std::cos(a) * r * 0.75, y + std::sin(a) * r * 0.75, r * 0.42, rgb(250, 250, 244), true);
      }
      disc(c, x, y, r * 0.38, rgb(240, 200, 40), true);
    } else if (kind < 8) {  // dandelion
      disc(c, x, y, rng.range(2.0, 2.8) * scale, rgb(250, 214, 30), true);
      disc(c, x, y, 1.0 * scale, rgb(230, 170, 20), true);
    } else {  // clover head
      disc(c, x, y, rng.range(1.8, 2.4) * scale, rgb(190, 130, 200), true);
    }
  }
}

void leaves(Canvas& c, Rng& rng, int count, double scale) {
  // Six rows, matching the rng.below(6) index in the loop.
  static const int palette[][3] = {{196, 84, 30}, {222, 150, 40}, {170, 50, 30}, {140, 90, 40}, {230, 190, 60}, {120, 60, 30}};
  for (int i = 0; i < count; ++i) {
    const double x = rng.range(0, c.width()), y = rng.range(0, c.height());
    const auto* p = palette[rng.below(6)];
    const double len = rng.range(5, 9) * scale, a = rng.range(0, kPi);
    Col col = shade(rgb(p[0], p[1], p[2]), rng.range(0.8, 1.1));
    // A faint shadow, the leaf, its middle vein.
    ellipse(c, x + 1, y + 1, len, len * 0.5, a, Col{0, 0, 0, 0.25}, true);
    ellipse(c, x, y, len, len * 0.5, a, col, true);
    Col vein = shade(col, 0.7);
    vein.a = 0.8;
    // The vein runs len either side of the centre along angle a, which is the same angle as the
    // leaf ellipse.
    stroke(c, x - std::cos(a) * len, y - std::sin(a) * len, x + std::cos(a) * len, y + std::sin(a) * len, 0.8, vein, true);
  }
}

Canvas snowPicture(int size, double smoothness, int grassTufts, uint32_t seed) {
  Canvas c(size, size);
  const GrassLook snow = roughLook(1);
  // Smoothness removes octaves: 0 gives 5, 0.5 gives 4 and 1 gives 3. The only call shown passes
  // 0.
  const int octaves = 5 - static_cast<int>(smoothness * 2);
  // Broad drifts, repeating four times per tile, are weighted 0.6. Fine ripples, repeating sixteen
  // times, are weighted 0.4.
  const Field drifts(size, [&](double u, double v) { return 0.6 * fbm(u, v, 4, octaves, seed) + 0.4 * fbm(u, v, 16, 2, seed + 1); });
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double u = (x + 0.5) / size, v = (y + 0.5) / size;
      // Smoother snow gets a weaker light strength: 0.22 at smoothness 0, 0.11 at smoothness 1.
      const double r = drifts.light(x, y, 0.22 * (1 - smoothness * 0.5));
      const double hue = 0.5 + 0.5 * fbm(u, v, 2, 2, seed + 5);
      // Lit values below about 1 blend from shadow toward base; r = 1 gives 0.85. The next line
      // pushes values above 1 toward the tip colour, so r = 1.2 gives 0.6 of the tip.
      Col base = mix(snow.dark, snow.base, clamp01(r * 0.9 - 0.05));
      base = mix(base, snow.tip, clamp01((r - 1.0) * 3));
      base = mix(base, rgb(205, 215, 235), 0.15 * hue);
      c.set(x, y, base);
    }
  Rng rng(seed);
  // Grass tips through the snow, in patches.
  for (int i = 0; i < grassTufts; ++i) {
    const double x = rng.range(0, size), y = rng.range(0, size);
    // Tufts whose spot has low broad noise are dropped, which clusters them into patches. Dropped
    // tufts have already used their two position draws, so grassTufts is an upper bound.
    if (fbm(x / size, y / size, 4, 2, seed + 9) < 0.1) continue;
    // Each tuft has 2 to 5 blades.
    const int n = 2 + rng.below(4);
    for (int k = 0; k < n; ++k) {
      // Angles from -π to 0 make sin negative, so every blade rises toward smaller y.
      const double a = rng.range(-kPi, 0), len = rng.range(3, 7);
      Col col = mix(rgb(90, 96, 52), rgb(150, 140, 90), rng.uniform());
      col.a = 0.85;
      stroke(c, x, y, x + std::cos(a) * len, y + std::sin(a) * len, 1.2, col, true);
    }
  }
  // Glints.
  for (int i = 0; i < size * size / 300; ++i) {
    const int x = rng.below(size), y = rng.below(size);
    c.blend(x, y, Col{1, 1, 1, 1}, 0.7, true);
  }
  modulate(c, 8, 0.015, 0.03, seed + 17);
  return c;
}

}  // namespace

// Season 1 is handed to snowPicture with fixed settings; every other season paints grass.
Canvas roughPicture(int season, int size) {
  if (season == 1) return snowPicture(size, 0.0, 900, 101);
  const GrassLook look = roughLook(season);
  Canvas c(size, size);
  c.fill([&](double u, double v) {
    const double n = fbm(u, v, 6, 4, 11 + season);
    return mix(look.dark, look.base, clamp01(0.7 + 0.4 * n));
  });
  Rng rng(200 + season);
  // s is the size relative to 512. Counts scale with s² so the density per pixel stays the same:
  // size 1024 gives s = 2 and 120000 blades.
  const double s = size / 512.0;
  blades(c, rng, static_cast<int>(30000 * s * s), 4 * s, 10 * s, 1.5 * s, look, 0.8);
  if (season == 2) flowers(c, rng, static_cast<int>(110 * s * s), s);
  if (season == 3) {
    // In season 3 a second, drier layer of blades goes over the first. Its clump of 0 plays no
    // part, since blades() does not read clump.
    blades(c, rng, static_cast<int>(6000 * s * s), 4 * s, 9 * s, 1.4 * s, GrassLook{rgb(120, 130, 56), rgb(170, 170, 80), rgb(84, 96, 40), 0}, 0.7);
    leaves(c, rng, static_cast<int>(140 * s * s), s);
  }
  modulate(c, 4, look.clump, 0.05, 31 + season);
  return c;
}

Canvas fairwayPicture(int season, int size) {
  // The canvas is declared outside the block so the stripe pass after the block can still reach
  // it. look and rng stay inside the block.
  Canvas c;
  {
    GrassLook look;
    switch (season) {
      case 1: look = {rgb(104, 120, 84), rgb(150, 160, 120), rgb(70, 88, 60), 0.04}; break;
      case 2: look = {rgb(112, 178, 62), rgb(160, 210, 92), rgb(76, 140, 44), 0.05}; break;
      case 3: look = {rgb(126, 136, 54), rgb(180, 170, 82), rgb(88, 102, 40), 0.06}; break;
      default: look = {rgb(82, 150, 50), rgb(124, 186, 74), rgb(52, 114, 36), 0.05}; break;
    }
    c = Canvas(size, size);
    c.fill([&](double u, double v) { return mix(look.dark, look.base, clamp01(0.75 + 0.3 * fbm(u, v, 8, 3, 41 + season))); });
    Rng rng(400 + season);
    const double s = size / 512.0;
    blades(c, rng, static_cast<int>(42000 * s * s), 2 * s, 5 * s, 1.2 * s, look, 0.75);
    if (season == 3) leaves(c, rng, static_cast<int>(24 * s * s), s * 0.9);
    if (season == 1) {
      // Mown grass under a thin, broken layer of snow.
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
          const double u = (x + 0.5) / size, v = (y + 0.5) / size;
          // The fine 48-period noise, the broad noise and a ±0.3 per-pixel hash together break the
          // snow into specks. smoothstep then maps n from -0.3 to 0.25 onto cover values from 0 to
          // 1.
          const double n = 0.5 * fbm(u, v, 48, 2, 307) + 0.15 * fbm(u, v, 8, 2, 313) + 0.6 * (hashUnit(x, y, 309) - 0.5);
          const double cover = smoothstep(-0.3, 0.25, n);
          if (cover > 0) c.blend(x, y, mix(rgb(222, 230, 240), rgb(250, 252, 255), hashUnit(x, y, 311)), cover * 0.8);
        }
    }
    modulate(c, 4, look.clump, 0.04, 51 + season);
  }
  // Mowing stripes: two light and two dark bands across the tile.
  for (int y = 0; y < size; ++y) {
    const double v = (y + 0.5) / size;
    // The integer two periods over the height give two light and two dark bands, and keep the tile
    // periodic vertically.
    const double band = std::sin(2 * kPi * 2 * v);
    // Multiplying by 3 before the clamp saturates the factor once |sin| passes 1/3. The bands
    // become flat, with short ramps between them, at 1 ± 0.07 (1 ± 0.05 in season 1).
    const double f = 1 + (season == 1 ? 0.05 : 0.07) * std::clamp(band * 3, -1.0, 1.0);
    for (int x = 0; x < size; ++x) c.set(x, y, shade(c.get(x, y), f));
  }
  return c;
}

Canvas greenPicture(int season, int size, bool grid) {
  GrassLook look;
  switch (season) {
    case 1: look = {rgb(104, 130, 104), rgb(170, 190, 176), rgb(70, 96, 74), 0.02}; break;
    case 2: look = {rgb(92, 176, 64), rgb(130, 206, 90), rgb(62, 140, 46), 0.02}; break;
    case 3: look = {rgb(84, 138, 56), rgb(122, 168, 76), rgb(58, 108, 40), 0.02}; break;
    default: look = {rgb(84, 172, 70), rgb(118, 198, 96), rgb(58, 138, 52), 0.02}; break;
  }
  Canvas c(size, size);
  c.fill([&](double u, double v) { return mix(look.dark, look.base, clamp01(0.8 + 0.25 * fbm(u, v, 16, 3, 61 + season))); });
  Rng rng(500 + season);
  const double s = size / 512.0;
  blades(c, rng, static_cast<int>(60000 * s * s), 1.5 * s, 3.2 * s, 1.0 * s, look, 0.6);
  if (season == 1) {
    // Frost: fine white speckles.
    for (int i = 0; i < size * size / 70; ++i) {
      const double x = rng.range(0, size), y = rng.range(0, size);
      const double r = rng.range(0.4, 0.8), a = rng.range(0.2, 0.45);
      disc(c, x, y, r, Col{0.93, 0.96, 1.0, a}, true);
    }
  }
  modulate(c, 4, look.clump, 0.04, 71 + season);
  if (grid) {
    // Chalk lines along the tile's edges (one square per repeat) and a fainter middle line.
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        // dx and dy are the distances from the pixel centre to the nearest vertical and nearest
        // horizontal edge.
        const double dx = std::min(x + 0.5, size - x - 0.5), dy = std::min(y + 0.5, size - y - 0.5);
        const double mx = std::fabs(x + 0.5 - size / 2.0), my = std::fabs(y + 0.5 - size / 2.0);
        // The edge line is full within 3.2s - 0.5 px of an edge and gone at 3.2s + 0.5. At s = 1
        // that is full up to 2.7 px and zero at 3.7 px, and neighbouring tiles each add their half
        // of the seam. The centre line is half as wide and weighted 0.45.
        const double line = std::max(clamp01(3.2 * s - std::min(dx, dy) + 0.5),
                                     0.45 * clamp01(1.6 * s - std::min(mx, my) + 0.5));
        if (line > 0) c.blend(x, y, Col{0.93, 0.95, 0.85, 0.62}, line);
      }
    }
  }
  return c;
}

Canvas sandPicture(int season, int size) {
  Col base, light, dark;
  switch (season) {
    case 1: base = rgb(208, 192, 158); light = rgb(236, 226, 202); dark = rgb(160, 144, 116); break;
    case 2: base = rgb(232, 216, 170); light = rgb(248, 238, 204); dark = rgb(190, 170, 126); break;
    case 3: base = rgb(204, 176, 122); light = rgb(226, 204, 156); dark = rgb(160, 132, 88); break;
    default: base = rgb(222, 200, 150); light = rgb(242, 228, 190); dark = rgb(176, 152, 106); break;
  }
  Canvas c(size, size);
  const uint32_t seed = 81 + season;
  // Rake furrows that wander a little over a gently uneven surface.
  const Field ground(size, [&](double u, double v) {
    const double warp = 0.03 * fbm(u, v, 2, 2, seed);
    // There are 24 furrows across v. The sin(2πu) term bends each furrow through one full wave
    // across the tile. Both counts are integers, so the furrows meet themselves at the edges.
    const double rake = std::sin(2 * kPi * (24 * (v + warp) + std::sin(2 * kPi * u)));
    return 0.45 * fbm(u, v, 6, 4, seed + 1) + 0.03 * rake;
  });
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double lit = ground.light(x, y, 0.09);
      // Lit values above 1 blend toward light and values below 1 toward dark, both scaled by 2.5.
      // For example, lit 1.2 gives 0.5 of the light colour.
      c.set(x, y, lit >= 1 ? mix(base, light, clamp01((lit - 1) * 2.5)) : mix(base, dark, clamp01((1 - lit) * 2.5)));
    }
  Rng rng(600 + season);
  const double s = size / 512.0;
  // Grains and small pebbles.
  for (int i = 0; i < static_cast<int>(size * size / 5); ++i) {
    const int x = rng.below(size), y = rng.below(size);
    const double t = rng.uniform();
    c.blend(x, y, t < 0.5 ? shade(dark, 0.9) : light, 0.35);
  }
  for (int i = 0; i < static_cast<int>(70 * s * s); ++i) {
    const double x = rng.range(0, size), y = rng.range(0, size), r = rng.range(1.0, 2.4) * s;
    disc(c, x + 0.8, y + 0.8, r, Col{0, 0, 0, 0.25}, true);
    disc(c, x, y, r, mix(rgb(150, 136, 120), rgb(236, 228, 214), rng.uniform()), true);
  }
  if (season == 1) {
    // Snow lying in the hollows.
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // The snow follows its own noise plus a ±0.15 hash. smoothstep(0, 0.35) leaves every pixel
        // with n at or below 0 bare.
        const double n = fbm((x + 0.5) / size, (y + 0.5) / size, 8, 4, seed + 40) + 0.3 * (hashUnit(x, y, 11) - 0.5);
        const double cov = smoothstep(0.0, 0.35, n);
        if (cov > 0) c.blend(x, y, mix(rgb(236, 240, 248), rgb(255, 255, 255), hashUnit(x, y, 9)), cov * 0.85);
      }
  }
  if (season == 3) leaves(c, rng, static_cast<int>(10 * s * s), s);
  modulate(c, 8, 0.02, 0.04, seed + 50);
  return c;
}

Canvas waterPicture(int season, int size, bool reflective) {
  Col deep, shallow, glint;
  switch (season) {
    case 1: deep = rgb(40, 58, 76); shallow = rgb(96, 122, 142); glint = rgb(220, 232, 245); break;
    case 2: deep = rgb(24, 84, 104); shallow = rgb(64, 150, 160); glint = rgb(235, 250, 250); break;
    case 3: deep = rgb(28, 60, 62); shallow = rgb(74, 112, 100); glint = rgb(240, 230, 200); break;
    default: deep = rgb(22, 70, 108); shallow = rgb(58, 132, 168); glint = rgb(240, 248, 255); break;
  }
  // Waves on integer wave vectors, so the pattern repeats exactly over the tile.
  // Short ripples only: long waves would repeat visibly over a pond.
  static const int waves[][2] = {{5, 2}, {-3, 6}, {7, -4}, {2, 9}, {10, 3}, {-7, 9}, {12, -5}, {-4, 13}};
  // The reflective variant adds 10 to the seed so its waves differ.
  const uint32_t seed = 91 + season + (reflective ? 10 : 0);
  const Field height(size, [&](double u, double v) {
    // The warp is itself periodic noise, so u + warp still wraps in step with the integer wave
    // numbers.
    const double wu = u + 0.03 * fbm(u, v, 3, 3, seed), wv = v + 0.03 * fbm(u, v, 3, 3, seed + 1);
    double h = 0;
    for (int i = 0; i < 8; ++i) {
      // Amplitude falls from 1 for the first wave to 1 / 2.05, about 0.49, for the eighth. The i ×
      // 1.7 phase keeps the crests from lining up.
      const double amp = 1.0 / (1 + i * 0.15);
      h += amp * std::sin(2 * kPi * (waves[i][0] * wu + waves[i][1] * wv) + i * 1.7);
    }
    return h / 6 + 0.3 * fbm(u, v, 16, 3, seed + 2);
  });
  Canvas c(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double u = (x + 0.5) / size, v = (y + 0.5) / size;
      const double h = height.at(x, y), gx = height.dx(x, y), gy = height.dy(x, y);
      // Slopes facing negative x and y get lit above 0.5, and opposite slopes fall below it.
      const double lit = clamp01(0.5 - 0.012 * (gx + gy));
      Col col = mix(deep, shallow, clamp01(0.45 + 0.25 * h + 0.5 * (lit - 0.5)));
      // Glints where the slope faces the light.
      const double spec = std::pow(clamp01((-(gx + gy) * 0.007) - 0.55), 2.0) * 4;
      col = mix(col, glint, clamp01(spec));
      // Light caught on ripple crests, soft and wavering.
      const Cell cell = cellular(u + 0.02 * fbm(u, v, 6, 2, seed + 4), v, 12, seed + 3);
      // f2 - f1 is small near the borders between cells. smoothstep(0.3, 0.0) turns those borders
      // into thin, light lines.
      col = mix(col, shallow, 0.22 * smoothstep(0.3, 0.0, cell.f2 - cell.f1));
      c.set(x, y, col);
    }
  Rng rng(700 + season);
  const double s = size / 512.0;
  // Glitter of the sun on small waves.
  for (int i = 0; i < static_cast<int>(90 * s * s); ++i) {
    const double x = rng.range(0, size), y = rng.range(0, size);
    Col g = glint;
    g.a = rng.range(0.25, 0.6);
    // rx is two to eight times ry, and turn is at most 0.2 rad, so the glitter lies in
    // near-horizontal streaks.
    const double rx = rng.range(2.0, 4.5) * s, ry = rng.range(0.6, 1.2) * s, turn = rng.range(-0.2, 0.2);
    ellipse(c, x, y, rx, ry, turn, g, true);
  }
  if (season == 1) {
    // Thin ice flecks drifting on the cold water.
    for (int i = 0; i < static_cast<int>(40 * s * s); ++i) {
      const double x = rng.range(0, size), y = rng.range(0, size);
      const double rx = rng.range(3, 9) * s, ry = rng.range(2, 5) * s, turn = rng.range(0, kPi);
      ellipse(c, x, y, rx, ry, turn, Col{0.8, 0.86, 0.92, 0.45}, true);
    }
  }
  if (season == 3) leaves(c, rng, static_cast<int>(12 * s * s), s * 0.9);
  modulate(c, 4, 0.04, 0.02, seed + 7);
  return c;
}

// The frequency pair sets the texture: kind 1 uses 2 by 10 for streaks along one axis, and kinds 2
// and others use equal frequencies for clumps.
Canvas slopeShadePicture(int kind, int size) {
  Col col;
  int fu, fv;
  switch (kind) {
    case 1: col = rgb(70, 54, 36); fu = 2; fv = 10; break;
    case 2: col = rgb(16, 40, 20); fu = 8; fv = 8; break;
    default: col = rgb(18, 34, 22); fu = 4; fv = 4; break;
  }
  Canvas c(size, size);
  const uint32_t seed = 121 + kind;
  c.fill([&](double u, double v) {
    // Darkness in streaks and clumps: the overlay's alpha comes from the slope, this picture
    // breaks it up so slopes look ruffled rather than flat grey.
    double n = fbm2(u, v, fu, fv, 4, seed);
    // Kind 1 adds five bands along v whose phase is wobbled by noise, weighted 0.6 against 0.4 of
    // the clumps.
    if (kind == 1) n = 0.6 * std::sin(2 * kPi * (5 * v + 0.4 * fbm(u, v, 2, 3, seed + 1))) + 0.4 * n;
    const double grain = hashUnit(static_cast<int>(u * size), static_cast<int>(v * size), seed + 2) - 0.5;
    Col p = shade(col, 0.85 + 0.3 * n);
    // Alpha centres on 0.62 and is clamped into 0..1.
    p.a = clamp01(0.62 + 0.3 * n + 0.12 * grain);
    return p;
  });
  return c;
}

Canvas markerPostPicture(int colour, int size) {
  // Colour 0 picks red paint, 1 picks white, and any other value picks blue.
  Col paint = colour == 0 ? rgb(200, 36, 30) : colour == 1 ? rgb(238, 238, 232) : rgb(30, 70, 190);
  Canvas c(size, size);
  c.fill([&](double u, double v) {
    // Painted wood: grain along the post, darker edges, a dark band near the top.
    const double grainLine = 0.04 * std::sin(2 * kPi * (u * 7 + 0.6 * fbm(u, v, 2, 3, 131)));
    // The edge factor is 1 at u = 0.5, falls only slightly by u = 0.25 (0.984), and reaches 0.75
    // at both sides.
    const double edge = 1 - 0.25 * std::pow(std::fabs(u - 0.5) * 2, 4);
    Col p = shade(paint, (0.95 + grainLine + 0.03 * fbm(u, v, 8, 3, 133)) * edge);
    // The band between v = 0.08 and 0.16 is dark on the white post and light on the others, so it
    // always contrasts with the paint.
    if (v > 0.08 && v < 0.16) p = shade(colour == 1 ? rgb(40, 40, 40) : rgb(245, 245, 240), edge);
    return p;
  });
  return c;
}

}  // namespace golftextures
