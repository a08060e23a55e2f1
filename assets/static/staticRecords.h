// Plain records shared by the course terrain, the static tree models and the keyframe models.
#pragma once

#include <cstdint>

// One vertex: position, texture coordinates, normal (n, m, o) with its triangle count, and
// whether the course loader pushed it out to the border.
struct VERTEXTARNWICK {
  float x, y, z;
  float u, v;
  float n, m, o;
  int ncount;
  bool edge;
};

// One triangle of a model file: three 0-based vertex indices and its group number.
struct tagTRIANGLES {
  uint16_t vertex[3];
  int32_t type;
};

struct tagUV {
  float u, v;
};

// Plane a·x + b·y + c·z + d = 0.
struct PLANE {
  float a, b, c, d;
};
