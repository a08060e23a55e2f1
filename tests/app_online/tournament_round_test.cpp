// A tournament round started from the tournament panel against the score server on 127.0.0.1:
// the view is made with the tournament's course and difficulty and counts the round.
#include <gtest/gtest.h>

#include <algorithm>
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
  // and sent (`serverUp`: the server is waited for until it has the round).
  void finish(int strokes, bool serverUp = true) {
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
    // The card's locked name box holds the name the round is sent under: as much of the round's
    // name as a tournament name takes.
    EXPECT_EQ(v.scorePanel->cardNames[0], v.names[0]);
    EXPECT_EQ(v.scorePanel->names[0], names::cutToCharacters(v.names[0], view::kTournamentNameCharacters));
    v.releaseInput();
    for (int i = 0; i < 20 && c->gameView; ++i) {
      h.clock.advance(app::kRenderInterval);
      c->updateGLView();
      c->releasePendingView();
    }
    ASSERT_FALSE(c->gameView);
    if (serverUp) pump([&] { return c->onlineService().unsentRounds() == 0 && c->onlineService().idle(); });
    c->onlineTick();
  }
  // The Tournament box as the player types a name in it.
  void type(const std::string& name) {
    c->onlineUi.tournament.playerName = name;
    c->onlineTick();
    c->onlineTick();
  }
  // The panel opened, `name` typed in its box, and Play Round; true when the round started.
  bool playUnder(const std::string& name) {
    open();
    type(name);
    return play();
  }
  void nextDay() { h.clock.setWall(h.clock.wallSeconds() + 17 * 3600); }
  std::string status() const { return c->onlineUi.tournament.tournamentStatus.text; }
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

// A name from Player Names longer than a tournament name: the box opens with its first 15
// characters, the status line names the player by them, and the round is sent and recorded under
// exactly them; Player 1's name stays whole through Play Round and the round's end, so later
// rounds, boards and Player Names keep it (a 20-letter name, a Cyrillic one of 19, and an emoji
// name of 500 bytes that would lose its last five characters).
TEST(TournamentRound, PlayerOnesNameStaysWholeAndOnlyTheNameRecordedIsCut) {
  TournamentServer server("tournament-long-name");
  ASSERT_TRUE(server.start({0, 9, 54, 1, "2099-12-31T18:00:00Z"}));
  scoreserver::ScoreStore& store = server.store;
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";  // 25 bytes
  const std::string names20[] = {"Maximilian Rosenberg",
                                 "\u0410\u043b\u0435\u043a\u0441\u0430\u043d\u0434\u0440\u0430 "
                                 "\u041f\u0435\u0442\u0440\u043e\u0432\u043d\u0430",  // Александра Петровна
                                 longestnames::times(family, 20)};
  std::string standings;
  for (const std::string& typed : names20) {
    SCOPED_TRACE(typed);
    ASSERT_TRUE(names::validName(names::boardName(typed)));
    const std::string shown = names::cutToCharacters(typed, view::kTournamentNameCharacters);
    ASSERT_NE(shown, typed);
    Profile player("tournament-long-name-app-" + std::to_string(typed.size()), server.port);
    player.h.store.setInteger("nameremember-0", 1);
    player.h.store.setString("name-0", typed);
    player.open();
    EXPECT_EQ(player.c->onlineUi.tournament.playerName, shown);
    EXPECT_EQ(player.c->onlineUi.tournament.tournamentStatus.text, shown + ", Round 0/4, Score 0");
    ASSERT_TRUE(player.play()) << player.note();
    EXPECT_EQ(player.h.store.stringForKey("name-0"), typed) << "Play Round keeps Player 1's name whole";
    EXPECT_EQ(player.c->gameView->names[0], typed);
    player.finish(56);
    EXPECT_EQ(player.h.store.stringForKey("name-0"), typed) << "the round's end keeps it whole too";
    EXPECT_EQ(player.h.store.stringForKey("lastgolfer"), shown) << "the name recorded";
    player.open();
    EXPECT_EQ(player.c->onlineUi.tournament.tournamentStatus.text, shown + ", Round 1/4, Score 56");
    standings = store.standingsText(*store.tournament(1)).value_or("");
    EXPECT_NE(standings.find("3 56 " + names::boardName(shown) + " "), std::string::npos) << standings;
  }
  EXPECT_EQ(std::count(standings.begin(), standings.end(), '\n'), 3) << "three players: " << standings;
}

