// The frame step: passes and their lengths, slow motion and fast forward, the early exits, the
// record of pass lengths, out of bounds, water, the ground under the first triangles, the shot
// time-out, and a seeded shot from address to rest and the next golfer's turn.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/round/round_fixture.h"

using roundtest::Round;

TEST(FrameStep, SlowFramesAreCutIntoPasses) {
  struct Case {
    double gap;
    int passes;
    double length;
  } cases[] = {{0.2, 3, 1.0 / 39}, {0.04, 2, 0.02}, {1.0 / 63, 1, 1.0 / 60}, {0.03, 1, 0.03}, {0.06, 3, 0.02}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    Round r(0, 1, "frame-passes");
    r.flatCourse(1);
    const int before = r.v->time3index;
    EXPECT_FALSE(r.tick(c.gap));
    EXPECT_EQ(r.v->time3index - before, c.passes);
    EXPECT_NEAR(r.v->time3, c.length, 1e-6);
    for (int k = before; k < r.v->time3index; ++k) EXPECT_NEAR(r.v->time3array[k], c.length, 1e-6);
  }
}

TEST(FrameStep, ShiftSlowsAndCtrlSpeedsTheFlight) {
  Round r(0, 1, "frame-modifiers");
  r.flatCourse(1);
  r.v->swingPhase = 3;
  r.v->inSwing = true;
  r.v->ballVect[0] = ZvVector(0, 20, -40);
  r.v->modifierFlags = platform::kModifierShift;
  int stepped = 0;
  for (int i = 0; i < 10; ++i) {
    const int before = r.v->time3index;
    r.tick();
    stepped += r.v->time3index - before;
  }
  EXPECT_EQ(stepped, 5);  // every second call only keeps the time
  r.v->modifierFlags = platform::kModifierCommand;
  const int before = r.v->time3index;
  r.tick();
  EXPECT_EQ(r.v->time3index - before, 2);
  // Neither outside the flight.
  r.v->swingPhase = 0;
  const int still = r.v->time3index;
  r.tick();
  EXPECT_EQ(r.v->time3index - still, 1);
}

TEST(FrameStep, EarlyExitsMenusAndTheRoundsEnd) {
  Round r(0, 1, "frame-exits");
  r.flatCourse(1);
  r.tick();
  EXPECT_TRUE(r.h.controller.mainMenu);
  EXPECT_TRUE(r.h.controller.saveMenu);
  r.v->waitingForKey = 1;
  const int before = r.v->time3index;
  EXPECT_FALSE(r.tick());
  EXPECT_EQ(r.v->time3index, before);  // nothing stepped
  EXPECT_FALSE(r.h.controller.mainMenu);
  EXPECT_FALSE(r.h.controller.saveMenu);
  r.v->waitingForKey = 0;
  r.v->inputUp = 2;
  EXPECT_TRUE(r.tick());
  EXPECT_EQ(r.v->inputUp, 3);
  EXPECT_TRUE(r.tick());
  // A live resize keeps the size in the store on every pass.
  Round s(0, 1, "frame-resize");
  s.v->inLiveResize = true;
  s.v->frameWidth = 1024;
  s.v->frameHeight = 700;
  s.tick();
  EXPECT_EQ(s.h.defaults.integerForKey("resX"), 1024);
  EXPECT_EQ(s.h.defaults.integerForKey("resY"), 700);
}

TEST(FrameStep, ThePassRecordIsARing) {
  Round r(0, 1, "frame-ring");
  r.flatCourse(1);
  const int slots = static_cast<int>(r.v->time3array.size());
  r.v->time3index = slots - 1;
  r.tick();
  EXPECT_EQ(r.v->time3index, 0);
  r.tick();
  EXPECT_EQ(r.v->time3index, 1);
  // A replay reading past the end goes on from the start.
  r.v->replayIn = true;
  r.v->replayTime3On = slots - 1;
  r.tick();
  r.tick();
  EXPECT_EQ(r.v->replayTime3On, 1);
}

TEST(FrameStep, OutOfBoundsPutsTheBallBackWithoutPenalty) {
  Round r(0, 1, "frame-oob");
  r.flatCourse(1, 30);
  r.placeBall(ZvVector(32.5f, -52.5f, -135));  // near the far end, aimed off the course
  const tagCLUB driver = r.v->clubs[0];
  r.tick();
  r.perfectSwing(0);
  ASSERT_EQ(r.v->clubs[0].kind, driver.kind);
  for (int i = 0; i < 2000 && !(r.v->swingPhase == 0 && r.v->swings[0] == 1); ++i) r.tick();
  EXPECT_EQ(r.v->swingPhase, 0);
  EXPECT_EQ(r.v->swings[0], 1);
  EXPECT_NEAR(r.v->ball[0].z, -135, 1e-3);
}

