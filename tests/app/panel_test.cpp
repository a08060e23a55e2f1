// The course catalogue's answers and the new-game panel's actions: descriptions and seasons,
// players and colour, practice, custom names, club sets, the submission note, and the club rules
// that refuse a start.
#include <gtest/gtest.h>

#include <set>

#include "tests/app/app_harness.h"

// Course numbers out of range, including negative ones and 82, 98 and 99, give par 0, and pars
// gives 0 when either argument is out of range, as in (3, 99) and (250, 1).
TEST(Catalogue, NamesAndPars) {
  AppHarness h("cat-names");
  app::controller& c = h.start();
  EXPECT_EQ(c.getPar(81), 69);
  EXPECT_EQ(c.getPar(0), 24);
  EXPECT_EQ(c.getPar(82), 0);
  EXPECT_EQ(c.getPar(98), 0);
  EXPECT_EQ(c.getPar(99), 0);
  EXPECT_EQ(c.getPar(1), 76);
  EXPECT_EQ(c.getPar(27), 94);
  EXPECT_EQ(c.getPar(50), 70);
  EXPECT_EQ(c.getPar(-3), 0);
  EXPECT_EQ(c.getDifficulty(0), "");
  EXPECT_EQ(c.getDifficulty(1), "Normal");
  EXPECT_EQ(c.getType(0), "Normal");
  EXPECT_EQ(c.getType(4), "");
  EXPECT_EQ(c.getSeason(3), "Fall");
  // Courses 35 to 38 all report the same club name.
  for (int n = 35; n <= 38; ++n) EXPECT_EQ(c.getCourse(n), "Iron Bear Country Club");
  EXPECT_EQ(c.pars(12, 27), 7);
  EXPECT_EQ(c.pars(14, 50), c.pars(5, 50));
  EXPECT_EQ(c.pars(3, 99), 0);
  EXPECT_EQ(c.pars(250, 1), 0);
  // maxCourses reports 34 while the popup lists 39 choices, so it is not the popup's length.
  EXPECT_EQ(c.maxCourses(), 34);
}

TEST(Catalogue, CoursePopupListsThePlayableChoices) {
  AppHarness h("cat-popup");
  app::controller& c = h.start();
  std::vector<int> tags;
  for (const app::Item& i : c.newGameCourse.items) tags.push_back(i.tag);
  // The popup holds 39 tags in order, starting at 1 and ending with 50, 81, 82, 98 and 99.
  ASSERT_EQ(tags.size(), 39u);
  EXPECT_EQ(tags.front(), 1);
  EXPECT_EQ(std::vector<int>(tags.end() - 5, tags.end()), (std::vector<int>{50, 81, 82, 98, 99}));
  // Time of day: Morning (the dawn that brightens), Day (full daylight), Evening carry 2, 0, 1;
  // a new game starts in full daylight.
  EXPECT_EQ(c.newGameTime.items[0].tag, 2);
  EXPECT_EQ(c.newGameTime.items[0].title, "Morning");
  EXPECT_EQ(c.newGameTime.items[1].tag, 0);
  EXPECT_EQ(c.newGameTime.items[1].title, "Day");
  EXPECT_EQ(c.newGameTime.items[2].tag, 1);
  EXPECT_EQ(c.newGameTime.selectedTag(), 0);
}

TEST(Catalogue, ChoosingACourseShowsItsTextAndDefaultSeason) {
  AppHarness h("cat-season");
  app::controller& c = h.start();
  const struct {
    int course, season;
  } fixed[] = {{1, 3}, {50, 1}, {2, 0}, {4, 2}, {26, 1}};
  for (const auto& k : fixed) {
    c.newGameCourse.selectItemWithTag(k.course);
    c.changeDescription();
    EXPECT_EQ(c.newGameTev.selectedTag(), k.season) << k.course;
  }
  // Course 9 checks both the heading line and the start of the longer description.
  c.newGameCourse.selectItemWithTag(9);
  c.changeDescription();
  EXPECT_EQ(c.description0.text, "Iron Wood (9 Hole): Difficulty 2/5");
  EXPECT_EQ(c.description.text.rfind("Iron Wood is a classic 9 hole par 3 course", 0), 0u);
  std::set<int> seen;
  // The season of courses 81, 98 and 99 varies from call to call, so 600 choices are made and the
  // set must hold 0, 1 and 2 but never 3, which getSeason names Fall.
  for (int round = 0; round < 200; ++round)
    for (int course : {81, 98, 99}) {
      c.newGameCourse.selectItemWithTag(course);
      c.changeDescription();
      seen.insert(c.newGameTev.selectedTag());
    }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));  // never Fall
}

