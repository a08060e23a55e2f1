#include "tools/coursegen/hole.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/coursegen/features.h"

namespace coursegen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kYard = 0.2;        // grid cells per yard (one cell is 5 yards)
constexpr double kStep = 257.0 / 255.0 / 24.0 * 5.0;  // yards of height per file value
constexpr double kInf = 1e9;

// ---- deterministic random numbers and noise ----

struct Rng {
  uint64_t state;
  explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
  double range(double a, double b) { return a + (b - a) * unit(); }
  bool chance(double p) { return unit() < p; }
  int pick(int n) { return int(next() % uint64_t(n)); }
  double sign() { return chance(0.5) ? 1.0 : -1.0; }
};

uint32_t hash3(int32_t x, int32_t z, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(z) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

double lattice(int x, int z, uint32_t seed) { return double(hash3(x, z, seed) & 0xFFFFFF) / double(0xFFFFFF) * 2.0 - 1.0; }

double smooth01(double t) { return t * t * (3.0 - 2.0 * t); }

double valueNoise(double x, double z, uint32_t seed) {
  const double fx = std::floor(x), fz = std::floor(z);
  const int ix = int(fx), iz = int(fz);
  const double tx = smooth01(x - fx), tz = smooth01(z - fz);
  const double a = lattice(ix, iz, seed), b = lattice(ix + 1, iz, seed);
  const double c = lattice(ix, iz + 1, seed), d = lattice(ix + 1, iz + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

double fbm(double x, double z, uint32_t seed, int octaves) {
  double sum = 0, amp = 1, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * valueNoise(x, z, seed + uint32_t(i) * 101u);
    norm += amp;
    amp *= 0.5;
    x *= 2.03;
    z *= 2.03;
  }
  return sum / norm;
}

double smoothstep(double e0, double e1, double x) {
  if (x <= e0) return 0.0;
  if (x >= e1) return 1.0;
  return smooth01((x - e0) / (e1 - e0));
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// ---- plane geometry in grid cells ----

struct V2 {
  double x = 0, z = 0;
};
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.z + b.z}; }
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.z - b.z}; }
V2 operator*(V2 a, double s) { return {a.x * s, a.z * s}; }
double dot(V2 a, V2 b) { return a.x * b.x + a.z * b.z; }
double len(V2 a) { return std::sqrt(dot(a, a)); }
V2 heading(double angle) { return {std::sin(angle), std::cos(angle)}; }
V2 perp(V2 a) { return {-a.z, a.x}; }

struct PathHit {
  double dist = kInf;
  double s = 0;      // arc length of the closest point
  double side = 0;   // signed lateral offset (positive to the left of travel)
};

struct Polyline {
  std::vector<V2> pts;
  std::vector<double> cum;
  void finish() {
    cum.assign(pts.size(), 0.0);
    for (size_t i = 1; i < pts.size(); ++i) cum[i] = cum[i - 1] + len(pts[i] - pts[i - 1]);
  }
  double length() const { return cum.empty() ? 0.0 : cum.back(); }
  PathHit closest(V2 p) const {
    PathHit best;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      const V2 a = pts[i], d = pts[i + 1] - pts[i];
      const double l2 = dot(d, d);
      double t = l2 > 0 ? dot(p - a, d) / l2 : 0.0;
      t = std::clamp(t, 0.0, 1.0);
      const V2 q = a + d * t;
      const double dd = len(p - q);
      if (dd < best.dist) {
        best.dist = dd;
        best.s = cum[i] + t * std::sqrt(l2);
        best.side = l2 > 0 ? dot(p - q, perp(d * (1.0 / std::sqrt(l2)))) : 0.0;
      }
    }
    return best;
  }
  V2 at(double s) const {
    if (pts.size() < 2) return pts.empty() ? V2{} : pts[0];
    for (size_t i = 0; i + 1 < pts.size(); ++i)
      if (s <= cum[i + 1] || i + 2 == pts.size()) {
        const double seg = cum[i + 1] - cum[i];
        const double t = seg > 0 ? std::clamp((s - cum[i]) / seg, -0.5, 1.5) : 0.0;
        return pts[i] + (pts[i + 1] - pts[i]) * t;
      }
    return pts.back();
  }
  V2 direction(double s) const {
    for (size_t i = 0; i + 1 < pts.size(); ++i)
      if (s <= cum[i + 1] || i + 2 == pts.size()) {
        const V2 d = pts[i + 1] - pts[i];
        return d * (1.0 / std::max(1e-9, len(d)));
      }
    return {0, 1};
  }
  void translate(V2 o) {
    for (V2& p : pts) p = p + o;
  }
};

// An ellipse with a wobbly edge; signed distance in cells (negative inside, approximate).
struct Blob {
  V2 c;
  double a = 1, b = 1;  // semi-axes along and across the direction
  double ang = 0;       // direction of the a axis (heading angle)
  double wobble = 0.12; // relative edge noise
  uint32_t seed = 1;
  double sd(V2 p) const {
    const V2 d = p - c;
    const V2 u = heading(ang);
    const double lu = dot(d, u), lv = dot(d, perp(u));
    const double r = std::sqrt((lu / a) * (lu / a) + (lv / b) * (lv / b));
    const double theta = std::atan2(lv, lu);
    const double w = 1.0 + wobble * (0.6 * std::sin(3 * theta + seed % 7) + 0.4 * std::sin(5 * theta + seed % 11));
    return (r - w) * std::min(a, b);
  }
};

struct Band {
  Polyline line;
  double half = 1;
  uint32_t seed = 1;
  double sd(V2 p) const {
    const PathHit h = line.closest(p);
    return h.dist - half * (1.0 + 0.25 * valueNoise(h.s * 0.15, 0.5, seed));
  }
};

struct Box {
  V2 c;
  double ang = 0;
  double hu = 1.5, hv = 1.0;
  double sd(V2 p) const {
    const V2 d = p - c, u = heading(ang);
    const double du = std::abs(dot(d, u)) - hu, dv = std::abs(dot(d, perp(u))) - hv;
    const double ox = std::max(du, 0.0), oz = std::max(dv, 0.0);
    return std::sqrt(ox * ox + oz * oz) + std::min(std::max(du, dv), 0.0);
  }
};

struct Green {
  Blob shape;
  double tilt = 0.06;   // yards of rise per cell towards the back
  double cross = 0.0;   // yards per cell across
  double lift = 0.3;
  double roll = 0.02;   // yards of gentle undulation
  double tier = 0.0;    // rise of a soft tier across the green (yards)
  double tierAt = 0.0;  // where the tier lies along the green (cells from the centre)
  double base = 0;      // filled once the terrain is known
  uint32_t seed = 1;
};

// An island green keeps a dry collar at its own level: water starts this many cells outside
// the green, and the bank down to it is the last kIslandBank of them.
constexpr double kIslandWater = 4.6;
constexpr double kIslandBank = 2.6;

struct Water {
  bool isBand = false;
  Blob blob;
  Band band;
  bool flat = true;       // one level for the whole body
  double level = 0;       // for flat bodies
  double bank = 2.5;      // cells over which the shore slopes down to the water
  int islandGreen = -1;   // a green kept dry inside this water
  double sd(V2 p) const { return isBand ? band.sd(p) : blob.sd(p); }
};

struct Design {
  Polyline path;
  double sTee0 = 0;       // arc length of the regular tee
  double sGreen = 0;      // arc length of the green centre
  double fwStart = 0, fwEnd = 0, fwHalf = 3.6;
  uint32_t fwSeed = 1;
  bool range = false;
  std::vector<Green> greens;
  std::vector<Box> teeBoxes;
  std::vector<Blob> bunkers;
  std::vector<double> bunkerDepth;
  std::vector<Water> waters;
  std::array<V2, 3> tees;
  std::array<V2, 4> pins;
  // terrain
  double hills = 4, hillScale = 18;  // yards, cells
  double trend = 0;                  // yards per cell along the hole
  V2 trendOrigin, trendDir{0, 1};
  double edgeLevel = 0;              // height the terrain settles to at the board's edges
  uint32_t seed = 1;
  // grid
  int levelx = 0, levely = 0;
  double activeX1 = 0;               // last column with relief (the normal lookup clamps beyond)
  double waterX0 = 0, waterX1 = 0, waterZ0 = 0, waterZ1 = 0;

