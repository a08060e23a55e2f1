// The files that keep the last good answers of the score server in the game's folder: the
// boards, the current tournament, the standings and the last-score file. A file is replaced only
// by a complete, well-formed answer, atomically, and by one writer at a time.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace online {

// Replaces `file` with `bytes` (temporary file, flush, rename) under the cache lock. On failure
// the old file stays and false is returned with the reason in `error`.
bool replaceCacheFile(const std::filesystem::path& file, std::string_view bytes, std::string* error = nullptr);

// The whole file under the cache lock; nullopt when it is missing or unreadable, or larger
// than any answer the game keeps (1 MiB).
std::optional<std::string> readCacheFile(const std::filesystem::path& file);

// What readCacheLines found in a file.
struct LinesRead {
  bool found = false;       // something is there under the name
  std::string problem;      // why it could not be read to its end (empty: it was)
  bool denied = false;      // the problem is the permission to read it
  bool text = true;         // every byte read was text: UTF-8 throughout, no NUL byte
  size_t skippedLines = 0;  // lines over the bound, passed over unread
};

// Reads `file` under the cache lock one line at a time, whatever its size: `line` gets each line
// of up to `maxLine` bytes without its end ("\n" or "\r\n"); a longer line is passed over without
// ever being held whole. A file that is not a regular file (a folder, a device, a pipe), cannot be
// opened or fails to read is a problem; a missing one is not found and not a problem.
LinesRead readCacheLines(const std::filesystem::path& file, size_t maxLine,
                         const std::function<void(std::string_view)>& line);

}  // namespace online
