// The preferences file's parser on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "liquid/game/PreferencesFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Preferences prefs;
  std::string error, corrected;
  std::vector<PrefsFallback> fallbacks;
  if (parsePreferences(prefs, std::string(reinterpret_cast<const char*>(data), size), &error, &corrected, &fallbacks)) {
    if (fallbackNotice(fallbacks).empty() != fallbacks.empty()) __builtin_trap();
    // What was read writes back and reads again the same, with nothing left to replace.
    Preferences again;
    if (!parsePreferences(again, formatPreferences(prefs), &error, &corrected, &fallbacks)) __builtin_trap();
    if (!fallbacks.empty()) __builtin_trap();
  }
  return 0;
}