  void translate(V2 o) {
    path.translate(o);
    for (Green& g : greens) g.shape.c = g.shape.c + o;
    for (Box& b : teeBoxes) b.c = b.c + o;
    for (Blob& b : bunkers) b.c = b.c + o;
    for (Water& w : waters) {
      w.blob.c = w.blob.c + o;
      w.band.line.translate(o);
    }
    for (V2& t : tees) t = t + o;
    for (V2& p : pins) p = p + o;
    trendOrigin = trendOrigin + o;
  }
  // a strip of rough splitting the fairway in two (arc lengths; none when splitS1 <= splitS0)
  double splitS0 = 0, splitS1 = 0, splitHalf = 0;
  // desert waste: sand from the tees to the fairway, and beyond a fringe of rough along it
  bool waste = false;
  double wasteFrom = 0, wasteFringe = 0, wasteWidth = 0;
  double dunes = 0;  // yards of dune hummocks where the relief returns (links)
};

// ---- evaluation ----

// 1 along the stretch where the fairway splits, easing in and out over 6 cells.
double splitAt(const Design& d, double s) {
  if (d.splitS1 <= d.splitS0) return 0.0;
  return smoothstep(d.splitS0 - 6.0, d.splitS0, s) * (1.0 - smoothstep(d.splitS1, d.splitS1 + 6.0, s));
}

double fairwayHalf(const Design& d, double s) {
  double hw = d.fwHalf * (1.0 + 0.16 * std::sin(s * 0.11 + d.fwSeed % 13));
  hw += (d.splitHalf + 0.35 * d.fwHalf) * splitAt(d, s);  // two lanes, each nearly a fairway wide
  if (!d.greens.empty() && !d.range) {
    const Green& g = d.greens.front();
    hw = lerp(hw, std::min(hw, g.shape.b * 0.85), smoothstep(d.sGreen - 9, d.sGreen - 3, s));
  }
  return hw;
}

double waterSd(const Design& d, const Water& w, V2 p) {
  if (p.x < d.waterX0 || p.x > d.waterX1 || p.z < d.waterZ0 || p.z > d.waterZ1) return kInf;
  double sd = w.sd(p);
  if (w.islandGreen >= 0) sd = std::max(sd, kIslandWater - d.greens[size_t(w.islandGreen)].shape.sd(p));
  return sd;
}

struct Features {
  double green = kInf, tee = kInf, bunker = kInf, water = kInf;
  int waterIndex = -1;
  PathHit path;
  double fwExcess = kInf;  // lateral distance outside the fairway edge
};

Features features(const Design& d, V2 p) {
  Features f;
  for (const Green& g : d.greens) f.green = std::min(f.green, g.shape.sd(p));
  for (const Box& b : d.teeBoxes) f.tee = std::min(f.tee, b.sd(p));
  for (const Blob& b : d.bunkers) f.bunker = std::min(f.bunker, b.sd(p));
  for (size_t i = 0; i < d.waters.size(); ++i) {
    const double sd = waterSd(d, d.waters[i], p);
    if (sd < f.water) {
      f.water = sd;
      f.waterIndex = int(i);
    }
  }
  f.path = d.path.closest(p);
  f.fwExcess = f.path.dist - fairwayHalf(d, f.path.s);
  return f;
}

uint8_t classify(const Design& d, const Features& f, V2 p) {
  if (f.tee <= 0) return kFairway;
  if (f.green <= 0) return kGreen;
  if (f.water <= 0) return kWater;
  if (f.bunker <= 0) return kSand;
  if (f.green <= 0.8 && f.bunker > 0.6) return kFairway;  // the collar round the green
  const double edge = 0.45 * valueNoise(p.x * 0.35, p.z * 0.35, d.fwSeed + 5);
  // (the banks down to water and the lips of bunkers are left long)
  if (f.path.s >= d.fwStart && f.path.s <= d.fwEnd && f.fwExcess <= edge && f.water > 2.0 && f.bunker > 0.6) {
    const double split = splitAt(d, f.path.s);
    if (split > 0.3 && std::abs(f.path.side) < d.splitHalf * split + edge * 0.6) return kRough;
    return kFairway;
  }
  if (d.waste && f.green > 3.0 && f.tee > 2.5) {
    const double ragged = 1.5 * valueNoise(p.x * 0.18, p.z * 0.18, d.fwSeed + 9);
    // carried from the tee: the ground between the tees and the fairway (or a par 3's apron)
    if (f.path.s > d.wasteFrom && f.path.s < d.fwStart - 1.0 && f.path.dist < d.fwHalf * 1.2 + ragged) return kSand;
    // and beyond a fringe of rough along the fairway and round the green
    const double out = std::min(f.fwExcess, f.green - 1.0);
    if (f.path.s > d.wasteFrom && out > d.wasteFringe + ragged * 0.5 && out < d.wasteFringe + d.wasteWidth + ragged * 2.0)
      return kSand;
  }
  return kRough;
}

double baseLow(const Design& d, V2 p) {
  return d.trend * dot(p - d.trendOrigin, d.trendDir) + d.hills * fbm(p.x / d.hillScale, p.z / d.hillScale, d.seed, 2);
}

// How much of the relief is kept: all of it inside, fading gently towards the board's edges to a
// third, so the land beyond play goes on as the same landscape, only calmer. Past activeX1 the
// normal lookup repeats one column's normals, so the relief there is the calmest.
double borderFade(const Design& d, V2 p) {
  const double fx = smoothstep(-2.0, 8.0, p.x) * (1.0 - 0.75 * smoothstep(d.activeX1 - 8.0, d.levelx, p.x));
  const double fz = smoothstep(-2.0, 8.0, p.z) * (1.0 - smoothstep(d.levely - 6.0, d.levely + 4.0, p.z));
  return 0.3 + 0.7 * fx * fz;
}

// The long gentle swells the line of play follows: the hole's trend and one broad wave, a few
// per cent steep at most, so that the height step comes one every two cells or more.
double calmHeight(const Design& d, V2 p) {
  const double scale = std::max(30.0, 2.2 * d.hillScale);
  const double amp = std::min(2.5, 0.3 * d.hills);
  return d.trend * dot(p - d.trendOrigin, d.trendDir) + amp * valueNoise(p.x / scale, p.z / scale, d.seed + 313);
}

// Links dunes: ridged hummocks some 40 yards across, crests sharper than hollows, with a smaller
// ripple on them.
double duneHeight(const Design& d, V2 p) {
  if (d.dunes <= 0) return 0.0;
  const double ridge = 1.0 - std::abs(valueNoise(p.x / 8.0 + 0.37 * p.z / 8.0, p.z / 6.5, d.seed + 991));
  const double ripple = 1.0 - std::abs(valueNoise(p.x / 3.5, p.z / 3.0, d.seed + 992));
  return d.dunes * (0.8 * ridge * ridge + 0.2 * ripple * ripple);
}

