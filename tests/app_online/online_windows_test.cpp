// The high-score window and the tournament panel of the controller against the score server
// started on 127.0.0.1 by the test, and against a server that is down, slow or answers garbage.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <thread>

#include "app/online/requests.h"
#include "app/online/unsent_rounds.h"
#include "names/player_name.h"
#include "tests/app/app_harness.h"
#include "tests/app_online/pump.h"
#include "tests/online/closed_port.h"
#include "tests/online/local_server_client.h"
#include "tools/scoreserver/score_server.h"
#include "tools/scoreserver/score_store.h"

namespace {

using namespace std::chrono_literals;

// Builds a service that sends through the tests' local client to the given base address, with the
// folder as the place where the tests later look for board caches and the kept-rounds file.
std::unique_ptr<online::OnlineService> serviceFor(const std::string& base, const std::filesystem::path& folder) {
  return std::make_unique<online::OnlineService>(onlinetest::localServerClient(), base, folder);
}

// The local table and both online boards load on their own and may finish in any order, so a test
// must wait until all three busy flags are down before reading rows.
bool panesSettled(const app::controller& c) {
  const auto& w = c.onlineUi.highScores;
  return !w.local.busy && !w.allTime.busy && !w.recent.busy;
}

// Each test gets a fresh directory named after itself, a score store and a live server in it, and
// a started app whose controller is pointed at that server with the internet switch on.
class WindowsAgainstServer : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir = testsupport::freshDir(name);
    // The store must open before the server is built on it; ASSERT in SetUp stops the test before
    // the body runs.
    store = std::make_unique<scoreserver::ScoreStore>((dir / "scores.sqlite").string());
    ASSERT_TRUE(store->ok());
    server = std::make_unique<scoreserver::ScoreServer>(*store);
    // Port 0 asks the system for any free port, and start answers the one bound, so a value of 0
    // or less means the server did not start.
    port = server->start("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    // Only a path here: nothing creates the folder, which lets the internet-off test check that it
    // never appears.
    folder = dir / "Tarnwick";
    h = std::make_unique<AppHarness>(name + "-app");
    h->start();
    // The controller's service is replaced after start, so every request below goes to this test's
    // server.
    c().online_ = serviceFor("http://127.0.0.1:" + std::to_string(port), folder);
    // 1 is the switch on; the internet-off test sets 0.
    c().internet.state = 1;
  }
  void TearDown() override {
    // The app, and its service with it, goes before the server it sends to.
    h.reset();
    server.reset();
  }
  app::controller& c() { return *h->c; }

  // Sends a round as the end of a round would, every hole par 4 in 4 strokes, with the sent score
  // equal to the round's score, and pumps the controller until the answer's callback has run.
  void submit(const std::string& name, int score, int course, int mode) {
    online::RoundSubmission r;
    r.name = name;
    r.score = r.submittedScore = score;
    r.course = course;
    r.gameMode = mode;
    r.pars.fill(4);
    r.strokes.fill(4);
    bool done = false;
    // The callback writes a local of this function, so the pump below must see it run before the
    // function returns.
    c().onlineService().submitRound(r, [&](const online::SubmissionResult&) { done = true; });
    // A failed ASSERT here only returns from this helper; the calling test goes on and fails on
    // its own checks.
    ASSERT_TRUE(pump(c(), [&] { return done; }));
  }

  std::filesystem::path dir, folder;
  std::unique_ptr<scoreserver::ScoreStore> store;
  std::unique_ptr<scoreserver::ScoreServer> server;
  int port = 0;
  std::unique_ptr<AppHarness> h;
};