TEST(FrameStep, WaterSinksTheBallAndDropsItWithAPenalty) {
  Round r(0, 1, "frame-water");
  // Water from grid row 20 to 40 (yards 83 to 183 ahead of the ball), dry before and after.
  r.flatCourse(1, 100, [](int, int row) { return row >= 20 && row < 40 ? 4 : 1; });
  r.v->sWater = 200;
  r.v->sWater2 = 201;
  r.tick();
  const int marksBefore = r.v->oldBallsC;
  r.perfectSwing(r.clubNamed("Lob-Wedge"));  // carries 90
  bool sank = false;
  int sinkingPasses = 0;
  for (int i = 0; i < 4000 && !(r.v->swingPhase == 0 && r.v->lastInWater[0]); ++i) {
    r.tick();
    if (r.v->ballGoingInW) {
      sank = true;
      ++sinkingPasses;
    }
  }
  ASSERT_TRUE(sank);
  EXPECT_NEAR(sinkingPasses, 60, 3);  // about one second
  EXPECT_TRUE(r.v->lastInWater[0]);
  EXPECT_EQ(r.v->swings[0], 2);  // the shot and the penalty
  EXPECT_EQ(r.v->oldBallsC, marksBefore + 1);
  r.v->currentLevel->textureOn(-r.v->ball[0].x, -r.v->ball[0].z);
  EXPECT_NE(r.v->currentLevel->textureOn2(), 4);  // dropped on dry ground
  int splashes = 0;
  for (const auto& c : r.h.sounds.calls) splashes += c.op == "play" && (c.id == 200 || c.id == 201);
  EXPECT_EQ(splashes, 1);
  // The ball dropped out of the water does not sink again before the next shot.
  for (int i = 0; i < 120; ++i) r.tick();
  EXPECT_FALSE(r.v->ballGoingInW);
  EXPECT_EQ(r.v->swings[0], 2);
}

// A ball dropping onto the course's first triangles is caught by the ground: the triangle range
// of the collision never starts below the first triangle.
TEST(FrameStep, TheFirstTrianglesHoldTheBall) {
  Round r(0, 1, "frame-first");
  r.flatCourse(1, 30);
  r.placeBall(ZvVector(2.5f, -52.5f, -2.5f));
  const int t = r.v->currentLevel->textureOn(-2.5f, 2.5f);
  ASSERT_GE(t, 0);
  ASSERT_LT(t, 2);
  const float ground = r.v->ball[0].y;
  r.v->ball[0].y += 3;
  r.v->swingPhase = 3;
  r.v->inSwing = true;
  r.v->ballVect[0] = ZvVector(0, -2, 0);
  for (int i = 0; i < 1200 && r.v->swingPhase == 3; ++i) r.tick();
  EXPECT_EQ(r.v->swingPhase, 0);
  EXPECT_EQ(r.v->shotTimeOuts, 0);
  EXPECT_NEAR(r.v->ball[0].y, ground, 0.5f);
}

TEST(FrameStep, ABallThatNeverRestsIsSettledAfterTheTimeOut) {
  Round r(0, 1, "frame-timeout");
  r.v->players = 1;
  r.v->swingPhase = 3;
  r.v->inSwing = true;
  r.v->ballVect[0] = ZvVector(0, 0, 0);
  int n = 0;
  for (; n < 60 * 60 && r.v->swingPhase == 3; ++n) r.tick();
  EXPECT_EQ(r.v->swingPhase, 0);
  EXPECT_EQ(r.v->shotTimeOuts, 1);
  EXPECT_NEAR(n / 60.0, 45, 0.5);
  r.tick();
  EXPECT_TRUE(r.h.controller.mainMenu);  // the menus are open again
}

TEST(FrameStep, TurnChangeAfterTheKey) {
  Round r(0, 1, "frame-turn");
  r.flatCourse(1);
  r.v->players = 2;
  r.v->swings[0] = 1;
  r.v->swings[1] = 0;
  r.v->playerOn = 0;
  r.v->waitingForKey = 2;
  r.tick();
  EXPECT_EQ(r.v->waitingForKey, 0);
  EXPECT_EQ(r.v->playerOn, 1);  // the next in the order of play who has not played
  EXPECT_EQ(r.v->swingPhase, 0);
}

