// The liquid game's options and level progress file ($XDG_CONFIG_HOME/Varnolt/Varnolt.txt):
// its format, both ways, the first-run defaults and the zone-unlocking rule. No window needed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "liquid/core/Gameplay.h"  // Preferences

int resolutionWidth(int index);
int resolutionHeight(int index);

std::filesystem::path preferencesPath();

// Reads every value of the file into `prefs`. False when the text is not a complete, sensible
// preferences file (`prefs` is then unchanged and `error` says what is wrong).
bool parsePreferences(Preferences& prefs, std::string_view text, std::string* error);

// The file's text for these options and level rows.
std::string formatPreferences(const Preferences& prefs);

// First-run options: 1280 x 800 window, volumes 4, shadows on, zone 0 open, the rest locked.
void applyPreferenceDefaults(Preferences& prefs);

// Opens every locked level of zone z + 1 once three levels of zone z are completed, until
// nothing changes. True when a cell changed.
bool applyUnlockRule(int levels[10][10]);

enum class PrefsLoad { Loaded, Missing, SetAside, Unreadable };
// Reads the file. A missing file leaves defaultsSet 0 (first run); a damaged one is renamed
// aside (reported on the console) and also leaves defaultsSet 0. One that exists but cannot be
// read (no permission, not a file) is reported, leaves defaultsSet 0, and is held: no save of
// this run writes over it until a later load reads it.
PrefsLoad loadPreferencesFile(Preferences& prefs, const std::filesystem::path& path);

// Writes the file atomically (temporary file, flush, rename). A failure is reported and the
// file keeps what it held. A held file (see above) is not written.
bool savePreferencesFile(const Preferences& prefs, const std::filesystem::path& path);
