// The checks a tournament round passes before it starts, with the clock passed in.
#include <gtest/gtest.h>

#include "app/online/tournament_rules.h"
#include "names/player_name.h"
#include "tests/names/name_table.h"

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
      {"another round's save was lost", [](auto& p) { p.inGame = true, p.lostRound = 2; }, true,
       TournamentVerdict::ProgressLost},
      {"lost round", [](auto& p) { p.inGame = true, p.lostRound = 1; }, std::nullopt,
       TournamentVerdict::ReplayLostRound},
      {"lost round, started just now", [](auto& p) { p.inGame = true, p.lostRound = 1, p.lastStarted = 0; }, true,
       TournamentVerdict::Play},
      {"lost fourth round", [](auto& p) { p.inGame = true, p.roundsStarted = p.lostRound = 4; }, true,
       TournamentVerdict::Play},
      {"lost round, offline", [](auto& p) { p.inGame = true, p.lostRound = 1; }, false, TournamentVerdict::NotOnline},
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
  // ("started just now": the lost round's own start stamp does not hold its replay back 16 hours.)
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
  EXPECT_STREQ(online::tournamentMessage(TournamentVerdict::UseResume), "Use the Resume Saved Game button");
  auto p = ready();
  p.inGame = true;
  p.roundsStarted = 2;
  EXPECT_EQ(online::progressLostMessage(p),
            "Error: Tournament Progress Lost: round 2 was started and left unfinished without a saved game, so this "
            "tournament is closed to you.");
  p.lostRound = 2;
  EXPECT_EQ(online::progressLostMessage(p),
            "Round 2 was lost: its saved game could not be read and was set aside. Play Round plays round 2 again.");
}

// The standings tell, before a round starts, whether the server holds the rounds this game
// played under the name it will send.
TEST(TournamentRules, NameCheckAgainstTheStandings) {
  const online::StandingsParse standings =
      online::parseStandings("3 56 Jo 2026-12-12\n2 110 Al 2026-12-12\n4 0 Jo_2 2026-12-12\n");
  using Outcome = online::NameCheck::Outcome;
  const struct {
    const char* name;
    int played, sending;
    Outcome outcome;
    int rounds, total;
    int countedHere = 0;  // rounds this game sent under the name and the server counted
  } cases[] = {
      {"Jo", 1, 0, Outcome::Play, 1, 56},      // round 2 next, as the server expects
      {"Jo", 0, 0, Outcome::Taken, 1, 56},     // a new player on a name in use
      {"Kim", 0, 0, Outcome::Play, 0, 0},      // a name the server does not hold
      {"Kim", 1, 0, Outcome::Behind, 0, 0},    // round 1 was refused, or sent under another name
      {"Al", 1, 1, Outcome::Taken, 3, 110},
      {"Al", 3, 1, Outcome::Play, 3, 110},     // round 3 still on its way counts as held
      {"Jo_2", 0, 0, Outcome::Play, 0, 0},
      {"Jo", 0, 0, Outcome::Ahead, 1, 56, 1},  // this game's own round, its progress left behind
      {"Al", 1, 0, Outcome::Ahead, 2, 110, 2},
      {"Al", 1, 0, Outcome::Taken, 2, 110, 1},  // one of the server's rounds is someone else's
  };
  for (const auto& c : cases) {
    const online::NameCheck check = online::checkTournamentName(standings, c.name, c.played, c.sending, c.countedHere);
    EXPECT_EQ(check.outcome, c.outcome) << c.name << " " << c.played;
    EXPECT_EQ(check.serverRounds, c.rounds) << c.name;
    EXPECT_EQ(check.serverTotal, c.total) << c.name;
  }
  EXPECT_EQ(online::freeTournamentName(standings, "Jo", 15), "Jo_3");
  EXPECT_EQ(online::freeTournamentName(standings, "Al", 15), "Al_2");
  EXPECT_EQ(online::freeTournamentName(standings, "Bartholomew_Kim", 15), "Bartholomew_K_2");
  EXPECT_EQ(online::freeTournamentName(standings, "Zo\xc3\xab\xc3\xab\xc3\xab", 5), "Zo\xc3\xab_2");
}

// The standings keep names composed: a name typed with its accent as a mark of its own is found
// there, and a free name offered is one they do not hold in any form.
TEST(TournamentRules, TheNameIsFoundInTheStandingsInWhateverFormItWasTyped) {
  const online::StandingsParse standings =
      online::parseStandings("3 56 Jos\u00e9 2026-12-12\n4 0 Jos\u00e9_2 2026-12-12\n");
  const online::NameCheck check = online::checkTournamentName(standings, "Jose\u0301", 0, 0);
  EXPECT_EQ(check.outcome, online::NameCheck::Outcome::Taken);
  EXPECT_EQ(check.serverRounds, 1);
  EXPECT_EQ(check.serverTotal, 56);
  EXPECT_EQ(online::checkTournamentName(standings, "Jose\u0301", 1, 0).outcome, online::NameCheck::Outcome::Play);
  EXPECT_EQ(online::freeTournamentName(standings, "Jose\u0301", 15), "Jose\u0301_3");
}

// The name offered in place of one in use keeps whole characters as the player counts them: a
// Devanagari name keeps its nukta and vowel signs, and one too long for the suffix loses whole
// characters (conjuncts, syllables, emoji sequences, flags) from its end.
TEST(TournamentRules, TheFreeNameOfferedIsCutByCharacters) {
  const std::string priyanka = "\u092a\u094d\u0930\u093f\u092f\u0902\u0915\u093e_"
                               "\u091a\u094b\u092a\u0921\u093c\u093e";  // प्रियंका_चोपड़ा
  const online::StandingsParse held = online::parseStandings("3 56 " + priyanka + " 2026-12-12\n");
  EXPECT_EQ(online::freeTournamentName(held, priyanka, 15), priyanka + "_2");
  for (const nametable::Spelling& spelling : nametable::spellings()) {
    SCOPED_TRACE(spelling.what);
    const std::string name = nametable::spelled(spelling, 15);
    const online::StandingsParse standings = online::parseStandings("3 56 " + name + " 2026-12-12\n");
    const std::string offered = online::freeTournamentName(standings, name, 15);
    EXPECT_EQ(offered, nametable::spelled(spelling, 13) + "_2");
    EXPECT_EQ(names::nameCharacters(offered), 15);
  }
}

}  // namespace
