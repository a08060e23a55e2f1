/*
 * Reads and writes the file of rounds waiting to be sent, along with the keys of rounds sent or
 * dropped and of tournament rounds counted. Each line is a word (round, sent, dropped, counted)
 * followed by tab-separated name=value fields. Texts are percent-encoded and numbers are
 * range-checked; a line failing any check is skipped whole. UnsentFileReader takes lines one at a
 * time and parses at most kMaxUnsentRounds rounds. Later round lines stay as text until takeLater
 * parses them, and the key lists are trimmed to the most recent kMaxSentKeys. formatUnsentFile
 * writes the lists back in the order parsed rounds, later lines, sent, dropped, counted.
 */
#include "app/online/unsent_rounds.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>

#include "platform/utf8.h"
#include "platform/web/url.h"

namespace online {
namespace {

// "A%20B" gives "A B", while "50%" or "%G1" sets ok false and returns nothing. ok is only ever set
// false here, so one flag can span several decodes.
std::string decodePercent(std::string_view text, bool& ok) {
  std::string out;
  out.reserve(text.size());
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) {
      ok = false;
      return {};
    }
    const int high = hex(text[i + 1]), low = hex(text[i + 2]);
    if (high < 0 || low < 0) {
      ok = false;
      return {};
    }
    // "%e9": 14 * 16 + 9 = 233, a single byte.
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

template <typename T>
bool readNumber(std::string_view text, T low, T high, T& value) {
  // Empty text and text over 20 characters (UINT64_MAX has 20 digits) fail before parsing.
  // from_chars also rejects leading blanks and "+".
  if (text.empty() || text.size() > 20) return false;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size() && value >= low && value <= high;
}

// Needs exactly 18 numbers of 0-999 joined by '-', the last running to the end. With fewer, find
// returns npos. With more, the last field holds a '-', as in "5-6", and fails to read.
bool readHoles(std::string_view text, std::array<int, kHoles>& holes) {
  size_t start = 0;
  for (int h = 0; h < kHoles; ++h) {
    const size_t end = h == kHoles - 1 ? text.size() : text.find('-', start);
    if (end == std::string_view::npos || end < start) return false;
    if (!readNumber(text.substr(start, end - start), 0, 999, holes[static_cast<size_t>(h)])) return false;
    start = end + 1;
  }
  return start == text.size() + 1;
}

std::string joinHoles(const std::array<int, kHoles>& holes) {
  std::string text;
  for (int h = 0; h < kHoles; ++h) {
    if (h > 0) text += '-';
    text += std::to_string(holes[static_cast<size_t>(h)]);
  }
  return text;
}

// Only ASCII letters and digits, at most `most` of them. Empty text passes, so a missing code is
// allowed.
bool plainWord(std::string_view text, size_t most) {
  if (text.size() > most) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

using Fields = std::map<std::string_view, std::string_view>;

// The fields of a line "<word><TAB>name=value<TAB>...": nullopt when the line is of another
// word, or a field has no "=".
std::optional<Fields> lineFields(std::string_view line, std::string_view word) {
  // The word must be followed by a tab, so "rounds\t" is not a "round" line. A trailing tab makes
  // an empty last field without "=", which fails the whole line.
  if (line.substr(0, word.size()) != word || line.substr(word.size(), 1) != "\t") return std::nullopt;
  Fields fields;
  for (size_t pos = word.size() + 1; pos <= line.size();) {
    size_t end = line.find('\t', pos);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view field = line.substr(pos, end - pos);
    pos = end + 1;
    const size_t equals = field.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    // A field named twice keeps its last value.
    fields[field.substr(0, equals)] = field.substr(equals + 1);
  }
  return fields;
}

// Calls `line` for every line of `text` (without its end).
template <typename Line>
void eachLine(std::string_view text, Line line) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(pos, end - pos);
    pos = end + 1;
    // Lines ending in "\r\n" read the same as "\n".
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    line(l);
  }
}

std::optional<UnsentRound> readLine(std::string_view line) {
  const std::optional<Fields> read = lineFields(line, "round");
  if (!read) return std::nullopt;
  const Fields& fields = *read;
  auto get = [&](std::string_view key) -> std::optional<std::string_view> {
    const auto it = fields.find(key);
    if (it == fields.end()) return std::nullopt;
    return it->second;
  };
  UnsentRound u;
  RoundSubmission& r = u.round;
  bool ok = true;
  // A missing or out-of-range field clears ok, and once cleared ok stays false.
  auto number = [&](std::string_view key, int low, int high, int& value) {
    const auto text = get(key);
    ok = ok && text && readNumber(*text, low, high, value);
  };
  auto text = [&](std::string_view key, size_t most) {
    const auto raw = get(key);
    if (!raw) {
      ok = false;
      return std::string();
    }
    std::string decoded = decodePercent(*raw, ok);
    ok = ok && decoded.size() <= most;
    return decoded;
  };
  const auto key = get("key");
  // Without a valid key nothing else is read. After this, fields are read even once ok is false,
  // and the result is dropped at the end.
  ok = key && validUnsentKey(*key);
  if (!ok) return std::nullopt;
  u.key = std::string(*key);
  r.name = text("name", kMaxKeptNameBytes);
  number("score", 0, 9999, r.score);
  number("submitted", 0, 9999, r.submittedScore);
  number("course", 0, 999, r.course);
  number("mode", 1, 3, r.gameMode);
  number("os", 0, 100000000, r.osVersion);
  const auto speed = get("speed");
  ok = ok && speed && readNumber<std::uint64_t>(*speed, 0, UINT64_MAX, r.speedHz);
  // Older games kept the renderer whole up to 256 bytes: such a line still reads, the renderer
  // as it is kept now.
  r.renderer = keptText(text("renderer", 256), kMaxKeptRendererBytes);
  int version = 0;  // thousandths
  number("version", 0, 1000000, version);
  // The version is stored in thousandths: 2360 reads as 2.36.
  r.version = version / 1000.0;
  const auto pars = get("pars");
  const auto strokes = get("strokes");
  ok = ok && pars && strokes && readHoles(*pars, r.pars) && readHoles(*strokes, r.strokes);
  number("type", 0, 100, r.type);
  int tournament = 0;
  number("tourn", 0, 1, tournament);
  r.tournament = tournament == 1;
  number("tid", 0, 1000000000, r.tournamentId);
  number("tround", 0, 10, r.tournamentRound);
  u.code = text("code", kMaxCodeBytes);
  ok = ok && plainWord(u.code, kMaxCodeBytes);
  int done = 0;
  number("done", 0, 255, done);
  u.done = static_cast<unsigned>(done);
  number("attempts", 0, 1000000, u.attempts);
  // A flag may be absent (false). If present it must be 0 or 1.
  auto flag = [&](std::string_view key) {
    const auto raw = get(key);
    int value = 0;
    if (raw) ok = ok && readNumber(*raw, 0, 1, value);
    return value == 1;
  };
  u.awaitingName = flag("rename");
  u.renamed = flag("renamed");
  if (get("why")) u.why = text("why", kMaxKeptReasonBytes);
  if (!ok) return std::nullopt;
  // Only a key of round-key shape becomes the round's identity. Keys from newUnsentKey are hex
  // digits with no 'p', so their rounds keep an empty roundKey.
  if (isRoundKey(u.key)) r.roundKey = u.key;
  return u;
}

// The key of a line "<word><TAB>key=<key>"; nullopt for a line of another kind.
std::optional<std::string> readKeyLine(std::string_view line, std::string_view word) {
  // "sent\tkey=ab12" gives "ab12". Anything after the key becomes part of it and fails the
  // letters-and-digits rule.
  if (line.substr(0, word.size()) != word || line.substr(word.size(), 5) != "\tkey=") return std::nullopt;
  const std::string_view key = line.substr(word.size() + 5);
  if (!validUnsentKey(key)) return std::nullopt;
  return std::string(key);
}

std::optional<CountedRound> readCountedLine(std::string_view line) {
  std::optional<Fields> read = lineFields(line, "counted");
  if (!read) return std::nullopt;
  Fields& fields = *read;
  CountedRound r;
  bool ok = fields.count("key") && validUnsentKey(fields["key"]) && fields.count("name");
  // operator[] on a missing "tid" or "tround" yields an empty view, which readNumber rejects.
  ok = ok && readNumber(fields["tid"], 1, 1000000000, r.tournamentId) && readNumber(fields["tround"], 1, 4, r.round);
  if (!ok) return std::nullopt;
  r.key = std::string(fields["key"]);
  r.name = decodePercent(fields["name"], ok);
  // The name must decode, be non-empty and fit kMaxKeptNameBytes.
  if (!ok || r.name.empty() || r.name.size() > kMaxKeptNameBytes) return std::nullopt;
  return r;
}

template <typename T>
void keepMostRecent(std::vector<T>& items) {
  // Removes the oldest items from the front and keeps the last kMaxSentKeys in their order.
  if (items.size() > kMaxSentKeys) items.erase(items.begin(), items.end() - static_cast<std::ptrdiff_t>(kMaxSentKeys));
}

// Keeps the most recent kMaxSentKeys while a file of any length is read, without moving the
// list at every line.
template <typename T>
void addRecent(std::vector<T>& items, T item) {
  items.push_back(std::move(item));
  // Trims only on reaching twice the bound, so the list moves once per kMaxSentKeys lines. take()
  // trims what remains.
  if (items.size() >= 2 * kMaxSentKeys) keepMostRecent(items);
}

std::string formatRound(const UnsentRound& u) {
  const RoundSubmission& r = u.round;
  char numbers[line_lengths::kRoundNumbers];
  // The version goes out as rounded thousandths: 2.36 * 1000 + 0.5 truncates to 2360, which
  // readLine reads back as 2.36.
  std::snprintf(numbers, sizeof numbers,
                "\tscore=%d\tsubmitted=%d\tcourse=%d\tmode=%d\tos=%d\tspeed=%llu\tversion=%d\ttype=%d\ttourn=%d"
                "\ttid=%d\ttround=%d\tdone=%u\tattempts=%d",
                r.score, r.submittedScore, r.course, r.gameMode, r.osVersion,
                static_cast<unsigned long long>(r.speedHz), static_cast<int>(r.version * 1000.0 + 0.5), r.type,
                r.tournament ? 1 : 0, r.tournamentId, r.tournamentRound, u.done, u.attempts);
  // A code that could not be one the server gave is left out: the round gets a fresh one.
  const std::string_view code = plainWord(u.code, kMaxCodeBytes) ? std::string_view(u.code) : std::string_view();
  // Name and renderer are percent-encoded here, and readLine decodes them with decodePercent.
  std::string text = "round\tkey=" + u.key + "\tname=" + platform::percentEncode(r.name) + numbers +
                     "\trenderer=" + platform::percentEncode(keptText(r.renderer, kMaxKeptRendererBytes)) +
                     "\tpars=" + joinHoles(r.pars) + "\tstrokes=" + joinHoles(r.strokes) + "\tcode=" +
                     std::string(code);
  // "why" is written only with "rename=1". readLine reads it whenever it is present.
  if (u.awaitingName) text += "\trename=1\twhy=" + platform::percentEncode(keptText(u.why, kMaxKeptReasonBytes));
  if (u.renamed) text += "\trenamed=1";
  return text + "\n";
}

std::string formatCounted(const CountedRound& r) {
  return "counted\tkey=" + r.key + "\ttid=" + std::to_string(r.tournamentId) + "\ttround=" +
         std::to_string(r.round) + "\tname=" + platform::percentEncode(r.name) + "\n";
}

// Writes the items of `items` that `writable` takes, of the most recent `most`.
template <typename T, typename Writable, typename Format>
std::string formatLines(const std::vector<T>& items, size_t most, Writable writable, Format format) {
  std::string text;
  const size_t first = items.size() > most ? items.size() - most : 0;
  for (size_t i = first; i < items.size(); ++i)
    if (writable(items[i])) text += format(items[i]);
  return text;
}

}  // namespace

