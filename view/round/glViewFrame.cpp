// The frame step: one tick of the render timer runs one to four physics passes (turn change,
// timers, keys, the shot, the ball's contacts with the course, water, the rest test and the
// next shot) and then draws one picture.
#include <cmath>
#include <cstdlib>

#include "assets/ZvModelOBJ.h"
#include "platform/log.h"
#include "view/glView.h"
#include "view/round/round_constants.h"
#include "view/round/stance.h"

namespace view {

namespace {

constexpr double kLongestPass = 1.0 / 13.0;
constexpr double kShortestPass = 1.0 / 60.0;

float flatDistance(const VECTOR& b, float hx, float hz) {
  return std::sqrt((b.x - hx) * (b.x - hx) + (b.z - hz) * (b.z - hz));
}

// The power meter for the ground class under the ball: rough and water 44, sand 45, else 18.
int meterFor(int groundClass, int type) {
  if (type == 10) return 18;
  if (groundClass == 0 || groundClass == 4) return 44;
  if (groundClass == 3) return 45;
  return 18;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// What every path to a new shot goes through

void glView::shotStateReset() {
  swingPhase = 0;
  shotUnderWay = false;
  if (type == 10) {
    bspin = replaySpin[playerOn];
  } else {
    hook = 0;
    bspin = 0;
    loftpunch = 0;
  }
  timeInSwing = 0;
  timeInAir = 0;
  trail = false;
  if (golferOn >= 0 && golferOn < 3 && golfer[golferOn]) golfer[golferOn]->zeroTime();
}

void glView::turnChange() {
  waitingForKey = 0;
  bool everyoneFinished = true;
  for (int i = 0; i < players && i < 4; ++i) everyoneFinished = everyoneFinished && finished[i];
  if (everyoneFinished) {
    newLevel();
    return;
  }
  playerOn = whoShouldSwing();
  makeAutolook();
  for (VECTOR& v : ballVect) v = ZvVector(0.001f, 0.001f, 0.001f);
  club[playerOn] = ball[playerOn];
  ballUnderNormal = groundNormalUnder(currentLevel.get(), ball[playerOn], tee);
  // The golfer kept the heading of his last shot, from wherever that was: his turn starts
  // facing the hole.
  if (type != 10) aimAtHole();
  positionBehindBall();
  time1 = services().clock.seconds();
  shotStateReset();
  chooseClub();
  resetGolfer();
}

// ---------------------------------------------------------------------------------------------
// The start of a pass: golfer model, automatic turn, timers, cursor, music, keys, the shot

void glView::passStart() {
  const int p = playerOn;
  selectClubModelOn();
  if (autoAim && autolook && !ballGoingIn && type != 10) {
    for (int k = 0; k < 5; ++k) {
      yrot[p] = std::fmod(yrot[p], 360.0f);
      if (yrot[p] < 0) yrot[p] += 360;
      const float d = autolookTarget - yrot[p];
      const float step = static_cast<float>(2 * (75.0 / 5) * time3);
      if ((d > 0 && d < 180) || d < -180)
        yrot[p] += step;
      else
        yrot[p] -= step;
      if (!autoAim2) yrot[p] = autolookTarget;
      positionBehindBall();
      if (std::fabs(autolookTarget - yrot[p]) < 5) autolook = false;
    }
  }

  // Timers.
  const float dt = static_cast<float>(time3);
  screenTextTimer += dt / -1.25f;
  if (screenTextTimer < 0) screenTextTimer = 0;
  ThreeTouchTimer -= dt;
  if (ThreeTouchTimer < 0) ThreeTouchTimer = 0;
  swingNoteTimer -= dt;
  if (swingNoteTimer < 0) swingNoteTimer = 0;
  hideMouseTimer -= dt;
  platform::GameWindow* window = services().window;
  if (hideMouseTimer >= 0) {
    if (window) window->showCursor(true);
  } else {
    hideMouseTimer = 0;
    const bool inside = mouseX >= 0 && mouseX <= frameWidth && mouseY >= 0 && mouseY <= frameHeight;
    if (!hideMouse && inside && window) window->showCursor(false);
    hideMouse = true;
  }
  ballWentInTimer -= dt;
  if (ballWentInTimer >= 0)
    positionBehindBall();
  else
    ballWentInTimer = 0;
  ballWentInTimerW -= dt;
  if (ballWentInTimerW >= 0)
    positionBehindBall();
  else
    ballWentInTimerW = 0;
  upDownTime -= dt;
  if (upDownTime < 0) {
    upDown = false;
    downDown = false;
    commaDown = false;
  }
  shootTime -= dt;
  sandTimer -= dt;
  grassTimer -= dt;
  waterTimer -= dt;
  rotateTimer -= dt;
  if (rotateTimer < 0) rotateTimer = 0;
  if (aimSense < 0) aimSense = 0;

  // Music: the next song when one has finished.
  if (songOn == 1 && currentSong >= 0 && currentSong < 4 && !services().sounds.isPlaying(sSong[currentSong])) {
    bool anySong = false;
    for (SoundRef s : sSong) anySong = anySong || s >= 0;
    if (anySong) {
      currentSong = (currentSong + 1) % 4;
      services().sounds.play(sSong[currentSong]);
      platform::logLine("Play for restart");
    }
  }

  pressTappedKeys();
  if (!ballGoingIn && !ballGoingInW) checkKeys();
  doShotStuff();
  releaseTappedKeys();
}

// ---------------------------------------------------------------------------------------------
// The ball's contacts with the course, out of bounds and water

// The next shot after out of bounds (outOfBounds) or a water drop; `struck`: who played it.
void glView::nextShotAfterTrouble(bool outOfBounds, int groundClass, int struck) {
  int p = playerOn;
  levelCurrentYards[p] = flatDistance(ball[p], holex, holez);
  chooseClub();
  resetGolfer();
  makeWind();
  makeDrawFlag();
  if (outOfBounds) {
    checkFHGIR(groundClass);
    playerOn = whoShouldSwing();
    p = playerOn;
  }
  autolook = true;
  shotPowerMark = false;
  shotPowerMarkBonus = 0;
  shotPowerMark2 = false;
  hitToFast = false;
  makeAutolook();
  if (p != struck && type != 10) aimAtHole();
  if (keysDown[kReplayKey]) {
    keysDown[kReplayKey] = false;
    windm = replayWindM2[p];
    windt = replayWindT2[p];
  }
  replayIn = false;
  if (outOfBounds && currentLevel) {
    currentLevel->textureOn(-ball[p].x, -ball[p].z);
    shotPowerTexture = meterFor(currentLevel->textureOn2(), type);
  }
  const int par = services().controller.pars(levelNumber, course);
  if (par - 1 > swings[p]) {
    shootingFor = true;
    shootingTime = 5;
  }
  saveGame();
}

// A mark on the course (a water mark): off the range the 1000 entries are reused from the
// first; on the range the marks share the ring of 200 range balls.
void glView::addCourseMark(const VECTOR& at) {
  const int ring = type == 10 ? kRangeBalls : kOldBallSlots;
  if (oldBallsC < 0 || oldBallsC >= ring) oldBallsC = 0;
  oldBalls[oldBallsC] = at;
  oldBallsColor[oldBallsC] = 28 + (players == 1 ? color : playerOn);
  oldBallsC += 1;
  if (type == 10 && oldBallsCT < oldBallsC) oldBallsCT = oldBallsC;
  if (oldBallsC >= ring) oldBallsC = 0;
}

void glView::flightStep() {
  waterEntryThisPass = false;
  if (!currentLevel) return;
  level& L = *currentLevel;
  int p = playerOn;
  const int struck = playerOn;

  // The ground under the ball; out of bounds sends the ball back to where it was struck.
  const int triangle = L.textureOn(-ball[p].x, -ball[p].z);
  const int groundClass = L.textureOn2();
  groundClassThisPass = groundClass;
  if (groundClass != 4 && !ballGoingInW && triangle >= 0) lastNonWater[p] = triangle;
  const int bounds = L.checkOutOfBounds(-ball[p].x, -ball[p].z);
  if (triangle == -1 || bounds == -1) {
    platform::logLine("BALLOVER = -1\t%d", bounds);
    shotStateReset();
    ball[p] = launchPoint;
    club[p] = ball[p];
    positionBehindBall();
    nextShotAfterTrouble(true, groundClass, struck);
    p = playerOn;
  }

  // The terrain. The course tests the triangles around the ball's, never below the first.
  const VECTOR before = ballVect[p];
  if (!ballGoingIn && !ballGoingInW) {
    const int t = L.textureOn(-ball[p].x, -ball[p].z);
    const int t1 = t < 0 ? -1 : std::max(t - 2, 0);
    const VECTOR centre = ZvVector(-ball[p].x, -(ball[p].y + sizeBally), -ball[p].z);
    collisionVelocity = L.checkCollisions(centre, before, static_cast<float>(time3), t1, t + 2,
                                          swingPhase == 3 ? bspin : 0.0f, &ballUnderNormal);
    ball[p] = L.returnBallPosition();
    lastcollided = L.lastCollidedMethod();
    if (before.x * before.x + before.y * before.y + before.z * before.z > 0.1f) ballVect[p] = collisionVelocity;
  }
  // The pin.
  if (drawFlag) {
    if (lastPoleHit > 0) {
      lastPoleHit -= 1;
    } else {
      const VECTOR centre = ZvVector(-ball[p].x, -(ball[p].y + sizeBally), -ball[p].z);
      collisionVelocity = L.checkPoleCollisions(centre, ballVect[p], static_cast<float>(time3),
                                                ZvVector(-holex, -holey, -holez), 12);
      ball[p] = L.returnBallPosition();
      lastPoleHit = L.lastCollidedMethod() ? 15 : 0;
      ballVect[p] = collisionVelocity;
    }
  }
  if (ballGoingInW && ballVect[p].y < -1.8f) ballVect[p].y = -1.8f;
  if (ballGoingIn && ballVect[p].y < -4) ballVect[p].y = -4;

  // Water.
  const bool waterSignal = collisionVelocity.x > -240 && collisionVelocity.x < -230;
  if (!((waterSignal && !lastInWater[p]) || ballGoingInW)) return;
  if (!ballGoingInW && !ballWentInW) {
    waterEntryThisPass = true;
    waterEntryThisCall = true;
    ballGoingInW = true;
    ballWentInW = false;
    ballWentInTimerW = 1;
    addCourseMark(ball[p]);
    ballVect[p] = ZvVector(before.x / 8.5f, before.y / 20, before.z / 8.5f);
    collisionVelocity = ZvVector(0, 0, 0);
    const int r = rand() % 100;
    sPlaySound(r <= 49 ? sWater : sWater2);
    return;
  }
  if (!(ballGoingInW && ballWentInW)) return;  // still sinking
  ballGoingInW = false;
  ballWentInW = false;
  checkFHGIR(groundClass);
  shotStateReset();
  if (!keysDown[kReplayKey]) swings[p] += 1;
  if (type != 10) {
    const VECTOR dry = L.returnPosition(lastNonWater[p]);
    ball[p] = ZvVector(-dry.x, -dry.y, -dry.z);
    ballVect[p] = ZvVector(0.001f, 0.001f, 0.001f);
    collisionVelocity = ZvVector(0, 0, 0);
    lastInWater[p] = true;
    playerOn = whoShouldSwing();
    p = playerOn;
    club[p] = ball[p];
    positionBehindBall();
    L.textureOn(-ball[p].x, -ball[p].z);
    shotPowerTexture = meterFor(L.textureOn2(), type);
  } else {
    // The water mark stands for the shot: the entry addOldBall makes for the sunk ball is given
    // back at once.
    const int countBefore = oldBallsCT;
    addOldBall();
    oldBallsC = (oldBallsC + kRangeBalls - 1) % kRangeBalls;
    oldBallsCT = countBefore;
  }
  nextShotAfterTrouble(false, groundClass, struck);
}

// ---------------------------------------------------------------------------------------------
// The ball at rest and the next shot

void glView::nextShotAtRest() {
  int p = playerOn;
  const int par = services().controller.pars(levelNumber, course);
  if (swings[p] == par - 2) screenTextTimer = 6.28f;
  if (swings[p] == par - 3) screenTextTimer = 12.56f;
  if (swings[p] == par - 4) screenTextTimer = 12.56f;
  shotStateReset();
  const int struck = playerOn;
  playerOn = whoShouldSwing();
  p = playerOn;
  const bool handedOver = p != struck;
  club[p] = ball[p];
  ballUnderNormal = groundNormalUnder(currentLevel.get(), ball[p], tee);
  if (!ballGoingInW) ballVect[p] = ZvVector(0.001f, 0.001f, 0.001f);
  int groundClass = 1;
  if (currentLevel) {
    currentLevel->textureOn(-ball[p].x, -ball[p].z);
    groundClass = currentLevel->textureOn2();
  }
  shotPowerTexture = meterFor(groundClass, type);
  checkFHGIR(groundClass);
  positionBehindBall();
  levelCurrentYards[p] = flatDistance(ball[p], holex, holez);
  chooseClub();
  resetGolfer();
  if (!ballGoingInW) makeWind();
  makeDrawFlag();
  autolook = true;
  shotPowerMark = false;
  shotPowerMarkBonus = 0;
  shotPowerMark2 = false;
  makeAutolook();
  // Another golfer's turn starts facing the hole, whatever his last heading was.
  if (handedOver && type != 10) aimAtHole();
  if (keysDown[kReplayKey]) {
    if (!ballGoingInW) keysDown[kReplayKey] = false;
    windm = replayWindM2[p];
    windt = replayWindT2[p];
    ball[p] = replayBallLocation[p];
    club[p] = replayBallLocation[p];
    positionBehindBall();
  }
  replayIn = false;
  if (swings[p] < par - 1 && !waterEntryThisPass && !ballGoingIn) {
    shootingFor = true;
    shootingTime = 5;
  }
  // Near misses and the crowd.
  const float h = levelLastHitYards[p], d = levelCurrentYards[p];
  const bool longMiss = h >= 50 && h / 38 + 1.5f > d;
  const bool shortMiss = h > 10 && h < 50 && h / 37 + 0.7f > d;
  const bool fastMiss = hitToFast && d < 4 && !longMiss && !shortMiss;
  if (clap && soundOn == 1 && !ballGoingIn) {
    if (shortMiss) {
      const int r = rand() % 100;
      sPlaySound(r <= 49 ? sOh1 : sOh2);
    } else if (longMiss) {
      sPlaySound(sOh1);
    } else if (fastMiss) {
      sPlaySound(sOh2);
    }
  }
  hitToFast = false;
  if (type == 10 && !waterEntryThisCall) addOldBall();
  saveGame();
}

void glView::restStep() {
  const int p0 = playerOn;
  if (ballGoingInW && ballWentInTimerW < 0.01f) ballWentInW = true;
  if (swingPhase == 0) {
    club[p0] = ball[p0];
    positionBehindBall();
  }
  lastTypeTexture = groundClassThisPass;
  const float speed = ZvMagnitude(collisionVelocity);
  float k = 0.975f;
  const int kind = currentClub >= 0 && currentClub < static_cast<int>(clubs.size()) ? clubs[currentClub].kind : 0;
  if (kind == 3) k = averagedMagnitude > speed ? 0.99f : 0.955f;
  if (averagedMagnitude > 4 && averagedMagnitude > speed) k = 0.968f;
  if (averagedMagnitude > 5 && averagedMagnitude > speed) k = 0.95f;
  if (averagedMagnitude > 8 && averagedMagnitude > speed) k = 0.9f;
  if (speed < 100000) averagedMagnitude = averagedMagnitude * k + (1 - k) * speed;
  restSpeed = speed;
  if (speed < 2.8f && averagedMagnitude < 2.83f && swingPhase == 3 && lastcollided) {
    nextShotAtRest();
  } else if (swingPhase == 3 && timeInAir > kShotTimeOut && !ballGoingIn && !ballGoingInW) {
    // A ball that never comes to rest (rocking in a hollow, say) is settled where it is, so the
    // round can go on.
    platform::logLine("The ball was still moving after %.0f seconds; it is settled where it lies", kShotTimeOut);
    ++shotTimeOuts;
    ballVect[p0] = ZvVector(0.001f, 0.001f, 0.001f);
    nextShotAtRest();
  }
  if (swingPhase == 3 && currentLevel) {
    const int p = playerOn;
    ballVect[p] = currentLevel->checkTreeCollisions(ZvVector(-ball[p].x, -(ball[p].y + sizeBally), -ball[p].z),
                                                    ballVect[p], static_cast<float>(time3));
  }
}

// ---------------------------------------------------------------------------------------------
// One tick

bool glView::drawRect() {
  ViewServices s = services();
  ZvModelOBJFrameOn += 1;
  doublephysics = 1;
  const unsigned modifiers = s.window ? s.window->modifiers() : modifierFlags;
  if ((modifiers & platform::kModifierCommand) && swingPhase == 3) doublephysics = 2;
  if ((modifiers & platform::kModifierShift) && swingPhase == 3) {
    if (!halfphysics) {
      halfphysics = true;
    } else {
      time2 = time1;
      time1 = s.clock.seconds();
      time3 = time1 - time2;
      halfphysics = false;
      return false;
    }
  }
  collisionVelocity = ZvVector(0.001f, 0.001f, 0.001f);
  waterEntryThisCall = false;
  bool fixed = false;
  float fixedLength = 0;
  while (doublephysics > 0) {
    doublephysics -= 1;
    if (s.window) s.window->setSwapInterval(VBL ? 1 : 0);
    // A live resize keeps the size in the store; the store is written out at round end and exit.
    if (inLiveResize) {
      s.defaults.setInteger("resX", frameWidth);
      s.defaults.setInteger("resY", frameHeight);
    }
    if (leaveWhenSettled()) return false;
    const bool canLeave = roundCanBeLeft();
    s.controller.setSaveMenu(canLeave);
    s.controller.setmainMenu(canLeave);
    if (inputUp == 1 || waitingForKey == 1) {
      // Nothing moves, but the last scene is drawn again under the panels and the hole result.
      drawFrame();
      s.renderer.flush();
      return false;
    }
    if (waitingForKey == 2) turnChange();
    // Full screen has no window background behind the scene: start from a clear picture.
    if (runningFullScreen) s.renderer.clearBuffers();
    // The golfer model for the club in hand: woods 2, irons and wedges 1, the putter 0.
    if (currentClub >= 0 && currentClub < static_cast<int>(clubs.size())) {
      const int kind = clubs[currentClub].kind;
      if (kind == 1) golferOn = 2;
      if (kind == 2) golferOn = 1;
      if (kind == 3) golferOn = 0;
    }
    if (inputUp == 2) {
      closeRound();
      return true;
    }
    if (inputUp == 3) return true;

    // The pass's length: never above 1/13 s nor below 1/60 s; a slow frame is cut in two or three.
    time2 = time1;
    time1 = s.clock.seconds();
    time3 = time1 - time2;
    if (time3 > kLongestPass) time3 = kLongestPass;
    if (time3 < kShortestPass) time3 = kShortestPass;
    if (fixed) time3 = fixedLength;
    if (time3 > 0.05) {
      doublephysics += 2;
      time3 /= 3;
      fixed = true;
      fixedLength = static_cast<float>(time3);
    } else if (time3 > 1.0 / 30.0) {
      doublephysics += 1;
      time3 /= 2;
      fixed = true;
      fixedLength = static_cast<float>(time3);
    }
    // The record of pass lengths for replays: a ring, so it never runs past its end.
    const int slots = static_cast<int>(time3array.size());
    if (!replayIn) {
      if (time3index < 0 || time3index >= slots) time3index = 0;
      time3array[time3index] = static_cast<float>(time3);
      time3index = (time3index + 1) % slots;
    } else {
      if (replayTime3On < 0 || replayTime3On >= slots) replayTime3On = 0;
      time3 = time3array[replayTime3On];
      replayTime3On = (replayTime3On + 1) % slots;
      if (time3 < kShortestPass) time3 = kShortestPass;
    }

    passStart();
    flightStep();
    restStep();
    holeCaptureStep(restSpeed, groundClassThisPass);
    levelCurrentYards[playerOn] = flatDistance(ball[playerOn], holex, holez);
  }
  drawFrame();
  s.renderer.flush();
  return false;
}

}  // namespace view
