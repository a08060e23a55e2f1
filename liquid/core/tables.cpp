// "Level.txt", "Particle.txt" and "Structure.txt": the level book and the kind tables.
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "liquid/core/LiquidCore.h"
#include "liquid/core/detail.h"
#include "math/ZvText.h"
#include "platform/atomic_file.h"

namespace {

// Line source over an in-memory text, read through the game's data-line reader.
struct Lines {
  // Stays null when the text is empty, so next() then reports the end at once.
  FILE* f = nullptr;
  // Used only to name the file in the messages printed by fail().
  const char* file;
  int count = 0;  // data lines read
  // fmemopen reads straight from text's buffer, so text must outlive this object. The cast only
  // fits fmemopen's parameter type; the stream is opened for reading.
  Lines(const std::string& text, const char* fileName) : file(fileName) {
    // fmemopen cannot open a zero-length buffer: an empty text simply has no lines.
    if (!text.empty()) f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  }
  ~Lines() {
    if (f) std::fclose(f);
  }
  // The next data line, or false at the end of the text.
  bool next(char* buf) {
    // Clearing buf first means a caller that reads buf after a false return sees an empty string.
    buf[0] = 0;
    if (!f) return false;
    // count rises only when the reader reports a line, so it always equals the number of data
    // lines handed out.
    if (!readFromLiquid(f, buf)) return false;
    ++count;
    return true;
  }
  // Always returns false, so callers can write return lines.fail(...). The reported number is the
  // count at that moment: the offending line if the line was read but rejected, or the last good
  // line if the text ran out.
  bool fail(const char* what) {
    std::printf("%s: %s (data line %d)\n", file, what, count);
    return false;
  }
};

// Turns CR and LF into spaces so a stored description or message stays on one line; "Hot\r\n"
// becomes "Hot  ".
void blankLineFeeds(char* buf) {
  for (char* c = buf; *c; ++c)
    if (*c == '\n' || *c == '\r') *c = ' ';
}

// Assigning a default-constructed LevelEntry resets every field of the entry.
void resetEntry(LevelEntry& e) { e = LevelEntry(); }

}  // namespace

namespace liquid {

// Resolves the name through resourceFile(), then reads the whole file into text. On failure it
// prints the bare name and returns false.
bool readGameFile(Gameplay& g, const char* name, std::string& text) {
  if (!platform::readWholeFile(g.resourceFile(name), text)) {
    std::printf("%s: cannot open the file\n", name);
    return false;
  }
  return true;
}

}  // namespace liquid

// Expects a count line, then one record per level: a zone and level line, a description, ten
// values, the allowed lines, an event count and the events. Every entry is reset first, so a
// failed parse never leaves part of a book behind.
bool parseLevelTable(Level& level, const std::string& text, const char* fileName) {
  Gameplay* g = level.game;
  for (auto& zone : level.entries)
    for (auto& e : zone) resetEntry(e);
  // Cleared before parsing, so any early return leaves levelCount at 0 and tableLoaded false.
  level.levelCount = 0;
  level.tableLoaded = false;
  Lines lines(text, fileName);
  char buf[1000];
  if (!lines.next(buf)) return lines.fail("the file is empty");
  int n = 0;
  if (std::sscanf(buf, "%d", &n) != 1) return lines.fail("first line is not the number of levels");
  // A count of zero or less is accepted as an empty but loaded book.
  if (n < 1) {
    level.tableLoaded = true;
    return true;
  }
  if (n > kZones * kLevelsPerZone) return lines.fail("more level records than the book holds");
  // Resets the whole book again before reporting, since earlier records may already have been
  // filled.
  auto failAndClear = [&](const char* what) {
    for (auto& zone : level.entries)
      for (auto& e : zone) resetEntry(e);
    return lines.fail(what);
  };
  for (int r = 0; r < n; ++r) {
    int zone = 0, lv = 0;
    if (!lines.next(buf) || std::sscanf(buf, "%d\t%d", &zone, &lv) != 2) return failAndClear("missing zone and level");
    if (zone < 0 || zone >= kZones || lv < 0 || lv >= kLevelsPerZone) return failAndClear("zone or level outside 0-9");
    // A second record naming the same zone and level resets and overwrites the first. levelCount
    // still counts both records.
    LevelEntry& e = level.entries[zone][lv];
    resetEntry(e);
    if (!lines.next(buf)) return failAndClear("missing level description");
    blankLineFeeds(buf);
    e.description = buf;
    if (!lines.next(buf) ||
        std::sscanf(buf, "%d\t%d\t%d\t%d\t%d\t%f\t%d\t%f\t%d\t%d", &e.lives, &e.money, &e.allowedCount,
                    &e.ambientTemperature, &e.maxParticles, &e.rewardFactor, &e.difficulty, &e.gravityFactor,
                    &e.maxUpgradeLevel, &e.mode) != 10)
      return failAndClear("level values line needs 10 fields");
    // A maximum upgrade level of 0 in the file is stored as 100.
    if (e.maxUpgradeLevel == 0) e.maxUpgradeLevel = 100;
    if (e.difficulty < 0 || e.difficulty > 5) return failAndClear("difficulty outside 0-5");
    if (!std::isfinite(e.rewardFactor) || std::fabs(e.rewardFactor) > 1e4 || !std::isfinite(e.gravityFactor) ||
        std::fabs(e.gravityFactor) > 100)
      return failAndClear("reward or gravity factor out of range");
    if (std::abs(e.lives) > 1000000 || std::abs(e.money) > 10000000 || std::abs(e.ambientTemperature) > 100000)
      return failAndClear("lives, money or temperature out of range");
    // -1 means the whole list: allowedCount becomes 255, and each kind 0 to 254 gets the entry {k,
    // 0, 100}. No allowed lines are read.
    if (e.allowedCount == -1) {
      e.allowedCount = 255;
      for (int k = 0; k < 255; ++k) e.allowed[k] = {k, 0, 100};
    } else {
      if (e.allowedCount < 0 || e.allowedCount > kAllowedSlots) return failAndClear("allowed count out of range");
      // Each line fills allowed[k] by its kind, not by its position. The list can therefore be
      // sparse, and allowedCount counts lines, not the highest kind.
      for (int a = 0; a < e.allowedCount; ++a) {
        int k = 0, limit = 0;
        if (!lines.next(buf) || std::sscanf(buf, "\t%d\t%d", &k, &limit) != 2)
          return failAndClear("allowed line needs a kind and a limit");
        if (k < 0 || k >= kAllowedSlots) return failAndClear("allowed kind outside 0-255");
        e.allowed[k].kind = k;
        e.allowed[k].limit = limit;
      }
    }
    // Built counters start at zero for every slot, whichever branch filled the list.
    for (auto& a : e.allowed) a.built = 0;
    if (!lines.next(buf) || std::sscanf(buf, "%d", &e.eventCount) != 1) return failAndClear("missing event count");
    if (e.eventCount < 0 || e.eventCount > kMaxEvents) return failAndClear("event count outside 0-20");
    // Set even when eventCount is 0.
    e.events[0].started = 0;
    for (int k = 0; k < e.eventCount; ++k) {
      LevelEvent& ev = e.events[k];
      if (!lines.next(buf) || std::sscanf(buf, "\t%d\t%d", &ev.time, &ev.spawnCount) != 2)
        return failAndClear("event line needs a time and a spawn count");
      if (ev.spawnCount < 0 || ev.spawnCount > kMaxSpawns) return failAndClear("spawn count outside 0-20");
      // Only zones 0 and 1 carry highlight boxes and a message per event. Events in other zones go
      // straight to their spawn lines.
      if (zone <= 1) {
        if (!lines.next(buf) || std::sscanf(buf, "\t\t%d", &ev.highlightCount) != 1)
          return failAndClear("missing highlight count");
        if (ev.highlightCount < 0 || ev.highlightCount > kMaxHighlights)
          return failAndClear("highlight count outside 0-20");
        for (int h = 0; h < ev.highlightCount; ++h) {
          float x, y, w, hh;
          if (!lines.next(buf) || std::sscanf(buf, "\t\t%f\t%f\t%f\t%f", &x, &y, &w, &hh) != 4)
            return failAndClear("highlight line needs 4 numbers");
          ev.highlightPos[h] = cpv(x, y);
          ev.highlightSize[h] = cpv(w, hh);
        }
        if (!lines.next(buf)) return failAndClear("missing event message");
        blankLineFeeds(buf);
        ev.message = buf;
        // A message that starts with '*' marks an event that does not pause.
        ev.pauses = buf[0] != '*';
      }
      for (int s = 0; s < ev.spawnCount; ++s) {
        float x, y, rad, v;
        if (!lines.next(buf) || std::sscanf(buf, "\t\t%f\t%f\t%f\t%f", &x, &y, &rad, &v) != 4)
          return failAndClear("spawn line needs 4 numbers");
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(rad) || !std::isfinite(v))
          return failAndClear("spawn values must be finite");
        // Level units become world units: x = 10 with pixelSize.x = 2 and worldOrigin.x = 5 gives
        // 25. The radius is scaled by pixelSize.x alone, and v is kept as read.
        ev.spawns[s] = {static_cast<float>(x * g->pixelSize.x + g->worldOrigin.x),
                        static_cast<float>(y * g->pixelSize.y + g->worldOrigin.y),
                        static_cast<float>(rad * g->pixelSize.x), v};
      }
    }
    // Set only after the whole record has parsed.
    e.defined = true;
  }
  level.levelCount = n;
  level.tableLoaded = true;
  return true;
}