double baseHeight(const Design& d, V2 p, const Features& f) {
  // The corridor of play (fairway and the first 12 yards of rough beside it, from tee to green)
  // keeps only the swells; the relief returns beyond it over a distance that grows with the hills.
  const double detail = d.hills * 0.3 * fbm(p.x / (d.hillScale * 0.5), p.z / (d.hillScale * 0.5), d.seed + 77, 2);
  // Measured from the widest the fairway gets, so the corridor follows the line of play without
  // the jumps of the fairway's wobble where the line bends.
  const double reach = 6.0 + 0.8 * d.hills;
  const double wild = smoothstep(2.5, 2.5 + reach, f.path.dist - 1.16 * d.fwHalf - 0.5);
  const double h = lerp(calmHeight(d, p), baseLow(d, p) + detail + duneHeight(d, p), wild);
  return d.edgeLevel + (h - d.edgeLevel) * borderFade(d, p);
}

double greenSurface(const Green& g, V2 p) {
  const V2 dd = p - g.shape.c, u = heading(g.shape.ang);
  const double lu = dot(dd, u), lv = dot(dd, perp(u));
  const double roll = g.roll * std::sin(lu * 0.9 + g.seed % 5) * std::cos(lv * 0.7);
  const double tier = g.tier * smoothstep(g.tierAt - 2.0, g.tierAt + 2.0, lu);
  return g.base + g.lift + g.tilt * lu + g.cross * lv + roll + tier;
}

// The green's level is held this far out (an island's dry collar), then blends into the land.
double greenHold(const Design& d, size_t gi) {
  for (const Water& w : d.waters)
    if (w.islandGreen == int(gi)) return kIslandWater - kIslandBank;
  return 0.0;
}

// True where an island's water lies on the green's side of the ring (the collar's bank).
bool insideIsland(const Design& d, const Water& w, V2 p) {
  return w.islandGreen >= 0 && kIslandWater - d.greens[size_t(w.islandGreen)].shape.sd(p) >= w.blob.sd(p);
}

// The land before greens, tees and bunkers are shaped into it: where it stands well above (or
// below) a still body of water it comes to the shore over a bank long enough to stay playable
// (about 6 % at most), so shores next to play have room to stand on.
double landHeight(const Design& d, V2 p, const Features& f) {
  double e = baseHeight(d, p, f);
  for (const Water& w : d.waters) {
    if (!w.flat) continue;
    // A shore's own edge wanders with noise that jumps where its line bends: the long bank is
    // measured from the farthest the water reaches instead, a beach lying between the two.
    const double sd = w.isBand ? w.band.line.closest(p).dist - 1.25 * w.band.half : waterSd(d, w, p);
    // The beach rises gently from the water to the bank's foot.
    const double foot = w.level + 0.25 + (w.isBand ? 0.45 : 0.0);
    if (sd <= 0) {
      if (w.isBand) e = lerp(w.level + 0.25, foot, smoothstep(-0.5 * w.band.half, 0.0, sd));
      continue;
    }
    if (sd >= 32.0 || insideIsland(d, w, p)) continue;
    const double bank = std::clamp(5.0 * std::abs(e - foot), w.bank, 32.0);
    if (sd < bank) e = lerp(foot, e, smoothstep(0.0, bank, sd));
  }
  return e;
}

double elevation(const Design& d, V2 p, const Features& f) {
  double e = landHeight(d, p, f);
  for (size_t gi = 0; gi < d.greens.size(); ++gi) {
    const Green& g = d.greens[gi];
    const double sd = g.shape.sd(p), hold = greenHold(d, gi);
    if (sd < hold + 6.0) e = lerp(greenSurface(g, p), e, smoothstep(hold, hold + 6.0, sd));
  }
  for (const Box& b : d.teeBoxes) {
    const double sd = b.sd(p);
    if (sd < 3.0) {
      const double top = landHeight(d, b.c, features(d, b.c)) + 0.6;
      e = lerp(top, e, smoothstep(0.0, 3.0, sd));
    }
  }
  for (size_t i = 0; i < d.bunkers.size(); ++i) {
    const double sd = d.bunkers[i].sd(p);
    // A bunker beside a green leaves the green's edge whole: its face rises to the green.
    if (sd < 0)
      e -= d.bunkerDepth[i] * smoothstep(0.0, std::max(0.7, 0.45 * std::min(d.bunkers[i].a, d.bunkers[i].b)), -sd) *
           smoothstep(0.8, 1.8, f.green);
  }
  for (size_t i = 0; i < d.waters.size(); ++i) {
    const Water& w = d.waters[i];
    const double sd = waterSd(d, w, p);
    // The shore slopes down to the water; an island green's collar ends in a short bank. Land
    // lower than still water was already brought up to it over a long bank, so it only eases in
    // here, without a step where the bank ends.
    const double bank = insideIsland(d, w, p) ? kIslandBank : w.bank;
    if (sd >= bank) continue;
    const double level = w.flat ? w.level : baseHeight(d, p, f) - 0.9;
    if (sd <= 0) return level;
    e = lerp(level + 0.25, e, smoothstep(0.0, bank, sd));
  }
  return e;
}

// ---- layout ----

void addBunker(Design& d, Rng& rng, V2 c, double r, double ang, double depth, double elong = 1.4) {
  Blob b;
  b.c = c;
  b.a = r * elong;
  b.b = r;
  b.ang = ang;
  b.wobble = 0.22;
  b.seed = uint32_t(rng.next());
  d.bunkers.push_back(b);
  d.bunkerDepth.push_back(depth);
}

