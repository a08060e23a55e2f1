// Checks of one loaded hole against what the course generator promises, shared by the unit
// tests (holes generated in memory) and the content validator (the generated resource folder).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "course/level.h"

namespace coursechecks {

// What the course file itself says, read independently of the game's loader.
struct CourseFileInfo {
  bool ok = false;
  std::string problem;
  int width = 1;
  int levelx = 0, levely = 0;   // cells (header value + 1)
  int header[16] = {};
  size_t consumed = 0;          // bytes the format accounts for
  std::vector<std::pair<int, int>> trees[3];  // entry values (a, b)
};

CourseFileInfo readCourseFile(const std::vector<uint8_t>& bytes, bool wide);

struct HoleMarkers {
  float points[3][2] = {};  // grid values as in the marker file (grid + 40)
  int yards = 0;
};

// Everything wrong with a loaded hole; empty when it passes. `blend` is the hole's blend file.
std::vector<std::string> checkHole(level& course, const CourseFileInfo& file, const std::vector<uint8_t>& blend,
                                   const HoleMarkers& markers);

// Course x and z of a grid point.
inline float courseX(double gx) { return float(-5.0 * gx); }
inline float courseZ(double gz) { return float(5.0 * gz); }

// True when (x, z) lies in the triangle's ground-plane projection (edges included).
bool insideTriangle(const tagTRIANGLE& t, float x, float z);

// Rise over run of a terrain triangle (0.1 is a 10 % slope).
double triangleSlope(const tagTRIANGLE& t);

// How steep a loaded hole plays, measured on the game's own triangles inside the play area.
// Landing zones: fairway, and rough within 10 yards of fairway, 200-290 yards from the regular
// tee on holes of par 4 and more, and in front of the green within 20 yards of it; the lips of
// bunkers, water and greens (triangles within 5 yards of them) are not landing ground.
struct TerrainFigures {
  int fairway = 0, fairwayOver15 = 0;              // fairway triangles, those steeper than 15 %
  int landing = 0, landingOver10 = 0, landingOver15 = 0;
  double landingSteepest = 0;
  int green = 0, greenTilted = 0, greenOver7 = 0;  // green triangles, those tilting 4 % or more, over 7 %
  double greenSteepest = 0;
  // The collar: fairway and rough within 10 yards of a green, away from bunkers.
  int collar = 0, collarOver15 = 0;
  // The board beyond play: the columns past the normal lookup's reach and the outer rows.
  int outerLand = 0;         // land points in the columns past the lookup's reach
  int outerHeights = 0;      // their distinct heights
  double outerSteepest = 0;  // steepest triangle between the play area and the board's edges
};
TerrainFigures measureTerrain(level& course, int par);

// The camera's eye in course coordinates when the round begins at tee `tee`, looking at hole `pin`
// (the game's own camera behind the ball).
VECTOR teeEye(level& course, int tee, int pin);

// The lowest height on the flagstick of hole `pin` (0 at the cup, `pole` at its top) from which
// the whole stick above is seen from `eye` over the terrain; `pole` + 1 when even its top is hidden.
double flagShownFrom(level& course, VECTOR eye, int pin, double pole);

}  // namespace coursechecks
