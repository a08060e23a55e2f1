// The liquid game's sound cues and music loops, made by a small synthesiser of ours.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "image.h"  // hash2

namespace {

constexpr int kRate = 44100;
constexpr float kTau = 6.2831853f;

struct Buffer {
  std::vector<float> l, r;
  // The length in seconds is truncated to whole samples, e.g. 0.35 s gives 15435 frames per
  // channel.
  explicit Buffer(float seconds) : l(static_cast<size_t>(seconds * kRate)), r(l.size()) {}
  // Samples past the end are dropped, so tones may run beyond the buffer. Pan 0 is fully left and
  // 1 fully right; at the centre, 0.5, each side gets 0.7 of the value.
  void add(size_t i, float v, float pan = 0.5f) {
    if (i >= l.size()) return;
    l[i] += v * (1 - pan) * 1.4f;
    r[i] += v * pan * 1.4f;
  }
};

enum Wave { Sine, Square, Saw, Triangle, Noise };

// Phase is counted in cycles and only its fraction is used. Square stays at ±0.6, Saw at ±0.7,
// Sine and Triangle span ±1; Noise ignores phase and steps the caller's generator state instead.
float wave(Wave w, float phase, uint32_t& rng) {
  const float p = phase - std::floor(phase);
  switch (w) {
    case Sine: return std::sin(kTau * p);
    case Square: return p < 0.5f ? 0.6f : -0.6f;
    case Saw: return (2 * p - 1) * 0.7f;
    case Triangle: return 1 - 4 * std::fabs(p - 0.5f);
    case Noise:
      rng = rng * 1664525u + 1013904223u;
      // The top 24 bits of the state, divided by 2^23, give 0 to under 2, and subtracting 1
      // centres this on zero.
      return static_cast<float>(rng >> 8) / 8388608.0f - 1.0f;
  }
  return 0;
}

// One voice: frequency sweeps from f0 to f1, attack/decay envelope, optional low-pass.
void tone(Buffer& b, float start, float length, float f0, float f1, Wave w, float gain,
          float attack = 0.005f, float lowpass = 0, float pan = 0.5f, float vibrato = 0) {
  // Seeds the noise from the tone's own arguments, so the same call always produces the same
  // noise.
  uint32_t rng = static_cast<uint32_t>(f0 * 1000 + start * 7777 + length * 131);
  float phase = 0, filtered = 0;
  const size_t first = static_cast<size_t>(start * kRate);
  const size_t n = static_cast<size_t>(length * kRate);
  // One-pole low-pass coefficient for a cutoff in hertz; with lowpass 0, alpha is 1 and the filter
  // passes the wave unchanged.
  const float alpha = lowpass > 0 ? 1 - std::exp(-kTau * lowpass / kRate) : 1;
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float k = static_cast<float>(i) / n;
    // Exponential sweep over the tone: e.g. 300 to 900 Hz is about 520 Hz halfway through, the
    // geometric midpoint.
    float f = f0 * std::pow(f1 / f0, k);
    // Vibrato wobbles the pitch six times a second by the given fraction.
    if (vibrato > 0) f *= 1 + vibrato * std::sin(kTau * 6 * t);
    // Frequency is accumulated into phase rather than multiplied by time, so a sweeping pitch
    // stays continuous.
    phase += f / kRate;
    float v = wave(w, phase, rng);
    filtered += alpha * (v - filtered);
    // Linear rise over the attack time, then a curved fall that reaches zero at the tone's last
    // sample.
    const float env = std::min(1.0f, t / attack) * std::pow(1 - k, 1.6f);
    b.add(first + i, filtered * env * gain, pan);
  }
}

void note(Buffer& b, float start, float length, float f, Wave w, float gain, float pan = 0.5f) {
  // A fixed-pitch tone with a 10 ms attack and no filter.
  tone(b, start, length, f, f, w, gain, 0.01f, 0, pan);
}

// Standard MIDI note to frequency: 69 is 440 Hz, and each step of 12 doubles it.
float midi(int n) { return 440.0f * std::pow(2.0f, (n - 69) / 12.0f); }

