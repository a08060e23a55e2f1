// The checks a tournament round must pass before it starts, in their order: a saved tournament
// round is resumed instead, a round left unfinished locks the player out, four rounds at most,
// the server must be reachable, the course must be one this game has, the tournament must close
// more than six hours from now, and 16 hours must have passed since the last round started.
// Values are captured from the store on the main thread; the clock is passed in.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace online {

struct TournamentProgress {
  int id = 0;
  int roundsStarted = 0;        // "tournamentMRound-%d"
  bool inGame = false;          // "tournamentMInGame-%d" is 1
  bool gameSaved = false;       // "sgGameSaved" is 1
  bool savedIsTournament = false;  // "sgTourn" is 1
  int course = 0;               // "tournamentCourse"
  std::string closing;          // "tournamentMaxdate"
  double lastStarted = 0;       // "tournamentMDatePlayed", seconds since 1970 (0: never)
};

enum class TournamentVerdict {
  Play,
  CheckReachability,   // the checks before the reachability test passed: test it, then ask again
  UseResume,
  ProgressLost,
  AllRoundsStarted,
  NotOnline,
  CourseNotDownloaded,
  Expired,
  TooSoon,
};

// `reachable`: nullopt while the reachability test has not been run.
TournamentVerdict checkTournamentRound(const TournamentProgress& progress, std::optional<bool> reachable,
                                       std::time_t now);

// The panel's text for a refusal, empty for Play and CheckReachability. Expired and TooSoon go
// to the status line, the others to the internet-status line (isStatusLine tells which).
const char* tournamentMessage(TournamentVerdict verdict);
bool isStatusLine(TournamentVerdict verdict);

// Whether the game has the course's holes: 1-34, 50 and the hardest-holes round 81.
bool tournamentCourseAvailable(int course);

}  // namespace online
