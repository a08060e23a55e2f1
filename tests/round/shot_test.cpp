// The swing by the shot key: the power meter's verdicts, the back-swing time-out, one count per
// press, the three-touch cancel; the launch vectors from the lie, and the ball in the air.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/round/round_fixture.h"
#include "view/draw/hud_text.h"

using roundtest::Round;

namespace {

// Holds the space bar until the power clock reaches `power` (the meter's effective power,
// 0.73 x 1.4 x the clock), then presses again; returns the view after the power press.
void swingTo(Round& r, float effective, double pass = 1.0 / 60) {
  r.v->keyDown(' ');
  r.tick(pass);  // checkKeys starts the swing
  r.v->keyUp(' ');
  const float clock = effective / (0.73f * 1.4f);
  for (int n = 0; n < 2000 && r.v->timeInSwing < clock - 1e-4f; ++n) {
    const float left = clock - r.v->timeInSwing;
    const double rate = r.v->slowDown != 0 ? 1.0 : 0.5;
    r.tick(std::min(pass, std::max(1.0 / 60, left / rate)));
  }
  r.v->keyDown(' ');
}

}  // namespace

TEST(Swing, PowerMeterVerdicts) {
  struct Case {
    float shotPower;  // as the power press leaves it
    int meter;
    int bonus;
    bool good, bad;
  };
  const float n = 0.925f / 0.73f;
  const Case cases[] = {
      {n, 18, 1, true, false},                         // exactly on the sweet spot
      {(0.925f + 0.015f) / 0.73f, 18, 1, true, false},  // inside 0.016
      {(0.925f + 0.03f) / 0.73f, 18, 0, false, false},  // between the two marks
      {(0.925f + 0.05f) / 0.73f, 18, -1, false, true},  // over-swung
      {0.925f * 0.92f / 0.73f, 44, 1, true, false},     // the rough meter's spot
      {0.925f * 0.81f / 0.73f, 45, 1, true, false},     // the sand meter's spot
      {n, 44, -1, false, true},                         // the normal spot over-swings in the rough
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shotPower << " on meter " << c.meter);
    Round r(0, 1, "swing-verdicts");
    r.flatCourse(1);
    r.v->shotPowerTexture = c.meter;
    r.v->inSwing = true;
    r.v->swingPhase = 1;
    r.v->timeInSwing = c.shotPower / 1.4f;
    r.v->spaceWasReleased = true;
    r.v->shootTime = -1;
    r.v->keysDown[26] = true;
    r.v->time3 = 1.0 / 60;
    r.v->sPowerGood = 100;
    r.v->sPowerBad = 101;
    r.h.sounds.calls.clear();
    r.v->doShotStuff();
    EXPECT_EQ(r.v->swingPhase, 2);
    EXPECT_EQ(r.v->shotPowerMarkBonus, c.bonus);
    int good = 0, bad = 0;
    for (const auto& call : r.h.sounds.calls) {
      if (call.op != "play") continue;
      good += call.id == r.v->sPowerGood;
      bad += call.id == r.v->sPowerBad;
    }
    EXPECT_EQ(good, c.good ? 1 : 0);
    EXPECT_EQ(bad, c.bad ? 1 : 0);
    EXPECT_LT(r.v->timeInSwing, 0);  // the down swing counts up to the impact point
  }
}

TEST(Swing, TheSlowOptionHalvesTheBackSwing) {
  for (int slow : {0, 1}) {
    Round r(0, 1, "swing-slow");
    r.flatCourse(1);
    r.v->slowDown = slow;
    r.v->keyDown(' ');
    r.tick();
    for (int i = 0; i < 30; ++i) r.tick();
    // The pass that starts the swing already counts.
    EXPECT_NEAR(r.v->timeInSwing, (slow ? 1.0 : 0.5) * 31 / 60.0, 1e-3) << "slowDown " << slow;
  }
}