std::string keptText(std::string_view text, size_t most) { return std::string(platform::utf8Head(text, most)); }

bool UnsentFileReader::add(std::string_view line) {
  // Over-long lines are refused before any parsing.
  if (line.size() > kMaxUnsentLineBytes) return false;
  bool taken = false;
  if (line.substr(0, 6) == "round\t") {
    if (auto round = readLine(line)) {
      // Past the bound a round is kept as its line, read when the rounds before it have gone.
      if (file_.rounds.size() < kMaxUnsentRounds)
        file_.rounds.push_back(std::move(*round));
      else
        file_.later.push_back({std::move(round->key), std::string(line)});
      taken = true;
    }
  } else if (auto sent = readKeyLine(line, "sent")) {
    addRecent(file_.sent, std::move(*sent));
    taken = true;
  } else if (auto dropped = readKeyLine(line, "dropped")) {
    addRecent(file_.dropped, std::move(*dropped));
    taken = true;
  } else if (auto counted = readCountedLine(line)) {
    addRecent(file_.counted, std::move(*counted));
    taken = true;
  }
  // Counts only lines taken. Unknown or failing lines are skipped without a count.
  linesRead_ += taken ? 1 : 0;
  return taken;
}

void UnsentFile::keepMostRecent() {
  online::keepMostRecent(sent);
  online::keepMostRecent(dropped);
  online::keepMostRecent(counted);
}

