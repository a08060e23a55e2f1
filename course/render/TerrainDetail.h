// The coarse form of a piece of the terrain grid, drawn in place of the full one where the
// piece lies far enough from the camera that the difference stays under a pixel. Far cells are
// thin slivers on the screen, and the rasteriser shades every 4 × 4 block a triangle touches: a
// few large triangles over a block of cells cost far fewer fragments than two per cell.
//
// Only cells of one class alone are merged (their texture coordinates run on linearly, so the
// picture on them is the same); blended cells, the green and the water keep their own quads.
// Every grid point a merged block's neighbour draws stays on the block's rim at its own height, so
// the coarse form meets the full form, and the blended cells, skirts, shore and water bed drawn
// from the same points, without a crack. Headless.
#pragma once

#include <utility>
#include <vector>

#include "course/level.h"
#include "course/render/RenderSink.h"

namespace courserender {

// A grid point (p, q).
using GridPoint = std::pair<int, int>;

// size × size cells of class t drawn as a few triangles.
struct MergedBlock {
  int i = 0, j = 0, size = 0;  // first cell, cells along each side
  int t = 0;
  // The grid points the triangles pass round, turning as a cell's corners do ((i, j), (i + size, j),
  // (i + size, j + size), (i, j + size)): the four corners and every point between them that what
  // lies across the side draws.
  std::vector<GridPoint> rim;
  // Three grid points each, turning as the cells do (see blockTriangles).
  std::vector<GridPoint> triangles;
  // The largest height between the grid and the triangles at the grid points they leave out.
  float error = 0;
};

struct CoarsePiece {
  CellRange range;  // the piece's cells inside the grid
  std::vector<MergedBlock> blocks;
  std::vector<int> blockOf;  // by cell (i − range.i0) · rows + (j − range.j0): its block, or −1
  float error = 0;           // the largest of the blocks'
  int rows = 0;
  // The block holding cell (i, j), or −1.
  int blockAt(int i, int j) const;
  bool merged(int i, int j) const { return blockAt(i, j) >= 0; }
};

// The triangles of a block over its rim, three grid points each: the fan from a rim point with
// the fewest triangles that leaves out no height more than maxError from them, or else the fan
// round the block's middle grid point (which keeps every point of the rim and the middle).
std::vector<GridPoint> blockTriangles(const level& course, const MergedBlock& block, float maxError);

// Whether the rough overlay shows on pure cell (i, j) of class c (a cell of another class, or of
// a class with no overlay, never shows it): the cells its pass lays a visible quad on.
bool roughShowsOnPureCell(const level& course, int c, int i, int j);

// The piece of `range` in blocks of blockCells × blockCells cells (a power of two) from its first
// cell, each one, or else its quarters in turn down to 2 × 2, merged when its cells are all pure
// cells of one class other than the green and the water, the rough overlay shows on all of them
// or on none, and the heights its triangles leave out lie within maxError of them.
CoarsePiece coarsePiece(const level& course, const CellRange& range, int blockCells, float maxError);

// The merged blocks of class t as triangles: normal, class t's coordinate and position at each
// grid point, as emitPureCells gives them.
void emitMergedBlocks(const level& course, int t, const CoarsePiece& piece, VertexSink& sink);

// The distance from which a piece may be drawn coarse: where `error` world units seen
// edge-on span `pixels` pixels, `focal` being the projection's pixels per unit at distance 1
// (half the viewport's height over the tangent of half the field of view), and never nearer
// than `nearest`.
float coarseFrom(float error, float focal, float pixels, float nearest);

}  // namespace courserender
