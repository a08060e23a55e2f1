// The longest names the players' name rule takes, built from its bounds, for the tests that show
// that every line naming a golfer keeps to its place: as many characters as a name may have, each
// as wide or as full as a character may be.
#pragma once

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <map>
#include <string>
#include <vector>

#include "names/player_name.h"
#include "tests/names/name_table.h"

namespace longestnames {

// One Devanagari character as full as the rule lets one be: SA joined to SA by viramas, as many
// code points as one character may hold (a conjunct ICU counts as one character).
inline std::string fullDevanagariCharacter() {
  std::string c = "\u0938";
  for (int n = 1; n + 2 <= names::kMaxCharacterCodePoints; n += 2) c += "\u094d\u0938";
  return c;
}

inline std::string times(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// As many of the pieces, taken in turn, as a name may hold characters.
inline std::string filled(const std::vector<std::string>& pieces) {
  std::string text;
  for (size_t i = 0;; ++i) {
    const std::string more = text + pieces[i % pieces.size()];
    if (names::nameCharacters(more) > names::kMaxNameCharacters) return text;
    text = more;
  }
}

// Wide Latin letters, full Devanagari characters, wide CJK characters, and a Burmese name.
inline std::vector<std::string> all() {
  return {
      times("W", names::kMaxNameCharacters),
      times(fullDevanagariCharacter(), names::kMaxNameCharacters),
      times("\u9f98", names::kMaxNameCharacters),  // 龘
      filled({"\u1021\u1031\u102c\u1004\u103a", "\u1006\u1014\u103a\u1038"}),  // အောင် ဆန်း (Aung San)
  };
}

// One character as many bytes as a character may hold: ten four-byte code points (Kaithi letter A
// with nine different signs of its script).
inline std::string fullestCharacter() {
  return "\U00011083\U00011080\U00011081\U00011082\U000110B0\U000110B1\U000110B2\U000110B3\U000110B4"
         "\U000110B5";
}

// The longest names the rule takes by bytes, longest first: its bound (800 bytes), the longest
// emoji sequence Unicode recommends twenty times (700), a joined family twenty times (500), and a
// real Tamil name of 67 bytes.
inline std::vector<std::string> byBytes() {
  const std::string kiss = "\U0001F469\U0001F3FB\u200D\u2764\uFE0F\u200D\U0001F48B\u200D\U0001F468\U0001F3FC";
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
  return {times(fullestCharacter(), names::kMaxNameCharacters), times(kiss, names::kMaxNameCharacters),
          times(family, names::kMaxNameCharacters), "ராமச்சந்திரன் கிருஷ்ணன்"};
}

// The longest name by bytes of each script among the names the rule's table takes (a name's
// script is that of its first letter; names of symbols and emoji count as one script).
inline std::vector<std::string> longestOfEachScript() {
  std::map<int, std::string> longest;
  for (const std::string& name : nametable::takenNames()) {
    int script = USCRIPT_COMMON;
    for (int32_t i = 0; i < static_cast<int32_t>(name.size()) && script == USCRIPT_COMMON;) {
      UChar32 c = 0;
      U8_NEXT(name.data(), i, static_cast<int32_t>(name.size()), c);
      UErrorCode status = U_ZERO_ERROR;
      if (c >= 0 && u_isalpha(c)) script = uscript_getScript(c, &status);
    }
    std::string& kept = longest[script];
    if (name.size() > kept.size()) kept = name;
  }
  std::vector<std::string> out;
  for (const auto& [script, name] : longest) out.push_back(name);
  return out;
}

}  // namespace longestnames
