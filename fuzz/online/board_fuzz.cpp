// Feeds arbitrary bytes to the board reader, as a server answer or a cache file would.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/online/parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parse = online::parseBoard(text);
  if (parse.entries.size() > static_cast<size_t>(online::kBoardEntries)) __builtin_trap();
  for (const auto& entry : parse.entries) {
    if (entry.score < 0 || entry.score > 99 || entry.name.empty() || entry.date.empty()) __builtin_trap();
    if (entry.name.size() > online::kMaxLineLength || entry.date.size() > online::kMaxLineLength) __builtin_trap();
    (void)online::boardScoreText(entry.score, 72);
    (void)online::displayName(entry.name);
  }
  return 0;
}
