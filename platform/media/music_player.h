// The desktop's music player, steered from the game: is one there, is it playing, and the transport
// commands. On Linux this speaks MPRIS through the playerctl program.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class MusicCommand { Play, Pause, PlayPause, Next, Previous, ShowPlaylist };

class MusicPlayer {
 public:
  virtual ~MusicPlayer() = default;
  virtual bool isRunning() = 0;              // a desktop player is there (synchronous, with a time-out)
  virtual bool isPlaying() = 0;              // ... and playing
  virtual void command(MusicCommand c) = 0;  // fire-and-forget on a worker; dropped while one still runs
};

// playerctl (MPRIS), no shell, with a time-out. The program is "playerctl" looked up on PATH, or
// the one named by TW_MUSIC_PLAYER_CONTROL when that is set (tests). Without the program, a player
// or a session bus every question answers false and commands do nothing.
std::unique_ptr<MusicPlayer> openMusicPlayer();
// The same with an explicit program and time-out (tests).
std::unique_ptr<MusicPlayer> openMusicPlayer(const std::string& program, double timeoutSeconds);

// The playerctl argument for a command; empty for ShowPlaylist, which MPRIS has no call for.
const char* playerctlVerb(MusicCommand c);

class FakeMusicPlayer final : public MusicPlayer {
 public:
  bool running = false, playing = false;
  std::vector<MusicCommand> commands;

  bool isRunning() override { return running; }
  bool isPlaying() override { return running && playing; }
  void command(MusicCommand c) override;
};

}  // namespace platform
