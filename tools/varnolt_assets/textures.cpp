// Terrain materials, light maps, backgrounds and interface pictures of the liquid game.
#include <cmath>
#include <string>

#include "generators.h"

namespace {

Rgba rgb(int r, int g, int b, float a = 1) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

using Shader = Rgba (*)(float u, float v, int seed);

// Samples u and v from 0 up to, but not including, 1 across the image and calls the shader once
// per pixel with one seed.
Image shadeTexture(int size, Shader f, int seed) {
  Image img(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      img.set(x, y, f(static_cast<float>(x) / size, static_cast<float>(y) / size, seed));
    }
  }
  return img;
}

Rgba rock(float u, float v, int seed) {
  const float n = fbm(u * 8, v * 8, 8, 5, seed);
  // Cracks are drawn where this noise lies close to 0.5, within 0.025; they are darkened to
  // between 0.55 and 0.8 of the base.
  const float crack = std::fabs(fbm(u * 4, v * 4, 4, 3, seed + 5) - 0.5f);
  Rgba base = mix(rgb(88, 82, 78), rgb(160, 150, 138), n);
  if (crack < 0.025f) base = shade(base, 0.55f + crack * 10);
  return base;
}
Rgba rockRed(float u, float v, int seed) {
  Rgba c = rock(u, v, seed);
  return mix(c, rgb(150, 84, 58), 0.45f);
}
Rgba rockDark(float u, float v, int seed) { return shade(rock(u, v, seed), 0.7f); }
Rgba mud(float u, float v, int seed) {
  const float n = fbm(u * 6, v * 6, 6, 5, seed);
  const float pebble = valueNoise(u * 40, v * 40, 40, seed + 9);
  Rgba c = mix(rgb(72, 48, 28), rgb(130, 92, 56), n);
  // Pebbles are lightened where fine noise is over 0.8, more strongly the higher it is.
  if (pebble > 0.8f) c = mix(c, rgb(150, 130, 110), (pebble - 0.8f) * 4);
  return c;
}
Rgba mud2(float u, float v, int seed) { return mix(mud(u, v, seed), rgb(60, 70, 40), 0.3f); }
Rgba water(float u, float v, int seed) {
  const float w = std::sin((v * 6 + fbm(u * 4, v * 4, 4, 3, seed) * 1.5f) * 6.2831853f);
  const float n = fbm(u * 8, v * 8, 8, 4, seed + 3);
  Rgba c = mix(rgb(20, 70, 150), rgb(70, 150, 220), 0.5f + 0.3f * w + 0.2f * (n - 0.5f));
  // Only the crest of each wave, where w is over 0.93, is blended towards near-white foam.
  if (w > 0.93f) c = mix(c, rgb(220, 240, 255), (w - 0.93f) * 10);
  return c;
}
Rgba sand(float u, float v, int seed) {
  const float n = fbm(u * 16, v * 16, 16, 4, seed);
  // One grain value per 1/256 of the texture, which is one per pixel at size 256.
  const float grain = hash2(static_cast<int>(u * 256), static_cast<int>(v * 256), seed);
  const float ripple = 0.5f + 0.5f * std::sin((v * 10 + n) * 6.2831853f);
  return mix(rgb(196, 168, 110), rgb(236, 214, 160), 0.5f * n + 0.3f * grain + 0.2f * ripple);
}
Rgba sand2(float u, float v, int seed) { return shade(sand(u, v, seed), 0.85f); }
Rgba metal(float u, float v, int seed) {
  const float brush = fbm(u * 64, v * 2, 64, 2, seed) * 0.15f;
  Rgba c = mix(rgb(120, 126, 134), rgb(176, 182, 190), 0.5f + brush);
  // The texture is divided into 2 x 2 panels: a dark seam along each panel's low edge and a light
  // one along its high edge give a bevel.
  const float pu = std::fmod(u * 2, 1.0f), pv = std::fmod(v * 2, 1.0f);
  if (pu < 0.012f || pv < 0.012f) c = shade(c, 0.55f);
  if (pu > 0.988f || pv > 0.988f) c = shade(c, 1.25f);
  for (float ru : {0.06f, 0.94f}) {
    for (float rv : {0.06f, 0.94f}) {
      const float d = std::hypot(pu - ru, pv - rv);
      // Rivets sit near the four panel corners: brightened 1.3 at their centre, falling to 0.8 at
      // radius 0.025.
      if (d < 0.025f) c = shade(c, 1.3f - d * 20);
    }
  }
  return c;
}
Rgba metalDark(float u, float v, int seed) { return mix(metal(u, v, seed), rgb(70, 80, 100), 0.4f); }
Rgba brick(float u, float v, int seed) {
  const float rows = 8, cols = 4;
  const int row = static_cast<int>(v * rows);
  // Odd rows are shifted by half a brick, giving a running bond of 4 bricks by 8 rows.
  const float off = (row % 2) * 0.5f;
  const float bu = std::fmod(u * cols + off, 1.0f), bv = std::fmod(v * rows, 1.0f);
  const int col = static_cast<int>(u * cols + off);
  // Mortar lines take up the first 5% of each brick's width and 10% of its height.
  if (bu < 0.05f || bv < 0.1f) return rgb(170, 160, 150);
  // Each brick's tint comes from its column and row, so the whole brick shares one tint.
  const float tint = hash2(col, row, seed);
  const float n = fbm(u * 16, v * 16, 16, 3, seed + 2);
  return mix(rgb(130, 50, 36), rgb(186, 86, 60), 0.6f * tint + 0.4f * n);
}
Rgba wood(float u, float v, int seed) {
  const float plank = std::fmod(u * 4, 1.0f);
  const int index = static_cast<int>(u * 4);
  // Each of the four planks gets its own noise seed, so the grain does not line up from plank to
  // plank.
  const float grain = std::sin((v * 20 + fbm(u * 4, v * 2, 4, 3, seed + index) * 6) * 6.2831853f);
  Rgba c = mix(rgb(104, 66, 36), rgb(160, 112, 64), 0.5f + 0.25f * grain);
  // Brightness also varies per plank; the first 3% of each plank is a dark seam.
  c = shade(c, 0.85f + 0.3f * hash2(index, 0, seed));
  if (plank < 0.03f) c = shade(c, 0.5f);
  return c;
}
Rgba grass(float u, float v, int seed) {
  const float n = fbm(u * 8, v * 8, 8, 4, seed);
  // Hash cells are 128 across by 32 down, so each blade cell is four times taller than it is wide.
  const float blade = hash2(static_cast<int>(u * 128), static_cast<int>(v * 32), seed + 4);
  Rgba c = mix(rgb(46, 110, 36), rgb(110, 176, 64), 0.6f * n + 0.4f * blade);
  return c;
}
Rgba grassDry(float u, float v, int seed) { return mix(grass(u, v, seed), rgb(170, 160, 70), 0.35f); }
Rgba ice(float u, float v, int seed) {
  const float n = fbm(u * 6, v * 6, 6, 5, seed);
  const float crack = std::fabs(fbm(u * 5, v * 5, 5, 3, seed + 8) - 0.5f);
  Rgba c = mix(rgb(170, 210, 235), rgb(235, 248, 255), n);
  if (crack < 0.015f) c = rgb(255, 255, 255);
  return c;
}
Rgba tile(float u, float v, int seed) {
  const float tu = std::fmod(u * 4, 1.0f), tv = std::fmod(v * 4, 1.0f);
  // Tiles are numbered row by row across the 4 x 4 grid, so each tile gets one shade from hash2.
  const int index = static_cast<int>(u * 4) + 4 * static_cast<int>(v * 4);
  if (tu < 0.04f || tv < 0.04f) return rgb(90, 90, 96);
  const float n = fbm(u * 16, v * 16, 16, 2, seed) * 0.2f;
  return mix(rgb(200, 206, 214), rgb(230, 236, 242), hash2(index, 1, seed) * 0.6f + n);
}
Rgba straw(float u, float v, int seed) {
  // The noise has 64 cycles across but only 3 down, so the streaks run vertically.
  const float s = fbm(u * 64, v * 3, 64, 3, seed);
  return mix(rgb(170, 130, 50), rgb(236, 204, 110), s);
}
Rgba forest(float u, float v, int seed) {
  const float n = fbm(u * 8, v * 8, 8, 5, seed);
  const float leaf = valueNoise(u * 32, v * 32, 32, seed + 2);
  Rgba c = mix(rgb(50, 40, 24), rgb(90, 70, 40), n);
  if (leaf > 0.65f) c = mix(c, rgb(60, 100, 30), (leaf - 0.65f) * 2.5f);
  return c;
}

