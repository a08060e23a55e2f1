/*
 * Synthesises crowd sounds: groans, laughter and applause. addVoice renders one voice as a glottal
 * pulse plus breath noise through four band-pass formant filters, steered by a shape callback.
 * crowdOh and crowdLaugh draw each voice's pitch, timing, pan and vowels from one seeded Rng and
 * hand addVoice a lambda; applause lays down per-clapper trains of noise grains and, optionally,
 * shouts and a whistle. Each builder ends with addRoom and then Sound::finish, so the reverb is in
 * place before the level is normalised and the tail trimmed.
 */
#include "tools/golfaudio/crowd.h"

#include <algorithm>

namespace golfaudio {

namespace {

// Glottal flow of one period (a Rosenberg pulse): opens over 40 %, closes over 16 %, then shut.
double glottalFlow(double p) {
  // The closing quarter-cosine reaches zero at p 0.56, where (0.56 - 0.4) / 0.32 is 0.5.
  if (p < 0.4) return 0.5 - 0.5 * std::cos(kPi * p / 0.4);
  if (p < 0.56) return std::cos(kPi * (p - 0.4) / 0.32);
  return 0;
}

double smoothstep(double a, double b, double x) {
  // Cubic ease, flat at both ends: smoothstep(0, 0.12, 0.06) is 0.5.
  const double k = std::clamp((x - a) / (b - a), 0.0, 1.0);
  return k * k * (3 - 2 * k);
}

}  // namespace

void addVoice(Sound& s, double t0, double length, const std::function<VoiceFrame(double)>& shape, double pan,
              uint64_t seed) {
  // shape is asked once per 32-sample block, one block ahead, and amplitude, breath and pitch move
  // linearly from prev to cur inside the block. The filters are retuned on each block's first
  // sample, which at i = 0 comes before any filtering.
  constexpr int kBlock = 32;
  Rng rng(seed);
  Biquad bands[4];
  Biquad breathTilt(Biquad::HighPass, 400, 0.7);
  double phase = rng.uniform(), lastFlow = 0, drift = 0, driftTarget = 0;
  const double vibRate = rng.range(4.5, 6.0), vibDepth = rng.range(0.004, 0.012);
  const size_t first = static_cast<size_t>(std::max(0.0, t0) * kRate);
  const size_t n = static_cast<size_t>(length * kRate);
  VoiceFrame prev = shape(0), cur = prev;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    if (i % kBlock == 0) {
      prev = cur;
      cur = shape(t + static_cast<double>(kBlock) / kRate);
      for (int k = 0; k < 4; ++k) {
        // Q is centre over bandwidth: 500 Hz with 80 Hz bandwidth gives 6.25.
        bands[k].set(Biquad::BandPass, cur.formants.f[k], cur.formants.f[k] / cur.formants.bw[k]);
      }
      // Every 2048 samples a new pitch drift target of roughly 1 % is drawn, and the 0.0005
      // per-sample step below glides toward it.
      if (i % (kBlock * 64) == 0) driftTarget = rng.gauss() * 0.01;
    }
    const double k = static_cast<double>(i % kBlock) / kBlock;
    const double amp = prev.amp + (cur.amp - prev.amp) * k;
    const double breath = prev.breath + (cur.breath - prev.breath) * k;
    const double f0base = prev.f0 + (cur.f0 - prev.f0) * k;
    drift += (driftTarget - drift) * 0.0005;
    const double f0 = f0base * (1 + vibDepth * std::sin(kTau * vibRate * t) + drift);
    phase += f0 / kRate;
    if (phase >= 1) phase -= 1;
    const double flow = glottalFlow(phase);
    // The flow's slope (what the lips radiate), made independent of pitch.
    const double voiced = (flow - lastFlow) * kRate / (f0 * 6.0);
    lastFlow = flow;
    // Breath is high-passed at 400 Hz and grows from 0.35 to full strength while the glottis
    // opens.
    const double noise = breathTilt.process(rng.noise()) * (0.35 + 0.65 * flow);
    const double src = voiced * amp + noise * breath;
    double out = 0;
    for (int b = 0; b < 4; ++b) out += bands[b].process(src) * cur.formants.amp[b];
    s.add(first + i, out, pan);
  }
}

