// Whole rounds over the generated content, headless: a seeded bot plays 18 holes with two human
// golfers and two computer opponents, from the first tee to the name entry, in stroke play and
// in match play; a round saved after one golfer has holed out is reopened from the stored file
// and finishes with the same totals.
//
// The bot aims at the hole and strikes full shots with the club the game chooses; within 25
// yards of the hole (or after seven strokes) it rolls the ball into the cup from beside it, a
// stroke it counts itself. Everything else (the flight, the rest test, turns, the cup,
// the hole result, the end of the hole, the score panel and the end of the round) is the game's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "course/catalogue/catalogue.h"
#include "platform/media/alerts.h"
#include "platform/media/clock.h"
#include "platform/media/music_player.h"
#include "platform/media/sound_bank.h"
#include "platform/user_defaults.h"
#include "tests/support/test_support.h"
#include "tests/support/tap_in.h"
#include "view/glView.h"
#include "view/panels/score_panel.h"
#include "view/scoring/high_scores.h"
#include "view/scoring/saved_game.h"

namespace {

// A headless game whose store is a given file (so a second game can reopen it).
struct Game {
  Game(const view::GameOptions& o, const std::filesystem::path& store)
      : defaults(store), panels(alerts) {
    sounds.failMissingFiles = false;
    controller.clubGolferOn = true;  // no golfer models: the ball leaves at the impact point
    v = view::glView::create(view::ViewServices{clock, sounds, music, defaults, controller, panels, renderer}, o);
  }
  bool tick() {
    clock.advance(1.0 / 60);
    return v->drawRect();
  }

  // One step of the bot: a key after a hole result, or the next stroke of the golfer on turn.
  // False when the game stopped moving (a failure).
  bool play() {
    view::glView& g = *v;
    if (g.waitingForKey == 1) {
      g.waitingForKey = 2;  // what any key does
      tick();
      return true;
    }
    if (g.swingPhase != 0) {
      tick();
      return true;
    }
    const int p = g.playerOn;
    const float d = std::hypot(g.ball[p].x - g.holex, g.ball[p].z - g.holez);
    g.yrot[p] = static_cast<float>(std::atan2(g.ball[p].x - g.holex, g.ball[p].z - g.holez) * -180 / 3.1415);
    g.positionBehindBall();
    tick();
    if (g.playerOn != p || g.swingPhase != 0 || g.waitingForKey != 0 || g.inputUp != 0) return true;
    const int before = g.swings[p];
    if (std::getenv("ROUND_TRACE"))
      std::printf("hole %d golfer %d strokes %d, %.3f yards out, wind %d %d, club %d\n", g.levelNumber, p, g.swings[p],
                  d, g.windm, g.windt, g.currentClub);
    if (d > 25 && g.swings[p] < 7) {
      g.levelCurrentYards[p] = d;
      g.chooseClub();
      g.inSwing = true;
      g.swingPhase = 2;
      g.timeInSwing = 0.001f;
      g.shotPower = 0.925f / 0.73f;
      g.hook = g.bspin = g.loftpunch = 0;
      g.lastcollided = false;
      g.averagedMagnitude = 0;
    } else {
      testsupport::tapIn(g, p, d);
      ++tapIns;
    }
    for (int i = 0; i < 200 * 60; ++i) {
      tick();
      if (g.swingPhase == 0 || g.waitingForKey == 1 || g.inputUp != 0) break;
    }
    return g.swings[p] > before || g.finished[p] || g.inputUp != 0;
  }

  // Plays until the score panel is up; false when it never came.
  bool playToScorePanel(int maxStrokes = 2000) {
    for (int n = 0; n < maxStrokes && v->inputUp == 0; ++n)
      if (!play()) return false;
    return v->inputUp == 1;
  }

