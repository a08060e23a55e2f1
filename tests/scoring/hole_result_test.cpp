// The ball and the cup (speeds, lip-outs, messages), the end of a hole (match points, computer
// opponents, the next hole, a list round stepped by position, the end of the round) and a
// replayed holing that changes no total; the wait after a holing and Esc during it.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/media/alerts.h"
#include "platform/media/game_window.h"
#include "tests/round/round_fixture.h"
#include "view/draw/hud_text.h"
#include "view/panels/score_panel.h"
#include "view/round/round_constants.h"
#include "view/scoring/computer_scores.h"

namespace {

// A flat hole with the cup next to the ball; one golfer, par read from the catalogue.
struct Cup : roundtest::Round {
  explicit Cup(int type = 0, const std::string& name = "cup") : roundtest::Round(type, 1, name) {
    flatCourse(1);
    v->course = 1;
    v->levelNumber = 5;  // a par 5 on course 1? read below
    v->levelEnd = 19;
    v->holex = v->ball[0].x;
    v->holey = v->ball[0].y;
    v->holez = v->ball[0].z;
    v->players = 1;
    v->sizeHole2 = 0.098f;
    v->clap = true;
    v->laugh = true;
    v->swingPhase = 3;
  }
  int par() const { return v->services().controller.pars(v->levelNumber, v->course); }
  // Runs the capture at speed s until the ball is holed or `passes` run out.
  bool capture(float s, int passes = 200) {
    for (int i = 0; i < passes; ++i) {
      v->holeCaptureStep(s, 1);
      if (v->finished[0]) return true;
      v->ballWentInTimer -= 1.0f / 60;
      if (v->ballWentInTimer < 0) v->ballWentInTimer = 0;
    }
    return false;
  }
};

TEST(HoleCapture, SpeedsDecideBounceLipOutOrDrop) {
  {
    Cup c(10, "cup-range");
    EXPECT_FALSE(c.capture(1));
  }
  {
    Cup c(0, "cup-fast");
    c.v->ballVect[0] = ZvVector(10, 0, 20);
    c.v->holeCaptureStep(20, 1);
    EXPECT_FLOAT_EQ(c.v->ballVect[0].y, 13.2f);
    EXPECT_FLOAT_EQ(c.v->ballVect[0].x, 4.5f);
    EXPECT_FLOAT_EQ(c.v->ballVect[0].z, 9.0f);
    EXPECT_TRUE(c.v->hitToFast);
    EXPECT_FLOAT_EQ(c.v->ballWentInTimer, 1);
    // Not holed while the delay runs, even slowly.
    c.v->ballWentInTimer = 0.5f;
    c.v->holeCaptureStep(1, 1);
    EXPECT_FALSE(c.v->finished[0]);
  }
  {
    Cup c(0, "cup-lip");
    srand(3);
    c.v->ballVect[0] = ZvVector(10, 0, 10);
    c.v->holeCaptureStep(15, 1);
    const float fx = c.v->replayRandX[0], fz = c.v->replayRandY[0];
    EXPECT_GE(fx, -0.225f);
    EXPECT_LE(fx, 0.315f);
    EXPECT_FLOAT_EQ(c.v->ballVect[0].x, 10 * fx);
    EXPECT_FLOAT_EQ(c.v->ballVect[0].z, 10 * fz);
    EXPECT_FLOAT_EQ(c.v->ballWentInTimer, 0.5f);
    // The replay of that shot lips out the same way, whatever the draws.
    c.v->ballWentInTimer = 0;
    c.v->ballVect[0] = ZvVector(10, 0, 10);
    c.v->keysDown[view::kReplayKey] = true;
    srand(99);
    c.v->holeCaptureStep(15, 1);
    EXPECT_FLOAT_EQ(c.v->ballVect[0].x, 10 * fx);
  }
  // Exactly 18 and exactly 12.4 drop like a slow ball.
  for (float s : {18.0f, 12.4f, 2.0f}) {
    Cup c(0, "cup-edge");
    c.v->swings[0] = 3;
    EXPECT_TRUE(c.capture(s)) << s;
    EXPECT_EQ(c.v->waitingForKey, 1);
    EXPECT_FALSE(c.v->drawBall[0]);
  }
}

TEST(HoleResult, MessagesSoundsAndHintsAgainstPar) {
  struct Case {
    int diff;  // strokes - par; 99 = one stroke
    const char* message;
    float from;
    bool hint;
  } cases[] = {
      {99, "HOLE IN ONE!!!", 1, true},    {-3, "DOUBLE EAGLE!", 1, true},     {-2, "    Eagle!", 6, true},
      {-1, "   Birdie!", 8, false},       {-1, "   Birdie!", 9, true},        {0, "     Par.", 20, true},
      {1, "     Bogey", 20, false},       {2, " Double Bogey", 41, true},     {3, " Triple Bogey!", 51, true},
      {4, " Quad Bogey +", 51, true},
  };
  for (const Case& k : cases) {
    Cup c(0, "cup-result");
    // A hole with par 5 so every case is reachable.
    for (int h = 1; h <= 18; ++h)
      if (c.v->services().controller.pars(h, 1) == 5) c.v->levelNumber = h;
    ASSERT_EQ(c.par(), 5);
    c.v->swings[0] = k.diff == 99 ? 1 : 5 + k.diff;
    c.v->levelLastHitYards[0] = k.from;
    c.v->holeMessage2 = "old";
    const size_t soundsBefore = c.h.sounds.calls.size();
    const int hole = c.v->levelNumber;
    ASSERT_TRUE(c.capture(1));
    EXPECT_EQ(c.v->holeMessage, k.message) << k.diff;
    EXPECT_EQ(c.v->holeMessage2 != "old", k.hint) << k.diff;
    EXPECT_GT(c.h.sounds.calls.size(), soundsBefore);
    EXPECT_EQ(c.v->overallScore[0], c.v->swings[0]);
    EXPECT_EQ(c.v->overallPar[0], 5);
    EXPECT_EQ(c.v->scScore[0][hole], c.v->swings[0]);
  }
}

// In a two-golfer match the first to hole out leaves the game waiting for a key while the other
// still has to putt: the wait says so, as it does on every hole, and Esc only opens the pause
// alert (the result stays on the screen); any other key goes on to the other golfer.
TEST(HoleResult, AWaitForAKeySaysSoAndEscOnlyPauses) {
  Cup c(0, "cup-wait");
  c.v->players = 2;
  c.v->matchstroke = 1;
  c.v->levelNumber = 7;
  c.v->swings[0] = 4;
  c.v->swings[1] = 3;
  c.v->ball[1] = ZvVector(c.v->ball[0].x + 3, c.v->ball[0].y, c.v->ball[0].z);
  ASSERT_TRUE(c.capture(1));
  ASSERT_EQ(c.v->waitingForKey, 1);
  ASSERT_FALSE(c.v->finished[1]);
  auto prompted = [&] {
    for (const view::draw::HudLine& l : view::draw::standingsLines(*c.v, [](int) { return 4; }))
      if (l.text == "Press any key to continue") return true;
    return false;
  };
  EXPECT_TRUE(prompted());
  platform::ScriptedAlerts alerts;
  alerts.deferAnswers = true;
  c.v->pauseAlerts = &alerts;
  c.v->keyDown(platform::kCharEscape);
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].buttons, (std::vector<std::string>{"Resume", "Quit", "Main Menu"}));
  for (int i = 0; i < 120; ++i) c.tick();
  EXPECT_EQ(c.v->waitingForKey, 1);
  EXPECT_EQ(c.v->playerOn, 0);
  EXPECT_TRUE(prompted());
  alerts.answers = {0};  // Resume
  EXPECT_EQ(alerts.answerPending(), 1);
  c.tick();
  EXPECT_EQ(c.v->waitingForKey, 1);
  // A key goes on: the other golfer putts.
  c.v->keyDown('y');
  c.v->keyUp('y');
  c.tick();
  EXPECT_EQ(c.v->waitingForKey, 0);
  EXPECT_EQ(c.v->playerOn, 1);
  EXPECT_FALSE(prompted());
}

