/*
 * Formats printf-style arguments into a string, makes sure it ends in a line feed, and writes it
 * to standard error in a single fwrite, flushed at once.
 */
#include "platform/log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace platform {

void logLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // This call only measures, on a copy because a va_list is used up once read; the second call
  // writes the text and terminator, which is then cut.
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line;
  if (length > 0) {
    line.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(line.data(), line.size(), format, args);
    line.resize(static_cast<size_t>(length));
  }
  va_end(args);
  if (line.empty() || line.back() != '\n') line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace platform
