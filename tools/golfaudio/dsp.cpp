/*
 * Supplies the shared signal pieces: a seeded random source, pink noise, biquad and resonator
 * filters, a float Sound buffer, and generators that add impacts, chirps, noise grains, vowel
 * formants and reverb into a Sound. Every generator mixes through Sound::add, which pans and drops
 * samples past the end, so a sound is built by layering into a buffer sized up front. finish
 * filters, trims, normalises and fades in place, so anything added after it escapes the
 * normalisation. writeSound then stores 16-bit WAV or AIFF through libsndfile.
 */
#include "tools/golfaudio/dsp.h"

#include <sndfile.h>

#include <algorithm>

namespace golfaudio {

uint64_t Rng::next() {
  // The state advances by a fixed increment and the result is scrambled with xor-shifts and
  // multiplies, so one seed always replays the same sequence.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Four uniforms minus 2 have variance 1/3; times √3 gives unit variance, bounded by about ±3.46.
double Rng::gauss() {
  // Sum of four uniforms: close enough to a bell for jitter, and cheap.
  return (uniform() + uniform() + uniform() + uniform() - 2.0) * 1.7320508;
}

double PinkNoise::next() {
  const double w = rng_.noise();
  // Three one-pole low-passes with different poles, plus a little of the white input, tilt the
  // spectrum down toward pink; the 0.25 keeps the level down.
  b0_ = 0.99765 * b0_ + w * 0.0990460;
  b1_ = 0.96300 * b1_ + w * 0.2965164;
  b2_ = 0.57000 * b2_ + w * 1.0526913;
  return (b0_ + b1_ + b2_ + w * 0.1848) * 0.25;
}

void Biquad::set(Type t, double freq, double q, double gainDb) {
  // The clamp keeps w between 0 and 0.9π, below the Nyquist frequency.
  freq = std::clamp(freq, 10.0, kRate * 0.45);
  const double w = kTau * freq / kRate;
  const double cw = std::cos(w), sw = std::sin(w);
  const double alpha = sw / (2.0 * q);
  // Only the Peak and shelf types use a; the other types ignore gainDb.
  const double a = std::pow(10.0, gainDb / 40.0);
  double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
  switch (t) {
    case LowPass:
      b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = (1 - cw) / 2;
      a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha;
      break;
    case HighPass:
      b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = (1 + cw) / 2;
      a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha;
      break;
    case BandPass:
      b0 = alpha; b1 = 0; b2 = -alpha;
      a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha;
      break;
    case Peak:
      b0 = 1 + alpha * a; b1 = -2 * cw; b2 = 1 - alpha * a;
      a0 = 1 + alpha / a; a1 = -2 * cw; a2 = 1 - alpha / a;
      break;
    case LowShelf: {
      const double s = 2 * std::sqrt(a) * alpha;
      b0 = a * ((a + 1) - (a - 1) * cw + s); b1 = 2 * a * ((a - 1) - (a + 1) * cw); b2 = a * ((a + 1) - (a - 1) * cw - s);
      a0 = (a + 1) + (a - 1) * cw + s; a1 = -2 * ((a - 1) + (a + 1) * cw); a2 = (a + 1) + (a - 1) * cw - s;
      break;
    }
    case HighShelf: {
      const double s = 2 * std::sqrt(a) * alpha;
      b0 = a * ((a + 1) + (a - 1) * cw + s); b1 = -2 * a * ((a - 1) + (a + 1) * cw); b2 = a * ((a + 1) + (a - 1) * cw - s);
      a0 = (a + 1) - (a - 1) * cw + s; a1 = 2 * ((a - 1) - (a + 1) * cw); a2 = (a + 1) - (a - 1) * cw - s;
      break;
    }
  }
  // Dividing through by a0 leaves the five coefficients that process uses.
  b0_ = b0 / a0; b1_ = b1 / a0; b2_ = b2 / a0; a1_ = a1 / a0; a2_ = a2 / a0;
}

Resonator::Resonator(double freq, double decay, double gain) {
  const double w = kTau * std::min(freq, kRate * 0.45) / kRate;
  // With this r the ringing falls by a factor e every decay seconds.
  const double r = std::exp(-1.0 / (decay * kRate));
  c1_ = 2 * r * std::cos(w);
  c2_ = r * r;
  gain_ = gain * std::sin(w);  // unit impulse -> sine of amplitude `gain`
}

Sound::Sound(double seconds, int ch) : channels(ch), l(static_cast<size_t>(seconds * kRate)) {
  // Mono leaves r empty, so the loops over r do nothing.
  if (ch == 2) r.resize(l.size());
}

void Sound::add(size_t i, double v, double pan) {
  if (i >= l.size()) return;
  if (channels == 1) {
    l[i] += static_cast<float>(v);
    return;
  }
  pan = std::clamp(pan, 0.0, 1.0);
  // Constant-power pan: at the centre, cos(π/4) * 1.4142 ≈ 1 on each side; hard left gives 1.41
  // left and 0 right.
  l[i] += static_cast<float>(v * std::cos(pan * kPi / 2) * 1.4142);
  r[i] += static_cast<float>(v * std::sin(pan * kPi / 2) * 1.4142);
}

double Sound::peak() const {
  double p = 0;
  for (float v : l) p = std::max(p, static_cast<double>(std::fabs(v)));
  for (float v : r) p = std::max(p, static_cast<double>(std::fabs(v)));
  return p;
}

void Sound::finish(double peakDb, double fadeOutSeconds) {
  auto clean = [](std::vector<float>& ch) {
    // A 25 Hz high-pass removes DC and rumble before the peak is measured, so an offset cannot
    // steer the normalisation.
    Biquad hp(Biquad::HighPass, 25.0, 0.7071);
    for (auto& v : ch) v = static_cast<float>(hp.process(v));
  };
  clean(l);
  if (channels == 2) clean(r);
  // Drop the tail once everything has died away below -60 dB, keeping a short margin to fade.
  const double loudest = peak();
  // Trailing samples under 1/1000 of the peak (-60 dB) in every channel are cut, then 20 ms is
  // added back. A silent buffer has loudest 0, nothing lies below it, and it stays whole.
  size_t end = frames();
  while (end > 0 && std::fabs(l[end - 1]) < loudest * 1e-3 && (channels == 1 || std::fabs(r[end - 1]) < loudest * 1e-3)) --end;
  end = std::min(frames(), end + static_cast<size_t>(0.02 * kRate));
  l.resize(end);
  if (channels == 2) r.resize(end);
  const double p = peak();
  // A near-silent buffer keeps scale 1 instead of being boosted by a huge factor.
  const double scale = p > 1e-9 ? dbToGain(peakDb) / p : 1.0;
  const size_t n = frames();
  // A 1 ms raised-cosine fade-in guards against a click; the fade-out reaches 0 on the last
  // sample. Both are limited to n.
  const size_t fadeIn = std::min<size_t>(n, kRate / 1000);
  const size_t fadeOut = std::min<size_t>(n, static_cast<size_t>(fadeOutSeconds * kRate));
  for (size_t i = 0; i < n; ++i) {
    double g = scale;
    if (i < fadeIn) g *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(fadeIn));
    if (i + fadeOut >= n && fadeOut > 0) {
      const double k = static_cast<double>(n - 1 - i) / static_cast<double>(fadeOut);
      g *= 0.5 - 0.5 * std::cos(kPi * std::clamp(k, 0.0, 1.0));
    }
    l[i] = static_cast<float>(l[i] * g);
    if (channels == 2) r[i] = static_cast<float>(r[i] * g);
  }
}

double pulse(double t, double width) {
  if (t < 0 || t > width) return 0;
  return std::sin(kPi * t / width);
}

void addImpact(Sound& s, double t, const std::vector<Mode>& modes, double width, double gain, double pan,
               double clickGain) {
  const int pw = std::max(1, static_cast<int>(width * kRate));
  std::vector<double> force(static_cast<size_t>(pw) + 1);
  double area = 0;
  // Dividing by area below makes the total excitation 1, so a wider pulse sounds softer without
  // losing level.
  for (int i = 0; i <= pw; ++i) {
    force[static_cast<size_t>(i)] = pulse(static_cast<double>(i) / kRate, width);
    area += force[static_cast<size_t>(i)];
  }
  const size_t first = static_cast<size_t>(std::max(0.0, t) * kRate);
  for (const Mode& m : modes) {
    Resonator res(m.freq, m.decay, m.amp * gain);
    // Each mode runs for 7 decay constants plus the pulse; e^-7 is below 0.1 %.
    const size_t n = static_cast<size_t>((m.decay * 7 + width) * kRate);
    for (size_t i = 0; i < n; ++i) {
      const double x = i < force.size() ? force[i] / area : 0.0;
      s.add(first + i, res.process(x), pan);
    }
  }
  if (clickGain > 0) {
    // The click is the raw, unnormalised pulse, heard besides the modes.
    for (size_t i = 0; i < force.size(); ++i) s.add(first + i, force[i] * clickGain * gain, pan);
  }
}

void addChirp(Sound& s, double t, double f0, double f1, double decay, double gain, double pan, double attack) {
  const size_t first = static_cast<size_t>(std::max(0.0, t) * kRate);
  const size_t n = static_cast<size_t>(decay * 6 * kRate);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const double tt = static_cast<double>(i) / kRate;
    // The frequency glides geometrically from f0 toward f1, 63 % of the way in log terms after one
    // decay; the chirp lasts six decays.
    const double glide = 1.0 - std::exp(-tt / decay);
    const double f = f0 * std::pow(f1 / f0, glide);
    phase += f / kRate;
    // A linear attack up to attack seconds, multiplied by the exponential decay.
    const double env = std::exp(-tt / decay) * std::min(1.0, tt / attack);
    s.add(first + i, std::sin(kTau * phase) * env * gain, pan);
  }
}

