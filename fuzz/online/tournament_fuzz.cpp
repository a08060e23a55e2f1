// Feeds arbitrary bytes to the current-tournament, closing-date and standings readers.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/online/parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // A parsed tournament must have course 1 to 99, difficulty 1 to 3 and a positive id; its closing
  // text then goes to the date reader.
  if (const auto t = online::parseCurrentTournament(text)) {
    if (t->course < 1 || t->course > 99 || t->difficulty < 1 || t->difficulty > 3 || t->id < 1) __builtin_trap();
    (void)online::parseClosingDate(t->closing);
  }
  (void)online::parseClosingDate(text.substr(0, 64));
  const auto standings = online::parseStandings(text);
  if (standings.places.size() > static_cast<size_t>(online::kStandingsPlaces)) __builtin_trap();
  // Pre-incremented, so the first standing is place 1.
  int place = 0;
  for (const auto& standing : standings.places) {
    if (standing.roundsToPlay < 0 || standing.roundsToPlay > 4) __builtin_trap();
    (void)online::standingCells(++place, standing, 255);
  }
  return 0;
}
