// What the course's drawing passes read of the game view and call back into it.
//
// The landed `CourseView` (course/ViewServices.h) carries what loading and collisions need
// (settings such as `quality`, `tod`, `reflection2`, `TE`/`tev`, and the round state with
// `keysDown`, `playerOn`, `windm`, `sizeBally`). The passes need more of the view: its texture
// table, the overlay and mirror switches, the hole and its flag, the balls, and two drawing
// call-backs. Those live here.
//
// The game view (`glView`) derives from `CourseRenderView` instead of `CourseView` (it is a
// `CourseView` too) and keeps the fields of `CourseRenderState` as its own fields, with these
// names. Tests hand in a fake.
//
// Coordinates: the view keeps positions with y up and draws an object at p after translating by
// (−p.x, −p.y, −p.z); in drawing space −y is up.
#pragma once

#include <cstdint>

#include "course/ViewServices.h"
#include "math/Zv.h"

// The view's texture slots that the course passes bind (the view's slot table decides which
// image goes into which slot for each season, time of day and reflection choice).
enum CourseTextureSlot : int {
  kSlotRough = 0,         // ground class 0; classes 0-4 use slots 0-4
  kSlotFairway = 1,
  kSlotGreen = 2,
  kSlotSand = 3,
  kSlotWater = 4,
  kSlotGreenGrid = 19,    // drawn in place of slot 2 while the grid is shown
  kSlotSky = 20,
  kSlotTree1 = 23,
  kSlotBall = 28,         // 28-31: the ball of colour choice 0-3
  kSlotGrassDetail = 33,
  kSlotCubeFirst = 36,    // 36-41: the reflection cube's faces +X, −X, +Y, −Y, +Z, −Z
  kSlotFarGrassDetail = 42,
  kSlotTree3 = 53,
  kSlotBush1 = 54,
  kSlotFlags = 55,
  kSlotDivot = 56,
  kSlotGrassShade = 67,   // rough overlay of class 0
  kSlotTree4 = 68,
  kSlotTree5 = 69,
  kSlotTree6 = 70,
  kSlotGrassShade2 = 71,  // rough overlay of class 3
  kSlotGrassShade3 = 72,  // rough overlay of class 1
  kTextureSlots = 74,
};

// Fields of the game view that the course passes read (and, for the flag, write).
struct CourseRenderState {
  unsigned texture[kTextureSlots] = {};  // GL texture name of each slot (0: none)

  // Switches.
  bool reflection = true;    // reflections OFF: quality 1 then draws the plain multi-texture pass
  bool reflection3 = true;   // the stencil-masked mirror images are drawn (the view sets it once)
  bool roughShade = false;   // the rough-shading overlays are drawn on the reflecting path
  bool drawFlag = true;      // the pin is shown (the mirrored pin too)

  // The hole and its flag.
  float holex = 0, holey = 0, holez = 0;  // cup position, view coordinates (y up)
  float flagAt = 0;                       // current direction of the flag cloth, degrees [0, 360)
  float flagTarget = 0;                   // wanted direction, degrees
  double time3 = 0;                       // frame time step, seconds

  // The golfers' balls.
  int players = 1;                        // 1-4
  bool finished[4] = {};                  // holed out: no ball drawn
  VECTOR ball[4] = {};                    // view coordinates (y up)
  int color = 0;                          // ball colour of a one-golfer game, 0-3 (slot 28 + color)
  float ballWentInTimerW = 0;             // fade of a ball going into water (alpha = t³ from 0.0001)
  bool listMade = false;                  // the view's own display lists (ball, hole, shadow) exist
};

// The game view as the course passes see it.
class CourseRenderView : public CourseView, public CourseRenderState {
 public:
  ~CourseRenderView() override = default;

  // Draws the pin (cloth, pole and cap) at the current transform, balancing its matrix pushes;
  // `widen` scales the pole with the distance to the hole. Until the scene drawing exists the
  // view may draw nothing here.
  virtual void drawTheFlag(bool widen) = 0;

  // Draws one ball at the current transform with the texture and colour already set (the view's
  // ball display list). Until the scene drawing exists the view may draw nothing here.
  virtual void drawBallList() = 0;

  // The drawing's own random numbers (flag flutter): a value in [0, RAND_MAX] from a generator
  // that is not the round's `rand()` stream, so a drawn round and a headless one draw the same
  // `rand()` sequence.
  virtual int drawingRand() = 0;
};
