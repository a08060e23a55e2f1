/*
 * Loads files whole with size checks and splits text into lines. LineReader holds a string_view,
 * so the text must outlive the reader. rawLine cuts pieces of at most maxChars characters, and
 * next skips comment lines and empty lines up to the empty-line limit.
 */
#include "assets/TextLines.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace assets {

bool readWholeFile(const std::filesystem::path& path, std::string& text, std::string& error,
                   std::size_t maxBytes) {
  // Cleared first so that every failure leaves text empty.
  text.clear();
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    error = "file not found";
    return false;
  }
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "cannot read its size";
    return false;
  }
  if (size > maxBytes) {
    error = "file too large";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open";
    return false;
  }
  text.resize(static_cast<std::size_t>(size));
  // An empty file succeeds with empty text.
  if (size > 0 && !in.read(text.data(), static_cast<std::streamsize>(size))) {
    error = "read failed";
    text.clear();
    return false;
  }
  return true;
}

bool LineReader::rawLine(char* buf) {
  if (pos_ >= text_.size()) return false;
  std::size_t n = 0;
  // A piece ends after its line feed or after maxChars characters; with maxChars 3, "abcdef\n"
  // comes out as "abc", "def" and then "\n".
  while (pos_ < text_.size() && n < maxChars_) {
    const char c = text_[pos_++];
    buf[n++] = c;
    if (c == '\n') break;
  }
  buf[n] = '\0';
  return true;
}

bool LineReader::next(char* buf) {
  int empty = 0;
  for (;;) {
    if (!rawLine(buf)) return false;
    const char first = buf[0];
    if (first == '\n') ++empty;
    // The '\0' check excludes the empty buffer, so a NUL byte never counts as a comment character.
    const bool comment = first != '\0' && comments_.find(first) != std::string_view::npos;
    if (!comment && first != '\n') return true;
    // The empty-line count restarts on each call: with a limit of 2, one empty line is skipped and
    // the second is returned. A negative limit skips them all.
    if (first == '\n' && maxEmptyLines_ >= 0 && empty >= maxEmptyLines_) return true;
  }
}

}  // namespace assets