bool writeWav(const std::string& path, const Buffer& b) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  // The small starting peak keeps the division below defined for a silent buffer.
  float peak = 0.0001f;
  for (size_t i = 0; i < b.l.size(); ++i) peak = std::max({peak, std::fabs(b.l[i]), std::fabs(b.r[i])});
  // Louder buffers are scaled down so their peak sits at 0.95; quieter ones are left as they are.
  const float scale = peak > 0.95f ? 0.95f / peak : 1.0f;
  const uint32_t frames = static_cast<uint32_t>(b.l.size());
  // Stereo 16-bit audio takes 4 bytes per frame.
  const uint32_t dataBytes = frames * 4;
  auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  std::fwrite("RIFF", 1, 4, f);
  // Header fields in order: RIFF size, fmt chunk size 16, format 1 for PCM, 2 channels, sample
  // rate, byte rate, block align 4, and 16 bits per sample.
  u32(36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(2);
  u32(kRate);
  u32(kRate * 4);
  u16(4);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(dataBytes);
  std::vector<int16_t> pcm(2 * frames);
  for (uint32_t i = 0; i < frames; ++i) {
    pcm[2 * i] = static_cast<int16_t>(std::lround(b.l[i] * scale * 32767));
    pcm[2 * i + 1] = static_cast<int16_t>(std::lround(b.r[i] * scale * 32767));
  }
  std::fwrite(pcm.data(), 2, pcm.size(), f);
  return std::fclose(f) == 0;
}

