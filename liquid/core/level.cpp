// Level images: placing structures and particles, tracing terrain regions, terrain queries.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "liquid/core/LiquidCore.h"
#include "liquid/core/detail.h"
#include "math/ZvGeometry.h"
#include "math/ZvScalar.h"
#include "math/ZvVector.h"

namespace {

// Column extents of one terrain region, gathered while the image is scanned: for each x, whether
// the region has a pixel there and the smallest (low) and largest (high) y recorded for it. The
// sentinels (low 100000, high 0, xMin 10000, xMax 0) are chosen so the first real value replaces
// them through std::min and std::max.
struct Columns {
  bool used[kImageSide] = {};
  int low[kImageSide];
  int high[kImageSide];
  int xMin = 10000, xMax = 0;
  Columns() {
    for (int i = 0; i < kImageSide; ++i) low[i] = 100000, high[i] = 0;
  }
};

// Scales image coordinates by pixelSize and shifts them by worldOrigin; fractional or out-of-image
// inputs are allowed, e.g. x - 1 for an outline point one column to the left.
cpVect pixelWorld(const Gameplay& g, double x, double y) {
  return cpv(x * g.pixelSize.x + g.worldOrigin.x, y * g.pixelSize.y + g.worldOrigin.y);
}

// Traces one region's outline; false when it does not fit the point table.
bool traceRegion(Gameplay& g, Region& r, const Columns& c) {
  r.pointCount = 0;
  // Returns false once the point table is full, and every caller then abandons the whole trace.
  auto add = [&](cpVect p, unsigned char flag) {
    if (r.pointCount >= kMaxRegionPoints) return false;
    r.points[r.pointCount] = p;
    r.pointFlags[r.pointCount] = flag;
    r.pointCount++;
    return true;
  };
  // Drops the newest point when it lies on the same y as the point before it and is less than 8
  // pixels away in x, so short flat steps collapse into one corner; run ends (endOfRun) are always
  // kept.
  auto mergeFlat = [&](bool endOfRun) {
    if (endOfRun || r.pointCount < 2) return;
    cpVect a = r.points[r.pointCount - 2], b = r.points[r.pointCount - 1];
    if (a.y == b.y && std::fabs(b.x - a.x) / g.pixelSize.x < 8) r.pointCount--;
  };
  // Outside the region's columns these return neutral values (high 0, low 100000), so the steps at
  // either end of a run differ sharply and the end columns are kept.
  auto hAt = [&](int x) { return x >= 0 && x < kImageSide && c.used[x] ? c.high[x] : 0; };
  auto lAt = [&](int x) { return x >= 0 && x < kImageSide && c.used[x] ? c.low[x] : 100000; };
  // Lower run (the region's bottom in the image), left to right.
  for (int x = c.xMin; x <= c.xMax; ++x) {
    // A column is kept only where the step into it differs from the step out of it; heights 10,
    // 12, 14 give d1 = d2 = 2 at the middle column, which is skipped as part of a straight slope.
    int d1 = hAt(x) - hAt(x - 1), d2 = hAt(x + 1) - hAt(x);
    if (d1 == d2) continue;
    bool first = x == c.xMin, last = x == c.xMax;
    // Bottom points sit one pixel past the column's largest y, and the first column is shifted one
    // column left. Flag 1 marks the run's last point and 0 marks the others.
    if (c.used[x] && !add(pixelWorld(g, first ? x - 1 : x, hAt(x) + 1), last ? 1 : 0)) return false;
    mergeFlat(first || last);
  }
  // Upper run, right to left.
  for (int x = c.xMax; x >= c.xMin; --x) {
    int d1 = lAt(x) - lAt(x - 1), d2 = lAt(x + 1) - lAt(x);
    if (d1 == d2) continue;
    bool first = x == c.xMax, last = x == c.xMin;
    // Top points sit two pixels before the column's smallest y and are all flagged 1; the leftmost
    // column again moves one column left, so both runs reach the same x.
    if (c.used[x] && !add(pixelWorld(g, last ? x - 1 : x, lAt(x) - 2), 1)) return false;
    mergeFlat(first || last);
  }
  // Fewer than three points cannot enclose an area, so the region is rejected.
  if (r.pointCount < 3) return false;
  // Repeating point 0 closes the outline; the edge and segment loops below therefore include the
  // closing side.
  if (!add(r.points[0], 1)) return false;
  // Each interior point k gets the average of the normals of its incoming and outgoing segments,
  // with a zero normal for a zero-length segment, stored at index k - 1.
  for (int k = 1; k <= r.pointCount - 2; ++k) {
    VECTOR zAxis = ZvVector(0, 0, 1);
    VECTOR in = ZvSub(ZvVector(r.points[k].x, r.points[k].y, 0), ZvVector(r.points[k - 1].x, r.points[k - 1].y, 0));
    VECTOR out = ZvSub(ZvVector(r.points[k + 1].x, r.points[k + 1].y, 0), ZvVector(r.points[k].x, r.points[k].y, 0));
    VECTOR n1 = ZvMagnitude(in) > 0 ? ZvGetNormal(in, zAxis, 0) : ZvVector(0, 0, 0);
    VECTOR n2 = ZvMagnitude(out) > 0 ? ZvGetNormal(out, zAxis, 0) : ZvVector(0, 0, 0);
    VECTOR n = ZvMultiply(ZvAdd(n1, n2), 0.5f);
    r.normals[k - 1][0] = n.x, r.normals[k - 1][1] = n.y, r.normals[k - 1][2] = n.z;
  }
  // Bounds are seeded at 100 and -100 so the first point pulls them inward; pointInTerrain uses
  // them to reject points quickly.
  r.minX = r.minY = 100;
  r.maxX = r.maxY = -100;
  float run = 0;
  for (int k = 0; k < r.pointCount; ++k) {
    cpVect p = r.points[k];
    r.minX = std::min(r.minX, static_cast<float>(p.x));
    r.minY = std::min(r.minY, static_cast<float>(p.y));
    r.maxX = std::max(r.maxX, static_cast<float>(p.x));
    r.maxY = std::max(r.maxY, static_cast<float>(p.y));
    // segments[k] is point k minus the next point (wrapping to point 0), and lengths[k] is the
    // outline distance walked before segment k; e.g. segment lengths 3, 4, 5 give lengths 0, 3, 7.
    r.segments[k] = k + 1 < r.pointCount ? cpvsub(p, r.points[k + 1]) : cpvsub(p, r.points[0]);
    r.lengths[k] = run;
    run += static_cast<float>(cpvlength(r.segments[k]));
  }
  return true;
}

// Every particle and structure slot is emptied: bond links are released before each particle's own
// physics, counts and the removal, impact and queued-spawn tables are zeroed, and deferred work
// and terrain are cleared last.
void clearWorld(Gameplay& g) {
  for (int i = 0; i < kParticleSlots; ++i) {
    releaseParticleLinks(g, i);
    Particle& p = *g.particles[i];
    releaseParticlePhysics(p);
    p.alive = false;
    p.force = cpvzero;
  }
  for (int i = 0; i < kStructureSlots; ++i) {
    Structure& s = *g.structures[i];
    releaseStructurePhysics(s);
    s.active = false;
  }
  g.particleCount = 0;
  g.structureCount = 0;
  g.particleRemovalCount = g.structureRemovalCount = g.impactCount = 0;
  std::memset(g.internals->queuedParticle, 0, sizeof g.internals->queuedParticle);
  std::memset(g.internals->queuedStructure, 0, sizeof g.internals->queuedStructure);
  liquid::clearDeferred(g);
  clearTerrain(g);
}

// Prints and stores "file: what" in loadProblem, tears down the partly built world, and returns
// false so a caller can return its result directly.
bool failLevel(Gameplay& g, const char* file, const char* what) {
  std::printf("%s: %s\n", file, what);
  g.loadProblem = std::string(file) + ": " + what;
  clearWorld(g);
  return false;
}

}  // namespace