void addGrain(Sound& s, double t, double centre, double q, double attack, double decay, double gain, uint64_t seed,
              double pan) {
  Rng rng(seed);
  Biquad bp(Biquad::BandPass, centre, q);
  const size_t first = static_cast<size_t>(std::max(0.0, t) * kRate);
  // The grain runs for its attack plus six decay constants.
  const size_t n = static_cast<size_t>((attack + decay * 6) * kRate);
  for (size_t i = 0; i < n; ++i) {
    const double tt = static_cast<double>(i) / kRate;
    const double env = tt < attack ? tt / attack : std::exp(-(tt - attack) / decay);
    s.add(first + i, bp.process(rng.noise()) * env * gain, pan);
  }
}

Formants vowel(char v, double scale) {
  Formants f{};
  switch (v) {
    case 'a': f = {{730, 1090, 2440, 3400}, {90, 110, 160, 250}, {1.0, 0.5, 0.25, 0.08}}; break;
    case 'o': f = {{500, 850, 2500, 3400}, {80, 100, 150, 250}, {1.0, 0.35, 0.08, 0.04}}; break;
    case 'u': f = {{330, 800, 2300, 3300}, {70, 90, 150, 250}, {1.0, 0.25, 0.05, 0.03}}; break;
    case 'e': f = {{530, 1840, 2480, 3500}, {80, 120, 160, 250}, {1.0, 0.45, 0.3, 0.1}}; break;
    case 'h': f = {{700, 1200, 2600, 3600}, {200, 220, 250, 300}, {0.7, 0.6, 0.4, 0.2}}; break;
    default: f = {{600, 1000, 2500, 3400}, {90, 110, 160, 250}, {1.0, 0.4, 0.15, 0.05}}; break;
  }
  for (int i = 0; i < 4; ++i) {
    // scale moves frequencies and bandwidths together; the formant levels stay as they are.
    f.f[i] *= scale;
    f.bw[i] *= scale;
  }
  return f;
}

