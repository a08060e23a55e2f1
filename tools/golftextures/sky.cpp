// Sky pictures.
//
// The course draws the sky picture on a dome around the hole: u runs once around (so the
// picture must join at its left and right edges) and the rows map to elevation in one of two
// ways, depending on the drawing path:
// - the partial dome: row r lies at 36 - 90 r degrees above the horizon (the horizon at r = 0.4);
//   its top band, from 36 to 45 degrees, repeats rows 0.9 to 1.0 (texture coordinates below 0);
// - the full sphere of the reflecting path: row r lies at 90 - 180 r degrees (zenith at r = 0,
//   horizon at r = 0.5).
// So rows 0 to 0.4 are open sky in both, rows 0.4 to 0.55 carry the horizon haze, rows below
// that are hidden by the ground, and the bottom rows return to the top row's colour, which the
// dome shows just above row 0. Clouds fade out at row 0 (the sphere's zenith, the dome's seam)
// and at the horizon. The alpha channel is the opacity of the sky's mirror image in water.
#include <algorithm>
#include <cmath>

#include "tools/golftextures/pictures.h"

namespace golftextures {
namespace {

struct SkyLook {
  Col zenith, upper, horizon, below;
  Col cloudLit, cloudShade;
  double cover;      // 0 clear .. 1 overcast
  double streak;     // stretch of the clouds along u (cirrus)
  bool sun;
  double sunU, sunR;
  Col sunCol, glowCol;
  uint32_t seed;
};

SkyLook lookOf(int kind) {
  switch (kind) {
    case 1:  // winter: high thin overcast, near-white haze
      return {rgb(128, 150, 182), rgb(170, 186, 208), rgb(226, 232, 240), rgb(236, 240, 244), rgb(244, 246, 250),
              rgb(176, 184, 200), 0.62, 1.6, false, 0, 0, {}, {}, 301};
    case 2:  // spring: clear bright blue, fluffy clouds
      return {rgb(52, 120, 214), rgb(104, 164, 230), rgb(206, 230, 244), rgb(170, 196, 186), rgb(255, 255, 255),
              rgb(176, 190, 212), 0.40, 1.0, false, 0, 0, {}, {}, 302};
    case 3:  // fall: softer blue, warm haze, streaky clouds
      return {rgb(66, 102, 170), rgb(124, 152, 196), rgb(222, 212, 196), rgb(180, 164, 146), rgb(255, 246, 228),
              rgb(190, 170, 160), 0.36, 2.4, false, 0, 0, {}, {}, 303};
    case 4:  // evening: sun low in the west, orange horizon
      return {rgb(26, 34, 84), rgb(124, 84, 140), rgb(250, 160, 84), rgb(110, 74, 70), rgb(255, 176, 120),
              rgb(84, 60, 100), 0.34, 2.0, true, 0.30, 0.385, rgb(255, 236, 170), rgb(255, 150, 60), 304};
    case 5:  // morning: pale sky, peach dawn
      return {rgb(78, 118, 188), rgb(150, 170, 210), rgb(250, 204, 172), rgb(196, 186, 190), rgb(255, 226, 214),
              rgb(170, 160, 186), 0.30, 1.4, true, 0.72, 0.405, rgb(255, 250, 220), rgb(255, 196, 140), 305};
    default:  // summer: deep blue, cumulus
      return {rgb(40, 98, 196), rgb(92, 150, 222), rgb(204, 224, 240), rgb(168, 172, 180), rgb(255, 255, 255),
              rgb(168, 180, 202), 0.44, 1.0, false, 0, 0, {}, {}, 300};
  }
}

Col gradient(const SkyLook& s, double r) {
  if (r <= 0.44) {
    const double t = r / 0.44;
    return t < 0.55 ? mix(s.zenith, s.upper, std::pow(t / 0.55, 1.2)) : mix(s.upper, s.horizon, std::pow((t - 0.55) / 0.45, 1.4));
  }
  if (r <= 0.5) return s.horizon;
  if (r <= 0.58) return mix(s.horizon, s.below, smoothstep(0.5, 0.58, r));
  if (r <= 0.62) return s.below;
  if (r <= 0.86) return mix(s.below, s.zenith, smoothstep(0.62, 0.86, r));
  return s.zenith;
}

// Tileable around u, free along the depth coordinate y.
double cloudNoise(double u, double y, int fu, uint32_t seed) {
  double sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < 5; ++o) {
    sum += amp * noise(u * fu, y * 1.4 * (1 << o), fu, 1 << 20, seed + 17u * o);
    norm += amp;
    amp *= 0.55;
    fu *= 2;
  }
  return sum / norm;
}

}  // namespace

