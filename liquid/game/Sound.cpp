/*
 * Plays the game's WAV cues and Ogg music through SDL_mixer, keeping all state in the global
 * soundState. initSound names every row, opens the device, loads the rows below kSoundCueCount as
 * chunks and the rest as music, then starts the menu track. A cue plays at most once at a time:
 * its row keeps the channel it started on until refreshRow finds that channel idle or playing
 * another chunk. The mixer's finished callbacks only set atomic bits and flags; pumpSound reads
 * them on the main thread to free cue rows and start the next track.
 */
#include "liquid/game/Sound.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstdio>
#include <cstdlib>

#include "math/ZvScalar.h"
#include "platform/paths.h"

SoundState soundState;

namespace {

// A name's position is its row: the cues first, then the three music tracks at kSoundCueCount + 0,
// 1 and 2.
const char* const kFiles[kSoundRowCount] = {
    "Clapping.wav",          "Restart.wav",       "Menu.wav",
    "PrefChange.wav",        "PrefAccept.wav",    "Sell.wav",
    "Fall Off Map.wav",      "Hinge.wav",         "Upgrade.wav",
    "Downgrade.wav",         "Lose Level.wav",    "Exit.wav",
    "Break.wav",             "Cancel.wav",        "OK button.wav",
    "Single Select.wav",     "SavePrefs.wav",     "Water Starting.wav",
    "Pause.wav",             "Notification.wav",  "Built On Top Of.wav",
    "Bump.wav",              "Game Start.wav",    "Below Zero Lives.wav",
    "No Money.wav",          "Build.wav",         "Sorter.wav",
    "Fire.wav",              "Bubble.wav",        "Frying.wav",
    "BuildLaser.wav",        "Build Electrolysis.wav", "Save.wav",
    "Water Splash.wav",      "Laser.wav",         "Evaporate.wav",
    "Catch Fire.wav",
    "Feldane - VarnoltMenu.ogg", "Feldane - Coyoacan Plaza.ogg", "Feldane - Ride The Phoenix.ogg",
};

// Sixteen channels, all below 32, so each has a bit in finishedChannels.
constexpr int kMixChannels = 16;

// Raised by the audio thread, consumed by pumpSound on the main thread.
std::atomic<bool> musicEnded{false};
// Bit n is raised when channel n finished.
std::atomic<unsigned> finishedChannels{0};

Mix_Music* trackMusic(int track) {
  // Any other track number gives no music; startTrack then only sets the volume and the hook.
  if (track < 0 || track > 2) return nullptr;
  return soundState.rows[kSoundCueCount + track].music;
}

void startTrack(int track) {
  if (!soundState.audioOpen) return;
  Mix_VolumeMusic(soundState.musicVolume);
  Mix_Music* music = trackMusic(track);
  // A loop count of 0 plays the track once; its end raises musicEnded, and pumpSound picks what
  // follows.
  if (music != nullptr) Mix_PlayMusic(music, 0);
  Mix_HookMusicFinished(musicFinished);
}

// A cue's row is free again once its channel no longer plays its chunk.
void refreshRow(SoundEntry& row) {
  if (row.channel < 0) return;
  // Comparing the chunk catches a channel taken over by another cue after this one ended.
  if (!soundState.audioOpen || !Mix_Playing(row.channel) || Mix_GetChunk(row.channel) != row.chunk) {
    row.channel = -1;
  }
}

}  // namespace

const char* soundFileName(int row) {
  if (row < 0 || row >= kSoundRowCount) return "";
  return kFiles[row];
}

// Level 0 gives 0 and 5 gives 128; level 4 gives 102.4, truncated to 102, the default volumes.
int volumeFromLevel(int level) { return static_cast<int>(level / 5.0f * 128.0f); }

int initSound() {
  for (int i = 0; i < kSoundRowCount; ++i) {
    // Names and free channels are filled before the device check, so the rows are set up even when
    // the game runs silent.
    soundState.rows[i].file = kFiles[i];
    soundState.rows[i].channel = -1;
  }
  // A second call while the device is open loads nothing again.
  if (soundState.audioOpen) return 1;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
      Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 4096) != 0) {
    std::printf("Unable to open audio!\n");
    std::printf("No sound device (%s): the game runs without sound\n", SDL_GetError());
    std::fflush(stdout);
    soundState.audioOpen = false;
    return 1;
  }
  Mix_Init(MIX_INIT_OGG);
  Mix_AllocateChannels(kMixChannels);
  soundState.audioOpen = true;
  const std::filesystem::path dir = platform::resourceDir(platform::Game::Varnolt);
  for (int i = 0; i < kSoundRowCount; ++i) {
    const std::string path = (dir / kFiles[i]).string();
    if (i < kSoundCueCount) {
      SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
      // Passing 1 makes Mix_LoadWAV_RW close the RWops itself; a missing file leaves the chunk
      // null and the cue silent.
      soundState.rows[i].chunk = rw != nullptr ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    } else {
      soundState.rows[i].music = Mix_LoadMUS(path.c_str());
    }
    // A row with neither a chunk nor music is reported, once, at load.
    if (soundState.rows[i].chunk == nullptr && soundState.rows[i].music == nullptr) {
      std::printf("Sound \"%s\" could not be loaded: %s\n", path.c_str(), Mix_GetError());
    }
  }
  Mix_ChannelFinished(channelFinished);
  startTrack(0);
  for (int i = 0; i < kSoundCueCount; ++i) soundState.rows[i].channel = -1;
  return 1;
}