// Lays out a hole in cells, origin at the back tee.
Design layoutHole(const CatalogueHole& entry, const CourseStyle& st, Rng& rng) {
  Design d;
  d.seed = uint32_t(rng.next());
  d.fwSeed = uint32_t(rng.next());
  d.hills = st.hills * rng.range(0.7, 1.25);
  d.hillScale = st.hillScale * kYard * rng.range(0.8, 1.25);
  d.dunes = st.dunes;
  const int par = entry.par;
  const HolePlan plan = planHole(entry, st);
  const double yards = plan.yards;

  // The shape: headings and relative segment lengths from the regular tee to the green.
  const double axis = rng.pick(4) * kPi / 2;
  const double h0 = axis + rng.range(-0.5, 0.5);
  std::vector<double> turns, segs;
  // Every draw is its own statement: the order of the draws must not depend on the compiler.
  // Doglegs turn to the side the course's plan gives, so a course has both.
  double sign = plan.turn;
  auto bend = [&](double strength) { return sign * rng.range(0.15, 0.25 + 0.45 * strength); };
  if (par == 3) {
    segs = {1.0};
    turns = {0.0};
  } else if (par == 4) {
    if (rng.chance(0.25 + 0.6 * st.dogleg)) {
      const double landing = std::min(yards - 120, rng.range(220, 265));
      segs = {landing / yards, (yards - landing) / yards};
      turns = {0.0, bend(st.dogleg)};
    } else {
      segs = {0.6, 0.4};
      turns = {0.0, rng.range(-0.08, 0.08)};
    }
  } else if (par == 5) {
    const double first = rng.range(230, 270);
    const double second = rng.range(190, 240);
    segs = {first, second, std::max(80.0, yards - first - second)};
    for (double& s : segs) s /= yards;
    const double t1 = rng.chance(0.3 + 0.6 * st.dogleg) ? bend(st.dogleg) : rng.range(-0.1, 0.1);
    if (rng.chance(0.5)) sign = -sign;  // the second bend either way: a double dogleg or an S
    const double t2 = rng.chance(0.3 + 0.5 * st.dogleg) ? bend(st.dogleg) : rng.range(-0.1, 0.1);
    turns = {0.0, t1, t2};
  } else {
    const int n = par == 7 ? 3 : 4;
    segs.assign(size_t(n + 1), 1.0 / (n + 1));
    turns.push_back(0.0);
    for (int i = 0; i < n; ++i) turns.push_back(bend(0.5) * 0.8);
  }

  // Tees behind the regular tee, then the path; scale so the straight tee-to-green distance
  // is the wanted length.
  const double backGap = plan.backGap * kYard;
  const double frontGap = (par == 3 ? rng.range(12, 20) : rng.range(25, 45)) * kYard;
  std::vector<V2> rel{{0, 0}};
  double hd = h0;
  for (size_t i = 0; i < segs.size(); ++i) {
    hd += turns[i];
    rel.push_back(rel.back() + heading(hd) * segs[i]);
  }
  const double chord = len(rel.back());
  const double scale = yards * kYard / chord;
  const V2 back{0, 0};
  const V2 tee0 = back + heading(h0) * backGap;
  d.path.pts.push_back(back);
  for (const V2& r : rel) d.path.pts.push_back(tee0 + r * scale);
  d.path.finish();
  d.sTee0 = backGap;
  d.sGreen = d.path.length();
  const V2 greenC = d.path.pts.back();
  d.trendOrigin = (tee0 + greenC) * 0.5;
  d.trendDir = (greenC - tee0) * (1.0 / std::max(1e-6, len(greenC - tee0)));
  d.trend = rng.range(-1.0, 1.0) * std::min(0.12, 9.0 / std::max(1.0, len(greenC - tee0)));

  d.tees = {tee0, back, tee0 + heading(h0) * frontGap};

  // Fairway.
  d.fwHalf = st.fairway * 0.5 * kYard * rng.range(0.85, 1.15);
  if (par == 3) {
    d.fwStart = d.sGreen - rng.range(5.0, 8.0);
  } else {
    d.fwStart = d.sTee0 + (plan.drivable ? rng.range(60, 90) : rng.range(95, 140)) * kYard;
  }
  d.fwEnd = d.sGreen - 1.0;
  if (plan.split) {
    d.splitS0 = d.sTee0 + rng.range(185, 215) * kYard;
    d.splitS1 = std::min(d.sGreen - 18.0, d.splitS0 + rng.range(70, 110) * kYard);
    d.splitHalf = rng.range(1.6, 2.6);
  }
  if (st.waste) {
    d.waste = true;
    d.wasteFrom = d.sTee0 + frontGap + 2.5;
    d.wasteFringe = rng.range(2.0, 3.0);
    d.wasteWidth = rng.range(12.0, 20.0);  // the desert floor, out to where the scrub begins
  }

  // Green, turned to face the approach.
  Green g;
  const double gr = st.green * kYard * rng.range(0.85, 1.15);
  g.shape.c = greenC;
  g.shape.a = gr * rng.range(1.05, 1.35);
  g.shape.b = gr * rng.range(0.8, 1.0);
  g.shape.ang = hd + rng.range(-0.35, 0.35);
  g.shape.wobble = 0.10;
  g.shape.seed = uint32_t(rng.next());
  g.seed = uint32_t(rng.next());
  g.tilt = rng.range(0.035, 0.065);
  if (!rng.chance(0.8)) g.tilt = -g.tilt;
  g.cross = rng.range(-0.025, 0.025);
  // A third of the larger greens have one soft tier: a height step spread over four cells.
  if (g.seed % 3 == 0 && g.shape.a >= 3.5) {
    g.tier = (g.seed & 8) ? 0.21 : -0.21;
    g.tierAt = g.shape.a * (double((g.seed >> 4) % 41) / 100.0 - 0.2);
  }
  d.greens.push_back(g);

  // Tee boxes.
  for (const V2& t : d.tees) {
    Box b;
    b.c = {std::round(t.x), std::round(t.z)};
    b.ang = h0;
    b.hu = par == 3 ? 1.6 : 1.9;
    b.hv = 1.4;
    d.teeBoxes.push_back(b);
  }

  // Pins: the regular one near the middle, the others towards the corners.
  const V2 gu = heading(g.shape.ang), gv = perp(gu);
  const double pinOff[4][2] = {{-0.12, 0.05}, {0.45, 0.40}, {0.40, -0.42}, {-0.45, -0.35}};
  for (int i = 0; i < 4; ++i)
    d.pins[size_t(i)] = g.shape.c + gu * (pinOff[i][0] * g.shape.a) + gv * (pinOff[i][1] * g.shape.b);

  // Bunkers where shots come down: greenside, and at the tee shot's landing area.
  const double bk = st.bunkers;
  const int greenside = std::clamp(int(std::lround(rng.range(0.6, 2.6) * bk)) + (plan.drivable ? 2 : 0), 0, 4);
  for (int i = 0; i < greenside; ++i) {
    double around = rng.range(0.45, 1.9) * (i % 2 ? 1.0 : -1.0);
    if (i >= 2) around += kPi * rng.range(0.7, 1.0);
    const V2 dir = heading(g.shape.ang + kPi + around);
    const double r = (st.potBunkers ? rng.range(5, 6.5) : rng.range(4, 7.5)) * kYard;  // a pot at least a cell across
    const double reach = std::max(g.shape.a, g.shape.b) + r + rng.range(0.5, 1.5);
    const double depth = rng.range(0.7, 1.1);
    const double elong = st.potBunkers ? 1.1 : rng.range(1.3, 2.0);
    addBunker(d, rng, g.shape.c + dir * reach, r, g.shape.ang + around + kPi / 2, depth, elong);
  }
  if (par >= 4) {
    std::vector<double> landings{d.sTee0 + rng.range(215, 265) * kYard};
    if (par >= 5) landings.push_back(d.sTee0 + rng.range(440, 500) * kYard);
    if (par >= 7)
      for (double s = landings.back() + 45; s < d.sGreen - 30; s += 45) landings.push_back(s);
    for (double s : landings) {
      if (s > d.sGreen - 18) continue;
      const int n = std::clamp(int(std::lround(rng.range(0.3, 1.8) * bk)), 0, 3);
      for (int i = 0; i < n; ++i) {
        const double ss = s + rng.range(-4, 4);
        const V2 at = d.path.at(ss), dir = d.path.direction(ss);
        const double side = rng.sign();
        const double hw = fairwayHalf(d, ss);
        const double r = (st.potBunkers ? rng.range(5, 6.5) : rng.range(5, 9)) * kYard;
        const double off = st.potBunkers && rng.chance(0.4) ? rng.range(-0.5, 0.5) * hw : side * (hw + r * rng.range(0.0, 0.6));
        const double depth = rng.range(0.6, 1.0);
        const double elong = st.potBunkers ? 1.1 : rng.range(1.6, 2.6);
        addBunker(d, rng, at + perp(dir) * off, r, std::atan2(dir.x, dir.z), depth, elong);
      }
    }
  }
  if (st.potBunkers && par >= 4) {
    const int extra = int(rng.range(2, 6) * bk);
    for (int i = 0; i < extra; ++i) {
      const double ss = rng.range(d.fwStart, d.sGreen - 10);
      const V2 at = d.path.at(ss), dir = d.path.direction(ss);
      const double across = rng.range(-1.2, 1.2) * fairwayHalf(d, ss);
      const double r = rng.range(5.0, 6.5) * kYard;
      const double depth = rng.range(0.8, 1.1);
      addBunker(d, rng, at + perp(dir) * across, r, 0.0, depth, 1.0);
    }
  }
  if (plan.crossBunkers) {
    // A line of bunkers across the fairway: short of a par 5's lay-up, or to carry on the approach.
    const double ss = par >= 5 ? std::min(d.sTee0 + rng.range(320, 360) * kYard, d.sGreen - 22)
                               : d.sGreen - rng.range(45, 70) * kYard;
    const V2 at = d.path.at(ss), dir = d.path.direction(ss);
    const double hw = fairwayHalf(d, ss);
    const int n = rng.chance(0.5) ? 2 : 3;
    for (int i = 0; i < n; ++i) {
      const double across = (n == 2 ? (i ? 0.5 : -0.5) : (i - 1) * 0.7) * hw + rng.range(-0.5, 0.5);
      const double r = rng.range(1.1, 1.5);
      const double elong = hw * (n == 2 ? 0.42 : 0.3) / r;
      addBunker(d, rng, at + perp(dir) * across + dir * rng.range(-0.8, 0.8), r, std::atan2(dir.x, dir.z) + kPi / 2,
                rng.range(0.7, 1.0), std::max(1.5, elong));
    }
  }
  if (plan.centreBunker) {
    // A bunker on the fairway's centre line where the drive or a par 5's second comes down.
    const double ss = par >= 5 && rng.chance(0.5) ? d.sGreen - rng.range(70, 100) * kYard
                                                  : d.sTee0 + rng.range(235, 265) * kYard;
    if (ss < d.sGreen - 14) {
      const V2 at = d.path.at(ss), dir = d.path.direction(ss);
      const double r = (st.potBunkers ? rng.range(5, 6.5) : rng.range(4.5, 6.5)) * kYard;
      addBunker(d, rng, at + perp(dir) * rng.range(-0.6, 0.6), r, std::atan2(dir.x, dir.z), rng.range(0.8, 1.1),
                st.potBunkers ? 1.1 : 1.5);
    }
  }
  if (st.waste) {
    const int n = rng.pick(2);
    for (int i = 0; i < n; ++i) {
      const double ss = rng.range(d.sTee0 + 8, d.sGreen - 8);
      const V2 at = d.path.at(ss), dir = d.path.direction(ss);
      const double r = rng.range(12, 22) * kYard;
      const double side = rng.sign();
      const double elong = rng.range(2.0, 3.5);
      addBunker(d, rng, at + perp(dir) * (side * (fairwayHalf(d, ss) + r * 1.2 + 2)), r, std::atan2(dir.x, dir.z), 0.4,
                elong);
    }
  }

  // Water: the kinds the course's plan gives the hole.
  // A line alongside the hole, at a lateral offset, running on well past both ends of the board.
  // It swings out by `byGreen` round the green, leaving room for a collar to chip from.
  auto alongside = [&](double off, double extend, double byGreen) {
    Polyline l;
    const V2 d0 = d.path.direction(0), d1 = d.path.direction(d.sGreen);
    const double out = off < 0 ? -byGreen : byGreen;
    l.pts.push_back(d.path.at(0) - d0 * extend + perp(d0) * off);
    for (int k = 0; k <= 20; ++k) {
      const double ss = d.sGreen * k / 20.0;
      l.pts.push_back(d.path.at(ss) + perp(d.path.direction(ss)) * (off + out * smoothstep(d.sGreen - 14, d.sGreen - 4, ss)));
    }
    l.pts.push_back(d.path.at(d.sGreen) + d1 * extend + perp(d1) * (off + out));
    l.finish();
    return l;
  };
  for (const WaterPlan wp : {plan.water, plan.water2}) {
    if (wp == WaterPlan::none) continue;
    int kind = 1;
    if (wp == WaterPlan::creekCarry || wp == WaterPlan::creekFront || wp == WaterPlan::creekLayUp) kind = 2;
    if (wp == WaterPlan::riverCarry || wp == WaterPlan::riverAlong) kind = 5;
    if (wp == WaterPlan::shore) kind = 3;
    if (wp == WaterPlan::island) kind = 4;
    Water w;
    switch (kind) {
      case 1: {  // pond or lake: beside the landing area, in front of the green, or carried from the tee
        w.blob.seed = uint32_t(rng.next());
        w.blob.wobble = 0.18;
        const double r = rng.range(14, 28) * kYard;
        if (wp == WaterPlan::pondFront) {
          // far enough short of the green for the approach to come down to it gently
          const double ss = d.sGreen - g.shape.a - r - rng.range(3, 6);
          const V2 at = d.path.at(ss), dir = d.path.direction(ss);
          w.blob.c = at + perp(dir) * rng.range(-1.0, 1.0) * r * 0.4;
          w.blob.a = r * 0.8;
          w.blob.b = r * 1.6;
          w.blob.ang = std::atan2(dir.x, dir.z);
        } else if (wp == WaterPlan::lakeCarry) {
          // From just past the front tee to the start of the fairway.
          const double from = d.sTee0 + frontGap + 6.0;  // the front tee's box kept dry
          const double to = std::max(from + 6.0, std::min(d.fwStart, d.sTee0 + rng.range(110, 150) * kYard));
          const double ss = (from + to) * 0.5;
          const V2 at = d.path.at(ss), dir = d.path.direction(ss);
          w.blob.c = at + perp(dir) * rng.range(-1.0, 1.0);
          w.blob.a = (to - from) * 0.5;
          w.blob.b = d.fwHalf * rng.range(1.8, 2.6);
          w.blob.ang = std::atan2(dir.x, dir.z);
        } else if (par == 3) {
          // A lake along the side of the hole up to the green.
          const double side = rng.sign();
          const double ss = d.sGreen - g.shape.a * 0.5 - r;
          const V2 at = d.path.at(ss), dir = d.path.direction(ss);
          w.blob.c = at + perp(dir) * (side * (std::max(g.shape.b, d.fwHalf) + r * 1.25 + rng.range(3.0, 5.0)));
          w.blob.a = r * 2.0;
          w.blob.b = r;
          w.blob.ang = std::atan2(dir.x, dir.z);
        } else {
          const double ss = d.sTee0 + rng.range(190, 280) * kYard;
          const V2 at = d.path.at(std::min(ss, d.sGreen - 25)), dir = d.path.direction(ss);
          const double side = rng.sign();
          w.blob.c = at + perp(dir) * (side * (d.fwHalf + r + rng.range(0.0, 2.0)));
          w.blob.a = r * 2.0;
          w.blob.b = r;
          w.blob.ang = std::atan2(dir.x, dir.z);
        }
        break;
      }
      case 2:
      case 5: {  // creek or river: across the hole as a tee carry, short of a lay-up or before the green; or along it
        w.isBand = true;
        w.flat = false;
        w.band.seed = uint32_t(rng.next());
        w.band.half = (kind == 5 ? rng.range(8, 14) : rng.range(4, 6)) * kYard;
        if (wp == WaterPlan::riverAlong) {
          w.band.line = alongside(rng.sign() * (d.fwHalf + rng.range(6, 10) + w.band.half), 300.0, 3.0);
          w.bank = 2.5;
          break;
        }
        const double front = d.sGreen - g.shape.a - rng.range(5, 9);
        const double carry = d.sTee0 + std::max(frontGap / kYard + 20.0, rng.range(70, 150)) * kYard;
        double ss = front;
        if (wp == WaterPlan::creekCarry || (wp == WaterPlan::riverCarry && par > 3)) ss = std::min(front, carry);
        if (wp == WaterPlan::creekLayUp) ss = std::min(front, d.sTee0 + rng.range(320, 370) * kYard);
        const V2 at = d.path.at(ss), dir = d.path.direction(ss);
        const double skew = rng.range(-0.5, 0.5);
        const V2 across = heading(std::atan2(dir.x, dir.z) + kPi / 2 + skew);
        for (int k = -25; k <= 25; ++k)
          w.band.line.pts.push_back(at + across * (k * 12.0) + dir * (valueNoise(k * 0.7, 3.3, w.band.seed) * 5.0));
        w.band.line.finish();
        w.bank = 2.0;
        break;
      }
      case 3: {  // the sea or a lake along one side of the hole, its shore running off the board
        w.isBand = true;
        w.flat = true;
        w.band.seed = uint32_t(rng.next());
        w.band.half = 40.0;  // reaching past the board's edge
        const double side = rng.sign();
        const double off = d.fwHalf + rng.range(11, 17) + w.band.half;
        w.band.line = alongside(side * off, 300.0, 0.0);
        w.bank = 4.0;
        break;
      }
      case 4: {  // island green
        w.blob.c = g.shape.c;
        w.blob.a = g.shape.a + kIslandWater + rng.range(3, 6);
        w.blob.b = g.shape.b + kIslandWater + rng.range(3, 6);
        w.blob.ang = g.shape.ang;
        w.blob.wobble = 0.15;
        w.blob.seed = uint32_t(rng.next());
        w.islandGreen = 0;
        w.bank = 3.0;
        break;
      }
    }
    d.waters.push_back(w);
  }
  return d;
}

