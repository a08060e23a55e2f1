// Turn order, club choice by lie and distance, the wind tables, the flag, the camera behind the
// ball, the turn to the hole, and the range's ring of balls.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/round/round_fixture.h"
#include "view/round/round_constants.h"

using roundtest::Round;

namespace {

// A bag of clubs given as (kind, yards).
void bag(view::glView& v, std::vector<std::pair<int, int>> clubs) {
  v.clubs.clear();
  for (auto [kind, yards] : clubs) {
    tagCLUB c;
    c.name = "C" + std::to_string(yards);
    c.kind = kind;
    c.yards = yards;
    c.power = 50;
    c.loft = 30;
    v.clubs.push_back(c);
  }
  v.numberOfClubs = static_cast<int>(v.clubs.size());
}

}  // namespace

TEST(TurnOrder, FarthestUnfinishedBallAfterTheTeeOrder) {
  struct Case {
    const char* what;
    int players, type;
    float distances[4];
    int swings[4];
    bool finished[4];
    int lastOrder[4];
    int playerOn;
    int expected;
  };
  const Case cases[] = {
      {"the truncated best: 250.9 beats 250.4", 2, 0, {250.4f, 250.9f}, {1, 1}, {}, {0, 1, 2, 3}, 0, 1},
      {"100.5 beats 100.9 listed first", 2, 0, {100.9f, 100.5f}, {1, 1}, {}, {0, 1, 2, 3}, 0, 1},
      {"tee order first, whatever the distance", 3, 0, {10, 300, 20}, {0, 0, 0}, {}, {2, 0, 1, 3}, 0, 1},
      {"tee order: the next place that has not played", 3, 0, {10, 300, 20}, {0, 1, 0}, {}, {2, 0, 1, 3}, 0, 2},
      {"a finished player is passed over", 2, 0, {5, 300}, {2, 3}, {false, true}, {0, 1, 2, 3}, 1, 0},
      {"everybody finished: player 0", 3, 0, {5, 6, 7}, {2, 3, 4}, {true, true, true}, {0, 1, 2, 3}, 2, 0},
      {"the range rotates", 3, 10, {5, 300, 7}, {1, 1, 1}, {}, {0, 1, 2, 3}, 2, 0},
      {"the range rotates on", 3, 10, {5, 300, 7}, {1, 1, 1}, {}, {0, 1, 2, 3}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Round r(0, 1, "turns");
    view::glView& v = *r.v;
    v.players = c.players;
    v.type = c.type;
    v.holex = v.holez = 0;
    for (int i = 0; i < 4; ++i) {
      v.ball[i] = ZvVector(c.distances[i], 0, 0);
      v.swings[i] = c.swings[i];
      v.finished[i] = c.finished[i];
      v.lastOrder[i] = c.lastOrder[i];
    }
    v.playerOn = c.playerOn;
    EXPECT_EQ(v.whoShouldSwing(), c.expected);
  }
  // A ball dropping into the cup keeps the turn.
  Round r(0, 1, "turns-drop");
  r.v->players = 2;
  r.v->playerOn = 1;
  r.v->ballGoingIn = true;
  EXPECT_EQ(r.v->whoShouldSwing(), 1);
}

TEST(ClubChoice, ByLieAndDistance) {
  struct Case {
    const char* what;
    int mode, groundClass;
    float distance;
    int swings;
    std::vector<std::pair<int, int>> clubs;
    int start;
    int expected;
  };
  const std::vector<std::pair<int, int>> woods = {{1, 310}, {1, 250}, {2, 150}, {2, 145}, {2, 40}, {2, 30}, {3, 60}, {3, 30}};
  const Case cases[] = {
      {"the nearest yards", 1, 1, 148, 1, woods, 0, 2},
      {"equal distances take the later club", 1, 1, 147.5f, 1, woods, 0, 3},
      {"a driver from the tee", 1, 1, 320, 0, woods, 3, 0},
      {"no driver from the fairway", 1, 1, 320, 1, woods, 3, 1},
      {"the putter on the green at 60", 1, 2, 60, 1, woods, 0, 6},
      // The nearest non-putter is the 40-yard club, and beyond 45 yards that steps back one.
      {"no putter at 71 on the green", 1, 2, 71, 1, woods, 0, 3},
      {"at exactly 70 on the green the club is kept", 1, 2, 70, 1, woods, 2, 2},
      {"a 40-yard club beyond 45: one back", 2, 1, 46, 1, woods, 0, 3},
      {"a 30-yard putter beyond 35 on the green: one back", 1, 2, 36, 1, woods, 0, 6},
      {"a 30-yard iron becomes the last 40-yard iron", 1, 1, 29, 1, woods, 0, 4},
      {"never a wood in sand", 1, 3, 250, 1, woods, 0, 2},
      {"a driver is not chosen in Pro but sand moves off it", 3, 3, 300, 1, woods, 0, 5},
      {"Pro keeps the player's club", 3, 1, 40, 1, woods, 2, 2},
      {"Pro: no driver after the tee", 3, 1, 300, 1, woods, 0, 1},
      {"the range keeps the club", 1, 1, 148, 1, woods, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Round r(c.what == std::string("the range keeps the club") ? 10 : 0, c.mode, "choice");
    r.flatCourse(c.groundClass);
    view::glView& v = *r.v;
    bag(v, c.clubs);
    v.currentClub = c.start;
    v.swings[0] = c.swings;
    v.levelCurrentYards[0] = c.distance;
    v.chooseClub();
    EXPECT_EQ(v.currentClub, c.expected);
  }
}

// The club in hand always comes from the player's own bag: a practice hole plays the boxes the
// player ticked (here without the chip), and a bunker shot short of the chip's reach then takes
// the nearest club the bag holds; in Pro the putter in hand steps off to an iron.
TEST(ClubChoice, OnlyThePlayersOwnBag) {
  for (int type : {0, 3}) {
    for (int mode : {1, 3}) {
      SCOPED_TRACE("type " + std::to_string(type) + ", difficulty " + std::to_string(mode));
      Round r(type, mode, "own-bag");
      r.flatCourse(3);
      view::glView& v = *r.v;
      // The new-game panel's first bag (17 clubs): no chip, the pitch and both putters.
      const int laidOut[21] = {0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0};
      for (int k = 0; k < 21; ++k) v.usableClubs[k] = laidOut[k];
      v.loadClubs(roundtest::clubsFile());
      for (const tagCLUB& c : v.clubs) EXPECT_NE(c.name, "Chip");
      ASSERT_GT(v.numberOfClubs, 3);
      v.swings[0] = 1;
      v.levelCurrentYards[0] = 25;
      v.currentClub = v.numberOfClubs - 1;
      v.chooseClub();
      ASSERT_GE(v.currentClub, 0);
      ASSERT_LT(v.currentClub, v.numberOfClubs);
      const tagCLUB& chosen = v.clubs[v.currentClub];
      EXPECT_NE(chosen.kind, 1) << chosen.name;
      EXPECT_NE(chosen.kind, 3) << chosen.name;
      // Normal picks the nearest club the bag holds (Pro keeps the player's own choice).
      if (mode == 1) {
        EXPECT_EQ(chosen.name, "Pitch");
      }
    }
  }
}

// The stepping rules end whatever the bag: all woods in sand, a sand rule that would bounce
// between places 6 and 7, no club under 302 yards in Pro, a step back from the first club.
TEST(ClubChoice, SteppingAlwaysEnds) {
  struct Case {
    const char* what;
    int mode, groundClass, swings;
    std::vector<std::pair<int, int>> clubs;
    int start;
    float distance;
  };
  const Case cases[] = {
      {"every club a wood, in sand", 1, 3, 1, {{1, 300}, {1, 250}, {1, 200}}, 0, 200},
      {"woods at places 6 and 7, in sand", 1, 3, 1,
       {{2, 200}, {2, 190}, {2, 180}, {2, 170}, {2, 160}, {2, 150}, {1, 140}, {1, 130}, {3, 60}}, 0, 140},
      {"no club under 302 in Pro", 3, 1, 1, {{1, 330}, {1, 315}}, 0, 200},
      {"Pro in a bunker of woods", 3, 3, 1, {{1, 330}, {3, 30}}, 0, 200},
      {"a 40-yard first club beyond 45", 1, 1, 1, {{2, 40}, {2, 30}}, 0, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Round r(0, c.mode, "choice-ends");
    r.flatCourse(c.groundClass);
    bag(*r.v, c.clubs);
    r.v->currentClub = c.start;
    r.v->swings[0] = c.swings;
    r.v->levelCurrentYards[0] = c.distance;
    r.v->chooseClub();
    EXPECT_GE(r.v->currentClub, 0);
    EXPECT_LT(r.v->currentClub, r.v->numberOfClubs);
  }
}

TEST(Wind, HoleWindAndShotWindByDifficulty) {
  struct Case {
    int mode, lo, hi;
    int spread;
  } cases[] = {{1, 1, 4, 40}, {2, 2, 8, 60}, {3, 3, 11, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Round r(0, c.mode, "wind");
    int minM = 99, maxM = -1, maxTurn = 0;
    for (unsigned seed = 1; seed < 400; ++seed) {
      srand(seed);
      r.v->makeWind2();
      EXPECT_GE(r.v->holeWindt, 0);
      EXPECT_LT(r.v->holeWindt, 360);
      minM = std::min(minM, r.v->holeWindm);
      maxM = std::max(maxM, r.v->holeWindm);
      r.v->makeWind();
      EXPECT_GE(r.v->windm, 0);
      maxTurn = std::max(maxTurn, std::abs(r.v->windt - r.v->holeWindt));
      EXPECT_FLOAT_EQ(r.v->flagTarget, static_cast<float>(r.v->windt));
    }
    EXPECT_EQ(minM, c.lo);
    EXPECT_EQ(maxM, c.hi);
    EXPECT_LE(maxTurn, c.spread);
    EXPECT_GE(maxTurn, c.spread - 2);
  }
  // A strength draw of -1 on a hole wind of 1 gives -1, which becomes 2.
  Round r(0, 1, "wind-negative");
  r.v->holeWindm = 1;
  r.v->holeWindt = 0;
  for (unsigned seed = 1; seed < 5000; ++seed) {
    srand(seed);
    const int u = rand() % 200, w = rand() % 200;
    if (w != 0) continue;
    (void)u;
    srand(seed);
    r.v->makeWind();
    EXPECT_EQ(r.v->windm, 2);
    return;
  }
  ADD_FAILURE() << "no seed gives the lowest strength draw";
}

TEST(Flag, DrawnExceptNearTheCupOnTheGreen) {
  struct Case {
    int groundClass;
    float distance;
    bool drawn;
  } cases[] = {{2, 74.9f, false}, {2, 75, true}, {1, 10, true}};
  for (const Case& c : cases) {
    Round r(0, 1, "flag");
    r.flatCourse(c.groundClass);
    r.v->holex = r.v->ball[0].x + c.distance;
    r.v->holez = r.v->ball[0].z;
    r.v->makeDrawFlag();
    EXPECT_EQ(r.v->drawFlag, c.drawn) << c.groundClass << " " << c.distance;
    EXPECT_NEAR(r.v->levelCurrentYards[0], c.distance, 1e-3);
  }
}

TEST(Camera, BehindTheBallAndTurningToTheHole) {
  Round r(0, 1, "camera");
  view::glView& v = *r.v;
  v.holex = v.holey = v.holez = 0;
  v.ball[0] = ZvVector(0, 0, 0);
  v.yrot[0] = 0;
  v.positionBehindBall();
  EXPECT_NEAR(std::hypot(v.cx, v.cz), 12.65, 1e-3);
  v.ball[0] = ZvVector(0, 0, 372);
  v.positionBehindBall();
  EXPECT_NEAR(v.cz - 372, 20.65 * std::cos(0.0), 1e-3);  // 8 more per 372 of distance
  v.yrot[0] = 725;
  v.positionBehindBall();
  EXPECT_NEAR(v.yrot[0], 5, 1e-4);

  // The hole lies at heading 0 from a ball on +z; 20 degrees off is left alone.
  v.ball[0] = ZvVector(0, 0, 100);
  v.yrot[0] = 20;
  v.autolook = true;
  v.makeAutolook();
  EXPECT_FALSE(v.autolook);
  v.yrot[0] = 30;
  v.autolook = true;
  v.makeAutolook();
  EXPECT_TRUE(v.autolook);
  EXPECT_GE(std::fabs(v.autolookTarget), 2);
  EXPECT_LE(std::fabs(v.autolookTarget), 5);
}

// The camera follows a putt rolling away from the golfer: where it passes his stand it goes over
// his head (never at head height), and it rises and settles smoothly, uphill, flat or downhill.
TEST(Camera, FollowingAPuttPassesOverTheGolfersHead) {
  for (float slope : {-0.08f, 0.0f, 0.08f}) {
    SCOPED_TRACE("slope " + std::to_string(slope));
    Round r(0, 1, "camera-putt");
    view::glView& v = *r.v;
    v.yrot[0] = 0;  // the ball rolls towards -z, the camera behind it on +z
    v.club[0] = ZvVector(0, 0, 0);
    v.holex = 0;
    v.holez = -60;
    v.holey = 60 * slope;
    float last = 0;
    bool passed = false;
    for (float rolled = 0; rolled <= 40; rolled += 0.25f) {
      v.ball[0] = ZvVector(0, rolled * slope, -rolled);
      v.positionBehindBall();
      const float near = std::hypot(v.cx, v.cz);
      if (near < 3.5f) {
        passed = true;
        EXPECT_GE(v.cy, view::kCameraOverHead - 1e-3) << rolled;
      }
      if (near < 4.5f) {
        EXPECT_GT(v.cy, view::kGolferHeadTop + 0.5f) << rolled;
      }
      if (rolled > 0) {
        EXPECT_LT(std::fabs(v.cy - last), 1.0f) << rolled;
      }
      last = v.cy;
    }
    EXPECT_TRUE(passed);
  }
}

TEST(RangeBalls, TheRingOf200AndTheStore) {
  Round r(10, 1, "range-ring");
  view::glView& v = *r.v;
  v.tee = ZvVector(1, 2, 3);
  for (int i = 0; i < 201; ++i) {
    v.ball[0] = ZvVector(static_cast<float>(i), 0, 0);
    v.addOldBall();
  }
  EXPECT_EQ(v.oldBallsCT, 200);
  EXPECT_EQ(v.oldBallsC, 1);
  EXPECT_FLOAT_EQ(v.oldBalls[0].x, 200);  // the 201st overwrote slot 0
  EXPECT_FLOAT_EQ(v.ball[0].x, 1);        // a new ball on the tee
  EXPECT_EQ(v.oldBallsColor[0], 28 + v.color);
  // After a restart the remembered balls come back in colour 43; the next goes into "drC".
  v.clearRange();
  EXPECT_EQ(v.oldBallsC, 0);
  EXPECT_EQ(v.oldBallsCT, 200);
  EXPECT_EQ(v.oldBallsColor[5], 43);
  EXPECT_FLOAT_EQ(v.oldBalls[5].x, 5);
  // Stored values out of range fall back to an empty range.
  r.h.defaults.setInteger("drC", 5000);
  r.h.defaults.setInteger("drCT", -3);
  v.clearRange();
  EXPECT_EQ(v.oldBallsC, 0);
  EXPECT_EQ(v.oldBallsCT, 0);
}

TEST(RangeBalls, WaterMarksStayInsideTheList) {
  Round course(0, 1, "marks");
  for (int i = 0; i < 2500; ++i) course.v->addCourseMark(ZvVector(static_cast<float>(i), 0, 0));
  EXPECT_GE(course.v->oldBallsC, 0);
  EXPECT_LT(course.v->oldBallsC, 1000);
  Round range(10, 1, "marks-range");
  for (int i = 0; i < 450; ++i) range.v->addCourseMark(ZvVector(static_cast<float>(i), 0, 0));
  EXPECT_LT(range.v->oldBallsC, 200);
  EXPECT_LE(range.v->oldBallsCT, 200);
}
