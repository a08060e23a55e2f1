#include "view/round/clubs_file.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace view {

int clubLineFlag(int line) {
  static const int kFlag[kClubLines] = {18, 19, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 20, 15, 16, 17, 17};
  return line >= 0 && line < kClubLines ? kFlag[line] : -1;
}

namespace {

// The file's club lines: comment lines ("/" or "#") and empty lines are left out. Each entry
// keeps its line number in the file for the reports.
struct Line {
  std::string_view text;
  int number;
};

std::vector<Line> clubLines(std::string_view text) {
  std::vector<Line> lines;
  int number = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '/' || line[0] == '#') continue;
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    lines.push_back({line, number});
  }
  return lines;
}

std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < line.size()) {
    const size_t start = line.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    size_t end = line.find_first_of(" \t", start);
    if (end == std::string_view::npos) end = line.size();
    out.emplace_back(line.substr(start, end - start));
    at = end;
  }
  return out;
}

bool parseFloat(const std::string& s, float& out) {
  errno = 0;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  if (end == s.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool parseInt(const std::string& s, int& out) {
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (end == s.c_str() || *end != '\0' || errno == ERANGE || v < -1000000 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

// One club line: "name power loft kind yards scale". Empty string when it reads, else what is wrong.
std::string parseClub(std::string_view line, tagCLUB& club) {
  if (static_cast<int>(line.size()) > kClubLineLength) return "the line is longer than 254 characters";
  const std::vector<std::string> w = words(line);
  if (w.size() < 6) return "it does not give name, power, loft, kind, yards and scale";
  if (static_cast<int>(w[0].size()) > kClubNameLength) return "the name \"" + w[0] + "\" is longer than 19 characters";
  tagCLUB c;
  c.name = w[0];
  if (!parseFloat(w[1], c.power)) return "the power \"" + w[1] + "\" is not a number";
  if (!parseFloat(w[2], c.loft)) return "the loft \"" + w[2] + "\" is not a number";
  if (!parseInt(w[3], c.kind)) return "the kind \"" + w[3] + "\" is not a whole number";
  if (c.kind < 1 || c.kind > 3) return "the kind " + w[3] + " is none of 1 (wood), 2 (iron or wedge), 3 (putter)";
  if (!parseInt(w[4], c.yards)) return "the yards \"" + w[4] + "\" are not a whole number";
  if (!parseFloat(w[5], c.scale)) return "the scale \"" + w[5] + "\" is not a number";
  club = c;
  return {};
}

}  // namespace

ClubsFileResult readClubsText(std::string_view text, int* flags, int gameMode, int type, int currentCount) {
  ClubsFileResult r;
  // The count the difficulty allows, less the extra clubs of boxes 15 and 17 when they are clear.
  int count = currentCount;
  if (gameMode == 1) count = 17;
  if (gameMode == 2) count = 15;
  if (gameMode == 3) count = 13;
  // The driving range hands the player every club to try. A practice hole plays the player's own
  // bag, as ticked, whatever its size: the panel's limit is the difficulty's, not the hole's.
  const bool everyClub = type == 10;
  const bool countTaken = type == 3 || type == 10;
  if (everyClub)
    for (int k = 0; k < kClubSelectionFlags; ++k) flags[k] = 1;
  if (countTaken) {
    count = 0;
  } else {
    if (flags[15] == 0) count -= 2;
    if (flags[17] == 0) count -= 1;
  }

  const std::vector<Line> lines = clubLines(text);
  for (int i = 0; i < kClubLines; ++i) {
    if (flags[clubLineFlag(i)] == 0) continue;
    if (countTaken) ++count;
    if (i >= static_cast<int>(lines.size())) {
      r.problems.push_back("club line " + std::to_string(i + 1) + " is missing: the file has " +
                           std::to_string(lines.size()) + " club lines, 24 are needed");
      continue;
    }
    tagCLUB club;
    const std::string wrong = parseClub(lines[i].text, club);
    if (!wrong.empty()) {
      r.problems.push_back("line " + std::to_string(lines[i].number) + " (club " + std::to_string(i + 1) +
                           "): " + wrong + "; the club is left out");
      continue;
    }
    r.clubs.push_back(std::move(club));
  }
  r.expectedCount = count;
  return r;
}

ClubsFileResult readClubsFile(const std::string& path, int* flags, int gameMode, int type, int currentCount) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // Still apply the flag rules, so the round's flags are what they would have been.
    ClubsFileResult r = readClubsText({}, flags, gameMode, type, currentCount);
    r.clubs.clear();
    r.problems.clear();
    r.problems.push_back("the file cannot be opened");
    r.opened = false;
    return r;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return readClubsText(text.str(), flags, gameMode, type, currentCount);
}

}  // namespace view
