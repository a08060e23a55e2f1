// The unsent-rounds file on any bytes: what it reads must write back and read again the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/online/unsent_rounds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto rounds = online::parseUnsentRounds(std::string_view(reinterpret_cast<const char*>(data), size));
  if (rounds.size() > online::kMaxUnsentRounds) __builtin_trap();
  const std::string text = online::formatUnsentRounds(rounds);
  if (online::formatUnsentRounds(online::parseUnsentRounds(text)) != text) __builtin_trap();
  // The keys of rounds already sent, read from the same bytes.
  const auto sent = online::parseSentKeys(std::string_view(reinterpret_cast<const char*>(data), size));
  if (sent.size() > online::kMaxSentKeys) __builtin_trap();
  const std::string sentText = online::formatSentKeys(sent);
  if (online::formatSentKeys(online::parseSentKeys(sentText)) != sentText) __builtin_trap();
  // Both kinds of line in one file: each reader takes only its own.
  if (online::formatUnsentRounds(online::parseUnsentRounds(text + sentText)) != text) __builtin_trap();
  if (online::formatSentKeys(online::parseSentKeys(text + sentText)) != sentText) __builtin_trap();
  return 0;
}
