// The golf game, Tarnwick.
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "app/application.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/profile_lock.h"
#include "platform/user_defaults.h"

namespace {
void onSignal(int) { app::requestQuit(); }

constexpr const char* kLockFile = "Tarnwick.lock";
}  // namespace

int main(int, char**) {
  std::signal(SIGTERM, onSignal);
  std::signal(SIGINT, onSignal);
  // One copy of the game per profile: two copies would each write the same settings file, and
  // the last to write would undo what the other recorded. Taken before the settings are read.
  const std::filesystem::path profile = platform::configDir(platform::Game::Tarnwick);
  // Static: held until after the store's own last write at exit; the system releases it then.
  static std::unique_ptr<platform::ProfileLock> lock;
  std::string lockError;
  switch (platform::ProfileLock::acquire(profile, kLockFile, lock, &lockError)) {
    case platform::ProfileLock::Outcome::Taken: break;
    case platform::ProfileLock::Outcome::HeldByOther: {
      // Short lines: the desktop's message box may not wrap them.
      const std::string message =
          "Tarnwick is already running for this player\n(settings in " + profile.string() +
          ").\n\nOnly one copy of the game can play a profile at a time,\nso that neither copy overwrites what "
          "the other records.\nSwitch to the window of the copy that is running,\nor quit it and start the game "
          "again.";
      std::fprintf(stderr, "Tarnwick is already running: %s\n", message.c_str());
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Tarnwick is already running", message.c_str(), nullptr);
      return 1;
    }
    case platform::ProfileLock::Outcome::Failed:
      // Without a lock the game still starts (the settings may not be writable either; that is
      // told when they are written).
      platform::logLine("The profile lock could not be taken (%s); a second copy would not be noticed",
                        lockError.c_str());
      break;
  }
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