// A read failure clears tableLoaded but leaves the entries as they were. Only a parse resets them.
bool loadLevelTable(Level& level) {
  std::string text;
  if (!liquid::readGameFile(*level.game, "Level.txt", text)) {
    level.tableLoaded = false;
    return false;
  }
  return parseLevelTable(level, text, "Level.txt");
}

namespace {

// Only the first particleKindCount entries are destroyed and rebuilt in place. Each is rebuilt
// with t.game, so t.game must be set first.
void clearParticleKinds(ObjectTemplate& t) {
  for (int i = 0; i < t.particleKindCount; ++i) {
    t.particleKinds[i].~Particle();
    new (&t.particleKinds[i]) Particle(t.game);
  }
  t.particleKindCount = 0;
}

void clearStructureKinds(ObjectTemplate& t) {
  for (int i = 0; i < t.structureKindCount; ++i) {
    t.structureKinds[i].~Structure();
    new (&t.structureKinds[i]) Structure(t.game);
  }
  t.structureKindCount = 0;
}

// Expects a count line, then one 23-field line per kind. In a scanf format each run of tabs
// matches any whitespace, so "\t\t" is a plain separator. %s stops at whitespace, so names and
// texture files cannot contain spaces.
bool readParticleKinds(ObjectTemplate& t, const std::string& text, const char* fileName) {
  Gameplay* g = t.game;
  Lines lines(text, fileName);
  char buf[1000];
  int n = 0;
  if (!lines.next(buf) || std::sscanf(buf, "%d", &n) != 1) return lines.fail("first line is not the number of kinds");
  if (n < 0 || n > kParticleSlots) return lines.fail("kind count outside 0-3000");
  for (int i = 0; i < n; ++i) {
    Particle& p = t.particleKinds[i];
    char name[1000], tex[1000];
    if (!lines.next(buf) ||
        std::sscanf(buf, "%999s\t%d\t%d\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t\t%f\t%f\t%f\t%f\t%999s\t%d\t%d\t%d\t%f\t%f\t%f\t%f\t%f",
                    name, &p.kind, &p.level, &p.density, &p.elasticity, &p.friction, &p.temperature, &p.freezePoint,
                    &p.boilPoint, &p.boilMargin, &p.burstPoint, &p.radius, &p.radiusSpread, &p.auxA, tex,
                    &p.textureMode, &p.textureSize, &p.textureAlpha, &p.auxB, &p.colour[0], &p.colour[1],
                    &p.colour[2], &p.auxC) != 23) {
      // A line that fails to scan leaves particleKindCount at i. Entries 0 to i-1 are still the
      // ones that a clear will rebuild.
      t.particleKindCount = i;
      return lines.fail("particle kind line needs 23 fields");
    }
    // Counted before validation, so a kind rejected below is still rebuilt by the clear in
    // parseParticleTable.
    t.particleKindCount = i + 1;
    if (p.kind < 0 || p.kind > 255) return lines.fail("particle kind outside 0-255");
    if (!std::isfinite(p.temperature) || !std::isfinite(p.freezePoint) || !std::isfinite(p.boilPoint) ||
        !std::isfinite(p.boilMargin) || !std::isfinite(p.burstPoint) || !std::isfinite(p.auxB))
      return lines.fail("particle temperatures must be finite");
    // The negated comparisons also reject NaN, which fails every comparison.
    if (!(p.density > 0) || !std::isfinite(p.density) || !(p.radius > 0) || !(p.radius < 100) ||
        !(p.radiusSpread >= 0) || !(p.radiusSpread < 100) || !std::isfinite(p.elasticity) ||
        !std::isfinite(p.friction) || p.friction < 0)
      return lines.fail("particle density, radius, spread or friction out of range");
    p.name = name;
    p.textureFile = tex;
    // Colour channels go from 0-255 to 0-1.
    for (float& c : p.colour) c /= 255.0f;
    // The absolute value keeps sizes positive when an axis is flipped: radius 4 with pixelSize.x =
    // -0.5 becomes 2.
    float px = std::fabs(static_cast<float>(g->pixelSize.x));
    p.radius *= px;
    p.radiusSpread *= px;
    // A template body and circle with unit values. Nothing here adds them to a space.
    p.body = cpBodyNew(1, cpMomentForCircle(1, 0, 1, cpvzero));
    p.shape = cpCircleShapeNew(p.body, 1.0, cpvzero);
    if (g->hooks.loadTexture) p.texture = g->hooks.loadTexture(*g, p.textureFile, p.textureSize, p.textureMode, p.textureAlpha);
  }
  return true;
}

}  // namespace

