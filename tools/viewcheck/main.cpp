// viewcheck: opens the golf game's view in a window, sets up one hole and says what it got.
//
//   viewcheck [course [hole [season [time [seconds]]]]]
//
// Prints the pixel format obtained, the loading line, the hole's size and length, the renderer,
// and keeps the window open for the given seconds (default 2; close it to stop earlier).
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/media/alerts.h"
#include "platform/media/clock.h"
#include "platform/media/music_player.h"
#include "platform/media/sound_bank.h"
#include "platform/paths.h"
#include "platform/user_defaults.h"
#include "view/gl/GLRenderer.h"
#include "view/glView.h"

namespace {

class NoInput final : public platform::InputSink {
 public:
  void keyDown(int, int, unsigned) override {}
  void keyUp(int, int, unsigned) override {}
  void mouseDown(int, double, double) override {}
  void mouseUp(int, double, double) override {}
  void mouseMoved(double, double, double, double) override {}
  void scrollWheel(double, double) override {}
  void focusLost() override {}
};

int arg(int argc, char** argv, int i, int fallback) { return argc > i ? std::atoi(argv[i]) : fallback; }

}  // namespace

int main(int argc, char** argv) {
  view::GameOptions o;
  o.course = arg(argc, argv, 1, 1);
  o.hole = arg(argc, argv, 2, 1);
  o.type = 3;  // a practice hole: the hole asked for
  o.environment = arg(argc, argv, 3, 0);
  o.time = arg(argc, argv, 4, 0);
  const int seconds = arg(argc, argv, 5, 2);

  platform::PixelFormatObtained got;
  std::string error;
  auto window = platform::GameWindow::open(view::glView::createPixelFormat(o), &got, &error);
  if (!window) {
    std::fprintf(stderr, "viewcheck: no window: %s\n", error.c_str());
    return 1;
  }
  std::printf("pixel format: %s\n", platform::describePixelFormat(got).c_str());

  platform::SystemClock clock;
  std::unique_ptr<platform::SoundBank> sounds = platform::openSoundBank();
  platform::FakeMusicPlayer music;  // a check leaves the desktop's player alone
  platform::UserDefaults defaults(platform::configDir(platform::Game::Tarnwick) / "viewcheck.json");
  view::BasicControllerServices controller;
  view::AlertPanels panels(window->alerts());
  view::GLRenderer renderer;
  view::ViewServices services{clock, *sounds, music, defaults, controller, panels, renderer, window.get()};

  const double start = clock.seconds();
  auto v = view::glView::create(services, o);
  if (!v) {
    std::fprintf(stderr, "viewcheck: the view could not be set up\n");
    return 1;
  }
  std::printf("set up in %.0f ms on %s\n", (clock.seconds() - start) * 1000, renderer.rendererName().c_str());
  std::printf("loading line: %s\n", v->loadingLine.c_str());
  std::printf("window title: %s\n", controller.title.c_str());
  if (v->levelLoaded)
    std::printf("course %d hole %d: %d x %d grid, %d triangles, %.0f yards, markers %d yards, quality %d\n", v->course,
                v->levelNumber, v->currentLevel->levelx, v->currentLevel->levely, v->currentLevel->triangleCount(),
                static_cast<double>(v->levelYards), v->markersYards[v->course][v->levelNumber], v->quality);

  NoInput input;
  const double until = clock.seconds() + seconds;
  while (clock.seconds() < until) {
    if (!window->pumpEvents(input)) break;
    renderer.clearBuffers();
    window->beginUi();
    window->endUi();
    window->swap();
    SDL_Delay(16);
  }
  v.reset();
  return 0;
}
