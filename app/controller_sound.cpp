// Effects and music switches, volumes and the desktop music player's questions.
#include <cmath>

#include "app/controller.h"
#include "platform/log.h"

namespace app {

namespace {
// Count of built-in songs: it bounds currentSong in current() and sets the wrap point when
// skipping in mode 1.
constexpr int kSongs = 4;
}

// The stored "smusic" value is the music mode that changeSoundInt writes: 0 off, 1 built-in songs,
// 2 and 3 the desktop player modes, matching the view's songOn.
int controller::soundIsOn() const { return env_.defaults.integerForKey("ssound"); }
int controller::musicIsOn() const { return env_.defaults.integerForKey("smusic"); }
void controller::setSounds(int value) { env_.defaults.setInteger("ssound", value); }
void controller::setMusic(int value) { env_.defaults.setInteger("smusic", value); }

// The desktop player's questions go through playerctl with a time-out; no player, no session
// bus or no answer in time all mean "not running".
bool controller::iTunesPlaying() {
  platform::logLine("executing script");
  return env_.music.isRunning();
}

bool controller::iTunesPlaying2() {
  platform::logLine("executing script");
  return env_.music.isPlaying();
}

// Menu commands: 0 and 1 turn effects on and off; 2, 3, 4 and 8 pick music modes 1, 2, 0 and 3; 5
// and 6 skip back and forward; 7 toggles. With no running round v is null, so only the check marks
// and the store change.
void controller::changeSoundInt(int command) {
  platform::UserDefaults& d = env_.defaults;
  view::glView* v = renderTimer ? gameView.get() : nullptr;
  auto music = [&](int checked) {
    // Items 3 to 6 form one radio group, so checking one unchecks the other three.
    for (int i : {3, 4, 5, 6}) m[static_cast<size_t>(i)].state = i == checked ? 1 : 0;
  };
  auto restoreMusicVolume = [&] {
    // Music switched on at a volume near zero would stay silent, so the volume goes back to full
    // and its check mark moves from item 0 to item 5.
    if (std::fabs(volumeMusic_) < 0.01f) {
      volumeMusic_ = 1.0f;
      vm[5].state = 1;
      vm[0].state = 0;
      d.setFloat("volumeMusic", volumeMusic_);
    }
  };
  // Sound id of the current built-in song, or -1 when no view exists or currentSong is outside
  // 0..kSongs-1.
  auto current = [&]() -> int { return v && v->currentSong >= 0 && v->currentSong < kSongs ? v->sSong[v->currentSong] : -1; };
  switch (command) {
    case 0:
      m[1].state = 1;
      m[2].state = 0;
      d.setInteger("ssound", 1);
      if (v) v->soundOn = 1;
      // Same rescue as restoreMusicVolume, but for the effects volume and its vs items.
      if (std::fabs(volumeSound_) < 0.01f) {
        volumeSound_ = 1.0f;
        vs[5].state = 1;
        vs[0].state = 0;
        d.setFloat("volumeSound", volumeSound_);
      }
      break;
    case 1:
      m[1].state = 0;
      m[2].state = 1;
      d.setInteger("ssound", 0);
      if (v) v->soundOn = 0;
      break;
    case 2:
      music(3);
      d.setInteger("smusic", 1);
      if (v) {
        v->songOn = 1;
        v->songWasOn = true;
        env_.sounds.resume(current());
        v->iTunesOn(0);
      }
      restoreMusicVolume();
      break;
    case 3:
      music(4);
      d.setInteger("smusic", 2);
      if (v) {
        v->songOn = 2;
        env_.sounds.pause(current());
        v->iTunesOn(1);
      }
      restoreMusicVolume();
      break;
    case 4:
      music(5);
      d.setInteger("smusic", 0);
      if (v) {
        v->songOn = 0;
        v->iTunesOn(0);
        env_.sounds.pause(current());
      }
      break;
    case 8:
      music(6);
      d.setInteger("smusic", 3);
      if (v) {
        v->songOn = 3;
        v->iTunesOn(0);
        env_.sounds.pause(current());
      }
      break;
    case 5:
    case 6:
      if (!v) break;
      // In the desktop player modes the player skips. In mode 1 the index wraps: song 0 going back
      // becomes 3, and song 3 going forward becomes 0.
      if (v->songOn == 2 || v->songOn == 3) {
        v->iTunesSkip(command == 5 ? -1 : 1);
      } else if (v->songOn == 1) {
        // The old song must be paused before currentSong changes, because current() reads that
        // index.
        env_.sounds.pause(current());
        int c = v->currentSong + (command == 5 ? -1 : 1);
        if (c < 0) c = kSongs - 1;
        if (c >= kSongs) c = 0;
        v->currentSong = c;
        env_.sounds.play(current());
        env_.sounds.resume(current());
      }
      break;
    case 7:
      if (!v) break;
      // Cycles the mode: 1 becomes 0, 0 becomes 1, and 2 and 3 swap, moving the matching check
      // marks.
      if (v->songOn == 1) {
        env_.sounds.pause(current());
        v->songOn = 0;
        d.setInteger("smusic", 0);
        m[5].state = 1;
        m[3].state = 0;
      } else if (v->songOn == 2) {
        v->iTunesOn(5);
        v->songOn = 3;
        d.setInteger("smusic", 3);
        m[6].state = 1;
        m[4].state = 0;
      } else if (v->songOn == 3) {
        v->iTunesOn(5);
        v->songOn = 2;
        d.setInteger("smusic", 2);
        m[6].state = 0;
        m[4].state = 1;
      } else if (v->songOn == 0) {
        // A song that was already started resumes where it stopped; otherwise it plays from the
        // start and songWasOn records that.
        if (v->songWasOn) {
          env_.sounds.resume(current());
        } else {
          env_.sounds.play(current());
          v->songWasOn = true;
        }
        v->songOn = 1;
        d.setInteger("smusic", 1);
        m[3].state = 1;
        m[5].state = 0;
      }
      break;
    default:
      // Unknown commands change nothing, so the store is not synced either.
      return;
  }
  // During a round the store is written at the round's end and at exit; at the main menu at once.
  if (!renderTimer) syncStore();
}

// Levels 0 to 5 set the effects volume and 10 to 15 the music volume; for example t = 12 checks
// vm[2] and sets music to 0.4. Level 0 also turns effects off, and levels 1 to 5 turn them on;
// changeSoundInt may reset the volume to 1 first, but it is then overwritten from kSound.
void controller::changeVolume(int t) {
  static const float kSound[6] = {0.0f, 0.15f, 0.35f, 0.55f, 0.8f, 1.0f};
  static const float kMusic[6] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
  if (t > 5) {
    for (Item& i : vm) i.state = 0;
  } else {
    for (Item& i : vs) i.state = 0;
  }
  if (t == 0) {
    vs[0].state = 1;
    changeSoundInt(1);
    volumeSound_ = 0.0f;
  } else if (t >= 1 && t <= 5) {
    vs[static_cast<size_t>(t)].state = 1;
    changeSoundInt(0);
    volumeSound_ = kSound[t];
  } else if (t >= 10 && t <= 15) {
    vm[static_cast<size_t>(t - 10)].state = 1;
    volumeMusic_ = kMusic[t - 10];
  }
  // Both volumes are written on every call, even when only one of them changed.
  env_.defaults.setFloat("volumeMusic", volumeMusic_);
  env_.defaults.setFloat("volumeSound", volumeSound_);
  if (gameView) gameView->setVolumes();
  if (!renderTimer) syncStore();
}

}  // namespace app