Design layoutRange(Rng& rng) {
  Design d;
  d.range = true;
  d.seed = uint32_t(rng.next());
  d.fwSeed = uint32_t(rng.next());
  d.hills = 1.5;
  d.hillScale = 25;
  d.path.pts = {{40, 12}, {40, 92}};
  d.path.finish();
  d.sTee0 = 6;
  d.sGreen = 80;
  d.fwStart = 4;
  d.fwEnd = 80;
  d.fwHalf = 26;
  d.trendOrigin = {40, 50};
  // Target greens around the range's target flags; the flag stands on the grid point given and
  // takes its height from the point one row further, so each green covers both.
  const int flags[10][2] = {{18, 41}, {26, 58}, {38, 75}, {48, 67}, {57, 49}, {66, 31}, {9, 65}, {17, 75}, {29, 73}, {57, 76}};
  for (const auto& f : flags) {
    Green g;
    g.shape.c = {double(f[0]), f[1] + 0.5};
    g.shape.a = g.shape.b = 3.4;
    g.shape.wobble = 0.08;
    g.shape.seed = uint32_t(rng.next());
    g.tilt = 0;
    g.cross = 0;
    g.lift = 0.4;
    g.roll = 0;  // flat: the target flag takes its height from the next row
    d.greens.push_back(g);
  }
  d.tees = {V2{40, 18}, V2{35, 18}, V2{45, 18}};
  Box box;
  box.c = {40, 18};
  box.ang = kPi / 2;
  box.hu = 8;
  box.hv = 2;
  d.teeBoxes.push_back(box);
  d.pins = {V2{38, 75}, V2{26, 58}, V2{48, 67}, V2{57, 49}};
  for (int i = 0; i < 6; ++i) {
    const int gi = rng.pick(10);
    const V2 c = d.greens[size_t(gi)].shape.c;
    const double around = rng.range(0, 2 * kPi);
    const double turn = rng.range(0, kPi);
    addBunker(d, rng, c + heading(around) * 5.2, 1.2, turn, 0.6, 1.4);
  }
  return d;
}

