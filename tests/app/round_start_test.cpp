// Starting and leaving rounds headless with the generated courses: the new-game panel's start,
// practice, random 18 holes, a course at random, the driving range, the render tick, the way
// back to the main menu, saving, quitting during a round and resuming.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/app/app_harness.h"

namespace {

int plays(const platform::RecordingSoundBank& sounds, const std::string& ending) {
  int n = 0;
  for (const auto& call : sounds.calls)
    if (call.op == "play" && call.id >= 0 && static_cast<size_t>(call.id) < sounds.paths.size() &&
        sounds.paths[static_cast<size_t>(call.id)].size() >= ending.size() &&
        sounds.paths[static_cast<size_t>(call.id)].compare(sounds.paths[static_cast<size_t>(call.id)].size() -
                                                               ending.size(), ending.size(), ending) == 0)
      ++n;
  return n;
}

}  // namespace

TEST(RoundStart, NewGameOpensTheChosenHoleInAView) {
  AppHarness h("round-new");
  app::controller& c = h.start();
  c.newGamePanel.show();
  c.newGameCourse.selectItemWithTag(3);
  c.newGameType.selectCellWithTag(3);
  c.newGameHole.selectItemWithTag(5);
  c.changeMode();
  ASSERT_TRUE(c.newGame());
  ASSERT_TRUE(c.gameView);
  const view::glView& v = *c.gameView;
  EXPECT_TRUE(v.levelLoaded);
  EXPECT_EQ(v.course, 3);
  EXPECT_EQ(v.type, 3);
  EXPECT_EQ(v.practiceHole, 5);
  EXPECT_EQ(v.mulligan[0], 1000);  // practice
  EXPECT_TRUE(c.renderTimer);
  EXPECT_TRUE(c.inGame);
  EXPECT_TRUE(c.renderOrNot);
  EXPECT_FALSE(c.mainWindow.visible);
  EXPECT_FALSE(c.newGamePanel.visible);
  EXPECT_TRUE(c.glWindow.visible);
  EXPECT_TRUE(c.mainMenu.enabled);
  EXPECT_EQ(c.setToLoad, 0);
  EXPECT_FALSE(c.wasRandom);
  EXPECT_NE(c.windowTitle.find("Rattlesnake - Hole"), std::string::npos) << c.windowTitle;
  EXPECT_EQ(plays(h.sounds, "Game Start.aif"), 1);

  // The tick steps the view while it is to be rendered, and not otherwise.
  c.updateGLView();
  EXPECT_EQ(c.framesStepped, 1);
  c.renderOrNot = false;
  c.updateGLView();
  EXPECT_EQ(c.framesStepped, 1);
  c.renderOrNot = true;

  // A second start while the round runs is refused and the round goes on.
  view::glView* running = c.gameView.get();
  EXPECT_FALSE(c.newGame());
  c.playDrivingRange();
  c.newGameRandom();
  EXPECT_EQ(c.gameView.get(), running);
  EXPECT_TRUE(c.renderTimer);
}

TEST(RoundStart, StartSoundFollowsTheEffectsSwitchAndIsLoadedOnce) {
  AppHarness h("round-sound");
  app::controller& c = h.start();
  auto loads = [&] {
    int n = 0;
    for (const std::string& p : h.sounds.paths)
      if (p.find("Game Start.aif") != std::string::npos) ++n;
    return n;
  };
  c.changeVolume(2);
  c.changeSoundInt(1);
  ASSERT_TRUE(c.newGame());
  EXPECT_EQ(plays(h.sounds, "Game Start.aif"), 0);
  const int firstLoads = loads();  // the controller's one and the view's own
  c.gotoMainMenu();
  c.releasePendingView();
  c.changeSoundInt(0);
  c.changeVolume(2);
  ASSERT_TRUE(c.newGame());
  EXPECT_EQ(plays(h.sounds, "Game Start.aif"), 1);
  EXPECT_EQ(loads(), firstLoads);  // no second start sound of the controller
}

