// Readers of the score server's answers and of the cache files that keep them: score boards,
// the current tournament, tournament standings and the submission code. All work on bytes in
// memory, never fail on any input, and say whether the text was well-formed: only a well-formed
// answer may replace a cache file.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "names/player_name.h"

namespace online {

// A line holds a score, a date and a name as the server keeps it (composed, as the name rule
// keeps it: at most names::kMaxNameBytes), with room for the rest of the line.
inline constexpr size_t kMaxLineLength = static_cast<size_t>(names::kMaxNameBytes) + 224;
inline constexpr int kBoardEntries = 20;
inline constexpr int kStandingsPlaces = 100;

// Meaningful lines of a text: empty lines and lines whose first character is "/" are skipped;
// "\r\n" line ends are accepted. A line longer than kMaxLineLength is cut there and marked.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  // The next meaningful line, or false at the end of the text (never repeats a line).
  bool next(std::string_view& line);
  // Whether a line read so far was longer than kMaxLineLength.
  bool sawLongLine() const { return longLine_; }
  bool atEnd() const { return pos_ >= text_.size(); }

 private:
  bool rawLine(std::string_view& line);
  std::string_view text_;
  size_t pos_ = 0;
  bool longLine_ = false;
};

// Splits on blanks and tabs.
std::vector<std::string_view> words(std::string_view line);

struct BoardEntry {
  int score = 0;
  std::string name;  // as the board keeps it, "_" for blanks
  std::string date;
};

struct BoardParse {
  std::vector<BoardEntry> entries;  // at most kBoardEntries, in file order
  bool wellFormed = false;          // every entry complete, no over-long line, no stray bytes
};

// A board: up to 20 entries, each a line with the score in its first two characters followed
// by the name and the date word (on the same line, or on the next meaningful line when the score
// stands alone), then one more meaningful line that is skipped. Entries that cannot be read
// completely end the list.
BoardParse parseBoard(std::string_view text);

// The score column: "%d      %s %d" with the score, "-" below par or "+" otherwise, and the
// difference from par.
std::string boardScoreText(int score, int par);
// The name with its "_" made blanks.
std::string displayName(std::string_view boardName);

// A name as the boards and tournaments keep it, from the name as typed or as a board carries it:
// the board's form (names::boardName), composed as the name rule keeps it, so that a name typed
// with its accents as separate marks ("Jose\u0301") or its marks in another order is the name the
// board shows ("José"). A name the rule refuses stays in the board's form.
std::string keptName(std::string_view name);
// Whether two names (typed, or as a board carries them) are one name as the boards keep it; an
// empty or blank name is nobody's.
bool sameKeptName(std::string_view a, std::string_view b);

// One row of an online board pane: name (as the board keeps it), date, score text, and whether
// the name is shown bold (it is the last golfer's, as the boards keep names: sameKeptName).
struct BoardRow {
  std::string name, date, score;
  bool bold = false;
};
// The pane's 20 rows: the entries in file order, the rows past the last entry empty.
std::vector<BoardRow> boardRows(const BoardParse& board, int par, const std::string& lastGolfer);

struct CurrentTournament {
  int id = 0;
  int course = 0;
  int par = 0;
  int difficulty = 0;
  std::string closing;  // the closing date as the server wrote it
};

// The first meaningful line: identifier, course, par, difficulty and closing date, separated
// by tabs (or blanks). Refused (nullopt) unless every number parses and lies in range: id >= 1,
// course 1-99, par 1-255, difficulty 1-3, and the date word is present.
std::optional<CurrentTournament> parseCurrentTournament(std::string_view text);

// The closing date in its one format, ISO 8601 in UTC: "2026-12-31T18:00:00Z" (the "Z" may be
// left out) or "2026-12-31" (midnight). nullopt when it does not parse: the tournament then
// counts as closed.
std::optional<std::time_t> parseClosingDate(std::string_view text);

struct Standing {
  int roundsToPlay = 0;  // 0-4
  int strokes = 0;
  std::string name;
  std::string word;      // shown unchanged
};

struct StandingsParse {
  std::vector<Standing> places;  // at most kStandingsPlaces, place i + 1 at index i
  bool wellFormed = false;
};

// One meaningful line per place: rounds still to play, total strokes, name, one more word.
StandingsParse parseStandings(std::string_view text);

// The four cells of a place: "%d. %s", the word, "%d" rounds, and the score text with
// d = (4 - rounds) * par - strokes: "-" when d > 0, "+" otherwise.
struct StandingCells {
  std::string name, word, rounds, score;
};
StandingCells standingCells(int place, const Standing& standing, int par);

// How a board or standings answer says that it is empty on purpose: a line of its own,
// "/empty", which every reader skips as a comment. An answer with no entries replaces a kept
// copy only when it says so; an empty body (a server fault, a proxy, a cut connection) never does.
inline constexpr std::string_view kEmptyAnswerLine = "/empty";
bool saysEmpty(std::string_view text);

// The submission code in the answer to the code request (and in the last-score file): the
// first word of the first meaningful line. nullopt when there is none or the line is over-long.
std::optional<std::string> parseSubmissionCode(std::string_view text);

}  // namespace online
