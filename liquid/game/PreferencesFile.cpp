#include "liquid/game/PreferencesFile.h"

#include <cstdio>
#include <vector>

#include "liquid/game/DataLines.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"

namespace {

const int kWidths[5] = {1024, 1280, 1440, 1600, 1920};
const int kHeights[5] = {768, 800, 900, 1200, 1200};

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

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
  if (std::sscanf(lines[li++].c_str(), "%d %d %d", &p.resolution, &p.windowSize[0],
                  &p.windowSize[1]) != 3) {
    return fail("the resolution line is damaged");
  }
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
      !inRange(p.music, 0, 5) || !inRange(p.soundEffects, 0, 5) || !inRange(p.shadows, 0, 1)) {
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
  if (!platform::readWholeFile(path, text)) {
    prefs.defaultsSet = 0;
    return PrefsLoad::Missing;
  }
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
  std::string error;
  if (!platform::writeFileAtomically(path, formatPreferences(prefs), &error)) {
    std::printf("Preferences \"%s\" could not be written: %s\n", path.string().c_str(),
                error.c_str());
    return false;
  }
  return true;
}