Sound crowdOh(bool excited, uint64_t seed) {
  Rng rng(seed);
  // The longest voice ends at 0.14 + 1.35 = 1.49 s when excited or 0.14 + 1.65 = 1.79 s otherwise,
  // leaving room for the reverb tail.
  const double total = excited ? 1.9 : 2.2;
  Sound s(total, 2);
  const int people = 16;
  for (int p = 0; p < people; ++p) {
    // p 1, 4, 7, 10 and 13: five women among sixteen.
    const bool woman = p % 3 == 1;
    const double scale = woman ? rng.range(1.12, 1.22) : rng.range(0.94, 1.04);
    const double base = woman ? rng.range(185, 245) : rng.range(98, 140);
    const double start = rng.range(0.0, 0.14);
    const double len = excited ? rng.range(1.0, 1.35) : rng.range(1.25, 1.65);
    const double level = rng.range(0.6, 1.0);
    const Formants o = vowel('o', scale), u = vowel('u', scale), a = vowel('a', scale);
    const double peakAt = rng.range(0.18, 0.3);
    auto shape = [=](double t) {
      VoiceFrame f;
      const double x = t / len;
      if (excited) {
        // "oOOOH": up a fifth quickly, then sagging away.
        const double up = smoothstep(0.0, peakAt, t);
        const double down = smoothstep(peakAt, len, t);
        // At the peak f0 is 1.42 times base; by the end it is 0.87 times base.
        f.f0 = base * (0.92 + 0.5 * up - 0.55 * down);
        f.formants = t < peakAt ? mix(u, o, up) : mix(mix(o, a, 0.25), u, down * 0.7);
      } else {
        // "ohhh...": a small lift, then a long fall of a fourth.
        f.f0 = base * (1.0 + 0.08 * smoothstep(0.0, 0.12, t) - 0.3 * smoothstep(0.1, len, t));
        f.formants = mix(o, u, smoothstep(0.3, 1.0, x));
      }
      const double env = smoothstep(0.0, 0.09, t) * (1 - smoothstep(len * 0.55, len, t));
      f.amp = env * level;
      f.breath = env * level * 0.22 + 0.02 * env;
      return f;
    };
    // seed * 100 + p gives every voice its own vibrato, drift and noise.
    addVoice(s, start, len, shape, rng.range(0.15, 0.85), seed * 100 + static_cast<uint64_t>(p));
  }
  addRoom(s, 0.55, 0.5, 0.35, seed + 3);
  s.finish(-3.0, 0.15);
  return s;
}

Sound crowdLaugh(uint64_t seed) {
  Rng rng(seed);
  const double total = 2.2;
  Sound s(total, 2);
  const int people = 6;
  for (int p = 0; p < people; ++p) {
    const bool woman = p % 2 == 1;
    const double scale = woman ? rng.range(1.12, 1.22) : rng.range(0.95, 1.05);
    const double base = woman ? rng.range(230, 300) : rng.range(125, 175);
    const double period = rng.range(0.15, 0.21);
    const int syllables = 5 + rng.below(5);
    const double start = rng.range(0.0, 0.35);
    // The 0.25 s beyond the last syllable runs with amp and breath at zero, so the formant filters
    // ring out instead of stopping short.
    const double len = period * syllables + 0.25;
    const double level = rng.range(0.55, 1.0);
    const Formants a = vowel(p % 3 == 2 ? 'e' : 'a', scale), h = vowel('h', scale);
    const double voicedShare = rng.range(0.5, 0.65);
    auto shape = [=](double t) {
      VoiceFrame f;
      // k is held at the last syllable, so in passes 1 in the trailing 0.25 s, which tail mutes.
      // With period 0.18, t 0.45 gives k 2 and in 0.5.
      const int k = std::min(syllables - 1, static_cast<int>(t / period));
      const double in = t / period - k;  // 0..1 within the syllable
      const double fade = 1.0 - 0.7 * static_cast<double>(k) / syllables;
      // Each "ha" starts breathy, turns voiced, and drops in pitch; the laugh drops overall.
      const double voiced = smoothstep(1 - voicedShare - 0.05, 1 - voicedShare + 0.08, in) *
                            (1 - smoothstep(0.9, 1.0, in));
      // With voicedShare 0.5 the voicing just above rises between in 0.45 and 0.58, so each
      // syllable opens on the breathy 'h'.
      const double syl = smoothstep(0.0, 0.12, in) * (1 - smoothstep(0.85, 1.0, in));
      // From syllable to syllable the pitch falls from 1.15 times base toward 0.8 times, and
      // within each it falls another 16 %.
      const double laughPitch = 1.15 - 0.35 * static_cast<double>(k) / syllables;
      f.f0 = base * laughPitch * (1.08 - 0.16 * in);
      f.formants = mix(h, a, voiced);
      const double tail = t > period * syllables ? 0 : 1;
      f.amp = voiced * syl * fade * level * tail;
      f.breath = (0.55 * (1 - voiced) + 0.12) * syl * fade * level * tail;
      return f;
    };
    addVoice(s, start, len, shape, rng.range(0.1, 0.9), seed * 100 + static_cast<uint64_t>(p));
  }
  addRoom(s, 0.5, 0.5, 0.3, seed + 5);
  s.finish(-3.0, 0.15);
  return s;
}

