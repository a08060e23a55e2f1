// A tournament round started from the tournament panel against the score server on 127.0.0.1:
// the view is made with the tournament's course and difficulty and counts the round.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/app/app_harness.h"
#include "tests/online/closed_port.h"
#include "tests/online/local_server_client.h"
#include "tests/support/longest_names.h"
#include "names/player_name.h"
#include "view/panels/score_panel.h"
#include "view/scoring/high_scores.h"
#include "tools/scoreserver/score_server.h"
#include "tools/scoreserver/score_store.h"

namespace {

using namespace std::chrono_literals;

// The score server on 127.0.0.1 (a free port), its database in a fresh folder of its own.
struct TournamentServer {
  explicit TournamentServer(const std::string& name)
      : dir(testsupport::freshDir(name)), store((dir / "scores.sqlite").string()), server(store) {}
  // True when the store took the tournament and the server answers.
  bool start(const scoreserver::Tournament& tournament) {
    if (!store.ok() || !store.addTournament(tournament)) return false;
    port = server.start("127.0.0.1", 0);
    return port > 0;
  }
  std::filesystem::path dir;
  scoreserver::ScoreStore store;
  scoreserver::ScoreServer server;
  int port = 0;
};

TEST(TournamentRound, PlayStartsTheTournamentsCourseAsATournamentRound) {
  TournamentServer server("tournament-round");
  ASSERT_TRUE(server.start({0, 5, 63, 2, "2099-12-31T18:00:00Z"}));
  const std::filesystem::path& dir = server.dir;
  const int port = server.port;

  AppHarness h("tournament-round-app");
  app::controller& c = h.start();
  c.online_ = std::make_unique<online::OnlineService>(onlinetest::localServerClient(),
                                                      "http://127.0.0.1:" + std::to_string(port), dir / "Tarnwick");
  c.internet.state = 1;
  auto pump = [&](auto done) {
    for (int i = 0; i < 5000 && !done(); ++i) {
      c.onlineTick();
      std::this_thread::sleep_for(1ms);
    }
  };
  h.store.setString("name-0", "");  // a name an earlier version emptied
  c.openTournament();
  pump([&] { return !c.onlineUi.tournament.busy; });
  const int id = h.store.integerForKey("tournamentId");
  ASSERT_GT(id, 0);
  EXPECT_EQ(c.onlineUi.tournament.tournamentStatus.text, app::desktopPlayerName() + ", Round 0/4, Score 0");
  EXPECT_EQ(c.onlineUi.tournament.playerName, app::desktopPlayerName());
  // Twelve clubs for Expert, the driver without the 1-2 woods.
  for (int k = 0; k < 21; ++k)
    h.store.setInteger("defaultcubs2-" + std::to_string(k), (k >= 2 && k <= 12) || k == 19 ? 1 : 0);
  c.playTournament();
  pump([&] { return c.gameView != nullptr || !c.onlineUi.tournament.busy; });
  ASSERT_TRUE(c.gameView) << c.onlineUi.tournament.tournamentInternetStatus.text << " / "
                          << c.onlineUi.tournament.tournamentStatus.text;
  EXPECT_TRUE(c.gameView->tourn);
  EXPECT_EQ(c.gameView->course, 5);
  EXPECT_EQ(c.gameView->gameMode, 2);
  EXPECT_EQ(c.newGameDiff.selectedTag(), 2);
  EXPECT_TRUE(c.renderTimer);
  EXPECT_FALSE(c.onlineUi.tournament.window.visible);
  EXPECT_EQ(h.store.integerForKey("tournamentMInGame-" + std::to_string(id)), 1);
  EXPECT_EQ(h.store.integerForKey("tournamentMRound-" + std::to_string(id)), 1);
  // The Game menu's score card works in a tournament round as the P key does.
  EXPECT_TRUE(c.pMenu.enabled);
  c.viewScoreCard();
  EXPECT_TRUE(c.gameView->keysDown[15]);
  // The running view sends its rounds through the online service.
  c.onlineTick();
  EXPECT_NE(c.gameView->scoreSubmission, nullptr);
  // A second start is refused while the round runs, and the next day's attempt finds the round
  // unfinished.
  c.gotoMainMenu();
  c.releasePendingView();
  c.playTournament();
  pump([&] { return !c.onlineUi.tournament.busy; });
  EXPECT_EQ(c.onlineUi.tournament.tournamentInternetStatus.text,
            "Error: Tournament Progress Lost: round 1 was started and left unfinished without a saved game, so this "
            "tournament is closed to you.");
}

// A tournament round the server will not count (another player already sent that round under the
// same name) is told in an alert, once, wherever the player is.
TEST(TournamentRound, ARoundRefusedForItsNameIsToldInAnAlert) {
  TournamentServer server("tournament-refused");
  ASSERT_TRUE(server.start({0, 5, 72, 1, "2099-12-31T18:00:00Z"}));
  scoreserver::ScoreStore& store = server.store;
  const std::filesystem::path& dir = server.dir;
  const int port = server.port;
  ASSERT_TRUE(store.recordTournamentRound("Nobody", 70, 1, 1).empty());  // someone else's round 1

  AppHarness h("tournament-refused-app");
  app::controller& c = h.start();
  c.online_ = std::make_unique<online::OnlineService>(onlinetest::localServerClient(),
                                                      "http://127.0.0.1:" + std::to_string(port), dir / "Tarnwick");
  c.internet.state = 1;
  c.onlineTick();
  ASSERT_TRUE(c.submitter_);
  view::ScoreSubmissionRequest r;
  r.name = "Nobody";
  r.score = 66;
  r.course = 5;
  r.tourn = true;
  r.tournId = 1;
  r.tournRound = 1;
  for (int hole = 0; hole < 18; ++hole) {
    r.strokes[hole] = hole < 12 ? 4 : 3;  // 66
    r.pars[hole] = 4;
  }
  // The round's end counted it here, as the tournament panel shows.
  h.store.setInteger("tournamentId", 1);
  h.store.setInteger("tournamentMRound-1", 1);
  h.store.setInteger("tournamentMScore-1", 66);
  c.onlineUi.tournament.window.show();
  c.submitter_->submit(r);
  const size_t before = h.alerts.shown.size();
  for (int i = 0; i < 5000 && h.alerts.shown.size() == before; ++i) {
    c.onlineTick();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(h.alerts.shown.size(), before + 1);
  EXPECT_EQ(h.alerts.shown.back().title, "Tournament round not counted");
  EXPECT_NE(h.alerts.shown.back().message.find("round 1 under the name \"Nobody\" was already played"),
            std::string::npos)
      << h.alerts.shown.back().message;
  EXPECT_EQ(c.onlineUi.highScores.submissionNote.text, h.alerts.shown.back().message);
  for (int i = 0; i < 50; ++i) c.onlineTick();
  EXPECT_EQ(h.alerts.shown.size(), before + 1);  // told once
  // The refused round is not shown as counted: the progress is back to before it.
  EXPECT_EQ(h.store.integerForKey("tournamentMRound-1"), 0);
  EXPECT_EQ(h.store.integerForKey("tournamentMScore-1"), 0);
  EXPECT_EQ(c.onlineUi.tournament.tournamentStatus.text, app::desktopPlayerName() + ", Round 0/4, Score 0");
}

// A player of the tournament on a fresh profile of their own, against the test's score server.
struct Profile {
  Profile(const std::string& name, int port) : h(name), dir(testsupport::freshDir(name + "-data")) {
    c = &h.start();
    c->online_ = std::make_unique<online::OnlineService>(onlinetest::localServerClient(),
                                                         "http://127.0.0.1:" + std::to_string(port), dir);
    c->internet.state = 1;
  }
  template <typename Done>
  void pump(Done done) {
    for (int i = 0; i < 10000 && !done(); ++i) {
      c->onlineTick();
      std::this_thread::sleep_for(1ms);
    }
  }
  void open() {
    c->openTournament();
    pump([&] { return !c->onlineUi.tournament.busy; });
    pump([&] { return !c->onlineService().busy(online::OnlineService::kStandingsChannel); });
    c->onlineTick();
  }
  // Play Round; true when the round started.
  bool play() {
    c->playTournament();
    pump([&] { return c->gameView != nullptr || !c->onlineUi.tournament.busy; });
    return c->gameView != nullptr;
  }
  // The round played to its end in `strokes` (3 or 4 a hole), the name box as the game filled it,
  // and sent.
  void finish(int strokes) {
    view::glView& v = *c->gameView;
    int sum = 0;
    for (int hole = 1; hole <= 18; ++hole) {
      v.scScore[0][hole] = hole <= strokes - 54 ? 4 : 3;
      sum += v.scScore[0][hole];
    }
    ASSERT_EQ(sum, strokes);
    v.overallScore[0] = v.tournScore + sum;  // a tournament round counts on from the total so far
    v.fogOnOption = true;
    v.slowDown = 1;
    v.loadEnterScore();
    // The card calls the player by the name the round is sent under (its locked name box).
    EXPECT_EQ(v.scorePanel->cardNames[0], v.scorePanel->names[0]);
    v.releaseInput();
    for (int i = 0; i < 20 && c->gameView; ++i) {
      h.clock.advance(app::kRenderInterval);
      c->updateGLView();
      c->releasePendingView();
    }
    ASSERT_FALSE(c->gameView);
    pump([&] { return c->onlineService().unsentRounds() == 0 && c->onlineService().idle(); });
    c->onlineTick();
  }
  std::string note() const { return c->onlineUi.tournament.tournamentInternetStatus.text; }

  AppHarness h;
  std::filesystem::path dir;
  app::controller* c = nullptr;
};

// Two new players, each on a fresh profile of the same desktop account (so both are offered the
// same name) and each taking what the game offers, play all four rounds of one tournament: the
// second learns of the name in use before a stroke of round 1, takes the name offered instead,
// and both finish in the standings with every round, at their running totals.
TEST(TournamentRound, TwoNewPlayersTakingTheDefaultsPlayEveryRound) {
  TournamentServer server("tournament-two-players");
  ASSERT_TRUE(server.start({0, 9, 54, 1, "2099-12-31T18:00:00Z"}));
  scoreserver::ScoreStore& store = server.store;
  const int port = server.port;
  Profile first("tournament-two-first", port), second("tournament-two-second", port);
  const std::string name = names::boardName(app::desktopPlayerName());
  const std::string other = name + "_2";
  const int strokes[2][4] = {{56, 54, 55, 57}, {58, 56, 55, 57}};
  int totals[2] = {0, 0};
  for (int round = 1; round <= 4; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    for (int p = 0; p < 2; ++p) {
      Profile& player = p == 0 ? first : second;
      player.open();
      EXPECT_EQ(player.c->onlineUi.tournament.playerName, p == 0 || round == 1 ? app::desktopPlayerName() : other);
      if (p == 1 && round == 1) {
        // The name offered is in use: told before the round, with another name offered.
        ASSERT_FALSE(player.play());
        EXPECT_NE(player.note().find("already has 1 round under the name \"" + name + "\""), std::string::npos)
            << player.note();
        EXPECT_EQ(player.c->onlineUi.tournament.playerName, other);
        // The status line names the player as the box now does.
        EXPECT_EQ(player.c->onlineUi.tournament.tournamentStatus.text, other + ", Round 0/4, Score 0");
        EXPECT_EQ(player.h.store.integerForKey("tournamentMRound-1"), 0) << "nothing was started";
      }
      ASSERT_TRUE(player.play()) << player.note() << " / " << player.c->onlineUi.tournament.tournamentStatus.text;
      // The round calls the player by the name it is sent under, never "Player1".
      EXPECT_EQ(player.c->gameView->names[0], p == 0 ? app::desktopPlayerName() : other);
      player.finish(strokes[p][round - 1]);
      totals[p] += strokes[p][round - 1];
      player.open();
      EXPECT_EQ(player.c->onlineUi.tournament.tournamentStatus.text,
                (p == 0 ? app::desktopPlayerName() : other) + ", Round " + std::to_string(round) + "/4, Score " +
                    std::to_string(totals[p]));
    }
    for (Profile* player : {&first, &second}) player->h.clock.setWall(player->h.clock.wallSeconds() + 17 * 3600);
  }
  EXPECT_EQ(first.h.alerts.shown.size() + second.h.alerts.shown.size(), 0u) << "no round was refused";
  const auto t = store.tournament(1);
  ASSERT_TRUE(t);
  const std::string standings = store.standingsText(*t).value_or("");
  EXPECT_NE(standings.find("0 " + std::to_string(totals[0]) + " " + name + " "), std::string::npos) << standings;
  EXPECT_NE(standings.find("0 " + std::to_string(totals[1]) + " " + other + " "), std::string::npos) << standings;
  EXPECT_EQ(store.count("tournament_rounds"), 8);
  // The panel shows the same: both players, no rounds to play, the strokes over the four rounds' par.
  const auto& rows = first.c->onlineUi.tournament.scores;
  EXPECT_EQ(rows[0][0], "1. " + name);
  EXPECT_EQ(rows[0][2], "0");
  EXPECT_EQ(rows[0][3], std::to_string(totals[0]) + "      + 6");
  EXPECT_EQ(rows[1][0], "2. " + other);
}

// A name from Player Names longer than the tournament's box: the box opens with its first 15
// characters, the status line names the player by them, and the round is sent under exactly them.
TEST(TournamentRound, TheBoxShowsTheNameTheRoundIsSentUnder) {
  TournamentServer server("tournament-long-name");
  ASSERT_TRUE(server.start({0, 9, 54, 1, "2099-12-31T18:00:00Z"}));
  scoreserver::ScoreStore& store = server.store;
  const int port = server.port;
  Profile player("tournament-long-name-app", port);
  const std::string typed = "Александра "
                            "Петровна";  // Александра Петровна, 19
  const std::string shown = "Александра "
                            "Петр";  // its first 15: Александра Петр
  player.h.store.setInteger("nameremember-0", 1);
  player.h.store.setString("name-0", typed);
  player.open();
  EXPECT_EQ(player.c->onlineUi.tournament.playerName, shown);
  EXPECT_EQ(player.c->onlineUi.tournament.tournamentStatus.text, shown + ", Round 0/4, Score 0");
  ASSERT_TRUE(player.play()) << player.note();
  EXPECT_EQ(player.c->gameView->names[0], shown);
  player.finish(56);
  const auto t = store.tournament(1);
  ASSERT_TRUE(t);
  const std::string standings = store.standingsText(*t).value_or("");
  EXPECT_EQ(standings.rfind("3 56 " + names::boardName(shown) + " ", 0), 0u) << standings;
  EXPECT_EQ(standings.find('\n'), standings.size() - 1) << "one player: " << standings;
}

// The fullest name a tournament box holds, already in the standings under someone else: what
// Play Round says names it, and the name offered instead, whole (a message of some 900 bytes).
TEST(TournamentRound, ANameInUseIsToldWholeHoweverManyBytesItsCharactersHold) {
  TournamentServer server("tournament-full-name");
  ASSERT_TRUE(server.start({0, 9, 54, 1, "2099-12-31T18:00:00Z"}));
  scoreserver::ScoreStore& store = server.store;
  const int port = server.port;
  const std::string name = longestnames::times(longestnames::fullDevanagariCharacter(),
                                               view::kTournamentNameCharacters);
  ASSERT_TRUE(names::validName(name));
  ASSERT_TRUE(store.recordTournamentRound(name, 56, 1, 1).empty());
  Profile player("tournament-full-name-app", port);
  player.h.store.setInteger("nameremember-0", 1);
  player.h.store.setString("name-0", name);
  player.open();
  EXPECT_EQ(player.c->onlineUi.tournament.tournamentStatus.text, name + ", Round 0/4, Score 0");
  ASSERT_FALSE(player.play());
  const std::string offered = player.c->onlineUi.tournament.playerName;
  EXPECT_EQ(offered, longestnames::times(longestnames::fullDevanagariCharacter(),
                                         view::kTournamentNameCharacters - 2) + "_2");
  EXPECT_NE(player.note().find("under the name \"" + name + "\""), std::string::npos) << player.note();
  EXPECT_NE(player.note().find("under the name \"" + offered + "\" now"), std::string::npos) << player.note();
}

// What Play Round said about the name in the tournament's box (a free name offered in place of
// one in use, the rounds the server holds under it) goes once the box holds another name, and
// stays while it holds the same name, however typed; a note naming no name stays.
TEST(TournamentRound, ANoteNamingTheBoxsNameGoesWhenTheBoxHoldsAnother) {
  TournamentServer server("tournament-note-follows-box");
  ASSERT_TRUE(server.start({0, 9, 54, 1, "2099-12-31T18:00:00Z"}));
  ASSERT_TRUE(server.store.recordTournamentRound("Jo", 56, 1, 1).empty());
  Profile player("tournament-note-follows-box-app", server.port);
  app::ui::TournamentPanel& panel = player.c->onlineUi.tournament;
  auto type = [&](const std::string& name) {
    panel.playerName = name;
    player.c->onlineTick();
    player.c->onlineTick();
  };
  player.h.store.setInteger("nameremember-0", 1);
  player.h.store.setString("name-0", "Jo");
  player.open();

  // Taken: the note names the name put in the box.
  ASSERT_FALSE(player.play());
  EXPECT_EQ(panel.playerName, "Jo_2");
  EXPECT_NE(player.note().find("Play Round plays under the name \"Jo_2\" now in the box above"), std::string::npos)
      << player.note();
  const std::string taken = player.note();
  type("Jo 2");  // the same name as the boards keep it ("_" for the blank)
  EXPECT_EQ(player.note(), taken);
  type("Kim");
  EXPECT_EQ(player.note(), "") << "the box no longer holds \"Jo_2\"";
  EXPECT_EQ(panel.tournamentStatus.text, "Kim, Round 0/4, Score 0");

  // Behind: one round played here, none under "Kim" on the server.
  player.h.store.setInteger("tournamentMRound-1", 1);
  player.h.store.setInteger("tournamentMScore-1", 56);
  ASSERT_FALSE(player.play());
  EXPECT_NE(player.note().find("has 0 of the 1 round you played under the name \"Kim\""), std::string::npos)
      << player.note();
  type("Kimberly");
  EXPECT_EQ(player.note(), "");
  // Back to "Kim": Play Round tells it again before a round goes on under it.
  type("Kim");
  ASSERT_FALSE(player.play());
  EXPECT_NE(player.note().find("under the name \"Kim\""), std::string::npos) << player.note();

  // A note that names no name stays whatever the box holds.
  panel.tournamentInternetStatus.text = "Standings kept from the last visit";
  type("Kimberly");
  EXPECT_EQ(player.note(), "Standings kept from the last visit");
  EXPECT_FALSE(player.c->gameView);
}

// A fresh profile opens the tournament panel while the score server is down; the server comes
// up; Play Round in the same open panel fetches the tournament the panel lacks, shows it and
// starts the round (the update message is only for a course the game lacks).
TEST(TournamentRound, PlayRoundFetchesTheTournamentWhenTheServerCameBack) {
  const auto dir = testsupport::freshDir("tournament-server-back");
  const int port = onlinetest::closedPort();
  Profile player("tournament-server-back-app", port);
  app::controller& c = *player.c;
  const std::string down = "Not Online: the score server at 127.0.0.1:" + std::to_string(port) + " could not be reached";
  player.open();
  EXPECT_EQ(player.note(), down);
  EXPECT_EQ(c.onlineUi.tournament.tournamentInfo.text, "");
  EXPECT_FALSE(player.play());
  EXPECT_EQ(player.note(), down) << "still down";

  scoreserver::ScoreStore store((dir / "scores.sqlite").string());
  ASSERT_TRUE(store.ok());
  ASSERT_TRUE(store.addTournament({0, 9, 54, 1, "2099-12-31T18:00:00Z"}));
  ASSERT_TRUE(store.recordTournamentRound("Someone", 55, 1, 1).empty());
  scoreserver::ScoreServer server(store);
  ASSERT_EQ(server.start("127.0.0.1", port), port);
  ASSERT_TRUE(player.play()) << player.note() << " / " << c.onlineUi.tournament.tournamentStatus.text;
  EXPECT_TRUE(c.gameView->tourn);
  EXPECT_EQ(c.gameView->course, 9);
  EXPECT_EQ(player.h.store.integerForKey("tournamentId"), 1);
  EXPECT_EQ(player.h.store.integerForKey("tournamentMRound-1"), 1);
  // The panel showed what it fetched: the tournament and its standings.
  EXPECT_NE(c.onlineUi.tournament.tournamentInfo.text.find("Par 54"), std::string::npos);
  EXPECT_EQ(c.onlineUi.tournament.scores[0][0], "1. Someone");
}

// A saved tournament round that cannot be read is set aside; the tournament panel then says which
// round was lost and plays it again, as the score server has none from the player for it.
TEST(TournamentRound, ARoundLostWithItsSavedGameIsPlayedAgain) {
  TournamentServer server("tournament-lost");
  ASSERT_TRUE(server.start({0, 9, 54, 1, "2099-12-31T18:00:00Z"}));
  scoreserver::ScoreStore& store = server.store;
  const int port = server.port;
  Profile player("tournament-lost-app", port);
  app::controller& c = *player.c;
  player.open();
  ASSERT_TRUE(player.play());
  player.finish(56);
  player.h.clock.setWall(player.h.clock.wallSeconds() + 17 * 3600);
  player.open();
  ASSERT_TRUE(player.play());
  // Round 2 is saved, and its saved game then damaged.
  c.updateGLView();
  c.saveGame();
  c.releasePendingView();
  ASSERT_EQ(player.h.store.integerForKey("sgGameSaved"), 1);
  ASSERT_EQ(player.h.store.integerForKey("sgTourn"), 1);
  player.h.store.setInteger("sgPlayers", 9);
  player.open();
  c.playTournament();
  player.pump([&] { return !c.onlineUi.tournament.busy; });
  EXPECT_EQ(c.onlineUi.tournament.tournamentInternetStatus.text, "Use the Resume Saved Game button");
  const size_t before = player.h.alerts.shown.size();
  c.loadGame();
  EXPECT_FALSE(c.gameView);
  ASSERT_GT(player.h.alerts.shown.size(), before);
  EXPECT_NE(player.h.alerts.shown[before].message.find("It was round 2 of the tournament"), std::string::npos)
      << player.h.alerts.shown[before].message;
  // The panel names the lost round and plays it again, from the total of round 1.
  player.open();
  EXPECT_EQ(c.onlineUi.tournament.tournamentStatus.text,
            app::desktopPlayerName() +
                ": Round 2 was lost: its saved game could not be read and was set aside. Play Round plays round 2 "
                "again.");
  ASSERT_TRUE(player.play()) << player.note();
  EXPECT_EQ(c.gameView->tournRound, 2);
  EXPECT_EQ(c.gameView->tournScore, 56);
  player.finish(55);
  const auto t = store.tournament(1);
  EXPECT_EQ(store.standingsText(*t).value_or("").rfind("2 111 ", 0), 0u) << store.standingsText(*t).value_or("");
}

}  // namespace

// Play Round over a saved round of another game asks first, as every new round does: Cancel
// leaves both the saved round and the tournament as they were, Resume plays the saved round, and
// Start New Round plays the tournament's round.
TEST(TournamentRound, PlayRoundOverASavedRoundAsksFirst) {
  TournamentServer server("tournament-ask");
  ASSERT_TRUE(server.start({0, 5, 63, 2, "2099-12-31T18:00:00Z"}));
  const std::filesystem::path& dir = server.dir;
  const int port = server.port;
  for (int answer : {2, 0, 1}) {  // Cancel, Resume Saved Round, Start New Round
    SCOPED_TRACE(answer);
    AppHarness h("tournament-ask-app-" + std::to_string(answer));
    app::controller& c = h.start();
    c.newGameCourse.selectItemWithTag(14);
    ASSERT_TRUE(c.newGame());
    c.updateGLView();
    c.saveGame();
    c.releasePendingView();
    ASSERT_EQ(h.store.integerForKey("sgGameSaved"), 1);
    c.online_ = std::make_unique<online::OnlineService>(onlinetest::localServerClient(),
                                                        "http://127.0.0.1:" + std::to_string(port), dir / "Tarnwick");
    c.internet.state = 1;
    auto pump = [&](auto done) {
      for (int i = 0; i < 5000 && !done(); ++i) {
        c.onlineTick();
        std::this_thread::sleep_for(1ms);
      }
    };
    c.openTournament();
    pump([&] { return !c.onlineUi.tournament.busy; });
    const std::string id = std::to_string(h.store.integerForKey("tournamentId"));
    for (int k = 0; k < 21; ++k)
      h.store.setInteger("defaultcubs2-" + std::to_string(k), (k >= 2 && k <= 12) || k == 19 ? 1 : 0);
    const size_t before = h.alerts.shown.size();
    h.alerts.answers = {answer};
    c.playTournament();
    pump([&] { return c.gameView != nullptr || h.alerts.shown.size() > before; });
    ASSERT_EQ(h.alerts.shown.size(), before + 1);
    EXPECT_EQ(h.alerts.shown.back().title, "Saved Round");
    if (answer == 2) {
      EXPECT_FALSE(c.gameView);
      EXPECT_EQ(h.store.integerForKey("sgGameSaved"), 1);
      EXPECT_EQ(h.store.integerForKey("tournamentMRound-" + id), 0);
      EXPECT_EQ(h.store.integerForKey("tournamentMInGame-" + id), 0);
      continue;
    }
    ASSERT_TRUE(c.gameView);
    EXPECT_FALSE(c.onlineUi.tournament.window.visible);
    if (answer == 0) {
      EXPECT_FALSE(c.gameView->tourn);
      EXPECT_EQ(c.gameView->course, 14);
      EXPECT_EQ(h.store.integerForKey("tournamentMRound-" + id), 0);
    } else {
      EXPECT_TRUE(c.gameView->tourn);
      EXPECT_EQ(c.gameView->course, 5);
      EXPECT_EQ(h.store.integerForKey("tournamentMRound-" + id), 1);
    }
  }
}
