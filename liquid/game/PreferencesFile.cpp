#include "liquid/game/PreferencesFile.h"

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

int resolutionWidth(int index) { return index >= 0 && index < 5 ? kWidths[index] : 1280; }
int resolutionHeight(int index) { return index >= 0 && index < 5 ? kHeights[index] : 768; }

std::filesystem::path preferencesPath() {
  return platform::configDir(platform::Game::Varnolt) / "Varnolt.txt";
}

bool parsePreferences(Preferences& prefs, std::string_view text, std::string* error) {
  auto fail = [&](const char* why) {
    if (error != nullptr) *error = why;
    return false;
  };
  const std::vector<std::string> lines = dataLines(text);
  if (lines.size() < 19) return fail("the file is incomplete");
  Preferences p = prefs;
  int* singles[] = {&p.version, &p.defaultsSet, &p.fullScreen};
  size_t li = 0;
  for (int* field : singles) {
    if (std::sscanf(lines[li++].c_str(), "%d", field) != 1) return fail("a value is not a number");
  }
  int resolutionLine[3];
  if (!readNumbers(lines[li++], resolutionLine, 3)) return fail("the resolution line is damaged");
  p.resolution = resolutionLine[0];
  p.windowSize[0] = resolutionLine[1];
  p.windowSize[1] = resolutionLine[2];
  int* rest[] = {&p.fsaa, &p.vbl, &p.music, &p.soundEffects, &p.shadows};
  for (int* field : rest) {
    if (std::sscanf(lines[li++].c_str(), "%d", field) != 1) return fail("a value is not a number");
  }
  for (int z = 0; z < 10; ++z) {
    int* row = p.levels[z];
    if (std::sscanf(lines[li++].c_str(), "%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d", &row[0], &row[1],
                    &row[2], &row[3], &row[4], &row[5], &row[6], &row[7], &row[8],
                    &row[9]) != 10) {
      return fail("a level row is damaged");
    }
    for (int l = 0; l < 10; ++l) {
      if (!inRange(row[l], 0, 2)) return fail("a level state is not 0, 1 or 2");
    }
  }
  if (!inRange(p.fullScreen, 0, 1) || !inRange(p.fsaa, 0, 3) || !inRange(p.vbl, 0, 1) ||
      !inRange(p.music, 0, 5) || !inRange(p.soundEffects, 0, 5) || !inRange(p.shadows, 0, 1) ||
      !inRange(p.resolution, 0, 4)) {
    return fail("an option is out of range");
  }
  prefs = p;
  return true;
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

void applyPreferenceDefaults(Preferences& prefs) {
  prefs.version = 1;
  prefs.defaultsSet = 1;
  prefs.resolution = 1;
  prefs.windowSize[0] = resolutionWidth(1);
  prefs.windowSize[1] = resolutionHeight(1);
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
  std::string error;
  if (!parsePreferences(prefs, text, &error)) {
    const std::filesystem::path aside = platform::setAside(path);
    std::printf("Preferences \"%s\": %s; moved to \"%s\", starting from defaults\n",
                path.string().c_str(), error.c_str(), aside.string().c_str());
    prefs.defaultsSet = 0;
    return PrefsLoad::SetAside;
  }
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
