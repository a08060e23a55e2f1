/*
 * Builds a Standard MIDI File in memory. Tempo and time-signature meta events go into a conductor
 * list, and each track collects its channel events, each tagged with an order key. bytes() sorts
 * every list by tick and then by order, delta-encodes it and wraps it in an MTrk chunk after an
 * MThd header. Tempos are also kept sorted on their own so seconds() can turn a tick into time;
 * write() saves what bytes() produces.
 */
#include "tools/golfaudio/midi_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace golfaudio {

namespace {

// Big-endian, the byte order of MIDI chunk lengths.
void append32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// Meta event layout: FF, type, variable-length byte count, then the text bytes.
std::vector<uint8_t> metaText(uint8_t type, const std::string& text) {
  std::vector<uint8_t> d = {0xFF, type};
  appendVarLen(d, static_cast<uint32_t>(text.size()));
  d.insert(d.end(), text.begin(), text.end());
  return d;
}

uint8_t clamp7(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 127)); }

}  // namespace

// Masking to 28 bits keeps the loop within four 7-bit groups. The groups go out high first, with
// 0x80 set on all but the last: 200 = 1*128 + 72 gives 0x81 0x48.
void appendVarLen(std::vector<uint8_t>& out, uint32_t value) {
  value &= 0x0FFFFFFF;
  uint8_t groups[4];
  int n = 0;
  do {
    groups[n++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0 && n < 4);
  for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(groups[i] | (i > 0 ? 0x80 : 0)));
}

void MidiFile::tempo(uint32_t tick, double bpm) {
  // 120 bpm gives 500000 us. The stored bpm is recomputed from this rounded value so seconds()
  // agrees with the file.
  const uint32_t usPerQuarter = static_cast<uint32_t>(std::lround(60000000.0 / bpm));
  conductor_.push_back({tick, 0, {0xFF, 0x51, 0x03, static_cast<uint8_t>(usPerQuarter >> 16),
                                  static_cast<uint8_t>(usPerQuarter >> 8), static_cast<uint8_t>(usPerQuarter)}});
  tempos_.emplace_back(tick, 60000000.0 / usPerQuarter);
  // With a stable sort, a later tempo at the same tick follows the earlier one, so seconds() uses
  // the later one.
  std::stable_sort(tempos_.begin(), tempos_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

void MidiFile::timeSignature(uint32_t tick, int numerator, int denominatorPower2) {
  // Fixed 24 MIDI clocks per click and 8 thirty-seconds per quarter.
  conductor_.push_back({tick, 0, {0xFF, 0x58, 0x04, clamp7(numerator), clamp7(denominatorPower2), 24, 8}});
}

int MidiFile::addTrack(const std::string& name, int channel, int program, int volume, int pan, int reverb, int chorus) {
  Track t{name, channel & 0x0F, {}};
  const uint8_t ch = static_cast<uint8_t>(t.channel);
  // Melodic channels: General MIDI bank 0 and the program. The drum channel keeps its kit.
  if (t.channel != 9) {
    // Controller 0 (bank select) set to 0, then program change.
    t.events.push_back({0, 0, {static_cast<uint8_t>(0xB0 | ch), 0, 0}});
    t.events.push_back({0, 0, {static_cast<uint8_t>(0xC0 | ch), clamp7(program)}});
  }
  // Volume (7), pan (10), reverb (91) and chorus (93), all at tick 0 with order 0.
  t.events.push_back({0, 0, {static_cast<uint8_t>(0xB0 | ch), 7, clamp7(volume)}});
  t.events.push_back({0, 0, {static_cast<uint8_t>(0xB0 | ch), 10, clamp7(pan)}});
  t.events.push_back({0, 0, {static_cast<uint8_t>(0xB0 | ch), 91, clamp7(reverb)}});
  t.events.push_back({0, 0, {static_cast<uint8_t>(0xB0 | ch), 93, clamp7(chorus)}});
  tracks_.push_back(std::move(t));
  return static_cast<int>(tracks_.size()) - 1;
}

void MidiFile::note(int track, uint32_t tick, uint32_t length, int key, int velocity) {
  // An unknown track or a zero length is silently ignored.
  if (track < 0 || track >= static_cast<int>(tracks_.size()) || length == 0) return;
  Track& t = tracks_[static_cast<size_t>(track)];
  const uint8_t ch = static_cast<uint8_t>(t.channel);
  // Velocity is at least 1, since a velocity-0 note-on means note-off. At one tick, controllers
  // (order 0) sort first, then note-offs (1), then note-ons (2), so a repeated key is not cut by
  // the previous note's off.
  t.events.push_back({tick, 2, {static_cast<uint8_t>(0x90 | ch), clamp7(key), clamp7(std::max(1, velocity))}});
  t.events.push_back({tick + length, 1, {static_cast<uint8_t>(0x80 | ch), clamp7(key), 0}});
}

void MidiFile::control(int track, uint32_t tick, int controller, int value) {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return;
  Track& t = tracks_[static_cast<size_t>(track)];
  t.events.push_back({tick, 0, {static_cast<uint8_t>(0xB0 | t.channel), clamp7(controller), clamp7(value)}});
}

std::vector<uint8_t> MidiFile::bytes(uint32_t endTick) const {
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
  // One chunk more than the tracks, for the conductor track.
  const uint16_t count = static_cast<uint16_t>(tracks_.size() + 1);
  out.push_back(static_cast<uint8_t>(count >> 8));
  out.push_back(static_cast<uint8_t>(count));
  out.push_back(static_cast<uint8_t>(ppq_ >> 8));
  out.push_back(static_cast<uint8_t>(ppq_));

  // Every chunk ends at the same tick: the latest event anywhere, or endTick if that is later.
  uint32_t last = endTick;
  for (const Track& t : tracks_) {
    for (const Event& e : t.events) last = std::max(last, e.tick);
  }
  for (const Event& e : conductor_) last = std::max(last, e.tick);

  auto chunk = [&](const std::string& name, std::vector<Event> events) {
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
      return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<uint8_t> body = metaText(0x03, name);
    body.insert(body.begin(), 0);  // delta 0 before the name
    uint32_t now = 0;
    for (const Event& e : events) {
      // Events are sorted, so the delta never goes negative.
      appendVarLen(body, e.tick - now);
      now = e.tick;
      body.insert(body.end(), e.data.begin(), e.data.end());
    }
    appendVarLen(body, last - now);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    append32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
  };
  chunk(title_, conductor_);
  for (const Track& t : tracks_) chunk(t.name, t.events);
  return out;
}

bool MidiFile::write(const std::string& path, uint32_t endTick) const {
  const std::vector<uint8_t> b = bytes(endTick);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  // Also fails when fclose fails after a full write.
  return std::fclose(f) == 0 && ok;
}

// 120 bpm is assumed before the first tempo, and tempos at or after tick are skipped. With ppq 480
// and 60 bpm at tick 960, tick 1440 gives 960/480*0.5 + 480/480*1.0 = 2 s.
double MidiFile::seconds(uint32_t tick) const {
  double s = 0, bpm = 120;
  uint32_t at = 0;
  for (const auto& [t, b] : tempos_) {
    if (t >= tick) break;
    s += (t - at) / static_cast<double>(ppq_) * 60.0 / bpm;
    at = t;
    bpm = b;
  }
  return s + (tick - at) / static_cast<double>(ppq_) * 60.0 / bpm;
}

}  // namespace golfaudio
