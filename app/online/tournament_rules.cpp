/*
 * Decides whether a tournament round may start and what the server's standings mean for the name
 * it is played under. checkTournamentRound applies the checks in a fixed order and returns the
 * first verdict that applies. Until `reachable` is given it stops at CheckReachability or
 * ReplayLostRound, so it is called again once the reachability test has run. tournamentMessage,
 * isStatusLine and progressLostMessage turn verdicts into panel text. checkTournamentName and
 * freeTournamentName compare names only in their kept form.
 */
#include "app/online/tournament_rules.h"

#include <set>

#include "app/online/parsers.h"
#include "names/player_name.h"

namespace online {

bool tournamentCourseAvailable(int course) { return (course >= 1 && course <= 34) || course == 50 || course == 81; }

TournamentVerdict checkTournamentRound(const TournamentProgress& p, std::optional<bool> reachable, std::time_t now) {
  // A saved tournament round is resumed before any other check, even one that would report lost
  // progress.
  if (p.gameSaved && p.savedIsTournament && p.roundsStarted != 0) return TournamentVerdict::UseResume;
  const bool replay = replaysLostRound(p);
  // In a game without a lost-round replay means a round was started and never finished.
  if (p.inGame && !replay) return TournamentVerdict::ProgressLost;
  // A replayed round is already counted in roundsStarted, so one more is allowed. Replaying round
  // 4 gives roundsStarted 4, which is not above 4.
  if (p.roundsStarted > (replay ? 4 : 3)) return TournamentVerdict::AllRoundsStarted;
  if (!reachable) return replay ? TournamentVerdict::ReplayLostRound : TournamentVerdict::CheckReachability;
  if (!*reachable) return TournamentVerdict::NotOnline;
  if (!tournamentCourseAvailable(p.course)) return TournamentVerdict::CourseNotDownloaded;
  // Whole seconds, not the 32-bit floats of the stored keys, which are 128 s coarse today.
  const auto closing = parseClosingDate(p.closing);
  // An unreadable closing date counts as expired, and so does one less than a quarter day (6
  // hours) ahead. Closing in 5 hours gives -0.208, which is above -0.25 and so expired. Closing in
  // 7 hours gives -0.29, which passes.
  if (!closing || (static_cast<double>(now) - static_cast<double>(*closing)) / 86400.0 > -0.25)
    return TournamentVerdict::Expired;
  // A lost round played again keeps to the wait its first start kept.
  if (!replay && (static_cast<double>(now) - p.lastStarted) / 86400.0 < 0.667) return TournamentVerdict::TooSoon;
  return TournamentVerdict::Play;
}

const char* tournamentMessage(TournamentVerdict verdict) {
  switch (verdict) {
    case TournamentVerdict::Play:
    case TournamentVerdict::CheckReachability:
    // These verdicts refuse nothing, so they carry no text.
    case TournamentVerdict::ReplayLostRound: return "";
    case TournamentVerdict::UseResume: return "Use the Resume Saved Game button";
    case TournamentVerdict::ProgressLost: return "Error: Tournament Progress Lost";
    case TournamentVerdict::AllRoundsStarted: return "All four rounds already started";
    case TournamentVerdict::NotOnline: return "Not Online";
    case TournamentVerdict::CourseNotDownloaded: return "Course not downloaded, please update Tarnwick to the newest version";
    case TournamentVerdict::Expired: return "Tournament expired. Check top screen for future dates";
    case TournamentVerdict::TooSoon: return "Please wait at least 16 hours to continue the tournament";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

std::string progressLostMessage(const TournamentProgress& p) {
  const std::string round = "round " + std::to_string(p.roundsStarted);
  // Replaying round 3 gives "Round 3 was lost: ... Play Round plays round 3 again."
  if (replaysLostRound(p))
    return "Round " + std::to_string(p.roundsStarted) +
           " was lost: its saved game could not be read and was set aside. Play Round plays " + round + " again.";
  // With roundsStarted 0 the text says "a round" instead of a round number.
  return std::string(tournamentMessage(TournamentVerdict::ProgressLost)) + ": " +
         (p.roundsStarted >= 1 ? round : std::string("a round")) +
         " was started and left unfinished without a saved game, so this tournament is closed to you.";
}

NameCheck checkTournamentName(const StandingsParse& standings, const std::string& boardName, int roundsPlayed,
                              int roundsBeingSent, int roundsCountedHere, int totalPlayed) {
  NameCheck check;
  // The standings keep names composed: the name typed is found there in whatever form it was typed.
  const std::string kept = keptName(boardName);
  // The first place whose kept name matches is used. A name absent from the standings leaves 0
  // rounds and 0 strokes.
  for (const Standing& place : standings.places)
    if (keptName(place.name) == kept) {
      // roundsToPlay counts the rounds left, so 1 left means 3 held.
      check.serverRounds = 4 - place.roundsToPlay;
      check.serverTotal = place.strokes;
      break;
    }
  // Judged on what the server already holds, before the rounds still being sent are added.
  const bool allFromHere = check.serverRounds <= roundsCountedHere;
  check.serverRounds += roundsBeingSent;
  // With 2 rounds played here and 3 on the server, 3 counted here gives Ahead and 1 gives Taken.
  // Only 1 on the server gives Behind. Equal rounds at another total give OtherTotal only when
  // totalPlayed is compared and nothing is being sent.
  if (check.serverRounds > roundsPlayed)
    check.outcome = allFromHere ? NameCheck::Outcome::Ahead : NameCheck::Outcome::Taken;
  else if (check.serverRounds < roundsPlayed)
    check.outcome = NameCheck::Outcome::Behind;
  else if (totalPlayed >= 0 && roundsBeingSent == 0 && check.serverTotal != totalPlayed)
    check.outcome = NameCheck::Outcome::OtherTotal;
  return check;
}

std::string freeTournamentName(const StandingsParse& standings, const std::string& boardName, int maxCharacters) {
  std::set<std::string> held;
  for (const Standing& place : standings.places) held.insert(keptName(place.name));
  auto taken = [&](const std::string& name) { return held.count(keptName(name)) != 0; };
  // Tries "_2" up to "_999". When every one is held, the board name comes back unchanged.
  for (int n = 2; n < 1000; ++n) {
    // The name keeps as many of its characters (as the player counts them) as the suffix leaves.
    const std::string suffix = "_" + std::to_string(n);
    // With maxCharacters 10, the suffix "_12" takes 3, so the name is cut to 7 characters.
    const std::string name = names::cutToCharacters(boardName, maxCharacters - names::nameCharacters(suffix)) + suffix;
    if (!taken(name)) return name;
  }
  return boardName;
}

bool isStatusLine(TournamentVerdict verdict) {
  return verdict == TournamentVerdict::Expired || verdict == TournamentVerdict::TooSoon;
}

}  // namespace online
