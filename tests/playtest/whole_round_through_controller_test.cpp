// Whole rounds played through the application's controller, headless, as a player would: the
// new-game panel sets the round up, Start opens the first hole, every shot of the human golfer
// is swung with the shot key through the view's key handlers (the bot aims at the cup and lets
// the game choose the club; on the green it putts with the power for the distance, up to three
// putts, then rolls the ball in from beside the cup), the computer golfers play alongside, the score panel's name entry
// closes the round, the high-score window is passed and the main menu comes back with the
// round's log, statistics and local high score written. Also a front nine, a practice hole, the
// driving range, and a round saved, quit, resumed by a new controller and finished.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "course/catalogue/catalogue.h"
#include "tests/app/app_harness.h"
#include "tests/support/tap_in.h"
#include "view/panels/score_panel.h"
#include "view/scoring/high_scores.h"
#include "view/scoring/saved_game.h"

namespace {

struct Player {
  explicit Player(const std::string& name) : h(name) {}

  app::controller& open() {
    app::controller& c = h.start();
    c.showNewGamePanel();
    return c;
  }

  // Sets the panel up: one human golfer, stroke play, Normal difficulty, computer golfers on.
  void setUp(int course, int type, int hole = 1) {
    app::controller& c = *h.c;
    c.newGamePlayers.selectCellWithTag(1);
    c.changePlayers();
    c.newGameCourse.selectItemWithTag(course);
    c.changeDescription();
    c.newGameDiff.selectItemWithTag(1);
    c.changeDescription2();
    c.newGameType.selectCellWithTag(type);
    c.changeMode();
    if (type == 3) c.newGameHole.selectItemWithTag(hole);
    c.newGameMatchStroke.selectItemWithTag(0);
    if (c.computerGolfers_.state == 0) c.changeComputerGolfer();
  }

  // One 1/63 s tick of the main loop.
  void tick() {
    h.clock.advance(frameSeconds);
    h.c->updateGLView();
    h.c->releasePendingView();
  }

  // The shot key pressed, held until the power clock reaches `power` of the meter, pressed again
  // on the way down at the impact point.
  bool swingByKeys(float power) {
    view::glView& v = *h.c->gameView;
    v.keyDown(' ');
    tick();
    v.keyUp(' ');
    if (v.swingPhase != 1) {
      if (std::getenv("ROUND_TRACE"))
        std::printf("no swing: inSwing %d phase %d threeTouch %.3f waiting %d goingIn %d %d wentInW %d flyBy %d\n",
                    v.inSwing, v.swingPhase, v.ThreeTouchTimer, v.waitingForKey, v.ballGoingIn, v.ballGoingInW,
                    v.ballWentInW, v.flyByOn);
      return false;
    }
    const float target = power / (0.73f * 1.4f);
    for (int n = 0; n < 2000 && v.swingPhase == 1 && v.timeInSwing < target; ++n) tick();
    if (v.swingPhase != 1) {
      if (std::getenv("ROUND_TRACE"))
        std::printf("back swing ended: phase %d time %.3f of %.3f, slow %d, timeframe %.3f steps %.3f golfer %d\n",
                    v.swingPhase, v.timeInSwing, target, v.slowDown, v.TIMEFRAME[v.golferOn], v.steps[v.golferOn],
                    v.golferOn);
      return false;
    }
    v.keyDown(' ');
    tick();
    v.keyUp(' ');
    // The down swing: the impact press when the clock comes back to the impact point.
    for (int n = 0; n < 2000 && v.swingPhase == 2 && v.timeInSwing < -0.0f; ++n) tick();
    if (v.swingPhase == 2) {
      v.keyDown(' ');
      tick();
      v.keyUp(' ');
    }
    return true;
  }

