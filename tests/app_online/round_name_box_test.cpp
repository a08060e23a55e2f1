// A tournament round the score server refuses for its name, through the controller: the
// tournament's progress leaves it out, the player is asked for another name (judged by the
// server's rule before anything is sent), and once the server has the round under that name the
// progress counts it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/online/unsent_rounds.h"
#include "tests/app/app_harness.h"
#include "tools/scoreserver/score_server.h"
#include "tools/scoreserver/score_store.h"

namespace {

using namespace std::chrono_literals;

template <typename Done>
bool pump(app::controller& c, Done done) {
  for (int i = 0; i < 20000 && !done(); ++i) {
    c.onlineTick();
    std::this_thread::sleep_for(1ms);
  }
  return done();
}

}  // namespace

TEST(RoundNameBox, ATournamentRoundRefusedForItsNameCountsOnlyOnceSentUnderAnotherName) {
  const auto dir = testsupport::freshDir("round-name-box");
  scoreserver::ScoreStore server_store((dir / "scores.sqlite").string());
  ASSERT_TRUE(server_store.addTournament({0, 5, 72, 3, "2099-12-31T18:00:00Z"}));
  scoreserver::ScoreServer server(server_store);
  const int port = server.start("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  AppHarness h("round-name-box-app");
  app::controller& c = h.start();
  c.online_ = std::make_unique<online::OnlineService>(platform::makeCurlWebClient({500ms, 1000ms, 64 * 1024}),
                                                      "http://127.0.0.1:" + std::to_string(port), dir / "Tarnwick");
  c.internet.state = 1;
  // Round 1 of the tournament just ended as the round's end records it.
  const std::string mixed = "J\xd0\xb0" "ck";
  h.store.setInteger("tournamentId", 1);
  h.store.setInteger("tournamentMRound-1", 1);
  h.store.setInteger("tournamentMScore-1", 76);
  h.store.setInteger("tournamentMInGame-1", 0);
  h.store.setString("name-0", mixed);
  online::RoundSubmission round;
  round.name = mixed;
  round.score = 76;
  round.submittedScore = 76;
  round.course = 5;
  round.gameMode = 3;
  round.pars.fill(4);
  round.strokes.fill(4);
  round.strokes[0] = 8;
  round.tournament = true;
  round.tournamentId = 1;
  round.tournamentRound = 1;
  c.onlineService().submitRound(round, {}, online::roundKey("00000000000000ab", 0));
  ASSERT_TRUE(pump(c, [&] { return c.roundNameBox.open && c.online_->idle(); }));
  c.onlineTick();
  // Not counted while the server does not have it.
  EXPECT_EQ(h.store.integerForKey("tournamentMRound-1"), 0);
  EXPECT_EQ(h.store.integerForKey("tournamentMScore-1"), 0);
  EXPECT_EQ(server_store.count("rounds"), 0);
  const app::RoundNameBox& box = c.roundNameBox;
  EXPECT_EQ(box.name, mixed);
  for (const char* words : {"refused your round", "U+0430", "The round is kept", "round 1 of the tournament"})
    EXPECT_NE(box.message.find(words), std::string::npos) << words << " in: " << box.message;

  // Later: not asked again in this run; the next start asks again.
  c.putOffRoundName();
  for (int i = 0; i < 20; ++i) c.onlineTick();
  EXPECT_FALSE(c.roundNameBox.open);
  c.roundNamesPutOff_.clear();
  c.onlineTick();
  ASSERT_TRUE(c.roundNameBox.open);

  // Names the server would refuse too are told in the box, and nothing is sent.
  struct Case {
    const char* typed;
    const char* told;
  };
  const Case refused[] = {
      {"   ", "Type a name"},
      {"J\xd0\xb0" "ck", "would not take this name either"},
      {"Jo\xe2\x80\x8bhn", "would not take this name either"},
      {"ABCDEFGHIJKLMNOPQRSTUV", "longer than 20 characters"},
  };
  for (const Case& t : refused) {
    SCOPED_TRACE(t.typed);
    c.roundNameBox.name = t.typed;
    c.sendRoundUnderName();
    EXPECT_TRUE(c.roundNameBox.open);
    EXPECT_NE(c.roundNameBox.problem.find(t.told), std::string::npos) << c.roundNameBox.problem;
    EXPECT_TRUE(c.online_->idle());
  }
  EXPECT_EQ(server_store.count("codes"), 0);

  c.roundNameBox.name = " Jack ";
  c.sendRoundUnderName();
  EXPECT_TRUE(c.roundNameBox.sending) << "the box waits for the server's answer";
  ASSERT_TRUE(pump(c, [&] { return c.online_->idle() && c.online_->unsentRounds() == 0; }));
  c.onlineTick();
  EXPECT_EQ(server_store.count("rounds"), 1);
  EXPECT_EQ(server_store.count("tournament_rounds"), 1);
  EXPECT_EQ(h.store.integerForKey("tournamentMRound-1"), 1) << "counted now that the server has it";
  EXPECT_EQ(h.store.integerForKey("tournamentMScore-1"), 76);
  EXPECT_EQ(h.store.stringForKey("name-0"), "Jack") << "the tournament's next rounds go under the same name";
  EXPECT_FALSE(c.roundNameBox.open);
  EXPECT_NE(c.onlineUi.highScores.submissionNote.text.find("under the name \"Jack\""), std::string::npos);
  server.stop();
}
