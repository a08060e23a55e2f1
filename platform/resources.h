// Lookup of a game's resource files by name and type, as the games ask for them.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/paths.h"

namespace platform {

// resourceDir(game)/<name>.<type> when that file exists (an empty type means the bare name),
// otherwise an empty path. Names may contain spaces; the match is case-sensitive.
std::filesystem::path resourcePath(Game game, std::string_view name, std::string_view type);

}  // namespace platform