// ---- putting the design on a grid ----

struct Bounds {
  double x0 = kInf, z0 = kInf, x1 = -kInf, z1 = -kInf;
  void add(V2 p, double r) {
    x0 = std::min(x0, p.x - r);
    z0 = std::min(z0, p.z - r);
    x1 = std::max(x1, p.x + r);
    z1 = std::max(z1, p.z + r);
  }
};

void placeOnGrid(Design& d, bool wide) {
  if (d.range) {
    d.levelx = 100;
    d.levely = 100;
  } else {
    Bounds b;
    const double margin = d.fwHalf + 7.0;
    for (double s = 0; s <= d.path.length(); s += 2.0) b.add(d.path.at(s), margin);
    for (const Green& g : d.greens) b.add(g.shape.c, std::max(g.shape.a, g.shape.b) + 7.0);
    for (const Blob& k : d.bunkers) b.add(k.c, std::max(k.a, k.b) + 3.0);
    for (const Water& w : d.waters)
      if (!w.isBand) b.add(w.blob.c, std::max(w.blob.a, w.blob.b) * 1.3 + 3.0);
    // Active relief from column 7 to activeX1; rows from 7 to levely - 8.
    const double w = b.x1 - b.x0, h = b.z1 - b.z0;
    int lx = int(std::ceil((w + 7 + 8) / 0.8)) + 1;
    int ly = int(std::ceil(h + 7 + 8)) + 1;
    // Keep the map's proportions reasonable: pad the narrow side.
    if (ly > lx * 1.8) lx = int(std::ceil(ly / 1.8));
    if (lx > ly * 2.0) ly = int(std::ceil(lx / 2.0));
    const int maxCells = wide ? 420 : 250;
    lx = std::min(lx, maxCells);
    ly = std::min(ly, maxCells);
    d.levelx = lx;
    d.levely = ly;
    const double activeW = std::floor(0.8 * lx) - 4.0 - 7.0;
    const double ox = 7.0 + (activeW - w) * 0.5 - b.x0;
    const double oz = 7.0 + ((ly - 8.0 - 7.0) - h) * 0.5 - b.z0;
    d.translate({std::round(ox), std::round(oz)});
  }
  d.activeX1 = std::floor(0.8 * d.levelx) - 3.0;
  // Water may run off the board: the edges show it as water, not as a cut at some column.
  d.waterX0 = -2;
  d.waterX1 = d.levelx + 2;
  d.waterZ0 = -1;
  d.waterZ1 = d.levely + 3;
}

// Drops water that would wet a tee, a green or a pin; levels still water.
void settleWater(Design& d) {
  std::vector<Water> kept;
  for (Water& w : d.waters) {
    bool ok = true;
    for (const Box& b : d.teeBoxes)
      for (double dx = -b.hu - 2; dx <= b.hu + 2 && ok; dx += 0.5)
        for (double dz = -b.hv - 2; dz <= b.hv + 2 && ok; dz += 0.5) {
          const V2 u = heading(b.ang);
          if (waterSd(d, w, b.c + u * dx + perp(u) * dz) <= 0) ok = false;
        }
    for (size_t gi = 0; gi < d.greens.size() && ok; ++gi) {
      const Green& g = d.greens[gi];
      for (double t = 0; t < 2 * kPi && ok; t += 0.2)
        for (double r = 0; r <= 1.0 && ok; r += 0.25) {
          const V2 u = heading(g.shape.ang + t);
          const V2 p = g.shape.c + u * (r * (std::max(g.shape.a, g.shape.b) + 2.0));
          const double keepDry = w.islandGreen == int(gi) ? 1.2 : 2.0;
          if (g.shape.sd(p) <= keepDry && waterSd(d, w, p) <= 0) ok = false;
        }
    }
    for (const V2& p : d.pins)
      if (waterSd(d, w, p) <= 2.0) ok = false;
    if (!ok) continue;
    if (w.flat) {
      // Level a pond or shore at its lowest surroundings.
      double lo = kInf;
      Bounds b;
      if (w.isBand) {
        for (double s = 0; s <= w.band.line.length(); s += 3) b.add(w.band.line.at(s), w.band.half);
      } else {
        b.add(w.blob.c, std::max(w.blob.a, w.blob.b) * 1.3);
      }
      for (double x = std::max(b.x0, d.waterX0); x <= std::min(b.x1, d.waterX1); x += 1.5)
        for (double z = std::max(b.z0, d.waterZ0); z <= std::min(b.z1, d.waterZ1); z += 1.5) {
          const V2 p{x, z};
          const double sd = waterSd(d, w, p);
          if (sd <= w.bank) {
            const Features f = features(d, p);
            lo = std::min(lo, baseHeight(d, p, f));
          }
        }
      if (lo == kInf) continue;
      // A shore lies below all the land along it; a pond at its middle's level, the land round
      // it coming down (or up) to it over long banks.
      w.level = lo - 0.6;
      if (!w.isBand && w.islandGreen < 0) {
        w.level = std::max(w.level, baseHeight(d, w.blob.c, features(d, w.blob.c)) - 0.6);
        // Water short of a green lies a short bank below it, so the approach stays playable.
        for (const Green& g : d.greens)
          if (w.blob.sd(g.shape.c) < std::max(g.shape.a, g.shape.b) + 8.0)
            w.level = std::max(w.level, baseHeight(d, g.shape.c, features(d, g.shape.c)) - 0.6);
      }
      // An island's water lies a short bank below its green's collar.
      if (w.islandGreen >= 0) {
        const V2 c = d.greens[size_t(w.islandGreen)].shape.c;
        w.level = baseHeight(d, c, features(d, c)) - 0.75;
      }
    }
    kept.push_back(w);
  }
  d.waters = kept;
  // A shore that runs off the board: the edges settle just above the water.
  for (const Water& w : d.waters)
    if (w.isBand && w.flat) d.edgeLevel = w.level + 0.3;
}