// Clearing both before and after means a failed read leaves particleKindCount at 0.
bool parseParticleTable(ObjectTemplate& t, const std::string& text, const char* fileName) {
  clearParticleKinds(t);
  if (readParticleKinds(t, text, fileName)) return true;
  clearParticleKinds(t);  // a table read half is no table
  return false;
}

// t.game is set before parsing because both clearing and reading use it.
bool loadParticleTable(ObjectTemplate& t, Gameplay* game) {
  t.game = game;
  std::string text;
  if (!liquid::readGameFile(*game, "Particle.txt", text)) return false;
  return parseParticleTable(t, text, "Particle.txt");
}

namespace {

// Each kind takes a 24-field line followed by a description line. Validation runs only after both
// lines are read.
bool readStructureKinds(ObjectTemplate& t, const std::string& text, const char* fileName) {
  Gameplay* g = t.game;
  Lines lines(text, fileName);
  char buf[1000];
  int n = 0;
  if (!lines.next(buf) || std::sscanf(buf, "%d", &n) != 1) return lines.fail("first line is not the number of kinds");
  if (n < 0 || n > kStructureSlots) return lines.fail("kind count outside 0-400");
  for (int i = 0; i < n; ++i) {
    Structure& s = t.structureKinds[i];
    char name[1000], tex[1000], model[1000];
    if (!lines.next(buf) ||
        std::sscanf(buf, "%999s\t%d\t%d\t%f\t%f\t%f\t%f\t%f\t%f\t%d\t%d\t%d\t%f\t%f\t%d\t%f\t%f\t%999s\t%d\t%d\t%d\t%999s\t%d\t%d",
                    name, &s.kind, &s.level, &s.valueA, &s.elasticity, &s.friction, &s.width, &s.height, &s.depth,
                    &s.shapeType, &s.price, &s.saleValue, &s.heatPerContact, &s.energyPerUse, &s.firedKind,
                    &s.factorA, &s.factorB, tex, &s.textureMode, &s.textureSize, &s.textureAlpha, model, &s.valueG,
                    &s.rocks) != 24) {
      // As with particles, the count covers only fully scanned entries, and the count at 751
      // includes the entry being checked.
      t.structureKindCount = i;
      return lines.fail("structure kind line needs 24 fields");
    }
    t.structureKindCount = i + 1;
    if (!lines.next(buf)) return lines.fail("missing structure description");
    blankLineFeeds(buf);
    s.description = buf;
    if (s.kind < 0 || s.kind > 255) return lines.fail("structure kind outside 0-255");
    // The size bounds apply in file units, before scaling. The !(x > y) form also rejects NaN.
    if (!(s.width > 0.5f) || !(s.width < 240) || !(s.height > 0.5f) || !(s.height < 240) || !std::isfinite(s.depth) ||
        !std::isfinite(s.valueA) || !std::isfinite(s.elasticity) || !std::isfinite(s.friction) ||
        !std::isfinite(s.heatPerContact) || !std::isfinite(s.energyPerUse) || !std::isfinite(s.factorA) ||
        !std::isfinite(s.factorB))
      return lines.fail("structure size or value out of range");
    if (s.rocks < 0 || s.rocks > 100) return lines.fail("rocks outside 0-100");
    if (std::abs(s.price) > 1000000 || std::abs(s.saleValue) > 1000000) return lines.fail("price or sale value out of range");
    if (s.firedKind < 0 || s.firedKind > 255) return lines.fail("fired kind outside 0-255");
    // A factor within 0.01 of 1 is replaced by 0.15: 1.005 becomes 0.15, while 1.02 is kept.
    if (std::fabs(s.factorA - 1.0f) < 0.01f) s.factorA = 0.15f;
    if (std::fabs(s.factorB - 1.0f) < 0.01f) s.factorB = 0.15f;
    // Width scales with the x axis; height and depth scale with the y axis.
    s.width *= std::fabs(static_cast<float>(g->pixelSize.x));
    s.height *= std::fabs(static_cast<float>(g->pixelSize.y));
    s.depth *= std::fabs(static_cast<float>(g->pixelSize.y));
    // Names are read with %s, so underscores stand for spaces: "Heat_Pipe" is stored as "Heat
    // Pipe".
    for (char* c = name; *c; ++c)
      if (*c == '_') *c = ' ';
    s.name = name;
    s.textureFile = tex;
    s.modelFile = model;
    s.extraShapeCount = 0;
    s.body = cpBodyNewKinematic();
    // The box is centred on the body, w wide and h high. The Raw constructor takes these corners
    // as given, with no hull computed, and a radius of 0.
    cpVect box[4] = {cpv(-s.width / 2, -s.height / 2), cpv(-s.width / 2, s.height / 2), cpv(s.width / 2, s.height / 2),
                     cpv(s.width / 2, -s.height / 2)};
    s.shape = cpPolyShapeNewRaw(s.body, 4, box, 0);
    if (g->hooks.loadTexture) s.texture = g->hooks.loadTexture(*g, s.textureFile, s.textureSize, s.textureMode, s.textureAlpha);
    if (g->hooks.loadModel) {
      // Loaded at scales 1 and 1.22. exitParticle copies modelLarge from a level-2 kind when a
      // particle reaches an exit.
      s.model = g->hooks.loadModel(*g, s.modelFile, 1.0f);
      s.modelLarge = g->hooks.loadModel(*g, s.modelFile, 1.22f);
    }
  }
  return true;
}

}  // namespace

