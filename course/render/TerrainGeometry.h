// Geometry of the terrain lists: blended and single-texture cells, the skirts beyond the grid,
// the water bed and shore overlay, and the single-texture pass's triangles. Headless: every
// function reads the course and emits vertices to a sink.
#pragma once

#include "course/level.h"
#include "course/render/RenderSink.h"
#include "course/render/TerrainDetail.h"

namespace courserender {

// The world units a skirt reaches beyond the grid at least; where the sky dome is farther, it
// goes on to kSkirtPastSky units past the dome, so that the ground meets the sky all round (the
// sky below the ground is never drawn).
constexpr int kSkirtReach = 600;
constexpr float kSkirtPastSky = 40;

// True when the course has a grid the passes can walk: loaded blend maps of levelx × levely,
// at least four points along x and three along z (the edge walks step one column or row in from
// each side and read one past it). Smaller grids are not drawn at all.
bool passesCanDraw(const level& course);

// Grid point (p, q) of the course as every pass places it.
struct Grid {
  explicit Grid(const level& c) : course(c), S(c.levelScale) {}
  const level& course;
  int S;
  float x(int p, int dx = 0) const { return static_cast<float>(-(p + 1) * S + dx); }
  float z(int q, int dz = 0) const { return static_cast<float>((q + 1) * S + dz); }
  float height(int p, int q) const { return course.mPer[2][p][q] * static_cast<float>(course.levelScaleZ); }
  // Smoothed normal of grid point (p, q) (the slot `whichTria` gives; zero outside the table).
  VECTOR normal(int p, int q) const;
  // World units per texture repeat of class c (1 when the table holds no positive size).
  float textureSize(int c) const;
  float s(int c, int p, int dx = 0) const;
  float t(int c, int q, int dz = 0) const;
  int tex0(int p, int q) const { return course.mTex[0][p][q]; }
  int tex1(int p, int q) const { return course.mTex[1][p][q]; }
  float share(int p, int q) const { return course.mPer[0][p][q]; }
  float own(int p, int q) const { return course.mPer[3][p][q]; }
};

// Which terrain a terrain list holds.
enum class TerrainForm {
  Main,  // the main pass: every class, skirts dropped to the water height
  Twin,  // the reflecting twin and the water bed: skirts flat at the edge's height, far z edge
         // on the last row, corner pieces on the last row
};

// Cells of the walk whose own class is b and one of whose two classes is a, with a share below
// 1: corners carry their normal, class b's coordinate on unit 0, class a's on unit 1, and alpha
// 0 at the first corner and at every corner of class b, else 1.
void emitBlendedCells(const level& course, int a, int b, VertexSink& sink, const CellRange& range = {});
// Cells of the walk of class t alone (share 1.0): normal, class t's coordinate, position. With a
// coarse piece, the cells it merges are left to emitMergedBlocks.
void emitPureCells(const level& course, int t, VertexSink& sink, const CellRange& range = {},
                   const CoarsePiece* coarse = nullptr);
// How far the ground at (px, pz) beyond the grid has faded into the sky: its distance from the
// grid over the distance, going that way, at which the ground reaches the sky dome or the skirts
// end (whichever comes first). 0 on the grid, 1 or more where the ground meets the sky.
float skirtFade(const level& course, float px, float pz);
// How much a skirt leaving the grid point (ex, ez) by (dx, dz) is lengthened (1 or more) to reach
// kSkirtPastSky past the sky dome (a course with no sky, skyScale 0, keeps its skirts as they are).
float skirtStretch(const level& course, float ex, float ez, float dx, float dz);
// The lowest and highest ends of the skirts (their far points' heights, both forms).
void skirtEndHeights(const level& course, float& lo, float& hi);
// The x edges, then the z edges, of the cells of class t (first corner's class).
void emitSkirtEdges(const level& course, int t, TerrainForm form, VertexSink& sink);
// The four corner pieces of class t.
void emitSkirtCorners(const level& course, int t, TerrainForm form, VertexSink& sink);

// Shore overlay of land class t (0-3): mixed cells with water and t among their classes, land
// corners opaque, water corners transparent.
void emitShoreCells(const level& course, int t, VertexSink& sink);

// The single-texture pass: the triangles of class c in the drawn index range, with the
// normal at each vertex's slot and the stored texture coordinate; `range` picks the triangles of
// the cells (column, row) it holds (cell (c, r) owns triangles 2(c·levely + r) and the next).
void emitClassTriangles(const level& course, int c, VertexSink& sink, const CellRange& range = {});
// True when the course's terrain triangles turn the same way as the multi-texture passes' quads
// (seen from above), so that culling their back faces would cull the ground the camera looks at.
// Decided by the first drawn triangle that is not degenerate.
bool trianglesTurnLikeQuads(const level& course);
// The index range the single-texture pass draws: [first, last).
void drawnTriangleRange(const level& course, int& first, int& last);

}  // namespace courserender
