// Keys: the held-key table, the commands that act once per press (pause alert, replay,
// mulligan, turning to the hole, practice holes, fly-by views) and, once per pass, what the
// held keys do (aim, shaping, music and sound, fly-by views, clubs, the swing).
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/log.h"
#include "platform/media/game_window.h"
#include "view/glView.h"
#include "view/input/play_panels.h"
#include "view/round/club_steps.h"
#include "view/round/round_constants.h"
#include "view/round/stance.h"

namespace view {

namespace {

// The held-key slot of a character, or -1. Letters of either case share their slot.
int heldSlot(int c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  switch (c) {
    case ' ': return 26;
    case platform::kCharUpArrow: return 27;
    case platform::kCharDownArrow: return 28;
    case platform::kCharRightArrow: return 29;
    case platform::kCharLeftArrow: return 30;
    case ',': return 31;
    case '.': return 32;
    default: return -1;
  }
}

int lowerLetter(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

bool isArrow(int c) {
  return c == platform::kCharUpArrow || c == platform::kCharDownArrow || c == platform::kCharLeftArrow ||
         c == platform::kCharRightArrow;
}

}  // namespace

unsigned glView::currentModifiers() const {
  return services().window ? services().window->modifiers() : modifierFlags;
}

// ---------------------------------------------------------------------------------------------
// Key presses

void glView::keyDown(int c) {
  if (c == 0) return;  // a key that types no character
  if (ballGoingIn || ballGoingInW) return;
  // Esc only pauses: it neither goes on after a hole result nor ends a fly-by view, whatever the
  // answer to the alert is.
  if (c == platform::kCharEscape) {
    pauseAlert();
    return;
  }
  const int p = playerOn;
  if ((c == 'r' || c == 'R') && waitingForKey == 1) holeEndUndo();
  // While the next turn is awaited (the hole result shown, or the key given and the turn not set
  // up yet) a press only continues: it is not held for the passes of the next turn, so however
  // long it stays down and however late it comes up it neither swings, nor changes the club, nor
  // aims. The next player's swing starts from a press made once the turn has begun.
  if (waitingForKey != 0) {
    if (waitingForKey == 1) waitingForKey = 2;
    return;
  }
  if (const int slot = heldSlot(c); slot >= 0) {
    keyPressedBeforePass[slot] = true;
    keyTapped[slot] = false;
  }

  // Fly-by views: a second press of a running view's key makes it stay, a third switches it off.
  const int lc = lowerLetter(c);
  bool* flag = nullptr;
  switch (lc) {
    case 'b': flag = &flyByOverhead; break;
    case 'c': flag = &flyByOn; break;
    case 'f': flag = &flyByMarkers; break;
    case 'v': flag = &flyByOn; break;
    case 'x': flag = &flyByGreen; break;
    default: break;
  }
  if (flag) {
    if (*flag && flyByStatic) {
      *flag = false;
      flyByOn = false;
      flyByStatic = false;
      return;
    }
    flyByStatic = *flag;
    if (lc == 'v') {
      screenTextTimer = 6.28f;
      screenTextX = (rand() & 1) != 0;
    }
  }
  const int n = (flyByGreen ? 1 : 0) + (flyByOverhead ? 1 : 0) + (flyByMarkers ? 1 : 0);
  if (!loading) {
    static const char kKeepStatic[] = "wsadqecxbvf";
    bool endView = !flyByStatic;
    if (flyByStatic) {
      bool keeps = isArrow(c);
      for (const char* k = kKeepStatic; *k; ++k) keeps = keeps || c == *k;  // lower case only
      endView = !keeps;
    }
    if (endView) {
      flyByOn = false;
      flyByGreen = false;
      flyByOverhead = false;
      flyByMarkers = false;
      firstFlyBy = false;
    }
  }

  switch (lc) {
    case 'a': case 'd': case 'e': case 'g': case 'h': case 'm': case 'n': case 'p': case 'q': case 's': case 't':
    case 'w': case 'z': case ' ': case ',': case '.': case platform::kCharUpArrow: case platform::kCharDownArrow:
    case platform::kCharRightArrow: case platform::kCharLeftArrow:
      keysDown[heldSlot(c)] = true;
      return;
    case 'b':
      if (n == 0) {
        flyByGreenTheta = -180;
        flyByStatic = flyByOverhead;
        keysDown[1] = true;
      }
      return;
    case 'c':
      keysDown[2] = true;
      flyByStatic = flyByOn;
      return;
    case 'f':
      if (n == 0) {
        flyByGreenTheta = -180;
        flyByStatic = flyByMarkers;
        screenTextTimer = 6.28f;
        screenTextX = (rand() & 1) != 0;
        keysDown[5] = true;
      }
      return;
    case 'v':
      keysDown[21] = true;
      flyByStatic = flyByOn;
      return;
    case 'x':
      if (n == 0) {
        flyByGreenTheta = -180;
        flyByStatic = flyByGreen;
        keysDown[23] = true;
      }
      return;
    case 'r':
      if (swings[p] != 0 && swingPhase == 0 && std::fabs(lastMulligan[p].x - ball[p].x) > 0.01f) shotReplay();
      return;
    case 'u':
      if (mulligan[p] > 0 && swings[p] != 0 && !noDoubleMulligan && (swingPhase == 0 || swingPhase == 3)) takeMulligan();
      return;
    case 'l': turnTowardHole(30, 8); return;
    case '+':
      if (type == 3) {
        levelNumber = std::min(levelNumber + 1, 18);
        newPracticeHole();
      }
      return;
    case '-':
      if (type == 3) {
        levelNumber = std::max(levelNumber - 1, 1);
        newPracticeHole();
      }
      return;
    case '*':
      if (type == 3) restartPracticeHole();
      return;
    default: return;
  }
}

void glView::keyUp(int c) {
  static const char kReleased[] = "abcdefghmnpqstvwxz";
  const int lc = lowerLetter(c);
  bool listed = lc == ' ' || lc == ',' || lc == '.' || isArrow(lc);
  for (const char* k = kReleased; *k; ++k) listed = listed || lc == *k;
  if (!listed) return;
  const int slot = heldSlot(c);
  if (keyPressedBeforePass[slot] && keysDown[slot]) keyTapped[slot] = true;  // no pass has seen it yet
  keysDown[slot] = false;
  if (c == ' ') spaceWasReleased = true;
}

void glView::pressTappedKeys() {
  for (int i = 0; i < 33; ++i)
    if (keyTapped[i]) keysDown[i] = true;
}

void glView::releaseTappedKeys() {
  for (int i = 0; i < 33; ++i) {
    if (keyTapped[i]) {
      keysDown[i] = false;
      if (i == heldSlot(' ')) spaceWasReleased = true;
    }
    keyTapped[i] = keyPressedBeforePass[i] = false;
  }
}

void glView::releaseHeldKeys() {
  for (int i = 0; i < 33; ++i) {
    if (i != kReplayKey) keysDown[i] = false;
    keyTapped[i] = keyPressedBeforePass[i] = false;
  }
  spaceWasReleased = true;
  rightMouseIsDown = false;
  // The buttons held go too (the left one is the space bar); their releases, when they come,
  // find nothing left to let go.
  leftPressInRound = rightPressInRound = false;
  continuingClick = false;
}

// ---------------------------------------------------------------------------------------------
// The Esc alert

void glView::pauseAlert() {
  if (pauseAlertUp) return;
  if (runningFullScreen) services().controller.goFullScreen();
  platform::AlertProvider* alerts = pauseAlerts;
  if (!alerts && services().window) alerts = &services().window->alerts();
  if (!alerts) return;
  releaseHeldKeys();  // the alert takes the keyboard: nothing stays held under it
  pauseAlertUp = true;
  std::weak_ptr<int> alive = lifeToken;
  alerts->show("Tarnwick", "What would you like to do?", {"Resume", "Quit", "Main Menu"}, [this, alive](int button) {
    if (alive.expired()) return;  // the round ended while the alert was up
    pauseAlertUp = false;
    if (button == 1) {
      quitRequested = true;
    } else if (button == 2) {
      // While the ball moves or a hole's result waits the round is left once the ball is at rest.
      if (roundCanBeLeft())
        leaveForMainMenu();
      else
        mainMenuPending = true;
    } else {
      mainMenuPending = false;  // Resume: play on, in this round
    }
  });
}

bool glView::roundCanBeLeft() const {
  return swingPhase == 0 && waitingForKey == 0 && !ballGoingInW && !ballWentInW && !ballGoingIn;
}

void glView::leaveForMainMenu() {
  mainMenuPending = false;
  saveGame();
  services().controller.setSaveMenu(false);
  services().controller.setmainMenu(false);
  services().controller.gotoMainMenu();
}

bool glView::leaveWhenSettled() {
  if (!mainMenuPending) return false;
  if (inputUp != 0) {  // the round is over: its score panel leads back to the main menu
    mainMenuPending = false;
    return false;
  }
  if (waitingForKey == 1) waitingForKey = 2;  // the result was shown: on to the next turn, then away
  if (!roundCanBeLeft()) return false;
  leaveForMainMenu();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Replay, mulligan, the hole-end undo

void glView::lieAndDistance() {
  const int p = playerOn;
  int groundClass = 1;
  if (currentLevel) {
    currentLevel->textureOn(-ball[p].x, -ball[p].z);
    groundClass = currentLevel->textureOn2();
  }
  if (type == 10)
    shotPowerTexture = 18;
  else if (groundClass == 0 || groundClass == 4)
    shotPowerTexture = 44;
  else if (groundClass == 3)
    shotPowerTexture = 45;
  else
    shotPowerTexture = 18;
  const double dx = ball[p].x - holex, dz = ball[p].z - holez;
  levelCurrentYards[p] = static_cast<float>(std::sqrt(dx * dx + dz * dz));
}

void glView::holeEndUndo() {
  const int p = playerOn;
  waitingForKey = 0;
  ballWentIn = false;
  ballGoingIn = false;
  ballWentInTimer = 0;
  finished[p] = false;
  drawBall[p] = true;
  swingPhase = 0;
  if (type != 3 && type != 20) {
    levelNumber = levelNumberLoaded;
  } else if (type == 20) {
    for (int i = 1; i <= 18; ++i)
      if (levelNumber == randomLevels[i] && course == randomCourses[i]) {
        levelNumber = randomLevels[i - 1];
        course = randomCourses[i - 1];
        break;
      }
  }
  overallScore[p] -= swings[p];
  overallPar[p] -= services().controller.pars(levelNumber, course);
  time2 = time1 = services().clock.seconds();
}

void glView::shotReplay() {
  const int p = playerOn;
  keysDown[kReplayKey] = true;
  ballWentIn = true;
  replayWindM2[p] = windm;
  replayWindT2[p] = windt;
  replayBallLocation[p] = ball[p];
  windm = replayWindM[p];
  windt = replayWindT[p];
  if (replayClub[p] >= 0 && replayClub[p] < numberOfClubs) currentClub = replayClub[p];
  transitionGolfer();
  bspin = replaySpin[p];
  loftpunch = replayLoftpunch[p];
  hook = replayHook[p];
  hookm = replayHookm[p];
  hookt = replayHookt[p];
  replayIn = true;
  replayTime3On = replayTime3Index;
  shotPowerMark = true;
  shotPowerMarkSpot = replayShotPowerMarkSpot[p];
  shotPowerMark2 = true;
  shotPowerMarkSpot2 = replayShotPowerMarkSpot2[p];
  shotPowerMarkBonus = replayShotPowerMarkBonus;
  skipCount = 0;
  autolook = false;
  ball[p] = lastMulligan[p];
  yrot[p] = lastMulliganLook[p];
  club[p] = ball[p];
  ballUnderNormal = groundNormalUnder(currentLevel.get(), ball[p], tee);
  lieAndDistance();
  positionBehindBall();
  makeDrawFlag();
  ballVect[p] = replayBallVector[p];
  swingPhase = 3;
  lastInWater[p] = false;
  inSwing = true;
  if (currentLevel) currentLevel->clearTreeCollisions();
  if (!clubGolfer) {
    const VECTOR place = ZvVector(-club[p].x, -club[p].y, -club[p].z);
    const VECTOR axis = ZvMagnitude(ballUnderNormal) > 0 ? ZvNormalize(ballUnderNormal) : ZvVector(0, -1, 0);
    ZvModelOBJ* models[2] = {golferOBJ.get(), clubModelOn >= 0 && clubModelOn < 4 ? clubOBJ[clubModelOn].get() : nullptr};
    for (ZvModelOBJ* m : models) {
      if (!m) continue;
      m->translation = place;
      m->axisRotation = axis;
      m->axisAngle = yrot[p] + 180;
      m->rotation.y = 0;
    }
  }
}

void glView::takeMulligan() {
  const int p = playerOn;
  if (swingPhase == 3) {
    swingPhase = 0;
    shotUnderWay = false;  // the shot is taken back: the round is whole again
    timeInSwing = 0;
    timeInAir = 0;
    trail = false;
    ballVect[p] = ZvVector(0.001f, 0.001f, 0.001f);
    noDoubleMulligan = true;
  }
  autolook = false;
  shotPowerMark = false;
  shotPowerMarkBonus = 0;
  shotPowerMark2 = false;
  hitToFast = false;
  ball[p] = lastMulligan[p];
  yrot[p] = lastMulliganLook[p];
  windm = lastMulliganWindm[p];
  windt = lastMulliganWindt[p];
  mulligan[p] -= 1;
  swings[p] = lastMulliganScore[p];
  platform::UserDefaults& d = services().defaults;
  d.setInteger("fgFairwayAttempts", lastMulliganFHGIR[0]);
  d.setInteger("fgFairwayHits", lastMulliganFHGIR[1]);
  d.setInteger("fgGreenAttempts", lastMulliganFHGIR[2]);
  d.setInteger("fgGreenHits", lastMulliganFHGIR[3]);
  club[p] = ball[p];
  ballUnderNormal = groundNormalUnder(currentLevel.get(), ball[p], tee);
  lieAndDistance();
  positionBehindBall();
  makeDrawFlag();
  chooseClub();
  resetGolfer();
}

// Turns the aim to the hole, a few degrees to one side, when it is more than `limit` degrees off.
void glView::turnTowardHole(float limit, int sizes) {
  const int p = playerOn;
  const float a =
      std::fmod(static_cast<float>(std::atan2(ball[p].x - holex, ball[p].z - holez) * -180 / 3.1415 + 7200), 360.0f);
  const float b = std::fmod(yrot[p] + 7200, 360.0f);
  float d = std::fabs(a - b);
  if (d > 180) d = 360 - d;
  if (d > limit) {
    const int s = 2 * (rand() % 2) - 1;
    const int m = rand() % sizes + 2;
    yrot[p] = a + static_cast<float>(s * m);
    positionBehindBall();
  }
}

// The shot in progress stopped before a practice hole is set up anew.
void glView::stopPracticeShot() {
  ballVect[playerOn] = ZvVector(0, 0, 0);
  swingPhase = 0;
  shotUnderWay = false;
  timeInSwing = 0;
  timeInAir = 0;
  trail = false;
  hook = 0;
  bspin = 0;
  loftpunch = 0;
  if (golfer[golferOn]) golfer[golferOn]->zeroTime();
}

void glView::newPracticeHole() {
  stopPracticeShot();
  newLevel();
  resetGolfer();
}

void glView::restartPracticeHole() {
  stopPracticeShot();
  for (int i = 0; i < players && i < 4; ++i) ballVect[i] = ZvVector(0, 0, 0);
  newLevel();
  club[playerOn] = ball[playerOn];
  positionBehindBall();
  time1 = services().clock.seconds();
  if (golfer[golferOn]) golfer[golferOn]->zeroTime();
  resetGolfer();
}

// ---------------------------------------------------------------------------------------------
// Held keys, once per pass

void glView::lookx(float x, float y) {
  yrot[playerOn] += x / -5;
  xrot += y / 5;
}

void glView::moveForward() {
  const double h = yrot[playerOn] * 3.1415 / 180, pitch = xrot * 3.1415 / 180;
  cx = static_cast<float>(cx + std::sin(h) * 3);
  cz = static_cast<float>(cz + std::cos(h) * -3);
  cy = static_cast<float>(cy + std::sin(pitch) * 3);
}

void glView::moveBackwards() {
  const double h = yrot[playerOn] * 3.1415 / 180, pitch = xrot * 3.1415 / 180;
  cx = static_cast<float>(cx + std::sin(h) * -3);
  cz = static_cast<float>(cz + std::cos(h) * 3);
  cy = static_cast<float>(cy + std::sin(pitch) * -3);
}

void glView::clubRulesForKeys(int direction) {
  const int n = std::min(numberOfClubs, static_cast<int>(clubs.size()));
  if (n <= 0) return;
  const int p = playerOn;
  int lie = 1;
  if (currentLevel) {
    currentLevel->textureOn(-ball[p].x, -ball[p].z);
    lie = currentLevel->textureOn2();
  }
  if (lie == 3) currentClub = stepOverClubs(clubs, n, currentClub, direction, woodInSand);
  if (clubs[currentClub].yards > 301 && swings[p] != 0 && type != 10)
    currentClub = stepOverClubs(clubs, n, currentClub, direction, [](const tagCLUB& c) { return c.yards >= 302; });
}

void glView::checkKeys() {
  ControllerServices& controller = services().controller;
  const float dt = static_cast<float>(time3);
  const int n = std::min(numberOfClubs, static_cast<int>(clubs.size()));
  auto latch = [this](float time) {
    if (commaDown) return false;
    commaDown = true;
    upDownTime = time;
    return true;
  };

  // Help and the score card, on the window's panels layer.
  if (keysDown[7]) {
    if (runningFullScreen) controller.goFullScreen();
    ++helpRequests;
    openHelpPanel(*this);
    keysDown[7] = false;
  }
  if (keysDown[15]) {
    if (runningFullScreen) controller.goFullScreen();
    ++scoreCardRequests;
    openScoreCardPanel(*this);
    keysDown[15] = false;
  }
  // Aim.
  for (int arrow : {30, 29}) {
    if (!keysDown[arrow]) continue;
    aimSense += dt;
    float rate = 180;
    if (aimSense < 0.5f) rate = 90;
    if (aimSense > 1) rate = 270;
    if (aimSense > 2) rate = 360;
    float angle = dt * rate;
    if (currentModifiers() & platform::kModifierShift) angle *= 0.05f;
    lookx(arrow == 30 ? -angle : angle, 0);
    positionBehindBall();
    autolook = false;
    if (swingPhase == 0) transitionGolfer();
  }
  // Shaping: hook, loft or punch, back spin.
  if (keysDown[0]) {
    if (swingPhase != 3 && latch(0.2f)) hook += 1;
  } else if (keysDown[3]) {
    if (swingPhase != 3 && latch(0.22f)) hook -= 1;
  }
  if (keysDown[16]) {
    if (swingPhase != 3 && latch(0.2f)) loftpunch -= 0.1f;
  } else if (keysDown[4]) {
    if (swingPhase != 3 && latch(0.22f)) loftpunch += 0.1f;
  }
  if (keysDown[22]) {
    if (swingPhase != 3 && latch(0.2f)) bspin += 0.1f;
  } else if (keysDown[18]) {
    if (swingPhase != 3 && latch(0.22f)) bspin -= 0.1f;
  }
  // Music and sound.
  if (keysDown[12] && latch(0.2f)) {
    switch (songOn) {
      case 0: case 3: controller.changeSoundInt(2); songOn = 1; break;
      case 1: controller.changeSoundInt(3); songOn = 2; break;
      case 2: controller.changeSoundInt(4); songOn = 0; break;
      default: break;
    }
  }
  if (keysDown[13] && latch(0.2f)) {
    switch (soundOn) {
      case 0: controller.changeSoundInt(0); soundOn = 1; break;
      case 1: controller.changeSoundInt(1); soundOn = 0; break;
      default: break;
    }
  }
  hook = std::min(5.0f, std::max(-5.0f, hook));
  bspin = std::min(0.0f, std::max(-0.5f, bspin));
  loftpunch = std::min(0.5f, std::max(-0.5f, loftpunch));
  if (!keysDown[29] && !keysDown[30]) aimSense = 0;

  // Fly-by views.
  auto circle = [this, dt] {
    rotateTimer += dt * 2;
    if (rotateTimer > 0.5f) flyByGreenTheta += dt * -37;
  };
  if (keysDown[23]) {
    flyTime = 5.5;
    flyByOn = true;
    flyByGreen = true;
    flyByOverhead = false;
    flyByMarkers = false;
    firstFlyBy = false;
    circle();
  }
  if (keysDown[1]) {
    flyByOn = true;
    flyByGreen = false;
    flyByOverhead = true;
    flyByMarkers = false;
    firstFlyBy = false;
    flyTime = 5.5;
    circle();
  }
  if (keysDown[2]) {
    flyTime = 5.5;
    flyByOn = true;
    flyByGreen = false;
    flyByOverhead = false;
    flyByMarkers = false;
    firstFlyBy = false;
  }
  if (keysDown[21] && !flyByOn) {
    flyTime = 0;
    flyByOn = true;
    firstFlyBy = false;
  }
  if (keysDown[5] && !flyByMarkers) {
    flyTime = 0;
    flyByMarkers = true;
    flyByOn = true;
    flyByGreen = false;
    flyByOverhead = false;
    firstFlyBy = false;
    circle();
  }
  // Clubs (a club index from elsewhere, a restored round say, is brought into the bag first).
  if (n > 0 && (currentClub < 0 || currentClub >= n)) currentClub = 0;
  if (keysDown[27] && swingPhase == 0 && !upDown && n > 0) {
    currentClub = (currentClub + 1) % n;
    upDown = true;
    upDownTime = 0.17f;
    clubRulesForKeys(1);
    transitionGolfer();
  }
  if (keysDown[28]) {
    if (!downDown && swingPhase == 0 && n > 0) {
      currentClub = currentClub - 1 < 0 ? n - 1 : currentClub - 1;
      downDown = true;
      upDownTime = 0.17f;
      clubRulesForKeys(-1);
    }
    transitionGolfer();
  }
  if (!keysDown[28]) downDown = false;
  if (!keysDown[27]) upDown = false;
  if (keysDown[19]) platform::logLine("%f\t\t%f", time3 > 0 ? 1 / time3 : 0.0, time3);
  if (keysDown[kSwingSpaceKey]) startSwing();
}

void glView::startSwing() {
  if (inSwing) return;
  if (playPanelOpen(*this)) return;  // the help or the card covers the scene: no shot under it
  if (ThreeTouchTimer > 0) {
    platform::logLine("Can't start cause of threetouch");
    return;
  }
  inSwing = true;
  spaceWasReleased = false;
  timeInSwing = 0;
  timeInAir = 0;
  trail = false;
  swingPhase = 1;
  if (firstShot == 0) firstShot = 1;
}

}  // namespace view
