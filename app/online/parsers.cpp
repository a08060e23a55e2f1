/*
 * Turns the score server's answer text into boards, the current tournament, standings and a
 * submission code, and formats the cells the panes show. Every reader walks the text through
 * LineReader, which hands out meaningful lines one at a time, cuts over-long ones and remembers
 * that it did; words then splits each line on blanks and tabs. The list readers keep whatever they
 * read before the first bad line and report wellFormed only when nothing broke off, no line was
 * over-long and no stray control byte appears anywhere in the text. keptName composes names so
 * board rows can be matched against the last golfer.
 */
#include "app/online/parsers.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "names/player_name.h"

namespace online {
namespace {

// Only space and tab separate words; a trailing CR is already trimmed by LineReader, and every
// other byte is part of a word.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Bytes a text answer never holds: control characters other than tab, CR and LF.
bool hasStrayBytes(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // DEL counts as stray too; bytes 0x80 and above pass, so UTF-8 names are accepted.
    if ((byte < 0x20 && c != '\t' && c != '\r' && c != '\n') || byte == 0x7f) return true;
  }
  return false;
}

// The whole token must be one decimal int, with an optional leading "+": "+7" gives 7, "-3" gives
// -3, and "12a", "+", "" or a value outside int's range give nullopt.
std::optional<int> wholeNumber(std::string_view token) {
  int value = 0;
  const char* begin = token.data();
  const char* end = token.data() + token.size();
  if (begin != end && *begin == '+') ++begin;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
  return value;
}

}  // namespace

// Hands out every physical line, empty and comment lines included, without its "\n"; a last line
// with no "\n" still counts. pos_ moves past the newline before the line is trimmed or cut, so the
// cut-off rest of a long line is dropped rather than read as a new line.
bool LineReader::rawLine(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  size_t end = text_.find('\n', pos_);
  const size_t next = end == std::string_view::npos ? text_.size() : end + 1;
  if (end == std::string_view::npos) end = text_.size();
  line = text_.substr(pos_, end - pos_);
  pos_ = next;
  // The CR comes off before the length check, so it never counts toward kMaxLineLength.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() > kMaxLineLength) {
    longLine_ = true;
    line = line.substr(0, kMaxLineLength);
  }
  return true;
}

bool LineReader::next(std::string_view& line) {
  std::string_view raw;
  while (rawLine(raw)) {
    // A line of blanks only is not empty and is returned; callers see it as a line with no words.
    if (raw.empty() || raw.front() == '/') continue;
    line = raw;
    return true;
  }
  return false;
}

// Runs of blanks collapse, and leading or trailing blanks give no empty words: "  a \tb " gives
// "a" and "b", and an all-blank line gives none.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

BoardParse parseBoard(std::string_view text) {
  BoardParse result;
  LineReader reader(text);
  bool complete = true;
  std::string_view line;
  // Reading stops after 20 entries; lines after that are never parsed, though the stray-byte check
  // still covers the whole text.
  while (static_cast<int>(result.entries.size()) < kBoardEntries && reader.next(line)) {
    // The score: the first two characters, leading blanks skipped, up to the first non-digit.
    const std::string_view head = line.substr(0, 2);
    size_t i = 0;
    while (i < head.size() && head[i] == ' ') ++i;
    int score = 0;
    size_t digits = 0;
    for (; i < head.size() && head[i] >= '0' && head[i] <= '9'; ++i, ++digits) score = score * 10 + (head[i] - '0');
    // The score must end within its two characters: "123 Jo d" is no board line.
    if (digits == 0 || (line.size() > 2 && !isBlank(line[2]))) {
      complete = false;
      break;
    }
    std::string_view rest = line.substr(head.size());
    auto fields = words(rest);
    if (fields.empty()) {  // the score stands alone: name and date are on the next line
      if (!reader.next(rest)) {
        complete = false;
        break;
      }
      fields = words(rest);
    }
    // Only the first two words are used, as name and date; any further words are ignored.
    if (fields.size() < 2) {
      complete = false;
      break;
    }
    result.entries.push_back(BoardEntry{score, std::string(fields[0]), std::string(fields[1])});
    std::string_view skipped;
    // This line must exist even after the last entry, so an entry missing its trailing line is
    // still kept, but the board is not well-formed.
    if (!reader.next(skipped)) {  // each entry is followed by one more line
      complete = false;
      break;
    }
  }
  result.wellFormed = complete && !reader.sawLongLine() && !hasStrayBytes(text);
  return result;
}

// A score of 68 at par 72 gives "68      - 4", and a score of 72 gives "72      + 0".
std::string boardScoreText(int score, int par) {
  const int diff = score - par;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%d      %s %d", score, diff < 0 ? "-" : "+", diff < 0 ? -diff : diff);
  return buffer;
}

std::string displayName(std::string_view boardName) {
  std::string name(boardName);
  for (char& c : name)
    if (c == '_') c = ' ';
  return name;
}

std::string keptName(std::string_view name) {
  std::string board = names::boardName(std::string(name));
  if (auto kept = names::normalisedName(board)) return std::move(*kept);
  return board;
}

bool sameKeptName(std::string_view a, std::string_view b) {
  auto blank = [](std::string_view t) { return t.find_first_not_of(" \t") == std::string_view::npos; };
  // Without this guard, two blank names would compare equal after keptName.
  if (blank(a) || blank(b)) return false;
  return keptName(a) == keptName(b);
}

