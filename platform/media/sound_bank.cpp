#include "platform/media/sound_bank.h"

namespace platform {

namespace {
class SilentSoundBank final : public SoundBank {
 public:
  SoundId load(const std::string&) override { return -1; }
  void unload(SoundId) override {}
  void play(SoundId) override {}
  void pause(SoundId) override {}
  void resume(SoundId) override {}
  void stop(SoundId) override {}
  void setVolume(SoundId, float) override {}
  bool isPlaying(SoundId) const override { return false; }
};
}  // namespace

std::unique_ptr<SoundBank> openSilentSoundBank() { return std::make_unique<SilentSoundBank>(); }
std::unique_ptr<SoundBank> openSoundBank() { return openSilentSoundBank(); }

}  // namespace platform