// Each edge shape and region body is removed from the space it belongs to, if any, before it is
// freed, and its pointer is set to null so a second call does nothing with it.
void clearTerrain(Gameplay& g) {
  Level& L = *g.level;
  if (L.regions) {
    for (int i = 0; i < kMaxRegions; ++i) {
      Region& r = L.regions[i];
      for (int k = 0; k < r.edgeCount; ++k) {
        if (cpSpace* sp = cpShapeGetSpace(r.edges[k])) cpSpaceRemoveShape(sp, r.edges[k]);
        cpShapeFree(r.edges[k]);
        r.edges[k] = nullptr;
      }
      r.edgeCount = 0;
      if (r.body) {
        if (cpSpace* sp = cpBodyGetSpace(r.body)) cpSpaceRemoveBody(sp, r.body);
        cpBodyFree(r.body);
        r.body = nullptr;
      }
      // The region table (some 15 MB) is kept from level to level; only the regions a level
      // used are cleared.
      if (r.present || r.pointCount != 0 || r.anchor.x != 0 || r.anchor.y != 0) r = Region();
    }
  }
  L.regionCount = 0;
}

// Gives the region one static body and a zero-radius segment for each pair of consecutive outline
// points; consecutive duplicates are skipped because a zero-length segment has no direction. The
// last pair reaches the repeated first point, which closes the shape. Each edge gets collision
// type 2000 + collisionOffset and is tagged with the region index and the terrain role.
void addRegionEdges(Gameplay& g, Region& r, int index) {
  r.body = cpBodyNewStatic();
  cpSpaceAddBody(g.space, r.body);
  r.edgeCount = 0;
  for (int k = 0; k + 1 < r.pointCount; ++k) {
    if (cpveql(r.points[k], r.points[k + 1])) continue;
    cpShape* e = cpSegmentShapeNew(r.body, r.points[k], r.points[k + 1], 0);
    cpShapeSetElasticity(e, r.elasticity);
    cpShapeSetFriction(e, r.friction);
    cpShapeSetCollisionType(e, static_cast<cpCollisionType>(2000 + r.collisionOffset));
    setShapeTag(e, index, kRoleTerrain);
    cpSpaceAddShape(g.space, e);
    r.edges[r.edgeCount++] = e;
  }
}