TEST(Catalogue, AKeptSeasonHoldsForOneCourseChange) {
  AppHarness h("cat-keep");
  app::controller& c = h.start();
  // dontChangeTev 1 keeps the chosen season through one changeDescription and is then reset to 0,
  // so the second call applies course 1's own season, tag 3.
  c.newGameTev.selectItemAtIndex(2);
  c.dontChangeTev = 1;
  c.newGameCourse.selectItemWithTag(1);
  c.changeDescription();
  EXPECT_EQ(c.newGameTev.selectedTag(), 2);
  EXPECT_EQ(c.dontChangeTev, 0);
  c.changeDescription();
  EXPECT_EQ(c.newGameTev.selectedTag(), 3);
}

TEST(NewGamePanel, PlayersChooseColourOrScoring) {
  AppHarness h("panel-players");
  // The stored colour preference is read at start and shows as the selected colour cell.
  h.store.setInteger("color", 2);
  app::controller& c = h.start();
  // Two players replace the colour cells with the enabled match/stroke choice and retitle the
  // label "Scoring"; one player brings the colour cells back.
  c.newGamePlayers.selectCellWithTag(2);
  c.changePlayers();
  EXPECT_EQ(c.newGameColor2.text, "Scoring");
  EXPECT_TRUE(c.newGameColor.hidden);
  EXPECT_FALSE(c.newGameMatchStroke.hidden);
  EXPECT_TRUE(c.newGameMatchStroke.enabled);
  c.newGamePlayers.selectCellWithTag(1);
  c.changePlayers();
  EXPECT_EQ(c.newGameColor2.text, "Ball Color");
  EXPECT_FALSE(c.newGameColor.hidden);
  EXPECT_TRUE(c.newGameMatchStroke.hidden);
  EXPECT_EQ(c.newGameColor.cellWithTag(2)->state, 1);
  // changeColor writes the choice both to the store and to the controller's color field.
  c.newGameColor.selectCellWithTag(3);
  c.changeColor();
  EXPECT_EQ(h.store.integerForKey("color"), 3);
  EXPECT_EQ(c.color, 3);
}

TEST(NewGamePanel, PracticeShowsTheHoleChoice) {
  AppHarness h("panel-practice");
  app::controller& c = h.start();
  // Type tag 3 shows and enables the hole choice and tag 1 hides it; the test also checks one
  // colour component of each practice label.
  c.newGameType.selectCellWithTag(3);
  c.changeMode();
  EXPECT_FALSE(c.newGameHole.hidden);
  EXPECT_TRUE(c.newGameHole.enabled);
  EXPECT_FLOAT_EQ(c.practice1.color[0], 0.0f);
  c.newGameType.selectCellWithTag(1);
  c.changeMode();
  EXPECT_TRUE(c.newGameHole.hidden);
  EXPECT_NEAR(c.practice2.color[1], 0.4980392156862745, 1e-6);
}

TEST(NewGamePanel, CustomNamesAreOfferedCutAndRemembered) {
  AppHarness h("panel-names");
  app::controller& c = h.start();
  c.newGameCustomNames.state = 1;
  c.changeCustomNames();
  EXPECT_TRUE(c.customNamePanel.visible);
  EXPECT_EQ(c.nameBox[0], "Player1");
  EXPECT_EQ(c.nameBox[3], "Player4");
  // Names are cut to 20 characters, with a two-byte letter counting as one. The 25-letter name
  // keeps its first 20, and the second name keeps 20 characters, which end with the space before
  // "Jr".
  c.nameBox[0] = "Abcdefghijklmnopqrstuvwxy";  // 25 characters
  c.nameBox[1] = "Zoë Ångström-Øverli Jr";      // characters of two bytes around the cut
  // Text with format directives is stored unchanged.
  c.nameBox[2] = "%s%n%s";
  c.closeplayerNames2();
  EXPECT_FALSE(c.customNamePanel.visible);
  EXPECT_EQ(h.store.stringForKey("name-0"), "Abcdefghijklmnopqrst");
  EXPECT_EQ(h.store.stringForKey("name-1"), "Zoë Ångström-Øverli ");
  EXPECT_EQ(h.store.stringForKey("name-2"), "%s%n%s");
  // closeplayerNames2 stores each name, a remember flag and customNames 1; closeplayerNames
  // instead stores customNames 0 and unticks the box.
  EXPECT_EQ(h.store.integerForKey("nameremember-1"), 1);
  EXPECT_EQ(h.store.integerForKey("customNames"), 1);
  // Reopening fills the boxes from the stored, already cut names.
  c.changeCustomNames();
  EXPECT_EQ(c.nameBox[0], "Abcdefghijklmnopqrst");
  c.closeplayerNames();
  EXPECT_EQ(h.store.integerForKey("customNames"), 0);
  EXPECT_EQ(c.newGameCustomNames.state, 0);
}