  // One step of the bot; false when the game stopped moving.
  bool step() {
    app::controller& c = *h.c;
    if (!c.gameView) return false;
    view::glView& v = *c.gameView;
    if (v.inputUp != 0) return true;
    if (v.waitingForKey == 1) {
      v.keyDown(' ');
      v.keyUp(' ');
      tick();
      return true;
    }
    if (v.swingPhase != 0 || v.ballGoingIn || v.ballGoingInW || v.ballWentInW) {
      tick();
      return true;
    }
    const int p = v.playerOn;
    const float d = std::hypot(v.ball[p].x - v.holex, v.ball[p].z - v.holez);
    v.yrot[p] = static_cast<float>(std::atan2(v.ball[p].x - v.holex, v.ball[p].z - v.holez) * -180 / 3.1415);
    v.positionBehindBall();
    tick();
    if (!c.gameView || v.playerOn != p || v.swingPhase != 0 || v.waitingForKey != 0 || v.inputUp != 0) return true;
    const int before = v.swings[p];
    if (std::getenv("ROUND_TRACE"))
      std::printf("course %d hole %d golfer %d strokes %d, %.3f out, club %d\n", v.course, v.levelNumber, p,
                  v.swings[p], d, v.currentClub);
    v.currentLevel->textureOn(-v.ball[p].x, -v.ball[p].z);
    const bool onGreen = v.currentLevel->textureOn2() == 2;
    if (putting && onGreen && d <= 25 && d > 0.5f && puttsThisHole(v) < 3) {
      // A putt by the keys: the game's club (a putter on the green), the power for the distance.
      v.levelCurrentYards[p] = d;
      v.chooseClub();
      const float reach = v.clubs[v.currentClub].yards;
      const float power = std::clamp(0.925f * std::sqrt(d / reach) * puttScale, 0.08f, 0.95f);
      ++putts;
      if (!swingByKeys(power)) return ++failedSwings < 20;
    } else if (d > 25 && v.swings[p] < 8) {
      v.levelCurrentYards[p] = d;
      v.chooseClub();
      chosen.push_back({d, v.currentClub});
      // The sweet spot of the meter the lie shows (rough and sand have their own).
      float power = 0.925f;
      if (v.shotPowerTexture == 44) power *= 0.92f;
      if (v.shotPowerTexture == 45) power *= 0.81f;
      if (!swingByKeys(power)) {
        ++failedSwings;
        return failedSwings < 20;
      }
      ++keyShots;
    } else {
      testsupport::tapIn(v, p, d);
      ++tapIns;
    }
    for (int i = 0; i < 200 * 63 && c.gameView; ++i) {
      tick();
      if (!c.gameView || v.swingPhase == 0 || v.waitingForKey == 1 || v.inputUp != 0) break;
    }
    return !c.gameView || v.swings[p] > before || v.finished[p] || v.inputUp != 0;
  }

  // Plays until the score panel is up (or, for a practice hole, for `maxSteps`).
  bool playToScorePanel(int maxSteps = 3000) {
    for (int n = 0; n < maxSteps; ++n) {
      if (!h.c->gameView) return false;
      if (h.c->gameView->inputUp == 1) return true;
      if (!step()) return false;
    }
    return h.c->gameView && h.c->gameView->inputUp == 1;
  }

  int puttsThisHole(const view::glView& v) {
    if (v.levelNumber != puttHole) {
      puttHole = v.levelNumber;
      puttBase = putts;
    }
    return putts - puttBase;
  }

  AppHarness h;
  bool putting = false;
  float puttScale = 0.7f;  // putts a little short rather than past
  int putts = 0, puttHole = -1, puttBase = 0;
  double frameSeconds = app::kRenderInterval;  // the main loop's tick; longer on a slow machine
  int tapIns = 0, keyShots = 0, failedSwings = 0;
  std::vector<std::pair<float, int>> chosen;
};

struct CourseCase {
  int course;
};

}  // namespace

