// Title-menu pictures: page backgrounds and the menu buttons.
#include <cmath>
#include <string>

#include "generators.h"

namespace {

// Converts 0-255 channel values to the 0-1 floats Image stores; alpha is passed straight through
// and is already in 0-1.
Rgba rgb(int r, int g, int b, float a = 1) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// Scatters count translucent blue drops, each with a small white highlight shifted up and left by
// 0.3 of its radius. Position and radius come from hash2 of the drop index with the constants 1, 2
// and 3, so one seed always lays out the same drops.
void drops(Image& img, int seed, int count) {
  for (int i = 0; i < count; ++i) {
    const float x = hash2(i, 1, seed) * img.w, y = hash2(i, 2, seed) * img.h;
    const float r = 3 + hash2(i, 3, seed) * 12;
    fillCircle(img, x, y, r, rgb(90, 170, 255, 0.25f));
    fillCircle(img, x - r * 0.3f, y - r * 0.3f, r * 0.3f, rgb(255, 255, 255, 0.25f));
  }
}

// Builds a 512-pixel square page in layers: gradient, a faint fbm haze, a wavy pool along the
// bottom, then the drops. Later layers blend over earlier ones, so the drops sit on top of the
// pool.
Image pageBackground(Rgba top, Rgba bottom, int seed) {
  Image img(512, 512);
  verticalGradient(img, top, bottom);
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      // The noise coordinates run from 0 to 4 across the page, and the period is also 4, so the
      // haze wraps evenly at the edges.
      const float n = fbm(x / 512.0f * 4, y / 512.0f * 4, 4, 4, seed);
      img.blend(x, y, rgb(255, 255, 255), 0.06f * n);
    }
  }
  // A pool of liquid along the bottom.
  for (int x = 0; x < 512; ++x) {
    // The surface row is 470 plus or minus 8, with three full sine waves across the 512 columns;
    // the seed shifts the phase. For example, at x = 0 with seed 3 the surface is 470 + 8·sin 3 ≈
    // 471.1, so the pool starts at row 471.
    const float surface = 470 + 8 * std::sin(x / 512.0f * 6.2831853f * 3 + seed);
    for (int y = static_cast<int>(surface); y < 512; ++y) {
      img.blend(x, y, rgb(40, 120, 230, 0.7f));
    }
    // A pale line is blended onto the first row of the pool to mark the liquid's surface.
    img.blend(x, static_cast<int>(surface), rgb(200, 230, 255, 0.9f));
  }
  drops(img, seed, 40);
  return img;
}

// Menu pages are stretched to the window (1.6 : 1 at 1280 x 800): letters are drawn narrower.
constexpr float kNarrow = 0.625f;

// Draws, in order, a dark shadow offset down and right, a light rim, the coloured face, a gloss,
// and a shadowed label, all on a transparent 128-pixel square.
Image menuButton(const std::string& label, Rgba face) {
  Image img(128, 128);
  roundRect(img, 4, 20, 124, 108, 18, rgb(10, 20, 40, 0.6f));
  roundRect(img, 2, 16, 122, 104, 18, rgb(230, 240, 255));
  roundRect(img, 6, 20, 118, 100, 15, face);
  for (int y = 20; y < 60; ++y) {
    // The gloss fades linearly from 0.18 coverage at row 20 to nothing at row 60.
    for (int x = 6; x < 118; ++x) img.blend(x, y, rgb(255, 255, 255), 0.18f * (1 - (y - 20) / 40.0f));
  }
  // The label starts at 34 px and shrinks one pixel at a time until it fits 104 px or reaches 12
  // px. kNarrow·1.6 is 1.0, so button labels keep their full width.
  float height = 34;
  while (textWidth(label, height, kNarrow * 1.6f) > 104 && height > 12) height -= 1;
  // The shadow copy goes one pixel right and one down, at half alpha, before the white label.
  drawText(img, label, 63, 61, height, rgb(0, 0, 0, 0.5f), true, kNarrow * 1.6f);
  drawText(img, label, 62, 60, height, rgb(255, 255, 255), true, kNarrow * 1.6f);
  return img;
}

}  // namespace