// A player changes the name in the Tournament box and changes it back: each name goes on from the
// rounds played under it. 55 under "Zoë Ångström" (typed with its diaeresis and ring as marks of
// their own), 54 under "Zoe A", then "Zoë Ångström" again: round 2 goes on from 55, and the
// standings hold 109 for her after a round of 54, and 54 for "Zoe A". Nothing is told on the way,
// the profile and the server agreeing for each name.
TEST(TournamentRound, TheTotalFollowsTheNameEachRoundIsPlayedUnder) {
  TournamentServer server("tournament-name-back");
  ASSERT_TRUE(server.start({0, 9, 54, 1, "2099-12-31T18:00:00Z"}));
  const std::string zoe = "Zoe\u0308 A\u030angstro\u0308m";
  Profile player("tournament-name-back-app", server.port);
  ASSERT_TRUE(player.playUnder(zoe)) << player.note();
  player.finish(55);

  player.nextDay();
  player.open();
  player.type("Zoe A");
  EXPECT_EQ(player.status(), "Zoe A, Round 0/4, Score 0") << "no round was played under \"Zoe A\"";
  ASSERT_TRUE(player.play()) << "nothing to tell: " << player.note();
  EXPECT_EQ(player.c->gameView->tournRound, 1);
  EXPECT_EQ(player.c->gameView->tournScore, 0);
  player.finish(54);
  player.open();
  EXPECT_EQ(player.status(), "Zoe A, Round 1/4, Score 54");

  player.nextDay();
  player.open();
  player.type(zoe);
  EXPECT_EQ(player.status(), zoe + ", Round 1/4, Score 55");
  ASSERT_TRUE(player.play()) << "nothing to tell: " << player.note();
  EXPECT_EQ(player.c->gameView->tournRound, 2);
  EXPECT_EQ(player.c->gameView->tournScore, 55) << "round 2 goes on from the total of \"Zoë Ångström\"";
  player.finish(54);
  player.open();
  EXPECT_EQ(player.status(), zoe + ", Round 2/4, Score 109");
  const std::string standings = server.store.standingsText(*server.store.tournament(1)).value_or("");
  EXPECT_NE(standings.find("2 109 " + online::keptName(zoe) + " "), std::string::npos) << standings;
  EXPECT_NE(standings.find("3 54 Zoe_A "), std::string::npos) << standings;
  // The panel's standings add up: 109 over two rounds of par 54.
  const auto& rows = player.c->onlineUi.tournament.scores;
  EXPECT_EQ(rows[0][0], "1. Zoe_A");
  EXPECT_EQ(rows[1][0], "2. " + online::keptName(zoe));
  EXPECT_EQ(rows[1][3], "109      + 1");
  EXPECT_EQ(player.h.alerts.shown.size(), 0u);
}

// The same with the round under "Zoe A" played while the score server is down: it is kept, sent
// when the server is back, and counted under "Zoe A" alone; round 2 under "Zoë Ångström" still
// goes on from 55.
TEST(TournamentRound, ARoundKeptWhileTheServerWasDownCountsUnderItsOwnName) {
  TournamentServer server("tournament-name-offline");
  ASSERT_TRUE(server.start({0, 9, 54, 1, "2099-12-31T18:00:00Z"}));
  const std::string zoe = "Zo\u00eb \u00c5ngstr\u00f6m";
  Profile player("tournament-name-offline-app", server.port);
  ASSERT_TRUE(player.playUnder(zoe)) << player.note();
  player.finish(55);
  player.nextDay();
  ASSERT_TRUE(player.playUnder("Zoe A")) << player.note();
  server.server.stop();  // the server goes down during the round
  player.finish(54, false);
  EXPECT_EQ(player.c->onlineService().unsentRounds(), 1);
  // Counted here under "Zoe A", waiting to be sent.
  EXPECT_EQ(player.h.store.stringForKey("tournamentMName-1"), "Zoe A");
  EXPECT_EQ(player.h.store.integerForKey("tournamentMRound-1"), 1);
  EXPECT_EQ(player.h.store.integerForKey("tournamentMScore-1"), 54);

  player.nextDay();
  scoreserver::ScoreServer back(server.store);
  ASSERT_EQ(back.start("127.0.0.1", server.port), server.port);
  player.open();
  player.type(zoe);
  EXPECT_EQ(player.status(), zoe + ", Round 1/4, Score 55");
  ASSERT_TRUE(player.play()) << player.note();
  EXPECT_EQ(player.c->gameView->tournRound, 2);
  EXPECT_EQ(player.c->gameView->tournScore, 55);
  player.finish(54);
  EXPECT_EQ(player.c->onlineService().unsentRounds(), 0);
  const std::string standings = server.store.standingsText(*server.store.tournament(1)).value_or("");
  EXPECT_NE(standings.find("2 109 " + online::keptName(zoe) + " "), std::string::npos) << standings;
  EXPECT_NE(standings.find("3 54 Zoe_A "), std::string::npos) << standings;
}

// A profile kept before the progress was held by name, its one total mixed from two names'
// rounds: Play Round tells the name the rounds were played under, the server's total for it and
// this game's, and the round then goes on from the server's.
TEST(TournamentRound, AMixedTotalFromBeforeIsToldAndTheServersIsPlayedOn) {
  TournamentServer server("tournament-mixed-total");
  ASSERT_TRUE(server.start({0, 9, 54, 1, "2099-12-31T18:00:00Z"}));
  ASSERT_TRUE(server.store.recordTournamentRound("Kim_Lee", 55, 1, 1).empty());
  Profile player("tournament-mixed-total-app", server.port);
  player.h.store.setInteger("nameremember-0", 1);
  player.h.store.setString("name-0", "Kim Lee");
  player.h.store.setInteger("tournamentId", 1);
  player.h.store.setInteger("tournamentMRound-1", 1);
  player.h.store.setInteger("tournamentMScore-1", 54);
  player.open();
  EXPECT_EQ(player.status(), "Kim Lee, Round 1/4, Score 54");
  ASSERT_FALSE(player.play());
  EXPECT_EQ(player.note(),
            "The score server has your 1 round under the name \"Kim_Lee\" at a total of 55, where this game has 54 "
            "for that name. Play Round plays round 2 under this name, going on from the server's total of 55; you "
            "may type another name.");
  EXPECT_EQ(player.h.store.integerForKey("tournamentMScore-1"), 54) << "nothing written before the round";
  ASSERT_TRUE(player.play()) << player.note();
  EXPECT_EQ(player.c->gameView->tournRound, 2);
  EXPECT_EQ(player.c->gameView->tournScore, 55);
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

  // Behind: one round played here under "Kim", none under it on the server.
  player.h.store.setString("tournamentMName-1", "Kim");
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
