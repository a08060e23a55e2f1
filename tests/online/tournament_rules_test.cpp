// The checks a tournament round passes before it starts, with the clock passed in.
#include <gtest/gtest.h>

#include "app/online/tournament_rules.h"

namespace {

using online::TournamentVerdict;

constexpr std::time_t kClosing = 1798740000;  // 2026-12-31T18:00:00Z
constexpr std::time_t kHour = 3600;

online::TournamentProgress ready() {
  online::TournamentProgress p;
  p.id = 12;
  p.roundsStarted = 1;
  p.course = 5;
  p.closing = "2026-12-31T18:00:00Z";
  p.lastStarted = static_cast<double>(kClosing - 10 * 24 * kHour);
  return p;
}

TEST(TournamentRules, EachRuleRefusesWithItsMessageInTheOrderGiven) {
  const std::time_t now = kClosing - 5 * 24 * kHour;
  struct Case {
    const char* what;
    void (*change)(online::TournamentProgress&);
    std::optional<bool> reachable;
    TournamentVerdict verdict;
  };
  const Case cases[] = {
      {"all checks pass", [](auto&) {}, true, TournamentVerdict::Play},
      {"reachability not yet tested", [](auto&) {}, std::nullopt, TournamentVerdict::CheckReachability},
      {"offline", [](auto&) {}, false, TournamentVerdict::NotOnline},
      {"saved tournament round", [](auto& p) { p.gameSaved = p.savedIsTournament = true; }, std::nullopt,
       TournamentVerdict::UseResume},
      {"saved round of another kind", [](auto& p) { p.gameSaved = true; }, true, TournamentVerdict::Play},
      {"round left unfinished", [](auto& p) { p.inGame = true; }, std::nullopt, TournamentVerdict::ProgressLost},
      {"fifth round", [](auto& p) { p.roundsStarted = 4; }, std::nullopt, TournamentVerdict::AllRoundsStarted},
      {"fourth round", [](auto& p) { p.roundsStarted = 3; }, true, TournamentVerdict::Play},
      {"course 82", [](auto& p) { p.course = 82; }, true, TournamentVerdict::CourseNotDownloaded},
      {"course 35", [](auto& p) { p.course = 35; }, true, TournamentVerdict::CourseNotDownloaded},
      {"course 49", [](auto& p) { p.course = 49; }, true, TournamentVerdict::CourseNotDownloaded},
      {"course 51", [](auto& p) { p.course = 51; }, true, TournamentVerdict::CourseNotDownloaded},
      {"course 80", [](auto& p) { p.course = 80; }, true, TournamentVerdict::CourseNotDownloaded},
      {"course 0", [](auto& p) { p.course = 0; }, true, TournamentVerdict::CourseNotDownloaded},
      {"course -3", [](auto& p) { p.course = -3; }, true, TournamentVerdict::CourseNotDownloaded},
      {"course 50", [](auto& p) { p.course = 50; }, true, TournamentVerdict::Play},
      {"course 81", [](auto& p) { p.course = 81; }, true, TournamentVerdict::Play},
      {"closing date unparsable", [](auto& p) { p.closing = "Dec 31"; }, true, TournamentVerdict::Expired},
      {"closing date empty", [](auto& p) { p.closing.clear(); }, true, TournamentVerdict::Expired},
  };
  for (const Case& c : cases) {
    auto progress = ready();
    c.change(progress);
    const auto verdict = online::checkTournamentRound(progress, c.reachable, now);
    EXPECT_EQ(verdict, c.verdict) << c.what << ": " << online::tournamentMessage(verdict);
  }
}

TEST(TournamentRules, ClosingTimeAndSixteenHourSpacing) {
  auto p = ready();
  EXPECT_EQ(online::checkTournamentRound(p, true, kClosing - 5 * kHour), TournamentVerdict::Expired);
  EXPECT_EQ(online::checkTournamentRound(p, true, kClosing - 7 * kHour), TournamentVerdict::Play);
  EXPECT_EQ(online::checkTournamentRound(p, true, kClosing + kHour), TournamentVerdict::Expired);

  const std::time_t now = kClosing - 3 * 24 * kHour;
  p.lastStarted = static_cast<double>(now - 15 * kHour);
  EXPECT_EQ(online::checkTournamentRound(p, true, now), TournamentVerdict::TooSoon);
  p.lastStarted = static_cast<double>(now - 16 * kHour - 5 * 60);
  EXPECT_EQ(online::checkTournamentRound(p, true, now), TournamentVerdict::Play);
  p.lastStarted = 0;  // never played
  EXPECT_EQ(online::checkTournamentRound(p, true, now), TournamentVerdict::Play);
}

TEST(TournamentRules, MessagesAndWhereTheyShow) {
  EXPECT_STREQ(online::tournamentMessage(TournamentVerdict::TooSoon),
               "Please wait at least 16 hours to continue the tournament");
  EXPECT_STREQ(online::tournamentMessage(TournamentVerdict::Expired),
               "Tournament expired. Check top screen for future dates");
  EXPECT_STREQ(online::tournamentMessage(TournamentVerdict::CourseNotDownloaded),
               "Course not downloaded, please update Tarnwick to the newest version");
  EXPECT_TRUE(online::isStatusLine(TournamentVerdict::TooSoon));
  EXPECT_FALSE(online::isStatusLine(TournamentVerdict::NotOnline));
  EXPECT_STREQ(online::tournamentMessage(TournamentVerdict::Play), "");
}

}  // namespace
