// The two ranked lists a finished round is checked against: the course high-score list (a local
// copy of the online list, read from a text file) and the local list kept in the user defaults
// per course and difficulty. 20 rows each, lowest score first.
#pragma once

#include <string>
#include <string_view>

namespace view {

constexpr int kHighScoreRows = 20;

// Reads the course high-score file's text: records of two lines, the first "<score> <name>",
// the second not used. Comment lines ("/...") and empty lines before a record are skipped; the
// record's second line is always the very next line, so a record whose name is missing keeps
// the rest of the file in step. The score is every leading digit (after leading blanks), capped
// at 9999; the name is what follows the first blank, without the line end. Rows the file does
// not reach are left as they were. Returns the number of records read (at most 20).
int parseCourseHighScores(std::string_view text, int (&scores)[100], std::string (&names)[kHighScoreRows]);

// Enters a score at the first row whose score is strictly greater (an equal score goes below
// the entries already there). The rows below move down one place; row 19's entry drops off the
// end. Returns the row, or -1 when the score enters no row. `dates` may be null.
int enterHighScore(int (&scores)[100], std::string (&names)[kHighScoreRows], std::string* dates, int score,
                   const std::string& name, const std::string& date);

// The user-defaults key of a local-list field: field 1 score, 2 name, 3 date; by difficulty
// (2 Expert "%d-%d-1-f", 3 Pro "%d-%d-2-f", any other "%d-%d-f").
std::string localScoreKey(int course, int row, int gameMode, int field);

}  // namespace view
