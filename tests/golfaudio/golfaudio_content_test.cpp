// The golf game's sound effects and songs as the build wrote them: every file the game view
// loads is there under its exact name, in the format its name says, audible, unclipped, of a
// sensible length and with the character of what it names; the songs parse and play for two to
// three minutes.
#include <fluidsynth.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <complex>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

std::string res(const std::string& name) { return (testsupport::tarnwickResources() / name).string(); }

// A decoded file: raw keeps the stored interleaved floats, and mono averages each frame's channels
// for the spectral, energy and silence checks.
struct Audio {
  SF_INFO info{};
  std::vector<float> mono;  // channels averaged
  std::vector<float> raw;   // interleaved as stored
  // Uses the header's frame count, so it stays true to the file even after a short read.
  double seconds() const { return static_cast<double>(info.frames) / info.samplerate; }
};

// Reads the whole file as floats and returns true only when every frame in the header was read.
bool load(const std::string& path, Audio& a) {
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &a.info);
  if (f == nullptr) return false;
  const size_t ch = static_cast<size_t>(a.info.channels);
  a.raw.resize(static_cast<size_t>(a.info.frames) * ch);
  const sf_count_t got = sf_readf_float(f, a.raw.data(), a.info.frames);
  sf_close(f);
  // On a short read the buffers shrink to the frames actually got, and a negative count is clamped
  // to zero, so mono and raw always agree in length.
  a.raw.resize(static_cast<size_t>(std::max<sf_count_t>(got, 0)) * ch);
  a.mono.assign(a.raw.size() / ch, 0.f);
  for (size_t i = 0; i < a.mono.size(); ++i) {
    // Each channel adds its share: a stereo frame of (0.5, 0.3) becomes 0.4.
    for (size_t c = 0; c < ch; ++c) a.mono[i] += a.raw[i * ch + c] / static_cast<float>(ch);
  }
  return got == a.info.frames;
}

// In-place iterative radix-2 forward transform; the size must be a power of two, and centroid
// always passes 2048.
void fft(std::vector<std::complex<double>>& x) {
  const size_t n = x.size();
  // Bit-reversal reordering: j carries i's reversed index, adding one from the top bit down. For n
  // = 8, i = 3 gives j = 6.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    // Swapping only when i < j moves each pair once instead of swapping it back.
    if (i < j) std::swap(x[i], x[j]);
  }
  // Butterfly stages of size 2, 4, up to n; w is the len-th root of unity with a negative angle,
  // which makes this the forward transform.
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (size_t k = 0; k < len / 2; ++k) {
        const auto u = x[i + k], v = x[i + k + len / 2] * wk;
        x[i + k] = u + v;
        x[i + k + len / 2] = u - v;
        wk *= w;
      }
    }
  }
}

// Power-weighted mean frequency over the whole sound (Hann frames of 2048).
double centroid(const Audio& a) {
  const size_t n = 2048;
  double num = 0, den = 0;
  // Frames of 2048 samples overlap by half, stepping 1024. A sound shorter than one frame adds
  // nothing and yields a centroid of 0.
  for (size_t at = 0; at + n <= a.mono.size(); at += n / 2) {
    std::vector<std::complex<double>> x(n);
    // Hann window, zero at both frame ends, to keep frame edges from smearing power across bins.
    for (size_t i = 0; i < n; ++i) x[i] = a.mono[at + i] * (0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1)));
    fft(x);
    // Skips the DC bin and everything from Nyquist up. Bin k is k * rate / 2048 Hz, so bin 100 at
    // 44100 Hz is about 2153 Hz.
    for (size_t k = 1; k < n / 2; ++k) {
      const double p = std::norm(x[k]);
      num += p * k * a.info.samplerate / static_cast<double>(n);
      den += p;
    }
  }
  // A silent sound has no power and reports 0, which fails every minimum centroid.
  return den > 0 ? num / den : 0;
}