double greenBase(const Design& d, const Green& g) {
  const Features f = features(d, g.shape.c);
  return landHeight(d, g.shape.c, f);
}

GridPoint snapInside(const Green& g, V2 p) {
  // The nearest grid vertex well inside the green, moving towards the centre if needed.
  for (double t = 0; t <= 1.0; t += 0.1) {
    const V2 q = p + (g.shape.c - p) * t;
    const GridPoint gp{int(std::lround(q.x)), int(std::lround(q.z))};
    const V2 c{double(gp.x), double(gp.z)};
    // Both the vertex and the cell of the lookup (one column and one row on) stay on green.
    if (g.shape.sd(c) < -1.2 && g.shape.sd(c + V2{-1, 0}) < -0.4 && g.shape.sd(c + V2{0, 1}) < -0.4 &&
        g.shape.sd(c + V2{-1, 1}) < -0.4)
      return gp;
  }
  return {int(std::lround(g.shape.c.x)), int(std::lround(g.shape.c.z))};
}

}  // namespace

double courseHeight(int value) { return (value * 257.0 / 255.0 / 24.0 + 10.5) * 5.0; }

Hole generateHole(const CatalogueHole& entry) {
  const CourseStyle& st = courseStyle(entry.course);
  Rng rng(uint64_t(entry.course) * 1000u + uint64_t(entry.hole) * 7u + 17u);
  const bool isRange = entry.course == kRangeCourse;
  Design d = isRange ? layoutRange(rng) : layoutHole(entry, st, rng);
  const bool wide = wideValues(entry.course);
  placeOnGrid(d, wide);
  settleWater(d);
  for (Green& g : d.greens) g.base = greenBase(d, g);

  Hole hole;
  hole.course = entry.course;
  hole.hole = entry.hole;
  hole.par = entry.par;
  hole.wide = wide;
  hole.levelx = d.levelx;
  hole.levely = d.levely;
  const int nx = d.levelx + 1, nz = d.levely + 2;
  hole.height.assign(size_t(nx * nz), 0);
  hole.ground.assign(size_t(nx * nz), kRough);
  std::vector<Features> feat(size_t(nx * nz));

  const int base = wide ? 300 : 150;
  const int maxValue = wide ? 65535 : 255;
  for (int gx = 0; gx < nx; ++gx)
    for (int gz = 0; gz < nz; ++gz) {
      const V2 p{double(gx), double(gz)};
      const Features f = features(d, p);
      const double e = elevation(d, p, f);
      const size_t i = size_t(hole.vertexIndex(gx, gz));
      feat[i] = f;
      hole.height[i] = std::clamp(int(std::lround(base - e / kStep)), 0, maxValue);
      hole.ground[i] = classify(d, f, p);
    }
  // The first triangle's vertex 0 sets the level the renderer's skirts reach far beyond the
  // board: the level the land settles to at the edges (just above the water of a shore that runs
  // off the board). The edges themselves keep the landscape's own heights, so the skirts slope
  // gently away from them.
  const int border = std::clamp(int(std::lround(base - d.edgeLevel / kStep)), 0, maxValue);
  hole.height[size_t(hole.vertexIndex(0, 1))] = border;

  // A triangle plays as the class it is drawn in. The ground is drawn from its corners' classes,
  // blended across the triangle, so the class two or three corners share is the one that shows
  // over most of it (three quarters or all); with three different corners the class at the
  // centre decides when it is one of them, else the first corner.
  hole.triGround.assign(size_t(hole.triangleCount()), kRough);
  auto cornerMajority = [&](V2 centre, uint8_t k0, uint8_t k1, uint8_t k2) {
    if (k0 == k1 || k0 == k2) return k0;
    if (k1 == k2) return k1;
    const uint8_t mid = classify(d, features(d, centre), centre);
    return (mid == k0 || mid == k1 || mid == k2) ? mid : k0;
  };
  auto classTriangles = [&] {
    for (int c = 0; c < d.levelx; ++c)
      for (int r = 0; r < d.levely; ++r) {
        const V2 a{c + 1.0 / 3.0, r + 1 + 1.0 / 3.0};  // first half: corners (c, r+1), (c+1, r+1), (c, r+2)
        const V2 b{c + 2.0 / 3.0, r + 1 + 2.0 / 3.0};  // second half: corners (c+1, r+2), (c, r+2), (c+1, r+1)
        const size_t t = size_t(2 * (c * d.levely + r));
        hole.triGround[t] =
            cornerMajority(a, hole.groundAt(c, r + 1), hole.groundAt(c + 1, r + 1), hole.groundAt(c, r + 2));
        hole.triGround[t + 1] =
            cornerMajority(b, hole.groundAt(c + 1, r + 2), hole.groundAt(c, r + 2), hole.groundAt(c + 1, r + 1));
      }
  };
  classTriangles();
  // A grid point whose class none of the six triangles round it plays as would show a patch of
  // its class that plays as another (a lone sand point off a bunker's edge): it takes the class
  // most of those triangles play as, and the triangles are classed again.
  {
    bool changed = false;
    for (int gx = 0; gx <= d.levelx; ++gx)
      for (int gz = 1; gz <= d.levely + 1; ++gz) {
        // (cell column, cell row, half) of the triangles with a corner on (gx, gz)
        const int around[6][3] = {{gx, gz - 1, 0}, {gx - 1, gz - 1, 0}, {gx, gz - 2, 0},
                                  {gx - 1, gz - 2, 1}, {gx, gz - 2, 1}, {gx - 1, gz - 1, 1}};
        int count[5] = {0, 0, 0, 0, 0};
        int total = 0;
        const uint8_t own = hole.groundAt(gx, gz);
        for (const auto& t : around) {
          if (t[0] < 0 || t[1] < 0 || t[0] >= d.levelx || t[1] >= d.levely) continue;
          const uint8_t k = hole.triGround[size_t(2 * (t[0] * d.levely + t[1]) + t[2])];
          if (k < 5) ++count[k], ++total;
        }
        if (total == 0 || count[own] > 0) continue;
        int best = 0;
        for (int k = 1; k < 5; ++k)
          if (count[k] > count[best]) best = k;
        hole.ground[size_t(hole.vertexIndex(gx, gz))] = uint8_t(best);
        changed = true;
      }
    if (changed) classTriangles();
  }

  // Tees and pins on grid vertices.
  for (size_t i = 0; i < 3; ++i) hole.tees[i] = {int(std::lround(d.teeBoxes[std::min(i, d.teeBoxes.size() - 1)].c.x)),
                                                 int(std::lround(d.teeBoxes[std::min(i, d.teeBoxes.size() - 1)].c.z))};
  if (isRange)
    for (size_t i = 0; i < 3; ++i) hole.tees[i] = {int(d.tees[i].x), int(d.tees[i].z)};
  for (size_t i = 0; i < 4; ++i) {
    const Green* g = &d.greens.front();
    if (isRange) {
      for (const Green& gg : d.greens)
        if (gg.shape.sd(d.pins[i]) < 0) g = &gg;
      hole.pins[i] = {int(d.pins[i].x), int(d.pins[i].z)};
    } else {
      hole.pins[i] = snapInside(*g, d.pins[i]);
    }
  }
  const double dx = hole.tees[0].x - hole.pins[0].x, dz = hole.tees[0].z - hole.pins[0].z;
  hole.yards = int(std::sqrt(dx * dx + dz * dz) * 5.0);

  // Yard markers: 100, 150 and 200 yards short of the green along the hole where it is long
  // enough, else spread along it; moved along the hole until they stand on fairway or rough.
  {
    const double sEnd = d.sGreen;
    std::array<double, 3> at{};
    if (isRange) {
      at = {d.sTee0 + 20, d.sTee0 + 30, d.sTee0 + 40};
    } else if (sEnd - d.sTee0 > 44) {
      at = {sEnd - 20, sEnd - 30, sEnd - 40};
    } else {
      const double span = sEnd - d.sTee0;
      at = {d.sTee0 + span * 0.75, d.sTee0 + span * 0.55, d.sTee0 + span * 0.35};
    }
    // The class the ball plays from at grid point p: the triangle of its cell on p's side of the
    // cell's diagonal from (c+1, r+1) to (c, r+2).
    auto playedClass = [&](V2 p) -> uint8_t {
      const int c = int(std::floor(p.x)), r = int(std::floor(p.z)) - 1;
      if (c < 0 || r < 0 || c >= d.levelx || r >= d.levely) return kRough;
      const double u = p.x - c, v = p.z - (r + 1);
      return hole.triGround[size_t(2 * (c * d.levely + r) + (u + v < 1 ? 0 : 1))];
    };
    for (size_t k = 0; k < 3; ++k) {
      // Prefer fairway; rough where the hole has none near that distance (a split fairway's
      // lanes and the rough beside a desert's waste lie off the line of play).
      V2 best = d.path.at(at[k]);
      const double sideways[] = {0, 2.5, -2.5, 4.5, -4.5, 7, -7, 10, -10, 13, -13};
      // The last pass looks further along the hole, for the desert's waste carries.
      for (int pass = 0; pass < 3; ++pass) {
        double s = at[k];
        bool found = false;
        for (int tries = 0; tries < (pass < 2 ? 40 : 160) && !found; ++tries) {
          const V2 dir = d.path.direction(s);
          for (double off : sideways) {
            if (found || (pass == 0 && std::abs(off) > 5)) break;
            const V2 p = d.path.at(s) + perp(dir) * off;
            const Features f = features(d, p);
            const uint8_t cls = playedClass(p);
            // the ground the triangles round the marker take is the same
            bool same = true;
            for (const V2 o : {V2{0.8, 0}, V2{-0.8, 0}, V2{0, 0.8}, V2{0, -0.8}}) {
              const uint8_t c = playedClass(p + o);
              same &= c == kFairway || (pass >= 1 && c == kRough);
            }
            if ((cls == kFairway || (pass >= 1 && cls == kRough)) && same && f.tee > 1.0 && f.green > 1.5 &&
                f.bunker > 0.5 && f.water > 0.5 && s > d.sTee0 && s < d.sGreen) {
              best = p;
              found = true;
            }
          }
          s += (tries % 2 ? 1.0 : -1.0) * (tries + 1) * 0.5;
        }
        if (found) break;
      }
      hole.markers[k] = {float(best.x), float(best.z)};
    }
  }

  // Where water crosses the line of play (creeks, rivers, carries), in yards from the regular tee.
  if (!isRange) {
    bool wet = false;
    int from = 0;
    for (double s = d.sTee0; s <= d.sGreen + 0.01; s += 0.5) {
      const V2 p = d.path.at(s);
      const bool w = features(d, p).water <= 0;
      const int y = int(std::lround((s - d.sTee0) / kYard));
      if (w && !wet) from = y;
      if (!w && wet) hole.waterOnLine.push_back({from, y});
      wet = w;
    }
    if (wet) hole.waterOnLine.push_back({from, int(std::lround((d.sGreen - d.sTee0) / kYard))});
  }

  // Trees: lining the fairways in the rough, thickening into woods further out; bushes near
  // the edges and around greens and tees, and gorse or scrub on their own where the course has it.
  {
    std::vector<TreeCandidate> cands;
    const int xmax = std::min(d.levelx - 5, wide ? 100000 : 215);
    const int zmax = std::min(d.levely - 4, wide ? 100000 : 215);
    const double lining = std::clamp(double(st.trees), 0.0, 1.0);
    const double woods = std::clamp(double(st.woods < 0 ? st.trees : st.woods), 0.0, 1.0);
    for (int gx = 3; gx <= xmax; ++gx)
      for (int gz = 3; gz <= zmax; ++gz) {
        const size_t i = size_t(hole.vertexIndex(gx, gz));
        const Features& f = feat[i];
        if (hole.ground[i] != kRough) continue;
        // Not on steep banks: the loader settles trees by projecting onto the slope.
        int steep = 0;
        bool clear = true;
        for (int ox = -1; ox <= 1; ++ox)
          for (int oz = -1; oz <= 1; ++oz) {
            steep = std::max(steep, std::abs(hole.height[i] - hole.heightAt(gx + ox, gz + oz)));
            // the lookup finds the tree in the cells around it: keep them off green, sand and water
            const int cx = gx + std::min(ox, 0), cz = gz + std::min(oz, 0) - 1;
            for (int half = 0; half < 2; ++half) {
              const uint8_t t = hole.triGround[size_t(2 * (cx * d.levely + cz) + half)];
              if (t == kGreen || t == kSand || t == kWater) clear = false;
            }
          }
        if (steep * kStep > 1.2 || !clear) continue;
        if (f.green < 3.0 || f.tee < 2.0 || f.water < 1.5 || f.bunker < 1.0) continue;
        const bool nearGreen = f.green < 7.0;
        const double excess = d.range ? f.path.dist - d.fwHalf : f.fwExcess;
        if (excess < 2.5 && !(nearGreen && f.path.s > d.sGreen - 2)) continue;
        // keep the line from the tees open
        if (f.path.s < d.sTee0 + 2 && f.path.dist < 4) continue;
        // and the ground behind the tees, where the camera stands
        if (f.path.s <= 0.01 && f.path.dist < 9) continue;
        const uint32_t h = hash3(gx, gz, d.seed + 999);
        const double u = (h & 0xFFFF) / 65535.0;
        const double patch = 0.5 + 0.5 * fbm(gx * 0.12, gz * 0.12, d.seed + 4242, 2);
        // the tree line stands back from the fairway by the course's clearing of open rough
        const double band = excess - st.clearing;
        double pTree;
        if (band < 2.5) pTree = 0.0;
        else if (band < 5.5) pTree = lining > 0 ? 0.45 * lining + 0.08 : 0.0;
        else if (band < 8.0) pTree = 0.12 * lining + 0.04 * woods;
        else pTree = woods * (0.04 + 0.5 * smoothstep(0.4, 0.7, patch));
        const double pScrub = st.scrub * (excess < 6.0 ? 0.2 : 0.02 + 0.45 * smoothstep(0.45, 0.7, patch));
        if (u >= pTree + pScrub) continue;
        const uint32_t k = hash3(gz, gx, d.seed + 4711);
        const double v = (k & 0xFFFF) / 65535.0, w = ((k >> 16) & 0xFFFF) / 65535.0;
        int kind;
        if (u >= pTree) kind = TreeCandidate::kBush;
        else if ((excess < 4.5 || nearGreen) && v < st.bushes) kind = TreeCandidate::kBush;
        else if (v < st.bushes * 0.3) kind = TreeCandidate::kBush;
        else kind = w < st.pines ? TreeCandidate::kConifer : TreeCandidate::kBroadleaf;
        // nearer the hole first
        const uint32_t key = uint32_t(std::min(excess, 200.0) * 100.0) + (hash3(gx, gz, 7) & 0x3FF);
        cands.push_back({key, gx, gz, kind});
      }
    hole.trees = arrangeTrees(std::move(cands), wide ? 600 : 255);
  }
  return hole;
}

}  // namespace coursegen