Sound applause(int people, double seconds, bool cheers, uint64_t seed) {
  Rng rng(seed);
  // The extra 0.6 s lets the last claps and the reverb die away.
  Sound s(seconds + 0.6, 2);
  for (int p = 0; p < people; ++p) {
    // Each clapper: own hands (resonance and damping), own pace, joins early and stops late-ish.
    const double rate = rng.range(3.6, 5.6);
    const double centre = rng.range(700, 2600);
    const double q = rng.range(1.2, 3.0);
    const double decay = rng.range(0.005, 0.012);
    double start = rng.range(0.0, 0.35);
    if (rng.uniform() < 0.2) start += rng.range(0.2, 0.6);  // a late joiner
    const double stop = seconds * rng.range(0.6, 0.98);
    const double pan = rng.range(0.05, 0.95);
    const double distance = rng.range(0.35, 1.0);
    double t = start;
    int k = 0;
    while (t < stop) {
      const double x = t / seconds;
      // Applause swells, holds, and thins out towards the end.
      const double crowd = smoothstep(0.0, 0.12, x) * (1 - 0.7 * smoothstep(0.45, 1.0, x));
      const double g = distance * crowd * rng.range(0.6, 1.0);
      // The seed varies with clapper and clap count so claps do not share noise; the centre
      // jitters by ±10 %.
      addGrain(s, t, centre * rng.range(0.9, 1.1), q, 0.0006, decay, g, seed * 7919 + static_cast<uint64_t>(p * 1000 + k),
               pan);
      // The interval is 1 / rate with 8 % jitter: at rate 4, 0.25 s give or take about 0.02.
      t += (1.0 / rate) * (1 + 0.08 * rng.gauss());
      ++k;
    }
  }
  if (cheers) {
    // Shouts of "woo" and "yeah" and a whistle over the clapping.
    for (int v = 0; v < 7; ++v) {
      const bool woman = v % 2 == 0;
      const double scale = woman ? 1.18 : 1.0;
      const double base = woman ? rng.range(300, 380) : rng.range(170, 230);
      const double start = rng.range(0.15, seconds * 0.5);
      const double len = rng.range(0.5, 0.9);
      const Formants u = vowel('u', scale), o = vowel('o', scale), e = vowel('e', scale), a = vowel('a', scale);
      const bool yeah = v % 3 == 1;
      auto shape = [=](double t) {
        VoiceFrame f;
        const double x = t / len;
        f.f0 = base * (0.85 + 0.3 * smoothstep(0.0, 0.25, x) - 0.25 * smoothstep(0.4, 1.0, x));
        f.formants = yeah ? mix(e, a, smoothstep(0.1, 0.5, x)) : mix(u, o, smoothstep(0.0, 0.6, x) * 0.6);
        const double env = smoothstep(0.0, 0.08, x) * (1 - smoothstep(0.6, 1.0, x));
        f.amp = env * 0.45;
        f.breath = env * 0.12;
        return f;
      };
      addVoice(s, start, len, shape, rng.range(0.2, 0.8), seed * 31 + static_cast<uint64_t>(v));
    }
    // Two-finger whistle: a bright sine that slides up and falls away.
    const double wt = rng.range(0.4, 0.8);
    double phase = 0;
    const size_t n = static_cast<size_t>(0.9 * kRate);
    for (size_t i = 0; i < n; ++i) {
      const double x = static_cast<double>(i) / static_cast<double>(n);
      // 2000 Hz rising to 2900 Hz by 30 % of the way, then falling to 2400 Hz at the end;
      // accumulating phase keeps the slide free of jumps.
      const double f = 2000 + 900 * smoothstep(0.0, 0.3, x) - 500 * smoothstep(0.55, 1.0, x);
      phase += f / kRate;
      const double env = smoothstep(0.0, 0.08, x) * (1 - smoothstep(0.7, 1.0, x)) * 0.08;
      s.add(static_cast<size_t>(wt * kRate) + i, std::sin(kTau * phase) * env, 0.62);
    }
  }
  addRoom(s, 0.6, 0.4, 0.3, seed + 11);
  // Applause is normalised to -2 dB with a 0.3 s fade, against -3 dB and 0.15 s for the voices.
  s.finish(-2.0, 0.3);
  return s;
}

}  // namespace golfaudio
