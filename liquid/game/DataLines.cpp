/*
 * Splits text into data lines of at most 999 characters, each kept with its line feed, dropping
 * blank and comment lines.
 */
#include "liquid/game/DataLines.h"

std::vector<std::string> dataLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find('\n', pos);
    size_t len = (end == std::string_view::npos ? text.size() : end + 1) - pos;
    if (len > 999) len = 999;
    const std::string_view line = text.substr(pos, len);
    pos += len;
    // A 999-character continuation piece is tested by its own first character too.
    if (line[0] == '\n' || line[0] == '#' || line[0] == '/' || line[0] == '\r') continue;
    lines.emplace_back(line);
  }
  return lines;
}
