#include "platform/media/music_player.h"

namespace platform {

const char* playerctlVerb(MusicCommand c) {
  switch (c) {
    case MusicCommand::Play: return "play";
    case MusicCommand::Pause: return "pause";
    case MusicCommand::PlayPause: return "play-pause";
    case MusicCommand::Next: return "next";
    case MusicCommand::Previous: return "previous";
    case MusicCommand::ShowPlaylist: return "";
  }
  return "";
}

void FakeMusicPlayer::command(MusicCommand c) { commands.push_back(c); }

namespace {
class NoMusicPlayer final : public MusicPlayer {
 public:
  bool isRunning() override { return false; }
  bool isPlaying() override { return false; }
  void command(MusicCommand) override {}
};
}  // namespace

std::unique_ptr<MusicPlayer> openMusicPlayer() { return std::make_unique<NoMusicPlayer>(); }
std::unique_ptr<MusicPlayer> openMusicPlayer(const std::string&, double) { return std::make_unique<NoMusicPlayer>(); }

}  // namespace platform