TEST(RoundStart, RandomCoursesRandomHolesAndTheRange) {
  {
    AppHarness h("round-98");
    app::controller& c = h.start();
    c.newGameCourse.selectItemWithTag(98);
    ASSERT_TRUE(c.newGame());
    const int course = c.newGameCourse.selectedTag();
    EXPECT_GE(course, 1);
    EXPECT_LE(course, 34);
    EXPECT_EQ(c.gameView->course, course);
  }
  {
    AppHarness h("round-99");
    app::controller& c = h.start();
    c.newGameCourse.selectItemWithTag(99);
    c.newGame();
    ASSERT_TRUE(c.gameView);
    EXPECT_EQ(c.gameView->type, 20);
    EXPECT_TRUE(c.wasRandom);
    EXPECT_EQ(c.description0.text, "Random Course: Difficulty ?/5");
    EXPECT_NE(c.windowTitle.find("Playing a Random Selection - Hole 1"), std::string::npos) << c.windowTitle;
  }
  {
    AppHarness h("round-range");
    app::controller& c = h.start();
    for (app::Item& cell : c.newGameClubs.cells) cell.state = 0;
    for (int k : {2, 8, 17}) c.newGameClubs.cellWithTag(k)->state = 1;
    h.store.removeObjectForKey("defaultcubs-2");
    c.playDrivingRange();
    ASSERT_TRUE(c.gameView);
    EXPECT_EQ(c.gameView->type, 10);
    EXPECT_EQ(c.windowTitle, "Driving Range");  // not the random round's name, nor a hole
    EXPECT_FALSE(h.store.hasKey("defaultcubs-2"));  // the range writes no club set
  }
}

TEST(RoundStart, MainMenuReleasesTheViewAndResetsTheClubs) {
  AppHarness h("round-menu");
  app::controller& c = h.start();
  c.newGameDiff.selectItemWithTag(3);
  c.changeDescription2();
  ASSERT_TRUE(c.newGame());
  for (app::Item& cell : c.newGameClubs.cells) cell.state = 1;
  c.gotoMainMenu();
  EXPECT_TRUE(c.gameView) << "released only after the call that asked for it";
  c.releasePendingView();
  EXPECT_FALSE(c.gameView);
  EXPECT_FALSE(c.renderTimer);
  EXPECT_FALSE(c.renderOrNot);
  EXPECT_TRUE(c.mainWindow.visible);
  EXPECT_FALSE(c.glWindow.visible);
  EXPECT_FALSE(c.mainMenu.enabled);
  EXPECT_FALSE(c.sMenu.enabled);
  for (int k = 0; k < 21; ++k)
    EXPECT_EQ(c.newGameClubs.intValueOfTag(k), h.store.integerForKey("defaultcubs3-" + std::to_string(k)));
  c.viewScoreCard();  // no round: nothing
  c.changeToPracticeMode();
}

TEST(RoundStart, QuitWithAStoreThatCannotBeWrittenSaysTheRoundWasNotSaved) {
  AppHarness h("round-quit-unwritable");
  app::controller& c = h.start();
  ASSERT_TRUE(c.newGame());
  c.updateGLView();
  const auto folder = h.store.path().parent_path();
  std::filesystem::remove_all(folder);
  testsupport::writeFile(folder, "not a folder");
  // Asked first, the round is not lost: the player is told and the round goes on.
  EXPECT_FALSE(c.saveForQuit());
  EXPECT_TRUE(c.gameView);
  EXPECT_FALSE(c.quitSaveProblem.empty());
  EXPECT_EQ(c.quitSaveTitle, "The round could not be saved");
  EXPECT_EQ(c.quitSaveProblem.rfind("The round in play could not be saved", 0), 0u) << c.quitSaveProblem;
  c.applicationWillTerminate();
  EXPECT_NE(c.quitSaveProblem.find("The round in play could not be saved"), std::string::npos) << c.quitSaveProblem;
  EXPECT_NE(c.quitSaveProblem.find(h.store.lastWriteError()), std::string::npos);
  std::filesystem::remove(folder);
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(c.saveForQuit());
  EXPECT_TRUE(c.quitSaveProblem.empty());
}

