// Where a shadow pass can change the picture. The shadows darken only what lies in front of
// their back planes and off the terrain's front faces: the terrain's sides and the structures.
// The background lies far behind every back plane, and the faces are masked in the stencil. So
// a shadow region is drawn only over the window rows, per pixel column, that those can cover;
// the rest of it would be rasterised and shaded for nothing.
#pragma once

#include <utility>
#include <vector>

// Window coordinates (pixels, y up) of points in the world: projection times model-view and the
// viewport, as GL maps a vertex.
struct WindowProjection {
  double m[16] = {};  // column-major, projection * model-view
  double viewport[4] = {};
  // From GL's matrices (column-major) and viewport.
  static WindowProjection of(const double modelView[16], const double projection[16], const int viewport[4]);
  // False for a point on or behind the eye's plane (it has no place in the window).
  bool project(double x, double y, double z, double& wx, double& wy) const;
  bool operator==(const WindowProjection&) const = default;
};

// Rows of the window, per pixel column, that something may cover: the still part (the terrain's
// sides, kept while the view and level stay) and boxes added per frame (the structures).
class ShadowReach {
 public:
  // Forgets everything and sets the window's size in pixels.
  void reset(int width, int height);
  // Forgets the boxes only.
  void clearBoxes() { boxes_.clear(); }
  // A triangle in window coordinates, kept with a pixel's margin around it: every pixel whose
  // centre it covers (as the renderer decides, give or take rounding) is in its column's rows.
  void addTriangle(const double a[2], const double b[2], const double c[2]);
  // A box in window coordinates, with the same margin.
  void addBox(double x0, double y0, double x1, double y1);
  // The row bands [first, last] (inclusive, increasing, apart from one another) that anything
  // covers in any column from c0 to c1, within rows r0..r1.
  void bands(int c0, int c1, int r0, int r1, std::vector<std::pair<int, int>>& out) const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void addRows(int column, int first, int last);
  int width_ = 0, height_ = 0;
  std::vector<std::vector<std::pair<int, int>>> columns_;
  struct Box {
    int c0, c1, r0, r1;
  };
  std::vector<Box> boxes_;
};
