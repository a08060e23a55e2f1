// Keys, mouse and wheel: the held-key table (case, release, the replay slot), the commands of
// a press (continue, replay, mulligan, turn to the hole, the pause alert), the fly-by rules,
// the held keys' aim rates, shaping latches, club stepping with the sand and long-club rules,
// and the window's input as the view receives it.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tests/round/round_fixture.h"
#include "view/input/ViewInput.h"
#include "view/input/play_panels.h"

using roundtest::Round;

namespace {

constexpr int kUp = platform::kCharUpArrow, kDown = platform::kCharDownArrow, kLeft = platform::kCharLeftArrow,
              kRight = platform::kCharRightArrow;

void bag(view::glView& v, std::vector<std::pair<int, int>> clubs) {
  v.clubs.clear();
  for (auto [kind, yards] : clubs) {
    tagCLUB c;
    c.name = "C" + std::to_string(yards);
    c.kind = kind;
    c.yards = yards;
    v.clubs.push_back(c);
  }
  v.numberOfClubs = static_cast<int>(v.clubs.size());
}

}  // namespace

TEST(Keys, HeldKeyTable) {
  struct Case {
    int down, up;
    int slot;  // -1: no slot is set
  } cases[] = {
      {'a', 'A', 0}, {'A', 'a', 0}, {'w', 'W', 22}, {'W', 'w', 22}, {' ', ' ', 26}, {',', ',', 31}, {'.', '.', 32},
      {kUp, kUp, 27}, {kDown, kDown, 28}, {kRight, kRight, 29}, {kLeft, kLeft, 30}, {'z', 'Z', 25},
      {'i', 'i', -1}, {'y', 'y', -1}, {'k', 'k', -1}, {'o', 'o', -1}, {'1', '1', -1}, {0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.down);
    Round r(0, 1, "keys-table");
    r.v->keyDown(c.down);
    for (int i = 0; i < 33; ++i) EXPECT_EQ(r.v->keysDown[i], i == c.slot) << "slot " << i;
    r.v->keyUp(c.up);
    for (int i = 0; i < 33; ++i) EXPECT_FALSE(r.v->keysDown[i]) << "slot " << i;
  }
  // The space bar's release is what the swing waits for; R's slot is the replay flag and a
  // release leaves it alone.
  Round r(0, 1, "keys-space");
  r.v->keyUp(' ');
  EXPECT_TRUE(r.v->spaceWasReleased);
  r.v->keysDown[17] = true;
  r.v->keyUp('r');
  EXPECT_TRUE(r.v->keysDown[17]);
}

TEST(Keys, NothingWhileTheBallIsFinishing) {
  Round r(0, 1, "keys-finishing");
  r.v->pauseAlerts = &r.h.alerts;
  r.v->ballGoingInW = true;
  for (int c : {int('a'), int(' '), platform::kCharEscape, int('u'), int('l')}) r.v->keyDown(c);
  for (bool k : r.v->keysDown) EXPECT_FALSE(k);
  EXPECT_TRUE(r.h.alerts.shown.empty());
}

TEST(Keys, AnyKeyContinuesAfterAHoleAndRUndoesIt) {
  Round r(0, 1, "keys-continue");
  r.v->waitingForKey = 1;
  r.v->keyDown('y');
  EXPECT_EQ(r.v->waitingForKey, 2);

  Round u(0, 1, "keys-undo");
  u.flatCourse(1);
  view::glView& v = *u.v;
  v.waitingForKey = 1;
  v.finished[0] = true;
  v.drawBall[0] = false;
  v.swings[0] = 4;
  v.overallScore[0] = 10;
  v.overallPar[0] = 8;
  v.levelNumber = 3;
  v.levelNumberLoaded = 3;
  v.course = 1;
  v.lastMulligan[0] = ZvVector(v.ball[0].x + 20, v.ball[0].y, v.ball[0].z);
  v.keyDown('R');
  EXPECT_EQ(v.waitingForKey, 0);  // the same hole, not the next
  EXPECT_FALSE(v.finished[0]);
  EXPECT_TRUE(v.drawBall[0]);
  EXPECT_EQ(v.overallScore[0], 6);
  EXPECT_EQ(v.overallPar[0], 8 - u.h.controller.pars(3, 1));
  EXPECT_EQ(v.swingPhase, 3);  // and the last shot is replayed
  EXPECT_TRUE(v.replayIn);
  EXPECT_TRUE(v.keysDown[17]);
}

