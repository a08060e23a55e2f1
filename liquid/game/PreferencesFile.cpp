#include "liquid/game/PreferencesFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "liquid/game/DataLines.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"

namespace {

const int kWidths[5] = {1024, 1280, 1440, 1600, 1920};
const int kHeights[5] = {768, 800, 900, 1200, 1200};

// Whether the bytes are well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
bool validUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int more = 0;
    unsigned lo = 0x80, hi = 0xbf;  // the range of the byte after the lead byte
    if (c >= 0xc2 && c <= 0xdf) {
      more = 1;
    } else if (c >= 0xe0 && c <= 0xef) {
      more = 2;
      if (c == 0xe0) lo = 0xa0;
      if (c == 0xed) hi = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      more = 3;
      if (c == 0xf0) lo = 0x90;
      if (c == 0xf4) hi = 0x8f;
    } else {
      return false;
    }
    if (text.size() - i <= static_cast<size_t>(more)) return false;
    for (int k = 1; k <= more; ++k) {
      const unsigned char n = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if (n < (k == 1 ? lo : 0x80) || n > (k == 1 ? hi : 0xbf)) return false;
    }
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Reads `count` whole numbers separated by blanks or tabs; false when one is missing, is not a
// number or does not fit an int.
bool readNumbers(const std::string& line, int* out, int count) {
  const char* p = line.c_str();
  for (int i = 0; i < count; ++i) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(p, &end, 10);
    if (end == p || errno == ERANGE || v < -2147483647LL || v > 2147483647LL) return false;
    out[i] = static_cast<int>(v);
    p = end;
  }
  return true;
}

// Files found to exist but not to be readable in this run: they are left as they are (the
// player's progress may be in them), so nothing is written over them.
std::set<std::filesystem::path>& heldFiles() {
  static std::set<std::filesystem::path> held;
  return held;
}

}  // namespace

SetAsideFile& lastSetAside() {
  static SetAsideFile file;
  return file;
}

int resolutionWidth(int index) { return index >= 0 && index < 5 ? kWidths[index] : 1280; }
int resolutionHeight(int index) { return index >= 0 && index < 5 ? kHeights[index] : 768; }

std::filesystem::path preferencesPath() {
  return platform::configDir(platform::Game::Varnolt) / "Varnolt.txt";
}

FallbackValues& lastFallbacks() {
  static FallbackValues values;
  return values;
}

bool parsePreferences(Preferences& prefs, std::string_view text, std::string* error, std::string* corrected,
                      std::vector<PrefsFallback>* fallbacks) {
  auto fail = [&](const char* why) {
    if (error != nullptr) *error = why;
    return false;
  };
  // Control characters (other than tabs and line ends) are never written in the file: one that
  // holds them is not a damaged preferences file but something else, such as random bytes.
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f) return fail("it is not readable text");
  }
  // The game writes plain ASCII; a comment added by hand may be UTF-8. Bytes that are not UTF-8
  // at all are something else too.
  if (!validUtf8(text)) return fail("it is not readable text");
  const std::vector<std::string> lines = dataLines(text);
  if (lines.size() < 19) return fail("the file is incomplete");
  Preferences defaults;
  applyPreferenceDefaults(defaults);
  Preferences p = prefs;
  std::string fixes;
  std::vector<PrefsFallback> told;
  auto fixed = [&](const std::string& name) {
    fixes += fixes.empty() ? "" : ", ";
    fixes += name;
  };
  // One option that is not a number or out of its range falls back to its default alone: the
  // other options and the level progress stay as they are. `caption` and `labels` are the
  // option's as the Options page shows them (none for the file's own bookkeeping lines).
  auto option = [&](const std::string& line, int& field, int lo, int hi, int fallback, const char* name,
                    const char* caption = nullptr, std::vector<const char*> labels = {}) {
    int v[1];
    if (readNumbers(line, v, 1) && inRange(v[0], lo, hi)) {
      field = v[0];
      return;
    }
    field = fallback;
    fixed(name);
    if (caption != nullptr) told.push_back({caption, labels.at(static_cast<size_t>(fallback)), false});
  };
  size_t li = 0;
  option(lines[li++], p.version, -2147483647, 2147483647, defaults.version, "version");
  option(lines[li++], p.defaultsSet, 0, 1, defaults.defaultsSet, "defaults");
  option(lines[li++], p.fullScreen, 0, 1, defaults.fullScreen, "full screen", "Fullscreen", {"No", "Yes"});
  int resolutionLine[3];
  if (readNumbers(lines[li++], resolutionLine, 3) && inRange(resolutionLine[0], 0, 4)) {
    p.resolution = resolutionLine[0];
  } else {
    p.resolution = defaults.resolution;
    fixed("resolution");
    told.push_back({"Resolution",
                    std::to_string(resolutionWidth(p.resolution)) + "x" + std::to_string(resolutionHeight(p.resolution)),
                    false});
  }
  // The window size always follows the resolution chosen; the numbers after it only repeat it.
  p.windowSize[0] = resolutionWidth(p.resolution);
  p.windowSize[1] = resolutionHeight(p.resolution);
  const std::vector<const char*> volumes = {"Off", "1", "2", "3", "4", "Max"};
  option(lines[li++], p.fsaa, 0, 3, defaults.fsaa, "anti-aliasing", "FSAA", {"None", "2x", "4x", "8x"});
  option(lines[li++], p.vbl, 0, 1, defaults.vbl, "vertical sync", "VBL Sync", {"No", "Yes"});
  option(lines[li++], p.music, 0, 5, defaults.music, "music volume", "Music Volume", volumes);
  option(lines[li++], p.soundEffects, 0, 5, defaults.soundEffects, "sound volume", "Sound Volume", volumes);
  option(lines[li++], p.shadows, 0, 1, defaults.shadows, "shadows", "Shadows", {"Yes", "No"});
  for (int z = 0; z < 10; ++z) {
    int* row = p.levels[z];
    if (!readNumbers(lines[li++], row, 10)) return fail("a level row is damaged");
    for (int l = 0; l < 10; ++l) {
      if (!inRange(row[l], 0, 2)) {
        row[l] = defaults.levels[z][l];
        const std::string name = "level " + std::to_string(z) + "-" + std::to_string(l + 1);
        fixed(name);
        told.push_back({name, row[l] != 0 ? "open" : "locked", true});
      }
    }
  }
  prefs = p;
  if (corrected != nullptr) *corrected = fixes;
  if (fallbacks != nullptr) *fallbacks = std::move(told);
  return true;
}

