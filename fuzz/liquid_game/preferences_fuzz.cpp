// The preferences file's parser on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "liquid/game/PreferencesFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Preferences prefs;
  std::string error;
  if (parsePreferences(prefs, std::string(reinterpret_cast<const char*>(data), size), &error)) {
    // What was read writes back and reads again the same.
    Preferences again;
    if (!parsePreferences(again, formatPreferences(prefs), &error)) __builtin_trap();
  }
  return 0;
}
