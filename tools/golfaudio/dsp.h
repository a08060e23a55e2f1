// Small signal-processing kit for the golf game's sound effects: seeded noise, filters,
// resonators, envelopes, a voice source, a room reverb and a libsndfile writer.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace golfaudio {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTau = 2.0 * kPi;

// Deterministic generator (splitmix64), so every build writes the same bytes.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
  uint64_t next();
  double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  double noise() { return 2.0 * uniform() - 1.0; }  // white, -1..1
  double gauss();
  int below(int n) { return static_cast<int>(uniform() * n); }

 private:
  uint64_t state_;
};

// Pink-ish noise (Paul Kellet's economy filter over white noise).
class PinkNoise {
 public:
  explicit PinkNoise(uint64_t seed) : rng_(seed) {}
  double next();

 private:
  Rng rng_;
  double b0_ = 0, b1_ = 0, b2_ = 0;
};

// Second-order filter after the well-known cookbook formulas.
class Biquad {
 public:
  enum Type { LowPass, HighPass, BandPass, Peak, LowShelf, HighShelf };
  Biquad() = default;
  Biquad(Type t, double freq, double q, double gainDb = 0) { set(t, freq, q, gainDb); }
  void set(Type t, double freq, double q, double gainDb = 0);
  double process(double x) {
    const double y = b0_ * x + z1_;
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
  }

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

// A struck mode: two-pole resonator ringing at freq with an exponential decay time (seconds to
// fall by 1/e). Driven by an excitation signal.
class Resonator {
 public:
  Resonator(double freq, double decay, double gain);
  double process(double x) {
    const double y = c1_ * y1_ - c2_ * y2_ + gain_ * x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double c1_, c2_, gain_, y1_ = 0, y2_ = 0;
};

struct Mode {
  double freq;   // Hz
  double decay;  // seconds to 1/e
  double amp;
};

// A sound being built: mono or stereo float samples at kRate.
struct Sound {
  int channels = 1;
  std::vector<float> l, r;  // r is used only in stereo

  Sound(double seconds, int ch);
  size_t frames() const { return l.size(); }
  // Adds v at frame i; pan 0 = left, 1 = right (equal power); mono ignores pan.
  void add(size_t i, double v, double pan = 0.5);
  void addAt(double t, double v, double pan = 0.5) {
    if (t >= 0) add(static_cast<size_t>(t * kRate), v, pan);
  }
  double peak() const;
  // Scales to the given peak (dBFS); removes DC, cuts the silent end, fades the first
  // millisecond and the tail.
  void finish(double peakDb, double fadeOutSeconds = 0.01);
};

// Half-sine force pulse of the given width (shorter = harder contact = brighter).
double pulse(double t, double width);

// Adds an impact at time t: a force pulse through a bank of modes, plus the pulse itself.
void addImpact(Sound& s, double t, const std::vector<Mode>& modes, double width, double gain,
               double pan = 0.5, double clickGain = 0.0);

// Adds a decaying sine whose frequency glides from f0 to f1 (exponentially over the decay),
// the usual model of a bubble or a drop.
void addChirp(Sound& s, double t, double f0, double f1, double decay, double gain, double pan = 0.5,
              double attack = 0.0005);

// Adds noise filtered through a band whose centre follows centre(x), x in 0..1 over the length,
// with an amplitude env(x). Used for whooshes, splashes, hiss.
template <typename Centre, typename Env>
void addFilteredNoise(Sound& s, double t, double length, double q, Centre centre, Env env, uint64_t seed,
                      double pan = 0.5, bool pink = false) {
  Rng rng(seed);
  PinkNoise pn(seed + 7);
  Biquad bp, bp2;
  const size_t first = static_cast<size_t>(t * kRate);
  const size_t n = static_cast<size_t>(length * kRate);
  for (size_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(n);
    if (i % 16 == 0) {
      const double c = centre(x);
      bp.set(Biquad::BandPass, c, q);
      bp2.set(Biquad::BandPass, c, q);
    }
    const double w = pink ? pn.next() : rng.noise();
    s.add(first + i, bp2.process(bp.process(w)) * env(x), pan);
  }
}

// Adds a short grain of band-passed noise (leaves, sand, claps): attack, exponential decay.
void addGrain(Sound& s, double t, double centre, double q, double attack, double decay, double gain, uint64_t seed,
              double pan = 0.5);

// A glottal source with formant filters: the building block of the crowd's voices.
struct Formants {
  double f[4];
  double bw[4];
  double amp[4];
};
Formants vowel(char v, double scale);  // 'a', 'o', 'u', 'e', 'h' (breathy a); scale 1 men, ~1.17 women
Formants mix(const Formants& a, const Formants& b, double k);

// Stereo room: a small network of comb and all-pass filters; wet in 0..1.
void addRoom(Sound& s, double size, double damping, double wet, uint64_t seed);

// Writes the sound as 16-bit PCM: AIFF when aiff, else WAV. False on failure.
bool writeSound(const std::string& path, const Sound& s, bool aiff);

inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }
inline double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

}  // namespace golfaudio