TEST(RoundStart, QuitOnTheMainWindowWithAStoreThatCannotBeWrittenSpeaksOfTheSettingsOnly) {
  AppHarness h("menu-quit-unwritable");
  app::controller& c = h.start();
  const auto folder = h.store.path().parent_path();
  std::filesystem::remove_all(folder);
  testsupport::writeFile(folder, "not a folder");
  h.store.setInteger("resX", 1024);  // a setting changed on the main window, to be written
  EXPECT_FALSE(c.saveForQuit());
  EXPECT_EQ(c.quitSaveTitle, "Your settings could not be saved");
  EXPECT_EQ(c.quitSaveProblem.rfind("Your settings could not be saved", 0), 0u) << c.quitSaveProblem;
  EXPECT_EQ(c.quitSaveProblem.find("round"), std::string::npos) << c.quitSaveProblem;
  std::filesystem::remove(folder);
  std::filesystem::create_directories(folder);
}

TEST(RoundStart, QuitDuringARoundSavesItAndResumeContinuesIt) {
  AppHarness h("round-quit");
  {
    app::controller& c = h.start();
    c.newGameCourse.selectItemWithTag(14);
    c.newGameTev.selectItemAtIndex(1);
    c.newGameTime.selectItemAtIndex(2);
    ASSERT_TRUE(c.newGame());
    c.updateGLView();
    c.applicationWillTerminate();
    EXPECT_FALSE(c.gameView);
  }
  platform::UserDefaults reread(h.store.path());
  EXPECT_EQ(reread.integerForKey("sgGameSaved"), 1);
  EXPECT_EQ(reread.integerForKey("sgCourse"), 14);

  // A new process: the resume button is on and the round comes back on its course.
  app::controller& c = h.start();
  EXPECT_TRUE(c.loadButton.enabled);
  c.newGameCourse.selectItemWithTag(2);
  c.loadGame();
  ASSERT_TRUE(c.gameView);
  EXPECT_EQ(c.gameView->course, 14);
  EXPECT_EQ(c.newGameCourse.selectedTag(), 14);
  EXPECT_EQ(c.newGameTev.selectedTag(), 1);
  EXPECT_EQ(c.setToLoad, 0);
  EXPECT_EQ(h.store.integerForKey("sgGameSaved"), 0);  // the slot was taken
}

// A saved tournament round that cannot be read is refused (and kept aside); the player is then
// on the main window, and no round, tournament or not, takes its place.
TEST(RoundStart, ARefusedSavedRoundStartsNoRound) {
  AppHarness h("round-refused-save");
  app::controller& c = h.start();
  c.newGameCourse.selectItemWithTag(14);
  ASSERT_TRUE(c.newGame());
  c.updateGLView();
  c.saveGame();
  c.releasePendingView();
  ASSERT_EQ(h.store.integerForKey("sgGameSaved"), 1);
  h.store.setInteger("sgTourn", 1);
  h.store.setInteger("sgPlayers", 9);  // a record no round can hold
  h.store.synchronize();
  const size_t alertsBefore = h.alerts.shown.size();

  ASSERT_TRUE(c.loadButton.enabled);
  c.loadGame();
  EXPECT_FALSE(c.gameView);
  EXPECT_FALSE(c.renderTimer);
  EXPECT_FALSE(c.renderOrNot);
  EXPECT_TRUE(c.mainWindow.visible);
  EXPECT_FALSE(c.glWindow.visible);
  EXPECT_FALSE(c.loadButton.enabled);
  EXPECT_FALSE(c.mainMenu.enabled || c.sMenu.enabled || c.pMenu.enabled);
  ASSERT_EQ(h.alerts.shown.size(), alertsBefore + 1);  // the view's refusal, and nothing more
  EXPECT_EQ(h.alerts.shown.back().title, "The saved game cannot be resumed");
  EXPECT_EQ(h.store.integerForKey("sgGameSaved"), 0);
  EXPECT_EQ(h.store.integerForKey("sgTourn"), 1);  // nothing wrote over the tournament round
  // Ticks of the main loop start nothing either.
  c.updateGLView();
  EXPECT_FALSE(c.gameView);

  // New Game asks about the tournament; asking to resume it, with nothing left to resume, says
  // so and starts nothing.
  h.alerts.answers = {0};
  c.newGame();
  EXPECT_FALSE(c.gameView);
  EXPECT_TRUE(c.mainWindow.visible);
  ASSERT_EQ(h.alerts.shown.size(), alertsBefore + 3);
  EXPECT_EQ(h.alerts.shown[alertsBefore + 1].title, "Alert");
  EXPECT_EQ(h.alerts.shown.back().title, "No saved round");
  EXPECT_NE(h.alerts.shown.back().message.find("tournament"), std::string::npos);
  EXPECT_EQ(h.store.integerForKey("sgTourn"), 1);

  // Choosing a new game instead starts one, as the question warned.
  h.alerts.answers = {1};
  c.newGame();
  ASSERT_TRUE(c.gameView);
  EXPECT_FALSE(c.gameView->tourn);
}