TEST(Swing, HoldingTheKeyCountsOnePressAndTheBackSwingTimesOut) {
  Round r(0, 1, "swing-timeout");
  r.flatCourse(1);
  r.v->TIMEFRAME[1] = r.v->TIMEFRAME[2] = 0.32f;
  r.v->steps[1] = r.v->steps[2] = 3.125f;
  r.v->keyDown(' ');
  for (int i = 0; i < 60; ++i) r.tick();
  EXPECT_EQ(r.v->swingPhase, 1);  // held: still the back swing
  for (int i = 0; i < 200 && r.v->swingPhase == 1; ++i) r.tick();
  EXPECT_EQ(r.v->swingPhase, 0);  // past the longest back swing: called off
  EXPECT_FALSE(r.v->inSwing);
  EXPECT_EQ(r.v->firstShot, 0);
  EXPECT_EQ(r.v->swings[0], 0);
  // The key still held starts a new swing at once, but a press only counts after shootTime.
  r.v->keyUp(' ');
  r.tick();
  EXPECT_GT(r.v->shootTime, 0);
}

// A swing called off says so on the heads-up display, and why: the meter ran full before the
// power press (sooner in sand and the rough, where the meter is shorter), or the third press of
// a three-touch swing came too late. The note stays while a new swing starts and goes after a
// few seconds.
TEST(Swing, ACalledOffSwingSaysWhy) {
  const struct {
    const char* what;
    int ground;
    bool threeTouch;
    const char* note;
  } cases[] = {
      {"sand", 3, false, "Swing cancelled: the power meter ran full before your second press (it fills sooner in sand)"},
      {"rough", 0, false,
       "Swing cancelled: the power meter ran full before your second press (it fills sooner in the rough)"},
      {"fairway", 1, false, "Swing cancelled: the power meter ran full before your second press"},
      {"three-touch", 1, true, "Swing cancelled: the third press came too late for the impact mark"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Round r(0, 1, "swing-note");
    r.flatCourse(c.ground);
    // The meter of the lie, as the last shot's rest leaves it.
    r.v->shotPowerTexture = c.ground == 3 ? 45 : c.ground == 0 ? 44 : 18;
    r.v->ThreeTouch = c.threeTouch;
    auto shown = [&] {
      for (const view::draw::HudLine& l : view::draw::standingsLines(*r.v, [](int) { return 4; }))
        if (l.text == c.note) return true;
      return false;
    };
    // Space tapped once: the back swing runs on by itself.
    r.tick();
    r.v->keyDown(' ');
    r.tick();
    r.v->keyUp(' ');
    if (c.threeTouch) {
      // The power press in time, then no third press.
      for (int i = 0; i < 20; ++i) r.tick();
      r.v->keyDown(' ');
      r.tick();
      r.v->keyUp(' ');
    }
    EXPECT_FALSE(shown());
    for (int i = 0; i < 5 * 60 && r.v->inSwing; ++i) r.tick();
    ASSERT_FALSE(r.v->inSwing);
    EXPECT_EQ(r.v->swings[0], 0);
    EXPECT_TRUE(shown()) << r.v->swingNote;
    // Pressed again, the new swing starts with the note still up.
    for (int i = 0; i < 40; ++i) r.tick();
    r.v->keyDown(' ');
    r.tick();
    r.v->keyUp(' ');
    EXPECT_TRUE(r.v->inSwing);
    EXPECT_TRUE(shown());
    // Left alone, the note goes a few seconds after the last swing was called off.
    for (int i = 0; i < 5 * 60 && r.v->inSwing; ++i) r.tick();
    for (int i = 0; i < 4 * 60; ++i) r.tick();
    EXPECT_FALSE(shown());
  }
}

TEST(Swing, AFullSwingByKeysLaunchesAlongTheAim) {
  Round r(0, 1, "swing-keys");
  r.flatCourse(1);
  r.v->currentClub = r.clubNamed("7-Iron");
  swingTo(r, 0.925f);
  for (int i = 0; i < 200 && r.v->swingPhase != 3; ++i) r.tick();
  ASSERT_EQ(r.v->swingPhase, 3);
  EXPECT_EQ(r.v->swings[0], 1);
  EXPECT_TRUE(r.v->ballVect[0].z < 0);                   // along the aim (-z at heading 0)
  EXPECT_NEAR(r.v->ballVect[0].x, 0, 0.05f * 60);        // the power press was near the spot
}

TEST(Swing, ThreeTouchMissedPressCancelsAndBlocks) {
  Round r(0, 1, "swing-three");
  r.flatCourse(1);
  r.v->ThreeTouch = true;
  r.v->inSwing = true;
  r.v->swingPhase = 2;
  r.v->shotPower = 1.2f;
  r.v->timeInSwing = 0.31f;
  r.v->firstShot = 1;
  r.tick();
  EXPECT_EQ(r.v->swingPhase, 0);
  EXPECT_FALSE(r.v->inSwing);
  EXPECT_FLOAT_EQ(r.v->ThreeTouchTimer, 0.45f);
  r.v->keyDown(' ');
  r.tick();
  EXPECT_FALSE(r.v->inSwing);  // "Can't start cause of threetouch"
  for (int i = 0; i < 40; ++i) r.tick();
  EXPECT_TRUE(r.v->inSwing);
}

TEST(Swing, ThreeTouchPressAtTheImpactPointLaunchesStraight) {
  Round r(0, 1, "swing-three-hit");
  r.flatCourse(1);
  r.v->ThreeTouch = true;
  r.v->inSwing = true;
  r.v->swingPhase = 2;
  r.v->shotPower = 0.925f / 0.73f;
  r.v->timeInSwing = 0;
  r.v->spaceWasReleased = true;
  r.v->keysDown[26] = true;
  r.v->currentClub = r.clubNamed("7-Iron");
  r.v->time3 = 1.0 / 60;
  r.v->doShotStuffHitBall();
  EXPECT_EQ(r.v->swingPhase, 3);
  EXPECT_FLOAT_EQ(r.v->shotPowerMarkSpot2, 0);
  EXPECT_NEAR(r.v->ballVect[0].x, 0, 1e-4);
  EXPECT_NEAR(-r.v->ballVect[0].z, 0.925 * 1.09 * 60 * 1.045, 1e-2);
}

TEST(Launch, VectorsFromTheLie) {
  // From the fairway with no shaping: straight along the aim with the club's factors.
  Round r(0, 1, "launch");
  r.flatCourse(1);
  const int iron = r.clubNamed("7-Iron");
  const tagCLUB c = r.v->clubs[iron];
  r.v->yrot[0] = 90;
  r.perfectSwing(iron);
  r.v->time3 = 1.0 / 60;
  r.v->currentLevel->textureOn(-r.v->ball[0].x, -r.v->ball[0].z);
  r.v->doShotStuffHitBall();
  const VECTOR v = r.v->ballVect[0];
  EXPECT_NEAR(v.y, 0.925 * 1.09 * c.loft * 1.02 * 1.045, 1e-3);
  EXPECT_NEAR(v.x, std::sin(90 * 3.1415 / 180) * 0.925 * 1.09 * c.power * 1.045, 1e-2);
  EXPECT_NEAR(v.z, -std::cos(90 * 3.1415 / 180) * 0.925 * 1.09 * c.power * 1.045, 1e-2);
  EXPECT_EQ(r.v->lastMulliganScore[0], 0);
  EXPECT_EQ(r.v->replayClub[0], iron);

  // Power past the target counts backwards: 0.1 over gives the power of 0.1 under, and an
  // over-swing spread of at least (0.1 - 0.022) x 45 x 0.5 degrees.
  for (float delta : {-0.1f, 0.1f}) {
    Round s(0, 1, "launch-over");
    s.flatCourse(1);
    s.perfectSwing(iron);
    s.v->shotPower = (0.925f + delta) / 0.73f;
    s.v->time3 = 1.0 / 60;
    s.v->doShotStuffHitBall();
    const VECTOR w = s.v->ballVect[0];
    EXPECT_NEAR(w.y, (0.925 - 0.1) * 1.09 * c.loft * 1.02 * 1.045, 1e-2);
    const double angle = std::atan2(std::fabs(w.x), -w.z) * 180 / 3.1415;
    if (delta > 0)
      EXPECT_GE(angle, (0.1 - 0.022) * 45 * 0.5 - 1e-3);
    else
      EXPECT_NEAR(angle, 0, 1e-3);
  }

  // Rough and sand: the power is scaled by up to 3 % and 6 % around the meter's extra 2 %.
  struct Lie {
    int groundClass, meter;
    float target, spread;
  } lies[] = {{0, 44, 0.925f * 0.92f, 0.03f}, {3, 45, 0.925f * 0.81f, 0.06f}};
  for (const Lie& l : lies) {
    SCOPED_TRACE(l.groundClass);
    for (unsigned seed = 1; seed < 40; ++seed) {
      srand(seed);
      Round s(0, 1, "launch-lie");
      s.flatCourse(l.groundClass);
      s.perfectSwing(iron);
      s.v->shotPowerTexture = l.meter;
      s.v->shotPower = l.target / 0.73f;
      s.v->time3 = 1.0 / 60;
      s.v->currentLevel->textureOn(-s.v->ball[0].x, -s.v->ball[0].z);
      s.v->doShotStuffHitBall();
      const float power = s.v->ballVect[0].y / (c.loft * 1.02f * 1.045f);
      const float base = l.target * 1.09f * 1.02f;
      EXPECT_GE(power, base * (1 - l.spread) - 1e-3);
      EXPECT_LE(power, base * (1 + l.spread) + 1e-3);
    }
  }
}

TEST(Flight, WindDragAndRollAngles) {
  // No wind and no draw: the heading is kept and the horizontal speed loses dt/6 a pass.
  Round r(0, 1, "flight");
  r.v->swingPhase = 3;
  r.v->inSwing = true;
  r.v->ballVect[0] = ZvVector(3, 10, -40);
  r.v->time3 = 1.0 / 60;
  r.v->doShotStuff();
  EXPECT_NEAR(r.v->ballVect[0].x, 3 * (1 - 1 / 360.0), 1e-5);
  EXPECT_NEAR(r.v->ballVect[0].z, -40 * (1 - 1 / 360.0), 1e-4);
  EXPECT_NEAR(r.v->ballVect[0].y, 10 - 19.5 / 60, 1e-5);

  // Wind from opposite headings moves the ball by mirror amounts.
  float x[2] = {}, z[2] = {};
  const int headings[2] = {30, 210};
  for (int k = 0; k < 2; ++k) {
    Round w(0, 1, "flight-wind");
    w.v->swingPhase = 3;
    w.v->inSwing = true;
    w.v->windm = 8;
    w.v->windt = headings[k];
    w.v->ballVect[0] = ZvVector(0, 0, 0);
    w.v->time3 = 1.0 / 60;
    for (int i = 0; i < 60; ++i) w.v->doShotStuff();
    x[k] = w.v->ball[0].x;
    z[k] = w.v->ball[0].z;
  }
  EXPECT_NEAR(x[0], -x[1], 1e-4);
  EXPECT_NEAR(z[0], -z[1], 1e-4);
  EXPECT_GT(std::hypot(x[0], z[0]), 0.5f);

  // Roll angles wrap into 0-360.
  Round a(0, 1, "flight-roll");
  a.v->swingPhase = 3;
  a.v->inSwing = true;
  a.v->time3 = 1.0 / 60;
  a.v->ballRotz = 361;
  a.v->ballRotx = -1;
  a.v->ballVect[0] = ZvVector(0, 0, 0);
  a.v->doShotStuff();
  EXPECT_NEAR(a.v->ballRotz, 1, 1e-4);
  EXPECT_NEAR(a.v->ballRotx, 359, 1e-4);
}