// The index matches the position in the names table of writeSounds; any index without a case
// returns 0.1 s of silence. Each buffer's length sets the clip length.
Buffer cue(int index) {
  switch (index) {
    case 0: {  // applause
      Buffer b(1.6f);
      for (int i = 0; i < 70; ++i) {
        // Seventy short noise bursts; hash2 values set each burst's start time, cutoff and pan.
        tone(b, hash2(i, 0, 3) * 1.3f, 0.05f, 1500, 1500, Noise, 0.5f, 0.001f, 2500 + hash2(i, 1, 3) * 3000, hash2(i, 2, 3));
      }
      return b;
    }
    case 1: { Buffer b(0.35f); tone(b, 0, 0.35f, 300, 900, Triangle, 0.6f); return b; }
    case 2: { Buffer b(0.4f); note(b, 0, 0.2f, 660, Sine, 0.5f); note(b, 0.12f, 0.28f, 880, Sine, 0.5f); return b; }
    case 3: { Buffer b(0.06f); tone(b, 0, 0.06f, 1400, 1200, Sine, 0.4f); return b; }
    case 4: { Buffer b(0.15f); note(b, 0, 0.07f, 900, Triangle, 0.5f); note(b, 0.06f, 0.09f, 1350, Triangle, 0.5f); return b; }
    case 5: { Buffer b(0.35f); note(b, 0, 0.1f, 988, Square, 0.35f); note(b, 0.08f, 0.27f, 1319, Square, 0.35f); return b; }
    case 6: { Buffer b(0.5f); tone(b, 0, 0.5f, 600, 140, Sine, 0.6f, 0.005f, 0, 0.5f, 0.05f); return b; }
    case 7: { Buffer b(0.4f); tone(b, 0, 0.4f, 110, 140, Saw, 0.4f, 0.02f, 900, 0.5f, 0.08f); return b; }
    case 8: {
      Buffer b(0.5f);
      const int notes[] = {72, 76, 79, 84};
      // Four notes rising by 4, 3 and 5 semitones; a new note starts every 0.08 s while each lasts
      // 0.2 s, so they overlap.
      for (int i = 0; i < 4; ++i) note(b, i * 0.08f, 0.2f, midi(notes[i]), Triangle, 0.45f);
      return b;
    }
    case 9: {
      Buffer b(0.5f);
      const int notes[] = {84, 79, 76, 72};
      // The same four notes as case 8, played in falling order.
      for (int i = 0; i < 4; ++i) note(b, i * 0.08f, 0.2f, midi(notes[i]), Triangle, 0.45f);
      return b;
    }
    case 10: {
      Buffer b(1.2f);
      const int notes[] = {67, 63, 60};
      for (int i = 0; i < 3; ++i) note(b, i * 0.28f, 0.5f, midi(notes[i]), Triangle, 0.5f);
      return b;
    }
    // A noise sweep with a slow 0.2 s attack, filtered at 1800 Hz.
    case 11: { Buffer b(0.6f); tone(b, 0, 0.6f, 400, 3000, Noise, 0.5f, 0.2f, 1800); return b; }
    case 12: {
      Buffer b(0.5f);
      tone(b, 0, 0.45f, 200, 200, Noise, 0.9f, 0.001f, 1200);
      tone(b, 0, 0.3f, 90, 45, Sine, 0.8f);
      return b;
    }
    case 13: { Buffer b(0.25f); note(b, 0, 0.1f, 330, Square, 0.3f); note(b, 0.1f, 0.15f, 220, Square, 0.3f); return b; }
    case 14: { Buffer b(0.15f); tone(b, 0, 0.15f, 880, 880, Sine, 0.5f); return b; }
    case 15: { Buffer b(0.08f); tone(b, 0, 0.08f, 1320, 1500, Triangle, 0.4f); return b; }
    case 16: { Buffer b(0.4f); note(b, 0, 0.35f, 784, Sine, 0.35f); note(b, 0, 0.35f, 1046, Sine, 0.35f); return b; }
    case 17: {
      Buffer b(1.3f);
      tone(b, 0, 1.3f, 300, 300, Noise, 0.5f, 0.3f, 700);
      // Fourteen rising sine chirps over a filtered noise bed; each chirp starts higher than the
      // one before.
      for (int i = 0; i < 14; ++i) tone(b, 0.1f + i * 0.08f, 0.06f, 400 + i * 40, 900 + i * 50, Sine, 0.25f);
      return b;
    }
    case 18: { Buffer b(0.3f); note(b, 0, 0.12f, 700, Sine, 0.45f); note(b, 0.12f, 0.16f, 500, Sine, 0.45f); return b; }
    case 19: {
      Buffer b(0.8f);
      tone(b, 0, 0.8f, 1046, 1046, Sine, 0.45f);
      tone(b, 0, 0.6f, 2093, 2093, Sine, 0.15f);
      return b;
    }
    case 20: { Buffer b(0.3f); tone(b, 0, 0.3f, 150, 140, Square, 0.4f, 0.005f, 1500); return b; }
    case 21: { Buffer b(0.18f); tone(b, 0, 0.18f, 110, 60, Sine, 0.8f); return b; }
    case 22: {
      Buffer b(0.9f);
      const int notes[] = {60, 64, 67, 72};
      for (int i = 0; i < 4; ++i) note(b, i * 0.12f, i == 3 ? 0.45f : 0.15f, midi(notes[i]), Square, 0.3f);
      return b;
    }
    case 23: {
      Buffer b(0.9f);
      for (int i = 0; i < 3; ++i) {
        note(b, i * 0.3f, 0.15f, 880, Square, 0.3f);
        note(b, i * 0.3f + 0.15f, 0.15f, 660, Square, 0.3f);
      }
      return b;
    }
    case 24: { Buffer b(0.35f); note(b, 0, 0.15f, 392, Square, 0.3f); note(b, 0.15f, 0.2f, 311, Square, 0.3f); return b; }
    case 25: {
      Buffer b(0.35f);
      for (int i = 0; i < 2; ++i) {
        tone(b, i * 0.15f, 0.12f, 300, 300, Noise, 0.5f, 0.001f, 3000);
        tone(b, i * 0.15f, 0.15f, 420, 400, Triangle, 0.5f);
      }
      return b;
    }
    case 26: {
      Buffer b(0.5f);
      tone(b, 0, 0.05f, 2000, 2000, Noise, 0.5f, 0.001f, 4000);
      tone(b, 0.05f, 0.45f, 180, 360, Saw, 0.25f, 0.02f, 1200);
      return b;
    }
    case 27: {
      Buffer b(0.7f);
      tone(b, 0, 0.7f, 100, 100, Noise, 0.6f, 0.05f, 900);
      // Twelve very short bright noise clicks at hashed times within the first 0.6 s, over a low
      // rumble.
      for (int i = 0; i < 12; ++i) tone(b, hash2(i, 5, 9) * 0.6f, 0.02f, 100, 100, Noise, 0.6f, 0.001f, 5000);
      return b;
    }
    case 28: {
      Buffer b(0.6f);
      for (int i = 0; i < 6; ++i) tone(b, i * 0.09f, 0.07f, 300 + 80 * i, 900 + 100 * i, Sine, 0.35f);
      return b;
    }
    case 29: { Buffer b(0.7f); tone(b, 0, 0.7f, 100, 100, Noise, 0.35f, 0.02f, 9000); return b; }
    case 30: { Buffer b(0.45f); tone(b, 0, 0.45f, 2200, 250, Saw, 0.35f, 0.002f, 6000); return b; }
    case 31: { Buffer b(0.6f); tone(b, 0, 0.6f, 120, 120, Saw, 0.35f, 0.01f, 2500, 0.5f, 0.2f); return b; }
    case 32: { Buffer b(0.3f); note(b, 0, 0.12f, 660, Triangle, 0.45f); note(b, 0.12f, 0.18f, 990, Triangle, 0.45f); return b; }
    case 33: {
      Buffer b(0.6f);
      tone(b, 0, 0.6f, 100, 100, Noise, 0.8f, 0.003f, 2200);
      tone(b, 0.02f, 0.2f, 500, 1200, Sine, 0.2f);
      return b;
    }
    case 34: { Buffer b(0.18f); tone(b, 0, 0.18f, 1800, 400, Square, 0.3f, 0.002f, 5000); return b; }
    case 35: { Buffer b(0.8f); tone(b, 0, 0.8f, 100, 100, Noise, 0.4f, 0.4f, 7000); return b; }
    case 36: {
      Buffer b(0.7f);
      tone(b, 0, 0.7f, 100, 100, Noise, 0.8f, 0.15f, 600);
      tone(b, 0, 0.5f, 70, 110, Sine, 0.5f, 0.1f);
      return b;
    }
  }
  return Buffer(0.1f);
}