Formants mix(const Formants& a, const Formants& b, double k) {
  Formants f{};
  for (int i = 0; i < 4; ++i) {
    // k is not clamped: 0 gives a, 1 gives b, and values outside extrapolate.
    f.f[i] = a.f[i] + (b.f[i] - a.f[i]) * k;
    f.bw[i] = a.bw[i] + (b.bw[i] - a.bw[i]) * k;
    f.amp[i] = a.amp[i] + (b.amp[i] - a.amp[i]) * k;
  }
  return f;
}

namespace {

struct Comb {
  std::vector<float> buf;
  size_t pos = 0;
  float store = 0;
  float process(float x, float feedback, float damp) {
    const float out = buf[pos];
    // A one-pole low-pass inside the feedback loop: a larger damp darkens every repeat.
    store = out * (1 - damp) + store * damp;
    buf[pos] = x + store * feedback;
    if (++pos == buf.size()) pos = 0;
    return out;
  }
};

struct AllPass {
  std::vector<float> buf;
  size_t pos = 0;
  float process(float x) {
    const float b = buf[pos];
    const float out = -x + b;
    // The feedback is fixed at 0.5 regardless of room size.
    buf[pos] = x + b * 0.5f;
    if (++pos == buf.size()) pos = 0;
    return out;
  }
};

}  // namespace

