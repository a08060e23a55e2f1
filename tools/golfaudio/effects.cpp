#include "tools/golfaudio/effects.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <thread>

#include "tools/golfaudio/crowd.h"

namespace golfaudio {

namespace {

double smooth(double a, double b, double x) {
  const double k = std::clamp((x - a) / (b - a), 0.0, 1.0);
  return k * k * (3 - 2 * k);
}

// ---------------------------------------------------------------- swings and club impacts

// A club through the air: band-passed noise that brightens towards impact and trails off in
// the follow-through.
void addWhoosh(Sound& s, double impact, double follow, double power, uint64_t seed) {
  const double lead = impact;
  const double length = lead + follow;
  const double split = lead / length;
  addFilteredNoise(
      s, 0, length, 1.4,
      [&](double x) {
        return x < split ? 500 + 1500 * power * smooth(0, split, x) : 500 + 1500 * power * (1 - smooth(split, 1, x)) * 0.9 + 200;
      },
      [&](double x) {
        return x < split ? 1.2 * power * smooth(0, split, x) : 0.9 * power * std::exp(-(x - split) * length / (0.09 + 0.1 * power));
      },
      seed);
  // A second, narrower band gives the "swish" its tone.
  addFilteredNoise(
      s, 0, length, 4.0, [&](double x) { return 900 + 1800 * power * (x < split ? smooth(0, split, x) : 1 - smooth(split, 1, x)); },
      [&](double x) {
        return x < split ? 0.6 * power * smooth(0, split, x) : 0.5 * power * std::exp(-(x - split) * length / 0.08);
      },
      seed + 1);
}

// The ball leaving: a faint fading hiss that drops in pitch as it flies away.
void addBallFlight(Sound& s, double t, double length, double level, uint64_t seed) {
  addFilteredNoise(
      s, t, length, 2.0, [](double x) { return 3600 - 1800 * x; },
      [&](double x) { return level * smooth(0, 0.05, x) * std::exp(-x * 4.0); }, seed);
}

// Iron swing: crisp click of the face on the ball, the turf taken after it, and the whoosh.
Sound ironSwing(double power, uint64_t seed) {
  Sound s(0.35 + 0.6 * power, 1);
  const double impact = 0.025;
  addWhoosh(s, impact, 0.25 + 0.35 * power, 0.35 + 0.65 * power, seed);
  const std::vector<Mode> face = {{2950, 0.011, 1.0}, {4450, 0.007, 0.6}, {6150, 0.004, 0.4}, {1250, 0.018, 0.45}, {8200, 0.002, 0.3}};
  addImpact(s, impact, face, 0.00022 + 0.00035 * (1 - power), 1.0 + power, 0.5, 0.35);
  // Turf: a short dull "thwack" of ground and grass right behind the ball.
  addFilteredNoise(
      s, impact + 0.003, 0.14, 0.9, [](double x) { return 1100 - 700 * x; },
      [&](double x) { return (0.5 + 0.6 * power) * std::exp(-x * 0.14 / 0.022); }, seed + 9);
  addChirp(s, impact + 0.002, 170, 95, 0.02, 0.35 * power);
  addBallFlight(s, impact + 0.02, 0.3 + 0.4 * power, 0.06 * power, seed + 5);
  s.finish(-1.0 - 5.0 * (1 - power), 0.05);
  return s;
}

Sound swingHi() { return ironSwing(1.0, 11); }
Sound swingMed() { return ironSwing(0.62, 12); }
Sound swingLo() { return ironSwing(0.3, 13); }

// Driver off the tee: the hollow titanium "crack", a long strong whoosh and the ball away.
Sound newDriver() {
  Sound s(1.2, 1);
  const double impact = 0.03;
  addWhoosh(s, impact, 0.7, 1.0, 21);
  const std::vector<Mode> head = {{3300, 0.032, 1.0}, {4150, 0.027, 0.75}, {5250, 0.02, 0.6}, {6950, 0.013, 0.45},
                                  {1150, 0.02, 0.5},  {2350, 0.016, 0.4}, {9100, 0.006, 0.25}};
  addImpact(s, impact, head, 0.0002, 2.4, 0.5, 0.4);
  addFilteredNoise(  // the tee and a puff of grass
      s, impact + 0.004, 0.08, 1.0, [](double x) { return 1500 - 600 * x; },
      [](double x) { return 0.35 * std::exp(-x * 0.08 / 0.015); }, 23);
  addBallFlight(s, impact + 0.03, 0.9, 0.1, 25);
  s.finish(-1.0, 0.08);
  return s;
}

// Putter on the ball: a short, soft "tock".
Sound putter() {
  Sound s(0.35, 1);
  const std::vector<Mode> face = {{1700, 0.02, 1.0}, {3150, 0.012, 0.5}, {4900, 0.007, 0.25}, {430, 0.015, 0.5}};
  addImpact(s, 0.005, face, 0.0006, 1.0, 0.5, 0.35);
  s.finish(-6.0, 0.03);
  return s;
}

Sound puttLo() {
  Sound s(0.3, 1);
  const std::vector<Mode> face = {{1250, 0.024, 1.0}, {2600, 0.012, 0.4}, {350, 0.02, 0.6}, {4300, 0.005, 0.15}};
  addImpact(s, 0.005, face, 0.0009, 1.0, 0.5, 0.1);
  s.finish(-8.0, 0.03);
  return s;
}

// ---------------------------------------------------------------- landings

// The ball into turf: a dull thump that drops in pitch, with a little brush of grass.
Sound landing(double thumpHi, double thumpLo, double thumpDecay, double slap, double grass, double grassCentre,
              double grassLen, double click, double peakDb, uint64_t seed) {
  Sound s(0.25 + grassLen, 1);
  addChirp(s, 0.004, thumpHi, thumpLo, thumpDecay, 0.55);
  // The "thup" that small speakers still carry.
  addGrain(s, 0.004, slap, 1.2, 0.0005, 0.007, 2.2, seed + 2);
  if (click > 0) addGrain(s, 0.003, 2600, 0.8, 0.0004, 0.0025, click, seed);
  if (grass > 0) {
    addFilteredNoise(
        s, 0.003, grassLen, 0.8, [&](double x) { return grassCentre * (1 - 0.35 * x); },
        [&](double x) { return grass * smooth(0, 0.04, x) * std::exp(-x * 3.5); }, seed + 1);
  }
  s.finish(peakDb, 0.03);
  return s;
}

Sound hitGreen() { return landing(250, 140, 0.02, 1100, 0.25, 1500, 0.08, 0.3, -7.0, 31); }
Sound hitFairway() { return landing(205, 112, 0.027, 850, 0.45, 1700, 0.16, 0.15, -7.0, 32); }

Sound hitRough() {
  Sound s(0.55, 1);
  addChirp(s, 0.004, 160, 85, 0.032, 0.55);
  addGrain(s, 0.004, 620, 1.0, 0.0006, 0.008, 1.8, 35);
  Rng rng(33);
  for (int i = 0; i < 70; ++i) {  // blades of grass brushing past
    const double t = 0.002 + rng.uniform() * rng.uniform() * 0.3;
    const double centre = std::exp(rng.range(std::log(1800.0), std::log(5500.0)));
    const double q = rng.range(1.0, 2.0);
    const double decay = rng.range(0.002, 0.006);
    const double gain = rng.range(0.05, 0.2) * std::exp(-t / 0.15);
    addGrain(s, t, centre, q, 0.001, decay, gain, 3300 + static_cast<uint64_t>(i));
  }
  addFilteredNoise(
      s, 0.003, 0.3, 0.7, [](double x) { return 1200 - 500 * x; },
      [](double x) { return 0.35 * smooth(0, 0.05, x) * std::exp(-x * 4.0); }, 34);
  s.finish(-7.0, 0.04);
  return s;
}

// Sand: grains thrown up, each a tiny crisp tick.
void addSandSpray(Sound& s, double t0, int grains, double spread, double level, uint64_t seed) {
  Rng rng(seed);
  for (int i = 0; i < grains; ++i) {
    const double t = t0 + spread * -std::log(1 - rng.uniform() * 0.98) / 3.0;
    const double centre = std::exp(rng.range(std::log(1500.0), std::log(7000.0)));
    const double q = rng.range(1.5, 3.0);
    const double decay = rng.range(0.0008, 0.003);
    const double gain = level * rng.range(0.2, 1.0) * std::exp(-(t - t0) / spread);
    addGrain(s, t, centre, q, 0.0003, decay, gain, seed * 1000 + static_cast<uint64_t>(i));
  }
}

Sound sandLanding() {
  Sound s(0.6, 1);
  addChirp(s, 0.004, 115, 60, 0.025, 0.8);
  addSandSpray(s, 0.004, 260, 0.18, 0.35, 41);
  addFilteredNoise(
      s, 0.004, 0.3, 0.7, [](double x) { return 2600 - 800 * x; },
      [](double x) { return 0.3 * smooth(0, 0.03, x) * std::exp(-x * 5.0); }, 42);
  s.finish(-6.0, 0.04);
  return s;
}

// Explosion shot out of a bunker: club into the sand and a spray of it raining back down.
Sound bunkerShot() {
  Sound s(1.5, 1);
  const double impact = 0.03;
  addWhoosh(s, impact, 0.3, 0.7, 51);
  addChirp(s, impact, 150, 60, 0.05, 0.9);
  addFilteredNoise(
      s, impact, 0.6, 0.6, [](double x) { return 3200 - 1700 * x; },
      [](double x) { return 0.9 * smooth(0, 0.01, x) * std::exp(-x * 0.6 / 0.13); }, 52);
  addSandSpray(s, impact, 700, 0.3, 0.4, 53);
  addSandSpray(s, impact + 0.35, 180, 0.4, 0.15, 54);  // falling back
  s.finish(-2.0, 0.1);
  return s;
}

// ---------------------------------------------------------------- water

// A ball into water: the slap, the cavity's "bloop", spray, and bubbles and drops after.
Sound splash(double size, uint64_t seed) {
  Sound s(1.5, 1);
  Rng rng(seed);
  addGrain(s, 0.002, 2800, 0.5, 0.0004, 0.006, 0.8, seed + 1);
  addChirp(s, 0.002, 190, 120, 0.03, 0.6 * size);
  const double bloop = rng.range(420, 620) / size;
  addChirp(s, 0.012, bloop, bloop * 1.9, 0.06, 0.75);
  addFilteredNoise(
      s, 0.002, 0.7, 0.7, [](double x) { return 2600 - 1500 * x; },
      [&](double x) { return 0.55 * size * smooth(0, 0.01, x) * std::exp(-x * 0.7 / 0.13); }, seed + 2);
  for (int i = 0; i < 70; ++i) {  // bubbles surfacing and drops falling back
    const double t = 0.03 + -std::log(1 - rng.uniform() * 0.97) * 0.22;
    if (t > 1.3) continue;
    const double f0 = std::exp(rng.range(std::log(650.0), std::log(3200.0)));
    const double f1 = f0 * rng.range(1.3, 2.0);
    const double decay = rng.range(0.006, 0.025);
    const double gain = rng.range(0.05, 0.3) * std::exp(-t / 0.5);
    addChirp(s, t, f0, f1, decay, gain, 0.5, 0.0008);
    if (i % 3 == 0) addGrain(s, t, rng.range(3500, 8000), 1.2, 0.0003, 0.002, 0.12 * std::exp(-t / 0.4), seed * 100 + static_cast<uint64_t>(i));
  }
  s.finish(-2.0, 0.1);
  return s;
}

Sound water() { return splash(1.0, 61); }
Sound water2() { return splash(1.2, 62); }

// The ball skimming off the surface: a flat slap, a small plop and a few drops.
Sound waterSkip(uint64_t seed) {
  Sound s(0.55, 1);
  Rng rng(seed);
  addGrain(s, 0.002, rng.range(3000, 4200), 0.6, 0.0003, 0.008, 1.0, seed + 1);
  addChirp(s, 0.002, 280, 180, 0.014, 0.35);
  const double f = rng.range(900, 1300);
  addChirp(s, 0.008, f, f * 1.7, 0.02, 0.45);
  addFilteredNoise(
      s, 0.002, 0.25, 0.8, [](double x) { return 4200 - 1800 * x; },
      [](double x) { return 0.35 * smooth(0, 0.02, x) * std::exp(-x * 6.0); }, seed + 2);
  for (int i = 0; i < 10; ++i) {
    const double t = 0.04 + rng.uniform() * 0.3;
    const double f0 = rng.range(1500, 4000);
    const double decay = rng.range(0.004, 0.012);
    const double gain = rng.range(0.05, 0.18);
    addChirp(s, t, f0, f0 * 1.6, decay, gain, 0.5, 0.0006);
  }
  s.finish(-4.0, 0.05);
  return s;
}

Sound waterSkip1() { return waterSkip(71); }
Sound waterSkip2() { return waterSkip(72); }

// ---------------------------------------------------------------- the cup

const std::vector<Mode> kCup = {{720, 0.03, 1.0}, {1530, 0.025, 0.7}, {2680, 0.018, 0.5}, {4100, 0.01, 0.3}};

// The ball dropping to the bottom of the cup, bouncing and rattling to rest.
void addDrop(Sound& s, double t, uint64_t seed) {
  Rng rng(seed);
  double gap = rng.range(0.11, 0.14), gain = 1.0;
  for (int b = 0; b < 7; ++b) {
    addImpact(s, t, kCup, 0.00035, gain, 0.5, 0.1);
    addChirp(s, t, 200, 140, 0.018, 0.35 * gain);
    t += gap;
    gap *= rng.range(0.55, 0.68);
    gain *= rng.range(0.5, 0.62);
  }
  for (int r = 0; r < 12; ++r) {  // rolling round the bottom
    addImpact(s, t, kCup, 0.0005, 0.06 * (1 - r / 12.0), 0.5);
    t += rng.range(0.012, 0.022);
  }
}

Sound ballInHole() {
  Sound s(0.9, 1);
  addDrop(s, 0.01, 81);
  s.finish(-3.0, 0.05);
  return s;
}

const std::vector<Mode> kRim = {{2300, 0.06, 1.0}, {2335, 0.06, 0.4}, {5200, 0.035, 0.5}, {7600, 0.02, 0.25}};

Sound ballInHole2() {
  Sound s(1.0, 1);
  addImpact(s, 0.005, kRim, 0.00025, 0.45, 0.5, 0.1);  // clips the rim on the way in
  addDrop(s, 0.1, 82);
  s.finish(-3.0, 0.05);
  return s;
}

// Too hard: the ball slams the back of the cup's metal rim and pops out.
Sound holeTooHard() {
  Sound s(0.9, 1);
  const std::vector<Mode> clank = {{1900, 0.12, 1.0}, {1925, 0.11, 0.6}, {4400, 0.07, 0.6},
                                   {7100, 0.04, 0.4},  {640, 0.05, 0.45}, {3050, 0.06, 0.3}};
  addImpact(s, 0.005, clank, 0.0002, 1.6, 0.5, 0.3);
  addImpact(s, 0.03, kCup, 0.0004, 0.5, 0.5);
  addChirp(s, 0.42, 190, 110, 0.02, 0.25);  // lands back on the green
  s.finish(-2.0, 0.05);
  return s;
}

// ---------------------------------------------------------------- trees and the flag

// Through leaves: hundreds of small rustles, thick at first, a low swish of branches, twigs.
Sound leaves(double length, int grains, int twigs, uint64_t seed) {
  Sound s(length + 0.2, 1);
  Rng rng(seed);
  const double tau = length * 0.35;
  for (int i = 0; i < grains; ++i) {
    const double t = 0.003 + -std::log(1 - rng.uniform() * 0.95) * tau;
    const double centre = std::exp(rng.range(std::log(2200.0), std::log(8500.0)));
    const double q = rng.range(1.0, 2.5);
    const double decay = rng.range(0.0015, 0.007);
    const double gain = rng.range(0.1, 0.6) * std::exp(-t / (tau * 1.6));
    addGrain(s, t, centre, q, 0.0008, decay, gain, seed * 1000 + static_cast<uint64_t>(i));
  }
  addFilteredNoise(
      s, 0.003, length, 0.7, [](double x) { return 950 - 350 * x; },
      [&](double x) { return 0.45 * smooth(0, 0.03, x) * std::exp(-x * length / tau); }, seed + 1);
  const std::vector<Mode> twig = {{1800, 0.006, 1.0}, {3100, 0.004, 0.6}, {900, 0.01, 0.5}};
  for (int k = 0; k < twigs; ++k) {
    const double t = 0.005 + rng.range(0.0, 0.25);
    const double gain = rng.range(0.3, 0.55);  // quieter than the first branch the ball meets
    addImpact(s, t, twig, 0.00018, gain, 0.5, 0.2);
  }
  if (twigs > 0) {  // the first branch the ball meets
    addImpact(s, 0.004, {{600, 0.02, 1.0}, {1350, 0.012, 0.6}, {2400, 0.006, 0.3}}, 0.0004, 0.9, 0.5);
  }
  s.finish(-3.0, 0.08);
  return s;
}

Sound tree() { return leaves(0.55, 420, 0, 91); }   // bush
Sound tree2() { return leaves(0.9, 650, 2, 92); }   // crown
Sound tree3() { return leaves(0.8, 560, 3, 93); }   // crown

Sound treeTrunk() {
  Sound s(0.8, 1);
  const std::vector<Mode> wood = {{240, 0.06, 1.0}, {560, 0.045, 0.8}, {1030, 0.028, 0.6}, {1660, 0.018, 0.4}, {2570, 0.01, 0.25}};
  addImpact(s, 0.005, wood, 0.0007, 1.0, 0.5, 0.2);
  Rng rng(101);
  for (int i = 0; i < 60; ++i) {  // a few leaves shaken above
    const double t = 0.05 + rng.uniform() * 0.55;
    addGrain(s, t, rng.range(2500, 7000), 1.5, 0.001, 0.004, 0.03 * std::exp(-(t - 0.05) / 0.3), 1010 + static_cast<uint64_t>(i));
  }
  s.finish(-2.0, 0.05);
  return s;
}

// The flagstick: a ringing pole (bending modes of a tube, slightly beating) and the flag flapping.
Sound hitFlag() {
  Sound s(1.4, 1);
  const double f = 520;
  const std::vector<Mode> pole = {{f, 0.3, 1.0},          {f * 1.007, 0.3, 0.5}, {f * 2.756, 0.2, 0.6},
                                  {f * 5.404, 0.11, 0.35}, {f * 8.933, 0.05, 0.2}};
  addImpact(s, 0.005, pole, 0.00025, 1.0, 0.5, 0.25);
  addFilteredNoise(
      s, 0.05, 1.0, 1.3, [](double x) { return 650 - 250 * x; },
      [](double x) { return 2.5 * (0.5 + 0.5 * std::sin(kTau * 9.0 * x)) * smooth(0, 0.05, x) * std::exp(-x * 3.0); }, 111);
  s.finish(-3.0, 0.08);
  return s;
}

// ---------------------------------------------------------------- cues and jingles

// A mallet on a tuned bar (marimba / vibraphone): fundamental, the tuned 4th partial, a 10th.
void addBar(Sound& s, double t, double note, double ring, double gain, double pan) {
  const double f = midiHz(note);
  addImpact(s, t, {{f, ring, 1.0}, {f * 3.93, ring * 0.18, 0.28}, {f * 9.8, ring * 0.05, 0.07}}, 0.0009, gain, pan, 0.02);
}

// A soft pad chord (detuned saw-ish partials) that swells and dies away.
void addPad(Sound& s, double t, double length, const std::vector<double>& notes, double gain) {
  Rng rng(static_cast<uint64_t>(notes.front() * 13 + t * 100));
  for (size_t k = 0; k < notes.size(); ++k) {
    for (int d = 0; d < 2; ++d) {
      const double f = midiHz(notes[k]) * (d == 0 ? 0.998 : 1.002);
      const double pan = 0.3 + 0.4 * d;
      const size_t first = static_cast<size_t>(t * kRate);
      const size_t n = static_cast<size_t>(length * kRate);
      double phase = rng.uniform();
      for (size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(n);
        phase += f / kRate;
        double v = 0;
        for (int h = 1; h <= 5; ++h) v += std::sin(kTau * phase * h) / (h * h);
        const double env = smooth(0, 0.2, x) * (1 - smooth(0.45, 1.0, x));
        s.add(first + i, v * env * gain, pan);
      }
    }
  }
}

Sound gameStart() {
  Sound s(2.6, 2);
  const double notes[] = {67, 72, 76, 79, 84};
  for (int i = 0; i < 5; ++i) addBar(s, 0.02 + i * 0.1, notes[i], 0.5, 0.8, 0.3 + 0.1 * i);
  addBar(s, 0.55, 72, 0.9, 0.6, 0.4);
  addBar(s, 0.55, 76, 0.9, 0.6, 0.5);
  addBar(s, 0.55, 79, 0.9, 0.6, 0.6);
  addBar(s, 0.55, 86, 0.9, 0.5, 0.7);
  addPad(s, 0.5, 1.9, {60, 64, 67, 74}, 0.05);
  addRoom(s, 0.6, 0.4, 0.35, 121);
  s.finish(-2.0, 0.25);
  return s;
}

Sound gameEnd() {
  Sound s(3.4, 2);
  const double walk[] = {79, 77, 74, 71};  // down through the dominant
  for (int i = 0; i < 4; ++i) addBar(s, 0.02 + i * 0.2, walk[i], 0.6, 0.75, 0.65 - 0.1 * i);
  addPad(s, 0.02, 0.9, {55, 59, 62, 65}, 0.04);
  const double home[] = {60, 64, 67, 72};
  for (int i = 0; i < 4; ++i) addBar(s, 0.85 + i * 0.03, home[i], 1.2, 0.65, 0.35 + 0.1 * i);
  addBar(s, 1.1, 84, 1.0, 0.45, 0.6);
  addPad(s, 0.82, 2.4, {48, 60, 64, 67, 71}, 0.05);
  addRoom(s, 0.65, 0.4, 0.35, 122);
  s.finish(-2.0, 0.3);
  return s;
}

Sound powerGood() {
  Sound s(0.9, 1);
  addBar(s, 0.005, 88, 0.2, 1.0, 0.5);
  addBar(s, 0.075, 95, 0.22, 0.9, 0.5);
  s.finish(-5.0, 0.05);
  return s;
}

// Wrong: two low, muted wooden notes falling, the second rubbing against a neighbour.
Sound powerBad() {
  Sound s(0.7, 1);
  auto dull = [&](double t, double note, double gain) {
    const double f = midiHz(note);
    addImpact(s, t, {{f, 0.11, 1.0}, {f * 2.0, 0.05, 0.35}, {f * 3.93, 0.02, 0.2}}, 0.0015, gain, 0.5, 0.05);
  };
  dull(0.005, 58, 1.0);
  dull(0.13, 52, 1.0);
  dull(0.13, 53, 0.7);
  s.finish(-5.0, 0.05);
  return s;
}

// Played once the course has loaded: birdsong over a light breeze.
Sound courseReady() {
  Sound s(2.6, 2);
  PinkNoise pink(131);
  Biquad lp(Biquad::LowPass, 700, 0.7), lp2(Biquad::LowPass, 700, 0.7);
  for (size_t i = 0; i < s.frames(); ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(s.frames());
    const double gust = 0.6 + 0.4 * std::sin(kTau * (0.35 * x * 2.6) + 1.0);
    const double v = lp2.process(lp.process(pink.next())) * 0.5 * gust * smooth(0, 0.2, x) * (1 - smooth(0.7, 1.0, x));
    s.add(i, v, 0.5);
  }
  Rng rng(132);
  struct Bird { double pitch, pan, start; int calls; };
  const Bird birds[] = {{4200, 0.25, 0.15, 4}, {3100, 0.75, 0.7, 3}, {5200, 0.55, 1.3, 5}};
  for (const Bird& b : birds) {
    double t = b.start;
    for (int c = 0; c < b.calls; ++c) {
      const double len = rng.range(0.04, 0.09);
      const double lo = b.pitch * rng.range(0.75, 0.9), hi = b.pitch * rng.range(1.1, 1.3);
      const bool up = c % 2 == 0;
      const size_t first = static_cast<size_t>(t * kRate);
      const size_t n = static_cast<size_t>(len * kRate);
      double phase = 0;
      for (size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(n);
        const double sweep = up ? x : 1 - x;
        const double f = lo + (hi - lo) * sweep * sweep + 250 * std::sin(kTau * 38 * x * len);
        phase += f / kRate;
        const double env = std::sin(kPi * x);
        s.add(first + i, std::sin(kTau * phase) * env * env * 0.3, b.pan);
      }
      t += len + rng.range(0.03, 0.08);
    }
  }
  addRoom(s, 0.3, 0.6, 0.1, 133);
  s.finish(-6.0, 0.3);
  return s;
}

Sound clapping() { return applause(28, 3.2, false, 141); }
Sound clapping2() { return applause(70, 4.8, true, 142); }
Sound laugh() { return crowdLaugh(151); }
Sound oh1() { return crowdOh(false, 161); }
Sound oh2() { return crowdOh(true, 162); }

}  // namespace

const std::vector<Effect>& effects() {
  static const std::vector<Effect> table = {
      {"Golf Swing Hi.AIFF", swingHi},
      {"Golf Swing Med.AIFF", swingMed},
      {"Golf Swing Lo.AIFF", swingLo},
      {"Putt Lo.AIFF", puttLo},
      {"False Sound.AIFF", courseReady},
      {"Water.AIFF", water},
      {"Clapping.wav", clapping},
      {"Ball In Hole.AIFF", ballInHole},
      {"Laugh.wav", laugh},
      {"Bunker.AIFF", bunkerShot},
      {"Hole To Hard.aif", holeTooHard},
      {"Tree.aif", tree},
      {"Sand.aif", sandLanding},
      {"New Driver.aif", newDriver},
      {"Hit Green.aif", hitGreen},
      {"Hit Fairway.aif", hitFairway},
      {"Putter.aif", putter},
      {"Hit Flag.aif", hitFlag},
      {"Ball In Hole 2.aif", ballInHole2},
      {"Hit Rough.aif", hitRough},
      {"Water2.aif", water2},
      {"Tree2.aif", tree2},
      {"Tree3.aif", tree3},
      {"Tree Trunk.aif", treeTrunk},
      {"Game Start.aif", gameStart},
      {"Game End.aif", gameEnd},
      {"Clapping2.aif", clapping2},
      {"Oh1.aif", oh1},
      {"Oh2.aif", oh2},
      {"Power Select Good.aif", powerGood},
      {"Power Select Bad.aif", powerBad},
      {"Water Skip.aif", waterSkip1},
      {"Water Skip2.aif", waterSkip2},
  };
  return table;
}

bool isAiffName(const std::string& file) {
  const size_t dot = file.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = file.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == "aif" || ext == "aiff";
}

bool writeEffects(const std::string& dir) {
  const auto& list = effects();
  std::vector<char> ok(list.size(), 0);
  // Two workers: the crowd sounds are the slow ones and are spread between them.
  auto work = [&](size_t from) {
    for (size_t i = from; i < list.size(); i += 2) {
      const Sound s = list[i].make();
      ok[i] = writeSound(dir + "/" + list[i].file, s, isAiffName(list[i].file)) ? 1 : 0;
    }
  };
  std::thread other(work, 1);
  work(0);
  other.join();
  bool all = true;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!ok[i]) {
      std::fprintf(stderr, "golfaudio: cannot write %s/%s\n", dir.c_str(), list[i].file);
      all = false;
    }
  }
  return all;
}

}  // namespace golfaudio
