// The decisions of the scene drawing that need no GL: flag atlas cells, the fly-by camera and its
// path, splash shapes, the aiming wedge and arc, the mini-map mapping, the power meter, the club
// model for the club in hand, the ball's roll and the wind arrow. The GL side (glViewScene.cpp)
// only issues what these return.
#pragma once

#include <string>
#include <vector>

#include "math/Zv.h"

namespace view::draw {

// --- Pin flag --------------------------------------------------------------------------------
// One hole's cell of the 512 x 512 flag atlas (texture coordinates, already divided by 512):
// u0..u1 one face, u1..u2 the other, vTop..vBottom the height (vMid the pennant's tip).
struct FlagCell {
  float u0, u1, u2, vTop, vMid, vBottom;
};
FlagCell flagAtlasCell(int levelNumber, int course);
// The pin's pole widens with the current golfer's distance to the hole against the hole's
// length; 1 in the green view, and the plain pole when the hole has no length.
float poleScale(float currentYards, float levelYards, bool flyByGreen);

// --- Fly-by ----------------------------------------------------------------------------------
constexpr double kFlyByPath = 4.6;
// The clock's step: full rate to 5, two thirds to 5.25, a third to 5.5, standing beyond.
double flyByClock(double flyTime, double time3);
// The marker fly-by's waypoints (drawing coordinates): out from the tee past the present
// markers (third stored value above 1) to the hole, back to the tee, ending just short of it.
std::vector<VECTOR> markerWaypoints(VECTOR tee, VECTOR hole, const float markers[3][3]);
struct FlyByInput {
  VECTOR start, end;   // flyBy[0], flyBy[1] (stored coordinates)
  VECTOR tee, hole;    // stored coordinates
  float levelYards = 0;
  float greenTheta = 0;
  bool green = false, overhead = false, markersMode = false;
  const float (*markers)[3] = nullptr;  // markers[course][levelNumber]; may be null
};
struct FlyByCamera {
  VECTOR position;  // stored coordinates (used as glTranslatef(x, y, z))
  float pitch = 180, heading = 0;
  bool atRest = false;  // the path is flown and the camera stands (never in the circling views)
};
// Advances flyTime by time3 and returns the camera of the frame.
FlyByCamera flyByStep(const FlyByInput& in, double& flyTime, double time3);

// --- Splashes --------------------------------------------------------------------------------
enum class SplashKind { Sand, Grass, Water };
struct SplashShape {
  float halfWidth, upper, alpha;  // quads from y = upper to y = 0.18, x and z within ±halfWidth
};
SplashShape splashShape(SplashKind kind, float timer, float mag);

// --- Ball ------------------------------------------------------------------------------------
// The roll of the ball in play for this frame: axis and the new accumulated angle. A ball with
// no horizontal speed keeps the previous axis and turns by the backspin term only.
struct BallRoll {
  VECTOR axis;
  float angle;
};
BallRoll ballRoll(VECTOR velocity, float hook, float bspin, int swingPhase, float ballRott, VECTOR lastAxis);
// Ball shadow: alpha and scale for a height d above the ground; no shadow at 4 and above.
struct BallShadow {
  bool drawn;
  float alpha, scale;
};
BallShadow ballShadow(float d, bool goingIn);

// --- Golfer and club -------------------------------------------------------------------------
// The club model and the texture swap on the swing model for a club: model -1 leaves it as it
// was; swapFrom 0 means no swap.
struct ClubModelChoice {
  int model;
  int swapFrom, swapTo;
};
ClubModelChoice clubModelFor(int kind, int yards);

// --- Aiming wedge ----------------------------------------------------------------------------
struct WedgeVertex {
  float x, y, z;
  float r, g, b, a;
  float s, t;
};
struct AimWedge {
  WedgeVertex ball, left, right;     // the translucent wedge
  float sliverColour[3];             // loft/punch slivers (alpha 1)
  VECTOR leftOuter, rightOuter;      // the slivers' outer points (the inner ones: left, right)
};
AimWedge aimingWedge(int currentClub, float clubPower, float clubLoft, int lie, float yaw, float hook, float bspin,
                     float loftpunch, float sizeAim);

// --- Aiming arc ------------------------------------------------------------------------------
struct ArcVertex {
  float x, y, z;  // drawing coordinates (negated)
  float r, g, b, a;
  float s, t;
};
// Quads (four vertices each) of the arc from the ball.
std::vector<ArcVertex> aimArc(VECTOR ball, float yawDegrees, float yards, float loft, int lie, float hook, float bspin,
                              float loftpunch);

// --- Mini-map --------------------------------------------------------------------------------
struct MiniMap {
  float width, height, bx, by;
  bool big;
  bool valid;  // false with no course (no grid): nothing is mapped
  int levelx, levely;
};
MiniMap miniMapLayout(bool bigOption, int levelx, int levely);
// A world point's place on the map (heads-up frame).
VECTOR2 miniMapPoint(const MiniMap& m, float x, float z);
// The radius of the club's reach on the map: map units per yard from the ball to the hole times
// the club's yards and the lie; 0 when the scale is unknown (ball on the hole).
float miniMapReach(const MiniMap& m, VECTOR ball, float holex, float holez, float currentYards, int clubYards,
                   int lie);

// --- Power meter -----------------------------------------------------------------------------
struct MeterQuad {
  float x0, x1, s0, s1;  // corners: (x1, s1) and (x0, s0) at the bottom and top
};
struct PowerMeter {
  bool fill, mark1, mark2, bonus;
  MeterQuad fillQuad, mark1Quad, mark2Quad, bonusQuad;
  float badgeFill;  // 0..1
};
// T: the swing clock that fills the meter; 0 or less (a swing model that failed to load) draws
// no fill and no marks.
PowerMeter powerMeter(float T, float timeInSwing, bool threeTouch, int swingPhase, float modelOBJTimer, bool mark,
                      float markSpot, bool mark2, float markSpot2, int bonus);

// --- Wind arrow ------------------------------------------------------------------------------
// The triangle's three corners (arrow frame, z = 0.5); empty in calm.
std::vector<VECTOR2> windArrow(int windm, int windt, float yaw);

}  // namespace view::draw
