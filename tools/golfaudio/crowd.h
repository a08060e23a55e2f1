// The gallery around the green: voices (a glottal source through formant filters), laughter,
// "oh" groans, claps and applause.
#pragma once

#include <functional>

#include "tools/golfaudio/dsp.h"

namespace golfaudio {

// What a voice does at one moment.
struct VoiceFrame {
  double f0 = 120;       // Hz
  double amp = 0;        // voiced level
  double breath = 0.1;   // aspiration level
  Formants formants{};
};

// Adds one voice from t0 for length seconds; shape(t) is asked every few milliseconds with the
// time since t0.
void addVoice(Sound& s, double t0, double length, const std::function<VoiceFrame(double)>& shape, double pan,
              uint64_t seed);

// A crowd's "ohhh" for a near miss: excited (rising, then falling) or a falling groan.
Sound crowdOh(bool excited, uint64_t seed);
// Several people laughing.
Sound crowdLaugh(uint64_t seed);
// Applause of `people` clappers for `seconds`; cheers adds shouts and a whistle.
Sound applause(int people, double seconds, bool cheers, uint64_t seed);

}  // namespace golfaudio
