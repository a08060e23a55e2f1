// A controller with everything it talks to faked: a store in a scratch folder, a fixed clock,
// recorded sounds, a fake desktop player, scripted alerts and a renderer that issues no GL.
#pragma once

#include <memory>
#include <string>

#include "app/controller.h"
#include "platform/media/alerts.h"
#include "platform/media/clock.h"
#include "platform/media/music_player.h"
#include "platform/media/sound_bank.h"
#include "platform/user_defaults.h"
#include "tests/support/test_support.h"
#include "view/gl/Renderer.h"

struct AppHarness {
  explicit AppHarness(const std::string& name, std::filesystem::path resources = testsupport::tarnwickResources())
      : store(testsupport::freshDir(name) / "UserDefaults.json"), resourcesDir(std::move(resources)) {
    sounds.failMissingFiles = false;
  }

  // The controller; `prepare` may change the environment first (processor, day of month).
  app::controller& make(std::uint64_t cpuHz = 2000000000ull, int day = 5) {
    app::ControllerEnvironment env{store, clock, sounds, music, alerts, *renderer, nullptr, resourcesDir,
                                   cpuHz, day, [this] { ++terminations; }};
    c = std::make_unique<app::controller>(env);
    return *c;
  }
  app::controller& start(std::uint64_t cpuHz = 2000000000ull, int day = 5) {
    make(cpuHz, day);
    c->awakeFromNib();
    return *c;
  }

  platform::UserDefaults store;
  std::filesystem::path resourcesDir;
  platform::FixedClock clock{1700000000, 0.0};
  platform::RecordingSoundBank sounds;
  platform::FakeMusicPlayer music;
  platform::ScriptedAlerts alerts;
  std::unique_ptr<view::Renderer> renderer = std::make_unique<view::NullRenderer>();
  std::unique_ptr<app::controller> c;
  int terminations = 0;
};