bool parseStructureTable(ObjectTemplate& t, const std::string& text, const char* fileName) {
  clearStructureKinds(t);
  if (readStructureKinds(t, text, fileName)) return true;
  clearStructureKinds(t);
  return false;
}

// Unlike loadParticleTable, this does not set t.game, so it must already be set.
bool loadStructureTable(ObjectTemplate& t) {
  std::string text;
  if (!liquid::readGameFile(*t.game, "Structure.txt", text)) return false;
  return parseStructureTable(t, text, "Structure.txt");
}

// A linear search for the first kind matching both kind and level, so duplicates after the first
// are never found. Returns null when there is no match.
Particle* findParticleKind(ObjectTemplate& t, int kind, int level) {
  for (int i = 0; i < t.particleKindCount; ++i)
    if (t.particleKinds[i].kind == kind && t.particleKinds[i].level == level) return &t.particleKinds[i];
  return nullptr;
}

Structure* findStructureKind(ObjectTemplate& t, int kind, int level) {
  for (int i = 0; i < t.structureKindCount; ++i)
    if (t.structureKinds[i].kind == kind && t.structureKinds[i].level == level) return &t.structureKinds[i];
  return nullptr;
}

// Reloads textures and both models for every loaded kind from the stored file names and settings.
// Bodies and shapes are left untouched.
void reloadStructureGraphics(ObjectTemplate& t) {
  Gameplay* g = t.game;
  for (int i = 0; i < t.structureKindCount; ++i) {
    Structure& s = t.structureKinds[i];
    if (g->hooks.loadTexture) s.texture = g->hooks.loadTexture(*g, s.textureFile, s.textureSize, s.textureMode, s.textureAlpha);
    if (g->hooks.loadModel) {
      s.model = g->hooks.loadModel(*g, s.modelFile, 1.0f);
      s.modelLarge = g->hooks.loadModel(*g, s.modelFile, 1.22f);
    }
  }
}
