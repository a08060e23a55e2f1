// Addresses the game asks the score server for: boards, tournaments and the submission requests.
#include <gtest/gtest.h>

#include <set>

#include "app/online/requests.h"
#include "platform/web/score_server.h"
#include "platform/user_defaults.h"
#include "platform/web/url.h"
#include "tests/support/test_support.h"

namespace {

using online::Board;
using online::BoardRequest;

// Checks both the server path and the local cache file name for each board request. In these cases
// the third field sets the prefix: 1 gives none, 2 gives "1-", 3 gives "2-", and 7 or 0 give "-".
// A Recent board adds "recent" plus any nonzero fourth field, as a directory in the path and as a
// dash-joined prefix in the cache name.
TEST(BoardAddresses, EachDifficultyAndPeriodHasItsPathAndItsOwnCacheFile) {
  struct Case {
    BoardRequest request;
    const char* path;
    const char* cache;
  };
  const Case cases[] = {
      {{Board::AllTime, 5, 1, 0}, "/Tarnwick2/Highscores5.txt", "Highscores5.txt"},
      {{Board::AllTime, 5, 2, 0}, "/Tarnwick2/Highscores1-5.txt", "Highscores1-5.txt"},
      {{Board::AllTime, 5, 3, 0}, "/Tarnwick2/Highscores2-5.txt", "Highscores2-5.txt"},
      {{Board::AllTime, 5, 7, 0}, "/Tarnwick2/Highscores-5.txt", "Highscores-5.txt"},
      {{Board::Recent, 5, 1, 0}, "/Tarnwick2/recent/Highscores5.txt", "recent-Highscores5.txt"},
      {{Board::Recent, 5, 2, 3}, "/Tarnwick2/recent3/Highscores1-5.txt", "recent3-Highscores1-5.txt"},
      {{Board::Recent, 99, 3, 0}, "/Tarnwick2/recent/Highscores2-99.txt", "recent-Highscores2-99.txt"},
      {{Board::Recent, 12, 0, 2}, "/Tarnwick2/recent2/Highscores-12.txt", "recent2-Highscores-12.txt"},
  };
  // Every cache name goes into a set, so two requests that map to one file leave the set smaller
  // than the case count, and the final size check fails.
  std::set<std::string> caches;
  for (const Case& c : cases) {
    EXPECT_EQ(online::boardPath(c.request), c.path);
    EXPECT_EQ(online::boardCacheName(c.request), c.cache);
    caches.insert(online::boardCacheName(c.request));
  }
  EXPECT_EQ(caches.size(), std::size(cases)) << "two boards share a cache file";
}

TEST(TournamentAddresses, StandingsOfEachTournamentHaveTheirOwnCacheFile) {
  // Both the standings path and the cache name embed the tournament id, so tournaments 12 and 13
  // get distinct cached files.
  EXPECT_EQ(online::standingsPath(12), "/Tarnwick2/tournament/tournament12.txt");
  EXPECT_EQ(online::standingsCacheName(12), "tournament12.txt");
  EXPECT_NE(online::standingsCacheName(12), online::standingsCacheName(13));
  EXPECT_STREQ(online::kCurrentTournamentPath, "/Tarnwick2/tournament/current.txt");
}

// The cases show which bytes stay literal: letters, digits, '_', '-', '.' and '~'. Everything else
// becomes %XX with uppercase hex, including '%', '+', '/' and each byte of a multi-byte UTF-8
// character.
TEST(PercentEncoding, PlainTextPassesAndEverythingElseIsEncoded) {
  const std::pair<const char*, const char*> cases[] = {
      {"Jo_Smith", "Jo_Smith"},
      {"a-b.c~d", "a-b.c~d"},
      {"Jo Smith", "Jo%20Smith"},
      {"x&score=1", "x%26score%3D1"},
      {"'; DROP TABLE rounds;--", "%27%3B%20DROP%20TABLE%20rounds%3B--"},
      {"100%", "100%25"},
      {"Zo\xc3\xab", "Zo%C3%AB"},
      {"a/b?c#d+e", "a%2Fb%3Fc%23d%2Be"},
      {"", ""},
  };
  for (const auto& [text, encoded] : cases) EXPECT_EQ(platform::percentEncode(text), encoded) << text;
  // The string is built with an explicit length of 4, so the embedded NUL is part of the input
  // instead of ending it. It must come out as %00 rather than cutting the text short.
  EXPECT_EQ(platform::percentEncode(std::string("a\0b\n", 4)), "a%00b%0A");
}

// The hole values cycle over 18 holes: pars repeat 3,4,5 and strokes alternate 4,5. That pattern
// produces the dash-joined lists and numbered keys expected below.
online::RoundSubmission sampleRound() {
  online::RoundSubmission round;
  round.name = "Jo_Smith";
  round.score = 70;
  round.submittedScore = 70;
  round.course = 5;
  round.gameMode = 2;
  round.osVersion = 1070;
  round.speedHz = 2400000000ULL;
  round.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
  for (int h = 0; h < 18; ++h) {
    round.pars[static_cast<size_t>(h)] = 3 + h % 3;
    round.strokes[static_cast<size_t>(h)] = 4 + h % 2;
  }
  return round;
}

TEST(SubmissionRequests, NormalRoundSendsCodeBoardsAndHoleResults) {
  const auto round = sampleRound();
  // The code request carries only name, score and course; the code it returns is appended to the
  // later submissions.
  EXPECT_EQ(online::codeRequestPath(round), "/Tarnwick2/hashexample.php?name=Jo_Smith&score=70&course=5");
  // The expected order is two board requests, then two hole-result requests. A gameMode of 2 is
  // sent as diff=1. The renderer loses its spaces to underscores before percent-encoding, so "("
  // arrives as %28.
  const auto paths = online::submissionPaths(round, "abc123");
  ASSERT_EQ(paths.size(), 4u);
  EXPECT_EQ(paths[0],
            "/Tarnwick2/newhighscore.php?name=Jo_Smith&score=70&course=5&code=abc123&diff=1"
            "&macos=1070&speed=2400000000&video=llvmpipe_%28LLVM_15.0.6%2C_256_bits%29&version=2.360000");
  EXPECT_EQ(paths[1], "/Tarnwick2/newhighscore2.php?name=Jo_Smith&score=70&course=5&code=abc123&diff=1&version=2.360000");
  EXPECT_EQ(paths[2],
            "/Tarnwick2/hardholes.php?course=5&pars=3-4-5-3-4-5-3-4-5-3-4-5-3-4-5-3-4-5"
            "&scores=4-5-4-5-4-5-4-5-4-5-4-5-4-5-4-5-4-5&code=abc123");
  // Each value travels under its own key: strokes under "scores", pars under "pars".
  EXPECT_EQ(paths[3].substr(0, 64), "/Tarnwick2/hardholes2.php?course=5&scores1=4&pars1=3&scores2=5&p");
  // Only the start and the end of the numbered list are checked; scores2 to scores17 follow the
  // same alternating pattern.
  EXPECT_NE(paths[3].find("&scores18=5&pars18=5&code=abc123"), std::string::npos);
}

// The round deliberately has score and submittedScore apart, 71 against 81. The boards must
// receive 81 and the tournament request 71.
TEST(SubmissionRequests, TournamentRoundSendsTheCardSumToBoardsAndTheScoreToTheTournament) {
  auto round = sampleRound();
  round.tournament = true;
  round.tournamentId = 12;
  round.tournamentRound = 1;
  round.score = 71;
  round.submittedScore = 81;
  // The code is fetched for the score the boards receive: the server binds it to that score.
  EXPECT_EQ(online::codeRequestPath(round), "/Tarnwick2/hashexample.php?name=Jo_Smith&score=81&course=5");
  const auto paths = online::submissionPaths(round, "c");
  // A tournament round adds a fifth request after the four normal ones.
  ASSERT_EQ(paths.size(), 5u);
  EXPECT_NE(paths[0].find("&score=81&"), std::string::npos);
  EXPECT_NE(paths[1].find("&score=81&"), std::string::npos);
  EXPECT_EQ(paths[4], "/Tarnwick2/tournament.php?name=Jo_Smith&score=71&id=12&round=1");
}

// Type 20 drops both hole-result requests. That leaves two board requests, plus the tournament
// request when the round belongs to a tournament.
TEST(SubmissionRequests, RandomHolesSendNoHoleResults) {
  auto round = sampleRound();
  round.type = 20;
  EXPECT_EQ(online::submissionPaths(round, "c").size(), 2u);
  round.tournament = true;
  const auto paths = online::submissionPaths(round, "c");
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(paths[2].rfind("/Tarnwick2/tournament.php?", 0), 0u);
}

// The name contains separators that would add keys if sent raw. After encoding, no request may
// hold a bare space or a separate score=1 key. The code check is conditional because the
// tournament request carries no code key.
TEST(SubmissionRequests, HostileNameAndCodeArriveEncodedInEveryRequest) {
  auto round = sampleRound();
  round.name = "x&score=1&course=2 <b>";
  round.tournament = true;
  const std::string encoded = "x%26score%3D1%26course%3D2%20%3Cb%3E";
  EXPECT_EQ(online::codeRequestPath(round), "/Tarnwick2/hashexample.php?name=" + encoded + "&score=70&course=5");
  for (const auto& path : online::submissionPaths(round, "a b&c")) {
    EXPECT_EQ(path.find(' '), std::string::npos) << path;
    EXPECT_EQ(path.find("&score=1&"), std::string::npos) << path;
    if (path.find("code=") != std::string::npos) {
      EXPECT_NE(path.find("code=a%20b%26c"), std::string::npos) << path;
    }
  }
}

// versionText always prints six fixed decimals; videoText turns spaces into underscores.
TEST(SubmissionRequests, VersionHasSixDecimals) {
  EXPECT_EQ(online::versionText(2.36), "2.360000");
  EXPECT_EQ(online::videoText("Mesa DRI Intel"), "Mesa_DRI_Intel");
}

TEST(ScoreServerAddress, EnvironmentWinsOverThePreferenceWhichWinsOverTheBuiltInHost) {
  const auto dir = testsupport::freshDir("server-address");
  platform::UserDefaults defaults(dir / "defaults.json");
  {
    // An empty environment value counts as no value. The lookup then falls through to the built-in
    // host, and to the stored preference once one is set.
    testsupport::ScopedEnv unset(platform::kScoreServerEnv, "");
    EXPECT_EQ(platform::scoreServerBase(&defaults), std::string("http://") + platform::kDefaultScoreServer);
    defaults.setString(platform::kScoreServerKey, "scores.example.org:8080");
    EXPECT_EQ(platform::scoreServerBase(&defaults), "http://scores.example.org:8080");
  }
  // An address in the environment beats the stored preference, and it is still used when no
  // defaults object is passed.
  testsupport::ScopedEnv env(platform::kScoreServerEnv, "127.0.0.1:4567");
  EXPECT_EQ(platform::scoreServerBase(&defaults), "http://127.0.0.1:4567");
  EXPECT_EQ(platform::scoreServerBase(nullptr), "http://127.0.0.1:4567");
}

TEST(ScoreServerAddress, ConfiguredTextIsReducedToSchemeHostAndPort) {
  const std::pair<const char*, const char*> cases[] = {
      {"host", "http://host"},
      {"http://host:81/Tarnwick2/x", "http://host:81"},
      {"https://h.example", "https://h.example"},
      {"  127.0.0.1:9000\n", "http://127.0.0.1:9000"},
      {"", ""},
      {"bad host", ""},
      {"ftp://x", ""},
      {"h;rm -rf", ""},
  };
  for (const auto& [configured, base] : cases) EXPECT_EQ(platform::normaliseServerAddress(configured), base) << configured;
}

}  // namespace
