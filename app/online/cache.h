// The files that keep the last good answers of the score server in the game's folder: the
// boards, the current tournament, the standings and the last-score file. A file is replaced only
// by a complete, well-formed answer, atomically, and by one writer at a time.
#pragma once

#include <filesystem>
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

}  // namespace online
