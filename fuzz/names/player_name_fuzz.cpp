// Judges arbitrary bytes as a player's name: a name taken is well-formed, within the bounds, and
// taken again as it was kept; a name refused says why; counting characters never fails.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "names/player_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int characters = names::nameCharacters(text);
  if (characters < 0 || static_cast<size_t>(characters) > size) __builtin_trap();
  const names::NameJudgement judged = names::judgeName(text);
  if (!judged.name) {
    if (judged.why.empty()) __builtin_trap();
    return 0;
  }
  const std::string& kept = *judged.name;
  if (kept.empty() || kept.size() > static_cast<size_t>(names::kMaxNameBytes) || !names::validUtf8(kept) ||
      names::nameCharacters(kept) > names::kMaxNameCharacters)
    __builtin_trap();
  const names::NameJudgement again = names::judgeName(kept);
  if (again.name != judged.name) __builtin_trap();
  return 0;
}
