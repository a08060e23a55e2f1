// Key presses shorter than a frame: on a slow machine a tap's key-down and key-up can reach the
// view between the same two frame steps. The step that follows still sees the press once, so a
// tap of the space bar starts the swing and a second tap sets its power, and a tapped key is not
// left held afterwards.
#include <gtest/gtest.h>

#include "tests/round/round_fixture.h"

using roundtest::Round;

TEST(QuickTaps, ATapBetweenTwoFrameStepsSwingsAndSetsThePower) {
  Round r(0, 1, "quick-taps");
  r.flatCourse(1);
  r.v->currentClub = r.clubNamed("7-Iron");
  r.tick(1.0 / 13);  // a slow machine: the longest pass
  r.v->keyDown(' ');
  r.v->keyUp(' ');
  r.tick(1.0 / 13);
  ASSERT_EQ(r.v->swingPhase, 1) << "the tap started no swing";
  EXPECT_FALSE(r.v->keysDown[26]) << "the tapped key stays held";
  for (int n = 0; n < 8; ++n) r.tick(1.0 / 13);
  ASSERT_EQ(r.v->swingPhase, 1);
  r.v->keyDown(' ');
  r.v->keyUp(' ');
  r.tick(1.0 / 13);
  EXPECT_EQ(r.v->swingPhase, 2) << "the second tap set no power";
  EXPECT_GT(r.v->shotPower, 0.3f);
  for (int n = 0; n < 100 && r.v->swingPhase == 2; ++n) r.tick(1.0 / 13);
  EXPECT_EQ(r.v->swingPhase, 3);
  EXPECT_EQ(r.v->swings[0], 1);
}

TEST(QuickTaps, ATappedAimKeyTurnsOnePassOnlyAndAHeldKeyStillReleasesAtOnce) {
  Round r(0, 1, "quick-taps-aim");
  r.flatCourse(1);
  r.tick();
  const float before = r.v->yrot[0];
  r.v->keyDown(platform::kCharLeftArrow);
  r.v->keyUp(platform::kCharLeftArrow);
  r.tick();
  const float turned = r.v->yrot[0];
  EXPECT_NE(turned, before);
  r.tick();
  r.tick();
  EXPECT_EQ(r.v->yrot[0], turned);
  // Held across a step, the key goes up when it is released.
  r.v->keyDown(platform::kCharLeftArrow);
  r.tick();
  r.v->keyUp(platform::kCharLeftArrow);
  EXPECT_FALSE(r.v->keysDown[30]);
}