TEST(HoleResult, AHoleInOneIsLoggedOncePerHole) {
  Cup c(0, "cup-hio");
  c.v->players = 2;
  c.v->swings[0] = 1;
  ASSERT_TRUE(c.capture(1));
  c.v->playerOn = 1;
  c.v->swings[1] = 1;
  c.v->ball[1] = c.v->ball[0];
  c.v->waitingForKey = 0;
  c.v->ballWentIn = false;
  ASSERT_TRUE([&] {
    for (int i = 0; i < 200; ++i) {
      c.v->holeCaptureStep(1, 1);
      if (c.v->finished[1]) return true;
      c.v->ballWentInTimer = 0;
    }
    return false;
  }());
  EXPECT_EQ(c.v->services().defaults.integerForKey("hioHoles"), 1);
}

TEST(ComputerScores, EstimateFromThePlayedHolesWithinLimits) {
  view::PlayedSums none;
  int draws = 0;
  auto noDraw = [&] { ++draws; return 0; };
  // Before three holes: par - 1, par or par + 1.
  EXPECT_EQ(view::computerScore(4, -1, none, noDraw), 3);
  EXPECT_EQ(view::computerScore(4, 1, none, noDraw), 5);
  // Played 3 holes at 12 strokes for par 10: 4 x 1.2 = 4.8 -> 5; + r.
  view::PlayedSums played{12, 10, 3};
  EXPECT_EQ(view::computerScore(4, 0, played, noDraw), 5);
  EXPECT_EQ(view::computerScore(4, -1, played, noDraw), 4);  // 3.8 -> 4
  // Limits: never above 10; a 1 stands only on a draw of 1, a 2 on a par 5 likewise.
  view::PlayedSums awful{300, 10, 3};
  EXPECT_EQ(view::computerScore(4, 1, awful, noDraw), 10);
  view::PlayedSums great{1, 30, 3};
  EXPECT_EQ(view::computerScore(3, -1, great, noDraw), 2);
  EXPECT_EQ(view::computerScore(3, -1, great, [] { return 1; }), 1);
  EXPECT_EQ(view::computerScore(5, -1, great, noDraw), 3);
  // A par sum of 0 plays par + r instead of dividing by zero.
  view::PlayedSums zero{12, 0, 5};
  EXPECT_EQ(view::computerScore(4, 0, zero, noDraw), 4);
}

