// Where on the screen a set of points can land: the rectangle the mirror images are confined to
// (they show only where the water bed marked the stencil, so nothing outside it changes).
#pragma once

#include <vector>

namespace courserender {

struct ScreenBox {
  enum Kind { Empty, Box, Whole } kind = Empty;
  int x = 0, y = 0, width = 0, height = 0;  // window coordinates, inside the viewport
};

// Projects points (x, y, z triples) through the column-major modelview and projection matrices
// into the viewport (x, y, width, height). Whole when a point lies at or behind the eye (its
// triangles may reach any pixel); Empty when every point lies off the same side of the view;
// else their bounding rectangle, one pixel larger on each side, cut to the viewport.
ScreenBox screenBounds(const std::vector<float>& points, const float modelview[16], const float projection[16],
                       const int viewport[4]);

// The rectangle the polygons (`corners` vertices each, x, y, z triples) cover on the screen: each
// polygon is cut to the view volume first, so a polygon reaching behind the eye bounds only the
// part of it that can be seen. Empty when no part of any polygon is in view.
ScreenBox clippedScreenBounds(const std::vector<float>& points, int corners, const float modelview[16],
                              const float projection[16], const int viewport[4]);

// Disjoint rectangles, at most `most` of them (at least one), that together cover every pixel
// the polygons can reach: the screen is cut into tiles of `tile` pixels, the tiles each
// polygon's clipped rectangle touches are kept, and the kept tiles are gathered into rectangles
// (neighbouring rectangles are joined while there are too many). None when no polygon is in view.
std::vector<ScreenBox> clippedScreenCover(const std::vector<float>& points, int corners, const float modelview[16],
                                          const float projection[16], const int viewport[4], int tile, int most);

}  // namespace courserender
