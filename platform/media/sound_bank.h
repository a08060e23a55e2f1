// Sound effects and songs for the golf game. A SoundBank owns every sound it loads; ids are small
// integers handed out by load(). -1 means "no sound": every call accepts it and does nothing, so a
// missing file costs a console line and silence, never a crash.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

using SoundId = int;  // -1 = no sound (failed load); every call accepts -1 and does nothing

class SoundBank {
 public:
  virtual ~SoundBank() = default;
  virtual SoundId load(const std::string& path) = 0;  // AIFF, WAV, Ogg Vorbis, MIDI (.mid); -1 when missing or unreadable
  virtual void unload(SoundId id) = 0;
  virtual void play(SoundId id) = 0;  // from the start; restarts a playing sound
  virtual void pause(SoundId id) = 0;
  virtual void resume(SoundId id) = 0;
  virtual void stop(SoundId id) = 0;
  virtual void setVolume(SoundId id, float volume) = 0;  // 0..1
  virtual bool isPlaying(SoundId id) const = 0;
};

// Both banks read a name ending in ".m4a" (AAC, which nothing here decodes) from the ".ogg" file
// of the same name when the ".m4a" itself is not there.
// OpenAL; with no device: a silent bank, said once on the console. A silent bank still checks and
// decodes what it loads (a bad file answers -1 there too) and follows play/pause/stop in isPlaying
// for as long as the sound would have lasted.
std::unique_ptr<SoundBank> openSoundBank();

// A bank that makes no sound: what openSoundBank() falls back to without a device.
std::unique_ptr<SoundBank> openSilentSoundBank();

// Headless tests: records every call.
class RecordingSoundBank final : public SoundBank {
 public:
  struct Call {
    std::string op;
    SoundId id;
    float value;
  };
  std::vector<Call> calls;         // "load", "play", "pause", "resume", "stop", "setVolume", "unload"
  std::vector<std::string> paths;  // index = SoundId
  bool failMissingFiles = true;    // load answers -1 for a path that does not exist

  SoundId load(const std::string& path) override;
  void unload(SoundId id) override;
  void play(SoundId id) override;
  void pause(SoundId id) override;
  void resume(SoundId id) override;
  void stop(SoundId id) override;
  void setVolume(SoundId id, float volume) override;
  bool isPlaying(SoundId id) const override;

  // Volume last set for a sound (1 when never set), and how many calls of one kind were made.
  float volumeOf(SoundId id) const;
  int count(const std::string& op) const;

 private:
  std::vector<char> playing_;  // index = SoundId
  std::vector<float> volumes_;
  bool valid(SoundId id) const;
};

}  // namespace platform
