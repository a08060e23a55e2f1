// Reading UTF-8 text one character at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The character that starts at text[at], with `at` moved past it. A byte that starts no valid
// sequence (a stray continuation byte, a cut or overlong sequence, a surrogate, a value past
// U+10FFFF) is one U+FFFD, and `at` moves one byte on, so the rest of the text still reads.
inline char32_t nextCharacter(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(at);
  if (b0 < 0x80) {
    ++at;
    return b0;
  }
  int length = 0;
  char32_t c = 0, least = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, c = b0 & 0x1F, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, c = b0 & 0x0F, least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, c = b0 & 0x07, least = 0x10000;
  } else {
    ++at;
    return kReplacementCharacter;
  }
  if (at + static_cast<std::size_t>(length) > text.size()) {
    ++at;
    return kReplacementCharacter;
  }
  for (int k = 1; k < length; ++k) {
    const unsigned char b = byte(at + static_cast<std::size_t>(k));
    if ((b & 0xC0) != 0x80) {
      ++at;
      return kReplacementCharacter;
    }
    c = (c << 6) | (b & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++at;
    return kReplacementCharacter;
  }
  at += static_cast<std::size_t>(length);
  return c;
}

// The first bytes of `text`, at most `most` of them, never ending inside a character: a cut that
// would fall inside one ends before it (in bytes that are not UTF-8, before the continuation bytes
// at the cut).
inline std::string_view utf8Head(std::string_view text, std::size_t most) {
  if (text.size() <= most) return text;
  std::size_t cut = most;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

}  // namespace platform