// Two humans and two computer opponents finish a hole; the end of the hole is settled.
struct Flow : Cup {
  explicit Flow(int type, const std::string& name) : Cup(type, name) {
    v->players = 2;
    v->levelNumber = 4;
    v->levelNumberLoaded = 4;
  }
  void holeOutBoth(int a, int b) {
    v->swings[0] = a;
    v->swings[1] = b;
    v->finished[1] = true;
    v->playerOn = 0;
    v->ballWentIn = false;
    v->ballWentInTimer = 0;
    ASSERT_TRUE(capture(1));
  }
};

TEST(EndOfHole, MatchPointsComputerScoresAndTheNextHole) {
  srand(11);
  Flow f(0, "flow");
  f.v->scScore[1][4] = 5;
  f.holeOutBoth(5, 5);
  // Shared best score: both get the point.
  EXPECT_EQ(f.v->overallScoreMatch[0], 1);
  EXPECT_EQ(f.v->overallScoreMatch[1], 1);
  for (int k = 2; k < 4; ++k) {
    EXPECT_GE(f.v->scScore[k][4], 1);
    EXPECT_LE(f.v->scScore[k][4], 10);
    EXPECT_EQ(f.v->overallScore[k], f.v->scScore[k][4]);
  }
  EXPECT_EQ(f.v->levelNumber, 5);
  EXPECT_EQ(f.v->waitingForKey, 1);
  EXPECT_EQ(f.v->inputUp, 0);
}

TEST(EndOfHole, TheLastHoleOpensTheScorePanelAtOnce) {
  for (int type : {0, 1}) {
    Flow f(type, "flow-end");
    f.v->levelEnd = type == 1 ? 10 : 19;
    f.v->levelNumber = f.v->levelEnd - 1;
    f.holeOutBoth(4, 6);
    EXPECT_EQ(f.v->inputUp, 1) << type;
    EXPECT_EQ(f.v->waitingForKey, 0);
    ASSERT_TRUE(f.v->scorePanel);
    EXPECT_TRUE(f.v->scorePanel->open);
    EXPECT_EQ(f.v->overallScoreMatch[0], 1);
    EXPECT_EQ(f.v->overallScoreMatch[1], 0);
  }
  // A practice hole never advances.
  Flow f(3, "flow-practice");
  f.holeOutBoth(4, 4);
  EXPECT_EQ(f.v->levelNumber, 4);
  EXPECT_EQ(f.v->inputUp, 0);
}