  platform::FixedClock clock{1700000000, 0.0};
  platform::RecordingSoundBank sounds;
  platform::FakeMusicPlayer music;
  platform::UserDefaults defaults;
  view::BasicControllerServices controller;
  platform::ScriptedAlerts alerts;
  view::AlertPanels panels;
  view::NullRenderer renderer;
  std::unique_ptr<view::glView> v;
  int tapIns = 0;
};

view::GameOptions roundOptions(int course) {
  view::GameOptions o;
  o.course = course;
  o.type = 20;
  o.players = 2;
  o.mode = 1;
  o.slowDown = 0;  // the controller's "off" flag: the power bar runs at its normal speed
  return o;
}

// 18 holes of the first courses whose tee and cup the course's out-of-bounds test accepts, played
// as a list round (every catalogue tee and cup is on the board, so these are course 1's holes).
struct HoleList {
  int levels[20] = {}, courses[20] = {};
};
const HoleList& playableHoles() {
  static const HoleList list = [] {
    HoleList l;
    Game g(roundOptions(1), testsupport::freshDir("hole-scan") / "scan.json");
    int n = 0;
    for (int c = 1; c <= 8 && n < 18; ++c)
      for (int h = 1; h <= 18 && n < 18; ++h) {
        g.v->course = c;
        g.v->levelNumber = h;
        if (!g.v->newLevel()) continue;
        const view::glView& v = *g.v;
        if (v.currentLevel->checkOutOfBounds(-v.holex, -v.holez) != 1 ||
            v.currentLevel->checkOutOfBounds(-v.tee.x, -v.tee.z) != 1)
          continue;
        l.levels[n] = h;
        l.courses[n] = c;
        ++n;
      }
    EXPECT_EQ(n, 18);
    return l;
  }();
  return list;
}

// Starts the list round on its first hole.
void startList(Game& game) {
  const HoleList& l = playableHoles();
  view::glView& v = *game.v;
  for (int i = 0; i < 20; ++i) {
    v.randomLevels[i] = l.levels[i];
    v.randomCourses[i] = l.courses[i];
  }
  v.levelNumber = l.levels[0];
  v.course = l.courses[0];
  for (int p = 0; p < 4; ++p) v.finished[p] = false;
  ASSERT_TRUE(v.newLevel());
}

// The card sums, pars, match points and computer scores of a finished round.
void checkCard(const view::glView& v) {
  int par = 0;
  for (int h = 1; h <= 18; ++h) par += catalogue::parOf(v.randomCourses[h - 1], v.randomLevels[h - 1]);
  for (int p = 0; p < 4; ++p) {
    int sum = 0;
    for (int h = 1; h <= 18; ++h) {
      sum += v.scScore[p][h];
      EXPECT_GE(v.scScore[p][h], 1) << "golfer " << p << " hole " << h;
      if (p >= v.players) {
        EXPECT_LE(v.scScore[p][h], 10);
      }
    }
    EXPECT_EQ(sum, v.overallScore[p]) << p;
    EXPECT_EQ(v.overallPar[p], par) << p;
  }
  int points[2] = {};
  for (int h = 1; h <= 18; ++h) {
    const int best = std::min(v.scScore[0][h], v.scScore[1][h]);
    for (int p = 0; p < 2; ++p) points[p] += v.scScore[p][h] == best;
  }
  EXPECT_EQ(v.overallScoreMatch[0], points[0]);
  EXPECT_EQ(v.overallScoreMatch[1], points[1]);
}

TEST(WholeRound, EighteenHolesFromTheFirstTeeToTheNameEntry) {
  playableHoles();
  srand(2026);
  const int course = 99;  // a list of holes is entered under "Random 18 Holes"
  const auto store = testsupport::freshDir("whole-round") / "UserDefaults.json";
  Game game(roundOptions(1), store);
  ASSERT_TRUE(game.v);
  startList(game);
  view::glView& v = *game.v;
  platform::UserDefaults& d = game.defaults;
  for (int i = 0; i < 20; ++i) {
    d.setInteger(view::localScoreKey(course, i, 1, 1), 100);
    d.setString(view::localScoreKey(course, i, 1, 2), "No Game Played");
  }
  bool replayed = false;
  for (int n = 0; n < 2000 && v.inputUp == 0; ++n) {
    // On hole 5, once everyone has holed out, the last holing is replayed from the result.
    if (!replayed && v.waitingForKey == 1 && v.returnIndex() == 6 && v.finished[0] && v.finished[1]) {
      const int hole = v.levelNumber, holeCourse = v.course;
      int score[4], par[4], match[4];
      for (int p = 0; p < 4; ++p) {
        score[p] = v.overallScore[p];
        par[p] = v.overallPar[p];
        match[p] = v.overallScoreMatch[p];
      }
      const int greens = d.integerForKey("fgGreenAttempts");
      v.keyDown('r');
      ASSERT_TRUE(v.replayIn);
      for (int i = 0; i < 600 && v.waitingForKey != 1; ++i) game.tick();
      ASSERT_EQ(v.waitingForKey, 1);
      for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(v.overallScore[p], score[p]) << p;
        EXPECT_EQ(v.overallPar[p], par[p]) << p;
        EXPECT_EQ(v.overallScoreMatch[p], match[p]) << p;
      }
      EXPECT_EQ(d.integerForKey("fgGreenAttempts"), greens);
      EXPECT_EQ(v.levelNumber, hole);
      EXPECT_EQ(v.course, holeCourse);
      replayed = true;
    }
    ASSERT_TRUE(game.play()) << "hole " << v.levelNumber;
  }
  ASSERT_EQ(v.inputUp, 1);
  EXPECT_TRUE(replayed);
  checkCard(v);
  std::printf("totals %d %d (computer %d %d), par %d, %d roll-ins, holes won %d %d\n", v.overallScore[0],
              v.overallScore[1], v.overallScore[2], v.overallScore[3], v.overallPar[0], game.tapIns,
              v.overallScoreMatch[0], v.overallScoreMatch[1]);

