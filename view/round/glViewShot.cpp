// The swing and the ball in the air (the shot step of every pass), and the launch of the ball
// at the moment of impact.
#include <cmath>
#include <cstdlib>
#include <string>

#include "math/ZvScalar.h"
#include "platform/log.h"
#include "view/glView.h"
#include "view/scoring/saved_game.h"
#include "view/round/round_constants.h"

namespace view {

namespace {

// A spread draw in [-1, 0.98].
double spread() { return 2.0 * ((rand() % 100) / 100.0 - 0.5); }

double radians(double degrees) { return degrees * kPi / 180.0; }

}  // namespace

// How long the heads-up display says why a swing was called off.
constexpr float kSwingNoteSeconds = 3.0f;

// The swing is called off: the golfer stands at the ball again and a new swing waits out
// shootTime. `why` is told to the player.
static void cancelSwing(glView& v, const std::string& why) {
  const int p = v.playerOn;
  v.swingNote = why;
  v.swingNoteTimer = kSwingNoteSeconds;
  platform::logLine("%s", why.c_str());
  v.swingPhase = 0;
  v.timeInSwing = 0;
  v.timeInAir = 0;
  v.trail = false;
  if (v.golfer[v.golferOn]) v.golfer[v.golferOn]->zeroTime();
  v.resetGolfer();
  v.club[p] = v.ball[p];
  v.positionBehindBall();
  v.shootTime = 0.5f;
  v.inSwing = false;
  if (v.firstShot == 1) v.firstShot = 0;
}

void glView::doShotStuff() {
  const double dt = time3;
  const int p = playerOn;
  VECTOR& bv = ballVect[p];
  VECTOR& b = ball[p];

  // The ball dropping into the cup, or sinking in water.
  if (ballGoingIn) {
    bv.y -= kGravity * dt;
    b.x += bv.x * dt;
    b.y += bv.y * dt;
    b.z += bv.z * dt;
  }
  if (ballGoingInW) {
    bv.y -= kGravity * dt / 4.2;
    b.x += bv.x * dt;
    b.y += bv.y * dt;
    b.z += bv.z * dt;
  }
  if (!inSwing) return;

  // The longest back swing of the golfer model in use, shorter on the rough and sand meters.
  const int g = golferOn >= 0 && golferOn < 3 ? golferOn : 0;
  float maxSwing = TIMEFRAME[g] * steps[g];
  if (shotPowerTexture == 44) maxSwing *= 0.94f;
  if (shotPowerTexture == 45) maxSwing *= 0.83f;
  if (timeInSwing > maxSwing && swingPhase == 1) {
    // The power press never came: the meter ran full (sooner on the rough and sand meters).
    const char* lie = shotPowerTexture == 45 ? " (it fills sooner in sand)"
                      : shotPowerTexture == 44 ? " (it fills sooner in the rough)"
                                               : "";
    cancelSwing(*this, std::string("Swing cancelled: the power meter ran full before your second press") + lie);
  }

  doShotStuffHitBall();

  // The shot key: one press per release, and none while shootTime runs after a cancel.
  if (keysDown[kSwingSpaceKey] && spaceWasReleased && shootTime < 0) {
    spaceWasReleased = false;
    swingPhase += 1;
    if (firstShot == 1) firstShot = 2;
    if (swingPhase == 2) {
      shotPower = timeInSwing * 1.4f;
      timeInSwing = static_cast<float>(-timeInSwing - dt);
      fullSwing = false;
      shootingFor = false;
    }
    if (swingPhase == 3) swingPhase = 2;
    if (swingPhase == 4) swingPhase = 3;
    if (swingPhase == 2 && !shotPowerMark) {
      shotPowerMark = true;
      shotPowerMarkSpot = timeInSwing;
    }
    float target = 0.925f;
    if (shotPowerTexture == 44) target *= 0.92f;
    if (shotPowerTexture == 45) target *= 0.81f;
    const float eff = std::fabs(shotPower * 0.73f);
    if (std::fabs(eff - target) < 0.016f) {
      sPlaySound(sPowerGood);
      shotPowerMarkBonus = 1;
    }
    if (eff > target + 0.047f) {
      sPlaySound(sPowerBad);
      shotPowerMarkBonus = -1;
    }
  }

  // The swing clocks: the power bar rises, then the down swing runs to the impact point.
  const double rate = slowDown != 0 ? 1.0 : 0.5;
  const double downRate = (1 - std::exp(-shotPower)) * 2.6 + 0.2;
  if (swingPhase == 1) timeInSwing += static_cast<float>(dt * rate);
  if (swingPhase == 2) timeInSwing += static_cast<float>(dt * downRate * (ThreeTouch ? 0.7 : 1.0));

  // The ball in the air: gravity, wind and draw/fade until the first touch, drag, the move.
  if (swingPhase == 3) {
    timeInAir += static_cast<float>(dt);
    bv.y -= kGravity * dt;
    if (!lastcollided) {
      const double wx = windm * std::cos(windt * kPiWind / 180), wz = windm * std::sin(windt * kPiWind / 180);
      const double hx = hookm * 0.1 * std::cos(hookt * kPiWind / 180), hz = hookm * 0.1 * std::sin(hookt * kPiWind / 180);
      bv.x += (wx + hx) * dt * 0.3;
      bv.z += (wz + hz) * dt * 0.3;
    }
    bv.x *= (1 - dt / 6);
    bv.z *= (1 - dt / 6);
    b.x += bv.x * dt;
    b.y += bv.y * dt;
    b.z += bv.z * dt;
    ballRotx -= static_cast<float>(bv.x * 35 * dt);
    ballRotz += static_cast<float>(bv.z * 35 * dt);
    if (bspin < 0) {
      ballRotx += static_cast<float>(bv.x * 35 * dt * (-10 * bspin));
      ballRotz -= static_cast<float>(bv.z * 35 * dt * (-10 * bspin));
    }
    if (ballRotz < 0) ballRotz += 360;
    if (ballRotz > 360) ballRotz -= 360;
    if (ballRotx < 0) ballRotx += 360;
    if (ballRotx > 360) ballRotx -= 360;
    positionBehindBall();
  }
}

void glView::doShotStuffHitBall() {
  const double dt = time3;
  const int p = playerOn;
  const bool animated = !clubGolfer && golferOBJ && golferOBJ->isLoaded();
  ZvModelOBJ* clubModel = clubModelOn >= 0 && clubModelOn < 4 ? clubOBJ[clubModelOn].get() : nullptr;

  // 1. The three-touch accuracy press never came.
  if (ThreeTouch && timeInSwing > kThreeTouchMax && swingPhase == 2) {
    cancelSwing(*this, "Swing cancelled: the third press came too late for the impact mark");
    shotPowerMark = false;
    shotPowerMarkBonus = 0;
    shotPowerMark2 = false;
    ThreeTouchTimer = 0.45f;
    return;
  }
  // 2. The swing animation runs on.
  if (modelOBJTimer > 0) {
    if (animated) {
      golferOBJ->animateModel(static_cast<float>(dt));
      if (clubModel) clubModel->animateModel(static_cast<float>(dt));
    }
    modelOBJTimer -= static_cast<float>(dt);
  }
  // 3. The impact point.
  const bool single = !ThreeTouch && timeInSwing > 0 && swingPhase == 2;
  const bool triple = ThreeTouch && keysDown[kSwingSpaceKey] && spaceWasReleased && swingPhase == 2 &&
                      timeInSwing > -kThreeTouchMax && timeInSwing < kThreeTouchMax;
  if (!single && !triple) return;

  // 4. The swing animation starts; the ball leaves later in it. A model without the animation
  // (length 0) swings without one, as with no models.
  float animationLength = 0;
  if (animated) animationLength = golferOBJ->currentAnimationMaxTime();
  if (modelOBJTimer < 0.01f && animated) {
    static const char* kPairs[4][2][2] = {
        {{"ClubDriverFull", "GolferDriveFull"}, {"ClubDriverHalf", "GolferDriveHalf"}},
        {{"ClubIronFull", "GolferIronFull"}, {"ClubIronHalf", "GolferIronHalf"}},
        {{"ClubWedgeFull", "GolferWedgeFull"}, {"ClubWedgeHalf", "GolferWedgeHalf"}},
        {{"ClubPutterFull", "GolferPuttFull"}, {"ClubPutterHalf", "GolferPuttHalf"}}};
    const int m = clubModelOn >= 0 && clubModelOn < 4 ? clubModelOn : 0;
    const int half = shotPower > 0.6f ? 0 : 1;
    if (clubModel) clubModel->setAnimationTarget(kPairs[m][half][0], false);
    golferOBJ->setAnimationTarget(kPairs[m][half][1], false);
    const float speed = 1.3f - 0.4f * shotPower;
    golferOBJ->changeGlobalAnimationTime(speed);
    for (auto& c : clubOBJ)
      if (c) c->changeGlobalAnimationTime(speed);
    animationLength = golferOBJ->currentAnimationMaxTime();
    modelOBJTimer = animationLength;
    if (modelOBJTimer >= 0.01f) return;
  }
  // 5. The moment the club meets the ball.
  const float limit = animated && animationLength >= 0.01f ? 0.3f * animationLength : 0.5f;
  if (!(modelOBJTimer < limit && swingPhase == 2)) return;
  if (clubs.empty()) return;  // an empty bag has nothing to swing
  if (currentClub < 0 || currentClub >= static_cast<int>(clubs.size())) currentClub = 0;

  // 6. Launch.
  if (ThreeTouch) {
    shotPowerMark2 = true;
    shotPowerMarkSpot2 = -timeInSwing;
  }
  const int lie = currentLevel ? currentLevel->textureOn2() : 1;
  lastInWater[p] = false;
  swingPhase += 1;

  float target = 0.925f;
  if (shotPowerTexture == 44) target *= 0.92f;
  if (shotPowerTexture == 45) target *= 0.81f;
  shotPower = std::fabs(shotPower * 0.73f);
  const float over = shotPower - target;
  shotPower = target - std::fabs(shotPower - target);
  shotPower *= 1.09f;
  if (shotPowerTexture == 44 || shotPowerTexture == 45) shotPower *= 1.02f;

  shotControll = timeInSwing;
  timeInSwing = 0;

  double a = radians(yrot[p]);
  if (lie == 0) a += spread() * radians(3.9);
  if (lie == 3) a += spread() * radians(5.3);
  if (std::fabs(bspin) > 0.15f) a += spread() * std::fabs(bspin) * radians(4.0);
  if (std::fabs(loftpunch) > 0.15f) a += spread() * std::fabs(loftpunch) * radians(5.0);
  if (std::fabs(hook) >= 1.5f) a += spread() * std::fabs(hook) * radians(0.6);

  if (lie == 0) {
    hook *= 0.75f + 0.1f * ZvRand();
    bspin *= 0.75f + 0.1f * ZvRand();
    shotPower *= 1 - 0.03f * ZvRand();
  }
  if (lie == 3) {
    hook *= 0.65f + 0.1f * ZvRand();
    bspin *= 0.55f + 0.1f * ZvRand();
    shotPower *= 1 - 0.06f * ZvRand();
  }
  if (over > 0.022f) {
    double x = 0;
    while (std::fabs(x) < 0.5) x = spread();
    a += x * (over - 0.022f) * radians(45);
  }
  levelLastHitYards[p] = levelCurrentYards[p];
  if (ThreeTouch) {
    a += -0.4 * shotPowerMarkSpot2;
    shotPower *= 1 - std::fabs(ZvRand() * std::fabs(shotPowerMarkSpot2 / 0.3f) * 0.085f);
  }

  const tagCLUB& c = clubs[currentClub];
  VECTOR v;
  v.y = static_cast<float>(shotPower * c.loft * 1.02 * 1.045);
  v.x = static_cast<float>(std::sin(a) * (shotPower * c.power) * 1.045);
  v.z = static_cast<float>(-std::cos(a) * (shotPower * c.power) * 1.045);

  // The round as it stands before this stroke counts: what a save or a quit keeps until the
  // ball is at rest. A replay plays a shot already counted, so the kept round stays.
  if (!keysDown[kReplayKey]) steadyRound = std::make_shared<SavedGame>(captureRound());
  shotUnderWay = true;
  swings[p] += 1;
  skipCount = 0;
  noDoubleMulligan = false;

  if (c.kind != 3 && std::fabs(loftpunch) > 0.05f) {
    float h = 1, up = 1;
    const float lp = std::fabs(loftpunch);
    if (loftpunch > 0.05f) {
      h += 0.46f * lp;
      up -= 0.75f * lp;
    }
    if (loftpunch < -0.05f) {
      h -= 0.48f * lp;
      up += 0.3f * lp;
    }
    v.y *= up;
    v.x *= h;
    v.z *= h;
  }
  if (c.kind == 3 && currentLevel) {
    const VECTOR n = currentLevel->newBallNormal;
    const double bdir = (yrot[p] - 90) * 3.14 / 180;
    const float speed = ZvMagnitude(v);
    const double s = n.x * std::cos(bdir) + n.z * std::sin(bdir);
    if (s > 0) v.y = static_cast<float>(speed * s * 1.22);
  }
  ballVect[p] = v;

  // What a mulligan puts back.
  lastMulligan[p] = ball[p];
  lastMulliganLook[p] = yrot[p];
  lastMulliganScore[p] = swings[p] - 1;
  lastMulliganWindm[p] = windm;
  lastMulliganWindt[p] = windt;
  platform::UserDefaults& d = services().defaults;
  lastMulliganFHGIR[0] = d.integerForKey("fgFairwayAttempts");
  lastMulliganFHGIR[1] = d.integerForKey("fgFairwayHits");
  lastMulliganFHGIR[2] = d.integerForKey("fgGreenAttempts");
  lastMulliganFHGIR[3] = d.integerForKey("fgGreenHits");

  const float speed = ZvMagnitude(v);
  if (v.x * v.x + v.y * v.y + v.z * v.z > 4225) trail = true;
  hookt = yrot[p];
  hookm = hook * kHookMag;
  ballWentIn = true;
  launchPoint = ball[p];

  // The replay record of this shot.
  replayWindM[p] = windm;
  replayWindT[p] = windt;
  replayClub[p] = currentClub;
  replaySpin[p] = bspin;
  replayLoftpunch[p] = loftpunch;
  replayHook[p] = hook;
  replayHookt[p] = hookt;
  replayHookm[p] = hookm;
  replayBallVector[p] = v;
  replayTime3Index = time3index - 1;
  if (replayTime3Index < 0) replayTime3Index += static_cast<int>(time3array.size());
  replayShotPowerMarkSpot[p] = shotPowerMarkSpot;
  replayShotPowerMarkSpot2[p] = shotPowerMarkSpot2;
  replayShotPowerMarkBonus = shotPowerMarkBonus;

  saveGame();

  // Sounds, splashes and the divot.
  const bool putter = c.kind == 3;
  const VECTOR spot = ZvVector(-ball[p].x, -ball[p].y, -ball[p].z);
  if (currentClub < numberOfClubs - 2) {
    if (lie == 3) {
      if (!putter) sPlaySound(sBunker);
      sandTimer = sandTimerMax = 0.5f;
      sandSpot = spot;
      sandMag = speed / 50 + 0.5f;
      sandDir = ZvMultiply(v, -0.6f);
    } else {
      if (currentClub <= 2 && (swings[p] == 1 || type == 10)) {
        sPlaySound(sNewDriver);
      } else if (!putter) {
        const double s = dt > 0 ? speed / dt : 0;
        if (s < 2000) sPlaySound(sSwingLo);
        if (s > 2000 && s < 4000) sPlaySound(sSwingMed);
        if (s > 4000) sPlaySound(sSwingHi);
      }
      if (lie == 0) {
        grassTimer = grassTimerMax = 0.55f;
        grassSpot = spot;
        grassMag = speed / 48 + 0.62f;
        grassDir = ZvMultiply(v, -0.52f);
      }
    }
  }
  if ((lie == 0 || lie == 1 || lie == 2) && !putter && swings[p] != 1 && currentLevel && currentLevel->divot) {
    currentLevel->divot->initDetail(1, -ball[p].x, -ball[p].z, 0, 0, 1);
    currentLevel->divot->changeLastDetail(0.85f, speed / 265 + 0.35f, 1, 1, 1);
  }
  if (putter) sPlaySound(sNewPutter);
  if (currentClub == numberOfClubs - 2) {
    if (lie != 3) {
      if (!putter) sPlaySound(sSwingLo);
    } else {
      if (!putter) sPlaySound(sBunker);
      sandTimer = sandTimerMax = 0.5f;
      sandSpot = spot;
      sandMag = speed / 55 + 0.44f;
      sandDir = ZvMultiply(v, -0.52f);
    }
    if (lie == 0) {
      grassTimer = grassTimerMax = 0.5f;
      grassSpot = spot;
      grassMag = speed / 50 + 0.5f;
      grassDir = ZvMultiply(v, -0.6f);
    }
  }
  if (currentLevel) currentLevel->clearTreeCollisions();
}

}  // namespace view