std::vector<BoardRow> boardRows(const BoardParse& board, int par, const std::string& lastGolfer) {
  // Rows past the last entry stay default-constructed: empty strings, not bold.
  std::vector<BoardRow> rows(kBoardEntries);
  const bool someone = lastGolfer.find_first_not_of(" \t") != std::string::npos;
  // The last golfer's kept name is worked out once and then compared with each entry.
  const std::string last = someone ? keptName(lastGolfer) : std::string();
  for (size_t i = 0; i < board.entries.size() && i < rows.size(); ++i) {
    const BoardEntry& entry = board.entries[i];
    rows[i] = BoardRow{entry.name, entry.date, boardScoreText(entry.score, par), someone && keptName(entry.name) == last};
  }
  return rows;
}

std::optional<CurrentTournament> parseCurrentTournament(std::string_view text) {
  // Unlike the list readers, this one refuses the whole answer on any stray byte or an over-long
  // first line. Only the first meaningful line is read, and words after the fifth are ignored.
  if (hasStrayBytes(text)) return std::nullopt;
  LineReader reader(text);
  std::string_view line;
  if (!reader.next(line) || reader.sawLongLine()) return std::nullopt;
  const auto fields = words(line);
  if (fields.size() < 5) return std::nullopt;
  const auto id = wholeNumber(fields[0]);
  const auto course = wholeNumber(fields[1]);
  const auto par = wholeNumber(fields[2]);
  const auto difficulty = wholeNumber(fields[3]);
  if (!id || !course || !par || !difficulty) return std::nullopt;
  if (*id < 1 || *course < 1 || *course > 99 || *par < 1 || *par > 255 || *difficulty < 1 || *difficulty > 3)
    return std::nullopt;
  // The closing date stays as text here; parseClosingDate reads it separately.
  return CurrentTournament{*id, *course, *par, *difficulty, std::string(fields[4])};
}

std::optional<std::time_t> parseClosingDate(std::string_view text) {
  // Formats are tried in order, and the first that consumes the whole string and passes the shape
  // check below wins.
  if (text.empty() || text.size() > 40) return std::nullopt;
  const std::string date(text);
  static const char* const kFormats[] = {"%Y-%m-%dT%H:%M:%SZ", "%Y-%m-%dT%H:%M:%S", "%Y-%m-%d"};
  for (const char* format : kFormats) {
    std::tm parts{};
    const char* end = strptime(date.c_str(), format, &parts);
    if (end != nullptr && *end == '\0') {
      // strptime accepts single-digit fields: insist on the one written form.
      if (date.size() < 10 || date[4] != '-' || date[7] != '-') continue;
      // timegm reads the fields as UTC, whatever the local time zone.
      const std::time_t when = timegm(&parts);
      if (when == static_cast<std::time_t>(-1)) return std::nullopt;
      return when;
    }
  }
  return std::nullopt;
}

StandingsParse parseStandings(std::string_view text) {
  StandingsParse result;
  LineReader reader(text);
  bool complete = true;
  std::string_view line;
  while (reader.next(line)) {
    // The limit is checked only when another line exists, so exactly 100 places is still
    // well-formed.
    if (static_cast<int>(result.places.size()) == kStandingsPlaces) {
      complete = false;  // more places than the panel has rows
      break;
    }
    const auto fields = words(line);
    if (fields.size() < 4) {
      complete = false;
      break;
    }
    const auto rounds = wholeNumber(fields[0]);
    const auto strokes = wholeNumber(fields[1]);
    if (!rounds || !strokes || *rounds < 0 || *rounds > 4 || *strokes < 0 || *strokes > 9999) {
      complete = false;
      break;
    }
    // Words after the fourth are ignored.
    result.places.push_back(Standing{*rounds, *strokes, std::string(fields[2]), std::string(fields[3])});
  }
  result.wellFormed = complete && !reader.sawLongLine() && !hasStrayBytes(text);
  return result;
}

StandingCells standingCells(int place, const Standing& standing, int par) {
  StandingCells cells;
  cells.name = std::to_string(place) + ". " + standing.name;
  cells.word = standing.word;
  cells.rounds = std::to_string(standing.roundsToPlay);
  // Worked in long long so a large par times up to four rounds cannot overflow int. With 1 round
  // to play, par 72 and 210 strokes, d = 3 * 72 - 210 = 6, giving "210      - 6"; with 220
  // strokes, d = -4, giving "220      + 4".
  const long long d = static_cast<long long>(4 - standing.roundsToPlay) * par - standing.strokes;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%d      %s %lld", standing.strokes, d > 0 ? "-" : "+", d < 0 ? -d : d);
  cells.score = buffer;
  return cells;
}

// Reads raw lines itself, since LineReader would skip "/empty" as a comment. Only a trailing CR is
// trimmed: leading blanks or trailing text make the line not match.
bool saysEmpty(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == kEmptyAnswerLine) return true;
    pos = end + 1;
  }
  return false;
}

std::optional<std::string> parseSubmissionCode(std::string_view text) {
  if (hasStrayBytes(text)) return std::nullopt;
  LineReader reader(text);
  std::string_view line;
  if (!reader.next(line) || reader.sawLongLine()) return std::nullopt;
  const auto fields = words(line);
  // Only the first word counts; the rest of the line is ignored.
  if (fields.empty()) return std::nullopt;
  return std::string(fields[0]);
}

}  // namespace online
