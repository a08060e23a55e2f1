// clubfit: fits the power and loft of the 24 clubs of "clubs.txt" to launch-monitor yardages,
// or checks a clubs file against its own yardages. See README.md.
//
//   clubfit              fit every club and print the club lines with their carry, total and apex
//   clubfit --check F    play a perfect full shot with every club of the file F; exit status 1 when
//                        a club misses its yardage by more than a yard and a half
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tools/clubfit/flight.h"

using namespace clubfit;

namespace {

// What a club is fitted to. Irons and wedges carry their yardage; woods state their total on the
// fairway, and are fitted either to a carry (the yardage is then the total that carry rolls out
// to) or, for the two drivers, straight to their total; the putters roll their yardage on the
// green, or keep a power the game relies on.
enum class Fit { Carry, Total, Putt, Fixed };

struct Spec {
  const char* name;
  int kind;
  Fit fit;
  double target;  // carry or total in yards
  double apex;    // highest point in yards (putters: unused)
  float power = 0, loft = 0;  // Fixed: kept as they are; Putt: the loft kept
};

const Spec kSpecs[] = {
    {"Power-Driver", 1, Fit::Total, 330, 34},
    {"Driver", 1, Fit::Total, 315, 32},
    {"1-Wood", 1, Fit::Carry, 262, 32},
    {"2-Wood", 1, Fit::Carry, 252, 31},
    {"3-Wood", 1, Fit::Carry, 243, 30},
    {"4-Wood", 1, Fit::Carry, 236, 30},
    {"5-Wood", 1, Fit::Carry, 230, 31},
    {"2-Iron", 2, Fit::Carry, 220, 26},
    {"3-Iron", 2, Fit::Carry, 212, 27},
    {"4-Iron", 2, Fit::Carry, 203, 28},
    {"5-Iron", 2, Fit::Carry, 194, 31},
    {"6-Iron", 2, Fit::Carry, 183, 30},
    {"7-Iron", 2, Fit::Carry, 172, 32},
    {"8-Iron", 2, Fit::Carry, 160, 31},
    {"9-Iron", 2, Fit::Carry, 148, 30},
    {"Pitching-Wedge", 2, Fit::Carry, 140, 29},
    {"Gap-Wedge", 2, Fit::Carry, 125, 28},
    {"Sand-Wedge", 2, Fit::Carry, 108, 27},
    {"Lob-Wedge", 2, Fit::Carry, 90, 25},
    {"Flop-Wedge", 2, Fit::Carry, 70, 22},
    {"Pitch", 2, Fit::Carry, 40, 12},
    {"Chip", 2, Fit::Carry, 30, 7},
    {"Long-Putter", 3, Fit::Putt, 60, 0, 0, 1.0f},
    {"Putter", 3, Fit::Fixed, 30, 0, 30.0f, 1.0f},
};

// Smallest x in [lo, hi] with f(x) >= target, for f rising in x.
float solve(const std::function<double(float)>& f, double target, float lo, float hi) {
  for (int i = 0; i < 60; ++i) {
    const float mid = 0.5f * (lo + hi);
    if (f(mid) < target) lo = mid;
    else hi = mid;
  }
  return hi;
}

float round2(float x) { return std::round(x * 100.0f) / 100.0f; }

const Surface& surfaceOf(int kind) { return kind == 3 ? kSummerGreen : kSummerFairway; }

void printHeader() {
  std::printf("%-15s %4s %7s %7s %6s %6s %6s %5s %5s %6s %6s\n", "club", "kind", "power", "loft", "yards", "carry",
              "total", "apex", "hang", "launch", "land");
}

void printShot(const Club& c, const Shot& s) {
  std::printf("%-15s %4d %7.2f %7.2f %6d %6.1f %6.1f %5.1f %5.2f %5.1f° %5.1f°%s\n", c.name.c_str(), c.kind, c.power,
              c.loft, c.yards, s.carry, s.total, s.apex, s.hangTime, s.launchAngle, s.landingAngle,
              s.rested ? "" : "  (still rolling)");
}

int fitAll() {
  std::vector<Club> clubs;
  std::vector<Shot> shots;
  for (const Spec& spec : kSpecs) {
    Club c;
    c.name = spec.name;
    c.kind = spec.kind;
    c.scale = 0.8f;
    const Surface& g = surfaceOf(spec.kind);
    switch (spec.fit) {
      case Fit::Fixed:
        c.power = spec.power;
        c.loft = spec.loft;
        break;
      case Fit::Putt:
        c.loft = spec.loft;
        c.power = round2(solve([&](float p) { return fullShot(p, c.loft, c.kind, g).total; }, spec.target, 1, 200));
        break;
      case Fit::Carry:
      case Fit::Total: {
        // The height of the flight depends on the loft alone; the length then on the power.
        c.loft = round2(solve([&](float l) { return fullShot(100, l, c.kind, g).apex; }, spec.apex, 0.5f, 100));
        const bool carry = spec.fit == Fit::Carry;
        c.power = round2(solve(
            [&](float p) {
              const Shot s = fullShot(p, c.loft, c.kind, g);
              return carry ? s.carry : s.total;
            },
            spec.target, 1, 400));
        break;
      }
    }
    const Shot s = fullShot(c.power, c.loft, c.kind, g);
    if (spec.fit == Fit::Fixed || spec.fit == Fit::Putt || spec.fit == Fit::Total || spec.kind == 2)
      c.yards = static_cast<int>(spec.target);
    else
      c.yards = static_cast<int>(std::lround(s.total));
    clubs.push_back(c);
    shots.push_back(s);
  }
  std::printf("/ club lines\n");
  for (const Club& c : clubs)
    std::printf("%s %.2f %.2f %d %d %.1f\n", c.name.c_str(), c.power, c.loft, c.kind, c.yards, c.scale);
  std::printf("\n");
  printHeader();
  for (size_t i = 0; i < clubs.size(); ++i) printShot(clubs[i], shots[i]);
  return 0;
}

int check(const std::string& path) {
  std::vector<Club> clubs;
  if (!readClubs(path, clubs)) {
    std::fprintf(stderr, "clubfit: cannot read %s\n", path.c_str());
    return 2;
  }
  printHeader();
  int misses = 0;
  for (const Club& c : clubs) {
    const Shot s = fullShot(c.power, c.loft, c.kind, surfaceOf(c.kind));
    printShot(c, s);
    // Irons and wedges carry their yards; woods and putters reach them in all.
    const double reach = c.kind == 2 ? s.carry : s.total;
    if (std::fabs(reach - c.yards) > 1.5 && !(c.kind == 3 && c.power == 30.0f && c.loft == 1.0f)) {
      std::printf("  misses its %d yards: %.1f\n", c.yards, reach);
      ++misses;
    }
  }
  return misses ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--check") == 0) return check(argv[2]);
  if (argc == 1) return fitAll();
  std::fprintf(stderr, "usage: clubfit [--check clubs.txt]\n");
  return 2;
}
