// A tournament round started from the tournament panel against the score server on 127.0.0.1:
// the view is made with the tournament's course and difficulty and counts the round.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/app/app_harness.h"
#include "tools/scoreserver/score_server.h"
#include "tools/scoreserver/score_store.h"

namespace {

using namespace std::chrono_literals;

TEST(TournamentRound, PlayStartsTheTournamentsCourseAsATournamentRound) {
  const auto dir = testsupport::freshDir("tournament-round");
  scoreserver::ScoreStore store((dir / "scores.sqlite").string());
  ASSERT_TRUE(store.ok());
  ASSERT_TRUE(store.addTournament({0, 5, 63, 2, "2099-12-31T18:00:00Z"}));
  scoreserver::ScoreServer server(store);
  const int port = server.start("127.0.0.1", 0);
  ASSERT_GT(port, 0);

  AppHarness h("tournament-round-app");
  app::controller& c = h.start();
  c.online_ = std::make_unique<online::OnlineService>(platform::makeCurlWebClient({500ms, 1000ms, 64 * 1024}),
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
  EXPECT_EQ(c.onlineUi.tournament.tournamentStatus.text, "Player 1, Round 0/4, Score 0");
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
  EXPECT_EQ(c.onlineUi.tournament.tournamentInternetStatus.text, "Error: Tournament Progress Lost");
}

// A tournament round the server will not count (another player already sent that round under the
// same name) is told in an alert, once, wherever the player is.
TEST(TournamentRound, ARoundRefusedForItsNameIsToldInAnAlert) {
  const auto dir = testsupport::freshDir("tournament-refused");
  scoreserver::ScoreStore store((dir / "scores.sqlite").string());
  ASSERT_TRUE(store.ok());
  ASSERT_TRUE(store.addTournament({0, 5, 72, 1, "2099-12-31T18:00:00Z"}));
  scoreserver::ScoreServer server(store);
  const int port = server.start("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  ASSERT_TRUE(store.recordTournamentRound("Nobody", 70, 1, 1).empty());  // someone else's round 1

  AppHarness h("tournament-refused-app");
  app::controller& c = h.start();
  c.online_ = std::make_unique<online::OnlineService>(platform::makeCurlWebClient({500ms, 1000ms, 64 * 1024}),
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
    r.strokes[hole] = 4;
    r.pars[hole] = 4;
  }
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
}

}  // namespace
