#include "app/online/tournament_rules.h"

#include "app/online/parsers.h"

namespace online {

bool tournamentCourseAvailable(int course) { return (course >= 1 && course <= 34) || course == 50 || course == 81; }

TournamentVerdict checkTournamentRound(const TournamentProgress& p, std::optional<bool> reachable, std::time_t now) {
  if (p.gameSaved && p.savedIsTournament && p.roundsStarted != 0) return TournamentVerdict::UseResume;
  if (p.inGame) return TournamentVerdict::ProgressLost;
  if (p.roundsStarted > 3) return TournamentVerdict::AllRoundsStarted;
  if (!reachable) return TournamentVerdict::CheckReachability;
  if (!*reachable) return TournamentVerdict::NotOnline;
  if (!tournamentCourseAvailable(p.course)) return TournamentVerdict::CourseNotDownloaded;
  // Whole seconds, not the 32-bit floats of the stored keys, which are 128 s coarse today.
  const auto closing = parseClosingDate(p.closing);
  if (!closing || (static_cast<double>(now) - static_cast<double>(*closing)) / 86400.0 > -0.25)
    return TournamentVerdict::Expired;
  if ((static_cast<double>(now) - p.lastStarted) / 86400.0 < 0.667) return TournamentVerdict::TooSoon;
  return TournamentVerdict::Play;
}

const char* tournamentMessage(TournamentVerdict verdict) {
  switch (verdict) {
    case TournamentVerdict::Play:
    case TournamentVerdict::CheckReachability: return "";
    case TournamentVerdict::UseResume: return "Use the Resume Game button";
    case TournamentVerdict::ProgressLost: return "Error: Tournament Progress Lost";
    case TournamentVerdict::AllRoundsStarted: return "All four rounds already started";
    case TournamentVerdict::NotOnline: return "Not Online";
    case TournamentVerdict::CourseNotDownloaded: return "Course not downloaded, please update Tarnwick to the newest version";
    case TournamentVerdict::Expired: return "Tournament expired. Check top screen for future dates";
    case TournamentVerdict::TooSoon: return "Please wait at least 16 hours to continue the tournament";
  }
  return "";
}

bool isStatusLine(TournamentVerdict verdict) {
  return verdict == TournamentVerdict::Expired || verdict == TournamentVerdict::TooSoon;
}

}  // namespace online