TEST_F(WindowsAgainstServer, HighScoreWindowShowsTheLocalTableAndBothBoards) {
  // Lower score first on the boards: Jo_Smith with 70 above Al with 75, both on course 5 at
  // difficulty 2.
  submit("Jo_Smith", 70, 5, 2);
  submit("Al", 75, 5, 2);
  // The last golfer is stored with a space while the board name has an underscore, yet row 0 must
  // come out bold.
  h->store.setString("lastgolfer", "Jo Smith");
  c().newGameCourse.selectItemWithTag(5);
  c().newGameDiff.selectItemWithTag(2);
  c().highScores();
  // highScores only shows the window; its loads start on the next tick.
  c().onlineTick();  // the window just shown starts its loads
  const auto& w = c().onlineUi.highScores;
  EXPECT_EQ(w.courseLabel.text, "Course: " + c().getCourse(5));
  EXPECT_EQ(w.difficultyLabel.text, "Difficulty: Expert");
  // The labels are set as the window is shown, before any load is done.
  ASSERT_TRUE(pump(c(), [&] { return panesSettled(c()); }));
  // Scores are shown against the course's par, so expected cells are built through boardScoreText
  // with the same par.
  const int par = c().getPar(5);
  // The freshly seeded local table.
  EXPECT_EQ(w.local.rows[0].name, "No Game Played");
  // Row 19 is read, so the seeded local table has at least 20 rows, each dated 1/1/1900.
  EXPECT_EQ(w.local.rows[19].date, "1/1/1900");
  EXPECT_EQ(w.local.rows[0].score, online::boardScoreText(100, par));
  for (const auto* pane : {&w.allTime, &w.recent}) {
    EXPECT_EQ(pane->status, "");
    EXPECT_EQ(pane->rows[0].name, "Jo_Smith");
    EXPECT_TRUE(pane->rows[0].bold);
    EXPECT_EQ(pane->rows[0].score, online::boardScoreText(70, par));
    EXPECT_EQ(pane->rows[1].name, "Al");
    EXPECT_FALSE(pane->rows[1].bold);
    // Only two rounds were sent, so the third row stays blank.
    EXPECT_EQ(pane->rows[2].name, "");  // rows past the board's end are empty
  }
  // Each board has its own cache file, at the round's difficulty.
  EXPECT_TRUE(std::filesystem::exists(folder / "Highscores1-5.txt"));
  // Difficulty 2 puts "1-" before the course number in each cache name; the difficulty 1 test
  // below finds plain "Highscores5.txt".
  EXPECT_TRUE(std::filesystem::exists(folder / "recent-Highscores1-5.txt"));
}

// The player typed the name with its accent as a mark of its own; the boards keep it composed,
// and so may the local table: every pane marks the player's rows all the same.
TEST_F(WindowsAgainstServer, TheLastGolfersRowsAreMarkedInWhateverFormTheNameWasTyped) {
  // The typed form is a plain e followed by a combining acute accent; the composed form has the
  // accented letter as one code point.
  const std::string typed = "Jose\u0301 Luis", composed = "Jos\u00e9 Luis";
  // boardName turns the typed name into what a board takes, and the round is sent in that form.
  submit(names::boardName(typed), 70, 5, 2);  // sent as typed; the server keeps it composed
  submit("Al", 75, 5, 2);
  h->store.setString("lastgolfer", typed);
  // These two keys put a 70 under the composed name into the local table, so its first row belongs
  // to the player as well.
  h->store.setInteger("5-0-1-1", 70);
  h->store.setString("5-0-1-2", composed);
  c().newGameCourse.selectItemWithTag(5);
  c().newGameDiff.selectItemWithTag(2);
  c().highScores();
  c().onlineTick();
  ASSERT_TRUE(pump(c(), [&] { return panesSettled(c()); }));
  const auto& w = c().onlineUi.highScores;
  for (const auto* pane : {&w.allTime, &w.recent, &w.local}) {
    // Names are compared through keptName, so either form of the accent on a row passes.
    EXPECT_EQ(online::keptName(pane->rows[0].name), online::keptName(composed));
    EXPECT_TRUE(pane->rows[0].bold) << pane->rows[0].name;
    EXPECT_FALSE(pane->rows[1].bold) << pane->rows[1].name;
  }
}

