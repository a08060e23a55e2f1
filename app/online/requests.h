// Addresses of everything the golf game asks of its score server. Paths are relative to the
// server's base address ("http://host[:port]"); every text value of a query is percent-encoded,
// so a plain name travels exactly as typed and any other arrives encoded.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace online {

// Which online board: the all-time board or the recent one. Period 0 of the recent board is the
// current period; period N > 0 an earlier one.
enum class Board { AllTime, Recent };

struct BoardRequest {
  Board board = Board::AllTime;
  int course = 1;
  int difficulty = 1;  // 1 Normal, 2 Expert, 3 Pro; any other selects the spare board
  int period = 0;      // recent board only
};

// "/Tarnwick2/Highscores5.txt", "/Tarnwick2/recent3/Highscores1-5.txt", ...
std::string boardPath(const BoardRequest& request);
// The cache file of one board, one per board, difficulty and period, so that no pane ever shows
// another board: the path above after "/Tarnwick2/" with "/" made "-" ("Highscores5.txt",
// "recent3-Highscores1-5.txt"). The all-time board of a course at difficulty Normal keeps the
// name "Highscores%d.txt".
std::string boardCacheName(const BoardRequest& request);

inline constexpr const char* kCurrentTournamentPath = "/Tarnwick2/tournament/current.txt";
inline constexpr const char* kCurrentTournamentCache = "current.txt";
std::string standingsPath(int tournamentId);       // "/Tarnwick2/tournament/tournament%d.txt"
std::string standingsCacheName(int tournamentId);  // "tournament%d.txt": one file per tournament

inline constexpr const char* kLastScoreFile = "lastscore.txt";
inline constexpr int kHoles = 18;

// Everything a round's submission needs, captured on the main thread when the round ends.
struct RoundSubmission {
  std::string name;          // as the board keeps it: see names::boardName()
  int score = 0;             // the player's round total
  int submittedScore = 0;    // what the board scripts receive (in a tournament: the card's sum)
  int course = 0;
  int gameMode = 1;          // 1 Normal, 2 Expert, 3 Pro; sent as gameMode - 1
  int osVersion = 0;
  std::uint64_t speedHz = 0; // processor clock, 0 when unknown
  std::string renderer;      // the GL renderer string
  double version = 2.36;
  std::array<int, kHoles> pars{};
  std::array<int, kHoles> strokes{};
  int type = 0;              // round type; 20 (random holes) sends no hole statistics
  bool tournament = false;
  int tournamentId = 0;
  int tournamentRound = 0;   // the round being played, 1-4
  // The identity of the golfer's round (roundKey(): "<16 hex>p<0-3>"), the same however often
  // the round is finished or sent; empty when the round has none. The server keeps one round
  // per identity: asked for a code again, it answers with the code of the round it holds.
  std::string roundKey;
};

// Request 1: asks for the submission code ("/Tarnwick2/hashexample.php?..."). The code is
// bound to the name, the submitted score and the course, so it carries the score the board
// scripts will send, and the round's identity when it has one ("&roundkey=...").
std::string codeRequestPath(const RoundSubmission& round);
// The requests that follow it, in the order they are sent: the two board scripts, the two
// hole-statistics scripts (not for random holes; they carry the round's code too, so that the
// server keeps a round sent again once), the tournament script (tournament rounds, with the
// round's number 1-4).
std::vector<std::string> submissionPaths(const RoundSubmission& round, const std::string& code);

// Pieces of the requests, exposed for tests.
std::string videoText(const std::string& renderer);  // blanks made "_"
std::string versionText(double version);            // "%f": 2.36 -> "2.360000"

}  // namespace online
