// The golf program: the game window, the sound bank, the desktop music player, the store, the
// controller, and the main loop that pumps events, runs the 1/63 s render tick and draws the
// panels. Quitting (menu, close button, Ctrl+Q, SIGTERM) saves a round in play and writes the
// store.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/controller.h"
#include "app/front_screen.h"
#include "platform/media/clock.h"
#include "platform/media/game_window.h"
#include "platform/media/music_player.h"
#include "platform/media/sound_bank.h"
#include "platform/user_defaults.h"
#include "view/gl/Renderer.h"

namespace app {

class Application {
 public:
  // Opens the window and every service, runs the controller's start-up and shows the main
  // window. Null (with the reason) when the window cannot be opened.
  static std::unique_ptr<Application> open(platform::UserDefaults& defaults, std::string* error);
  ~Application();

  // One pass of the main loop: events, the tick when it is due, the panels, the swap. False once
  // the program is to end (the store is then written).
  bool step();
  // Waits for the next tick and steps until the program ends; the exit status.
  int run();
  // Quit: saves a round in play, writes the store.
  void quit();

  // Called with each finished picture, before it is shown (pictures and checks of tests).
  void setFrameObserver(std::function<void()> observer) { observer_ = std::move(observer); }

  controller& golf() { return *controller_; }
  platform::GameWindow& window() { return *window_; }
  const FrontScreen& frontScreen() const { return *front_; }
  bool ended() const { return ended_; }

 private:
  Application() = default;
  void drawBackground();

  platform::SystemClock clock_;
  std::unique_ptr<platform::SoundBank> sounds_;
  std::unique_ptr<platform::MusicPlayer> music_;
  std::unique_ptr<platform::GameWindow> window_;
  std::unique_ptr<view::Renderer> renderer_;
  std::unique_ptr<controller> controller_;
  std::unique_ptr<FrontScreen> front_;
  std::function<void()> observer_;
  double nextTick_ = 0;
  bool ended_ = false;
  bool quitAsked_ = false;
  // Tells at start-up that the store was unusable and set aside.
  void tellSetAsideStore(const platform::UserDefaults& defaults);
  // Quits; when the round in play (or the settings) cannot be written, tells the player first
  // and lets them play on. True: the program ends now.
  bool quitOrTell(bool fromSignal);
  bool quitAlertUp_ = false;    // the player is being told that the round could not be saved
  bool quitConfirmed_ = false;  // ... and chose to quit anyway
};

// Asks a running Application to quit at its next step (signal handlers).
void requestQuit();
// Ctrl+Q (the Command modifier with q or Q, or the control character it types).
bool isQuitShortcut(int character, unsigned modifiers);

}  // namespace app