// chords are three semitone offsets from root, one chord per bar. melody holds one value per beat,
// 32 beats for the eight bars. drums turns the percussion on, and lead is the melody's waveform.
struct Song {
  int bpm;
  int root;
  int chords[8][3];
  // Each value is added straight to the MIDI note, so it acts as semitones above the octave over
  // root.
  int melody[32];  // scale steps, -1 rest
  bool drums;
  Wave lead;
};

Buffer music(const Song& s) {
  // Seconds per beat, e.g. 84 bpm gives about 0.714 s, making an eight-bar piece about 22.9 s
  // long.
  const float beat = 60.0f / s.bpm;
  const int bars = 8;
  Buffer b(bars * 4 * beat + 0.01f);
  for (int bar = 0; bar < bars; ++bar) {
    const float t0 = bar * 4 * beat;
    const int* chord = s.chords[bar];
    for (int i = 0; i < 3; ++i) {  // pad
      // A held saw pad for each chord tone; the three voices are panned 0.3, 0.5 and 0.7.
      tone(b, t0, 4 * beat, midi(s.root + chord[i]), midi(s.root + chord[i]), Saw, 0.06f, 0.3f, 900, 0.3f + 0.2f * i);
    }
    for (int k = 0; k < 4; ++k) {  // bass
      // Bass plays the chord's first tone two octaves below root, once per beat.
      note(b, t0 + k * beat, beat * 0.9f, midi(s.root - 24 + chord[0]), Triangle, 0.35f);
    }
    for (int k = 0; k < 8; ++k) {  // arpeggio
      // Eighth-note arpeggio an octave up that cycles through the chord tones and alternates right
      // and left.
      note(b, t0 + k * beat / 2, beat / 2, midi(s.root + 12 + chord[k % 3]), Sine, 0.08f, k % 2 ? 0.3f : 0.7f);
    }
    for (int k = 0; k < 4; ++k) {  // melody
      // bar * 4 + k never goes past 31 for eight bars, so the modulo never wraps.
      const int m = s.melody[(bar * 4 + k) % 32];
      if (m >= 0) tone(b, t0 + k * beat, beat * 0.95f, midi(s.root + 12 + m), midi(s.root + 12 + m), s.lead, 0.12f, 0.02f, 2500, 0.5f, 0.004f);
    }
    if (s.drums) {
      for (int k = 0; k < 4; ++k) {
        // A falling sine kick on every beat and noise on every off-beat; beats 2 and 4 (k = 1 and
        // 3) add a broader noise hit.
        tone(b, t0 + k * beat, 0.18f, 120, 45, Sine, 0.6f, 0.001f);
        tone(b, t0 + k * beat + beat / 2, 0.05f, 100, 100, Noise, 0.15f, 0.001f, 8000, 0.6f);
        if (k % 2 == 1) tone(b, t0 + k * beat, 0.12f, 100, 100, Noise, 0.3f, 0.001f, 3000, 0.45f);
      }
    }
  }
  return b;
}

}  // namespace

