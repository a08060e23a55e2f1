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
  // The rounds dropped and the tournament rounds counted, read from the same bytes.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto dropped = online::parseDroppedKeys(bytes);
  const std::string droppedText = online::formatDroppedKeys(dropped);
  if (online::formatDroppedKeys(online::parseDroppedKeys(droppedText)) != droppedText) __builtin_trap();
  const auto counted = online::parseCountedRounds(bytes);
  if (counted.size() > online::kMaxSentKeys) __builtin_trap();
  const std::string countedText = online::formatCountedRounds(counted);
  if (online::formatCountedRounds(online::parseCountedRounds(countedText)) != countedText) __builtin_trap();
  // Every kind of line in one file: each reader takes only its own.
  const std::string all = text + sentText + droppedText + countedText;
  if (online::formatUnsentRounds(online::parseUnsentRounds(all)) != text) __builtin_trap();
  if (online::formatSentKeys(online::parseSentKeys(all)) != sentText) __builtin_trap();
  if (online::formatDroppedKeys(online::parseDroppedKeys(all)) != droppedText) __builtin_trap();
  if (online::formatCountedRounds(online::parseCountedRounds(all)) != countedText) __builtin_trap();
  // The whole file read one line at a time takes what each reader takes, and writes it back the same.
  const online::UnsentFile file = online::parseUnsentFile(bytes);
  if (online::formatUnsentFile(file) != all) __builtin_trap();
  if (online::formatUnsentFile(online::parseUnsentFile(all)) != all) __builtin_trap();
  // Every line written fits under the bound the reader skips lines over.
  for (size_t start = 0, end; start < all.size(); start = end + 1) {
    end = all.find('\n', start);
    if (end == std::string::npos || end - start > online::kMaxUnsentLineBytes) __builtin_trap();
  }
  return 0;
}
