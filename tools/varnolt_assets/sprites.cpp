// Pictures of the liquid's drops, steam, flames and glows: soft round shapes whose edges fade
// out, so that drops drawn close together run into one surface. White or grey: the game
// colours them per kind.
#include <algorithm>
#include <cmath>

#include "generators.h"

namespace {

constexpr int kSize = 64;

float smoothstep(float e0, float e1, float x) {
  const float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// A drop (added to the drop's colour, see below): a lit ball, light from above and a little to the left, a small bright highlight,
// the body almost flat in brightness so that touching drops read as one surface; the edge
// fades from half the radius out.
Image dropSprite() {
  Image img(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float u = (x + 0.5f) / kSize * 2 - 1, v = 1 - (y + 0.5f) / kSize * 2;
      const float r = std::sqrt(u * u + v * v);
      if (r >= 1) continue;
      const float z = std::sqrt(std::max(0.0f, 1 - r * r));
      const float lx = -0.35f, ly = 0.6f, lz = 0.72f;
      const float lambert = std::max(0.0f, u * lx + v * ly + z * lz);
      // Grey 0.5 keeps the drop's colour, darker greys darken it, lighter ones add light (the
      // game adds the picture to the colour, less a half): darker towards the rim, lighter
      // where the light falls, a small sharp highlight that turns white.
      const float hx = u + 0.26f, hy = v - 0.32f;
      const float highlight = std::exp(-(hx * hx + hy * hy) / 0.012f);
      const float k = clamp01(0.36f + 0.16f * lambert + 0.08f * z + 0.55f * highlight);
      const float a = 1 - smoothstep(0.5f, 1.0f, r);
      img.set(x, y, {k, k, k, a});
    }
  }
  return img;
}

// A rock: a hard-edged stone with facets from value noise.
Image rockSprite() {
  Image img(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float u = (x + 0.5f) / kSize * 2 - 1, v = 1 - (y + 0.5f) / kSize * 2;
      const float edge = 0.78f + 0.12f * valueNoise(std::atan2(v, u) * 1.3f + 4, 0.5f, 8, 21);
      const float r = std::sqrt(u * u + v * v) / edge;
      if (r >= 1) continue;
      const float z = std::sqrt(std::max(0.0f, 1 - r * r));
      const float facet = 0.8f + 0.2f * fbm(u * 3 + 5, v * 3 + 5, 16, 3, 33);
      const float k = (0.55f + 0.45f * std::max(0.0f, -0.3f * u + 0.6f * v + 0.74f * z)) * facet;
      img.set(x, y, {k, k, k, 1 - smoothstep(0.88f, 1.0f, r)});
    }
  }
  return img;
}

// Steam: a loose puff, thin at its edge, uneven inside.
Image steamSprite() {
  Image img(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float u = (x + 0.5f) / kSize * 2 - 1, v = 1 - (y + 0.5f) / kSize * 2;
      const float r = std::sqrt(u * u + v * v);
      if (r >= 1) continue;
      const float n = fbm((u + 1) * 3, (v + 1) * 3, 32, 4, 7);
      const float a = (1 - smoothstep(0.15f, 1.0f, r)) * (0.45f + 0.55f * n) * 0.75f;
      const float k = 0.85f + 0.15f * v;
      img.set(x, y, {k, k, k, clamp01(a)});
    }
  }
  return img;
}

// A flame: a tongue, wide and bright at the bottom, narrowing to a tip, white-yellow at its
// core and red at its rim (drawn added to what lies behind).
Image flameSprite() {
  Image img(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float u = (x + 0.5f) / kSize * 2 - 1, v = 1 - (y + 0.5f) / kSize * 2;
      // Narrower towards the top: the flame's half width at height v.
      const float width = 0.62f * (1 - 0.55f * clamp01((v + 0.3f) / 1.3f)) + 0.05f;
      const float dx = u / width, dy = v < -0.3f ? (v + 0.3f) / 0.6f : (v + 0.3f) / 1.25f;
      const float r = std::sqrt(dx * dx + dy * dy);
      if (r >= 1) continue;
      const float flicker = 0.85f + 0.15f * fbm((u + 1) * 4, (v + 1) * 2, 32, 3, 5);
      const float heat = (1 - r) * flicker;
      const Rgba rim{0.85f, 0.12f, 0.02f, 1}, mid{1.0f, 0.55f, 0.08f, 1}, core{1.0f, 0.95f, 0.65f, 1};
      Rgba c = heat < 0.45f ? mix(rim, mid, heat / 0.45f) : mix(mid, core, (heat - 0.45f) / 0.55f);
      c.a = clamp01(smoothstep(0.0f, 0.5f, 1 - r) * flicker);
      img.set(x, y, c);
    }
  }
  return img;
}

// A glow: a bright centre fading smoothly to nothing (bolts and sparks).
Image glowSprite() {
  Image img(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float u = (x + 0.5f) / kSize * 2 - 1, v = 1 - (y + 0.5f) / kSize * 2;
      const float r = std::sqrt(u * u + v * v);
      if (r >= 1) continue;
      const float a = std::pow(1 - r, 1.6f);
      const float k = 0.75f + 0.25f * (1 - smoothstep(0.0f, 0.35f, r));
      img.set(x, y, {k, k, k, a});
    }
  }
  return img;
}

}  // namespace

bool writeParticlePictures(const std::string& dir) {
  bool ok = dropSprite().writePng(dir + "/DropSprite.png");
  ok &= rockSprite().writePng(dir + "/RockSprite.png");
  ok &= steamSprite().writePng(dir + "/SteamSprite.png");
  ok &= flameSprite().writePng(dir + "/FlameSprite.png");
  ok &= glowSprite().writePng(dir + "/GlowSprite.png");
  return ok;
}