// Eighteen holes of stroke play on several catalogue courses, from the panel back to the menu.
TEST(PlayedThroughTheController, EighteenHolesOnCatalogueCoursesBackToTheMainMenu) {
  const char* only = std::getenv("PLAYTEST_COURSE");
  for (int course : {1, 7, 14, 23, 34}) {
    if (only && std::atoi(only) != course) continue;
    SCOPED_TRACE(testing::Message() << "course " << course);
    srand(static_cast<unsigned>(course));
    Player pl("playtest-18-" + std::to_string(course));
    pl.putting = true;
    app::controller& c = pl.open();
    pl.setUp(course, 0);
    ASSERT_TRUE(c.newGame());
    ASSERT_TRUE(c.gameView);
    EXPECT_EQ(c.gameView->course, course);
    EXPECT_TRUE(c.gameView->computerGolfers);
    ASSERT_TRUE(pl.playToScorePanel()) << "stopped on hole " << (c.gameView ? c.gameView->levelNumber : -1);
    view::glView& v = *c.gameView;
    int par = 0;
    for (int hole = 1; hole <= 18; ++hole) {
      par += catalogue::parOf(course, hole);
      EXPECT_GE(v.scScore[0][hole], 1) << "hole " << hole;
      EXPECT_GE(v.scScore[3][hole], 1) << "hole " << hole;
    }
    EXPECT_EQ(v.overallPar[0], par);
    EXPECT_GT(pl.putts, 0);
    EXPECT_LT(pl.tapIns, 18) << "no hole was holed by a shot of the game";
    const int total = v.overallScore[0];
    std::printf("course %d: %d strokes (par %d), %d by keys, %d putts, %d rolled in; computers %d %d %d\n", course,
                total, par, pl.keyShots, pl.putts, pl.tapIns, v.overallScore[1], v.overallScore[2], v.overallScore[3]);

    // The name entry closes the round; the high scores show; their window gives the main menu.
    ASSERT_TRUE(v.scorePanel && v.scorePanel->open);
    v.scorePanel->names[0] = "Tester";
    v.releaseInput();
    pl.tick();
    EXPECT_FALSE(c.gameView);
    EXPECT_FALSE(c.inGame);
    EXPECT_TRUE(c.highScoresPanel.visible);
    c.releaseHighScores();
    EXPECT_TRUE(c.mainWindow.visible);
    EXPECT_FALSE(c.glWindow.visible);
    EXPECT_FALSE(c.sMenu.enabled);
    platform::UserDefaults reread(pl.h.store.path());
    EXPECT_EQ(reread.integerForKey("lgGames"), 1);
    EXPECT_EQ(reread.integerForKey("lgScore-1"), total);
    EXPECT_EQ(reread.stringForKey("lgName-1"), "Tester");
    EXPECT_GT(reread.integerForKey("fgFairwayAttempts") + reread.integerForKey("fgGreenAttempts"), 0);
    // The local table starts with 100s: a round under 100 heads it.
    if (total < 100) {
      EXPECT_EQ(reread.integerForKey(view::localScoreKey(course, 0, 1, 1)), total);
      EXPECT_EQ(reread.stringForKey(view::localScoreKey(course, 0, 1, 2)), "Tester");
    }
    EXPECT_EQ(reread.integerForKey("sgGameSaved"), 0);
    // And the next round can be set up.
    c.showNewGamePanel();
    EXPECT_TRUE(c.newGamePanel.visible);
  }
}

TEST(PlayedThroughTheController, FrontNinePracticeHoleAndTheRange) {
  {
    srand(9);
    Player pl("playtest-front");
    app::controller& c = pl.open();
    pl.setUp(5, 1);
    ASSERT_TRUE(c.newGame());
    ASSERT_TRUE(pl.playToScorePanel());
    view::glView& v = *c.gameView;
    for (int hole = 1; hole <= 9; ++hole) EXPECT_GE(v.scScore[0][hole], 1) << hole;
    int par = 0;
    for (int hole = 1; hole <= 9; ++hole) par += catalogue::parOf(5, hole);
    EXPECT_EQ(v.overallPar[0], par);
    v.scorePanel->names[0] = "Nine";
    v.releaseInput();
    pl.tick();
    EXPECT_FALSE(c.gameView);
    c.releaseHighScores();
    EXPECT_TRUE(c.mainWindow.visible);
    EXPECT_EQ(pl.h.store.integerForKey("lgGames"), 0);  // only whole rounds are logged
    EXPECT_EQ(pl.h.store.integerForKey("sgGameSaved"), 0);
  }
  {
    srand(10);
    Player pl("playtest-practice");
    app::controller& c = pl.open();
    pl.setUp(12, 3, 7);
    ASSERT_TRUE(c.newGame());
    view::glView& v = *c.gameView;
    EXPECT_EQ(v.levelNumber, 7);
    // The hole is played out twice (a practice hole starts again); then Main Menu.
    int holed = 0;
    for (int n = 0; n < 2000 && holed < 2; ++n) {
      const bool waiting = v.waitingForKey == 1;
      ASSERT_TRUE(pl.step());
      if (waiting) ++holed;
    }
    EXPECT_EQ(holed, 2);
    EXPECT_EQ(v.levelNumber, 7);
    EXPECT_EQ(v.inputUp, 0);
    c.gotoMainMenuPre();
    pl.tick();
    EXPECT_FALSE(c.gameView);
    EXPECT_TRUE(c.mainWindow.visible);
    EXPECT_EQ(pl.h.store.integerForKey("lgGames"), 0);  // practice keeps no log
  }
  {
    srand(11);
    Player pl("playtest-range");
    app::controller& c = pl.open();
    c.playDrivingRange();
    ASSERT_TRUE(c.gameView);
    view::glView& v = *c.gameView;
    EXPECT_EQ(v.type, 10);
    for (int shot = 0; shot < 5; ++shot) {
      const int before = v.swings[0];
      pl.tick();
      v.chooseClub();
      ASSERT_TRUE(pl.swingByKeys(0.925f)) << shot;
      for (int i = 0; i < 60 * 63 && v.swingPhase != 0; ++i) pl.tick();
      EXPECT_EQ(v.swingPhase, 0) << shot;
      EXPECT_GE(v.swings[0], before) << shot;
    }
    c.gotoMainMenuPre();
    pl.tick();
    EXPECT_FALSE(c.gameView);
    EXPECT_TRUE(c.mainWindow.visible);
  }
}