bool loadLevelFromImage(Level& L, int zone, int levelNumber, const unsigned char* image, size_t size) {
  Gameplay& g = *L.game;
  char file[64];
  std::snprintf(file, sizeof file, "Level%d-%d.raw", zone, levelNumber);
  // The range is checked before entries[zone][levelNumber] is indexed.
  if (zone < 0 || zone >= kZones || levelNumber < 0 || levelNumber >= kLevelsPerZone)
    return failLevel(g, file, "zone or level outside the level book");
  if (!L.entries[zone][levelNumber].defined) return failLevel(g, "Level.txt", "no record for this level");
  // The image must be exactly kImageBytes; loadLevel reads one byte more than that, so an overlong
  // file also fails here.
  if (size != static_cast<size_t>(kImageBytes)) return failLevel(g, file, "the image is not 240 x 240 RGB (172800 bytes)");
  if (!g.tablesLoaded) return failLevel(g, file, "the kind tables are not loaded");

  clearWorld(g);
  L.zone = zone;
  L.level = levelNumber;
  g.zone = zone;
  g.levelNumber = levelNumber;
  LevelEntry& e = L.entries[zone][levelNumber];
  g.money = e.money;
  g.lives = e.lives;
  g.ambientTemperature = e.ambientTemperature;
  g.maxParticles = e.maxParticles;
  g.rewardFactor = e.rewardFactor;
  g.gravityFactor = e.gravityFactor;
  g.waveClock = g.gameTime = 0;
  g.started = g.paused = false;
  g.eventIndex = 0;
  g.eventSoundPlayed = false;
  g.loseSoundPlayed = 0;
  g.levelOver = false;
  g.lastVerdict = 0;
  g.endHighlightCount = 0;
  g.clockBase = g.hooks.elapsedSeconds ? static_cast<float>(g.hooks.elapsedSeconds()) : 0;
  g.wallClock = 0;
  g.tickDebt = 0;
  g.frameStart = g.clockBase;
  g.particleCount = 1;
  g.structureCount = 1;
  g.messageShown = false;
  // In zones 0 and 1, a level with events shows its first event message at load, with timer 10000
  // and a sound.
  if (zone <= 1 && e.eventCount > 0) {
    g.messageShown = true;
    g.messageTimer = 10000;
    g.message = e.events[0].message;
    playSound(g, 19);
  }
  std::memcpy(L.image, image, kImageBytes);
  // The region table is allocated once and kept; clearTerrain resets only the regions a level
  // used.
  if (L.regions == nullptr) L.regions = new Region[kMaxRegions];
  L.regionCount = 0;
  // Being static, the table outlives each call, so all 100 entries (one per terrain value G 0..99)
  // are reset here.
  static Columns cols[100];
  for (auto& c : cols) c = Columns();
  ObjectTemplate& t = *g.objectTemplates;
  // A white pixel holds nothing: rows of them are passed over whole.
  static const std::vector<unsigned char> whiteRow(3 * kImageSide, 255);
  for (int y = 0; y < kImageSide; ++y) {
    if (std::memcmp(&L.image[3 * kImageSide * y], whiteRow.data(), whiteRow.size()) == 0) continue;
    for (int x = 0; x < kImageSide; ++x) {
      const unsigned char* px = &L.image[3 * (kImageSide * y + x)];
      int R = px[0], G = px[1], B = px[2];
      cpVect world = pixelWorld(g, x, y);
      // R below 255 places structure kind R; G 201..254 gives level G - 200, any other G gives
      // level 1. E.g. pixel (12, 203, 150) places kind 12 at level 3, invincible and unsellable.
      if (R < 255) {
        int lv = G >= 201 && G <= 254 ? G - 200 : 1;
        Structure* kind = findStructureKind(t, R, lv);
        if (!kind) return failLevel(g, file, "a structure pixel names a kind the structure table lacks");
        int slot = findFreeStructureSlot(g);
        if (slot < 0) return failLevel(g, file, "more structures than the structure table holds");
        Structure& s = *g.structures[slot];
        copyStructure(s, *kind);
        s.active = true;
        s.levelPlaced = true;
        s.position = world;
        // Placed structures are 1.22 times the kind's size and draw with its large model, which is
        // swapped into model.
        s.width *= 1.22f;
        s.height *= 1.22f;
        s.buildCountdown = 0;
        // Mode 1 replaces both factors, which computeBreakLimits later blends by angle.
        if (e.mode == 1) s.factorA = s.factorB = 0.0325f;
        std::swap(s.model, s.modelLarge);
        if (B == 150) s.invincible = s.unsellable = true;
        if (B == 151) s.unsellable = true;
        addStructureBody(g, s, slot);
        if (s.kind == 20) cpBodySetAngle(s.body, 2 * M_PI * ZvRandP());
        g.structureCount += 1;
        // Each placed structure counts against every build allowance of its kind that has a limit.
        for (auto& a : e.allowed)
          if (a.kind == R && a.limit > 0) a.built += 1;
      }
      // G below 100 is a terrain pixel of region G, and 100..199 anchors region G - 100. Values
      // 200..254, which structure pixels also use for their level, name no region, so the two uses
      // of G do not collide.
      if (G < 255) {
        int region = G < 100 ? G : G - 100;
        if (region >= 100) region = -1;  // anchors of 200 and above name no region
        if (G < 100) {
          Region& r = L.regions[G];
          Columns& c = cols[G];
          r.present = true;
          c.xMin = std::min(c.xMin, x);
          c.xMax = std::max(c.xMax, x);
          // A column's first pixel only marks it used, and only later pixels update low and high;
          // a column with a single pixel therefore keeps low at 100000 and is rejected after the
          // scan.
          if (!c.used[x]) {
            c.used[x] = true;
          } else {
            c.low[x] = std::min(c.low[x], y);
            c.high[x] = std::max(c.high[x], y);
          }
        } else if (region >= 0) {
          L.regions[region].anchor = world;
        }
      }
      // Any B other than 150, 151 and 255 spawns particle kind B at level 1, at rest and at
      // ambient temperature; 150 and 151 are structure flags.
      if (B < 150 || (B >= 152 && B <= 254)) {
        Particle* kind = findParticleKind(t, B, 1);
        if (!kind) return failLevel(g, file, "a particle pixel names a kind the particle table lacks");
        int slot = findFreeParticleSlot(g);
        if (slot < 0) return failLevel(g, file, "more particles than the particle table holds");
        Particle& p = *g.particles[slot];
        copyParticle(p, *kind);
        p.alive = true;
        p.position = world;
        p.velocity = cpvzero;
        p.temperature = static_cast<float>(g.ambientTemperature);
        addParticleBody(g, p, slot);
      }
    }
  }
  // Regions are traced only after the whole image has been scanned, because column extents need
  // every pixel.
  for (int gi = 0; gi < 100; ++gi) {
    Region& r = L.regions[gi];
    if (!r.present) continue;
    Columns& c = cols[gi];
    for (int x = c.xMin; x <= c.xMax; ++x)
      if (c.used[x] && c.low[x] == 100000)
        return failLevel(g, file, "a terrain region has a column of a single pixel");
    // All terrain gets the same elasticity 0.3, friction 0.4 and collision offset 0.
    if (!traceRegion(g, r, c)) return failLevel(g, file, "a terrain region cannot be traced (too many corners)");
    r.elasticity = 0.3f;
    r.friction = 0.4f;
    r.collisionOffset = 0;
    addRegionEdges(g, r, gi);
    L.regionCount++;
  }
  if (g.hooks.levelLoaded) g.hooks.levelLoaded(g);
  startLevel(g);
  setParticleCollisions(g, true);
  return true;
}