TEST(EndOfHole, AListRoundStepsByPositionAndEndsUnderItsCourseNumber) {
  Flow f(20, "flow-list");
  for (int i = 0; i < 18; ++i) {
    f.v->randomLevels[i] = 18 - i;
    f.v->randomCourses[i] = 1 + i % 2;
  }
  f.v->levelEnd = 100;
  f.v->levelNumber = f.v->randomLevels[0];
  f.v->course = f.v->randomCourses[0];
  f.holeOutBoth(4, 4);
  EXPECT_EQ(f.v->levelNumber, f.v->randomLevels[1]);
  EXPECT_EQ(f.v->course, f.v->randomCourses[1]);
  EXPECT_EQ(f.v->scScore[0][1], 4);
  EXPECT_EQ(f.v->scScore[2][1] > 0, true);
  // The last place ends the round; the hardest-holes kinds give their course numbers.
  const int kinds[3][3] = {{0, 0, 99}, {1, 0, 81}, {1, 1, 82}};
  for (const auto& k : kinds) {
    Flow g(20, "flow-list-end");
    for (int i = 0; i < 18; ++i) {
      g.v->randomLevels[i] = 18 - i;
      g.v->randomCourses[i] = 1 + i % 2;
    }
    g.v->levelEnd = 100;
    g.v->hardestType = k[0];
    g.v->hardestType2 = k[1];
    g.v->levelNumber = g.v->randomLevels[17];
    g.v->course = g.v->randomCourses[17];
    g.holeOutBoth(3, 4);
    EXPECT_EQ(g.v->course, k[2]);
    EXPECT_EQ(g.v->inputUp, 1);
    EXPECT_EQ(g.v->scScore[0][18], 3);
  }
}

TEST(EndOfHole, AReplayedHolingChangesNoTotal) {
  srand(4);
  Flow f(0, "flow-replay");
  f.holeOutBoth(3, 5);
  int score[4], par[4], match[4], card[4];
  for (int p = 0; p < 4; ++p) {
    score[p] = f.v->overallScore[p];
    par[p] = f.v->overallPar[p];
    match[p] = f.v->overallScoreMatch[p];
    card[p] = f.v->scScore[p][4];
  }
  const int fairwayBefore = f.v->services().defaults.integerForKey("fgGreenAttempts");
  // The replay key at the result takes the golfer's strokes and par back and replays the shot;
  // the replayed ball drops again.
  f.v->keyDown('r');
  ASSERT_TRUE(f.v->replayIn);
  f.v->ball[0] = ZvVector(f.v->holex, f.v->holey, f.v->holez);
  f.v->ballVect[0] = ZvVector(0.1f, 0, 0.1f);
  f.v->ballWentInTimer = 0;
  ASSERT_TRUE([&] {
    for (int i = 0; i < 200; ++i) {
      f.v->holeCaptureStep(1, 2);
      if (f.v->waitingForKey == 1) return true;
      f.v->ballWentInTimer -= 1.0f / 60;
    }
    return false;
  }());
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(f.v->overallScore[p], score[p]) << p;
    EXPECT_EQ(f.v->overallPar[p], par[p]) << p;
    EXPECT_EQ(f.v->overallScoreMatch[p], match[p]) << p;
    EXPECT_EQ(f.v->scScore[p][4], card[p]) << p;
  }
  EXPECT_EQ(f.v->services().defaults.integerForKey("fgGreenAttempts"), fairwayBefore);
  EXPECT_EQ(f.v->levelNumber, 5);
}

}  // namespace

namespace {

TEST(SavedGameResume, TheSelectedClubIsCheckedAgainstTheRebuiltBag) {
  roundtest::Round r(0, 3, "resume-club");
  view::glView& v = *r.v;
  v.clubPath = roundtest::clubsFile();
  v.players = 1;
  v.course = 1;
  v.levelNumber = 1;
  v.gameMode = 3;
  v.currentClub = 23;  // only a practice bag holds 24 clubs
  v.saveGame();
  EXPECT_TRUE(v.loadGame() || !v.levelLoaded);
  EXPECT_GE(v.currentClub, 0);
  EXPECT_LT(v.currentClub, static_cast<int>(v.clubs.size()));
}

}  // namespace
