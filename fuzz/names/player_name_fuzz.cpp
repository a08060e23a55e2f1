// Judges arbitrary bytes as a player's name: a name taken is well-formed, within the bounds (no
// character of more code points than the rule allows), and taken again as it was kept; a name
// refused says why; counting characters never fails; a cut keeps a prefix of whole characters.
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "names/player_name.h"

namespace {

icu::UnicodeString unicodeOf(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// The most code points of one character of `text`, as ICU's character breaks find them.
int mostCodePoints(icu::BreakIterator& breaks, const icu::UnicodeString& text) {
  breaks.setText(text);
  int most = 0;
  for (int32_t start = breaks.first(), end = breaks.next(); end != icu::BreakIterator::DONE;
       start = end, end = breaks.next())
    most = std::max(most, text.countChar32(start, end - start));
  return most;
}

// A cut of valid UTF-8 to `count` characters: a prefix, of at most `count` characters (exactly as
// many when the text has them), that ends between two characters of the whole text.
void checkCut(icu::BreakIterator& breaks, std::string_view text, int characters, int count) {
  const std::string cut = names::cutToCharacters(text, count);
  if (text.substr(0, cut.size()) != cut) __builtin_trap();
  if (names::nameCharacters(cut) != std::min(std::max(count, 0), characters)) __builtin_trap();
  const icu::UnicodeString whole = unicodeOf(text);
  breaks.setText(whole);
  if (!breaks.isBoundary(unicodeOf(cut).length())) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::unique_ptr<icu::BreakIterator> breaks = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) __builtin_trap();
    return made;
  }();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int characters = names::nameCharacters(text);
  if (characters < 0 || static_cast<size_t>(characters) > size) __builtin_trap();
  if (names::validUtf8(text))
    for (const int count : {1, characters / 2, characters - 1, names::kMaxNameCharacters})
      checkCut(*breaks, text, characters, count);
  const names::NameJudgement judged = names::judgeName(text);
  if (!judged.name) {
    if (judged.why.empty()) __builtin_trap();
    return 0;
  }
  const std::string& kept = *judged.name;
  if (kept.empty() || kept.size() > static_cast<size_t>(names::kMaxNameBytes) || !names::validUtf8(kept) ||
      names::nameCharacters(kept) > names::kMaxNameCharacters ||
      mostCodePoints(*breaks, unicodeOf(kept)) > names::kMaxCharacterCodePoints)
    __builtin_trap();
  const names::NameJudgement again = names::judgeName(kept);
  if (again.name != judged.name) __builtin_trap();
  return 0;
}
