/*
 * Builds the server paths and cache file names for boards and standings, and the query paths that
 * send a finished round. A board's server path and its cache name share one relative name, with
 * "/" turned into "-" for the cache. Text values such as names, codes and the renderer are passed
 * through platform::percentEncode before joining, and numbers are written with printf patterns
 * through format. submissionPaths embeds the code it is given in every path except the tournament
 * one.
 */
#include "app/online/requests.h"

#include <cstdio>

#include "platform/web/url.h"

namespace online {
namespace {

// Formats into a 256-byte stack buffer first. If the output needs n >= 256 bytes, it allocates n +
// 1 bytes, formats again and drops the terminator, so a 300-character result is formatted into 301
// bytes and resized to 300. A negative n gives an empty string.
std::string format(const char* pattern, auto... values) {
  char buffer[256];
  const int n = std::snprintf(buffer, sizeof buffer, pattern, values...);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<size_t>(n));
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), pattern, values...);
  out.resize(static_cast<size_t>(n));
  return out;
}

// "Highscores%d.txt" and its difficulty variants.
std::string boardFile(int course, int difficulty) {
  // For course 5: difficulty 1 gives "Highscores5.txt", 3 gives "Highscores2-5.txt", and any value
  // other than 1 to 3 gives "Highscores-5.txt".
  switch (difficulty) {
    case 1: return format("Highscores%d.txt", course);
    case 2: return format("Highscores1-%d.txt", course);
    case 3: return format("Highscores2-%d.txt", course);
    default: return format("Highscores-%d.txt", course);
  }
}

std::string boardRelative(const BoardRequest& request) {
  if (request.board == Board::AllTime) return boardFile(request.course, request.difficulty);
  // A period of zero or less uses "recent/"; period 7 gives "recent7/" before the file name.
  if (request.period <= 0) return "recent/" + boardFile(request.course, request.difficulty);
  return format("recent%d/", request.period) + boardFile(request.course, request.difficulty);
}

}  // namespace

std::string boardPath(const BoardRequest& request) { return "/Tarnwick2/" + boardRelative(request); }

// "recent7/Highscores5.txt" becomes "recent7-Highscores5.txt", a flat name with no directories.
std::string boardCacheName(const BoardRequest& request) {
  std::string name = boardRelative(request);
  for (char& c : name)
    if (c == '/') c = '-';
  return name;
}

std::string standingsPath(int tournamentId) { return format("/Tarnwick2/tournament/tournament%d.txt", tournamentId); }
std::string standingsCacheName(int tournamentId) { return format("tournament%d.txt", tournamentId); }

std::string videoText(const std::string& renderer) {
  std::string text = renderer;
  for (char& c : text)
    if (c == ' ') c = '_';
  return text;
}

// "%f" always writes six decimals: 2.5 becomes "2.500000".
std::string versionText(double version) { return format("%f", version); }

std::string codeRequestPath(const RoundSubmission& round) {
  std::string path = "/Tarnwick2/hashexample.php?name=" + platform::percentEncode(round.name) +
                     format("&score=%d&course=%d", round.submittedScore, round.course);
  if (!round.roundKey.empty()) path += "&roundkey=" + platform::percentEncode(round.roundKey);
  return path;
}

std::vector<std::string> submissionPaths(const RoundSubmission& round, const std::string& code) {
  const std::string name = platform::percentEncode(round.name);
  const std::string encodedCode = platform::percentEncode(code);
  // The server's diff is gameMode minus one, so mode 1 is sent as diff=0.
  const int diff = round.gameMode - 1;
  std::vector<std::string> paths;
  paths.push_back("/Tarnwick2/newhighscore.php?name=" + name +
                  format("&score=%d&course=%d&code=", round.submittedScore, round.course) + encodedCode +
                  format("&diff=%d&macos=%d&speed=%llu&video=", diff, round.osVersion,
                         static_cast<unsigned long long>(round.speedHz)) +
                  platform::percentEncode(videoText(round.renderer)) + "&version=" + versionText(round.version));
  paths.push_back("/Tarnwick2/newhighscore2.php?name=" + name +
                  format("&score=%d&course=%d&code=", round.submittedScore, round.course) + encodedCode +
                  format("&diff=%d&version=", diff) + versionText(round.version));
  // Rounds of type 20 send no per-hole paths. Both arrays are read at indexes 0 to kHoles-1. Pars
  // 4, 3 and 5 are joined as "4-3-5".
  if (round.type != 20) {
    std::string pars, strokes;
    for (int h = 0; h < kHoles; ++h) {
      if (h > 0) {
        pars += '-';
        strokes += '-';
      }
      pars += std::to_string(round.pars[static_cast<size_t>(h)]);
      strokes += std::to_string(round.strokes[static_cast<size_t>(h)]);
    }
    paths.push_back(format("/Tarnwick2/hardholes.php?course=%d&pars=", round.course) + pars + "&scores=" + strokes +
                    "&code=" + encodedCode);
    // The same numbers again, as numbered parameters "scores1", "pars1" and so on, with holes
    // counted from 1.
    std::string perHole = format("/Tarnwick2/hardholes2.php?course=%d", round.course);
    for (int h = 1; h <= kHoles; ++h)
      perHole += format("&scores%d=%d&pars%d=%d", h, round.strokes[static_cast<size_t>(h - 1)], h,
                        round.pars[static_cast<size_t>(h - 1)]);
    paths.push_back(perHole + "&code=" + encodedCode);
  }
  if (round.tournament) {
    // Sends round.score rather than submittedScore, and carries no code.
    paths.push_back("/Tarnwick2/tournament.php?name=" + name +
                    format("&score=%d&id=%d&round=%d", round.score, round.tournamentId, round.tournamentRound));
  }
  return paths;
}

}  // namespace online