TEST(PlayedThroughTheController, SavedQuitResumedAndFinished) {
  srand(21);
  Player first("playtest-save");
  {
    app::controller& c = first.open();
    first.setUp(3, 0);
    ASSERT_TRUE(c.newGame());
    // Into hole 4, between shots.
    for (int n = 0; n < 3000 && c.gameView->levelNumber < 4; ++n) ASSERT_TRUE(first.step());
    ASSERT_EQ(c.gameView->levelNumber, 4);
    for (int n = 0; n < 5 && c.gameView->waitingForKey != 0; ++n) first.step();
    ASSERT_TRUE(first.step());
    ASSERT_EQ(c.gameView->waitingForKey, 0);
    ASSERT_EQ(c.gameView->swingPhase, 0);
    c.applicationWillTerminate();  // Quit saves the round
    EXPECT_FALSE(c.gameView);
  }
  platform::UserDefaults stored(first.h.store.path());
  ASSERT_EQ(stored.integerForKey("sgGameSaved"), 1);
  EXPECT_EQ(stored.integerForKey("sgCourse"), 3);

  // A new run: Resume continues the round on its hole, and it is played to the end.
  app::controller& c = first.h.start();
  EXPECT_TRUE(c.loadButton.enabled);
  c.loadGame();
  ASSERT_TRUE(c.gameView);
  EXPECT_EQ(c.gameView->course, 3);
  EXPECT_EQ(c.gameView->levelNumber, 4);
  ASSERT_TRUE(first.playToScorePanel());
  view::glView& v = *c.gameView;
  for (int hole = 1; hole <= 18; ++hole) EXPECT_GE(v.scScore[0][hole], 1) << hole;
  v.scorePanel->names[0] = "Resumed";
  v.releaseInput();
  first.tick();
  EXPECT_FALSE(c.gameView);
  c.releaseHighScores();
  EXPECT_TRUE(c.mainWindow.visible);
  EXPECT_EQ(first.h.store.integerForKey("lgGames"), 1);
  EXPECT_EQ(first.h.store.integerForKey("sgGameSaved"), 0);
}

// A new player's bag (the application's Normal set) holds a putter, and beside the cup on a
// catalogue green the game hands it over; off the green, never.
TEST(PlayedThroughTheController, ANewPlayersBagPutsBesideTheCupOnCatalogueGreens) {
  srand(3);
  Player pl("playtest-putter");
  app::controller& c = pl.open();
  EXPECT_EQ(c.newGameClubs.intValueOfTag(17), 1);  // the putter's box
  int checked = 0;
  for (int course : {2, 9, 17, 30}) {
    SCOPED_TRACE(testing::Message() << "course " << course);
    pl.setUp(course, 3, 1);
    c.newGameType.selectCellWithTag(0);  // a normal round: the bag as chosen, not every club
    c.changeMode();
    ASSERT_TRUE(c.newGame());
    view::glView& v = *c.gameView;
    int putters = 0;
    for (const auto& club : v.clubs) putters += club.kind == 3;
    EXPECT_GE(putters, 1);
    EXPECT_EQ(static_cast<int>(v.clubs.size()), 17);  // 14 boxes; the wedge and putter boxes hold more
    for (int hole = 1; hole <= 18; ++hole) {
      v.levelNumber = hole;
      ASSERT_TRUE(v.newLevel());
      const int p = v.playerOn;
      for (float d : {3.0f, 8.0f, 20.0f}) {
        for (int a = 0; a < 16; ++a) {
          const float angle = a * 3.1415f / 8;
          const float x = v.holex + d * std::cos(angle), z = v.holez + d * std::sin(angle);
          v.currentLevel->textureOn(-x, -z);
          if (v.currentLevel->textureOn2() != 2) continue;
          v.ball[p] = ZvVector(x, v.holey, z);
          v.swings[p] = 2;
          v.currentClub = 0;  // the driver in hand from the tee
          v.levelCurrentYards[p] = d;
          v.chooseClub();
          EXPECT_EQ(v.clubs[v.currentClub].kind, 3) << "hole " << hole << ", " << d << " out";
          ++checked;
          break;
        }
      }
    }
    c.gotoMainMenuPre();
    pl.tick();
    ASSERT_FALSE(c.gameView);
  }
  EXPECT_GT(checked, 100);
}