  // The name entry, then the end of the round.
  ASSERT_TRUE(v.scorePanel && v.scorePanel->open);
  v.scorePanel->names[0] = "Ann";
  v.scorePanel->names[1] = "Bo";
  v.releaseInput();
  EXPECT_TRUE(game.tick());
  EXPECT_EQ(d.integerForKey("lgGames"), 2);
  EXPECT_EQ(d.integerForKey("lgScore-1"), v.overallScore[0]);
  EXPECT_EQ(d.stringForKey("lgName-2"), "Bo");
  int holesInOne = 0;
  for (int p = 0; p < 2; ++p)
    for (int h = 1; h <= 18; ++h) holesInOne += v.scScore[p][h] == 1;
  EXPECT_LE(d.integerForKey("hioHoles"), holesInOne);
  EXPECT_EQ(d.integerForKey(view::localScoreKey(course, 0, 1, 1)), std::min(v.overallScore[0], v.overallScore[1]));
  EXPECT_GT(d.integerForKey("fgFairwayAttempts") + d.integerForKey("fgGreenAttempts"), 0);
  EXPECT_EQ(d.integerForKey("sgGameSaved"), 0);
}

TEST(WholeRound, SavedAfterOneGolferHoledOutAndResumedFromTheStoredFile) {
  playableHoles();
  srand(77);
  const auto folder = testsupport::freshDir("whole-round-saved");
  view::GameOptions o = roundOptions(1);
  Game first(o, folder / "first.json");
  ASSERT_TRUE(first.v);
  startList(first);
  first.v->matchstroke = 1;
  // Play into hole 3 until one golfer has holed out and the other is to play.
  for (int n = 0; n < 2000; ++n) {
    view::glView& v = *first.v;
    if (v.returnIndex() == 3 && v.waitingForKey == 0 && v.swingPhase == 0 && v.finished[0] != v.finished[1]) break;
    ASSERT_TRUE(first.play());
  }
  view::glView& a = *first.v;
  ASSERT_EQ(a.returnIndex(), 3);
  a.saveGame();
  ASSERT_TRUE(view::savedGamePresent(first.defaults));

  // The next run of the game: the controller starts the saved course and the view resumes it.
  std::filesystem::copy_file(folder / "first.json", folder / "second.json");
  platform::UserDefaults peek(folder / "second.json");
  o.course = peek.integerForKey("sgCourse");
  Game second(o, folder / "second.json");
  ASSERT_TRUE(second.v);
  ASSERT_TRUE(second.v->loadGame());
  view::glView& b = *second.v;
  EXPECT_FALSE(view::savedGamePresent(second.defaults));
  EXPECT_EQ(b.levelNumber, a.levelNumber);
  EXPECT_EQ(b.playerOn, a.playerOn);
  EXPECT_EQ(b.matchstroke, 1);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(b.finished[p], a.finished[p]) << p;
    EXPECT_EQ(b.drawBall[p], a.drawBall[p]) << p;
    EXPECT_EQ(b.swings[p], a.swings[p]) << p;
    EXPECT_EQ(b.overallScore[p], a.overallScore[p]) << p;
    EXPECT_EQ(b.overallPar[p], a.overallPar[p]) << p;
    EXPECT_EQ(b.overallScoreMatch[p], a.overallScoreMatch[p]) << p;
    EXPECT_FLOAT_EQ(b.ball[p].x, a.ball[p].x) << p;
    EXPECT_FLOAT_EQ(b.ball[p].z, a.ball[p].z) << p;
    for (int h = 0; h < 19; ++h) EXPECT_EQ(b.scScore[p][h], a.scScore[p][h]);
  }
  EXPECT_EQ(b.currentClub, a.currentClub);
  EXPECT_EQ(b.windm, a.windm);

  // Both play on from the same draws and the same frame clock (the pass lengths come from the
  // clock's differences, which carry the clock's rounding); the golfer who holed out is not
  // holed again.
  second.clock.advance(first.clock.seconds() - second.clock.seconds());
  b.time1 = a.time1;
  b.time2 = a.time2;
  srand(5);
  ASSERT_TRUE(first.playToScorePanel());
  srand(5);
  ASSERT_TRUE(second.playToScorePanel());
  checkCard(a);
  checkCard(b);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(b.overallScore[p], a.overallScore[p]) << p;
    EXPECT_EQ(b.overallScoreMatch[p], a.overallScoreMatch[p]) << p;
  }
  // Match play ranks by holes won.
  EXPECT_NE(b.scorePanel->resultLines[0].find("holes won"), std::string::npos);
}

}  // namespace