// Every picture is attempted even after a failed write, because &= does not short-circuit. The
// result is false if any write failed.
bool writeMenuPictures(const std::string& dir) {
  bool ok = true;
  {
    Image img = pageBackground(rgb(16, 40, 90), rgb(60, 140, 210), 3);
    // The title's shadow is drawn 3 px right and 4 px down, behind the light title.
    drawText(img, "VARNOLT", 259, 134, 110, rgb(0, 0, 0, 0.5f), true, kNarrow);
    drawText(img, "VARNOLT", 256, 130, 110, rgb(235, 245, 255), true, kNarrow);
    drawText(img, "hold back the flood", 256, 200, 30, rgb(170, 215, 255), true, kNarrow);
    ok &= img.writePng(dir + "/BGMainMenu.png");
  }
  {
    Image img = pageBackground(rgb(20, 30, 60), rgb(40, 90, 140), 5);
    drawText(img, "How to play", 256, 50, 44, rgb(255, 255, 255), true, kNarrow);
    const char* lines[] = {
        "Liquid pours in from the top of each level.",
        "Too much of it at the bottom costs lives.",
        "Pick a building on the left panel, click in",
        "the level to place it, then press Start.",
        "Lasers, fire and heaters destroy the liquid",
        "and earn money for more buildings.",
        "Click a building to upgrade, downgrade or sell it",
        "(keys U, D, S). Arrows turn it, Esc cancels.",
        "Drag with the mouse or use the arrows to tilt.",
        "Win with lives left and few particles remaining.",
        "Alt+F: full screen   T: frames a second",
    };
    // The help lines are left-aligned at x = 40 with y as the baseline (centred is false),
    // stepping 28 px. The eleven lines run from baseline 100 to 380.
    float y = 100;
    for (const char* line : lines) {
      drawText(img, line, 40, y, 24, rgb(230, 240, 255), false, kNarrow);
      y += 28;
    }
    ok &= img.writePng(dir + "/BGHelp.png");
  }
  {
    Image img = pageBackground(rgb(20, 36, 70), rgb(50, 110, 170), 7);
    drawText(img, "Choose a level", 380, 445, 40, rgb(255, 255, 255), true, kNarrow);
    const char* zones[] = {"Zone 0", "Zone 1", "Zone 2", "Zone 3", "Zone 4", "Zone 5"};
    for (int z = 0; z < 6; ++z) {
      // Row centres step down from 0.78 by 0.25 per zone, giving 0.78, 0.53, …, -0.47.
      const float ny = 0.78f - 0.25f * z;  // row centre in window units
      // Maps a window y in -1..1 (1 at the top) to a pixel row, where 1 gives row 0 and -1 gives
      // row 512. For zone 0, (1 - 0.78) / 2 · 512 ≈ 56.3; its label baseline is then 56.3 + 6 - 36
      // ≈ 26.3.
      const float py = (1 - ny) / 2 * 512;
      drawText(img, zones[z], 4, py + 6 - 36, 18, rgb(200, 225, 255), false, kNarrow);
    }
    ok &= img.writePng(dir + "/BGNewGame.png");
  }
  {
    Image img = pageBackground(rgb(30, 30, 50), rgb(70, 80, 120), 9);
    drawText(img, "Options", 256, 330, 50, rgb(255, 255, 255), true, kNarrow);
    drawText(img, "Click a value to choose it, then Save.", 256, 372, 22, rgb(200, 215, 240), true, kNarrow);
    ok &= img.writePng(dir + "/BGPreferences.png");
  }
  struct Button {
    const char* file;
    const char* label;
    Rgba face;
  };
  const Button buttons[] = {
      {"newgame.png", "New Game", rgb(40, 150, 70)},  {"about.png", "About", rgb(60, 100, 170)},
      {"exit.png", "Exit", rgb(170, 50, 50)},         {"options.png", "Options", rgb(110, 80, 160)},
      {"mainmenu.png", "Main Menu", rgb(60, 100, 170)}, {"new.png", "New", rgb(40, 150, 70)},
      {"load.png", "Load", rgb(60, 100, 170)},        {"loadlast.png", "Last", rgb(60, 100, 170)},
      {"play.png", "Play", rgb(40, 150, 70)},         {"saveprefs.png", "Save", rgb(40, 150, 70)},
      {"store.png", "Level", rgb(80, 90, 110)},
  };
  // Each button is written under its own file name in the resource folder.
  for (const Button& b : buttons) ok &= menuButton(b.label, b.face).writePng(dir + "/" + b.file);
  return ok;
}