TEST(RoundStart, SaveFromTheMenuLeavesForTheMainMenu) {
  AppHarness h("round-save");
  app::controller& c = h.start();
  ASSERT_TRUE(c.newGame());
  c.updateGLView();
  c.gameView->swingPhase = 2;
  c.gotoMainMenuPre();  // during a swing: nothing
  EXPECT_TRUE(c.renderTimer);
  c.gameView->swingPhase = 0;
  c.gotoMainMenuPre();
  c.releasePendingView();
  EXPECT_FALSE(c.gameView);
  EXPECT_TRUE(c.mainWindow.visible);
  EXPECT_FALSE(c.sMenu.enabled);
  EXPECT_EQ(h.store.integerForKey("sgGameSaved"), 1);
  EXPECT_TRUE(c.sButton.enabled);
  // Leaving by the Main Menu item asks nothing; the Save Game item says the round is kept.
  for (const auto& shown : h.alerts.shown) EXPECT_NE(shown.title, "Game Saved");
  ASSERT_TRUE(c.newGame());
  c.updateGLView();
  c.saveGame();
  c.releasePendingView();
  EXPECT_FALSE(c.gameView);
  EXPECT_EQ(h.store.integerForKey("sgGameSaved"), 1);
  ASSERT_FALSE(h.alerts.shown.empty());
  EXPECT_EQ(h.alerts.shown.back().title, "Game Saved");
  EXPECT_EQ(h.alerts.shown.back().buttons, (std::vector<std::string>{"OK"}));
}

TEST(RoundStart, RestartFlagsChooseTheHighScoreWindow) {
  AppHarness h("round-restart");
  app::controller& c = h.start();
  c.restartMainMenu(-1);
  EXPECT_FALSE(c.openHighscores);
  c.restartMainMenu(0);
  EXPECT_TRUE(c.openHighscores);
  c.highScores();
  EXPECT_TRUE(c.highScoresPanel.visible);
  c.releaseHighScores();
  EXPECT_FALSE(c.highScoresPanel.visible);
  EXPECT_TRUE(c.mainWindow.visible);
}

TEST(RoundSwitches, ARunningRoundFollowsTheSwitches) {
  AppHarness h("round-switches");
  app::controller& c = h.start();
  c.newGameDiff.selectItemWithTag(3);
  c.changeDescription2();
  ASSERT_TRUE(c.newGame());
  view::glView& v = *c.gameView;
  const bool divots = v.showDivots;
  c.changeDivots();
  EXPECT_NE(v.showDivots, divots);
  c.changeDivots();
  EXPECT_EQ(v.showDivots, divots);
  for (int k = 0; k < 3; ++k) {
    c.changeAiming();
    EXPECT_FALSE(v.showAiming);  // never in a Pro round
  }
  const int samples = v.FSAA;
  c.changeFSAA(8);
  EXPECT_EQ(v.FSAA, samples);
  c.changeGrass(0);
  EXPECT_EQ(v.grassLevel, 1);
  c.changeReflection();
  EXPECT_TRUE(v.reflection);  // off: no reflecting water
  c.changeSoundInt(1);
  EXPECT_EQ(v.soundOn, 0);
  c.changeToPracticeMode();
  EXPECT_EQ(v.type, 3);
  EXPECT_EQ(v.mulligan[3], 1000);
  c.viewScoreCard();
  EXPECT_TRUE(v.keysDown[15]);
}