// Opening the player-names panel loads another interface, which runs the start-up pass again; the
// choices already made in the new-game panel must survive it (the season used to fall back to the
// course's own).
TEST(NewGamePanel, OpeningTheNamesPanelKeepsThePanelsChoices) {
  AppHarness h("panel-names-keep");
  app::controller& c = h.start();
  c.newGameCourse.selectItemWithTag(2);  // a summer course
  c.changeDescription();
  const std::string text = c.description.text;
  c.newGameTev.selectItemAtIndex(1);
  c.newGameTime.selectItemAtIndex(2);
  c.newGameDiff.selectItemWithTag(3);
  c.newGamePlayers.selectCellWithTag(2);
  c.changePlayers();
  c.newGameMatchStroke.selectItemWithTag(1);
  c.newGameMulligan.selectItemAtIndex(3);
  c.changeMulligan();
  // The panel is closed by closeplayerNames2 on the first pass and by closeplayerNames on the
  // second, and each time every earlier choice must remain.
  for (int open = 0; open < 2; ++open) {
    c.newGameCustomNames.state = 1;
    c.changeCustomNames();
    ASSERT_TRUE(c.customNamePanel.visible);
    open == 0 ? c.closeplayerNames2() : c.closeplayerNames();
    EXPECT_EQ(c.newGameCourse.selectedTag(), 2) << open;
    EXPECT_EQ(c.description.text, text) << open;
    EXPECT_EQ(c.newGameTev.selectedTag(), 1) << open;
    EXPECT_EQ(c.newGameTime.selected, 2) << open;
    EXPECT_EQ(c.newGameDiff.selectedTag(), 3) << open;
    EXPECT_EQ(c.newGamePlayers.selectedTag(), 2) << open;
    EXPECT_EQ(c.newGameMatchStroke.selectedTag(), 1) << open;
    EXPECT_EQ(c.newGameMulligan.selected, 3) << open;
  }
  // A course chosen afterwards still brings its own season.
  c.newGameCourse.selectItemWithTag(1);
  c.changeDescription();
  EXPECT_EQ(c.newGameTev.selectedTag(), 3);
}

TEST(NewGamePanel, SubmissionNoteNamesTheFirstReason) {
  AppHarness h("panel-note");
  app::controller& c = h.start();
  EXPECT_EQ(c.description3.text, "");
  // Reasons are added one by one. The note names mulligans rather than disabled fog, and the slow
  // power bar rather than both.
  c.fogon_.state = 0;
  c.setCantSubmitText();
  EXPECT_EQ(c.description3.text, "Best rounds will not be submitted or saved due to disabled fog");
  c.newGameMulligan.selectItemWithTag(2);
  c.setCantSubmitText();
  EXPECT_EQ(c.description3.text, "Best rounds will not be submitted or saved due to mulligans");
  c.slow = 0;  // the slow power bar ticked
  c.setCantSubmitText();
  EXPECT_EQ(c.description3.text, "Best rounds will not be submitted or saved due to slow power bar");
}

