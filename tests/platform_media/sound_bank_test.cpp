// The sound bank against OpenAL's null device (the test main sets ALSOFT_DRIVERS=null) and the
// silent bank, with sound files written by the test itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/media/sound_bank.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::SoundBank;
using platform::SoundId;

// Creates the folder on every call, so the writers need no set-up order.
fs::path soundDir() {
  fs::path d = testsupport::scratchDir() / "sounds";
  fs::create_directories(d);
  return d;
}

// Writes `seconds` of a 440 Hz tone in the given libsndfile format.
fs::path writeTone(const std::string& name, int format, int channels, double seconds, int rate = 22050) {
  fs::path p = soundDir() / name;
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open(p.c_str(), SFM_WRITE, &info);
  // On failure this records a test failure but still returns the path, so the later load fails
  // instead of the writer crashing.
  EXPECT_NE(f, nullptr) << name << ": " << sf_strerror(nullptr);
  if (!f) return p;
  // Frames are truncated from seconds times rate: 0.3 s at 22050 gives 6615 frames, and 0.0 gives
  // zero frames, used for the "no frames" case.
  int frames = static_cast<int>(seconds * rate);
  std::vector<float> buf(static_cast<std::size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) buf[static_cast<std::size_t>(i) * channels + c] = 0.3f * std::sin(i * 0.125f);
  sf_writef_float(f, buf.data(), frames);
  sf_close(f);
  return p;
}