TEST(Keys, ReplayAndMulliganConditions) {
  struct Case {
    const char* what;
    int key, swings, phase, mulligans;
    float lastX;  // last shot's x relative to the ball
    bool acts;
  } cases[] = {
      {"replay", 'r', 1, 0, 0, 20, true},
      {"no replay before the first shot", 'r', 0, 0, 0, 20, false},
      {"no replay during a flight", 'R', 1, 3, 0, 20, false},
      {"no replay from where the shot started", 'r', 1, 0, 0, 0.005f, false},
      {"mulligan", 'u', 2, 0, 1, 20, true},
      {"mulligan in flight", 'U', 2, 3, 1, 20, true},
      {"no mulligan left", 'u', 2, 0, 0, 20, false},
      {"no mulligan before the first shot", 'u', 0, 0, 1, 20, false},
      {"no mulligan during the back swing", 'u', 2, 1, 1, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Round r(0, 1, "keys-replay");
    r.flatCourse(1);
    view::glView& v = *r.v;
    v.swings[0] = c.swings;
    v.swingPhase = c.phase;
    v.mulligan[0] = c.mulligans;
    v.lastMulligan[0] = ZvVector(v.ball[0].x + c.lastX, v.ball[0].y, v.ball[0].z);
    v.lastMulliganScore[0] = c.swings - 1;
    const VECTOR before = v.ball[0];
    v.keyDown(c.key);
    const bool moved = std::fabs(v.ball[0].x - before.x) > 0.001f;
    EXPECT_EQ(moved, c.acts);
    if (c.acts && (c.key == 'u' || c.key == 'U')) {
      EXPECT_EQ(v.swings[0], c.swings - 1);
      EXPECT_EQ(v.mulligan[0], c.mulligans - 1);
      EXPECT_EQ(v.swingPhase, 0);
      EXPECT_EQ(v.noDoubleMulligan, c.phase == 3);
    }
  }
  // After a mulligan during a flight a second one waits for the next shot.
  Round r(0, 1, "keys-mulligan-twice");
  r.flatCourse(1);
  r.v->swings[0] = 2;
  r.v->swingPhase = 3;
  r.v->mulligan[0] = 3;
  r.v->keyDown('u');
  r.v->keyDown('u');
  EXPECT_EQ(r.v->mulligan[0], 2);
}

TEST(Keys, TurnTowardTheHole) {
  for (float off : {20.0f, 40.0f}) {
    Round r(0, 1, "keys-l");
    view::glView& v = *r.v;
    v.holex = v.holez = 0;
    v.ball[0] = ZvVector(0, 0, 100);  // the hole lies at heading 0
    v.yrot[0] = off;
    v.keyDown('l');
    if (off < 30) {
      EXPECT_FLOAT_EQ(v.yrot[0], off);
    } else {
      const float d = std::fabs(std::fmod(v.yrot[0] + 360, 360.0f) > 180 ? std::fmod(v.yrot[0] + 360, 360.0f) - 360
                                                                         : std::fmod(v.yrot[0] + 360, 360.0f));
      EXPECT_GE(d, 2);
      EXPECT_LE(d, 9);
    }
  }
}

TEST(Keys, FlyByViews) {
  // X while the green view runs but is not static makes it static; X again switches it off and
  // does not set the held key.
  Round r(0, 1, "keys-flyby");
  view::glView& v = *r.v;
  v.flyByOn = true;
  v.flyByGreen = true;
  v.keyDown('x');
  EXPECT_TRUE(v.flyByStatic);
  EXPECT_TRUE(v.flyByGreen);
  v.keyUp('x');
  v.keyDown('x');
  EXPECT_FALSE(v.flyByGreen);
  EXPECT_FALSE(v.flyByOn);
  EXPECT_FALSE(v.keysDown[23]);

  // A static view: "w" keeps it running, "W" ends it.
  for (int key : {'w', 'W'}) {
    Round s(0, 1, "keys-static");
    s.v->flyByOn = true;
    s.v->flyByOverhead = true;
    s.v->flyByStatic = true;
    s.v->keyDown(key);
    EXPECT_EQ(s.v->flyByOn, key == 'w') << static_cast<char>(key);
  }
  // Any key ends a view that is not static, unless a hole is loading.
  Round e(0, 1, "keys-end");
  e.v->flyByOn = true;
  e.v->loading = true;
  e.v->keyDown('g');
  EXPECT_TRUE(e.v->flyByOn);
  e.v->loading = false;
  e.v->keyDown('g');
  EXPECT_FALSE(e.v->flyByOn);
  // The opening fly-by, flown to its end: Return (the key its prompt names) ends it and starts no
  // swing; Shift alone types nothing and leaves it.
  Round o(0, 1, "keys-opening");
  o.v->flyByOn = true;
  o.v->firstFlyBy = true;
  o.v->flyTime = 5.5;
  o.v->keyDown(0);
  EXPECT_TRUE(o.v->flyByOn);
  // Esc only pauses: the fly-by waits on under the alert.
  o.v->pauseAlerts = &o.h.alerts;
  o.h.alerts.answers = {0};
  o.v->keyDown(platform::kCharEscape);
  EXPECT_EQ(o.h.alerts.shown.size(), 1u);
  EXPECT_TRUE(o.v->flyByOn);
  EXPECT_TRUE(o.v->firstFlyBy);
  o.v->keyDown(platform::kCharReturn);
  EXPECT_FALSE(o.v->flyByOn);
  EXPECT_FALSE(o.v->firstFlyBy);
  o.tick();
  EXPECT_FALSE(o.v->inSwing);
  // Held, X starts the green view and circles it after half a second.
  Round h(0, 1, "keys-circle");
  h.v->keyDown('x');
  for (int i = 0; i < 30; ++i) h.tick();
  EXPECT_TRUE(h.v->flyByOn);
  EXPECT_TRUE(h.v->flyByGreen);
  EXPECT_LT(h.v->flyByGreenTheta, -180);
}

TEST(Keys, PauseAlertAnswers) {
  struct Case {
    int answer, phase;
    int mainMenu;
    bool quit;
  } cases[] = {{0, 0, 0, false}, {1, 0, 0, true}, {2, 0, 1, false}, {2, 3, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Round r(0, 1, "keys-esc");
    r.v->pauseAlerts = &r.h.alerts;
    r.h.alerts.answers.push_back(c.answer);
    r.v->swingPhase = c.phase;
    r.v->keyDown(kLeft);
    r.v->keyDown(platform::kCharEscape);
    EXPECT_FALSE(r.v->keysDown[30]);  // held keys are let go under the alert
    ASSERT_EQ(r.h.alerts.shown.size(), 1u);
    EXPECT_EQ(r.h.alerts.shown[0].title, "Tarnwick");
    EXPECT_EQ(r.h.alerts.shown[0].message, "What would you like to do?");
    EXPECT_EQ(r.h.alerts.shown[0].buttons, (std::vector<std::string>{"Resume", "Quit", "Main Menu"}));
    EXPECT_EQ(r.h.controller.mainMenuCalls, c.mainMenu);
    EXPECT_EQ(r.v->quitRequested, c.quit);
  }
  // An answer that comes after the view is gone does nothing.
  platform::ScriptedAlerts later;
  later.deferAnswers = true;
  {
    Round r(0, 1, "keys-esc-late");
    r.v->pauseAlerts = &later;
    r.v->keyDown(platform::kCharEscape);
    r.v->keyDown(platform::kCharEscape);
    EXPECT_EQ(later.shown.size(), 1u);  // one alert at a time
  }
  EXPECT_EQ(later.answerPending(), 1);
}

TEST(HeldKeys, AimRatesAndShift) {
  for (bool shift : {false, true}) {
    Round r(0, 1, "held-aim");
    r.v->yrot[0] = 0;
    r.v->keyDown(kLeft);
    if (shift) r.v->modifierFlags = platform::kModifierShift;
    for (int i = 0; i < 180; ++i) r.tick();
    const float expected = 765.0f / 5 * (shift ? 0.05f : 1.0f);
    EXPECT_NEAR(r.v->yrot[0], expected, expected * 0.03f) << "shift " << shift;
    r.v->keyUp(kLeft);
    r.tick();
    EXPECT_FLOAT_EQ(r.v->aimSense, 0);
  }
}

TEST(HeldKeys, ShapingLatchesAndLimits) {
  struct Case {
    std::vector<int> keys;
    float hook, loftpunch, bspin;
  } cases[] = {
      {{'a'}, 5, 0, 0},          // once at once, then every 0.2 s, up to 5
      {{'a', 'd'}, 5, 0, 0},     // A wins over D
      {{'d'}, -5, 0, 0},
      {{'q', 'e'}, 0, -0.5f, 0},  // Q wins over E
      {{'e'}, 0, 0.5f, 0},
      {{'s'}, 0, 0, -0.5f},
      {{'w'}, 0, 0, 0},          // no spin above 0
  };
  for (const Case& c : cases) {
    Round r(0, 1, "held-shaping");
    for (int k : c.keys) r.v->keyDown(k);
    for (int i = 0; i < 3 * 60; ++i) r.tick();
    EXPECT_NEAR(r.v->hook, c.hook, 1e-4);
    EXPECT_NEAR(r.v->loftpunch, c.loftpunch, 1e-4);
    EXPECT_NEAR(r.v->bspin, c.bspin, 1e-4);
  }
  // One press acts once: a fifth of a second of A gives one step.
  Round r(0, 1, "held-once");
  r.v->keyDown('a');
  for (int i = 0; i < 10; ++i) r.tick();
  EXPECT_FLOAT_EQ(r.v->hook, 1);
}

TEST(HeldKeys, MusicAndSoundSwitches) {
  Round r(0, 1, "held-music");
  r.v->songOn = 0;
  r.v->soundOn = 1;
  for (int i = 0; i < 3; ++i) {
    r.v->keyDown('m');
    r.tick();
    r.v->keyUp('m');
    for (int k = 0; k < 20; ++k) r.tick();
  }
  r.v->keyDown('n');
  r.tick();
  EXPECT_EQ(r.h.controller.soundCodes, (std::vector<int>{2, 3, 4, 1}));
  EXPECT_EQ(r.v->songOn, 0);
  EXPECT_EQ(r.v->soundOn, 0);
}

TEST(HeldKeys, ClubSteppingSkipsWoodsInSandAndLongClubsAfterTheTee) {
  struct Case {
    const char* what;
    int type, groundClass, swings, key, start, expected;
  } cases[] = {
      {"up", 0, 1, 1, kUp, 2, 3},
      {"down wraps", 0, 1, 1, kDown, 0, 5},
      {"up wraps past a driver after the tee", 0, 1, 1, kUp, 5, 1},
      {"the driver on the tee", 0, 1, 0, kUp, 5, 0},
      {"the driver on the range", 10, 1, 1, kUp, 5, 0},
      {"sand skips woods going up", 0, 3, 1, kUp, 5, 3},
      {"sand skips woods going down", 0, 3, 1, kDown, 3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Round r(c.type, 1, "held-clubs");
    r.flatCourse(c.groundClass);
    bag(*r.v, {{1, 330}, {1, 250}, {1, 230}, {2, 180}, {2, 140}, {3, 30}});
    r.v->currentClub = c.start;
    r.v->swings[0] = c.swings;
    r.v->keyDown(c.key);
    r.tick();
    EXPECT_EQ(r.v->currentClub, c.expected);
  }
  // Held, the arrow steps once per 0.17 s latch; a bag of woods in sand does not hang.
  Round r(0, 1, "held-clubs-woods");
  r.flatCourse(3);
  bag(*r.v, {{1, 330}, {1, 250}});
  r.v->keyDown(kUp);
  for (int i = 0; i < 30; ++i) r.tick();
  EXPECT_GE(r.v->currentClub, 0);
  // A club index past the bag (a restored round, say) is brought back into it.
  r.v->keyUp(kUp);
  r.v->currentClub = 99;
  r.v->keyDown(kDown);
  r.tick();
  EXPECT_LT(r.v->currentClub, 2);
  r.v->mouseControl = true;
  r.v->currentClub = -7;
  r.v->scrollWheel(0, 1);
  EXPECT_GE(r.v->currentClub, 0);
  EXPECT_LT(r.v->currentClub, 2);
}

// The alert's Main Menu while the ball flies or a hole's result waits is never lost: the round
// is saved and left as soon as it can be (the shot counted, the heads-up display saying so
// meanwhile); a later Resume takes the wish back.
TEST(Keys, PauseAlertMainMenuInFlightLeavesOnceTheBallIsAtRest) {
  enum Moment { Flight, ResultWaits, FlightThenResume };
  for (Moment m : {Flight, ResultWaits, FlightThenResume}) {
    SCOPED_TRACE(m);
    Round r(0, 1, "keys-esc-pending-" + std::to_string(m));
    r.flatCourse(1);
    r.v->players = 2;
    r.v->pauseAlerts = &r.h.alerts;
    r.tick();
    if (m == ResultWaits) {
      r.v->finished[0] = true;
      r.v->swings[0] = 3;
      r.v->waitingForKey = 1;
    } else {
      r.perfectSwing(r.clubNamed("7-Iron"));
      r.tick();
      ASSERT_EQ(r.v->swingPhase, 3);
    }
    r.h.alerts.answers.push_back(2);
    r.v->keyDown(platform::kCharEscape);
    EXPECT_EQ(r.h.controller.mainMenuCalls, 0);
    EXPECT_TRUE(r.v->mainMenuPending);
    if (m == ResultWaits) {
      // The result was shown: the round goes on to the next turn and is left there.
      r.tick();
      r.tick();
      EXPECT_EQ(r.v->waitingForKey, 0);
      EXPECT_EQ(r.h.controller.mainMenuCalls, 1);
      EXPECT_FALSE(r.v->mainMenuPending);
      EXPECT_EQ(r.h.defaults.integerForKey("sgGameSaved"), 1);
      continue;
    }
    for (int n = 0; n < 30; ++n) r.tick();
    EXPECT_EQ(r.v->swingPhase, 3);
    EXPECT_EQ(r.h.controller.mainMenuCalls, 0);  // still in the air
    if (m == FlightThenResume) {
      r.h.alerts.answers.push_back(0);
      r.v->keyDown(platform::kCharEscape);
      EXPECT_FALSE(r.v->mainMenuPending);
    }
    for (int n = 0; n < 6000 && r.h.controller.mainMenuCalls == 0 && r.v->swingPhase != 0; ++n) r.tick();
    r.tick();
    EXPECT_EQ(r.h.controller.mainMenuCalls, m == FlightThenResume ? 0 : 1);
    if (m == Flight) {
      EXPECT_EQ(r.h.defaults.integerForKey("sgGameSaved"), 1);
      EXPECT_EQ(r.h.defaults.integerForKey("sgScoreCurrent-0"), 1);  // the shot counted
    }
  }
}

TEST(Mouse, ClicksDragsAndTheWheel) {
  // A click during a fly-by only ends it.
  Round f(0, 1, "mouse-flyby");
  f.v->mouseControl = true;
  f.v->flyByOn = true;
  f.v->mouseDown();
  EXPECT_FALSE(f.v->flyByOn);
  EXPECT_FALSE(f.v->inSwing);
  f.v->mouseDown();
  EXPECT_TRUE(f.v->inSwing);
  EXPECT_TRUE(f.v->keysDown[26]);
  f.v->mouseUp();
  EXPECT_FALSE(f.v->keysDown[26]);
  EXPECT_TRUE(f.v->spaceWasReleased);

  // A right drag without mouse control places the camera but does not turn the aim.
  Round d(0, 1, "mouse-drag");
  d.v->mouseControl = false;
  d.v->autolook = true;
  d.v->yrot[0] = 10;
  d.v->rightMouseDragged(25);
  EXPECT_FLOAT_EQ(d.v->yrot[0], 10);
  EXPECT_FALSE(d.v->autolook);
  d.v->mouseControl = true;
  d.v->rightMouseDragged(25.7f);
  EXPECT_FLOAT_EQ(d.v->yrot[0], 10 - 25.0f / 5);

  // The wheel with the right button held: hook and spin on every event, no latch.
  Round w(0, 1, "mouse-wheel");
  w.v->mouseControl = true;
  w.v->rightMouseDown();
  for (int i = 0; i < 3; ++i) w.v->scrollWheel(1, 0);
  w.v->scrollWheel(0, -1);
  EXPECT_FLOAT_EQ(w.v->hook, 3);
  EXPECT_FLOAT_EQ(w.v->bspin, -0.1f);
  EXPECT_FLOAT_EQ(w.v->upDownTime, 0.22f);

  // Long clubs are stepped over by the wheel after the first shot, on the range too.
  Round s(10, 1, "mouse-wheel-rules");
  s.flatCourse(1);
  s.v->mouseControl = true;
  bag(*s.v, {{1, 330}, {1, 310}, {1, 250}, {2, 180}, {2, 140}, {3, 30}});
  s.v->currentClub = 5;
  s.v->swings[0] = 1;
  s.v->scrollWheel(0, 1);
  EXPECT_EQ(s.v->currentClub, 2);

  // In sand the wheel steps on over the woods in the direction it turned, wherever the player's
  // bag puts them (here a fourth wood where a 14-club bag would hold an iron), and offers the
  // putters as the arrows do.
  struct SandCase {
    const char* what;
    int start;
    float dy;
    int expected;
  } sand[] = {
      {"up from the last putter over four woods", 7, 1, 4},
      {"down from the first iron over the woods to the last putter", 4, -1, 7},
      {"down from the first club to the last putter", 0, -1, 7},
      {"up from the last iron to the first putter", 5, 1, 6},
      {"up between irons", 4, 1, 5},
  };
  for (const SandCase& c : sand) {
    SCOPED_TRACE(c.what);
    Round b(0, 1, "mouse-wheel-sand");
    b.flatCourse(3);
    b.v->mouseControl = true;
    b.v->swings[0] = 1;
    bag(*b.v, {{1, 300}, {1, 290}, {1, 250}, {1, 230}, {2, 180}, {2, 140}, {3, 60}, {3, 30}});
    b.v->currentClub = c.start;
    b.v->scrollWheel(0, c.dy);
    EXPECT_EQ(b.v->currentClub, c.expected);
  }

  // The middle button turns the aim to the hole only when it is more than 30 degrees off.
  for (float off : {25.0f, 50.0f}) {
    Round m(0, 1, "mouse-middle");
    m.v->mouseControl = true;
    m.v->holex = m.v->holez = 0;
    m.v->ball[0] = ZvVector(0, 0, 100);
    m.v->yrot[0] = off;
    m.v->otherMouseDown();
    if (off < 30) {
      EXPECT_FLOAT_EQ(m.v->yrot[0], off);
    } else {
      EXPECT_LE(std::fabs(m.v->yrot[0] > 180 ? m.v->yrot[0] - 360 : m.v->yrot[0]), 9);
    }
  }
}

TEST(WindowInput, EventsReachTheViewsHandlers) {
  Round r(0, 1, "window-input");
  r.v->mouseControl = true;
  view::ViewInput input(*r.v);
  input.keyDown('A', 0, platform::kModifierShift);
  EXPECT_TRUE(r.v->keysDown[0]);
  EXPECT_EQ(r.v->modifierFlags, platform::kModifierShift);
  input.keyUp('a', 0, 0);
  EXPECT_FALSE(r.v->keysDown[0]);
  input.keyDown('+', 0, 0);  // the keypad's + arrives as '+': nothing outside a practice hole
  EXPECT_EQ(r.v->levelNumber, 0);
  input.mouseDown(1, 10, 100);
  EXPECT_TRUE(r.v->rightMouseIsDown);
  r.v->yrot[0] = 0;
  input.mouseMoved(20, 100, 10, 0);
  EXPECT_FLOAT_EQ(r.v->yrot[0], -2);
  input.mouseUp(1, 20, 100);
  EXPECT_FALSE(r.v->rightMouseIsDown);
  // A click in the menu bar's strip at the top is the bar's, even before the bar is drawn:
  // no swing, and its release is not the round's either.
  for (int button : {0, 1, 2}) input.mouseDown(button, 40, view::kMenuBarStrip - 1);
  EXPECT_FALSE(r.v->inSwing);
  EXPECT_FALSE(r.v->rightMouseIsDown);
  EXPECT_FALSE(r.v->keysDown[26]);
  r.v->keyDown(' ');
  r.v->spaceWasReleased = false;
  input.mouseUp(0, 40, 5);
  EXPECT_TRUE(r.v->keysDown[26]) << "the bar's release let go of the held space bar";
  EXPECT_FALSE(r.v->spaceWasReleased);
  r.v->keyUp(' ');
  input.mouseDown(0, 5, view::kMenuBarStrip + 1);
  EXPECT_TRUE(r.v->inSwing);
  input.keyDown('w', 0, 0);
  input.focusLost();
  for (int i = 0; i < 33; ++i) EXPECT_FALSE(r.v->keysDown[i]) << i;
  EXPECT_TRUE(r.v->spaceWasReleased);
  r.v->hideMouseTimer = 0;
  input.mouseMoved(1, 1, 0, 0);
  EXPECT_FLOAT_EQ(r.v->hideMouseTimer, r.v->sizeIdle);
}

TEST(ScoreCard, FilledFromTheRound) {
  Round r(0, 1, "score-card");
  view::glView& v = *r.v;
  v.players = 2;
  v.computerGolfers = false;
  v.course = 4;
  v.names[0] = "Ann";
  v.names[1] = "Bo";
  for (int h = 1; h <= 18; ++h) v.markersYards[4][h] = 300 + h;
  const int par1 = r.h.controller.pars(1, 4), par10 = r.h.controller.pars(10, 4);
  v.scScore[0][1] = par1 - 1;   // a birdie
  v.scScore[1][1] = par1 + 3;   // triple bogey
  v.scScore[0][10] = par10;
  view::PlayScoreCard card;
  view::fillScoreCard(v, card);
  EXPECT_EQ(card.names[0], "Ann");
  EXPECT_EQ(card.names[2], "");  // no computer golfers shown
  EXPECT_EQ(card.card[0][0].text, "1");
  EXPECT_EQ(card.card[0][10].text, "10");
  EXPECT_EQ(card.card[1][0].text, "301");
  EXPECT_EQ(card.card[2][0].text, std::to_string(par1));
  EXPECT_EQ(card.card[3][0].text, std::to_string(par1 - 1));
  EXPECT_TRUE(card.card[3][0].coloured);
  EXPECT_FLOAT_EQ(card.card[3][0].rgba[1], 1);  // -1: green
  EXPECT_TRUE(card.card[4][0].coloured);
  EXPECT_FLOAT_EQ(card.card[4][0].rgba[0], 1);  // +3: red
  EXPECT_FALSE(card.card[3][1].coloured);       // a hole not played keeps its colour
  EXPECT_EQ(card.card[3][9].text, std::to_string(par1 - 1));
  EXPECT_EQ(card.card[3][19].text, std::to_string(par10));
  EXPECT_EQ(card.card[3][20].text, std::to_string(par1 - 1 + par10));
  int frontYards = 0;
  for (int h = 1; h <= 9; ++h) frontYards += 300 + h;
  EXPECT_EQ(card.card[1][9].text, std::to_string(frontYards));
  EXPECT_EQ(card.holePicture[0][0], "4-1");
  EXPECT_EQ(card.holePicture[1][8], "4-18");

  // A random round: holes from its list, the holes not yet reached hidden.
  v.type = 20;
  v.hardestType = 0;
  for (int k = 0; k < 20; ++k) {
    v.randomCourses[k] = k + 2;
    v.randomLevels[k] = 18 - k % 18;
  }
  v.course = v.randomCourses[2];
  v.levelNumber = v.randomLevels[2];
  view::fillScoreCard(v, card);
  EXPECT_EQ(card.holePicture[0][0], "2-18");
  EXPECT_EQ(card.holePicture[0][2], "4-16");
  EXPECT_EQ(card.holePicture[0][3], "question");
}

TEST(ScoreCard, TheKeysOpenThePanelsOnce) {
  Round r(0, 1, "score-card-keys");
  r.v->keyDown('p');
  r.v->keyDown('h');
  r.tick();
  r.tick();
  EXPECT_EQ(r.v->scoreCardRequests, 1);
  EXPECT_EQ(r.v->helpRequests, 1);
  EXPECT_FALSE(view::helpText().empty());  // the text, or a line saying it is missing
}

// From sand the game offers no wood, as its help says ("woods stay in the bag when the ball lies in
// sand"), whatever the difficulty and the round: the club it chooses, and every club the arrows and
// the wheel step to, over the whole bag of the game's own clubs file in both directions. The
// arrows and the wheel offer the same clubs, the putters among them.
TEST(HeldKeys, NoWoodIsOfferedInSandForAnyDifficultyOrRound) {
  struct Case {
    const char* what;
    int type, mode;
  } cases[] = {
      {"practice, Normal", 3, 1}, {"practice, Expert", 3, 2}, {"practice, Pro", 3, 3},
      {"18 holes, Normal", 0, 1}, {"18 holes, Expert", 0, 2}, {"18 holes, Pro", 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Round r(c.type, c.mode, "sand-no-woods");
    if (c.type != 3) {
      // The new-game panel's own choice: woods, irons, wedges and the putters.
      for (int& box : r.v->usableClubs) box = 0;
      for (int box : {2, 4, 5, 6, 7, 8, 9, 10, 12, 15, 17, 19}) r.v->usableClubs[box] = 1;
      r.v->loadClubs(roundtest::clubsFile());
    }
    r.flatCourse(3);
    r.v->swings[0] = 1;
    const int n = static_cast<int>(r.v->clubs.size());
    int woods = 0;
    for (const tagCLUB& k : r.v->clubs) woods += k.kind == 1;
    ASSERT_GE(woods, 2) << "the bag holds woods";
    // The club the game hands over.
    r.v->levelCurrentYards[0] = 250;
    r.v->currentClub = 0;
    r.v->chooseClub();
    EXPECT_NE(r.v->clubs[r.v->currentClub].kind, 1) << r.v->clubs[r.v->currentClub].name;
    // The arrows, a press at a time, twice round the bag each way.
    std::set<int> byArrows;
    for (int key : {kUp, kDown}) {
      std::set<int> offered;
      for (int i = 0; i < 2 * n; ++i) {
        r.v->keyDown(key);
        r.tick();
        r.v->keyUp(key);
        for (int k = 0; k < 12; ++k) r.tick();
        const tagCLUB& k = r.v->clubs[r.v->currentClub];
        EXPECT_NE(k.kind, 1) << (key == kUp ? "up: " : "down: ") << k.name;
        offered.insert(r.v->currentClub);
      }
      EXPECT_EQ(static_cast<int>(offered.size()), n - woods) << "every other club is offered";
      byArrows.insert(offered.begin(), offered.end());
    }
    // The wheel offers the same clubs.
    r.v->mouseControl = true;
    for (float dy : {1.0f, -1.0f}) {
      std::set<int> offered;
      for (int i = 0; i < 2 * n; ++i) {
        r.v->scrollWheel(0, dy);
        for (int k = 0; k < 12; ++k) r.tick();
        const tagCLUB& k = r.v->clubs[r.v->currentClub];
        EXPECT_NE(k.kind, 1) << "wheel: " << k.name;
        offered.insert(r.v->currentClub);
      }
      EXPECT_EQ(offered, byArrows) << (dy > 0 ? "wheel up" : "wheel down");
    }
  }
}
