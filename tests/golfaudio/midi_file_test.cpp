// The Standard MIDI File writer: delta-time encoding, chunk layout, event order at one tick and
// the tempo map.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tools/golfaudio/midi_file.h"

using golfaudio::MidiFile;

namespace {

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// Finds the n-th "MTrk" chunk and returns the offset of its body.
size_t trackBody(const std::vector<uint8_t>& b, int n) {
  size_t at = 14;
  for (int i = 0; i < n; ++i) at += 8 + be32(b, at + 4);
  EXPECT_EQ(std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4), "MTrk");
  return at + 8;
}

}  // namespace

TEST(MidiFileWriter, EncodesDeltaTimesAsVariableLengthQuantities) {
  const struct { uint32_t value; std::vector<uint8_t> bytes; } cases[] = {
      {0, {0x00}},
      {0x40, {0x40}},
      {0x7F, {0x7F}},
      {0x80, {0x81, 0x00}},
      {0x2000, {0xC0, 0x00}},
      {0x3FFF, {0xFF, 0x7F}},
      {0x4000, {0x81, 0x80, 0x00}},
      {0x1FFFFF, {0xFF, 0xFF, 0x7F}},
      {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out;
    golfaudio::appendVarLen(out, c.value);
    EXPECT_EQ(out, c.bytes) << c.value;
  }
}

TEST(MidiFileWriter, WritesFormatOneWithAConductorTrackAndOneTrackPerInstrument) {
  MidiFile m(480);
  m.tempo(0, 100);
  const int a = m.addTrack("Guitar", 0, 24, 100, 64, 40, 0);
  const int d = m.addTrack("Drums", 9, 0, 90, 64, 40, 0);
  m.note(a, 0, 480, 60, 90);
  m.note(d, 0, 120, 36, 100);
  const std::vector<uint8_t> b = m.bytes();
  ASSERT_GE(b.size(), 14u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "MThd");
  EXPECT_EQ(be32(b, 4), 6u);
  EXPECT_EQ(b[9], 1);                 // format 1
  EXPECT_EQ((b[10] << 8) | b[11], 3);  // conductor + two instruments
  EXPECT_EQ((b[12] << 8) | b[13], 480);
  // Every chunk's length adds up to the whole file.
  size_t at = 14;
  for (int i = 0; i < 3; ++i) at += 8 + be32(b, at + 4);
  EXPECT_EQ(at, b.size());
  // The drum track sets no program (channel 10 has its kit), the guitar does.
  const size_t g = trackBody(b, 1), dr = trackBody(b, 2);
  const std::vector<uint8_t> guitar(b.begin() + static_cast<long>(g), b.begin() + static_cast<long>(trackBody(b, 2)) - 8);
  const std::vector<uint8_t> drums(b.begin() + static_cast<long>(dr), b.end());
  auto has = [](const std::vector<uint8_t>& v, std::vector<uint8_t> seq) {
    return std::search(v.begin(), v.end(), seq.begin(), seq.end()) != v.end();
  };
  EXPECT_TRUE(has(guitar, {0xC0, 24}));
  EXPECT_FALSE(has(drums, {0xC9}));
  EXPECT_FALSE(has(drums, {0xB9, 0x00}));  // nor a bank
  EXPECT_TRUE(has(drums, {0x99, 36, 100}));
  // Each track ends with end-of-track.
  EXPECT_EQ(std::vector<uint8_t>(b.end() - 3, b.end()), (std::vector<uint8_t>{0xFF, 0x2F, 0x00}));
}

TEST(MidiFileWriter, ReleasesANoteBeforeTheSameKeyIsStruckAgainAtOneTick) {
  MidiFile m(96);
  const int t = m.addTrack("Piano", 0, 0, 100, 64, 0, 0);
  m.note(t, 96, 96, 64, 80);  // 96..192, written second on purpose
  m.note(t, 0, 96, 64, 70);   // 0..96
  const std::vector<uint8_t> b = m.bytes();
  const size_t body = trackBody(b, 1);
  // Find the status bytes of the note events in order.
  std::vector<std::pair<uint8_t, uint8_t>> seen;  // status, velocity
  for (size_t i = body; i + 2 < b.size(); ++i) {
    if ((b[i] == 0x90 || b[i] == 0x80) && b[i + 1] == 64) seen.emplace_back(b[i], b[i + 2]);
  }
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], std::make_pair(uint8_t{0x90}, uint8_t{70}));
  EXPECT_EQ(seen[1].first, 0x80);  // the first note's release comes before ...
  EXPECT_EQ(seen[2], std::make_pair(uint8_t{0x90}, uint8_t{80}));  // ... the second strike
  EXPECT_EQ(seen[3].first, 0x80);
}

TEST(MidiFileWriter, EndsEveryTrackAtTheRequestedTick) {
  MidiFile m(100);
  const int t = m.addTrack("Bass", 2, 32, 100, 64, 0, 0);
  m.note(t, 0, 100, 40, 80);
  const std::vector<uint8_t> b = m.bytes(1000);
  // The last delta of the instrument track, before FF 2F 00, runs from 100 to 1000 (0x384 = 87 04).
  EXPECT_EQ(std::vector<uint8_t>(b.end() - 5, b.end()), (std::vector<uint8_t>{0x87, 0x04, 0xFF, 0x2F, 0x00}));
}

TEST(MidiFileWriter, TimesTicksThroughTheTempoMap) {
  MidiFile m(480);
  m.tempo(0, 120);
  m.tempo(480 * 4, 60);
  EXPECT_NEAR(m.seconds(480), 0.5, 1e-6);
  EXPECT_NEAR(m.seconds(480 * 4), 2.0, 1e-6);
  EXPECT_NEAR(m.seconds(480 * 6), 4.0, 1e-6);
}
