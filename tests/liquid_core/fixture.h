// Small worlds for the liquid core's tests: the real kind tables, a level book and images of our own.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "liquid/core/LiquidCore.h"
#include "tests/support/test_support.h"

namespace liquidtest {

// A level record of "Level.txt" (zones 2 and above: no tutorial lines).
inline std::string record(int zone, int level, int lives, int money, int maxParticles, const std::string& allowed,
                          const std::string& events, int mode = 0, int ambient = 20, float gravity = 1.0f) {
  int allowedCount = 0;
  for (char c : allowed)
    if (c == '\n') allowedCount++;
  char head[256];
  std::snprintf(head, sizeof head, "%d\t%d\nA test level\n%d\t%d\t%d\t%d\t%d\t1.0\t2\t%g\t0\t%d\n", zone, level, lives,
                money, allowedCount, ambient, maxParticles, gravity, mode);
  return head + allowed + events;
}

// Events: one at 0 without spawns, one spawning at the given area from t = 1, the end marks.
inline std::string simpleEvents(int areaX = 120, int areaY = 20, float rate = 1.0f, int end = 12, int last = 40) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "4\n\t0\t0\n\t1\t1\n\t\t%d\t%d\t10\t%g\n\t%d\t0\n\t%d\t0\n", areaX, areaY, rate, end, last);
  return buf;
}

inline std::string levelBook(const std::vector<std::string>& records) {
  std::string s = std::to_string(records.size()) + "\n";
  for (auto& r : records) s += r;
  return s;
}

struct Image {
  std::vector<unsigned char> px = std::vector<unsigned char>(kImageBytes, 255);
  void set(int x, int y, int r, int g, int b) {
    unsigned char* p = &px[3 * (kImageSide * y + x)];
    if (r >= 0) p[0] = static_cast<unsigned char>(r);
    if (g >= 0) p[1] = static_cast<unsigned char>(g);
    if (b >= 0) p[2] = static_cast<unsigned char>(b);
  }
  void region(int g, int x0, int y0, int x1, int y1) {  // inclusive rectangle
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) set(x, y, -1, g, -1);
  }
  std::string bytes() const { return std::string(px.begin(), px.end()); }
};

// A resource folder with the game's kind tables, the given level book and images.
inline std::filesystem::path resources(const std::string& name, const std::string& levelTxt,
                                       const std::vector<std::pair<std::string, Image>>& images = {}) {
  namespace fs = std::filesystem;
  fs::path dir = testsupport::freshDir(name);
  fs::path data = testsupport::sourceDir() / "data" / "Varnolt";
  testsupport::writeFile(dir / "Particle.txt", testsupport::readFile(data / "Particle.txt"));
  testsupport::writeFile(dir / "Structure.txt", testsupport::readFile(data / "Structure.txt"));
  testsupport::writeFile(dir / "Level.txt", levelTxt);
  for (auto& [file, img] : images) testsupport::writeFile(dir / file, img.bytes());
  return dir;
}

inline cpVect pixel(const Gameplay& g, double x, double y) {
  return cpv(x * g.pixelSize.x + g.worldOrigin.x, y * g.pixelSize.y + g.worldOrigin.y);
}

// A game with level zone-level loaded (fails the test when it does not load).
inline std::unique_ptr<Gameplay> loaded(const std::filesystem::path& dir, int zone, int level) {
  std::srand(1);
  auto g = std::make_unique<Gameplay>(dir);
  g->zone = zone;
  g->levelNumber = level;
  if (!g->tablesLoaded || !prepareLevelObjects(*g)) return nullptr;
  return g;
}

inline int activeStructures(Gameplay& g) {
  int n = 0;
  for (int i = 0; i < kStructureSlots; ++i) n += g.structures[i]->active;
  return n;
}

inline int aliveParticles(Gameplay& g) {
  int n = 0;
  for (int i = 0; i < kParticleSlots; ++i) n += g.particles[i]->alive;
  return n;
}

}  // namespace liquidtest