void addRoom(Sound& s, double size, double damping, double wet, uint64_t seed) {
  static const int kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const int kAll[4] = {556, 441, 341, 225};
  Rng rng(seed);
  // size 0..1 maps to feedback 0.7..0.98, damping 0..1 to 0..0.4.
  const float feedback = static_cast<float>(0.7 + 0.28 * std::clamp(size, 0.0, 1.0));
  const float damp = static_cast<float>(std::clamp(damping, 0.0, 1.0) * 0.4);
  const int chans = s.channels;
  // The reverb goes into separate buffers and is mixed only after both channels have run, so each
  // channel's input is the dry signal, not the other channel's reverb.
  std::vector<std::vector<float>> out(static_cast<size_t>(chans), std::vector<float>(s.frames()));
  for (int c = 0; c < chans; ++c) {
    std::vector<Comb> combs(8);
    std::vector<AllPass> alls(4);
    // Per-channel offsets of the delay lengths (c * 23 plus a random part) keep left and right
    // from echoing in step.
    const int spread = c * 23 + rng.below(5);
    for (int i = 0; i < 8; ++i) combs[static_cast<size_t>(i)].buf.assign(static_cast<size_t>(kCombs[i] + spread), 0.f);
    for (int i = 0; i < 4; ++i) alls[static_cast<size_t>(i)].buf.assign(static_cast<size_t>(kAll[i] + spread), 0.f);
    for (size_t i = 0; i < s.frames(); ++i) {
      // The mono sum is scaled by 0.015 because eight combs with feedback near 1 add up to a large
      // gain.
      const float in = (chans == 2 ? 0.5f * (s.l[i] + s.r[i]) : s.l[i]) * 0.015f;
      float acc = 0;
      for (auto& cb : combs) acc += cb.process(in, feedback, damp);
      for (auto& ap : alls) acc = ap.process(acc);
      out[static_cast<size_t>(c)][i] = acc;
    }
  }
  const float w = static_cast<float>(wet);
  for (size_t i = 0; i < s.frames(); ++i) {
    s.l[i] += out[0][i] * w;
    if (chans == 2) s.r[i] += out[1][i] * w;
  }
}

bool writeSound(const std::string& path, const Sound& s, bool aiff) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = s.channels;
  info.format = (aiff ? SF_FORMAT_AIFF : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (f == nullptr) return false;
  std::vector<short> pcm(s.frames() * static_cast<size_t>(s.channels));
  for (size_t i = 0; i < s.frames(); ++i) {
    for (int c = 0; c < s.channels; ++c) {
      // Frames are interleaved; each sample is scaled by 32767 and clamped, so over-range values
      // saturate instead of wrapping.
      const double v = (c == 0 ? s.l[i] : s.r[i]) * 32767.0;
      pcm[i * static_cast<size_t>(s.channels) + static_cast<size_t>(c)] =
          static_cast<short>(std::lround(std::clamp(v, -32768.0, 32767.0)));
    }
  }
  const sf_count_t written = sf_write_short(f, pcm.data(), static_cast<sf_count_t>(pcm.size()));
  const bool ok = written == static_cast<sf_count_t>(pcm.size());
  // The file is closed even after a short write; success needs every sample written and a clean
  // close.
  return sf_close(f) == 0 && ok;
}

}  // namespace golfaudio
