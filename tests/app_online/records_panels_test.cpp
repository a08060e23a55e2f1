// The statistics window, the clearing commands with scripted answers, the score-card preview,
// the help, about and update panels and the web links, run headless on the controller.
#include <gtest/gtest.h>

#include <climits>

#include "tests/app/app_harness.h"

namespace {

// Builds a fresh resources folder holding the three texts the help, about and update panels read,
// and returns it for the harness to use as its resources directory. The update text carries two
// bytes past ASCII, so the test can see how that panel shows them.
std::filesystem::path textResources(const std::string& name) {
  const auto dir = testsupport::freshDir(name + "-res");
  testsupport::writeFile(dir / "Help.txt", "Keys: arrows aim, space swings.\n");
  testsupport::writeFile(dir / "About.txt", "Tarnwick, by us.\n");
  testsupport::writeFile(dir / "Update.txt", "New in this version: caf\xc3\xa9 boards.\n");
  return dir;
}

// With no records, every count is zero. Each percentage is a zero over zero, which must come out
// as 0 % and not as a not-a-number.
TEST(Statistics, NoRecordsShowZeroCountsNoNotANumberAndEmptyLogs) {
  AppHarness h("stats-empty");
  app::controller& c = h.start();
  c.showStats();
  EXPECT_TRUE(c.onlineUi.stats.window.visible);
  EXPECT_EQ(c.onlineUi.stats.quickStats.text, "0 Games Played\n0 Hole In Ones");
  EXPECT_EQ(c.onlineUi.stats.quickStats2.text, "0/0 Fairways Hit - 0 %\n0/0 GIR - 0 %");
  EXPECT_EQ(c.onlineUi.stats.quickStats2.text.find("nan"), std::string::npos);
  EXPECT_TRUE(c.onlineUi.stats.statsText1.empty());
  EXPECT_TRUE(c.onlineUi.stats.statsText2.empty());
}

// lgGames gives how many round logs there are. Each log's fields are read from keys suffixed -1 up
// to -2, and the hole-in-one log is read the same way from hioHoles.
TEST(Statistics, RoundAndHoleInOneLogsAreFormattedFromTheRecords) {
  AppHarness h("stats-log");
  app::controller& c = h.start();
  platform::UserDefaults& d = h.store;
  d.setInteger("lgGames", 2);
  // A name with format directives is shown as it stands.
  const char* names[] = {"Jo %s %n", "Al"};
  const int scores[] = {75, 70};
  for (int r = 1; r <= 2; ++r) {
    const std::string n = std::to_string(r);
    d.setString("lgName-" + n, names[r - 1]);
    d.setInteger("lgCourse-" + n, 5);
    d.setInteger("lgScore-" + n, scores[r - 1]);
    d.setInteger("lgPar-" + n, 72);
    d.setInteger("lgDifficulty-" + n, 2);
    d.setInteger("lgSeason-" + n, 1);
    d.setInteger("lgMulligans-" + n, 0);
    d.setFloat("lgVersion-" + n, 2.36f);
    d.setString("lgDateTime-" + n, "2026-12-12 14:00");
  }
  d.setInteger("hioHoles", 1);
  d.setInteger("hioCourse-1", 5);
  d.setInteger("hioHole-1", 7);
  d.setInteger("hioPar-1", 3);
  d.setInteger("hioDifficulty-1", 1);
  d.setInteger("hioType-1", 0);
  d.setInteger("hioSeason-1", 0);
  d.setFloat("hioVersion-1", 2.36f);
  d.setString("hioDateTime-1", "today");
  d.setInteger("fgFairwayAttempts", 4);
  d.setInteger("fgFairwayHits", 3);
  d.setInteger("fgGreenAttempts", 8);
  d.setInteger("fgGreenHits", 2);
  c.showStats();
  const std::string& log = c.onlineUi.stats.statsText1;
  const std::string course = c.getCourse(5);
  // The first row is traced field by field. +/- is score minus par, 75 - 72 = 3. Difficulty 2
  // reads as Expert. The version float 2.36 prints with six decimals as 2.360000. Each field is
  // followed by a run of blanks.
  EXPECT_EQ(log.substr(0, log.find('\n') + 1),
            "# 1               Name: Jo %s %n               Course: " + course +
                "               Score: 75               Par: 72               +/-: 3               "
                "Difficulty: Expert               Season: " +
                c.getSeason(1) +
                "               Mulligans: 0               Version: 2.360000               Date: 2026-12-12 14:00\n");
  // The second round's +/- is 70 - 72 = -2, which is printed with its sign.
  EXPECT_NE(log.find("+/-: -2               "), std::string::npos);
  // The window shows a column a field, so each is as wide as its longest text.
  const auto rows = app::ui::logColumns(log);
  ASSERT_EQ(rows.size(), 2u);
  // The eleven cells are #, Name, Course, Score, Par, +/-, Difficulty, Season, Mulligans, Version
  // and Date, so Name is cell 1, Par is cell 4 and Date is cell 10.
  ASSERT_EQ(rows[0].size(), 11u);
  EXPECT_EQ(rows[0][1], "Name: Jo %s %n");
  EXPECT_EQ(rows[0][4], "Par: 72");
  EXPECT_EQ(rows[0][10], "Date: 2026-12-12 14:00");
  const auto holes = app::ui::logColumns(c.onlineUi.stats.statsText2);
  ASSERT_EQ(holes.size(), 1u);
  // The hole log has nine fields: #, Course, Hole, Par, Difficulty, Type, Season, Version and
  // Date.
  EXPECT_EQ(holes[0].size(), 9u);  // the blanks after the date make no cell
  EXPECT_EQ(holes[0][3], "Par: 3");
  EXPECT_EQ(c.onlineUi.stats.statsText2,
            "# 1               Course: " + course + "               Hole: 7               Par: 3               " +
                "Difficulty: Normal               Type: " + c.getType(0) + "               Season: " + c.getSeason(0) +
                "               Version: 2.360000               Date: today               \n");
  EXPECT_EQ(c.onlineUi.stats.quickStats.text, "2 Games Played\n1 Hole In Ones");
  // The percentages are hits over attempts: 3/4 gives 75 % and 2/8 gives 25 %.
  EXPECT_EQ(c.onlineUi.stats.quickStats2.text, "3/4 Fairways Hit - 75 %\n2/8 GIR - 25 %");
}

// A negative game count yields an empty round log. The hole count of INT_MAX is not walked in
// full: the expected newline count shows the hole log stops at 100000 rows.
TEST(Statistics, DamagedCountsNeitherLoopForeverNorGoNegative) {
  AppHarness h("stats-corrupt");
  app::controller& c = h.start();
  h.store.setInteger("lgGames", -7);
  h.store.setInteger("hioHoles", INT_MAX);
  c.showStats();
  EXPECT_TRUE(c.onlineUi.stats.statsText1.empty());
  const std::string& holes = c.onlineUi.stats.statsText2;
  EXPECT_EQ(std::count(holes.begin(), holes.end(), '\n'), 100000);
}

TEST(Clearing, NoKeepsEverythingAndYesErasesWithTheTexts) {
  AppHarness h("clear-stats");
  app::controller& c = h.start();
  platform::UserDefaults& d = h.store;
  d.setInteger("lgGames", 12);
  d.setInteger("hioHoles", 3);
  d.setInteger("fgFairwayHits", 5);
  c.showStats();
  // Each shown alert takes the next scripted answer. Answer 0 is the first button, "No", as the
  // buttons checked below show.
  h.alerts.answers = {0, 0, 0};  // "No" to each
  c.clearStats1();
  c.clearStats2();
  c.clearStats3();
  EXPECT_EQ(d.integerForKey("lgGames"), 12);
  EXPECT_EQ(d.integerForKey("hioHoles"), 3);
  EXPECT_EQ(d.integerForKey("fgFairwayHits"), 5);
  ASSERT_EQ(h.alerts.shown.size(), 3u);
  EXPECT_EQ(h.alerts.shown[1].message, "Do you really want to erase all of your hole in ones? This cannot be undone!");
  EXPECT_EQ(h.alerts.shown[2].buttons, (std::vector<std::string>{"No", "Yes"}));
  // The two answers of 1 ("Yes") are used by the two clears that follow, in order. After each
  // clear the window's texts are rebuilt from the emptied records.
  h.alerts.answers = {1, 1};
  c.clearStats2();
  EXPECT_EQ(d.integerForKey("hioHoles"), 0);
  EXPECT_EQ(c.onlineUi.stats.quickStats.text, "12 Games Played\n0 Hole In Ones");
  EXPECT_TRUE(c.onlineUi.stats.statsText2.empty());
  c.clearStats3();
  EXPECT_EQ(d.integerForKey("fgFairwayHits"), 0);
  // After erasing, the window reads as it does with no records.
  EXPECT_EQ(c.onlineUi.stats.quickStats2.text, "0/0 Fairways Hit - 0 %\n0/0 GIR - 0 %");
}

// Each confirmation is titled for what it erases.
TEST(Clearing, EachConfirmationNamesWhatItErases) {
  AppHarness h("clear-titles");
  app::controller& c = h.start();
  // Each clearing command is paired with the title its confirmation must carry, and each is called
  // through its member pointer.
  const struct {
    void (app::controller::*command)();
    const char* title;
  } cases[] = {
      {&app::controller::clearStats1, "Erase Game History"},
      {&app::controller::clearStats2, "Erase Hole in Ones"},
      {&app::controller::clearStats3, "Erase Fairway and Green Statistics"},
      {&app::controller::clearHighscoresAll, "Erase All Best Rounds"},
  };
  for (const auto& k : cases) {
    // Answering "No" keeps the loop from erasing anything while it checks the titles.
    h.alerts.answers = {0};
    (c.*k.command)();
    ASSERT_FALSE(h.alerts.shown.empty());
    EXPECT_EQ(h.alerts.shown.back().title, k.title);
  }
  h.alerts.answers = {0};
  c.clearHighscores();
  // The per-course command titles its alert with the course chosen in the new-game menu, so a
  // course must be selected.
  const auto* course = c.newGameCourse.selectedItem();
  ASSERT_TRUE(course);
  EXPECT_EQ(h.alerts.shown.back().title, "Erase Best Rounds of " + course->title);
}

TEST(Clearing, EraseAllCoversEveryCourseWithTablesAndLeavesTheOthers) {
  AppHarness h("clear-all");
  app::controller& c = h.start();
  platform::UserDefaults& d = h.store;
  // The listed courses mix ones the erase covers with ones it must leave alone. Both key shapes
  // are seeded on each course, so a miss on either shows up.
  for (int course : {0, 33, 34, 35, 49, 50, 54, 55, 82, 83, 99}) {
    d.setInteger(std::to_string(course) + "-19-1", 60);
    d.setInteger(std::to_string(course) + "-0-2-1", 61);
  }
  h.alerts.answers = {1};
  c.clearHighscoresAll();
  // A covered course comes back as a fresh table: the score is 100, the name is "No Game Played"
  // and the date is the default string.
  for (int course : {0, 33, 34, 50, 54, 82, 99}) {
    EXPECT_EQ(d.integerForKey(std::to_string(course) + "-19-1"), 100) << course;
    EXPECT_EQ(d.integerForKey(std::to_string(course) + "-0-2-1"), 100) << course;
    EXPECT_EQ(d.stringForKey(std::to_string(course) + "-0-1-2"), "No Game Played") << course;
    EXPECT_EQ(d.stringForKey(std::to_string(course) + "-19-3"), "1/1/1900") << course;
  }
  for (int course : {35, 49, 55, 83}) EXPECT_EQ(d.integerForKey(std::to_string(course) + "-19-1"), 60) << course;
}

TEST(Clearing, OneCourseAtExpertLeavesItsOtherDifficulties) {
  AppHarness h("clear-one");
  app::controller& c = h.start();
  platform::UserDefaults& d = h.store;
  // Course 5 at difficulty tag 2 is chosen. Of the three keys seeded below, only "5-3-1-1" is
  // expected to be reset to 100, and the other two keep 70.
  c.newGameCourse.selectItemWithTag(5);
  c.newGameDiff.selectItemWithTag(2);
  for (const char* key : {"5-3-1", "5-3-1-1", "5-3-2-1"}) d.setInteger(key, 70);
  h.alerts.answers = {1};
  c.clearHighscores();
  ASSERT_EQ(h.alerts.shown.size(), 1u);
  EXPECT_EQ(h.alerts.shown[0].message,
            "Do you really want to erase all of your local scores for " + c.newGameCourse.selectedItem()->title +
                "? This cannot be undone!");
  EXPECT_EQ(d.integerForKey("5-3-1-1"), 100);
  EXPECT_EQ(d.integerForKey("5-3-1"), 70);
  EXPECT_EQ(d.integerForKey("5-3-2-1"), 70);
}

// Clearing the driving range asks nothing. It zeroes the range keys and reports the result through
// the main menu's description text.
TEST(Clearing, DrivingRangeOnTheMainMenuNeedsNoViewAndNoQuestion) {
  AppHarness h("clear-range");
  app::controller& c = h.start();
  h.store.setFloat("drBallX-199", 12.5f);
  h.store.setInteger("drC", 40);
  c.clearDrivingRange();
  EXPECT_TRUE(h.alerts.shown.empty());
  EXPECT_EQ(h.store.floatForKey("drBallX-199"), 0.0f);
  EXPECT_EQ(h.store.integerForKey("drC"), 0);
  EXPECT_EQ(c.description.text, "The driving range has been picked up for you!");
}

// The card's row 2 holds the pars. Column 9 is the sum of holes 1 to 9, column 19 is the sum of
// holes 10 to 18, and column 20 is their total. Picture names are "course-hole", and pars takes
// the hole first, then the course.
TEST(Preview, RegularCourseSumsItsNinesAndTotal) {
  AppHarness h("preview-course");
  app::controller& c = h.start();
  c.newGameCourse.selectItemWithTag(5);
  c.newGameType.selectCellWithTag(0);
  c.previewScores();
  const auto& s = c.onlineUi.preview;
  EXPECT_TRUE(s.window.visible);
  EXPECT_EQ(s.pictures[0][0], "5-1");
  EXPECT_EQ(s.pictures[1][8], "5-18");
  int out = 0, in = 0;
  for (int h1 = 1; h1 <= 9; ++h1) out += c.pars(h1, 5);
  for (int h2 = 10; h2 <= 18; ++h2) in += c.pars(h2, 5);
  EXPECT_EQ(s.card[2][0], std::to_string(c.pars(1, 5)));
  EXPECT_EQ(s.card[2][9], std::to_string(out));
  EXPECT_EQ(s.card[2][19], std::to_string(in));
  EXPECT_EQ(s.card[2][20], std::to_string(out + in));
  // Row 1's total column must equal its two nine-hole sums, whatever the row holds.
  EXPECT_EQ(std::stoi(s.card[1][20]), std::stoi(s.card[1][9]) + std::stoi(s.card[1][19]));
}

TEST(Preview, SixHoleCourseAndRandomHoles) {
  AppHarness h("preview-special");
  app::controller& c = h.start();
  c.newGameCourse.selectItemWithTag(5);
  c.previewScores();
  // Course 0 is not in the course menu: the preview is asked for it directly.
  c.newGameCourse.items.push_back(app::Item{"Six holes", 0});
  c.newGameCourse.selectItemWithTag(0);
  c.previewScores();
  const auto& s = c.onlineUi.preview;
  const char* six[] = {"1-5", "2-1", "10-1", "10-18", "12-9", "1-18"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s.pictures[0][static_cast<size_t>(i)], six[i]);
  for (int i = 6; i < 9; ++i) EXPECT_EQ(s.pictures[0][static_cast<size_t>(i)], "");
  for (const auto& p : s.pictures[1]) EXPECT_EQ(p, "");
  const int pars = c.pars(5, 1) + c.pars(1, 2) + c.pars(1, 10) + c.pars(18, 10) + c.pars(9, 12) + c.pars(18, 1);
  EXPECT_EQ(s.card[2][9], std::to_string(pars));
  // Past the sixth hole the card is blank: columns 6 to 8, the whole back nine and the totals.
  for (int column : {6, 7, 8, 10, 18, 19, 20}) EXPECT_EQ(s.card[2][static_cast<size_t>(column)], "") << column;
  // The random 18 holes: question marks and no card.
  c.newGameCourse.selectItemWithTag(99);
  c.previewScores();
  for (const auto& row : s.pictures)
    for (const auto& p : row) EXPECT_EQ(p, "question");
}

TEST(TextPanels, HelpLoadsOnceAboutGivesBackTheMainMenuUpdateIsGreyed) {
  AppHarness h("text-panels", textResources("text-panels"));
  app::controller& c = h.start();
  c.help();
  EXPECT_TRUE(c.onlineUi.help.window.visible);
  EXPECT_EQ(c.onlineUi.help.text, "Keys: arrows aim, space swings.\n");
  // Help.txt is deleted before the second opening, so text still showing proves the first reading
  // was kept.
  std::filesystem::remove(h.resourcesDir / "Help.txt");
  c.releaseHelp();
  c.help();  // shown again without reading the file
  EXPECT_TRUE(c.onlineUi.help.window.visible);
  EXPECT_FALSE(c.onlineUi.help.text.empty());
  // The main window is closed first, so seeing it visible after releasing the about panel shows
  // that releasing about brings it back.
  c.mainWindow.close();
  c.about();
  c.releaseAbout();
  EXPECT_FALSE(c.onlineUi.about.window.visible);
  EXPECT_TRUE(c.mainWindow.visible);
  c.showUpdate();
  // The two bytes past ASCII come back as two question marks. The download button stays disabled,
  // and the title's first color component is 127/255.
  EXPECT_EQ(c.onlineUi.update.text, "New in this version: caf?? boards.\n");
  EXPECT_FALSE(c.onlineUi.update.downloadEnabled);
  EXPECT_FLOAT_EQ(c.onlineUi.update.titleColor[0], 127.0f / 255.0f);
}

// When Help.txt is missing, no window opens and nothing is cached, so the next call reads the file
// again once it exists.
TEST(TextPanels, MissingHelpFileShowsNothingAndIsTriedAgain) {
  AppHarness h("text-missing", testsupport::freshDir("text-missing-res"));
  app::controller& c = h.start();
  c.help();
  EXPECT_FALSE(c.onlineUi.help.window.visible);
  testsupport::writeFile(h.resourcesDir / "Help.txt", "now here\n");
  c.help();
  EXPECT_TRUE(c.onlineUi.help.window.visible);
}

TEST(WebLinks, PagesOfOurSiteAndOnlyTheDefaultButtonOpens) {
  AppHarness h("links");
  app::controller& c = h.start();
  std::vector<std::string> opened;
  // urlOpener is replaced by a recorder, so each page the commands open is captured in order
  // instead of being launched.
  c.urlOpener = [&](const std::string& url) {
    opened.push_back(url);
    return true;
  };
  c.launchForum();
  c.launchSupport();
  // The first info alert takes answer 1 and opens nothing. The second takes 0, its default button,
  // and opens its page.
  h.alerts.answers = {1, 0};
  c.launchiPhoneInfo();  // "Close"
  c.launchSkivoraInfo();  // "View Website"
  c.viewOldTournaments();
  c.showUpdate();
  c.downloadNormal();
  EXPECT_FALSE(c.onlineUi.update.window.visible);
  // There are five opens: forum, support, the second info page, the old tournaments and the
  // download. The first info command and showUpdate add none, which fixes indexes 2 and 3.
  // downloadNormal also closes the update window.
  ASSERT_EQ(opened.size(), 5u);
  for (const std::string& url : opened) EXPECT_EQ(url.rfind("https://www.tarnwick.example/", 0), 0u) << url;
  EXPECT_EQ(opened[0], "https://www.tarnwick.example/forum/viewforum.php?f=7");
  EXPECT_EQ(opened[2], "https://www.tarnwick.example/games/Skivora/");
  EXPECT_EQ(opened[3], "https://www.tarnwick.example/games/Tarnwick/tournament/");
  // The application is expected to quit once its last window is closed.
  EXPECT_TRUE(c.applicationShouldTerminateAfterLastWindowClosed());
}

}  // namespace
