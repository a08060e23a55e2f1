// Against the score server on 127.0.0.1: a round the server refuses for its name is kept until the
// player gives another name and is then sent once under it; the tournament hears of both; a
// server that asks for time is quoted in its own words.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/online/online_service.h"
#include "app/online/unsent_rounds.h"
#include "tests/support/test_support.h"
#include "tools/scoreserver/score_server.h"
#include "tools/scoreserver/score_store.h"

namespace {

using namespace std::chrono_literals;
using online::OnlineService;
using online::SubmissionOutcome;

struct Server {
  explicit Server(const std::string& name) : dir(testsupport::freshDir(name)), store((dir / "scores.sqlite").string()) {
    server = std::make_unique<scoreserver::ScoreServer>(store);
    port = server->start("127.0.0.1", 0);
  }
  std::unique_ptr<OnlineService> service() const {
    return std::make_unique<OnlineService>(platform::makeCurlWebClient({500ms, 1000ms, 64 * 1024}),
                                           "http://127.0.0.1:" + std::to_string(port), dir / "Tarnwick");
  }
  std::filesystem::path dir;
  scoreserver::ScoreStore store;
  std::unique_ptr<scoreserver::ScoreServer> server;
  int port = 0;
};

online::SubmissionResult await(OnlineService& service, std::optional<online::SubmissionResult>& result) {
  for (int i = 0; i < 10000 && !result; ++i) {
    service.poll();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(result.has_value());
  return result.value_or(online::SubmissionResult{});
}

online::SubmissionResult submit(OnlineService& service, const online::RoundSubmission& round, const std::string& key) {
  std::optional<online::SubmissionResult> result;
  service.submitRound(round, [&](const auto& s) { result = s; }, key);
  return await(service, result);
}

online::RoundSubmission tournamentRound(const std::string& name) {
  online::RoundSubmission r;
  r.name = name;
  r.submittedScore = 74;  // the card's sum
  r.score = 74;           // the tournament's running total after round 1
  r.course = 5;
  r.gameMode = 3;
  r.pars.fill(4);
  r.strokes.fill(4);
  r.strokes[0] = 6;
  r.tournament = true;
  r.tournamentId = 1;
  r.tournamentRound = 1;
  return r;
}

}  // namespace

TEST(RoundName, ARoundRefusedForItsNameIsKeptAcrossAStartAndSentOnceUnderTheNextName) {
  Server s("round-name-refused");
  ASSERT_GT(s.port, 0);
  ASSERT_TRUE(s.store.addTournament({0, 5, 72, 3, "2099-12-31T18:00:00Z"}));
  const std::string key = online::roundKey("0123456789abcdef", 0);
  const std::string mixed = "J\xd0\xb0" "ck";  // a Cyrillic a among Latin letters
  {
    auto service = s.service();
    const auto refused = submit(*service, tournamentRound(mixed), key);
    EXPECT_EQ(refused.outcome, SubmissionOutcome::NameRefused);
    EXPECT_EQ(refused.problem.rfind("name: U+0430", 0), 0u) << refused.problem;
    EXPECT_EQ(service->unsentRounds(), 1) << "kept";
    EXPECT_NE(service->submissionNote().find("give another name"), std::string::npos) << service->submissionNote();
    const auto changes = service->takeTournamentChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FALSE(changes[0].counted);
    EXPECT_EQ(changes[0].round, 1);
    EXPECT_EQ(changes[0].roundStrokes, 74);
    // Not counted as waiting under its old name, and never sent again by itself.
    EXPECT_EQ(service->unsentTournamentRounds(1, mixed), 0);
    for (const double at : {0.0, 1000.0, 5000.0}) {
      service->tick(at);
      EXPECT_TRUE(service->idle());
    }
  }
  EXPECT_EQ(s.store.count("codes"), 0);
  EXPECT_EQ(s.store.count("rounds"), 0);

  auto service = s.service();  // the next start
  auto waiting = service->roundsAwaitingName();
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(waiting[0].key, key);
  EXPECT_EQ(waiting[0].round.name, mixed);
  EXPECT_EQ(waiting[0].why.rfind("name: U+0430", 0), 0u);
  service->tick(0);
  EXPECT_TRUE(service->idle());
  // The same round finished again (its saved game brought back) is not sent under the old name.
  EXPECT_EQ(submit(*service, tournamentRound(mixed), key).outcome, SubmissionOutcome::NameRefused);
  EXPECT_EQ(s.store.count("codes"), 0);

  std::optional<online::SubmissionResult> result;
  ASSERT_TRUE(service->sendUnderName(key, "Jack", [&](const auto& r) { result = r; }));
  EXPECT_FALSE(service->sendUnderName(key, "Jake")) << "once";
  const auto sent = await(*service, result);
  EXPECT_EQ(sent.outcome, SubmissionOutcome::Sent);
  EXPECT_TRUE(sent.renamed);
  EXPECT_EQ(sent.name, "Jack");
  EXPECT_EQ(service->submissionNote(), "Your round was sent to the score server under the name \"Jack\".");
  const auto changes = service->takeTournamentChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(changes[0].counted);
  EXPECT_EQ(changes[0].score, 74);
  EXPECT_EQ(s.store.count("rounds"), 1);
  EXPECT_EQ(s.store.count("tournament_rounds"), 1);
  EXPECT_EQ(service->unsentRounds(), 0);
  EXPECT_TRUE(service->roundsAwaitingName().empty());
  // Finished once more, it is known as sent.
  const auto again = submit(*service, tournamentRound(mixed), key);
  EXPECT_EQ(again.outcome, SubmissionOutcome::Sent);
  EXPECT_EQ(s.store.count("rounds"), 1);
  EXPECT_EQ(s.store.count("tournament_rounds"), 1);

  // A round the player will not send leaves the list for good.
  const std::string other = online::roundKey("0123456789abcdef", 1);
  EXPECT_EQ(submit(*service, tournamentRound(mixed), other).outcome, SubmissionOutcome::NameRefused);
  EXPECT_TRUE(service->dropAwaitingName(other));
  EXPECT_FALSE(service->dropAwaitingName(other));
  EXPECT_EQ(service->unsentRounds(), 0);
  EXPECT_EQ(submit(*service, tournamentRound(mixed), other).outcome, SubmissionOutcome::Dropped)
      << "not sent again, nor told as sent";
  EXPECT_EQ(s.store.count("codes"), 1);
}

// The server holds too many unused codes for the name and says so with a 429: the player reads
// its words and when the round goes again, never a bare status.
TEST(RoundName, AServerThatAsksForTimeIsQuotedAndTheWaitIsTold) {
  Server s("round-name-too-many-codes");
  ASSERT_GT(s.port, 0);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(s.store.issueCode("Jo", 70, 5, "127.0.0.1", nullptr));
  auto service = s.service();
  service->tick(100);
  auto round = tournamentRound("Jo");
  round.tournament = false;
  const auto kept = submit(*service, round, {});
  EXPECT_EQ(kept.outcome, SubmissionOutcome::Kept);
  EXPECT_EQ(kept.answerStatus, 429);
  EXPECT_EQ(kept.problem, "too many codes: 10 codes for this name from this address not used by a round yet; send it again "
            "later");
  EXPECT_EQ(service->submissionNote(),
            "Your round could not be sent now; the score server said: \"too many codes: 10 codes for this name from "
            "this address not used by a round yet; send it again later\". It is kept and will be sent again in "
            "60 seconds.");
  EXPECT_EQ(service->submissionNote().find("HTTP status"), std::string::npos);
}
