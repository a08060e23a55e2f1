// Sound effects and music of the liquid game: SDL_mixer at 44.1 kHz, WAV cues and Ogg tracks.
//
// The mixer's finished callbacks run on its audio thread; they only raise atomic flags. Every
// mixer call (starting a cue, starting the next track) happens on the main thread, in
// playSound/playMusic and in pumpSound, which the frame calls once per display.
#pragma once

#include <atomic>
#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

constexpr int kSoundCueCount = 37;
constexpr int kSoundRowCount = 40;  // 37 cues, then music tracks 0-2

struct SoundEntry {
  std::string file;
  int channel = -1;  // mixer channel the cue plays on, -1 when it is not playing
  Mix_Chunk* chunk = nullptr;
  Mix_Music* music = nullptr;
};

struct SoundState {
  bool musicOn = true;
  bool soundOn = true;
  int musicVolume = 102;
  int effectVolume = 102;
  int currentTrack = 0;
  bool gameMusicStarted = false;
  bool audioOpen = false;  // false: no sound device, the game runs silent
  SoundEntry rows[kSoundRowCount];
};

extern SoundState soundState;

// The file name of a cue (0-36) or of a music track row (37-39); empty when out of range.
const char* soundFileName(int row);

// Opens the audio device and loads every cue and track. Without a sound device the game runs
// silent and says so once. Always returns 1.
int initSound();
// Closes the mixer and frees what initSound loaded (tests and shutdown).
void shutdownSound();

void playSound(int cue);
void playMusic(int track);
void setVolumes(int musicVolume, int effectVolume);
void stopMusic();
void toggleMusic();
void toggleSound();

// Mixer callbacks (audio thread): they only record that something finished.
void channelFinished(int channel);
void musicFinished();

// Main thread, once per frame: frees the rows of finished cues and starts the next track when
// the last one ended (the menu track repeats, the two game tracks alternate).
void pumpSound();

// Screen changes run by the frame: into a level (a random game track) and back to the menus.
void enterGameMusic();
void returnToMenuMusic();

// A level 0-5 of the options page on the mixer's 0-128 scale.
int volumeFromLevel(int level);