struct Material {
  const char* file;
  Shader shader;
};

// The position in this array is the material index that materialSwatch uses. The written textures
// get seed 100 plus that position, and grass and wood are each used for two files.
const Material kMaterials[] = {
    {"00Rock.png", rock},     {"01Mud.png", mud},          {"02Water.png", water},
    {"03Sand.png", sand},     {"04Metal.png", metal},      {"05Brick.png", brick},
    {"06Mud2.png", mud2},     {"07Rock.png", rockRed},     {"08Rock.png", rockDark},
    {"09Tree.png", wood},     {"10Grass.png", grass},      {"11Grass.png", grassDry},
    {"12Ice.png", ice},       {"13Sand.png", sand2},       {"14Metal.png", metalDark},
    {"15Tile.png", tile},     {"16Straw.png", straw},      {"17Grass.png", grass},
    {"18ForestGround.png", forest}, {"19Tree.png", wood},
};

// Light maps multiply the material: bright, with soft darkening.
Image lightmap(int kind, int seed) {
  Image img(128, 128);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      const float u = x / 128.0f, v = y / 128.0f;
      const float n = fbm(u * 4, v * 4, 4, 4, seed);
      float k = 1.0f;
      switch (kind) {
        // Kind 0 is mottled. Kind 1 adds noise and darkens towards the bottom. Kind 2 stays almost
        // flat. Kind 3 is bright in the upper half only. Any other kind stays at full brightness.
        case 0: k = 0.72f + 0.28f * n; break;                          // mottled
        case 1: k = 0.8f + 0.2f * n - 0.15f * v; break;                  // gradient
        case 2: k = 0.97f + 0.03f * n; break;                            // almost blank
        // sin(pi * min(1, 2v)) climbs from 0.55 at the top to 1 at v = 0.25 and drops back to 0.55
        // at v = 0.5; from there down it stays at 0.55.
        case 3: k = 0.55f + 0.45f * std::sin(3.1415926f * std::min(1.0f, v * 2)); break;  // side rim
      }
      const float g = clamp01(k);
      // Blue is slightly lower than red and green, which gives a faint warm cast.
      img.set(x, y, {g, g, g * 0.98f, 1});
    }
  }
  return img;
}

