/*
 * Reads a course's high-score text into ranked score and name rows, enters a new score into such
 * rows, and builds the user-defaults keys of the local list's fields. Rows parsed here are the
 * ones enterHighScore later shifts, and localScoreKey names each row's stored score, name and
 * date.
 */
#include "view/scoring/high_scores.h"

#include <cstdio>

namespace view {

namespace {

// The next physical line of `text` from `pos` (without its line end); false at the end.
bool nextLine(std::string_view text, size_t& pos, std::string_view& line) {
  if (pos >= text.size()) return false;
  size_t end = text.find('\n', pos);
  if (end == std::string_view::npos) end = text.size();
  line = text.substr(pos, end - pos);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // Past a final line with no line end, pos ends beyond the text, so the next call stops at the
  // first check.
  pos = end + 1;
  return true;
}

}  // namespace

int parseCourseHighScores(std::string_view text, int (&scores)[100], std::string (&names)[kHighScoreRows]) {
  size_t pos = 0;
  int row = 0;
  std::string_view line;
  while (row < kHighScoreRows) {
    // The record's first line: the first line that is neither empty nor a comment.
    bool found = false;
    while (nextLine(text, pos, line)) {
      if (!line.empty() && line[0] != '/') {
        found = true;
        break;
      }
    }
    if (!found) break;
    size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    int score = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
      // Example: "12345" builds 1, 12, 123, 1234, then 12340 is capped to 9999, and the last check
      // leaves it there.
      if (score < 9999) score = score * 10 + (line[i] - '0');
      if (score > 9999) score = 9999;
      ++i;
    }
    const size_t blank = line.find(' ', i);
    scores[row] = score;
    // "72 Ann Lee" gives score 72 and name "Ann Lee"; with no blank after the digits the name is
    // empty.
    names[row] = blank == std::string_view::npos ? std::string() : std::string(line.substr(blank + 1));
    ++row;
    // The record's second line, whatever it holds.
    nextLine(text, pos, line);
  }
  return row;
}

int enterHighScore(int (&scores)[100], std::string (&names)[kHighScoreRows], std::string* dates, int score,
                   const std::string& name, const std::string& date) {
  int row = -1;
  for (int r = 0; r < kHighScoreRows; ++r)
    if (scores[r] > score) {
      row = r;
      break;
    }
  if (row < 0) return -1;
  // Copying from the bottom up moves each entry before it is overwritten.
  for (int r = kHighScoreRows - 1; r > row; --r) {
    scores[r] = scores[r - 1];
    names[r] = names[r - 1];
    if (dates) dates[r] = dates[r - 1];
  }
  scores[row] = score;
  names[row] = name;
  if (dates) dates[row] = date;
  return row;
}

std::string localScoreKey(int course, int row, int gameMode, int field) {
  char key[64];
  if (gameMode == 2)
    std::snprintf(key, sizeof key, "%d-%d-1-%d", course, row, field);
  else if (gameMode == 3)
    std::snprintf(key, sizeof key, "%d-%d-2-%d", course, row, field);
  else
    std::snprintf(key, sizeof key, "%d-%d-%d", course, row, field);
  return key;
}

}  // namespace view
