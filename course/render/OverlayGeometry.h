// Geometry of the green and rough shading overlays. Headless.
#pragma once

#include "course/level.h"
#include "course/render/RenderSink.h"
#include "course/render/TerrainDetail.h"

namespace courserender {

// An overlay quad whose corners' alphas all stay below this changes no pixel by more than four
// colour steps, and its pass leaves it out.
constexpr float kInvisibleOverlay = 4.0f / 255.0f;

// How many times the mixed cells of an overlay are laid over each other.
constexpr int kMixedLayers = 8;

// The green overlay in two parts: the mixed cells of the green, once (the pass draws them
// kMixedLayers times), and its pure cells. Each corner: the height colour of its grid point and
// an alpha (0.51 / 6 at green corners of mixed cells, 0 at their other corners, 0.51 on pure
// cells), then its position.
void emitGreenMixedCells(const level& course, VertexSink& sink);
void emitGreenPureCells(const level& course, VertexSink& sink);

// Parameters of the rough overlay of one class (0, 3 or 1).
struct RoughParams {
  float gain;        // k of the mixed cells
  float texScale;    // t
  float alphaCap;    // A of the mixed cells
  float flat;        // f
  float pureGain;    // k of the pure cells and skirts
  float pureCap;     // A of the pure cells and skirts
};
// Parameters of class c; false for a class with no rough overlay.
bool roughParams(int c, RoughParams& out);
// Alpha of a grid point: min((1 − |n.y|) × k, A).
float roughSteepness(const level& course, int p, int q, float gain);

// The three parts of the rough overlay of class c, in drawing order: mixed cells (once; drawn
// kMixedLayers times), pure cells, skirts. Nothing for a class without an overlay.
void emitRoughMixedCells(const level& course, int c, VertexSink& sink, const CellRange& range = {});
// With a coarse piece, the pure cells it merges are left to emitRoughMergedBlocks.
void emitRoughPureCells(const level& course, int c, VertexSink& sink, const CellRange& range = {},
                        const CoarsePiece* coarse = nullptr);
// The rough overlay of the merged blocks of class c it shows on, on their triangles (see
// blockTriangles): texture coordinate and alpha of each grid point as the pure cells give them.
void emitRoughMergedBlocks(const level& course, int c, const CoarsePiece& piece, VertexSink& sink);
void emitRoughSkirts(const level& course, int c, VertexSink& sink);

}  // namespace courserender
