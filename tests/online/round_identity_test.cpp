// A round's identity on its way to the score server, and the unsent-rounds file's record of a
// round waiting for another name.
#include <gtest/gtest.h>

#include "app/online/online_service.h"
#include "app/online/requests.h"
#include "app/online/round_submitter.h"
#include "app/online/unsent_rounds.h"
#include "platform/web/web_client.h"
#include "tests/support/test_support.h"

namespace {

online::RoundSubmission sample() {
  online::RoundSubmission r;
  r.name = "Jo";
  r.score = r.submittedScore = 70;
  r.course = 5;
  r.pars.fill(4);
  r.strokes.fill(4);
  return r;
}

}  // namespace

TEST(RoundIdentity, TheCodeRequestCarriesTheRoundKeyWhenTheRoundHasOne) {
  auto r = sample();
  EXPECT_EQ(online::codeRequestPath(r), "/Tarnwick2/hashexample.php?name=Jo&score=70&course=5");
  r.roundKey = online::roundKey("0123456789abcdef", 2);
  EXPECT_EQ(online::codeRequestPath(r),
            "/Tarnwick2/hashexample.php?name=Jo&score=70&course=5&roundkey=0123456789abcdefp2");
  // Only the code request: the server finds the round by it and answers with the code it holds.
  for (const std::string& path : online::submissionPaths(r, "c")) EXPECT_EQ(path.find("roundkey"), std::string::npos);
}

TEST(RoundIdentity, TheSubmitterGivesEachGolferOfTheRoundItsKey) {
  online::OnlineService service(platform::makeCurlWebClient(), "http://127.0.0.1:9",
                                testsupport::freshDir("round-identity-submitter"));
  online::RoundSubmitter submitter(service, {});
  view::ScoreSubmissionRequest request;
  request.name = "Jo";
  request.number = 3;
  EXPECT_EQ(submitter.roundOf(request).roundKey, "");
  request.roundId = "00000000deadbeef";
  EXPECT_EQ(submitter.roundOf(request).roundKey, "00000000deadbeefp3");
}

TEST(RoundIdentity, TheUnsentFileKeepsARoundWaitingForANameAndReadsOlderLines) {
  online::UnsentRound waiting;
  waiting.key = "0123456789abcdefp1";
  waiting.round = sample();
  waiting.round.name = "J\xd0\xb0" "ck";
  waiting.awaitingName = true;
  waiting.why = "name: U+0430 CYRILLIC SMALL LETTER A\tmixed";
  online::UnsentRound renamed = waiting;
  renamed.key = "00000000000000aa";  // a round without the game's identity
  renamed.awaitingName = false;
  renamed.why.clear();
  renamed.renamed = true;
  const std::string text = online::formatUnsentRounds({waiting, renamed});
  const auto back = online::parseUnsentRounds(text);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_TRUE(back[0].awaitingName);
  EXPECT_EQ(back[0].why, waiting.why);
  EXPECT_EQ(back[0].round.name, waiting.round.name);
  EXPECT_EQ(back[0].round.roundKey, "0123456789abcdefp1") << "the identity comes back with the round";
  EXPECT_FALSE(back[1].awaitingName);
  EXPECT_TRUE(back[1].renamed);
  EXPECT_EQ(back[1].round.roundKey, "");
  EXPECT_EQ(online::formatUnsentRounds(back), text);

  // A line written before rounds could wait for a name reads as a round sent as it is; a flag
  // that does not read drops the line, as any damaged field does.
  std::string older = online::formatUnsentRounds({renamed});
  older.erase(older.find("\trenamed=1"), 10);
  const auto plain = online::parseUnsentRounds(older);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_FALSE(plain[0].awaitingName);
  EXPECT_FALSE(plain[0].renamed);
  std::string damaged = text;
  damaged.replace(damaged.find("rename=1"), 8, "rename=7");
  EXPECT_EQ(online::parseUnsentRounds(damaged).size(), 1u);
  // Older games kept a renderer of up to 256 bytes: it reads, kept as much as the server takes.
  std::string longRenderer = older;
  longRenderer.insert(longRenderer.find("\trenderer=") + 10, std::string(256, 'r'));
  const auto fromOlder = online::parseUnsentRounds(longRenderer);
  ASSERT_EQ(fromOlder.size(), 1u);
  EXPECT_EQ(fromOlder[0].round.renderer, std::string(online::kMaxKeptRendererBytes, 'r'));
}
