// The checks a tournament round must pass before it starts, in their order: a saved tournament
// round is resumed instead, a round left unfinished locks the player out, four rounds at most,
// the server must be reachable, the course must be one this game has, the tournament must close
// more than six hours from now, and 16 hours must have passed since the last round started.
// Values are captured from the store on the main thread; the clock is passed in.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "app/online/parsers.h"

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
  // The round whose saved game was set aside as unreadable ("tournamentMLost-%d"; 0: none). While
  // it is the round started and not finished, the round may be played again.
  int lostRound = 0;
};

enum class TournamentVerdict {
  Play,
  CheckReachability,   // the checks before the reachability test passed: test it, then ask again
  UseResume,
  ProgressLost,
  ReplayLostRound,     // the checks before the reachability test passed for a lost round played again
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

// Whether the round under way was lost with its unreadable saved game: it is played again.
inline bool replaysLostRound(const TournamentProgress& p) {
  return p.inGame && p.lostRound > 0 && p.lostRound == p.roundsStarted;
}

// The panel's text for a round started and never finished: which round, and what follows.
std::string progressLostMessage(const TournamentProgress& progress);

// What the score server's standings say about playing the next round under a name (compared as
// the server keeps names: keptName). The server must hold exactly the rounds this game played
// under the name: fewer (rounds refused, or sent under another name) and the next round follows
// the server's; more, and someone else plays under that name, unless every one the server holds
// is one this game sent under the name and the server counted (`roundsCountedHere`): then the
// next round follows the server's too. The same rounds at another total than `totalPlayed` (the
// profile's total under the name; negative: not compared) follow the server's total, unless a
// round is still being sent (the standings do not have its strokes yet).
struct NameCheck {
  enum class Outcome { Play, Behind, Ahead, OtherTotal, Taken };
  Outcome outcome = Outcome::Play;
  int serverRounds = 0;  // rounds the server holds under the name, with those still being sent
  int serverTotal = 0;   // the running total of those rounds
};
NameCheck checkTournamentName(const StandingsParse& standings, const std::string& boardName, int roundsPlayed,
                              int roundsBeingSent, int roundsCountedHere = 0, int totalPlayed = -1);
// A name like `boardName` that the standings do not hold: "Name_2", "Name_3", ..., at most
// `maxCharacters` characters as the player counts them (names::cutToCharacters cuts the name).
std::string freeTournamentName(const StandingsParse& standings, const std::string& boardName, int maxCharacters);

// Whether the game has the course's holes: 1-34, 50 and the hardest-holes round 81.
bool tournamentCourseAvailable(int course);

}  // namespace online