TEST(NewGamePanel, DifficultyShowsItsTextAndClubSet) {
  AppHarness h("panel-diff");
  app::controller& c = h.start();
  c.newGameDiff.selectItemWithTag(3);
  c.changeDescription2();
  EXPECT_EQ(c.description2.text.rfind("No Yard Estimation", 0), 0u);
  // The expected state of all 21 club cells for difficulty 3.
  const int pro[21] = {1, 0, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0};
  for (int k = 0; k < 21; ++k) EXPECT_EQ(c.newGameClubs.intValueOfTag(k), pro[k]) << k;
  // setClubs stores each cell under the key family of difficulty 3, defaultcubs3-.
  c.newGameClubs.cellWithTag(1)->state = 1;
  c.setClubs();
  EXPECT_EQ(h.store.integerForKey("defaultcubs3-1"), 1);
  // With the internet box unticked, changeInternet stores 2 under "internet".
  c.changeInternet();
  EXPECT_EQ(h.store.integerForKey("internet"), 2);
  EXPECT_EQ(c.internet.state, 0);
}

// Each case gives a difficulty, the cells ticked and the message the start must show. Fifteen
// cells on difficulty 1 exceed 14, nine on difficulty 3 fall short of 10, and cell 19 may not be
// ticked with cell 1.
TEST(NewGamePanel, ClubRulesRefuseTheStartWithAMessage) {
  const struct {
    int difficulty;
    std::vector<int> cells;
    const char* message;
  } cases[] = {
      {1, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 17}, "There is a limit of 14 clubs, please deselect 1 of them."},
      {3, {2, 3, 4, 5, 6, 7, 8, 15, 17}, "You must have 10 clubs, please pick 1 more of them."},
      {1, {1, 19, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 17}, "You cannot use this driver with the 1-2 wood"},
  };
  for (const auto& k : cases) {
    AppHarness h("panel-rules", "/nonexistent");
    app::controller& c = h.start();
    c.newGameDiff.selectItemWithTag(k.difficulty);
    for (app::Item& cell : c.newGameClubs.cells) cell.state = 0;
    for (int cell : k.cells) c.newGameClubs.cellWithTag(cell)->state = 1;
    // A refused start returns false, shows the message in the description, and creates neither a
    // game view nor a render timer.
    EXPECT_FALSE(c.newGame());
    EXPECT_EQ(c.description.text, k.message);
    EXPECT_FALSE(c.gameView);
    EXPECT_FALSE(c.renderTimer);
    // The refused start still stores the cells under the difficulty's family.
    const std::string family = k.difficulty == 1 ? "defaultcubs-" : "defaultcubs3-";
    for (int cell : k.cells) EXPECT_EQ(h.store.integerForKey(family + std::to_string(cell)), 1);
  }
}

TEST(NewGamePanel, OptionsForTheViewComeFromPanelAndPreferences) {
  AppHarness h("panel-options");
  // ballShadow 1 comes through as shadow 1. Reflection 0 with refl2 0 gives 2, and refl2 1 gives
  // 0.
  h.store.setInteger("ballShadow", 1);
  h.store.setInteger("reflection", 0);
  app::controller& c = h.start();
  c.newGameCourse.selectItemWithTag(27);
  c.newGameType.selectCellWithTag(2);
  c.newGamePlayers.selectCellWithTag(3);
  c.newGameDiff.selectItemWithTag(2);
  // Time index 1 becomes time 0, the tag of Day in the time popup.
  c.newGameTime.selectItemAtIndex(1);
  c.newGameTev.selectItemAtIndex(3);
  c.newGameMatchStroke.selectItemWithTag(1);
  c.newGameHoleOn.selectItemWithTag(3);
  c.newGameStartOn.selectItemWithTag(1);
  c.updateStartHole();
  view::GameOptions o = c.gameOptions();
  EXPECT_EQ(o.course, 27);
  EXPECT_EQ(o.type, 2);
  EXPECT_EQ(o.players, 3);
  EXPECT_EQ(o.mode, 2);
  EXPECT_EQ(o.time, 0);
  EXPECT_EQ(o.environment, 3);
  EXPECT_EQ(o.matchStroke, 1);
  EXPECT_EQ(o.holeSet, 3);
  EXPECT_EQ(o.start, 1);
  EXPECT_EQ(o.shadow, 1);
  EXPECT_EQ(o.reflection, 2);  // refl 0 and refl2 0
  c.refl2 = 1;
  EXPECT_EQ(c.gameOptions().reflection, 0);
  EXPECT_EQ(o.grass, 3);
  EXPECT_EQ(o.colorBits, 24);
  EXPECT_FLOAT_EQ(o.textColor[1], 0.15f);
}

