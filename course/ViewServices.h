// What the course object reads of the game view and calls back into it.
//
// The game view (`glView`) derives from `CourseView`: the settings it sets before a hole is
// set up, the shot state it shares with the collision code, and two call-backs. The course keeps
// a non-owning pointer to it (`superClass`). Tests hand in a recording fake.
#pragma once

#include <string>

#include "math/Zv.h"

// One texture environment of the view: file names and the per-surface physics and scales.
struct tagTEXTUREENVIROMENT {
  std::string path[20];
  float bounce2[20] = {};
  float roll[20] = {};
  float scale[20] = {};
  float fog[6] = {};
};

// The sound effects the course's collision code plays.
enum class CourseSound {
  sHitGreen,
  sHitFairway,
  sHitRough,
  sBunkerLand,
  sHitFlag,
  sHitTree,
  sHitTree2,
  sHitTree3,
  sHitTreeTrunk,
  sWaterSkip,
  sWaterSkip2,
};

// Settings of the game view that the course, its tree models and its detail layers read.
// All are set by the view before it sets up a hole.
struct CourseViewSettings {
  int quality = 0;             // -1 flattens the moved border vertices to `hheight`
  int tod = 0;                 // time of day 0-2
  int gameMode = 0;            // 1-3 choose the sky rotation step
  bool shadowStatic = false;   // static models cast shadows
  bool reflection2 = false;    // water reflections on
  tagTEXTUREENVIROMENT TE[4];  // texture environments
  int tev = 0;                 // the environment in use, 0-3
  bool showDivots = false;     // true: divots are hidden
  bool showPitchMarks = false; // true: pitch marks are hidden
};

// State of the shot in progress that the collision code reads and writes.
struct CourseRoundState {
  int soundOn = 1;
  float sizeBally = 0;
  float bspin = 0;
  VECTOR ballUnderNormal = {0, 0, 0};
  bool keysDown[33] = {};  // slot 17: a recorded shot is being replayed
  bool replayIn = false;   // a replay is shown: no pitch marks
  int playerOn = 0;        // 0-3
  float replayRandPoleX[4] = {};
  float replayRandPoleY[4] = {};
  float replayRandSkip[4][20] = {};
  int skipCount = 0;

  float waterTimer = 0, waterTimerMax = 0;
  VECTOR waterSpot = {0, 0, 0};
  float waterMag = 0;
  VECTOR waterDir = {0, 0, 0};
  float grassTimer = 0, grassTimerMax = 0;
  VECTOR grassSpot = {0, 0, 0};
  float grassMag = 0;
  VECTOR grassDir = {0, 0, 0};
  float sandTimer = 0, sandTimerMax = 0;
  VECTOR sandSpot = {0, 0, 0};
  float sandMag = 0;
  VECTOR sandDir = {0, 0, 0};

  bool flyByOverhead = false;  // every tree counts as in view
  bool flyByOn = false;        // no tree counts as near
  int windm = 0;               // wind strength, >= 0
};

// The game view as the course sees it.
class CourseView : public CourseViewSettings, public CourseRoundState {
 public:
  virtual ~CourseView() = default;
  // Plays one of the view's sound effects when its sound is on.
  virtual void sPlaySound(CourseSound sound) = 0;
  // Turns the camera towards the pin from the current player's ball.
  virtual void makeAutolook() = 0;
};
