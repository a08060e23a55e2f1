// Rounds whose submission has not been completed, kept in the game's folder
// ("unsent-rounds.txt") from the moment the round ends until the score server has taken every
// request of it or refused it on purpose. A round that could not be sent (server down, time-out,
// a server fault, the game quitting) is sent again at the next start or the next moment the
// server can be reached, with the code it got the first time and only the requests that were not
// answered yet, so the server keeps it once.
//
// One line per round: "round" followed by tab-separated key=value fields, text values
// percent-encoded. Lines that do not read are skipped (and dropped at the next write). The game
// reads at most kMaxUnsentRounds rounds of the file at a time: the rounds past them stay in the
// file as their lines stand, and are read, first first, as the rounds before them leave. The fields
// of a round waiting for another name ("rename", "why", "renamed") may be missing: such a line is
// a round sent as it is.
//
// A round that carries the identity of the game's round (its key is made from it) is sent once
// however often its end is reached: after the server has taken it, its key stays in the file on
// a line "sent<TAB>key=<key>" (the most recent kMaxSentKeys of them), so that the same round
// finished again after a crash (its saved game not yet dropped) is recognised and not sent anew.
// A round the player chose not to send stays there too, on a line "dropped<TAB>key=<key>", so it
// is never sent and never told as sent. A tournament round the server counted leaves a line
// "counted<TAB>key=..<TAB>tid=..<TAB>tround=..<TAB>name=.." (the most recent kMaxSentKeys), by
// which a round refused as "already played" is known as this game's own. Files of older versions
// (no such lines) read as before.
//
// Every field of a line is read back exactly as it was written: the reader bounds a field only
// where the writer does. A name (of a round or a counted round) may have up to
// names::kMaxKeptNameBytes bytes; the renderer and the server's reason are kept cut to their
// bounds below (at a character's start), so a longer text never makes a line that does not
// read. A line never exceeds kMaxUnsentLineBytes; the reader skips longer ones unread. An older
// game reads names of up to 64 bytes only, and skips the lines of longer names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/online/requests.h"
#include "names/player_name.h"

