// What the scene drawing keeps between the frame step's state advance and the GL drawing of the
// same frame: the values the drawing reads as they were at their place in the frame (the flag's
// angle before its step, each drawn splash and ball roll), so the GL side changes no state.
#pragma once

#include <vector>

#include "math/Zv.h"
#include "view/draw/hud_text.h"

namespace view {

struct SplashDraw {
  int golfer = 0;     // drawn after this golfer's ball
  int kind = 0;       // 0 sand, 1 grass, 2 water
  VECTOR spot = {};   // drawing space, as stored
  float timer = 0, mag = 0;
};

struct DrawFields {
  float flagAtDrawn = 0;            // the pin's angle before this frame's step
  bool pinDrawn = false;            // the pin is drawn this frame
  int drawLie = -1;                 // ground class under the current ball for this frame
  float rollAngle[4] = {};          // the roll after each golfer's update
  VECTOR rollAxis = {1, 0, 0};      // the roll axis of the ball in play (kept while it stands still)
  bool ballDrawn[4] = {};           // drawn in the play pass this frame
  float trailFade[4] = {};          // each golfer's trail fade this frame
  bool trailDrawn[4] = {};          // the golfer's trail is drawn this frame (possibly invisible)
  std::vector<draw::HudLine> hud;   // the heads-up text of this frame
  draw::PanelNameFitter hudNames;   // the lines naming golfers, as fitted to the panel
  draw::HudLine caption;            // the fly-by caption of this frame
  bool flyByAtRest = false;         // the fly-by has flown its path and stands
  std::vector<SplashDraw> splashes; // in drawing order
  bool golferDrawn = false;         // the golfer is drawn this frame
  bool golferRendered = false;      // the swing model renders (its phase has a pose)
  double golferTime = 0;            // the swing model's step this frame
  int golferSwapFrom = 0, golferSwapTo = 0;  // the swing model's texture swap for the club
  int listBuilds = 0;               // times the ball, shadow and hole lists were made
  int framesDrawn = 0;              // frames drawn with GL
};

}  // namespace view
