// A course's holes planned together, so that a course reads as one design: the length of every
// hole within a spread per par and a course total a real course would have, the holes with
// particular shapes (a drivable par 4, split fairways, cross and centre-line bunkers), the side
// each dogleg turns to and the kind of water each wet hole gets.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/coursegen/catalogue.h"
#include "tools/coursegen/hole.h"

namespace coursegen {

enum class WaterPlan {
  none,
  pondBeside,    // a pond or lake beside the landing area
  pondFront,     // a pond to carry in front of the green
  lakeCarry,     // water to carry from the tee
  creekCarry,    // a creek crossing 60-150 yards out from the regular tee
  creekFront,    // a creek crossing in front of the green
  creekLayUp,    // a creek crossing short of a par 5's lay-up area
  shore,         // the sea or a lake along one side, running off the board
  island,        // an island green
  riverCarry,    // a river crossing from the tee, running off the board
  riverAlong,    // a river along one side, running off the board
};

struct HolePlan {
  double yards = 0;        // regular tee to the green's centre
  double backGap = 0;      // back tee to regular tee
  bool drivable = false;   // a short par 4 a long hitter can reach from the tee
  bool split = false;      // the fairway splits round a strip of rough
  bool crossBunkers = false;
  bool centreBunker = false;
  double turn = 1;         // the side doglegs turn to: +1 or -1
  WaterPlan water = WaterPlan::none;
  WaterPlan water2 = WaterPlan::none;  // a second body on the wettest courses
};

// The plan of one hole; the same for every call (each hole plans its whole course).
HolePlan planHole(const CatalogueHole& entry, const CourseStyle& st);

// The length range of a par: yards from the regular tee.
void parRange(int par, double* lo, double* hi);

// A place for a tree or bush and the kind the course wants there; a smaller key is a place the
// player sees sooner (nearer the hole), kept first when a list is full.
struct TreeCandidate {
  enum Kind { kConifer, kBroadleaf, kBush };
  uint32_t key = 0;
  int x = 0, z = 0;
  int kind = kBroadleaf;
};

// The file's three tree lists from the wanted kinds. The loader deals each list's entries out to
// its two models in turn (even entries to the first, odd to the second): the first list holds the
// old broadleaf tree and the conifer, the second two broadleaf trees, the third two bushes. So the
// conifers go to the first list, each after a broadleaf tree of its own; the other broadleaf trees
// to the second list. Where a course wants more conifers than broadleaf trees, the first list
// takes every tree and the conifers are the nearer half. Each list holds at most `cap` entries.
std::array<std::vector<TreeSpot>, 3> arrangeTrees(std::vector<TreeCandidate> cands, int cap);

}  // namespace coursegen
