// Geometry of the water surface: the shore layer, the open water and the skirts that carry the
// water 600 units past the grid in strips that widen outward. Headless. The surface's normals
// come from the ripple field, which moves every frame, so its geometry is kept once per course as
// arrays with each vertex's field index, and only the normals are refreshed per frame.
#pragma once

#include <cstdint>
#include <vector>

#include "course/level.h"
#include "course/render/RenderSink.h"

namespace courserender {

// Alphas of the surface: open water and skirts A, water corners of shore cells E per layer.
struct WaterStrength {
  float surface;
  float edge;
};
WaterStrength waterStrength(bool reflection2);

// Fraction of the skirt at the outer edge of strip k (0 … outsideDetail): the sum 1 + … + k over
// the sum 1 + … + outsideDetail, so that F(0) = 0 and F(outsideDetail) = 1.
float stripFraction(int k);

// One vertex of the surface: position and alpha, and the ripple-field index of its normal.
struct WaterPoint {
  RenderVertex v;
  int fieldP, fieldQ;  // index into mRnd (grid point + outsideDetail)
};

// The surface of a course, in drawing order: `shore` (drawn kMixedLayers times), `open`, `skirts`.
struct WaterSurfaceGeometry {
  std::vector<WaterPoint> shore, open, skirts;
};
WaterSurfaceGeometry buildWaterSurface(const level& course, WaterStrength strength);

// The surface as it is sent, with the normals the ripple field holds now: the shore layer eight
// times, the open water, the skirts.
void emitWaterSurface(const level& course, WaterStrength strength, VertexSink& sink);

// Rows of `width` floats (a vertex's attributes each) with the rows whose bits are all the same
// kept once: `slotOf[r]` is row r's place among the kept rows, `kept` the first row of each
// place in order. Drawn from the kept rows by index, quads share their corners, and the GL
// transforms and lights a shared corner once per draw instead of once for each quad.
struct SharedRows {
  std::vector<uint32_t> slotOf;
  std::vector<uint32_t> kept;
};
SharedRows shareRows(const std::vector<float>& rows, size_t width);

// Quads first … first + count − 1 (four rows each, corners in order) as triangles over the
// slots: corners (0, 1, 3) and (1, 2, 3) of each quad, the triangles the GL cuts a quad into.
void quadTriangles(const SharedRows& shared, size_t first, size_t count, std::vector<uint32_t>& out);

// True when the ripple field has the size the surface needs.
bool rippleFieldReady(const level& course);

}  // namespace courserender