struct Theme {
  Rgba skyTop, skyBottom, hillNear, hillFar;
};

// One theme per zone, in zone order; each holds the sky's top and bottom colours, then the near
// and far hill colours.
const Theme kThemes[6] = {
    {rgb(70, 140, 220), rgb(190, 225, 250), rgb(70, 130, 60), rgb(120, 170, 130)},
    {rgb(240, 150, 80), rgb(255, 220, 160), rgb(140, 90, 60), rgb(190, 140, 110)},
    {rgb(30, 60, 110), rgb(120, 170, 210), rgb(40, 70, 90), rgb(80, 120, 150)},
    {rgb(110, 60, 140), rgb(230, 160, 170), rgb(70, 50, 90), rgb(130, 90, 130)},
    {rgb(20, 90, 90), rgb(150, 220, 200), rgb(30, 90, 70), rgb(80, 150, 120)},
    {rgb(60, 10, 10), rgb(220, 90, 40), rgb(50, 20, 20), rgb(110, 40, 30)},
};

Image background(const Theme& t, int seed) {
  Image img(512, 512);
  verticalGradient(img, t.skyTop, t.skyBottom);
  for (int x = 0; x < 512; ++x) {
    const float u = x / 512.0f;
    const float far = 300 + 90 * fbm(u * 3, 0.5f, 3, 4, seed);
    const float near = 380 + 80 * fbm(u * 4, 1.5f, 4, 4, seed + 7);
    for (int y = 0; y < 512; ++y) {
      // Pixels below the far ridge line take the far hill colour, faded a quarter towards the sky.
      // clamp01(y - far) softens only the single pixel at the ridge edge.
      if (y > far) img.blend(x, y, mix(t.hillFar, t.skyBottom, 0.25f), clamp01(y - far));
      // Near hills are drawn after the far ones, so they cover them; shading runs from 1.1 at the
      // ridge to 0.8 at 200 pixels below it.
      if (y > near) img.blend(x, y, shade(t.hillNear, 0.8f + 0.3f * (1 - (y - near) / 200)), clamp01(y - near));
    }
  }
  for (int i = 0; i < 7; ++i) {  // soft clouds
    const float cx = hash2(i, 1, seed) * 512, cy = 40 + hash2(i, 2, seed) * 180;
    for (int k = 0; k < 5; ++k) {
      // Each of the seven clouds is five translucent white circles set 22 pixels apart, with
      // hashed heights and sizes.
      fillCircle(img, cx + (k - 2) * 22, cy + hash2(i, k, seed + 3) * 12, 20 + hash2(k, i, seed) * 14,
                 {1, 1, 1, 0.18f});
    }
  }
  return img;
}

