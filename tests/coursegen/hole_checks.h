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

}  // namespace coursechecks