TEST(RoundSwitches, SongsStepAroundAndTheDesktopPlayerToggles) {
  AppHarness h("round-songs");
  app::controller& c = h.start();
  ASSERT_TRUE(c.newGame());
  view::glView& v = *c.gameView;
  v.songOn = 1;
  v.currentSong = 3;
  c.changeSoundInt(6);
  EXPECT_EQ(v.currentSong, 0);
  c.changeSoundInt(5);
  EXPECT_EQ(v.currentSong, 3);
  c.changeSoundInt(7);  // the game's songs off
  EXPECT_EQ(v.songOn, 0);
  EXPECT_EQ(h.store.integerForKey("smusic"), 0);
  c.changeSoundInt(3);  // the desktop player
  EXPECT_EQ(v.songOn, 2);
  h.music.commands.clear();
  c.changeSoundInt(7);
  c.changeSoundInt(7);
  EXPECT_EQ(h.music.commands,
            (std::vector<platform::MusicCommand>{platform::MusicCommand::PlayPause, platform::MusicCommand::PlayPause}));
  EXPECT_EQ(h.store.integerForKey("smusic"), 2);
  EXPECT_EQ(c.m[4].state, 1);
  c.changeSoundInt(6);
  EXPECT_EQ(h.music.commands.back(), platform::MusicCommand::Next);
}

TEST(RoundEnd, TheEndingTickReleasesTheViewAndOpensTheHighScoresOrTheMainMenu) {
  for (int code : {1, -1}) {
    AppHarness h("round-end");
    app::controller& c = h.start();
    ASSERT_TRUE(c.newGame());
    c.updateGLView();
    c.gameView->inputUp = 3;  // the frame in which the round ends
    c.restartMainMenu(code);
    c.updateGLView();
    EXPECT_FALSE(c.gameView);
    EXPECT_FALSE(c.renderTimer);
    EXPECT_FALSE(c.inGame);
    EXPECT_FALSE(c.glWindow.visible);
    EXPECT_FALSE(c.sMenu.enabled);
    EXPECT_FALSE(c.fMenu.enabled);
    EXPECT_FALSE(c.mainMenu.enabled);
    EXPECT_EQ(c.highScoresPanel.visible, code == 1);
    if (code == 1) {
      c.releaseHighScores();
      EXPECT_TRUE(c.mainWindow.visible);
    } else {
      EXPECT_TRUE(c.mainWindow.visible);
    }
    // Nothing of the finished round can be saved or shown full screen, also not by quitting.
    const long frames = c.framesStepped;
    c.updateGLView();
    c.saveGame();
    c.goFullScreen();
    c.applicationWillTerminate();
    EXPECT_EQ(c.framesStepped, frames);
    EXPECT_NE(h.store.integerForKey("sgGameSaved"), 1);
    // A new round can be started.
    app::controller& again = h.start();
    EXPECT_TRUE(again.newGame());
  }
}