Canvas skyPicture(int kind, int size) {
  const SkyLook s = lookOf(kind);
  Canvas c(size, size);
  const int fu = 5;
  c.fill([&](double u, double r) {
    Col col = gradient(s, r);
    // Sun and its glow, on the evening and morning skies.
    if (s.sun) {
      double du = std::fabs(u - s.sunU);
      du = std::min(du, 1 - du) * 3.0;
      const double dr = r - s.sunR;
      const double d = std::hypot(du, dr);
      const double glow = std::exp(-d / 0.06) * 0.8 + std::exp(-d / 0.3) * 0.45;
      col = mix(col, s.glowCol, clamp01(glow) * smoothstep(0.6, 0.3, r));
      col = mix(col, s.sunCol, smoothstep(0.024, 0.018, d));
    }
    // Clouds: perspective squeezes them towards the horizon.
    const double envelope = smoothstep(0.04, 0.16, r) * (1 - smoothstep(0.37, 0.47, r));
    if (envelope > 0) {
      const double y = 0.55 / (0.5 - r + 0.06);
      // Cirrus (streak above 1) is squeezed across, so it runs along the horizon.
      const double n = cloudNoise(u, y * s.streak, fu, s.seed);
      const double threshold = 0.22 - s.cover * 0.55;
      const double density = smoothstep(threshold, threshold + 0.3, n) * envelope;
      if (density > 0) {
        const double above = cloudNoise(u, (y - 0.08) * s.streak, fu, s.seed);
        const double lit = clamp01(0.65 + (above - n) * 3.5 + 0.25 * (n - threshold));
        Col cloud = mix(s.cloudShade, s.cloudLit, lit);
        if (s.sun) {
          double du = std::fabs(u - s.sunU);
          du = std::min(du, 1 - du);
          cloud = mix(cloud, s.glowCol, 0.45 * std::exp(-du / 0.12) * smoothstep(0.2, 0.4, r));
        }
        col = mix(col, cloud, clamp01(density * 1.2));
      }
    }
    col.a = r < 0.58 ? 0.75 : 0.75 + 0.25 * smoothstep(0.58, 0.7, r);
    return col;
  });
  return c;
}

Canvas reflectionPicture(int season, bool lastFace, bool strong, int size) {
  // The water surface adds these faces to what lies below it, so they are kept mid-dark: the
  // tint of the sky on the water, a few soft cloud shapes, and on the face that grazing views
  // reflect a light horizon band. Every face fades to the same colour at its edges so the six
  // faces of the cube meet without seams.
  Col base, cloud, band;
  switch (season) {
    case 2: base = rgb(58, 96, 112); cloud = rgb(112, 146, 156); band = rgb(132, 160, 160); break;
    case 3: base = rgb(72, 84, 100); cloud = rgb(140, 132, 116); band = rgb(166, 146, 118); break;
    default: base = rgb(64, 88, 118); cloud = rgb(118, 136, 160); band = rgb(140, 158, 178); break;
  }
  const double gain = strong ? 1.0 : 1.12;
  Canvas c(size, size);
  const uint32_t seed = 401 + season * 2 + (lastFace ? 1 : 0) + (strong ? 0 : 10);
  c.fill([&](double u, double v) {
    const double edge = smoothstep(0.0, 0.2, std::min(std::min(u, 1 - u), std::min(v, 1 - v)));
    Col col = base;
    const double n = fbm(u, v, 3, 4, seed);
    col = mix(col, cloud, clamp01((n + 0.1) * 1.4) * edge * (strong ? 0.8 : 0.6));
    if (lastFace) col = mix(col, band, 0.7 * std::exp(-std::pow((v - 0.5) / 0.14, 2)) * edge);
    return shade(col, gain);
  });
  return c;
}

}  // namespace golftextures