// Largest absolute sample in [from, min(to, size)); a range past the end gives 0.
double peakOf(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
  double p = 0;
  for (size_t i = from; i < std::min(to, v.size()); ++i) p = std::max(p, static_cast<double>(std::fabs(v[i])));
  return p;
}

enum class Kind { Aiff, Wav };

struct Expected {
  const char* file;
  Kind kind;
  double minSeconds, maxSeconds;
  double minCentroid, maxCentroid;  // Hz: the sound's character
  bool struck;                      // an impact: loudest at once, since the game plays it on contact
};

// The 33 effects the game view loads, by the names it uses.
const Expected kEffects[] = {
    {"Golf Swing Hi.AIFF", Kind::Aiff, 0.3, 2.0, 800, 5000, true},
    {"Golf Swing Med.AIFF", Kind::Aiff, 0.3, 2.0, 600, 5000, true},
    {"Golf Swing Lo.AIFF", Kind::Aiff, 0.2, 2.0, 400, 5000, true},
    {"Putt Lo.AIFF", Kind::Aiff, 0.1, 1.0, 300, 3000, true},
    {"False Sound.AIFF", Kind::Aiff, 0.5, 4.0, 300, 8000, false},
    {"Water.AIFF", Kind::Aiff, 0.5, 3.0, 400, 4000, true},
    {"Clapping.wav", Kind::Wav, 2.0, 8.0, 1000, 6000, false},
    {"Ball In Hole.AIFF", Kind::Aiff, 0.3, 2.0, 400, 4000, true},
    {"Laugh.wav", Kind::Wav, 1.0, 5.0, 200, 2500, false},
    {"Bunker.AIFF", Kind::Aiff, 0.5, 3.0, 800, 6000, false},
    {"Hole To Hard.aif", Kind::Aiff, 0.2, 2.0, 800, 6000, true},
    {"Tree.aif", Kind::Aiff, 0.3, 2.0, 2000, 9000, true},
    {"Sand.aif", Kind::Aiff, 0.2, 2.0, 400, 6000, true},
    {"New Driver.aif", Kind::Aiff, 0.5, 2.5, 1000, 6000, true},
    {"Hit Green.aif", Kind::Aiff, 0.1, 1.0, 80, 1200, true},
    {"Hit Fairway.aif", Kind::Aiff, 0.1, 1.0, 80, 1200, true},
    {"Putter.aif", Kind::Aiff, 0.1, 1.0, 400, 3500, true},
    {"Hit Flag.aif", Kind::Aiff, 0.5, 3.0, 300, 3000, true},
    {"Ball In Hole 2.aif", Kind::Aiff, 0.3, 2.0, 400, 4000, false}  /* clips the rim first */,
    {"Hit Rough.aif", Kind::Aiff, 0.1, 1.0, 80, 2000, true},
    {"Water2.aif", Kind::Aiff, 0.5, 3.0, 400, 4000, true},
    {"Tree2.aif", Kind::Aiff, 0.3, 2.0, 1500, 9000, true},
    {"Tree3.aif", Kind::Aiff, 0.3, 2.0, 1500, 9000, true},
    {"Tree Trunk.aif", Kind::Aiff, 0.2, 2.0, 100, 1500, true},
    {"Game Start.aif", Kind::Aiff, 1.0, 5.0, 300, 4000, false},
    {"Game End.aif", Kind::Aiff, 1.0, 5.0, 200, 4000, false},
    {"Clapping2.aif", Kind::Aiff, 2.0, 8.0, 1000, 6000, false},
    {"Oh1.aif", Kind::Aiff, 0.8, 4.0, 150, 1500, false},
    {"Oh2.aif", Kind::Aiff, 0.8, 4.0, 150, 1500, false},
    {"Power Select Good.aif", Kind::Aiff, 0.1, 1.5, 800, 5000, true},
    {"Power Select Bad.aif", Kind::Aiff, 0.1, 1.5, 100, 800, false},
    {"Water Skip.aif", Kind::Aiff, 0.1, 1.0, 800, 6000, true},
    {"Water Skip2.aif", Kind::Aiff, 0.1, 1.0, 800, 6000, true},
};

}  // namespace

TEST(GolfAudioContent, EveryEffectIsThereInTheFormatItsNameSays) {
  // Guards the table against a dropped or duplicated entry.
  ASSERT_EQ(std::size(kEffects), 33u);
  for (const Expected& e : kEffects) {
    SCOPED_TRACE(e.file);
    Audio a;
    ASSERT_TRUE(load(res(e.file), a)) << sf_strerror(nullptr);
    // The mask keeps only the container bits, so AIFF and WAV compare apart from the sample
    // encoding.
    EXPECT_EQ(a.info.format & SF_FORMAT_TYPEMASK, e.kind == Kind::Aiff ? SF_FORMAT_AIFF : SF_FORMAT_WAV);
    EXPECT_EQ(a.info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
    EXPECT_EQ(a.info.samplerate, 44100);
    EXPECT_TRUE(a.info.channels == 1 || a.info.channels == 2);
    EXPECT_GE(a.seconds(), e.minSeconds);
    EXPECT_LE(a.seconds(), e.maxSeconds);
  }
}

TEST(GolfAudioContent, EffectsAreAudibleUnclippedAndStartAndStopWithoutAClick) {
  for (const Expected& e : kEffects) {
    SCOPED_TRACE(e.file);
    Audio a;
    ASSERT_TRUE(load(res(e.file), a));
    const double peak = peakOf(a.raw);
    EXPECT_GT(peak, 0.25);  // not silent, not buried
    size_t clipped = 0;
    // Counts samples at or within 0.001 of full scale; at most one in a thousand may sit there.
    for (float v : a.raw) clipped += std::fabs(v) >= 0.999f;
    EXPECT_LE(clipped, a.raw.size() / 1000);
    const size_t ch = static_cast<size_t>(a.info.channels);
    // The first frame is the first ch samples, one per channel.
    EXPECT_LT(peakOf(a.raw, 0, ch), 0.01);                             // first frame at rest
    // The last ten frames, every channel.
    EXPECT_LT(peakOf(a.raw, a.raw.size() - 10 * ch), 0.01);            // so is the tail
    double sum = 0;
    for (float v : a.mono) sum += v;
    // The mean of the mono signal measures any constant offset.
    EXPECT_LT(std::fabs(sum / static_cast<double>(a.mono.size())), 0.01);  // no offset
  }
}

TEST(GolfAudioContent, EffectsHaveTheCharacterOfWhatTheyName) {
  for (const Expected& e : kEffects) {
    SCOPED_TRACE(e.file);
    Audio a;
    ASSERT_TRUE(load(res(e.file), a));
    const double c = centroid(a);
    std::printf("%-24s %5.2f s  centroid %6.0f Hz\n", e.file, a.seconds(), c);
    EXPECT_GE(c, e.minCentroid);
    EXPECT_LE(c, e.maxCentroid);
    if (e.struck) {
      // The loudest moment comes within 60 ms: the game plays these on contact.
      const size_t first = static_cast<size_t>(0.06 * a.info.samplerate);
      // The first 60 ms must hold at least 90% of the whole sound's peak.
      EXPECT_GE(peakOf(a.mono, 0, first), 0.9 * peakOf(a.mono)) << "centroid " << c;
    }
  }
}

TEST(GolfAudioContent, TheSwingsGrowWithThePowerOfTheShot) {
  // Each swing must carry 30% more energy than the one before; the first compares against 0.
  double last = 0;
  for (const char* file : {"Golf Swing Lo.AIFF", "Golf Swing Med.AIFF", "Golf Swing Hi.AIFF"}) {
    Audio a;
    ASSERT_TRUE(load(res(file), a)) << file;
    double energy = 0;
    // Sum of squares over the whole sound, so length counts as much as loudness.
    for (float v : a.mono) energy += static_cast<double>(v) * v;
    EXPECT_GT(energy, last * 1.3) << file;
    last = energy;
  }
}

TEST(GolfAudioContent, TheMidiSongsPlayThroughTheSoundFontForTwoToThreeMinutes) {
  // The test needs this sound font on the machine and fails at once without it.
  const char* font = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  ASSERT_TRUE(std::filesystem::exists(font));
  for (const char* song : {"Song 1.mid", "Song 2.mid"}) {
    SCOPED_TRACE(song);
    const std::string path = res(song);
    ASSERT_TRUE(fluid_is_midifile(path.c_str()));
    fluid_settings_t* settings = new_fluid_settings();
    // The render rate here is also the rate that turns rendered frames into seconds below.
    fluid_settings_setnum(settings, "synth.sample-rate", 22050);
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    ASSERT_NE(fluid_synth_sfload(synth, font, 1), FLUID_FAILED);
    fluid_player_t* player = new_fluid_player(synth);
    ASSERT_EQ(fluid_player_add(player, path.c_str()), FLUID_OK);
    ASSERT_EQ(fluid_player_play(player), FLUID_OK);
    std::vector<float> left(1024), right(1024);
    size_t frames = 0;
    double peak = 0;
    // Renders until the player stops, capped at 400 seconds of frames so a song that loops or
    // never ends stops the loop and then fails the 180-second check.
    while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING && frames < 22050u * 400) {
      // 1024 frames into the left and right buffers, each from offset 0 with a step of 1.
      fluid_synth_write_float(synth, 1024, left.data(), 0, 1, right.data(), 0, 1);
      frames += 1024;
      peak = std::max({peak, peakOf(left), peakOf(right)});
    }
    // Frames grow in blocks of 1024, so the length is rounded up by at most about 46 ms.
    const double seconds = frames / 22050.0;
    EXPECT_GE(seconds, 120.0);
    EXPECT_LE(seconds, 180.0);
    EXPECT_GT(peak, 0.05);  // instruments the sound font has
    // Freed in reverse order of creation: the player uses the synth, and the synth uses the
    // settings.
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
  }
}

TEST(GolfAudioContent, TheStreamedSongsAreOggVorbisOfTwoToThreeMinutes) {
  // The game's two ".m4a" songs are shipped as Ogg Vorbis under the same names.
  for (const char* song : {"Refreshing.ogg", "Strictly Latin.ogg"}) {
    SCOPED_TRACE(song);
    Audio a;
    ASSERT_TRUE(load(res(song), a));
    // Ogg and Vorbis are checked apart: the container through the type mask, the codec through the
    // sub mask.
    EXPECT_EQ(a.info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_OGG);
    EXPECT_EQ(a.info.format & SF_FORMAT_SUBMASK, SF_FORMAT_VORBIS);
    EXPECT_EQ(a.info.samplerate, 44100);
    EXPECT_EQ(a.info.channels, 2);
    EXPECT_GE(a.seconds(), 120.0);
    EXPECT_LE(a.seconds(), 180.0);
    EXPECT_GT(peakOf(a.raw), 0.5);
    EXPECT_LT(peakOf(a.raw), 1.0);
    // Starts and stops at rest, so it follows the previous song (or itself) without a click.
    EXPECT_LT(peakOf(a.raw, 0, 2 * 8), 0.01);
    // 2 * 441 samples are the last 441 stereo frames, 10 ms at 44100 Hz; the start above checks
    // the first 8 frames.
    EXPECT_LT(peakOf(a.raw, a.raw.size() - 2 * 441), 0.02);
    // And there is music all the way through: no silent stretch of more than two seconds.
    const size_t window = 2 * static_cast<size_t>(a.info.samplerate);
    // The loop stops while a whole window still lies beyond the tested one, so the last stretch of
    // more than two seconds is not checked.
    for (size_t at = 0; at + window < a.mono.size() - window; at += window / 2) {
      // at / samplerate reports the window's start in whole seconds.
      ASSERT_GT(peakOf(a.mono, at, at + window), 0.01) << "quiet at " << at / a.info.samplerate << " s";
    }
  }
}
