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
    // And stands upright on the tee, not on the slope where the first golfer's ball came to rest.
    EXPECT_FLOAT_EQ(g.v->ballUnderNormal.x, 0);
    EXPECT_FLOAT_EQ(g.v->ballUnderNormal.y, -1);
    EXPECT_FLOAT_EQ(g.v->ballUnderNormal.z, 0);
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

namespace {

// The golfer model's lowest and highest points above its placement, as the scene places and turns
// it (the axis turn last, after the plain angles, which the scene leaves at 0).
std::pair<float, float> golferSpan(const ZvModelOBJ& m) {
  float lo = 1e30f, hi = -1e30f;
  const float len = std::sqrt(m.axisRotation.x * m.axisRotation.x + m.axisRotation.y * m.axisRotation.y +
                              m.axisRotation.z * m.axisRotation.z);
  const float kx = len > 0 ? m.axisRotation.x / len : 0, ky = len > 0 ? m.axisRotation.y / len : 1,
              kz = len > 0 ? m.axisRotation.z / len : 0;
  const float a = m.axisAngle * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
  for (int i = 0; i < m.vertexCount; ++i) {
    const VERTEX& v = m.vertices[i];
    const float dot = kx * v.x + ky * v.y + kz * v.z;
    const float y = v.y * c + (kz * v.x - kx * v.z) * s + ky * dot * (1 - c);
    lo = std::min(lo, y);
    hi = std::max(hi, y);
  }
  return {lo, hi};
}

}  // namespace

// A tee shot on the island hole ends in a bunker, on the slope of its face; the mulligan puts the
// ball back on the tee, and the golfer stands there as upright as before the shot, feet on the
// ground (neither the bunker's face nor the tee's own slope tilts the model).
TEST(RoundContent, AMulliganFromABunkerStandsTheGolferOnTheTee) {
  srand(7);
  view::GameOptions o;
  o.type = 3;
  for (int& box : o.clubs) box = 1;
  o.course = 15;
  o.hole = 1;
  o.mulligan = 5;
  Game g(o, "content-mulligan-bunker");
  ASSERT_TRUE(g.v);
  view::glView& v = *g.v;
  ASSERT_TRUE(v.golferOBJ && v.golferOBJ->isLoaded());
  ASSERT_TRUE(v.currentLevel);
  for (int k = 0; k < 30; ++k) g.tick();
  v.flyByOn = false;
  for (int k = 0; k < 10; ++k) g.tick();
  ASSERT_EQ(v.swings[0], 0);
  const VECTOR tee = v.ball[0];
  const int teeClub = v.currentClub;
  const auto onTee = golferSpan(*v.golferOBJ);
  const VECTOR teePlace = v.golferOBJ->translation;
  ASSERT_TRUE(g.swing());
  ASSERT_EQ(v.swings[0], 1);
  ASSERT_GT(v.mulligan[0], 0);

  // The ball at rest on the steepest sand of the hole, as a landing there leaves it.
  const level& L = *v.currentLevel;
  const tagTRIANGLE* face = nullptr;
  for (const tagTRIANGLE& t : L.triangles)
    if (t.t == level::kSand && (!face || std::fabs(t.normal.y) < std::fabs(face->normal.y))) face = &t;
  ASSERT_TRUE(face);
  ASSERT_LT(std::fabs(face->normal.y), 0.99f) << "a bunker with a sloping face";
  VECTOR at{};
  for (const auto& corner : face->vertex) at = at + ZvVector(corner.x, corner.y, corner.z) * (1.0f / 3);
  v.ball[0] = v.club[0] = ZvVector(-at.x, -at.y, -at.z);
  v.ballUnderNormal = face->normal;
  for (int k = 0; k < 3; ++k) g.tick();
  const auto inBunker = golferSpan(*v.golferOBJ);
  EXPECT_GT(std::fabs(inBunker.first - onTee.first) + std::fabs(inBunker.second - onTee.second), 0.05f)
      << "the golfer leans with the bunker's face";

  v.keyDown('u');
  v.keyUp('u');
  for (int k = 0; k < 5; ++k) g.tick();
  EXPECT_EQ(v.swings[0], 0);
  EXPECT_FLOAT_EQ(v.ball[0].y, tee.y);
  EXPECT_EQ(v.currentClub, teeClub);
  // Placed where it stood before the shot, and standing as it stood.
  EXPECT_NEAR(v.golferOBJ->translation.x, teePlace.x, 1e-3f);
  EXPECT_NEAR(v.golferOBJ->translation.y, teePlace.y, 1e-3f);
  EXPECT_NEAR(v.golferOBJ->translation.z, teePlace.z, 1e-3f);
  const auto back = golferSpan(*v.golferOBJ);
  EXPECT_NEAR(back.first, onTee.first, 0.02f) << "the golfer's feet";
  EXPECT_NEAR(back.second, onTee.second, 0.02f) << "the golfer's head";
}