bool writeSounds(const std::string& dir) {
  // The position in this table is the cue index, so the order must match the cases of cue; 37
  // names cover 0 to 36.
  const char* names[37] = {
      "Clapping", "Restart", "Menu", "PrefChange", "PrefAccept", "Sell", "Fall Off Map", "Hinge",
      "Upgrade", "Downgrade", "Lose Level", "Exit", "Break", "Cancel", "OK button", "Single Select",
      "SavePrefs", "Water Starting", "Pause", "Notification", "Built On Top Of", "Bump", "Game Start",
      "Below Zero Lives", "No Money", "Build", "Sorter", "Fire", "Bubble", "Frying", "BuildLaser",
      "Build Electrolysis", "Save", "Water Splash", "Laser", "Evaporate", "Catch Fire"};
  bool ok = true;
  for (int i = 0; i < 37; ++i) ok &= writeWav(dir + "/" + names[i] + ".wav", cue(i));
  // The fields are, in order: bpm, root MIDI note, eight chords, 32 melody beats, drums flag and
  // lead wave.
  const Song menu{84, 57, {{0, 3, 7}, {-4, 0, 3}, {-9, -5, -2}, {-2, 2, 5}, {0, 3, 7}, {-4, 0, 3}, {-7, -3, 0}, {-5, -1, 2}},
                  {12, -1, 10, 7, 8, -1, 7, 3, 5, 7, 3, -1, 2, 3, 5, -1, 12, -1, 10, 7, 8, 7, 3, -1, 5, 3, 2, -1, 0, -1, -1, -1},
                  false, Triangle};
  const Song game1{116, 60, {{0, 4, 7}, {-5, -1, 2}, {-3, 0, 4}, {-7, -3, 0}, {0, 4, 7}, {-5, -1, 2}, {-7, -3, 0}, {-5, -1, 2}},
                   {7, 9, 7, 4, 2, 4, 7, -1, 9, 7, 4, 2, 0, 2, 4, -1, 7, 9, 12, 9, 7, 4, 2, -1, 4, 2, 0, 2, 0, -1, -1, -1},
                   true, Square};
  const Song game2{128, 62, {{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}, {-5, -2, 2}},
                   {0, 3, 5, 7, 10, 7, 5, 3, 5, 7, 8, 7, 5, 3, 2, -1, 0, 3, 5, 7, 10, 12, 10, 7, 8, 7, 5, 3, 2, 0, -1, -1},
                   true, Saw};
  ok &= writeWav(dir + "/music-menu.wav", music(menu));
  ok &= writeWav(dir + "/music-game1.wav", music(game1));
  ok &= writeWav(dir + "/music-game2.wav", music(game2));
  return ok;
}