// Six openings in a row can start loads that overlap; each cache must still parse and hold the one
// round.
TEST_F(WindowsAgainstServer, RepeatedOpeningsLeaveParseableCaches) {
  submit("Jo", 70, 5, 1);
  c().newGameCourse.selectItemWithTag(5);
  c().newGameDiff.selectItemWithTag(1);
  // openHighScores starts the loads itself, with no tick needed.
  for (int i = 0; i < 6; ++i) c().openHighScores();
  ASSERT_TRUE(pump(c(), [&] { return panesSettled(c()); }));
  // At difficulty 1 the cache names carry no difficulty prefix.
  for (const char* file : {"Highscores5.txt", "recent-Highscores5.txt"}) {
    const online::BoardParse board = online::parseBoard(testsupport::readFile(folder / file));
    EXPECT_TRUE(board.wellFormed) << file;
    ASSERT_EQ(board.entries.size(), 1u) << file;
  }
  EXPECT_EQ(c().onlineUi.highScores.allTime.rows[0].name, "Jo");
}

TEST_F(WindowsAgainstServer, CourseNinetyEightOpensNoWindowAndInternetOffSendsNothing) {
  // Tag 98 has no high scores: no window, only a line in the description.
  c().newGameCourse.selectItemWithTag(98);
  c().highScores();
  c().onlineTick();
  EXPECT_FALSE(c().highScoresPanel.visible);
  EXPECT_EQ(c().description.text, "No highscore available for this selection");

  c().newGameCourse.selectItemWithTag(5);
  // Both the stored preference and the checkbox are set to off, so neither one alone can let a
  // request through.
  h->store.setInteger("internet", 2);  // the switch off, as the preference keeps it
  c().internet.state = 0;
  c().highScores();
  c().onlineTick();
  const auto& w = c().onlineUi.highScores;
  // Straight after one tick the panes are settled, with nothing waited on.
  EXPECT_TRUE(panesSettled(c()));
  EXPECT_EQ(w.allTime.status, "Internet Highscores/Phone Home Off");
  EXPECT_EQ(w.recent.status, "Internet Highscores/Phone Home Off");
  EXPECT_EQ(w.local.rows[0].name, "No Game Played");
  // The folder never appears: no cache was written and so no board was fetched.
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(WindowsAgainstServer, TournamentPanelShowsTheAnnouncementAndStandings) {
  // Announces a tournament on course 5, par 72, difficulty 2, closing 2099-12-31 18:00 UTC; the id
  // is read back from the store instead of taken from the first field.
  ASSERT_TRUE(store->addTournament({0, 5, 72, 2, "2099-12-31T18:00:00Z"}));
  const auto id = store->currentTournament()->id;
  // An empty answer means the round was recorded: Jo's round 1 with 70.
  ASSERT_TRUE(store->recordTournamentRound("Jo", 70, id, 1).empty());
  // The panel falls back on this name when its box is empty, as the end of the test shows.
  h->store.setString("name-0", "Jo");
  c().openTournament();
  EXPECT_TRUE(c().onlineUi.tournament.window.visible);
  // Opening shows "Loading.." at once, before any answer comes back.
  EXPECT_EQ(c().onlineUi.tournament.tournamentInternetStatus.text, "Loading..");
  // Waits for a filled standings row as well as the busy flag, since the announcement and the
  // standings come back on their own.
  ASSERT_TRUE(pump(c(), [&] { return !c().onlineUi.tournament.busy && c().onlineUi.tournament.scores[0][0] != ""; }));
  // Opening the panel copies the announcement into the preferences; the round-refusal test sets
  // these same keys by hand.
  EXPECT_EQ(h->store.integerForKey("tournamentId"), id);
  EXPECT_EQ(h->store.integerForKey("tournamentCourse"), 5);
  EXPECT_EQ(h->store.integerForKey("tournamentDiff"), 2);
  EXPECT_EQ(h->store.stringForKey("tournamentMaxdate"), "2099-12-31T18:00:00Z");
  // The status line reads Round 0 though the server holds a round for Jo: it does not come from
  // the standings.
  EXPECT_EQ(c().onlineUi.tournament.tournamentStatus.text, "Jo, Round 0/4, Score 0");
  // The panel says which course, its par, the difficulty and when the tournament closes.
  EXPECT_EQ(c().onlineUi.tournament.tournamentInfo.text,
            c().getCourse(5) + ", Par 72, " + c().getDifficulty(2) + " - closes 2099-12-31 18:00 UTC");
  EXPECT_EQ(c().onlineUi.tournament.scores[0][0], "1. Jo");
  EXPECT_EQ(c().onlineUi.tournament.scores[0][2], "3");
  // The score cell is built by standingCells from the same row and par 72, so the test does not
  // fix its format.
  EXPECT_EQ(c().onlineUi.tournament.scores[0][3], online::standingCells(1, {3, 70, "Jo", ""}, 72).score);
  // Only Jo has played, so the second row stays blank.
  EXPECT_EQ(c().onlineUi.tournament.scores[1][0], "");  // no repeated last line
  EXPECT_EQ(c().onlineUi.tournament.tournamentInternetStatus.text, "");
  // The status line names the player by the name typed in the panel's box.
  c().onlineUi.tournament.playerName = "Zed";
  // A tick reads the box again and rewrites the status line.
  c().onlineTick();
  EXPECT_EQ(c().onlineUi.tournament.tournamentStatus.text, "Zed, Round 0/4, Score 0");
  c().onlineUi.tournament.playerName = "";
  c().onlineTick();
  EXPECT_EQ(c().onlineUi.tournament.tournamentStatus.text, "Jo, Round 0/4, Score 0");
  // Releasing the panel brings the main window back.
  c().releaseTournament();
  EXPECT_FALSE(c().onlineUi.tournament.window.visible);
  EXPECT_TRUE(c().mainWindow.visible);
}

// The open panel's standings follow the rounds the server takes: a round sent, and a round kept
// while the server was down and delivered later, each show without opening the panel again.
TEST_F(WindowsAgainstServer, StandingsFollowEveryRoundTheServerTakes) {
  ASSERT_TRUE(store->addTournament({0, 5, 72, 2, "2099-12-31T18:00:00Z"}));
  const int id = store->currentTournament()->id;
  h->store.setString("name-0", "Jo");
  c().openTournament();
  // Also waits for the standings channel to go idle, so the empty first row is the server's answer
  // and not a load still under way.
  ASSERT_TRUE(pump(c(), [&] {
    return !c().onlineUi.tournament.busy && !c().onlineService().busy(online::OnlineService::kStandingsChannel);
  }));
  const auto& rows = c().onlineUi.tournament.scores;
  EXPECT_EQ(rows[0][0], "");
  // score is the running total and submittedScore this round's strokes: round 2 sends 74 with a
  // total of 144 = 70 + 74.
  auto tournamentRound = [&](int round, int strokes, int total) {
    online::RoundSubmission r;
    r.name = "Jo";
    r.course = 5;
    r.gameMode = 2;
    r.pars.fill(4);
    r.strokes.fill(4);
    r.score = total;
    r.submittedScore = strokes;
    r.tournament = true;
    r.tournamentId = id;
    r.tournamentRound = round;
    bool done = false;
    c().onlineService().submitRound(r, [&](const online::SubmissionResult&) { done = true; });
    EXPECT_TRUE(pump(c(), [&] { return done; }));
  };
  tournamentRound(1, 70, 70);
  // The open panel fetches the standings again after the round is taken; the third column reads 3
  // after one round.
  EXPECT_TRUE(pump(c(), [&] { return rows[0][2] == "3"; })) << "the round sent shows";
  EXPECT_EQ(rows[0][0], "1. Jo");
  EXPECT_EQ(rows[0][3], online::standingCells(1, {3, 70, "Jo", ""}, 72).score);

  // The server goes away: round 2 is kept, and sent when the retry finds the server back.
  server.reset();
  // With no server the round cannot be sent and is kept, so one round waits.
  tournamentRound(2, 74, 144);
  EXPECT_EQ(c().onlineService().unsentRounds(), 1);
  server = std::make_unique<scoreserver::ScoreServer>(*store);
  // The service's base address names the old port, so the new server must bind that same one.
  ASSERT_EQ(server->start("127.0.0.1", port), port);
  // The retry waits on the harness clock, not on real time, so pumping alone would never reach it.
  h->clock.advance(600);  // past the retry's wait
  // After the second round the third column falls from 3 to 2.
  EXPECT_TRUE(pump(c(), [&] { return rows[0][2] == "2"; })) << "the kept round delivered shows";
  EXPECT_EQ(c().onlineUi.highScores.submissionNote.text, "Your round kept from earlier was sent to the score server.");
  EXPECT_EQ(rows[0][3], online::standingCells(1, {2, 144, "Jo", ""}, 72).score);
  EXPECT_TRUE(c().onlineUi.tournament.window.visible);
}

// The wall clock is pinned so that every closing date and play time below is reckoned from one
// known moment.
TEST_F(WindowsAgainstServer, TournamentRoundRefusalsFollowTheClock) {
  platform::UserDefaults& d = h->store;
  const std::int64_t now = 1700000000;
  h->clock.setWall(now);
  // Formats now plus the given hours in UTC in the same form as the server's closing dates; 48
  // hours adds 172800 seconds.
  auto closingIn = [&](double hours) {
    char text[32];
    const std::time_t t = static_cast<std::time_t>(now + static_cast<std::int64_t>(hours * 3600));
    std::tm utc{};
    gmtime_r(&t, &utc);
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(text);
  };
  // Stores the announcement as opening the panel would have left it, with difficulty 3.
  d.setInteger("tournamentId", 7);
  d.setInteger("tournamentCourse", 5);
  d.setInteger("tournamentDiff", 3);
  d.setString("tournamentMaxdate", closingIn(48));
  c().tournamentShownId_ = 7;  // the panel shows tournament 7, as opening it left it
  // Returns a copy of the panel once nothing is busy; a refusal that starts no request returns on
  // the first pump.
  auto play = [&] {
    c().playTournament();
    pump(c(), [&] { return !c().onlineUi.tournament.busy; });
    return c().onlineUi.tournament;
  };
  struct Case {
    const char* what;
    std::function<void()> set;
    std::string status, internetStatus;
  };
  // The cases run in order and each builds on what the one before left: the five-hour case sets
  // round 1 after "four rounds", and the last case puts course 5 back, so reordering changes which
  // refusal is met first.
  const Case cases[] = {
      {"unfinished round", [&] { d.setInteger("tournamentMInGame-7", 1), d.setInteger("tournamentMRound-7", 2); }, "",
       "Error: Tournament Progress Lost: round 2 was started and left unfinished without a saved game, so this "
       "tournament is closed to you."},
      {"four rounds", [&] { d.setInteger("tournamentMInGame-7", 0), d.setInteger("tournamentMRound-7", 4); }, "",
       "All four rounds already started"},
      {"closes in five hours", [&] { d.setInteger("tournamentMRound-7", 1), d.setString("tournamentMaxdate", closingIn(5)); },
       "Tournament expired. Check top screen for future dates", ""},
      {"unparsable closing date", [&] { d.setString("tournamentMaxdate", "next Tuesday"); },
       "Tournament expired. Check top screen for future dates", ""},
      {"last round 15 hours ago",
       [&] {
         // Seven hours to closing passes the check that refused five hours, so the 16-hour wait is
         // reached.
         d.setString("tournamentMaxdate", closingIn(7));
         // A float near 1.7e9 is exact only to 128 seconds, far inside the one-hour margins these
         // cases use.
         d.setFloat("tournamentMDatePlayed", static_cast<float>(now - 15 * 3600));
       },
       "Please wait at least 16 hours to continue the tournament", ""},
      {"course not in the game", [&] { d.setInteger("tournamentCourse", 82); }, "",
       "Course not downloaded, please update Tarnwick to the newest version"},
      {"eleven clubs at Pro",
       [&] {
         // Course 5 and a last round 17 hours ago clear the earlier refusals, leaving the club
         // count as the only one.
         d.setInteger("tournamentCourse", 5);
         d.setFloat("tournamentMDatePlayed", static_cast<float>(now - 17 * 3600));
         // Clubs 1 to 10 are set for difficulty 3, the tournament's, and club 17 below makes
         // eleven, one over the limit.
         for (int k = 0; k < 21; ++k) d.setInteger("defaultcubs3-" + std::to_string(k), k < 11 && k != 0 ? 1 : 0);
         d.setInteger("defaultcubs3-17", 1);
       },
       "", "There is a limit of 10 clubs, please deselect 1 of them."},
  };
  for (const Case& k : cases) {
    // Cleared first, so a status left by the previous case cannot pass for this one.
    c().onlineUi.tournament.tournamentStatus.text.clear();
    k.set();
    const auto panel = play();
    EXPECT_EQ(panel.tournamentStatus.text, k.status) << k.what;
    EXPECT_EQ(panel.tournamentInternetStatus.text, k.internetStatus) << k.what;
    EXPECT_FALSE(panel.busy) << k.what;
    // No refusal may start a game.
    EXPECT_FALSE(c().gameView) << k.what;
  }
  // Playing selected the tournament's difficulty in the new-game menu, even though every case was
  // refused.
  EXPECT_EQ(c().newGameDiff.selectedTag(), 3);
  // The server gone: "Not Online", and where it was looked for.
  const std::string address = "127.0.0.1:" + std::to_string(port);
  server.reset();
  // Clubs 8 to 17 make exactly ten, so every local check passes and the round goes to the network,
  // which finds no server.
  for (int k = 0; k < 21; ++k) d.setInteger("defaultcubs3-" + std::to_string(k), k >= 8 && k <= 17 ? 1 : 0);
  const auto panel = play();
  EXPECT_EQ(panel.tournamentInternetStatus.text, "Not Online: the score server at " + address + " could not be reached");
}

TEST_F(WindowsAgainstServer, TournamentRoundEndShowsTheTournamentOnceThenHighScoresAgain) {
  // With tourn_ set, the high-score call shows the tournament panel instead and clears the flag,
  // so the next call shows high scores again.
  c().tourn_ = true;  // as the end of a tournament round leaves it
  c().newGameCourse.selectItemWithTag(5);
  c().highScores();
  c().onlineTick();
  EXPECT_FALSE(c().highScoresPanel.visible);
  EXPECT_TRUE(c().onlineUi.tournament.window.visible);
  EXPECT_FALSE(c().tourn_);
  // Lets the panel's loads finish before releasing it.
  pump(c(), [&] { return !c().onlineUi.tournament.busy; });
  c().releaseTournament();
  c().highScores();
  c().onlineTick();
  EXPECT_TRUE(c().highScoresPanel.visible);
  EXPECT_FALSE(c().onlineUi.tournament.window.visible);
}

// ---------------------------------------------------------------------------------------------
// A server that is down, slow or answers garbage

constexpr const char* kKept = "65 Kept 2026-11-01\n#1\n";

// A server that is down leaves the rows already shown and the cache file as they were.
TEST(WindowsWithBadServer, DownServerSaysSoAndKeepsRowsAndCaches) {
  AppHarness h("bad-down");
  app::controller& c = h.start();
  const auto folder = testsupport::freshDir("bad-down-folder");
  testsupport::writeFile(folder / "Highscores5.txt", kKept);
  // closedPort gives a port with nothing listening.
  c.online_ = serviceFor("http://127.0.0.1:" + std::to_string(onlinetest::closedPort()), folder);
  c.internet.state = 1;
  c.newGameCourse.selectItemWithTag(5);
  c.newGameDiff.selectItemWithTag(1);
  // A row set before opening must still be there after the failed load.
  c.onlineUi.highScores.allTime.rows[0].name = "Shown before";
  c.openHighScores();
  EXPECT_TRUE(c.onlineUi.highScores.allTime.busy);  // the call did not wait for the network
  ASSERT_TRUE(pump(c, [&] { return panesSettled(c); }));
  EXPECT_EQ(c.onlineUi.highScores.allTime.status, "No Internet Connection");
  EXPECT_EQ(c.onlineUi.highScores.recent.status, "No Internet Connection");
  EXPECT_EQ(c.onlineUi.highScores.allTime.rows[0].name, "Shown before");
  EXPECT_EQ(testsupport::readFile(folder / "Highscores5.txt"), kKept);
  c.openTournament();
  ASSERT_TRUE(pump(c, [&] { return !c.onlineUi.tournament.busy; }));
  const std::string& base = c.onlineService().baseUrl();
  EXPECT_EQ(c.onlineUi.tournament.tournamentInternetStatus.text,
            "Not Online: the score server at " + base.substr(base.find("://") + 3) + " could not be reached");
}

TEST(WindowsWithBadServer, GarbageAndSlowAnswersShowTheKeptBoardsWithoutFreezing) {
  httplib::Server server;
  // The all-time board answers an HTML page with status 200, which is not a board.
  server.Get("/Tarnwick2/Highscores5.txt", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html><body>Internal error</body></html>\n", "text/html");
  });
  server.Get("/Tarnwick2/recent/Highscores5.txt", [](const httplib::Request&, httplib::Response& res) {
    // The 1500 ms sleep is longer than both durations given to the client below.
    std::this_thread::sleep_for(1500ms);  // past the client's time-out
    res.set_content("70 Late 2026-12-12\n#1\n", "text/plain");
  });
  server.Get("/Tarnwick2/tournament/current.txt", [](const httplib::Request&, httplib::Response& res) {
    // A tab-separated line with course -3 and difficulty 9, which the panel must refuse.
    res.set_content("12\t-3\t72\t9\t2026-12-31\n", "text/plain");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(1ms);

  AppHarness h("bad-garbage");
  app::controller& c = h.start();
  const auto folder = testsupport::freshDir("bad-garbage-folder");
  testsupport::writeFile(folder / "Highscores5.txt", kKept);
  testsupport::writeFile(folder / "recent-Highscores5.txt", kKept);
  // A time-out the late answer passes.
  c.online_ = std::make_unique<online::OnlineService>(platform::makeCurlWebClient({500ms, 1000ms, 64 * 1024}),
                                                     "http://127.0.0.1:" + std::to_string(port), folder);
  c.internet.state = 1;
  c.newGameCourse.selectItemWithTag(5);
  c.newGameDiff.selectItemWithTag(1);
  c.openHighScores();
  int ticks = 0;
  ASSERT_TRUE(pump(c, [&] {
    ++ticks;
    return panesSettled(c);
  }));
  // More than ten ticks show the loop kept running while the slow answer was awaited.
  EXPECT_GT(ticks, 10);  // the main loop kept ticking while the slow answer was awaited
  for (const auto* pane : {&c.onlineUi.highScores.allTime, &c.onlineUi.highScores.recent}) {
    EXPECT_EQ(pane->rows[0].name, "Kept");
    EXPECT_EQ(pane->status, "Showing the board kept from the last visit");
  }
  // Neither the HTML page nor the late answer was written over the caches.
  EXPECT_EQ(testsupport::readFile(folder / "Highscores5.txt"), kKept);
  EXPECT_EQ(testsupport::readFile(folder / "recent-Highscores5.txt"), kKept);
  // A tournament line with a negative course and difficulty 9 is refused: nothing stored.
  c.openTournament();
  ASSERT_TRUE(pump(c, [&] { return !c.onlineUi.tournament.busy; }));
  // 0 means no tournament was stored from the refused line.
  EXPECT_EQ(h.store.integerForKey("tournamentId"), 0);
  EXPECT_EQ(c.onlineUi.tournament.tournamentInternetStatus.text, "No tournament is announced at the moment");
  // The service goes before the server is stopped and its thread joined.
  c.online_.reset();
  server.stop();
  thread.join();
}

// The tournament panel shown from the copies kept from the last visit says so, also when the
// server answers the standings with an empty 200.
TEST(WindowsWithBadServer, KeptTournamentAndStandingsSaySo) {
  httplib::Server server;
  server.Get("/Tarnwick2/tournament/current.txt", [](const httplib::Request&, httplib::Response& res) {
    // The announcement fails with 503, so the panel falls back on the kept current.txt, which
    // names tournament 12.
    res.status = 503;
  });
  server.Get("/Tarnwick2/tournament/tournament12.txt", [](const httplib::Request&, httplib::Response& res) {
    // The standings answer is an empty 200, which must not replace the kept standings.
    res.set_content("", "text/plain");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(1ms);

  AppHarness h("bad-kept-tournament");
  app::controller& c = h.start();
  const auto folder = testsupport::freshDir("bad-kept-tournament-folder");
  // The kept copies sit directly in the folder under the server's own file names.
  testsupport::writeFile(folder / "current.txt", "12\t5\t72\t2\t2099-12-31\n");
  testsupport::writeFile(folder / "tournament12.txt", "3 70 Jo 2026-12-01\n");
  c.online_ = serviceFor("http://127.0.0.1:" + std::to_string(port), folder);
  c.internet.state = 1;
  c.openTournament();
  ASSERT_TRUE(pump(c, [&] { return !c.onlineUi.tournament.busy && c.onlineUi.tournament.scores[0][0] != ""; }));
  EXPECT_EQ(h.store.integerForKey("tournamentId"), 12);
  EXPECT_EQ(c.onlineUi.tournament.scores[0][0], "1. Jo");
  EXPECT_EQ(c.onlineUi.tournament.tournamentInternetStatus.text, "Standings kept from the last visit");
  // The empty answer left the kept standings file as it was.
  EXPECT_EQ(testsupport::readFile(folder / "tournament12.txt"), "3 70 Jo 2026-12-01\n");
  c.online_.reset();
  server.stop();
  thread.join();
}

// A round that could not be sent is told in the high-score window, and quitting does not wait
// for the server: the round stays kept for the next start.
TEST(WindowsWithBadServer, RoundNotSentIsToldAndKeptAndQuitDoesNotWait) {
  AppHarness h("bad-unsent");
  app::controller& c = h.start();
  const auto folder = testsupport::freshDir("bad-unsent-folder");
  // No server listens, so the first round fails and is kept.
  c.online_ = serviceFor("http://127.0.0.1:" + std::to_string(onlinetest::closedPort()), folder);
  c.internet.state = 1;
  online::RoundSubmission r;
  r.name = "Jo";
  r.score = r.submittedScore = 70;
  r.course = 5;
  bool done = false;
  c.onlineService().submitRound(r, [&](const online::SubmissionResult&) { done = true; });
  ASSERT_TRUE(pump(c, [&] { return done; }));
  EXPECT_NE(c.onlineUi.highScores.submissionNote.text.find("could not be sent"), std::string::npos)
      << c.onlineUi.highScores.submissionNote.text;
  // A second round without a callback, still under way when finishOnline runs.
  c.onlineService().submitRound(r);  // a second one, under way when the game quits
  const auto start = std::chrono::steady_clock::now();
  c.finishOnline();
  // Quitting must not wait out the network time-outs; both rounds end up kept.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_EQ(c.onlineService().unsentRounds(), 2);
  // The kept-rounds file on disk holds both rounds, so the next start finds them.
  EXPECT_EQ(online::parseUnsentRounds(testsupport::readFile(folder / online::kUnsentRoundsFile)).size(), 2u);
}

// A file of rounds waiting to be sent that could not be read is told once, wherever the player
// is, naming where it was set aside.
TEST(WindowsWithBadServer, AKeptRoundsFileSetAsideIsToldOnce) {
  AppHarness h("unsent-set-aside");
  app::controller& c = h.start();
  const auto folder = testsupport::freshDir("unsent-set-aside-folder");
  // An explicit length of 10 keeps the leading NUL and the bytes after it, which a plain C string
  // would cut short.
  testsupport::writeFile(folder / online::kUnsentRoundsFile, std::string("\0\xff\xfe binary", 10));
  c.online_ = serviceFor("http://127.0.0.1:" + std::to_string(onlinetest::closedPort()), folder);
  c.internet.state = 1;
  // Cleared so that only alerts raised by the ticks below are counted: three ticks, one alert.
  h.alerts.shown.clear();
  for (int tick = 0; tick < 3; ++tick) c.onlineTick();
  ASSERT_EQ(h.alerts.shown.size(), 1u);
  EXPECT_EQ(h.alerts.shown[0].title, "Rounds waiting to be sent");
  // The message names the file set aside under the kept-rounds name followed by ".corrupt-".
  EXPECT_NE(h.alerts.shown[0].message.find(online::kUnsentRoundsFile + std::string(".corrupt-")), std::string::npos)
      << h.alerts.shown[0].message;
}

}  // namespace
