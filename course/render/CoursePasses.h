// The course's drawing passes. Each takes the course, then the sending view and the pass's
// arguments, as the frame step sends them (see CoursePlay.h for the dispatch):
//   quality 0                          renderLevel
//   quality 1, `reflection` off flag   renderLevel2reflectwateranimated (water mirror path)
//   quality 1, `reflection` set        renderLevel2 (plain multi-texture pass)
// All need the view's GL context current; none draws anything on a course whose grid is too
// small to walk (fewer than four points along x or three along z) or not loaded.
//
// Display lists: `list`, `list1`, `list2` and `listMade` are shared by the main pass, its
// reflecting twin and the single-texture pass: whichever runs first after the flag was cleared
// records all three in its own form (the single-texture pass swaps the meaning of `list` and
// `list1`). The water bed, shore overlay and rough overlays keep their own lists and flags. Reset
// the lists (level::resetListMade, which also clears every flag) when switching between passes.
#pragma once

#include "course/level.h"
#include "course/render/CourseRenderView.h"

// --- Main multi-texture pass and its reflecting twin (terrain, objects, sky, trees) ---
void renderLevel2(level& course, CourseRenderView& sender, double time, int x, int y, int z, float xrot, bool grid);
void renderLevel2reflectwater0(level& course, CourseRenderView& sender, double time, int x, int y, int z, float xrot,
                               bool grid, VECTOR grassDetail);
// Draws nothing (kept for callers that send it).
void renderSkyReflection(level& course);

// --- Single-texture pass (quality 0) ---
void renderLevel(level& course, CourseRenderView& sender, double time, int x, int y, int z, float xrot, bool grid);

// --- Water area passes of the mirror path ---
void renderLevel2reflectwater1(level& course, CourseRenderView& sender, double time, int x, int y, int z, float xrot,
                               bool grid);  // water bed
void renderLevel2reflectNonwater1(level& course, CourseRenderView& sender, double time, int x, int y, int z,
                                  float xrot, bool grid);  // shore overlay
void renderLevel2reflectwater(level& course, CourseRenderView& sender, double time, int x, int y, int z, float xrot,
                              bool grid);  // animated water surface

// --- Mirror images ---
void renderLevel2ReflectTrees(level& course, CourseRenderView& sender, double time, int x, int y, int z, float xrot,
                              bool grid, VECTOR grassDetail);
// The water mirror path: stencil-marked water, mirrored sky, pin, trees and balls, the shore, the
// animated water, the land with its objects and the overlays.
void renderLevel2reflectwateranimated(level& course, CourseRenderView& sender, double time, int x, int y, int z,
                                      float xrot, bool grid, VECTOR grassDetail);

// --- Shading overlays ---
void renderLevel2reflectwater0GreenShading(level& course, CourseRenderView& sender, double time, int x, int y, int z,
                                           float xrot, bool grid);
// terrainTexture: 0, 3 or 1 (any other class draws nothing).
void renderLevel2reflectwater0RoughShading(level& course, CourseRenderView& sender, double time, int x, int y, int z,
                                           float xrot, bool grid, int terrainTexture);

namespace courserender {

// One step of the flag cloth towards `flagTarget` plus a flutter r (−1, 0 or 1); `flagAt` ends in
// [0, 360). The mirror path and the frame step's real pin both run it.
void flagStep(CourseRenderState& view, int windm, int r);
// The terrain, single-texture and rough-overlay lists are recorded as pieces of this many cells
// square (16 unless set), so a replay skips the pieces off the screen; 0 records each list whole.
// Takes effect for lists recorded afterwards.
void setListPieceCells(int cells);
// Far pieces of the terrain and of the rough overlay lying on it also get a coarse form: blocks
// of up to `cells` × `cells` cells of one class merged into a few triangles (see TerrainDetail.h)
// where the heights they leave out stay within `maxError` world units, drawn where that error
// spans less than `pixels` pixels on the screen and the piece is at least `nearest` units away (4,
// 0.12, 1 and 60 unless set; 0 cells: none). Takes effect for lists recorded afterwards (the
// distances at once).
void setCoarseTerrain(int cells, float maxError, float pixels, float nearest = 60);

// A tree whose height on the screen stays under this many pixels (100 unless set; 0 for none) is
// drawn with only the picture plane of its model that faces the eye most, showing the whole
// tree's picture (see TreePlanes and TreeComposites); one of a kind whose planes cannot show the
// whole tree, under at most 40 pixels, with its plane's own part of the texture. The mirror
// images over the water have a height of their own (200 unless set).
void setFarTreePixels(float pixels);
void setMirroredFarTreePixels(float pixels);

// With the mirror images on, the water bed carries the sky's mirror image itself (on, unless
// set), or the mirrored sky dome is drawn over the bed as the mirror images' first part (off:
// the same picture at the cost of shading the water's rectangles once more; under the hole's
// fog it is always drawn so).
void setSkyInWaterBed(bool on);

// The colour the water surface's reflection map is multiplied by: the sky's colour along the
// horizon, and with the mirror images on (which show the sky already) only the ripples' glint
// of it.
void waterSheen(level& course, const CourseRenderView& view, float rgba[4]);

// The flutter draw: −1, 0 or 1 from the view's drawing generator.
int flagFlutter(CourseRenderView& view);

// The texture slot of a ball: players' own colours in a game of several, the chosen colour in a
// game of one (any colour outside 0-3 falls back to colour 0).
int ballTextureSlot(const CourseRenderState& view, int player);

// Time spent in each pass since the last reset, for the benchmark (seconds; only counted while
// enabled, after a glFinish at each boundary).
struct PassTimes {
  bool enabled = false;
  double waterBedMark = 0, waterBed = 0, mirror = 0, shore = 0, waterAnimate = 0, waterSurface = 0, terrain = 0,
         details = 0, sky = 0, trees = 0, green = 0, rough = 0;
  // The frame's parts around the course (drawn by the frame step, counted the same way).
  double objects = 0, golfer = 0, headsUp = 0;
};
PassTimes& passTimes();
// Fragments shaded in each pass since the last reset (only counted while enabled; needs the GL's
// pipeline-statistics queries).
PassTimes& passFragments();

// Adds the GL time of a scope to one part's total while timing is on, and the fragments it
// shaded while counting is on.
class PassTimer {
 public:
  explicit PassTimer(double PassTimes::*field);
  ~PassTimer();
  PassTimer(const PassTimer&) = delete;
  PassTimer& operator=(const PassTimer&) = delete;

 private:
  double PassTimes::*field_;
  double start_ = 0;
  unsigned query_ = 0;
};

}  // namespace courserender
