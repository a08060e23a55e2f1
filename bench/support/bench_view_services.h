// What a game view talks to, faked for the benchmarks: a fixed clock, a fake music player, the
// user defaults in a file of the temporary folder, a basic controller and scripted alerts. The
// renderer, the window and the sound bank are the benchmark's own.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/alerts.h"
#include "platform/media/clock.h"
#include "platform/media/music_player.h"
#include "platform/media/sound_bank.h"
#include "platform/user_defaults.h"
#include "view/gl/GLRenderer.h"
#include "view/glView.h"

struct BenchViewServices {
  BenchViewServices(const std::string& defaultsName, view::Renderer& renderer, platform::GameWindow* window,
                    platform::SoundBank& bank)
      : defaults(std::filesystem::temp_directory_path() / defaultsName),
        panels(alerts),
        s{clock, bank, music, defaults, controller, panels, renderer, window} {}
  platform::FixedClock clock;
  platform::FakeMusicPlayer music;
  platform::UserDefaults defaults;
  view::BasicControllerServices controller;
  platform::ScriptedAlerts alerts;
  view::AlertPanels panels;
  view::ViewServices s;
};

// A window, a quiet sound bank, the real renderer and the faked services: what a benchmark needs
// to create a game view and draw its frames. `window` is null when none could be opened, and
// `error` says why. Members go in reverse order, so the renderer lets go of its GL objects
// while the window's context still exists.
struct BenchViewRig {
  BenchViewRig(const std::string& defaultsName, const view::GameOptions& options)
      : window(platform::GameWindow::open(view::glView::createPixelFormat(options), nullptr, &error)) {
    bank.failMissingFiles = false;
    if (window) services.emplace(defaultsName, renderer, window.get(), bank);
  }
  std::string error;
  std::unique_ptr<platform::GameWindow> window;
  platform::RecordingSoundBank bank;
  view::GLRenderer renderer;
  std::optional<BenchViewServices> services;
};