// Moves later lines into rounds in file order until the bound is reached. A line that no longer
// parses is discarded but still counts toward the number returned.
size_t UnsentFile::takeLater() {
  size_t taken = 0;
  while (rounds.size() < kMaxUnsentRounds && taken < later.size()) {
    // Read as it was when the file was read: it reads the same.
    if (auto round = readLine(later[taken].line)) rounds.push_back(std::move(*round));
    ++taken;
  }
  later.erase(later.begin(), later.begin() + static_cast<std::ptrdiff_t>(taken));
  return taken;
}

bool UnsentFile::holdsLater(const std::string& key) const {
  return std::any_of(later.begin(), later.end(), [&](const LaterRound& r) { return r.key == key; });
}

bool UnsentFile::holds(const std::string& key) const {
  return std::any_of(rounds.begin(), rounds.end(), [&](const UnsentRound& u) { return u.key == key; }) ||
         holdsLater(key);
}

// Trims the key lists, resets the count and moves the file out, so a reader is read from once per
// file.
UnsentFile UnsentFileReader::take() {
  file_.keepMostRecent();
  linesRead_ = 0;
  return std::move(file_);
}

UnsentFile parseUnsentFile(std::string_view text) {
  UnsentFileReader reader;
  eachLine(text, [&](std::string_view line) { reader.add(line); });
  return reader.take();
}

