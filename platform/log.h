// The games' console lines.
#pragma once

namespace platform {

// Prints one printf-style line to standard error, exactly as formatted, adding the line feed
// when the text has none. Safe to call from several threads (one line is never interleaved).
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform
