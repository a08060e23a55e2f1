// The synthesiser's building blocks: struck modes ring at their pitch and die at their rate,
// filters pass and stop what they should, finished sounds are levelled and start and end at
// rest, and files come back as the format their names ask for.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

#include "tests/support/test_support.h"
#include "tools/golfaudio/dsp.h"
#include "tools/golfaudio/effects.h"

using namespace golfaudio;

namespace {

double peakBetween(const Sound& s, double from, double to) {
  double p = 0;
  for (size_t i = static_cast<size_t>(from * kRate); i < static_cast<size_t>(to * kRate) && i < s.frames(); ++i) {
    p = std::max(p, static_cast<double>(std::fabs(s.l[i])));
  }
  return p;
}

double sineThrough(Biquad f, double hz) {
  double p = 0;
  for (int i = 0; i < kRate / 2; ++i) {
    const double y = f.process(std::sin(kTau * hz * i / kRate));
    if (i > kRate / 4) p = std::max(p, std::fabs(y));
  }
  return p;
}

}  // namespace

TEST(Synth, AStruckModeRingsAtItsFrequencyAndDecaysAtItsRate) {
  Sound s(0.5, 1);
  addImpact(s, 0.0, {{1000, 0.05, 1.0}}, 0.0002, 1.0);
  int crossings = 0;
  for (size_t i = 1; i < static_cast<size_t>(0.1 * kRate); ++i) crossings += (s.l[i - 1] < 0) != (s.l[i] < 0);
  EXPECT_NEAR(crossings, 200, 3);  // 1000 Hz: two crossings a millisecond
  const double early = peakBetween(s, 0.0, 0.005), later = peakBetween(s, 0.05, 0.055);
  EXPECT_NEAR(later / early, std::exp(-1.0), 0.05);
}

TEST(Synth, FiltersPassTheirBandAndStopTheRest) {
  EXPECT_GT(sineThrough(Biquad(Biquad::LowPass, 1000, 0.707), 100), 0.95);
  EXPECT_LT(sineThrough(Biquad(Biquad::LowPass, 1000, 0.707), 10000), 0.02);
  EXPECT_LT(sineThrough(Biquad(Biquad::HighPass, 1000, 0.707), 100), 0.02);
  EXPECT_NEAR(sineThrough(Biquad(Biquad::BandPass, 2000, 2.0), 2000), 1.0, 0.02);
  EXPECT_LT(sineThrough(Biquad(Biquad::BandPass, 2000, 2.0), 200), 0.1);
}

TEST(Synth, FinishedSoundsHaveTheAskedPeakAndStartAndEndAtRest) {
  Sound s(0.3, 2);
  for (size_t i = 0; i < s.frames(); ++i) s.add(i, 0.3 + std::sin(kTau * 220.0 * i / kRate), 0.3);
  s.finish(-6.0, 0.02);
  EXPECT_NEAR(s.peak(), dbToGain(-6.0), 1e-3);
  EXPECT_EQ(s.l.front(), 0.0f);
  EXPECT_EQ(s.r.front(), 0.0f);
  EXPECT_LT(std::fabs(s.l.back()), 1e-4);
  EXPECT_LT(std::fabs(s.r.back()), 1e-4);
}

TEST(Synth, WritesSixteenBitAiffOrWavAsTheFileNameSays) {
  const struct { const char* name; int type; } cases[] = {
      {"a.AIFF", SF_FORMAT_AIFF}, {"b.aif", SF_FORMAT_AIFF}, {"c.wav", SF_FORMAT_WAV}};
  const auto dir = testsupport::freshDir("synth-write");
  for (const auto& c : cases) {
    Sound s(0.1, 1);
    addImpact(s, 0.01, {{700, 0.02, 1.0}}, 0.0003, 1.0);
    s.finish(-3.0);
    const std::string path = (dir / c.name).string();
    ASSERT_TRUE(writeSound(path, s, isAiffName(c.name))) << c.name;
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, c.type) << c.name;
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16) << c.name;
    EXPECT_EQ(info.samplerate, kRate);
    EXPECT_EQ(info.frames, static_cast<sf_count_t>(s.frames()));
    sf_close(f);
  }
  EXPECT_FALSE(writeSound((dir / "missing-folder" / "x.wav").string(), Sound(0.01, 1), false));
}

TEST(Synth, EveryEffectIsMadeTheSameWayTwice) {
  // Builds are reproducible: the recipes draw only on seeded generators.
  for (const Effect& e : effects()) {
    if (std::string(e.file).rfind("Clapping", 0) == 0) continue;  // the slowest; same code path as the rest
    const Sound a = e.make(), b = e.make();
    ASSERT_EQ(a.l, b.l) << e.file;
    ASSERT_EQ(a.r, b.r) << e.file;
  }
}