Image spaceBackground() {
  Image img(512, 512);
  verticalGradient(img, rgb(4, 4, 20), rgb(20, 10, 40));
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      const float n = fbm(x / 512.0f * 3, y / 512.0f * 3, 3, 5, 77);
      // A purple nebula shows only where the noise is above 0.55, getting stronger as the noise
      // rises.
      img.blend(x, y, rgb(90, 40, 140, 1), clamp01((n - 0.55f) * 1.5f));
    }
  }
  for (int i = 0; i < 400; ++i) {
    const float b = 0.5f + 0.5f * hash2(i, 3, 11);
    // 400 stars at hashed positions and sizes; red and green vary together while blue stays at 1,
    // so every star tints towards blue.
    fillCircle(img, hash2(i, 1, 11) * 512, hash2(i, 2, 11) * 512, 0.6f + hash2(i, 4, 11) * 1.1f,
               {b, b, 1, 1});
  }
  return img;
}

Image panelBackground() {
  Image img(512, 512);
  verticalGradient(img, rgb(38, 46, 64), rgb(16, 20, 30));
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      const float n = fbm(x / 512.0f * 8, y / 512.0f * 8, 8, 3, 5);
      // Adds only a faint texture, at most 4% white times the noise.
      img.blend(x, y, rgb(255, 255, 255, 1), 0.04f * n);
    }
  }
  // A light strip along the right edge, plus a dark line just to its left.
  fillRect(img, 500, 0, 512, 512, rgb(120, 170, 220, 0.8f));
  fillRect(img, 496, 0, 500, 512, rgb(10, 10, 20, 0.9f));
  return img;
}

Image messagePanel() {
  Image img(256, 256);
  // The larger light rounded rectangle drawn first leaves a 5-pixel border around the darker inner
  // panel.
  roundRect(img, 4, 4, 252, 252, 26, rgb(120, 180, 240, 1));
  roundRect(img, 9, 9, 247, 247, 22, rgb(18, 30, 56, 0.95f));
  for (int y = 9; y < 80; ++y) {
    // A sheen over the top part of the panel, 5% white at y = 9 fading to nothing at y = 80.
    for (int x = 9; x < 247; ++x) img.blend(x, y, rgb(255, 255, 255, 1), 0.05f * (1 - (y - 9) / 71.0f));
  }
  return img;
}

