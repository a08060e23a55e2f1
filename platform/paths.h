// Where each game keeps its settings, its saved data and its read-only resources.
#pragma once

#include <filesystem>

namespace platform {

enum class Game { Tarnwick, Varnolt };

// "Tarnwick" or "Varnolt".
const char* gameName(Game game);

// $XDG_CONFIG_HOME/<Game>/ (default ~/.config/<Game>/), created on demand.
std::filesystem::path configDir(Game game);

// $XDG_DATA_HOME/<Game>/ (default ~/.local/share/<Game>/), created on demand.
std::filesystem::path dataDir(Game game);

// The game's resource folder: $TARNWICK_RESOURCES / $VARNOLT_RESOURCES when set, otherwise
// found next to the executable (<exe>/../resources/<Game> in the build tree,
// <exe>/../share/<game> in an install).
std::filesystem::path resourceDir(Game game);

}  // namespace platform