namespace online {

inline constexpr const char* kUnsentRoundsFile = "unsent-rounds.txt";
inline constexpr size_t kMaxUnsentRounds = 500;
inline constexpr size_t kMaxSentKeys = 200;

// The most bytes of a round's name and of a counted round's name, as kept.
inline constexpr size_t kMaxKeptNameBytes = static_cast<size_t>(names::kMaxKeptNameBytes);
// The renderer (the GL renderer string) as kept and sent: as much as the score server takes (it
// refuses a longer one, and the round with it); real drivers' strings are shorter.
inline constexpr size_t kMaxKeptRendererBytes = 128;
// The server's reason as kept: the game takes at most 200 bytes of an answer's first line.
inline constexpr size_t kMaxKeptReasonBytes = 256;
// A key and a submission code: plain words of letters and digits.
inline constexpr size_t kMaxKeyBytes = 32;
inline constexpr size_t kMaxCodeBytes = 64;

// The longest line the writer makes, and the bound over which the reader skips a line.
inline constexpr size_t kMaxUnsentLineBytes = 16 * 1024;

// The longest line of each kind the writer can make: every text percent-encoded at its bound
// (three bytes a byte), every number at its widest.
namespace line_lengths {
inline constexpr size_t kEncoded = 3;
inline constexpr size_t kNumber = 20;  // an unsigned 64-bit number or a signed int
inline constexpr size_t kHoleList = kHoles * 11 + (kHoles - 1);
inline constexpr size_t kRoundNumbers = 512;  // the numbers' part is written into a buffer of this size
inline constexpr size_t kRound = std::string_view("round\tkey=").size() + kMaxKeyBytes +
                                 std::string_view("\tname=").size() + kEncoded * kMaxKeptNameBytes +
                                 kRoundNumbers + std::string_view("\trenderer=").size() +
                                 kEncoded * kMaxKeptRendererBytes + std::string_view("\tpars=").size() +
                                 kHoleList + std::string_view("\tstrokes=").size() + kHoleList +
                                 std::string_view("\tcode=").size() + kMaxCodeBytes +
                                 std::string_view("\trename=1\twhy=").size() + kEncoded * kMaxKeptReasonBytes +
                                 std::string_view("\trenamed=1").size();
inline constexpr size_t kCounted = std::string_view("counted\tkey=").size() + kMaxKeyBytes +
                                   std::string_view("\ttid=").size() + kNumber +
                                   std::string_view("\ttround=").size() + kNumber +
                                   std::string_view("\tname=").size() + kEncoded * kMaxKeptNameBytes;
inline constexpr size_t kKey = std::string_view("dropped\tkey=").size() + kMaxKeyBytes;
}  // namespace line_lengths
static_assert(line_lengths::kRound <= kMaxUnsentLineBytes, "a round line the writer makes would be skipped");
static_assert(line_lengths::kCounted <= kMaxUnsentLineBytes, "a counted line the writer makes would be skipped");
static_assert(line_lengths::kKey <= kMaxUnsentLineBytes);

// `text` cut to at most `most` bytes, never inside a UTF-8 character (platform::utf8Head).
std::string keptText(std::string_view text, size_t most);

struct UnsentRound {
  std::string key;     // names the round in the file: 16 hex digits
  RoundSubmission round;
  std::string code;    // the submission code fetched for it; empty until one came
  unsigned done = 0;   // bit i: request i of submissionPaths() was answered
  int attempts = 0;    // attempts that ended without an answer
  // The server refused the round for its name: it is not sent again until the player gives
  // another name to send it under (renamed then). `why` is the server's reason.
  bool awaitingName = false;
  std::string why;
  bool renamed = false;  // the name is one the player gave after such a refusal
};

// Every round given, in order (a round whose key or name no reader would take is left out).
std::string formatUnsentRounds(const std::vector<UnsentRound>& rounds);
// At most kMaxUnsentRounds rounds, in file order; never fails on any input.
std::vector<UnsentRound> parseUnsentRounds(std::string_view text);

// The keys of rounds already sent, oldest first: at most kMaxSentKeys (the most recent), each a
// plain word of up to 32 letters and digits; never fails on any input.
std::vector<std::string> parseSentKeys(std::string_view text);
std::string formatSentKeys(const std::vector<std::string>& keys);
// The same for the rounds the player chose not to send ("dropped" lines).
std::vector<std::string> parseDroppedKeys(std::string_view text);
std::string formatDroppedKeys(const std::vector<std::string>& keys);

// A tournament round this game sent that the score server counted, under the name it was sent.
struct CountedRound {
  std::string key;
  int tournamentId = 0;
  int round = 0;  // 1-4
  std::string name;
};
// At most kMaxSentKeys (the most recent), oldest first; never fails on any input.
std::vector<CountedRound> parseCountedRounds(std::string_view text);
std::string formatCountedRounds(const std::vector<CountedRound>& rounds);

// A round of the file past the kMaxUnsentRounds the game holds read: its line as it stands in
// the file, written back unchanged, and its key.
struct LaterRound {
  std::string key;
  std::string line;  // without its end
};

// Everything the file holds, read one line at a time (the file may be larger than the game
// would hold whole): a line of another kind, or one that does not read, is skipped.
struct UnsentFile {
  std::vector<UnsentRound> rounds;    // the first kMaxUnsentRounds in the file, and those added since
  std::vector<LaterRound> later;      // the rounds of the file past those, in file order
  std::vector<std::string> sent;      // keys of the rounds the server took (or refused), oldest first
  std::vector<std::string> dropped;   // keys of the rounds the player chose not to send, oldest first
  std::vector<CountedRound> counted;  // tournament rounds of this game the server counted
  bool empty() const {
    return rounds.empty() && later.empty() && sent.empty() && dropped.empty() && counted.empty();
  }
  // Keeps the most recent kMaxSentKeys of the sent, dropped and counted lists (as the file does).
  void keepMostRecent();
  // Reads the later rounds, first first, into `rounds` while it holds fewer than
  // kMaxUnsentRounds; how many it read.
  size_t takeLater();
  bool holdsLater(const std::string& key) const;
  // Whether the round under `key` is held: read, or among the later rounds.
  bool holds(const std::string& key) const;
};

class UnsentFileReader {
 public:
  // One line, without its end. False when it is none of the file's lines (damaged, too long, or of
  // a kind this game does not know).
  bool add(std::string_view line);
  // Lines taken so far.
  size_t linesRead() const { return linesRead_; }
  UnsentFile take();

 private:
  UnsentFile file_;
  size_t linesRead_ = 0;
};

UnsentFile parseUnsentFile(std::string_view text);
// The whole file: rounds, the later rounds as they were read, then the sent, dropped and counted
// lines.
std::string formatUnsentFile(const UnsentFile& file);

// Whether `key` can name a round in the file (1-32 letters and digits).
bool validUnsentKey(std::string_view key);

// The key of golfer `player` (0-3) of the game's round `roundId`: "<roundId>p<player>". Only
// rounds under such keys are remembered once sent (a round sent without the game's identity
// leaves nothing behind).
std::string roundKey(const std::string& roundId, int player);
bool isRoundKey(std::string_view key);

// A fresh key for a round (random, 16 hex digits).
std::string newUnsentKey();

}  // namespace online