Image lockedPicture() {
  Image img(128, 128);
  fillRect(img, 0, 0, 128, 128, rgb(0, 0, 0, 0.45f));
  // Shackle ring above the lock body; the two rounded rectangles give the body a rim, and a circle
  // plus a bar form the keyhole.
  ring(img, 64, 52, 17, 26, rgb(220, 220, 230));
  roundRect(img, 34, 52, 94, 102, 8, rgb(230, 180, 40));
  roundRect(img, 38, 56, 90, 98, 6, rgb(250, 205, 70));
  fillCircle(img, 64, 72, 7, rgb(60, 40, 10));
  fillRect(img, 61, 72, 67, 90, rgb(60, 40, 10));
  return img;
}

Image notFinishedPicture() {
  Image img(128, 128);
  roundRect(img, 70, 6, 122, 34, 10, rgb(230, 70, 40, 0.95f));
  drawText(img, "NEW", 96, 20, 20, rgb(255, 255, 255));
  return img;
}

Image framePicture() {
  Image img(128, 128);
  roundRect(img, 0, 0, 128, 128, 18, rgb(190, 215, 240));
  roundRect(img, 4, 4, 124, 124, 15, rgb(60, 80, 110));
  // Clear the middle so what is drawn inside shows.
  for (int y = 10; y < 118; ++y) {
    // Uses set rather than a blend, so these pixels end up fully transparent whatever was drawn
    // there.
    for (int x = 10; x < 118; ++x) img.set(x, y, {0, 0, 0, 0});
  }
  return img;
}

}  // namespace

bool writeTerrainTextures(const std::string& dir) {
  bool ok = true;
  int seed = 100;
  // Seeds run from 100 upward in array order, the same seed materialSwatch gives each index.
  for (const Material& m : kMaterials) ok &= shadeTexture(256, m.shader, seed++).writePng(dir + "/" + m.file);
  ok &= lightmap(1, 1).writePng(dir + "/20LightmapG.png");
  ok &= lightmap(0, 2).writePng(dir + "/21Lightmap.png");
  ok &= lightmap(0, 3).writePng(dir + "/22Lightmap.png");
  ok &= lightmap(1, 4).writePng(dir + "/23LightmapG.png");
  ok &= lightmap(3, 5).writePng(dir + "/30Lightmap.png");
  ok &= lightmap(2, 6).writePng(dir + "/31AlmostBlank.png");
  ok &= lightmap(3, 7).writePng(dir + "/32Lightmap.png");
  return ok;
}

bool writeInterfacePictures(const std::string& dir) {
  bool ok = true;
  for (int z = 0; z < 6; ++z) {
    // Theme z is written with seed 40 + z, and its file number starts at 1.
    ok &= background(kThemes[z], 40 + z).writePng(dir + "/Background" + std::to_string(z + 1) + ".png");
  }
  ok &= spaceBackground().writePng(dir + "/BackgroundSpace.png");
  ok &= panelBackground().writePng(dir + "/UIBackground.png");
  ok &= messagePanel().writePng(dir + "/Message.png");
  ok &= lockedPicture().writePng(dir + "/Locked.png");
  ok &= notFinishedPicture().writePng(dir + "/NotFinished.png");
  ok &= framePicture().writePng(dir + "/Boarder.png");
  return ok;
}

Image materialSwatch(int index, int size) {
  const int count = static_cast<int>(sizeof kMaterials / sizeof kMaterials[0]);
  // Wraps any index, including negative ones, into the table, e.g. -1 becomes ((-1 % 20) + 20) %
  // 20 = 19. The seed 100 + index matches the written texture only for indices 0 to 19.
  return shadeTexture(size, kMaterials[((index % count) + count) % count].shader, 100 + index);
}