TEST(NewGamePanel, SavedTournamentAsksFirstAndResumesOnlyWhenChosen) {
  AppHarness h("panel-tourn", "/nonexistent");
  h.store.setInteger("sgTourn", 1);
  h.store.setInteger("sgCourse", 12);
  h.store.setInteger("sgTev", 1);
  h.store.setInteger("sgTod", 2);
  app::controller& c = h.start();
  // deferAnswers keeps the alert open so its title and buttons can be checked before it is
  // answered with 0, Resume Tournament.
  h.alerts.deferAnswers = true;
  c.newGame();
  ASSERT_EQ(h.alerts.shown.size(), 1u);
  EXPECT_EQ(h.alerts.shown[0].title, "Alert");
  EXPECT_EQ(h.alerts.shown[0].buttons, (std::vector<std::string>{"Resume Tournament", "Start New Game"}));
  h.alerts.answers.push_back(0);
  h.alerts.answerPending();
  // Resuming restores the course and season from sgCourse and sgTev. sgTod 2 selects the time
  // popup's first item, whose tag is 2.
  EXPECT_EQ(c.newGameCourse.selectedTag(), 12);
  EXPECT_EQ(c.newGameTev.selectedTag(), 1);
  EXPECT_EQ(c.newGameTime.selected, 0);  // sgTod 2: the first item
  EXPECT_EQ(c.setToLoad, 0);
  // A resume from the main menu never asks.
  h.alerts.shown.clear();
  // loadGame may show other alerts, but not the resume question titled Alert.
  c.loadGame();
  EXPECT_TRUE(h.alerts.shown.empty() || h.alerts.shown[0].title != "Alert");
}

TEST(Catalogue, MissingOrShortMarkerFilesLeaveEmptyTables) {
  const std::filesystem::path dir = testsupport::freshDir("cat-markers");
  AppHarness missing("cat-markers-missing", dir);
  // loadMarkers fails when the folder has no marker file.
  EXPECT_FALSE(missing.make().loadMarkers());
  // A file with only two data lines still fails to load, and the table entries checked stay 0.
  testsupport::writeFile(dir / "Yard Markers.txt", "/ comment\n\n1 1 10 20 30 40 50 60 389\n2 2 1 1 1 1 1 1 400\n");
  AppHarness shortFile("cat-markers-short", dir);
  app::controller& c = shortFile.make();
  EXPECT_FALSE(c.loadMarkers());
  EXPECT_EQ(c.markerTable->markersYards[1][1], 0);
  EXPECT_EQ(c.markerTable->markersYards[1][2], 0);
}

TEST(Catalogue, TheGeneratedMarkerFileFillsEveryHole) {
  AppHarness h("cat-markers-full");
  app::controller& c = h.make();
  // Skipped when the resource folder has no marker file.
  if (!std::filesystem::exists(h.resourcesDir / "Yard Markers.txt")) GTEST_SKIP() << "no generated content";
  ASSERT_TRUE(c.loadMarkers());
  EXPECT_GT(c.markerTable->markersYards[2][1], 0);
  EXPECT_GT(c.markerTable->markersYards[50][18], 0);
}

TEST(NewGamePanel, ClubCellsAreLabelledFromTheClubsFile) {
  // Titles are the first word of each data line, and comment and blank lines are skipped. The
  // first two data lines fill tags 18 and 19 and the next fills tag 0; a tag left unfilled gets
  // "Club" and its number plus one.
  const auto t = app::clubCellTitles(
      "/ the bag\nPower-Driver 1 1 1 1 1\nDriver 1 1 1 1 1\n\nOne 1 1 1 1 1\r\n#x\n");
  EXPECT_EQ(t[18], "Power-Driver");
  EXPECT_EQ(t[19], "Driver");
  EXPECT_EQ(t[0], "One");
  EXPECT_EQ(t[17], "Club 18");
  AppHarness h("panel-labels");
  app::controller& c = h.make();
  if (!std::filesystem::exists(h.resourcesDir / "clubs.txt")) GTEST_SKIP() << "no generated content";
  // With the real clubs file, the title of cell 17 contains Putter and the title of cell 15
  // contains " / ".
  EXPECT_NE(c.newGameClubs.cellWithTag(17)->title.find("Putter"), std::string::npos);
  EXPECT_NE(c.newGameClubs.cellWithTag(15)->title.find(" / "), std::string::npos);
}
