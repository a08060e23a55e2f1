// Level images of the liquid game from small hand-written descriptions, and a validator that
// loads every level through the game's own parsers.
//
//   levelgen render <description dir> <output dir>
//   levelgen validate <resource dir> <description dir>
//
// Description lines (level-image pixels, y downward):
//   region <g> <x y> <x y> ...        terrain polygon of region g (0-99)
//   box <g> <x0> <y0> <x1> <y1>       terrain rectangle of region g, corners included
//   slab <g> <x0> <y0> <x1> <y1> <t>  terrain band of region g, t pixels thick below the line
//                                     from (x0, y0) to (x1, y1): slides, ledges and shelves
//   Pieces of one region may join, but every column of a region must stay one run of at least
//   two pixels (the validator says where it does not).
//   anchor <g> <x> <y>                anchor pixel of region g
//   structure <kind> <x> <y> [level] [flag]   flag 150 invincible, 151 unsellable
//   particles <kind> <x0> <y0> <x1> <y1> <step>   a block of particles
//   plan ...                          build plan of the headless runner (ignored here)
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "liquid/core/LiquidCore.h"
#include "tools/liquid_runner/runner.h"

namespace fs = std::filesystem;

namespace {

// One level image: three bytes per pixel, rows of kImageSide pixels top to bottom, every byte
// starting at 255, which the checks below treat as empty. Byte 0 holds a structure kind, byte 1 a
// region (0-99), an anchor (100+g) or a structure level (200+level), byte 2 a particle kind or a
// 150/151 flag. at() does no bounds check, so callers keep x and y inside the image.
struct Image {
  std::vector<unsigned char> px = std::vector<unsigned char>(kImageBytes, 255);
  unsigned char* at(int x, int y) { return &px[3 * (kImageSide * y + x)]; }
};

// Even-odd test: each polygon edge that straddles the horizontal through y and crosses it to the
// right of x flips the result. The division only runs when the edge straddles y, so yi differs
// from yj there. j starts at the last corner, and every caller passes at least three corners.
bool inside(const std::vector<std::pair<double, double>>& poly, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    auto [xi, yi] = poly[i];
    auto [xj, yj] = poly[j];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

// Only names of the form "L<zone>-<level>.txt" count, so "L2-3.txt" gives zone 2, level 3, and any
// other file is skipped.
bool levelName(const fs::path& p, int& zone, int& level) {
  return std::sscanf(p.filename().string().c_str(), "L%d-%d.txt", &zone, &level) == 2;
}

// Lines are applied in file order and the first bad one stops the whole file with its line number.
// The overlap, terrain and structure checks only see pixels written by earlier lines.
bool render(const fs::path& desc, Image& img, std::string& error) {
  std::ifstream in(desc);
  if (!in) {
    error = "cannot open the file";
    return false;
  }
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(number) + ": " + what;
    return false;
  };
  auto inImage = [](int x, int y) { return x >= 0 && y >= 0 && x < kImageSide && y < kImageSide; };
  while (std::getline(in, line)) {
    ++number;
    std::istringstream ss(line);
    std::string word;
    // Blank lines, '#' comments and plan lines leave the image alone.
    if (!(ss >> word) || word[0] == '#' || word == "plan") continue;
    if (word == "region" || word == "box" || word == "slab") {
      int g = -1;
      ss >> g;
      std::vector<std::pair<double, double>> poly;
      double x, y;
      if (word == "region") {
        while (ss >> x >> y) poly.push_back({x, y});
        if (g < 0 || g > 99 || poly.size() < 3) return fail("region needs a number 0-99 and three corners");
      } else if (word == "box") {
        double x0, y0, x1, y1;
        if (!(ss >> x0 >> y0 >> x1 >> y1) || x1 < x0 || y1 <= y0) return fail("box needs a region and two corners");
        // One is added to the far corners because pixels are tested at their centres. For example,
        // box 0 10 20 12 22 fills x 10..12 and y 20..22, nine pixels.
        poly = {{x0, y0}, {x1 + 1, y0}, {x1 + 1, y1 + 1}, {x0, y1 + 1}};
      } else {
        double x0, y0, x1, y1, t;
        if (!(ss >> x0 >> y0 >> x1 >> y1 >> t) || x1 <= x0 || t < 2)
          return fail("slab needs a region, two points left to right and a thickness of at least 2");
        // A quadrilateral whose top edge runs from (x0, y0) to the right end of column x1 at y1,
        // and which reaches t pixels below that edge. t of at least 2 keeps each column of the
        // band two pixels high.
        poly = {{x0, y0}, {x1 + 1, y1}, {x1 + 1, y1 + t}, {x0, y0 + t}};
      }
      // region checks its number inside its own branch, but box and slab reach this point with g
      // unchecked, possibly still -1 if it was never read.
      if (g < 0 || g > 99) return fail("terrain needs a region number 0-99");
      for (int py = 0; py < kImageSide; ++py)
        for (int px = 0; px < kImageSide; ++px)
          if (inside(poly, px + 0.5, py + 0.5)) {
            unsigned char* c = img.at(px, py);
            // Pixels already in the same region may be painted again, which is what lets pieces of
            // one region join.
            if (c[1] != 255 && c[1] != g) return fail("regions overlap");
            c[1] = static_cast<unsigned char>(g);
          }
    } else if (word == "anchor") {
      int g, x, y;
      if (!(ss >> g >> x >> y) || g < 0 || g > 99 || !inImage(x, y)) return fail("bad anchor");
      // An anchor simply overwrites byte 1, whatever it held before.
      img.at(x, y)[1] = static_cast<unsigned char>(100 + g);
    } else if (word == "structure") {
      int kind, x, y, level = 1, flag = 255;
      if (!(ss >> kind >> x >> y) || kind < 0 || kind > 254 || !inImage(x, y)) return fail("bad structure");
      ss >> level >> flag;
      unsigned char* c = img.at(x, y);
      if (c[0] != 255) return fail("two structures on one pixel");
      if (c[1] != 255) return fail("structure on terrain");
      c[0] = static_cast<unsigned char>(kind);
      // Level 1 is the default and leaves byte 1 empty; level 3 is written as 203.
      if (level > 1) c[1] = static_cast<unsigned char>(200 + level);
      // Any flag other than 150 or 151 is dropped, leaving byte 2 empty.
      if (flag == 150 || flag == 151) c[2] = static_cast<unsigned char>(flag);
    } else if (word == "particles") {
      int kind, x0, y0, x1, y1, step;
      // Kinds 150 and 151 are refused because byte 2 uses those values for structure flags. A step
      // of at least 1 keeps the loops moving, and with both corners in the image every visited
      // pixel is in range.
      if (!(ss >> kind >> x0 >> y0 >> x1 >> y1 >> step) || step < 1 || kind == 150 || kind == 151 || kind < 0 ||
          kind > 254 || !inImage(x0, y0) || !inImage(x1, y1))
        return fail("bad particles");
      for (int y = y0; y <= y1; y += step)
        for (int x = x0; x <= x1; x += step) {
          unsigned char* c = img.at(x, y);
          // Byte 1 below 100 means terrain, while anchors and level marks are allowed. A non-empty
          // byte 2 means a flag or an earlier particle.
          if (c[1] < 100 || c[0] != 255 || c[2] != 255) return fail("particle on terrain or a structure");
          c[2] = static_cast<unsigned char>(kind);
        }
    } else {
      return fail("unknown word " + word);
    }
  }
  return true;
}

// Each description gets a fresh all-empty Image, written raw as Level<zone>-<level>.raw. The first
// render or write failure ends the run with 1.
int renderAll(const fs::path& descDir, const fs::path& outDir) {
  int count = 0;
  for (auto& e : fs::directory_iterator(descDir)) {
    int zone, level;
    if (!levelName(e.path(), zone, level)) continue;
    Image img;
    std::string error;
    if (!render(e.path(), img, error)) {
      std::printf("%s: %s\n", e.path().filename().string().c_str(), error.c_str());
      return 1;
    }
    char name[64];
    std::snprintf(name, sizeof name, "Level%d-%d.raw", zone, level);
    std::ofstream out(outDir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(img.px.data()), static_cast<std::streamsize>(img.px.size()));
    if (!out) {
      std::printf("%s: cannot write\n", name);
      return 1;
    }
    ++count;
  }
  std::printf("levelgen: %d level images\n", count);
  return 0;
}

// ---- validation ----

int problems = 0;
// Problems are counted rather than fatal, so one validation run lists all of them.
void problem(const char* file, const std::string& what) {
  std::printf("%s: %s\n", file, what.c_str());
  ++problems;
}

// Zones 0 and 1 have levels 1-4 and zones 2-5 have levels 1-5, 28 levels in all.
bool menuLevel(int zone, int level) { return zone >= 0 && zone <= 5 && level >= 1 && level <= (zone <= 1 ? 4 : 5); }

// The tables are checked first, then each menu level in zone and level order, and finally the
// structure kinds that no level uses.
int validate(const fs::path& resources, const fs::path& descDir) {
  Gameplay g(resources);
  if (!g.tablesLoaded) {
    std::printf("tables did not load\n");
    return 1;
  }
  ObjectTemplate& t = *g.objectTemplates;
  std::set<int> structureKinds, particleKinds;
  for (int i = 0; i < t.structureKindCount; ++i) structureKinds.insert(t.structureKinds[i].kind);
  for (int i = 0; i < t.particleKindCount; ++i) particleKinds.insert(t.particleKinds[i].kind);
  // Hard-wired kinds.
  for (int k : {0, 10, 20, 30, 100, 200, 210, 220, 230})
    if (!findParticleKind(t, k, 1)) problem("Particle.txt", "missing particle kind " + std::to_string(k) + " level 1");
  if (!findParticleKind(t, 200, 2)) problem("Particle.txt", "missing flame level 2 (debris of kind 10)");
  for (int k : {0, 250, 200, 201, 202, 210, 211, 212, 10, 11, 20, 30, 25, 50, 51, 55, 56, 80, 60, 70, 75, 85, 90, 100,
                105, 120, 125})
    if (!findStructureKind(t, k, 1)) problem("Structure.txt", "missing structure kind " + std::to_string(k) + " level 1");
  if (!findStructureKind(t, 0, 2)) problem("Structure.txt", "missing the exit's second look (kind 0 level 2)");
  // Upgrade chains and fired kinds.
  for (int i = 0; i < t.structureKindCount; ++i) {
    Structure& s = t.structureKinds[i];
    // Each level must have the one directly below it, so checking every row makes the whole
    // upgrade chain reach level 1.
    if (s.level > 1 && !findStructureKind(t, s.kind, s.level - 1))
      problem("Structure.txt", "kind " + std::to_string(s.kind) + " level " + std::to_string(s.level) + " has no level below");
    // Kinds 200-202 and 210-212 are the sources: they need an existing level-1 particle to fire
    // and more than 0.01 energy per use.
    bool fires = (s.kind >= 200 && s.kind <= 202) || (s.kind >= 210 && s.kind <= 212);
    if (fires && !findParticleKind(t, s.firedKind, 1))
      problem("Structure.txt", "kind " + std::to_string(s.kind) + " fires a missing particle kind");
    if (fires && s.energyPerUse <= 0.01f) problem("Structure.txt", "a source never fires (energy per use)");
  }
  std::set<int> used;
  // This carries across zones, so difficulty may never drop anywhere in menu order.
  int previousDifficulty = 0;
  for (int zone = 0; zone <= 5; ++zone)
    for (int level = 1; level <= 5; ++level) {
      if (!menuLevel(zone, level)) continue;
      char name[64];
      std::snprintf(name, sizeof name, "Level%d-%d.raw", zone, level);
      LevelEntry& e = g.level->entries[zone][level];
      if (!e.defined) {
        problem("Level.txt", std::string("no record for ") + name);
        continue;
      }
      if (e.difficulty < previousDifficulty) problem("Level.txt", std::string("difficulty falls at ") + name);
      previousDifficulty = e.difficulty;
      // A slot is only checked when its kind matches its own index.
      for (int k = 0; k < kAllowedSlots; ++k)
        if (e.allowed[k].limit > 0 && e.allowed[k].kind == k && !findStructureKind(t, k, 1))
          problem("Level.txt", std::string(name) + ": allows kind " + std::to_string(k) + " that the table lacks");
      if (e.eventCount < 2) problem("Level.txt", std::string(name) + ": needs at least two events");
      // The column and structure checks below only run once the image has loaded.
      if (!loadLevel(*g.level, zone, level)) {
        problem(name, "does not load");
        continue;
      }
      // Regions: each column of a region one run of at least two pixels.
      const unsigned char* img = g.level->image;
      // Every region is checked in every column. A column in region 3 at y 40-45 and again at y
      // 50-52 gives runs = 2 (hole or overhang), and one lone pixel gives count = 1.
      for (int r = 0; r < 100; ++r)
        for (int x = 0; x < kImageSide; ++x) {
          int runs = 0, count = 0;
          bool prev = false;
          for (int y = 0; y < kImageSide; ++y) {
            bool on = img[3 * (kImageSide * y + x) + 1] == r;
            if (on && !prev) runs++;
            count += on;
            prev = on;
          }
          if (runs > 1) problem(name, "region " + std::to_string(r) + " has a hole or overhang in column " + std::to_string(x));
          if (count == 1) problem(name, "region " + std::to_string(r) + " has a single pixel in column " + std::to_string(x));
        }
      bool exit = false, source = false;
      // Slot 0 is skipped.
      for (int i = 1; i < kStructureSlots; ++i) {
        Structure& s = *g.structures[i];
        if (!s.active) continue;
        used.insert(s.kind);
        if (s.kind == 0) exit = true;
        if ((s.kind >= 200 && s.kind <= 202) || (s.kind >= 210 && s.kind <= 212)) {
          source = true;
          bool covered = false;
          // Every event's spawn area is tried by switching g.eventIndex. It is reset to 0
          // afterwards so later checks see the first event.
          for (int k = 0; k < e.eventCount; ++k) {
            g.eventIndex = k;
            covered = covered || spawnAreaValue(g, i) > 0.001f;
          }
          g.eventIndex = 0;
          if (!covered) problem(name, "a source lies in no spawn area of any event");
        }
      }
      if (!exit) problem(name, "has no exit");
      if (!source) problem(name, "has no source");
      char desc[64];
      std::snprintf(desc, sizeof desc, "L%d-%d.txt", zone, level);
      std::vector<runner::PlanStep> plan;
      std::string error;
      if (!runner::readPlan(descDir / desc, plan, error)) problem(desc, error);
      // Only "place" steps are checked. Their kinds are also counted as used, together with the
      // level's loaded structures.
      for (auto& p : plan) {
        if (p.action != "place") continue;
        used.insert(p.kind);
        // The range is checked first so that e.allowed is only indexed within kAllowedSlots.
        if (p.kind < 0 || p.kind >= kAllowedSlots || e.allowed[p.kind].limit <= 0)
          problem(desc, "plan places kind " + std::to_string(p.kind) + " that the level does not allow");
      }
    }
  for (int i = 0; i < t.structureKindCount; ++i) {
    int k = t.structureKinds[i].kind;
    // Kind 250 is exempt. used gathers kinds from every menu level's structures and plans.
    if (k != 250 && !used.count(k)) problem("Structure.txt", "kind " + std::to_string(k) + " is used by no level");
  }
  std::printf("levelgen: validation %s (%d problems)\n", problems ? "failed" : "passed", problems);
  return problems ? 1 : 0;
}

}  // namespace

// Both commands take exactly two directories. Anything else prints the usage line and returns 2.
int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "render") == 0) return renderAll(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "validate") == 0) return validate(argv[2], argv[3]);
  std::printf("usage: levelgen render <description dir> <output dir> | validate <resource dir> <description dir>\n");
  return 2;
}
