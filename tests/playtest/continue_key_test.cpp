// The press that continues after a hole result, held across the turn change: the frame steps of
// the next turn never see it. Whatever the key, however long it stays down and however late it
// comes up, the next golfer's turn begins as it would after any other way of going on (no swing,
// no club change, no turn of the aim); his swing starts from a press of his own. A click on the
// mouse does the same. And every turn begins facing the hole.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/round/round_fixture.h"

using roundtest::Round;

namespace {

constexpr double kFrame = 1.0 / 60;

// Two golfers on a green, the first holed out with his result on the screen; the second's ball
// lies a few yards from the cup and his heading is far off it.
void holedOutFirst(Round& r) {
  r.flatCourse(2);
  r.v->players = 2;
  r.v->holex = r.v->ball[0].x + 2.5f;
  r.v->holez = r.v->ball[0].z - 1.5f;
  r.v->holey = r.v->ball[0].y;
  r.v->ball[1] = ZvVector(r.v->ball[0].x - 1, r.v->ball[0].y, r.v->ball[0].z + 2);
  r.v->yrot[1] = 95;
  r.v->swings[0] = 3;
  r.v->swings[1] = 2;
  r.v->finished[0] = true;
  r.v->drawBall[0] = false;
  r.tick();
  r.v->waitingForKey = 1;  // "Press any key to continue"
}

float headingToHole(const view::glView& v, int p) {
  return static_cast<float>(std::atan2(v.ball[p].x - v.holex, v.ball[p].z - v.holez) * -180.0 / 3.1415);
}

float angleOff(float a, float b) {
  float d = std::fabs(std::fmod(a + 7200.0f, 360.0f) - std::fmod(b + 7200.0f, 360.0f));
  return d > 180 ? 360 - d : d;
}

struct TurnStart {
  int player, phase, club;
  bool inSwing;
  float aim;
};

TurnStart turnStart(const Round& r) {
  const view::glView& v = *r.v;
  return {v.playerOn, v.swingPhase, v.currentClub, v.inSwing, v.yrot[v.playerOn]};
}

}  // namespace

TEST(ContinueKey, HeldAcrossTheTurnChangeItOnlyContinues) {
  enum How { Key, Click, KeyThenSecondPress };
  struct Case {
    const char* name;
    How how;
    int key;
    int heldFrames;  // frames stepped while it is down
  };
  const Case cases[] = {
      {"space held a few frames", Key, ' ', 3},
      {"space held as a person presses it (150 ms)", Key, ' ', 9},
      {"space held two seconds", Key, ' ', 120},
      {"up arrow held (club change)", Key, platform::kCharUpArrow, 30},
      {"left arrow held (aim)", Key, platform::kCharLeftArrow, 30},
      {"A held (hook)", Key, 'a', 30},
      {"space pressed again before the turn is set up", KeyThenSecondPress, ' ', 9},
      {"a click with mouse control, held 150 ms", Click, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same turn change with nothing held: the key given, the turn set up.
    srand(7);
    Round plain(0, 1, "continue-plain");
    holedOutFirst(plain);
    plain.v->waitingForKey = 2;
    for (int n = 0; n < c.heldFrames + 4; ++n) plain.tick(kFrame);
    const TurnStart expected = turnStart(plain);
    ASSERT_EQ(expected.player, 1);
    ASSERT_EQ(expected.phase, 0);

    srand(7);
    Round r(0, 1, "continue-held");
    holedOutFirst(r);
    r.v->mouseControl = true;
    if (c.how == Click)
      r.v->mouseDown();
    else
      r.v->keyDown(c.key);
    if (c.how == KeyThenSecondPress) {
      r.v->keyUp(c.key);
      r.v->keyDown(c.key);
    }
    EXPECT_EQ(r.v->waitingForKey, 2);
    for (int n = 0; n < c.heldFrames; ++n) r.tick(kFrame);
    if (c.how == Click)
      r.v->mouseUp();
    else
      r.v->keyUp(c.key);
    for (int n = 0; n < 4; ++n) r.tick(kFrame);
    const TurnStart got = turnStart(r);
    EXPECT_EQ(got.player, expected.player);
    EXPECT_EQ(got.phase, 0) << "the press that continued started a swing";
    EXPECT_FALSE(got.inSwing);
    EXPECT_EQ(got.club, expected.club) << "the press that continued changed the club";
    EXPECT_FLOAT_EQ(got.aim, expected.aim) << "the press that continued turned the aim";
    EXPECT_FLOAT_EQ(r.v->hook, plain.v->hook);

    // The golfer's own press starts his swing, and only his second press sets the power.
    r.v->keyDown(' ');
    r.tick(kFrame);
    EXPECT_EQ(r.v->swingPhase, 1);
    for (int n = 0; n < 10; ++n) r.tick(kFrame);
    EXPECT_EQ(r.v->swingPhase, 1) << "a held press set the power";
    r.v->keyUp(' ');
    r.v->keyDown(' ');
    r.tick(kFrame);
    EXPECT_EQ(r.v->swingPhase, 2);
    r.v->keyUp(' ');
  }
}

// The golfer whose turn begins faces the hole, whatever heading his last shot left him: after
// another holed out (the key given), and when the ball at rest hands the turn to another golfer,
// with the automatic aim on or off.
TEST(ContinueKey, EveryTurnStartsAimedAtTheHole) {
  for (bool autoAim : {false, true}) {
    SCOPED_TRACE(autoAim ? "auto aim on" : "auto aim off");
    {
      Round r(0, 1, "aim-after-holed");
      holedOutFirst(r);
      r.v->autoAim = r.v->autoAim2 = autoAim;
      r.v->keyDown(' ');
      r.tick(kFrame);
      r.v->keyUp(' ');
      ASSERT_EQ(r.v->playerOn, 1);
      EXPECT_LT(angleOff(r.v->yrot[1], headingToHole(*r.v, 1)), 0.5f);
      for (int n = 0; n < 60; ++n) r.tick(kFrame);
      EXPECT_LT(angleOff(r.v->yrot[1], headingToHole(*r.v, 1)), 0.5f) << "the aim drifted off afterwards";
    }
    {
      // Golfer 0 has just played; golfer 1 lies farther out and plays next.
      Round r(0, 1, "aim-at-rest");
      r.flatCourse(1);
      r.v->players = 2;
      r.v->autoAim = r.v->autoAim2 = autoAim;
      r.v->holex = r.v->ball[0].x + 30;
      r.v->holez = r.v->ball[0].z - 60;
      r.v->ball[1] = ZvVector(r.v->ball[0].x - 20, r.v->ball[0].y, r.v->ball[0].z + 40);
      r.v->yrot[1] = r.v->yrot[0] + 120;
      r.v->swings[0] = 2;
      r.v->swings[1] = 1;
      r.v->nextShotAtRest();
      ASSERT_EQ(r.v->playerOn, 1);
      EXPECT_LT(angleOff(r.v->yrot[1], headingToHole(*r.v, 1)), 0.5f);
    }
  }
}
