// Level previews: each level image drawn small, terrain by region, structures and spawn points.
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "generators.h"

namespace {

// Converts 0–255 channel values into the 0–1 floats that Rgba holds; alpha is already given as a
// float.
Rgba rgb(int r, int g, int b, float a = 1) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// One sky colour per zone; preview reduces the zone modulo 6, so any non-negative zone picks one
// of these six.
const Rgba kSky[6] = {rgb(120, 180, 235), rgb(245, 190, 130), rgb(80, 120, 170),
                      rgb(170, 120, 170), rgb(90, 170, 160), rgb(150, 60, 40)};

Image preview(int zone, const std::vector<unsigned char>* raw) {
  Image img(128, 128);
  verticalGradient(img, shade(kSky[zone % 6], 0.8f), kSky[zone % 6]);
  if (raw != nullptr) {
    for (int y = 0; y < 128; ++y) {
      for (int x = 0; x < 128; ++x) {
        // Sample the 240 x 240 image; vote over a small footprint so thin terrain survives.
        int terrain = -1, structure = -1, particle = -1;
        for (int dy = 0; dy < 2; ++dy) {
          for (int dx = 0; dx < 2; ++dx) {
            // Maps the 128-pixel preview onto the 240-pixel source and reads a 2 x 2 block; e.g. x
            // = 127 gives 238, and min caps 238 + 1 at 239 so the block stays inside the image.
            const int sx = std::min(239, (x * 240) / 128 + dx), sy = std::min(239, (y * 240) / 128 + dy);
            // Each source pixel is three bytes, stored row by row with 240 pixels per row.
            const unsigned char* p = &(*raw)[3 * (sy * 240 + sx)];
            // A byte of 255 means nothing is there; later samples in the block overwrite earlier
            // ones, so the last non-empty sample wins. Terrain values of 100 or more have 100
            // taken off first.
            if (p[1] != 255) terrain = p[1] >= 100 ? p[1] - 100 : p[1];
            if (p[0] != 255) structure = p[0];
            if (p[2] != 255 && p[2] < 150) particle = p[2];
          }
        }
        if (terrain >= 0) {
          // The terrain value divided by ten picks the material, e.g. 37 selects swatch 3.
          Image swatch = materialSwatch(terrain / 10, 16);
          img.set(x, y, shade(swatch.get(x, y), 0.95f));
        }
        // Particles are drawn over terrain and under structures: 10 is grey, 20 is orange and any
        // other value below 150 is blue.
        if (particle >= 0) img.set(x, y, particle == 10 ? rgb(180, 180, 190) : particle == 20 ? rgb(240, 120, 40) : rgb(50, 120, 240));
        if (structure >= 0) img.set(x, y, structure == 0 ? rgb(60, 230, 110) : rgb(230, 230, 90));
      }
    }
  } else {
    for (int x = 0; x < 128; ++x) {
      // Without level data, a sine hill stands in; its top moves between 78 and 102, with the
      // phase shifted by zone.
      const int top = 90 + static_cast<int>(12 * std::sin(x / 20.0f + zone));
      for (int y = top; y < 128; ++y) img.set(x, y, materialSwatch(zone * 3, 16).get(x, y));
    }
  }
  // Frame line.
  for (int i = 0; i < 128; ++i) {
    img.set(i, 0, rgb(20, 20, 30));
    img.set(i, 127, rgb(20, 20, 30));
    img.set(0, i, rgb(20, 20, 30));
    img.set(127, i, rgb(20, 20, 30));
  }
  return img;
}

}  // namespace

bool writePreviews(const std::string& dir) {
  bool ok = true;
  for (int zone = 0; zone < 6; ++zone) {
    // Zones 0 and 1 have four levels and the other four zones have five, 28 previews in all.
    const int levels = zone < 2 ? 4 : 5;
    for (int level = 1; level <= levels; ++level) {
      const std::string raw = dir + "/Level" + std::to_string(zone) + "-" + std::to_string(level) + ".raw";
      std::ifstream in(raw, std::ios::binary);
      std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // A file that is missing, unreadable or the wrong size falls back to the hill picture; only
      // failed PNG writes make the result false.
      const bool have = bytes.size() == 240u * 240u * 3u;
      ok &= preview(zone, have ? &bytes : nullptr)
                .writePng(dir + "/Preview" + std::to_string(zone) + "-" + std::to_string(level) + ".png");
    }
  }
  return ok;
}
