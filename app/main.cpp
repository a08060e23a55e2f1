// The golf game, Tarnwick.
#include <csignal>
#include <cstdio>
#include <string>

#include "app/application.h"
#include "platform/user_defaults.h"

namespace {
void onSignal(int) { app::requestQuit(); }
}  // namespace

int main(int, char**) {
  std::signal(SIGTERM, onSignal);
  std::signal(SIGINT, onSignal);
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  std::string error;
  auto game = app::Application::open(defaults, &error);
  if (!game) {
    std::fprintf(stderr, "Initialization failed: Failed to initialize OpenGL (%s)\n", error.c_str());
    return 1;
  }
  const int status = game->run();
  game.reset();
  defaults.synchronize();
  return status;
}
