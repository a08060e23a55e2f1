// The game view's clubs-file reader on arbitrary text, at every difficulty and kind of game.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "view/round/clubs_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  int flags[view::kClubSelectionFlags] = {};
  // Flag k takes bit k % 8 of the mode byte, so the flags repeat every eight; mode 5 gives 1, 0,
  // 1, 0, 0, 0, 0, 0, then 1 again.
  for (int k = 0; k < view::kClubSelectionFlags; ++k) flags[k] = (mode >> (k % 8)) & 1;
  const int types[4] = {0, 3, 10, 20};
  // The same byte picks the difficulty and the kind of game; mode 29 gives difficulty 29 % 5 = 4
  // and kind types[(29 >> 3) % 4] = types[3] = 20.
  const view::ClubsFileResult r = view::readClubsText(text, flags, mode % 5, types[(mode >> 3) % 4], 16);
  for (const tagCLUB& c : r.clubs) {
    // Each club read must have kind 1 to 3 and a name of 1 to 19 bytes.
    if (c.kind < 1 || c.kind > 3 || c.name.empty() || c.name.size() > 19) __builtin_trap();
  }
  if (r.clubs.size() > static_cast<size_t>(view::kClubLines)) __builtin_trap();
  return 0;
}