// Reloads the level table on each call; a table failure clears the world without setting
// loadProblem.
bool loadLevel(Level& L, int zone, int levelNumber) {
  Gameplay& g = *L.game;
  if (!loadLevelTable(L)) {
    clearWorld(g);
    return false;
  }
  char file[64];
  std::snprintf(file, sizeof file, "Level%d-%d.raw", zone, levelNumber);
  std::ifstream in(g.resourceFile(file), std::ios::binary);
  if (!in) return failLevel(g, file, "cannot open the file");
  // One byte beyond the image is requested, so an overlong file yields kImageBytes + 1 and fails
  // the size check, while a short file yields its real length.
  std::vector<unsigned char> bytes(kImageBytes + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  size_t got = static_cast<size_t>(in.gcount());
  return loadLevelFromImage(L, zone, levelNumber, bytes.data(), got);
}

namespace {
// Parity test: counts the outline edges whose y-span contains y and that have an endpoint at or
// right of x, and separately at or left of x; the point is inside only when both counts are odd.
bool insideRegion(const Region& r, double x, double y) {
  int right = 0, left = 0;
  for (int k = 0; k < r.pointCount; ++k) {
    cpVect a = r.points[k], b = r.points[k + 1 < r.pointCount ? k + 1 : 0];
    double lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
    if (y < lo || y > hi) continue;
    if (a.x >= x || b.x >= x) right++;
    if (a.x <= x || b.x <= x) left++;
  }
  return (right & 1) && (left & 1);
}
}  // namespace

// Returns 1 for the first present region whose bounds (widened by 0.01) and outline both contain
// the point; regions with fewer than two points are skipped.
int pointInTerrain(Level& L, float x, float y) {
  if (!L.regions) return 0;
  for (int i = 0; i < kMaxRegions; ++i) {
    const Region& r = L.regions[i];
    if (!r.present || r.pointCount < 2) continue;
    if (x < r.minX - 0.01f || x > r.maxX + 0.01f || y < r.minY - 0.01f || y > r.maxY + 0.01f) continue;
    if (insideRegion(r, x, y)) return 1;
  }
  return 0;
}

// Each polygon vertex of the main and extra shapes is moved into world space with the structure
// body's rotation and position. Any vertex inside terrain gives 1. Only vertices are tested, so an
// edge crossing terrain between two outside vertices still gives 0.
int shapeInTerrain(Level& L, Structure& s) {
  if (!s.body || !s.shape) return 0;
  cpVect rot = cpBodyGetRotation(s.body), pos = cpBodyGetPosition(s.body);
  auto test = [&](cpShape* shape) {
    if (!shape || cpShapeGetBody(shape) == nullptr) return false;
    int n = cpPolyShapeGetCount(shape);
    for (int i = 0; i < n; ++i) {
      cpVect c = cpPolyShapeGetVert(shape, i);
      // The rotation vector holds (cos, sin): world = (cx·cos − cy·sin, cx·sin + cy·cos) +
      // position.
      double wx = c.x * rot.x - c.y * rot.y + pos.x, wy = c.x * rot.y + c.y * rot.x + pos.y;
      if (pointInTerrain(L, static_cast<float>(wx), static_cast<float>(wy))) return true;
    }
    return false;
  };
  if (test(s.shape)) return 1;
  for (int i = 0; i < s.extraShapeCount; ++i)
    if (test(s.extraShapes[i])) return 1;
  return 0;
}