fs::path writeBytes(const std::string& name, const std::string& bytes) {
  fs::path p = soundDir() / name;
  // Binary mode writes the bytes unchanged.
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

// A one-track MIDI file: one note of `ticks` at 96 ticks a quarter (120 beats a minute).
std::string midiBytes(int ticks) {
  std::string track;
  // Seven bits go in each byte, with the high bit set on every byte but the last. For example, 768
  // (96 × 8) becomes 0x86 0x00.
  auto vlq = [&](int v) {
    std::string s(1, static_cast<char>(v & 0x7F));
    while ((v >>= 7) > 0) s.insert(s.begin(), static_cast<char>(0x80 | (v & 0x7F)));
    track += s;
  };
  vlq(0);
  track += std::string("\xC0\x00", 2);
  vlq(0);
  track += "\x90\x3C\x64";
  vlq(ticks);
  track += "\x80\x3C\x40";
  vlq(0);
  track += std::string("\xFF\x2F\x00", 3);
  // The length is given explicitly because the literal holds NUL bytes, where a plain literal
  // would stop.
  std::string out("MThd\0\0\0\6\0\0\0\1\0\x60", 14);
  out += "MTrk";
  // The track length follows "MTrk" as four big-endian bytes.
  std::uint32_t n = static_cast<std::uint32_t>(track.size());
  out += static_cast<char>(n >> 24);
  out += static_cast<char>(n >> 16);
  out += static_cast<char>(n >> 8);
  out += static_cast<char>(n);
  return out + track;
}

bool waitFor(const std::function<bool()>& cond, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return cond();
}

// name labels the instantiation and lets one test skip a step for the silent bank. open makes a
// fresh bank.
struct Kind {
  const char* name;
  std::function<std::unique_ptr<SoundBank>()> open;
};

class SoundBankTest : public ::testing::TestWithParam<Kind> {
 protected:
  // Each test gets its own bank from its parameter, destroyed when the test ends.
  std::unique_ptr<SoundBank> bank = GetParam().open();
};

TEST_P(SoundBankTest, LoadsAiffWavOggAndMidiMadeAtRunTime) {
  struct File {
    fs::path path;
  } files[] = {
      {writeTone("Sand.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 1, 0.3)},
      {writeTone("Golf Swing Hi.AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 0.3)},
      {writeTone("Clapping.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 0.3, 44100)},
      {writeTone("Quiet.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 0.5, 44100)},
      {writeTone("Long song.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 12.0)},  // streamed
      {writeTone("Surround.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 6, 0.2)},    // folded to stereo
      {writeBytes("Song 1.mid", midiBytes(96 * 8))},
  };
  for (const File& f : files) {
    SoundId id = bank->load(f.path.string());
    ASSERT_GE(id, 0) << f.path;
    bank->setVolume(id, 0.5f);
    bank->play(id);
    // isPlaying is checked right after play, so even the 0.2 s file still counts as playing.
    EXPECT_TRUE(bank->isPlaying(id)) << f.path;
    bank->stop(id);
    EXPECT_FALSE(bank->isPlaying(id)) << f.path;
  }
}

TEST_P(SoundBankTest, AnM4aSongIsReadFromTheOggOfTheSameName) {
  writeTone("Strictly Latin.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 0.5, 44100);
  // No .m4a file exists; load uses the .ogg with the same stem, and with no such .ogg it answers
  // -1.
  EXPECT_GE(bank->load((soundDir() / "Strictly Latin.m4a").string()), 0);
  EXPECT_EQ(bank->load((soundDir() / "Nowhere.m4a").string()), -1);
}

TEST_P(SoundBankTest, MissingOrCorruptFilesAnswerMinusOneAndEveryCallTakesIt) {
  // Sixteen bytes, cut off right after the fmt chunk tag; the explicit length keeps the NUL bytes.
  std::string wavHeaderOnly("RIFF\x24\0\0\0WAVEfmt ", 16);
  const std::pair<std::string, fs::path> cases[] = {
      {"missing", soundDir() / "no such file.aif"},
      {"folder", soundDir()},
      {"empty", writeBytes("Empty.wav", "")},
      {"noise", writeBytes("Noise.aif", std::string(4000, '\x5A'))},
      {"truncated header", writeBytes("Cut.wav", wavHeaderOnly)},
      {"text as MIDI", writeBytes("Text.mid", "not a song at all")},
      {"no frames", writeTone("Silent.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 0.0)},
  };
  for (const auto& [what, path] : cases) EXPECT_EQ(bank->load(path.string()), -1) << what;
  EXPECT_EQ(bank->load(""), -1);
  // -1, an id never issued and a huge id: every call must accept them, and isPlaying stays false.
  for (SoundId id : {-1, 7, 1000000}) {
    bank->play(id);
    bank->pause(id);
    bank->resume(id);
    bank->setVolume(id, 2.0f);
    bank->stop(id);
    bank->unload(id);
    EXPECT_FALSE(bank->isPlaying(id));
  }
}

TEST_P(SoundBankTest, IsPlayingFollowsPlayPauseResumeAndStop) {
  const fs::path files[] = {
      writeTone("Long effect.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 3.0),
      writeTone("Long song 2.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 10.0),
      writeBytes("Song 2.mid", midiBytes(96 * 16)),
  };
  for (const fs::path& p : files) {
    SoundId id = bank->load(p.string());
    ASSERT_GE(id, 0) << p;
    EXPECT_FALSE(bank->isPlaying(id));
    bank->resume(id);  // resume only continues a paused sound
    EXPECT_FALSE(bank->isPlaying(id)) << p;
    bank->play(id);
    EXPECT_TRUE(bank->isPlaying(id)) << p;
    bank->pause(id);
    EXPECT_FALSE(bank->isPlaying(id)) << p;
    bank->resume(id);
    EXPECT_TRUE(bank->isPlaying(id)) << p;
    bank->play(id);  // a restart while playing
    EXPECT_TRUE(bank->isPlaying(id)) << p;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(bank->isPlaying(id)) << p;  // the streamed ones keep being fed
    bank->stop(id);
    EXPECT_FALSE(bank->isPlaying(id)) << p;
    bank->pause(id);
    bank->resume(id);  // a stopped sound stays stopped
    EXPECT_FALSE(bank->isPlaying(id)) << p;
  }
}

TEST_P(SoundBankTest, SoundsStopByThemselvesAtTheirEnd) {
  SoundId effect = bank->load(writeTone("Blip.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 0.1).string());
  // 24 ticks at 96 a quarter and 120 beats a minute last 0.125 s, so the song should end well
  // inside 6 s.
  SoundId song = bank->load(writeBytes("Short song.mid", midiBytes(24)).string());
  ASSERT_GE(effect, 0);
  ASSERT_GE(song, 0);
  bank->play(effect);
  // The 0.1 s effect must stop by itself within 3 s.
  EXPECT_TRUE(waitFor([&] { return !bank->isPlaying(effect); }, 3.0));
  if (std::string(GetParam().name) == "silent") return;  // a silent song plays until stopped
  bank->play(song);
  EXPECT_TRUE(bank->isPlaying(song));
  EXPECT_TRUE(waitFor([&] { return !bank->isPlaying(song); }, 6.0));
}

TEST_P(SoundBankTest, UnloadFreesAndTheIdIsNeverReused) {
  fs::path effect = writeTone("Tree.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 0.2);
  fs::path song = writeTone("Stream.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 9.0);
  std::vector<SoundId> seen;
  for (int i = 0; i < 20; ++i) {
    SoundId a = bank->load(effect.string());
    SoundId b = bank->load(song.string());
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    bank->play(a);
    bank->play(b);
    bank->unload(a);
    bank->unload(b);
    // Unloading a playing sound stops it.
    EXPECT_FALSE(bank->isPlaying(a));
    EXPECT_FALSE(bank->isPlaying(b));
    bank->play(b);  // unloaded ids are ignored
    EXPECT_FALSE(bank->isPlaying(b));
    seen.push_back(a);
    seen.push_back(b);
  }
  std::sort(seen.begin(), seen.end());
  // After sorting, adjacent_find finds no equal pair among the 40 ids, so no id came back after
  // its unload.
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
  // Sounds still loaded when the bank goes are freed with it (the leak check sees the rest).
  SoundId kept = bank->load(song.string());
  bank->play(kept);
  bank.reset();
}

TEST_P(SoundBankTest, CallsFromSeveralThreadsWhileSongsStream) {
  SoundId song = bank->load(writeTone("Busy.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 9.0, 44100).string());
  SoundId midi = bank->load(writeBytes("Busy.mid", midiBytes(96 * 8)).string());
  ASSERT_GE(song, 0);
  ASSERT_GE(midi, 0);
  std::vector<std::thread> threads;
  // Three threads make 60 calls each. i + t parity picks the sound, and (i * 7 + t) % 5 picks the
  // call, so the threads hit both sounds with different calls at once; volumes run from 0 to 0.9.
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 60; ++i) {
        SoundId id = (i + t) % 2 ? song : midi;
        switch ((i * 7 + t) % 5) {
          case 0: bank->play(id); break;
          case 1: bank->pause(id); break;
          case 2: bank->resume(id); break;
          case 3: bank->setVolume(id, 0.1f * (i % 10)); break;
          default: bank->isPlaying(id); break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  for (auto& th : threads) th.join();
  // After the threads finish, the bank still plays.
  bank->play(song);
  EXPECT_TRUE(bank->isPlaying(song));
}

TEST(SoundBankDeathTest, WithoutADeviceTheBankIsSilentAndSaysSoOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child starts afresh, before OpenAL reads its drivers
  fs::path effect = writeTone("Water.AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 2.0);
  // Finds the first occurrence of the line, then searches again from one past it, so a second copy
  // anywhere fails.
  auto saidOnce = [](const std::string& err) {
    const std::string line = "No sound device could be opened: the game runs without sound";
    std::size_t first = err.find(line);
    return first != std::string::npos && err.find(line, first + 1) == std::string::npos;
  };
  // The child asks for a driver that does not exist and opens two banks; the message must appear
  // once in total. A loaded sound still reports playing with no device, and b still refuses a
  // missing file.
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        auto a = platform::openSoundBank();
        auto b = platform::openSoundBank();
        SoundId id = a->load(effect.string());
        a->play(id);
        bool ok = id >= 0 && a->isPlaying(id) && b->load("/nonexistent.wav") == -1;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), ::testing::Truly(saidOnce));
}

// The name function gives each instantiation the suffix openal or silent.
INSTANTIATE_TEST_SUITE_P(Banks, SoundBankTest,
                         ::testing::Values(Kind{"openal", [] { return platform::openSoundBank(); }},
                                           Kind{"silent", [] { return platform::openSilentSoundBank(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
