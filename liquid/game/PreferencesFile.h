// The liquid game's options and level progress file ($XDG_CONFIG_HOME/Varnolt/Varnolt.txt):
// its format, both ways, the first-run defaults and the zone-unlocking rule. No window needed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "liquid/core/Gameplay.h"  // Preferences
#include "liquid/game/DesktopArea.h"  // FrameExtents

int resolutionWidth(int index);
int resolutionHeight(int index);

std::filesystem::path preferencesPath();

// The part of the screen a window of the game may take, in pixels (0 x 0 while unknown: every
// size is taken to fit). Set once the window system is reached. Under a window manager it is the
// room the desktop leaves (`desktop`): its work area less the window's frame.
struct ScreenArea {
  int w = 0, h = 0;
  bool desktop = false;
  bool known() const { return w > 0 && h > 0; }
};
ScreenArea& screenArea();
// The room a window has inside a desktop's work area of this size when its frame is this one.
ScreenArea desktopRoom(int workWidth, int workHeight, const FrameExtents& frame);
// How the menus name that room: "this screen", or "the room the desktop leaves for a window".
std::string roomName(const ScreenArea& area);
// Whether the window of this resolution index fits the area (always, while it is unknown).
bool resolutionFits(int index, const ScreenArea& area);
// The resolution a fresh profile starts with: the largest that fits the area, the smallest when
// none does, and 1280 x 800 while the area is unknown.
int defaultResolution(const ScreenArea& area);
// The window that opens for a stored resolution: that size when it fits the area; else the
// largest size of the table that fits (`smaller` set); else, on a screen smaller than every
// size, the screen's own size within the window's limits (at least 800 x 600, aspect 1.2 to 2).
struct StartWindow {
  int w = 0, h = 0;
  bool smaller = false;
  bool operator==(const StartWindow&) const = default;
};
StartWindow startWindowSize(const ScreenArea& area, int resolution);
// What the menus tell the player when a stored resolution is shown smaller (empty when it fits);
// in full screen, what the window will be when it leaves it.
std::string smallerWindowNotice(const ScreenArea& area, int resolution, bool fullScreen = false);
// What the Options page tells the player when the Resolution row is moved to a size the area has
// no room for (empty when it fits); `fullScreen` as the Fullscreen row shows.
std::string largerChoiceNotice(const ScreenArea& area, int resolution, bool fullScreen);

// A value of the file that was not understood and what is used in its place, as the player
// knows them: an option by its caption on the Options page ("Resolution") and its value there
// ("1280x800"); a level as "level 3-2" with "open" or "locked".
struct PrefsFallback {
  std::string name, used;
  bool level = false;
  bool operator==(const PrefsFallback&) const = default;
};

// Reads every value of the file into `prefs`. False when the text is not a complete preferences
// file or its level rows are damaged (`prefs` is then unchanged and `error` says what is wrong).
// An option, or a level state, that is not a number or out of its range takes its default on
// its own; `corrected` then names them (empty when none) and `fallbacks` lists those the player
// sees (the options and levels). The window size always follows the resolution index.
bool parsePreferences(Preferences& prefs, std::string_view text, std::string* error,
                      std::string* corrected = nullptr, std::vector<PrefsFallback>* fallbacks = nullptr);

// What the menus tell the player about values that fell back (empty for none).
std::string fallbackNotice(const std::vector<PrefsFallback>& fallbacks);

// The file's text for these options and level rows.
std::string formatPreferences(const Preferences& prefs);

// First-run options: the window of defaultResolution(screenArea()) (1280 x 800 while the
// screen is unknown), volumes 4, shadows on, zone 0 open, the rest locked.
void applyPreferenceDefaults(Preferences& prefs);

// Opens every locked level of zone z + 1 once three levels of zone z are completed, until
// nothing changes. True when a cell changed.
bool applyUnlockRule(int levels[10][10]);

enum class PrefsLoad { Loaded, Missing, SetAside, Unreadable };
// Reads the file. A missing file leaves defaultsSet 0 (first run); a damaged one is renamed
// aside (reported on the console) and also leaves defaultsSet 0. One that exists but cannot be
// read (no permission, not a file) is reported, leaves defaultsSet 0, and is held: no save of
// this run writes over it until a later load reads it.
// The file the last load found damaged (empty paths when none): where it was, where it went
// (empty when it could not be moved, and is then held as an unreadable one is), why.
struct SetAsideFile {
  std::filesystem::path original, aside;
  std::string reason;
  bool told = false;  // the player has been shown it
};
SetAsideFile& lastSetAside();
// The values the last load of a readable file had to replace (empty when none).
struct FallbackValues {
  std::vector<PrefsFallback> values;
  bool told = false;  // the player has been shown them
};
FallbackValues& lastFallbacks();
PrefsLoad loadPreferencesFile(Preferences& prefs, const std::filesystem::path& path);

// Writes the file atomically (temporary file, flush, rename). A failure is reported and the
// file keeps what it held. A held file (see above) is not written.
bool savePreferencesFile(const Preferences& prefs, const std::filesystem::path& path);
