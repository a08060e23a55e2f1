// Reading of the line-based text formats of the model files from memory.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "math/ZvText.h"

namespace assets {

// Reads a whole file into text. False (and a reason in error) when it cannot be opened or read,
// or is larger than maxBytes.
bool readWholeFile(const std::filesystem::path& path, std::string& text, std::string& error,
                   std::size_t maxBytes = 64u << 20);

// Hands out the significant lines of a text one at a time, with the rules of the games' line
// reader (readFrom): a line holds at most maxChars characters (a longer one continues as the
// next line), lines whose first character is a line feed or one of the comment characters are
// skipped, and the empty line that makes maxEmptyLines of one call is returned
// (kZvSkipAllEmptyLines: every empty line is skipped).
class LineReader {
 public:
  LineReader(std::string_view text, std::size_t maxChars = 999, std::string_view commentChars = "/#",
             int maxEmptyLines = kZvGolfEmptyLineLimit)
      : text_(text), maxChars_(maxChars), comments_(commentChars), maxEmptyLines_(maxEmptyLines) {}

  // Copies the next line (with its line feed, when it fits) into buf, which must hold
  // maxChars + 1 bytes, and returns true; false at the end of the text.
  bool next(char* buf);
  void rewind() { pos_ = 0; }
  bool atEnd() const { return pos_ >= text_.size(); }

 private:
  bool rawLine(char* buf);
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t maxChars_;
  std::string_view comments_;
  int maxEmptyLines_;
};

}  // namespace assets
