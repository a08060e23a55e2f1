// The level loader on arbitrary level images, followed by a short run of the game step:
// every 5 input bytes write one pixel (x, y, R, G, B) into an empty picture. One game state
// serves every input (a load clears what the last one built), and a few frames are enough to
// step every body and rule the picture made: the harness stays above 1,000 inputs a second.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "liquid/core/LiquidCore.h"

namespace {

Gameplay* makeGame() {
  auto dir = std::filesystem::temp_directory_path() / "liquid-fuzz-level";
  std::filesystem::create_directories(dir);
  std::error_code error;
  for (const char* name : {"Particle.txt", "Structure.txt"}) {
    std::filesystem::copy_file(std::filesystem::path(LIQUID_DATA_DIR) / name, dir / name,
                               std::filesystem::copy_options::overwrite_existing, error);
  }
  std::ofstream(dir / "Level.txt") << "1\n2\t1\nFuzz\n3\t500\t-1\t20\t10\t1.0\t2\t1.0\t0\t0\n"
                                      "3\n\t0\t0\n\t1\t1\n\t\t120\t20\t60\t1.5\n\t2\t0\n";
  return new Gameplay(dir);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Gameplay* game = makeGame();
  static std::vector<unsigned char> image(kImageBytes, 255);
  std::fill(image.begin(), image.end(), 255);
  for (size_t i = 0; i + 5 <= size && i < 5 * 400; i += 5) {
    unsigned x = data[i] % kImageSide, y = data[i + 1] % kImageSide;
    unsigned char* p = &image[3 * (kImageSide * y + x)];
    p[0] = data[i + 2], p[1] = data[i + 3], p[2] = data[i + 4];
  }
  std::srand(1);
  if (!loadLevelFromImage(*game->level, 2, 1, image.data(), image.size())) return 0;
  startPlay(*game);
  for (int i = 0; i < 3; ++i) advanceFrame(*game);
  return 0;
}