std::string fallbackNotice(const std::vector<PrefsFallback>& fallbacks) {
  if (fallbacks.empty()) return std::string();
  const PrefsFallback& first = fallbacks.front();
  if (fallbacks.size() == 1) {
    if (first.level) {
      return "The progress of " + first.name + " in Varnolt.txt was not understood; the level is " + first.used + ".";
    }
    return first.name + " in Varnolt.txt was not understood; " + first.used + " is used.";
  }
  // Options by name and value; levels by name up to three, the rest counted.
  std::string list;
  int levels = 0, more = 0;
  for (const PrefsFallback& f : fallbacks) {
    if (f.level && ++levels > 3) {
      ++more;
      continue;
    }
    list += list.empty() ? "" : ", ";
    list += f.name + " " + f.used;
  }
  if (more > 0) list += ", " + std::to_string(more) + (more == 1 ? " more level" : " more levels") + " as at first run";
  return "Some values in Varnolt.txt were not understood; these are used: " + list + ".";
}

std::string formatPreferences(const Preferences& prefs) {
  std::string out;
  char line[256];
  auto add = [&](const char* section, int value) {
    std::snprintf(line, sizeof line, "//%s\n%d\n", section, value);
    out += line;
  };
  add("version", 1);
  add("defaults", 1);
  add("fullscreen", prefs.fullScreen);
  std::snprintf(line, sizeof line, "//resolution\n%d %d %d\n", prefs.resolution,
                resolutionWidth(prefs.resolution), resolutionHeight(prefs.resolution));
  out += line;
  add("fsaa", prefs.fsaa);
  add("vbl", prefs.vbl);
  add("music", prefs.music);
  add("sound effects", prefs.soundEffects);
  add("shadows", prefs.shadows);
  out += "//levels\n";
  for (int z = 0; z < 10; ++z) {
    const int* r = prefs.levels[z];
    std::snprintf(line, sizeof line, "%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n", r[0], r[1], r[2],
                  r[3], r[4], r[5], r[6], r[7], r[8], r[9]);
    out += line;
  }
  return out;
}

ScreenArea& screenArea() {
  static ScreenArea area;
  return area;
}

bool resolutionFits(int index, const ScreenArea& area) {
  return !area.known() || (resolutionWidth(index) <= area.w && resolutionHeight(index) <= area.h);
}

int defaultResolution(const ScreenArea& area) {
  if (!area.known()) return 1;
  for (int i = 4; i >= 0; --i) {
    if (resolutionFits(i, area)) return i;
  }
  return 0;
}

StartWindow startWindowSize(const ScreenArea& area, int resolution) {
  if (resolutionFits(resolution, area)) return {resolutionWidth(resolution), resolutionHeight(resolution), false};
  for (int i = 4; i >= 0; --i) {
    if (resolutionFits(i, area)) return {resolutionWidth(i), resolutionHeight(i), true};
  }
  // Smaller than every size: as much of the screen as the window's limits allow (it is never
  // smaller than 800 x 600, wider than twice its height or taller than its width / 1.2).
  const int w = std::max(800, std::min(area.w, 2 * std::max(area.h, 600)));
  const int h = std::max({600, (w + 1) / 2, std::min(area.h, static_cast<int>(static_cast<float>(w) / 1.2f))});
  return {w, h, true};
}

ScreenArea desktopRoom(int workWidth, int workHeight, const FrameExtents& frame) {
  ScreenArea room;
  room.w = std::max(0, workWidth - std::max(0, frame.left) - std::max(0, frame.right));
  room.h = std::max(0, workHeight - std::max(0, frame.top) - std::max(0, frame.bottom));
  room.desktop = true;
  return room;
}