// Weak shots, as a slow machine's key timing gives them: the round goes on.
TEST(PlayedThroughTheController, WeakKeyShotsFromTheTeeComeToRestAndPlayGoesOn) {
  for (double frame : {app::kRenderInterval, 0.37}) {
  SCOPED_TRACE(frame);
  srand(4);
  Player pl("playtest-weak");
  pl.frameSeconds = frame;
  app::controller& c = pl.open();
  pl.setUp(2, 0);
  ASSERT_TRUE(c.newGame());
  view::glView& v = *c.gameView;
  for (int i = 0; i < 100; ++i) pl.tick();
  v.keyDown('y');  // a key that does nothing else ends the fly-by
  v.keyUp('y');
  pl.tick();
  for (int shot = 0; shot < 3; ++shot) {
    SCOPED_TRACE(shot);
    const int before = v.swings[0];
    v.chooseClub();
    ASSERT_TRUE(pl.swingByKeys(0.15f));
    int n = 0;
    for (; n < 60 * 63 && (v.swingPhase != 0 || v.playerOn != 0); ++n) pl.tick();
    EXPECT_LT(n, 60 * 63) << "the ball never came to rest";
    EXPECT_EQ(v.swings[0], before + 1);
    for (int i = 0; i < 63; ++i) pl.tick();
    EXPECT_EQ(v.swingPhase, 0);
  }
  c.gotoMainMenuPre();
  pl.tick();
  EXPECT_FALSE(c.gameView);
  EXPECT_TRUE(c.mainWindow.visible);
  }
}

// A first start has nothing saved: Resume Saved Game is off, and a resume asked for anyway
// starts no round.
TEST(PlayedThroughTheController, ResumeIsOffUntilARoundIsSaved) {
  Player pl("playtest-resume-off");
  app::controller& c = pl.open();
  EXPECT_FALSE(c.loadButton.enabled);
  EXPECT_FALSE(c.sButton.enabled);
  c.loadGame();
  EXPECT_FALSE(c.gameView);
  EXPECT_FALSE(c.renderTimer);
  EXPECT_FALSE(c.glWindow.visible);
  // Once a round is saved, it is on, also in a new run.
  ASSERT_TRUE(c.newGame());
  pl.tick();
  c.gotoMainMenuPre();
  pl.tick();
  EXPECT_TRUE(c.loadButton.enabled);
  app::controller& again = pl.h.start();
  EXPECT_TRUE(again.loadButton.enabled);
  again.loadGame();
  EXPECT_TRUE(again.gameView);
}

// Random 18 Holes from the main window: a list of holes from several courses, played to the name
// entry and back to the menu, logged as a round of course 99.
TEST(PlayedThroughTheController, RandomEighteenHolesFromTheMainWindow) {
  srand(31);
  Player pl("playtest-random");
  pl.putting = true;
  app::controller& c = pl.h.start();
  if (c.computerGolfers_.state == 0) c.changeComputerGolfer();
  c.newGameRandom();
  ASSERT_TRUE(c.gameView);
  view::glView& v = *c.gameView;
  EXPECT_EQ(v.type, 20);
  ASSERT_TRUE(pl.playToScorePanel()) << "stopped at list place " << v.returnIndex();
  int par = 0;
  for (int hole = 1; hole <= 18; ++hole) {
    par += catalogue::parOf(v.randomCourses[hole - 1], v.randomLevels[hole - 1]);
    EXPECT_GE(v.scScore[0][hole], 1) << hole;
  }
  EXPECT_EQ(v.overallPar[0], par);
  const int total = v.overallScore[0];
  v.scorePanel->names[0] = "Random";
  v.releaseInput();
  pl.tick();
  EXPECT_FALSE(c.gameView);
  c.releaseHighScores();
  EXPECT_TRUE(c.mainWindow.visible);
  EXPECT_EQ(pl.h.store.integerForKey("lgGames"), 1);
  EXPECT_EQ(pl.h.store.integerForKey("lgScore-1"), total);
}

// The golfer and club models cast their shadows from the first hole of the first round on.
TEST(PlayedThroughTheController, GolferShadowsAreOnFromTheFirstLoad) {
  Player pl("playtest-shadows");
  app::controller& c = pl.h.start();
  ASSERT_TRUE(c.newGame());
  const view::glView& v = *c.gameView;
  ASSERT_TRUE(v.golferOBJ);
  EXPECT_TRUE(v.golferOBJ->shadowCaster);
  for (const auto& club : v.clubOBJ) {
    ASSERT_TRUE(club);
    EXPECT_TRUE(club->shadowCaster);
  }
}