// Slow Power Bar: ticked is the half-speed meter and keeps the round off the boards (the panel
// and the round's end say so); unticked is the normal meter with nothing said. The stored key is
// 0 while the box is ticked and 1 while not; a profile without it starts unticked.
TEST(RoundStart, SlowPowerBarTickedIsTheHalfSpeedMeterOffTheBoards) {
  struct Case {
    const char* name;
    int stored;  // -1: the key was never written
    bool ticked;
  } cases[] = {{"fresh profile", -1, false}, {"stored ticked", 0, true}, {"stored unticked", 1, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AppHarness h(std::string("round-slow-") + std::to_string(k.stored + 1));
    if (k.stored >= 0) h.store.setInteger("slowDown", k.stored);
    app::controller& c = h.start();
    EXPECT_EQ(c.slowDown.state, k.ticked ? 1 : 0);
    const std::string why = "Best rounds will not be submitted or saved due to slow power bar";
    EXPECT_EQ(c.description3.text, k.ticked ? why : "");
    c.newGameType.selectCellWithTag(0);  // 18 holes: a round for the boards
    c.changeMode();
    ASSERT_TRUE(c.newGame());
    view::glView& v = *c.gameView;
    EXPECT_EQ(v.slowDown, k.ticked ? 0 : 1);
    EXPECT_EQ(v.highScoreBarrier(), k.ticked ? why : "");
    // Half a second of back swing: the meter's clock runs at half speed when ticked.
    for (int g = 0; g < 3; ++g) v.TIMEFRAME[g] = v.steps[g] = 2;
    v.startSwing();
    v.time3 = 1.0 / 60;
    for (int n = 0; n < 30; ++n) v.doShotStuff();
    EXPECT_NEAR(v.timeInSwing, k.ticked ? 0.25 : 0.5, 1e-3);
    // Switched during the round, the round follows the box.
    c.changeSlowDown();
    EXPECT_EQ(v.slowDown, k.ticked ? 1 : 0);
    EXPECT_EQ(v.highScoreBarrier(), k.ticked ? "" : why);
  }
}

namespace {

// A round on course 14 saved from the menu: the main window is back with the saved round.
void saveARound(AppHarness& h, app::controller& c) {
  c.newGameCourse.selectItemWithTag(14);
  ASSERT_TRUE(c.newGame());
  c.updateGLView();
  c.saveGame();
  c.releasePendingView();
  ASSERT_FALSE(c.gameView);
  ASSERT_EQ(h.store.integerForKey("sgGameSaved"), 1);
  h.store.setInteger("sgOverallScore-0", 4);
  h.store.setInteger("sgScoreCurrent-0", 3);
  h.store.setInteger("sgHoleOn", 2);
}

}  // namespace

// Before New Game, the Driving Range or Random 18 Holes starts over a saved round, the player is
// asked: resume the saved round, start the new one (the saved one is then lost) or cancel.
TEST(RoundStart, ANewRoundOverASavedOneAsksFirst) {
  enum Kind { NewGame, Range, Random };
  enum Answer { Resume, StartNew, Cancel };
  for (Kind kind : {NewGame, Range, Random}) {
    for (Answer answer : {Resume, StartNew, Cancel}) {
      SCOPED_TRACE(std::to_string(kind) + "/" + std::to_string(answer));
      AppHarness h("round-ask-" + std::to_string(kind) + std::to_string(answer));
      app::controller& c = h.start();
      saveARound(h, c);
      const size_t before = h.alerts.shown.size();
      h.alerts.answers = {answer};
      c.newGameCourse.selectItemWithTag(3);
      if (kind == NewGame) {
        c.newGamePanel.show();
        c.newGame();
      } else if (kind == Range) {
        c.playDrivingRange();
      } else {
        c.newGameRandom();
      }
      ASSERT_EQ(h.alerts.shown.size(), before + 1);
      const auto& asked = h.alerts.shown.back();
      EXPECT_EQ(asked.title, "Saved Round");
      EXPECT_EQ(asked.buttons, (std::vector<std::string>{"Resume Saved Round", "Start New Round", "Cancel"}));
      EXPECT_NE(asked.message.find("hole 2, 7 strokes"), std::string::npos) << asked.message;
      EXPECT_NE(asked.message.find("lost"), std::string::npos) << asked.message;
      if (answer == Cancel) {
        EXPECT_FALSE(c.gameView);
        EXPECT_EQ(h.store.integerForKey("sgGameSaved"), 1);  // kept
        EXPECT_EQ(c.newGamePanel.visible, kind == NewGame);
        continue;
      }
      ASSERT_TRUE(c.gameView);
      if (answer == Resume) {
        EXPECT_EQ(c.gameView->course, 14);
        EXPECT_EQ(c.gameView->type, 0);
        EXPECT_EQ(c.gameView->levelNumber, 2);
      } else {
        EXPECT_EQ(c.gameView->type, kind == NewGame ? 0 : kind == Range ? 10 : 20);
        if (kind == NewGame) {
          EXPECT_EQ(c.gameView->course, 3);
        }
      }
    }
  }
  // With nothing saved nothing is asked.
  AppHarness h("round-ask-nothing");
  app::controller& c = h.start();
  c.playDrivingRange();
  EXPECT_TRUE(c.gameView);
  EXPECT_TRUE(h.alerts.shown.empty());
}