std::string roomName(const ScreenArea& area) {
  return area.desktop ? "the room the desktop leaves for a window" : "this screen";
}

namespace {

std::string sizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

}  // namespace

std::string smallerWindowNotice(const ScreenArea& area, int resolution, bool fullScreen) {
  const StartWindow s = startWindowSize(area, resolution);
  // On a screen smaller than every size, the size a first run picks for it is no choice of the
  // player's to speak of: every other size is smaller still on that screen.
  if (!s.smaller || resolution == defaultResolution(area)) return std::string();
  return "Resolution " + sizeText(resolutionWidth(resolution), resolutionHeight(resolution)) + " does not fit " +
         roomName(area) + (fullScreen ? ", so out of full screen the window is " : ", so the window is ") +
         sizeText(s.w, s.h) + " (the setting is kept; grey sizes in Options do not fit).";
}

std::string largerChoiceNotice(const ScreenArea& area, int resolution, bool fullScreen) {
  if (resolutionFits(resolution, area)) return std::string();
  const StartWindow s = startWindowSize(area, resolution);
  return sizeText(resolutionWidth(resolution), resolutionHeight(resolution)) + " is larger than " + roomName(area) +
         ": if saved, the window will be " + sizeText(s.w, s.h) + (fullScreen ? " when it leaves full screen." : ".");
}

void applyPreferenceDefaults(Preferences& prefs) {
  prefs.version = 1;
  prefs.defaultsSet = 1;
  prefs.resolution = defaultResolution(screenArea());
  prefs.windowSize[0] = resolutionWidth(prefs.resolution);
  prefs.windowSize[1] = resolutionHeight(prefs.resolution);
  prefs.fsaa = 0;
  prefs.vbl = 0;
  prefs.music = 4;
  prefs.soundEffects = 4;
  prefs.shadows = 0;
  prefs.fullScreen = 0;
  for (int z = 0; z < 10; ++z) {
    for (int l = 0; l < 10; ++l) prefs.levels[z][l] = z == 0 ? 1 : 0;
  }
}

bool applyUnlockRule(int levels[10][10]) {
  bool changed = false;
  for (int z = 0; z < 9; ++z) {
    int completed = 0;
    for (int l = 0; l < 10; ++l) completed += levels[z][l] == 2 ? 1 : 0;
    if (completed < 3) continue;
    for (int l = 0; l < 10; ++l) {
      int& cell = levels[z + 1][l];
      if (cell != 1 && cell != 2) {
        cell = 1;
        changed = true;
      }
    }
  }
  return changed;
}

PrefsLoad loadPreferencesFile(Preferences& prefs, const std::filesystem::path& path) {
  std::string text;
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  const bool missing = st.type() == std::filesystem::file_type::not_found ||
                       ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
  if (missing) {
    prefs.defaultsSet = 0;
    return PrefsLoad::Missing;
  }
  if (!std::filesystem::is_regular_file(st) || !platform::readWholeFile(path, text)) {
    const char* why = ec ? "cannot be reached" : !std::filesystem::is_regular_file(st) ? "is not a file" : "cannot be read";
    std::printf("Preferences \"%s\" %s; the game runs on defaults and leaves the file as it is\n",
                path.string().c_str(), why);
    heldFiles().insert(path);
    prefs.defaultsSet = 0;
    return PrefsLoad::Unreadable;
  }
  heldFiles().erase(path);
  std::string error, corrected;
  std::vector<PrefsFallback> fallbacks;
  if (!parsePreferences(prefs, text, &error, &corrected, &fallbacks)) {
    const std::filesystem::path aside = platform::setAside(path);
    if (aside.empty()) {
      // It stays where it is, and nothing of this run writes over it.
      std::printf("Preferences \"%s\": %s; it could not be moved aside and is left as it is, starting from defaults\n",
                  path.string().c_str(), error.c_str());
      heldFiles().insert(path);
    } else {
      std::printf("Preferences \"%s\": %s; moved to \"%s\", starting from defaults\n", path.string().c_str(),
                  error.c_str(), aside.string().c_str());
    }
    prefs.defaultsSet = 0;
    lastSetAside() = {path, aside, error};
    return PrefsLoad::SetAside;
  }
  if (!corrected.empty()) {
    std::printf("Preferences \"%s\": out of range, back to the default: %s\n", path.string().c_str(), corrected.c_str());
  }
  // The same values found again (the file is read more than once a run) are told only once.
  FallbackValues& last = lastFallbacks();
  if (last.values != fallbacks) last = {fallbacks, false};
  return PrefsLoad::Loaded;
}

bool savePreferencesFile(const Preferences& prefs, const std::filesystem::path& path) {
  if (heldFiles().count(path) != 0) {
    std::printf("Preferences \"%s\" not written: it could not be read, and is left as it is\n",
                path.string().c_str());
    return false;
  }
  std::string error;
  if (!platform::writeFileAtomically(path, formatPreferences(prefs), &error)) {
    std::printf("Preferences \"%s\" could not be written: %s\n", path.string().c_str(),
                error.c_str());
    return false;
  }
  return true;
}
