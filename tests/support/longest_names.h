// The longest names the players' name rule takes, built from its bounds, for the tests that show
// that every line naming a golfer keeps to its place: as many characters as a name may have, each
// as wide or as full as a character may be.
#pragma once

#include <string>
#include <vector>

#include "names/player_name.h"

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

}  // namespace longestnames