namespace {

// A whole shot by keys: the space bar held, the power press near the sweet spot, the ball to rest.
struct ShotResult {
  VECTOR rest;
  int nextPlayer, windm, windt, club;
};

ShotResult seededShot(unsigned seed) {
  srand(seed);
  Round r(0, 1, "frame-whole");
  r.flatCourse(1);
  r.v->players = 2;
  r.v->holex = 32.5f;
  r.v->holez = -17.5f - 400;
  r.v->levelCurrentYards[0] = r.v->levelCurrentYards[1] = 400;
  r.v->makeWind2();
  r.v->makeWind();
  r.v->chooseClub();
  r.tick();
  r.v->keyDown(' ');
  r.tick();
  r.v->keyUp(' ');
  const float clock = 0.925f / (0.73f * 1.4f);
  while (r.v->timeInSwing < clock) r.tick();
  r.v->keyDown(' ');
  for (int i = 0; i < 6000 && r.v->swings[0] == 0; ++i) r.tick();
  r.v->keyUp(' ');
  for (int i = 0; i < 6000 && r.v->swingPhase != 0; ++i) r.tick();
  EXPECT_EQ(r.v->swingPhase, 0);
  EXPECT_EQ(r.v->swings[0], 1);
  EXPECT_GT(r.flat(r.v->ball[0], r.v->tee), 200);
  return {r.v->ball[0], r.v->playerOn, r.v->windm, r.v->windt, r.v->currentClub};
}

}  // namespace

TEST(FrameStep, ASeededShotFromAddressToRestAndTheNextGolfer) {
  const ShotResult a = seededShot(11);
  const ShotResult b = seededShot(11);
  EXPECT_EQ(a.nextPlayer, 1);  // the second golfer has not played
  EXPECT_FLOAT_EQ(a.rest.x, b.rest.x);
  EXPECT_FLOAT_EQ(a.rest.z, b.rest.z);
  EXPECT_EQ(a.windm, b.windm);
  EXPECT_EQ(a.windt, b.windt);
}

// R after a shot flies it again from where it was struck with the recorded pass lengths; at its
// end the golfer stands where the real shot stopped, under the real wind.
TEST(FrameStep, AReplayFliesTheShotAgainAndPutsEverythingBack) {
  Round r(0, 1, "frame-replay");
  r.flatCourse(1);
  r.v->players = 1;
  r.tick();
  r.v->windm = 3;
  r.v->windt = 40;
  r.v->yrot[0] = 30;  // the replay key needs the ball to have moved in x
  const roundtest::Flight shot = roundtest::playShot(r, r.clubNamed("7-Iron"), 1.0 / 45);
  ASSERT_TRUE(shot.rested);
  const VECTOR rest = r.v->ball[0];
  const int windm = r.v->windm, windt = r.v->windt;
  r.v->keyDown('r');
  r.v->keyUp('r');
  EXPECT_TRUE(r.v->replayIn);
  EXPECT_EQ(r.v->swingPhase, 3);
  VECTOR firstTouch{};
  bool touched = false;
  for (int i = 0; i < 3000 && r.v->swingPhase == 3; ++i) {
    r.tick(1.0 / 60);  // the replay steps the recorded 1/45 s passes whatever the clock says
    if (!touched && r.v->lastcollided) {
      touched = true;
      firstTouch = r.v->ball[0];
    }
  }
  EXPECT_EQ(r.v->swingPhase, 0);
  EXPECT_NEAR(r.flat(firstTouch, r.v->tee), shot.carry, 0.05f);
  EXPECT_FALSE(r.v->keysDown[17]);
  EXPECT_FALSE(r.v->replayIn);
  EXPECT_FLOAT_EQ(r.v->ball[0].x, rest.x);
  EXPECT_FLOAT_EQ(r.v->ball[0].z, rest.z);
  EXPECT_EQ(r.v->windm, windm);
  EXPECT_EQ(r.v->windt, windt);
  EXPECT_EQ(r.v->swings[0], 1);  // a replay is no stroke
}