std::string formatUnsentFile(const UnsentFile& file) {
  std::string text = formatUnsentRounds(file.rounds);
  // Later lines go back exactly as they were read, so they keep their place ahead of the key
  // lines.
  for (const LaterRound& r : file.later) text += r.line + "\n";
  return text + formatSentKeys(file.sent) + formatDroppedKeys(file.dropped) + formatCountedRounds(file.counted);
}

std::string formatUnsentRounds(const std::vector<UnsentRound>& rounds) {
  // A round whose name no reader would take (no name the rule takes is that long) is not written.
  std::string text;
  for (const UnsentRound& u : rounds)
    if (validUnsentKey(u.key) && u.round.name.size() <= kMaxKeptNameBytes) text += formatRound(u);
  return text;
}

// Each of these parses the whole text and keeps one list.
std::vector<UnsentRound> parseUnsentRounds(std::string_view text) { return parseUnsentFile(text).rounds; }
std::vector<std::string> parseSentKeys(std::string_view text) { return parseUnsentFile(text).sent; }
std::vector<std::string> parseDroppedKeys(std::string_view text) { return parseUnsentFile(text).dropped; }
std::vector<CountedRound> parseCountedRounds(std::string_view text) { return parseUnsentFile(text).counted; }

namespace {

std::string formatKeyLines(const std::vector<std::string>& keys, std::string_view word) {
  // Writes only the last kMaxSentKeys keys, skipping any invalid one.
  return formatLines(keys, kMaxSentKeys, validUnsentKey,
                     [&](const std::string& key) { return std::string(word) + "\tkey=" + key + "\n"; });
}

}  // namespace

std::string formatSentKeys(const std::vector<std::string>& keys) { return formatKeyLines(keys, "sent"); }
std::string formatDroppedKeys(const std::vector<std::string>& keys) { return formatKeyLines(keys, "dropped"); }

std::string formatCountedRounds(const std::vector<CountedRound>& rounds) {
  return formatLines(
      rounds, kMaxSentKeys,
      [](const CountedRound& r) {
        return validUnsentKey(r.key) && !r.name.empty() && r.name.size() <= kMaxKeptNameBytes;
      },
      formatCounted);
}

// A non-empty run of letters and digits of at most kMaxKeyBytes.
bool validUnsentKey(std::string_view key) { return !key.empty() && plainWord(key, kMaxKeyBytes); }

// roundKey("abc", 2) gives "abcp2".
std::string roundKey(const std::string& roundId, int player) { return roundId + "p" + std::to_string(player); }

// The last 'p' needs something before it and only digits after. "abcp2" passes, while "p2", "abcp"
// and "abcp2x" fail.
bool isRoundKey(std::string_view key) {
  const size_t p = key.rfind('p');
  if (!validUnsentKey(key) || p == std::string_view::npos || p == 0 || p + 1 == key.size()) return false;
  for (size_t i = p + 1; i < key.size(); ++i)
    if (key[i] < '0' || key[i] > '9') return false;
  return true;
}

// A single generator, seeded once from random_device and guarded by the mutex, serves every
// thread. Each key is 64 random bits written as 16 lowercase hex digits.
std::string newUnsentKey() {
  static std::mutex lock;
  static std::mt19937_64 generator{std::random_device{}()};
  std::lock_guard guard(lock);
  char key[17];
  std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(generator()));
  return key;
}

}  // namespace online
