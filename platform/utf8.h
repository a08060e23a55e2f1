// Reading UTF-8 text one character at a time, and making any bytes valid UTF-8.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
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

// The beginning of `text` as valid UTF-8, read as nextCharacter reads it (each byte that starts
// no valid sequence made U+FFFD), as many whole code points as fit in `mostBytes` bytes. Only as
// much of `text` is read as that takes, so a text of any length costs no more than its beginning.
// *whole (when given) tells whether all of `text` was read.
inline std::string validUtf8Head(std::string_view text, std::size_t mostBytes, bool* whole = nullptr) {
  std::string out;
  out.reserve(std::min(text.size(), mostBytes));
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t next = at;
    // A character read is kept as its bytes; one that was not, as U+FFFD's three.
    const bool replaced = nextCharacter(text, next) == kReplacementCharacter;
    const std::string_view bytes = replaced ? std::string_view("\xEF\xBF\xBD") : text.substr(at, next - at);
    if (out.size() + bytes.size() > mostBytes) break;
    out += bytes;
    at = next;
  }
  if (whole) *whole = at == text.size();
  return out;
}

// `text` as valid UTF-8: each byte that starts no valid sequence made U+FFFD, the rest as it is.
inline std::string validUtf8(std::string_view text) {
  return validUtf8Head(text, static_cast<std::size_t>(-1));
}

// Whether a box leaves c out of its text: the control characters, C0 (with DEL) and C1.
constexpr bool controlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The beginning of `text` as a one-line text box takes it (printableUtf8): as many whole
// characters as fit in `mostBytes` bytes, read from no more than the first `readBytes` bytes of
// `text` (a character that starts within them is read whole), so that a text of any length costs
// no more than that beginning. *whole (when given) tells whether all of `text` was read.
inline std::string printableUtf8Head(std::string_view text, std::size_t mostBytes, std::size_t readBytes,
                                     bool* whole = nullptr) {
  std::string kept;
  kept.reserve(std::min({text.size(), mostBytes, readBytes}));
  std::size_t at = 0;
  while (at < text.size() && at < readBytes) {
    std::size_t next = at;
    const char32_t c = nextCharacter(text, next);
    if (!controlCharacter(c)) {
      // A character read is kept as its bytes; one that was not, as U+FFFD's three.
      const std::string_view bytes =
          c == kReplacementCharacter ? std::string_view("\xEF\xBF\xBD") : text.substr(at, next - at);
      if (kept.size() + bytes.size() > mostBytes) break;
      kept += bytes;
    }
    at = next;
  }
  if (whole) *whole = at == text.size();
  return kept;
}

// `text` as a one-line text box takes it, from wherever it came (typed, pasted, a name kept in a
// file or sent by a server), and as messages quote such a name: valid UTF-8 (each byte that is
// not made U+FFFD, which the name rule refuses), and then without its control characters (C0 and
// C1; a zero byte would end the text where it is drawn). Read as valid UTF-8 first, so that
// taking a control character out never joins the bytes around it into a character that was not
// there.
inline std::string printableUtf8(std::string_view text) {
  return printableUtf8Head(text, static_cast<std::size_t>(-1), static_cast<std::size_t>(-1));
}

}  // namespace platform
