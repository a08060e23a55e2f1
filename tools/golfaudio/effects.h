// The golf game's sound effects: one recipe per file the game view loads.
#pragma once

#include <string>
#include <vector>

#include "tools/golfaudio/dsp.h"

namespace golfaudio {

struct Effect {
  const char* file;  // the file name the game loads, extension and case as the game writes them
  Sound (*make)();
};

// All effects in the order the game view loads them.
const std::vector<Effect>& effects();

// AIFF for ".AIFF"/".aif"/".aiff" (any case), WAV for ".wav".
bool isAiffName(const std::string& file);

// Writes every effect into dir; false (with a console line) when a file cannot be written.
bool writeEffects(const std::string& dir);

}  // namespace golfaudio
