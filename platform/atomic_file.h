// Writing a file so that a crash or a full disk never leaves it half-written, and setting
// aside a file that could not be read so that it is not overwritten.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Writes the bytes to a temporary file beside `path`, flushes it to disk, then renames it over
// `path`. On failure `path` keeps its old contents, the temporary file is removed, false is
// returned and `error` (when given) says what failed.
// When `path` is a symbolic link, the file it names is written (the link stays a link).
// Temporary files of this name that an earlier, interrupted write left beside the file
// (".<name>.tmp-XXXXXX") are removed once they are older than `staleAge`.
constexpr std::chrono::seconds kStaleTemporaryAge{60};
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr);
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::chrono::seconds staleAge, std::string* error = nullptr);

// Tests: called before every atomic write (from whichever thread writes) with the file about to
// be written. An answer other than 0 makes that write fail with that errno (ENOSPC: the disk is
// full) and leaves the file as it was; 0 lets it go on. An empty hook removes it.
using WriteFaultHook = std::function<int(const std::filesystem::path&)>;
void setWriteFaultHook(WriteFaultHook hook);

// Reads a whole file. Returns false when it does not exist or cannot be read.
bool readWholeFile(const std::filesystem::path& path, std::string& bytes);

// The local time as "YYYYmmdd-HHMMSS", the stamp of the files set aside beside a store.
std::string fileTimeStamp();

// Renames a file that could not be used to "<name>.corrupt-<YYYYmmdd-HHMMSS>" (with a counter
// when that exists) beside it; `why` names it otherwise when it is not damaged ("unreadable":
// "<name>.unreadable-<...>"). Returns the new path, or an empty path when it could not be moved.
std::filesystem::path setAside(const std::filesystem::path& path, std::string_view why = "corrupt");

}  // namespace platform