TEST(FrameStep, AutomaticTurnTimersAndMusic) {
  // Without the gradual turn the heading is the target at once, and the turn is over.
  Round a(0, 1, "frame-autolook");
  a.v->autoAim = true;
  a.v->autoAim2 = false;
  a.v->autolook = true;
  a.v->autolookTarget = 100;
  a.v->yrot[0] = 10;
  a.tick();
  EXPECT_FLOAT_EQ(a.v->yrot[0], 100);
  EXPECT_FALSE(a.v->autolook);
  // Gradually, a target 190 degrees above is reached the shorter way, downwards through 0.
  Round g(0, 1, "frame-autolook-down");
  g.v->autoAim = true;
  g.v->autoAim2 = true;
  g.v->autolook = true;
  g.v->yrot[0] = 20;
  g.v->autolookTarget = 210;
  g.tick();
  EXPECT_NEAR(g.v->yrot[0], 20 - 5 * 30.0 / 60, 1e-4);  // five half-degree steps down
  for (int i = 0; i < 60; ++i) g.tick();
  EXPECT_GT(g.v->yrot[0], 215);  // on through 0 towards 210
  EXPECT_LT(g.v->yrot[0], 360);
  for (int i = 0; i < 20 && g.v->autolook; ++i) g.tick();
  EXPECT_FALSE(g.v->autolook);
  EXPECT_NEAR(g.v->yrot[0], 210, 5);

  // Timers: the aiming latches are let go, the cursor's idle time runs out once.
  Round t(0, 1, "frame-timers");
  t.v->upDown = t.v->downDown = t.v->commaDown = true;
  t.v->upDownTime = 0.01f;
  t.v->hideMouseTimer = 0.01f;
  t.v->screenTextTimer = 1;
  t.tick();
  EXPECT_FALSE(t.v->upDown || t.v->downDown || t.v->commaDown);
  EXPECT_TRUE(t.v->hideMouse);
  EXPECT_FLOAT_EQ(t.v->hideMouseTimer, 0);
  EXPECT_NEAR(t.v->screenTextTimer, 1 - 0.8 / 60, 1e-5);

  // Music: a finished fourth song is followed by the first.
  Round m(0, 1, "frame-music");
  for (int k = 0; k < 4; ++k) m.v->sSong[k] = m.h.sounds.load("song" + std::to_string(k));
  m.v->songOn = 1;
  m.v->currentSong = 3;
  m.tick();
  EXPECT_EQ(m.v->currentSong, 0);
  EXPECT_TRUE(m.h.sounds.isPlaying(m.v->sSong[0]));
  m.tick();
  EXPECT_EQ(m.v->currentSong, 0);  // still playing: nothing changes
}

// A ball that comes to rest with the aim more than 23 degrees off the hole turns the view to the
// hole, whatever the ground: a putt run past the cup on the green as much as an approach run past
// the pin on the fairway, or a putt that lips out of the cup too fast and runs on. Within 23
// degrees the aim is left alone.
TEST(FrameStep, ARestingBallFarOffTheAimTurnsTheViewToTheHole) {
  struct Case {
    const char* name;
    int ground;
    const char* club;
    float holeAhead, holeAside;  // the cup from the ball, along the aim and across it
    bool turns;
  };
  const Case cases[] = {
      {"putt run past the cup on the green", 2, "Putter", 12, 1.5f, true},
      {"putt lipping out of the cup on the green", 2, "Putter", 8, 0.1f, true},
      {"long putt lipping out of the cup on the green", 2, "Long-Putter", 10, 0.1f, true},
      {"long putt short of the cup on the green", 2, "Putter", 80, 1.5f, false},
      {"approach run past the pin on the fairway", 1, "7-Iron", 100, 5, true},
      {"approach short of the pin on the fairway", 1, "9-Iron", 320, 5, false},
      {"out of the rough past the pin", 0, "7-Iron", 100, 5, true},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    srand(40 + k);
    Round r(3, 1, "frame-rest-turn-" + std::to_string(k++));
    r.flatCourse(c.ground);
    r.v->autoAim = true;
    r.v->autoAim2 = true;
    const VECTOR start = r.v->ball[0];
    // Heading 0 aims down the course (towards -z).
    r.v->holex = start.x + c.holeAside;
    r.v->holey = start.y;
    r.v->holez = start.z - c.holeAhead;
    r.v->yrot[0] = 0;
    const roundtest::Flight shot = roundtest::playShot(r, r.clubNamed(c.club));
    ASSERT_TRUE(shot.rested);
    ASSERT_FALSE(r.v->finished[0]) << "the ball missed the cup";
    const VECTOR& b = r.v->ball[0];
    const double heading = std::atan2(b.x - r.v->holex, b.z - r.v->holez) * -180 / 3.1415;
    auto off = [&] {
      double d = std::fabs(std::fmod(heading + 7200, 360.0) - std::fmod(r.v->yrot[0] + 7200.0, 360.0));
      return d > 180 ? 360 - d : d;
    };
    const double offAtRest = off();
    const float aimAtRest = r.v->yrot[0];
    for (int i = 0; i < 6 * 60; ++i) r.tick();
    if (c.turns) {
      ASSERT_GT(offAtRest, 23) << "the ball came to rest " << r.flat(b, start) << " from where it was struck";
      EXPECT_LT(off(), 5 + 5 + 0.5) << "the view faces the hole";
      EXPECT_FALSE(r.v->autolook);
    } else {
      ASSERT_LE(offAtRest, 23);
      EXPECT_FLOAT_EQ(r.v->yrot[0], aimAtRest) << "the aim is left alone";
    }
  }
}
