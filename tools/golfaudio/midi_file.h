// A Standard MIDI File writer (format 1): a conductor track with tempo and metre, then one
// track per instrument, each on its own channel with General MIDI program and mixer settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace golfaudio {

class MidiFile {
 public:
  explicit MidiFile(int ticksPerQuarter = 480) : ppq_(ticksPerQuarter) {}

  int ppq() const { return ppq_; }
  void setTitle(const std::string& title) { title_ = title; }
  void tempo(uint32_t tick, double bpm);
  void timeSignature(uint32_t tick, int numerator, int denominatorPower2);

  // A new instrument track; channel 9 is the drum kit. Returns its index.
  int addTrack(const std::string& name, int channel, int program, int volume, int pan, int reverb, int chorus);
  void note(int track, uint32_t tick, uint32_t length, int key, int velocity);
  void control(int track, uint32_t tick, int controller, int value);

  // The whole file; the end of every track is at the last event or at endTick, whichever is later.
  std::vector<uint8_t> bytes(uint32_t endTick = 0) const;
  bool write(const std::string& path, uint32_t endTick = 0) const;

  // Seconds from the start to the given tick under the tempo map.
  double seconds(uint32_t tick) const;

 private:
  struct Event {
    uint32_t tick;
    int order;  // at one tick: meta and controls first, then note-offs, then note-ons
    std::vector<uint8_t> data;
  };
  struct Track {
    std::string name;
    int channel;
    std::vector<Event> events;
  };
  int ppq_;
  std::string title_;
  std::vector<Event> conductor_;
  std::vector<std::pair<uint32_t, double>> tempos_;
  std::vector<Track> tracks_;
};

// Variable-length quantity as Standard MIDI Files write delta times.
void appendVarLen(std::vector<uint8_t>& out, uint32_t value);

}  // namespace golfaudio