void shutdownSound() {
  if (!soundState.audioOpen) return;
  // The hooks go first, so the halts below raise no flags.
  Mix_HookMusicFinished(nullptr);
  Mix_ChannelFinished(nullptr);
  Mix_HaltMusic();
  Mix_HaltChannel(-1);
  for (SoundEntry& row : soundState.rows) {
    if (row.chunk != nullptr) Mix_FreeChunk(row.chunk);
    if (row.music != nullptr) Mix_FreeMusic(row.music);
    row.chunk = nullptr;
    row.music = nullptr;
    row.channel = -1;
  }
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  soundState.audioOpen = false;
  // Flags raised before the hooks were removed are dropped, so a later initSound starts clean.
  musicEnded = false;
  finishedChannels = 0;
}

void playSound(int cue) {
  if (cue < 0 || cue >= kSoundCueCount) return;
  if (!soundState.soundOn || !soundState.audioOpen) return;
  SoundEntry& row = soundState.rows[cue];
  refreshRow(row);
  // A cue that is still playing is neither restarted nor doubled; the call is dropped.
  if (row.channel >= 0 || row.chunk == nullptr) return;
  Mix_VolumeChunk(row.chunk, soundState.effectVolume);
  const int channel = Mix_PlayChannel(-1, row.chunk, 0);
  // With every channel busy Mix_PlayChannel returns -1 and the row stays free.
  if (channel >= 0) row.channel = channel;
}

void playMusic(int track) { startTrack(track); }

void setVolumes(int musicVolume, int effectVolume) {
  soundState.musicVolume = musicVolume;
  soundState.effectVolume = effectVolume;
  if (soundState.audioOpen) Mix_VolumeMusic(musicVolume);
}

void stopMusic() {
  if (!soundState.audioOpen) return;
  Mix_HaltMusic();
  // Halting reports the music as finished; that is not the end of a track.
  musicEnded = false;
  Mix_VolumeMusic(soundState.musicVolume);
}

void toggleMusic() {
  // Once game music has started the toggle pauses or resumes it; before that it starts a random
  // game track.
  if (soundState.gameMusicStarted) {
    if (soundState.audioOpen) {
      if (soundState.musicOn) {
        Mix_PauseMusic();
      } else {
        Mix_ResumeMusic();
      }
    }
    soundState.musicOn = !soundState.musicOn;
    if (soundState.audioOpen) Mix_VolumeMusic(soundState.musicVolume);
    return;
  }
  soundState.currentTrack = 1 + static_cast<int>(2.0f * ZvRandP());
  startTrack(soundState.currentTrack);
  soundState.gameMusicStarted = true;
  soundState.musicOn = true;
}

void toggleSound() { soundState.soundOn = !soundState.soundOn; }

void channelFinished(int channel) {
  // Channels from 32 up have no bit in the unsigned mask and are ignored.
  if (channel >= 0 && channel < 32) finishedChannels.fetch_or(1u << channel);
}

void musicFinished() { musicEnded = true; }

void pumpSound() {
  // Exchanging with 0 takes every bit raised so far in one step, so a bit raised meanwhile waits
  // for the next frame instead of being lost.
  const unsigned finished = finishedChannels.exchange(0);
  if (finished != 0) {
    for (int i = 0; i < kSoundCueCount; ++i) {
      SoundEntry& row = soundState.rows[i];
      if (row.channel >= 0 && row.channel < 32 && (finished & (1u << row.channel)) != 0) {
        refreshRow(row);
      }
    }
  }
  if (!musicEnded.exchange(false)) return;
  // Track 0, the menu track, repeats; tracks 1 and 2 alternate.
  if (soundState.currentTrack < 1) {
    startTrack(0);
  } else {
    soundState.currentTrack = soundState.currentTrack == 1 ? 2 : 1;
    startTrack(soundState.currentTrack);
  }
  if (soundState.audioOpen) Mix_VolumeMusic(soundState.musicVolume);
}

void enterGameMusic() {
  // stopMusic clears musicEnded, so pumpSound does not also start a track because of this halt.
  stopMusic();
  soundState.currentTrack = 1 + static_cast<int>(2.0f * ZvRandP());
  if (soundState.musicOn) {
    playMusic(soundState.currentTrack);
    soundState.gameMusicStarted = true;
  } else {
    soundState.gameMusicStarted = false;
  }
}

void returnToMenuMusic() {
  stopMusic();
  soundState.currentTrack = 0;
  if (soundState.musicOn) {
    playMusic(0);
    soundState.gameMusicStarted = true;
  } else {
    soundState.gameMusicStarted = false;
  }
}
