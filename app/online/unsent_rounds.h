// Rounds whose submission has not been completed, kept in the game's folder
// ("unsent-rounds.txt") from the moment the round ends until the score server has taken every
// request of it or refused it on purpose. A round that could not be sent (server down, time-out,
// a server fault, the game quitting) is sent again at the next start or the next moment the
// server can be reached, with the code it got the first time and only the requests that were not
// answered yet, so the server keeps it once.
//
// One line per round: "round" followed by tab-separated key=value fields, text values
// percent-encoded. Lines that do not read are skipped (and dropped at the next write). The fields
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
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/online/requests.h"

namespace online {

inline constexpr const char* kUnsentRoundsFile = "unsent-rounds.txt";
inline constexpr size_t kMaxUnsentRounds = 500;
inline constexpr size_t kMaxSentKeys = 200;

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
