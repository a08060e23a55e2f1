// Whole shots over the generated content, headless: every club from the tee of a catalogue hole
// with the golfer's swing animation, a seeded two-golfer tee shot to the next golfer's turn, and
// a hundred balls on the driving range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/view/view_harness.h"
#include "view/input/play_panels.h"

namespace {

struct Game {
  explicit Game(view::GameOptions o, const std::string& name) : h(name) {
    h.sounds.failMissingFiles = false;
    v = view::glView::create(h.services(), o);
  }
  bool tick(double s = 1.0 / 60) {
    h.clock.advance(s);
    return v->drawRect();
  }
  // The space bar held to start the swing, the power press near the sweet spot, then the ball
  // flies until the shot is over. False when the shot did not end within two minutes.
  bool swing(float effective = 0.925f) {
    v->keyDown(' ');
    tick();
    v->keyUp(' ');
    const int before = v->swings[v->playerOn];
    const int golfer = v->playerOn;
    const float clock = effective / (0.73f * 1.4f);
    for (int i = 0; i < 600 && v->timeInSwing < clock && v->swingPhase == 1; ++i) tick();
    v->keyDown(' ');
    tick();
    v->keyUp(' ');
    for (int i = 0; i < 600 && v->swings[golfer] == before; ++i) tick();
    if (v->swings[golfer] == before) return false;
    for (int i = 0; i < 120 * 60; ++i) {
      if (v->swingPhase == 0) return true;
      tick();
    }
    return false;
  }
  ViewHarness h;
  std::unique_ptr<view::glView> v;
};

}  // namespace

TEST(RoundContent, EveryClubFromTheTeeOfACatalogueHole) {
  srand(5);
  view::GameOptions o;
  o.type = 3;  // a practice hole with every box ticked: the whole bag
  for (int& box : o.clubs) box = 1;
  o.course = 1;
  o.hole = 1;
  Game g(o, "content-clubs");
  ASSERT_TRUE(g.v);
  view::glView& v = *g.v;
  ASSERT_EQ(v.numberOfClubs, 24);
  ASSERT_TRUE(v.golferOBJ);
  for (int c = 0; c < v.numberOfClubs; ++c) {
    SCOPED_TRACE(v.clubs[c].name);
    v.ball[0] = v.tee;
    v.club[0] = v.tee;
    v.yrot[0] = static_cast<float>(std::atan2(v.tee.x - v.holex, v.tee.z - v.holez) * -180 / 3.1415);
    g.tick();
    v.currentClub = c;
    ASSERT_TRUE(g.swing());
    const float moved = std::hypot(v.ball[0].x - v.tee.x, v.ball[0].z - v.tee.z);
    std::printf("%-15s %6.1f yards, %d strokes\n", v.clubs[c].name.c_str(), moved, v.swings[0]);
    if (v.clubs[c].kind != 3) {
      EXPECT_GT(moved, 10) << "from " << v.tee.x << "," << v.tee.z;
    }
    EXPECT_EQ(v.shotTimeOuts, 0);
  }
}

TEST(RoundContent, ATeeShotAndTheNextGolfersTurn) {
  auto play = [](unsigned seed) {
    view::GameOptions o;
    o.course = 3;
    o.players = 2;
    Game g(o, "content-tee");
    EXPECT_TRUE(g.v);
    srand(seed);
    g.v->makeWind2();
    g.v->makeWind();
    EXPECT_EQ(g.v->playerOn, 0);
    EXPECT_TRUE(g.swing());
    EXPECT_EQ(g.v->swings[0], 1);
    EXPECT_EQ(g.v->playerOn, 1);  // the second golfer tees off next
    EXPECT_FLOAT_EQ(g.v->ball[1].x, g.v->tee.x);
    return std::make_pair(g.v->ball[0], g.v->levelCurrentYards[0]);
  };
  const auto a = play(21), b = play(21);
  EXPECT_FLOAT_EQ(a.first.x, b.first.x);
  EXPECT_FLOAT_EQ(a.first.z, b.first.z);
  EXPECT_LT(a.second, 600);
}

TEST(RoundContent, AHundredBallsOnTheDrivingRange) {
  srand(9);
  view::GameOptions o;
  o.type = 10;
  o.course = 99;
  Game g(o, "content-range");
  ASSERT_TRUE(g.v);
  view::glView& v = *g.v;
  const int start = v.oldBallsC;
  int shots = 0;
  for (int n = 0; n < 100; ++n) {
    v.currentClub = n % v.numberOfClubs;
    ASSERT_TRUE(g.swing(0.85f + 0.002f * (n % 40))) << "ball " << n;
    ++shots;
    EXPECT_GE(v.oldBallsC, 0);
    EXPECT_LT(v.oldBallsC, 200);
    EXPECT_LE(v.oldBallsCT, 200);
    EXPECT_FLOAT_EQ(v.ball[0].x, v.tee.x);  // a new ball on the tee
  }
  EXPECT_EQ(shots, 100);
  EXPECT_EQ((v.oldBallsC - start + 200) % 200, 100 % 200);
  EXPECT_EQ(g.h.defaults.integerForKey("drC"), (v.oldBallsC + 199) % 200);
}

TEST(RoundContent, TheHelpTextNamesThisPlatformsKeys) {
  const std::string text = view::helpText();
  for (const char* key : {"Space", "Ctrl", "Shift", "Esc"}) EXPECT_NE(text.find(key), std::string::npos) << key;
}

TEST(RoundContent, PracticeHoleKeys) {
  view::GameOptions o;
  o.type = 3;
  o.course = 2;
  o.hole = 18;
  Game g(o, "content-practice");
  ASSERT_TRUE(g.v);
  view::glView& v = *g.v;
  EXPECT_EQ(v.levelNumber, 18);
  v.keyDown('+');  // hole 18 is the last: it is loaded again
  EXPECT_EQ(v.levelNumber, 18);
  EXPECT_TRUE(v.levelLoaded);
  v.keyDown('-');
  EXPECT_EQ(v.levelNumber, 17);
  EXPECT_FLOAT_EQ(v.ball[0].x, v.tee.x);
  v.ball[0].x += 40;
  v.keyDown('*');  // the hole again, the ball back on the tee
  EXPECT_EQ(v.levelNumber, 17);
  EXPECT_FLOAT_EQ(v.ball[0].x, v.tee.x);
  EXPECT_TRUE(g.h.alerts.shown.empty());
}
