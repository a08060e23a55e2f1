// The three table parsers on arbitrary text; the first byte chooses the table.
#include <cstddef>
#include <cstdint>
#include <string>

#include "liquid/core/LiquidCore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Gameplay* game = new Gameplay(std::filesystem::temp_directory_path() / "liquid-fuzz-no-tables");
  if (size < 1) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: parseLevelTable(*game->level, text, "Level.txt"); break;
    case 1: parseParticleTable(*game->objectTemplates, text, "Particle.txt"); break;
    default: parseStructureTable(*game->objectTemplates, text, "Structure.txt"); break;
  }
  return 0;
}
