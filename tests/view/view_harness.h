// A game view with everything it talks to faked: a fixed clock, recorded sounds, a fake music
// player, a user-defaults store in the scratch folder, a fake controller, scripted alerts and a
// renderer that issues no GL.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/media/alerts.h"
#include "platform/media/clock.h"
#include "platform/media/music_player.h"
#include "platform/media/sound_bank.h"
#include "platform/user_defaults.h"
#include "tests/support/test_support.h"
#include "view/ControllerServices.h"
#include "view/gl/Renderer.h"
#include "view/glView.h"

struct ViewHarness {
  explicit ViewHarness(const std::string& name = "view")
      : defaults(testsupport::freshDir(name) / "UserDefaults.json"), panels(alerts) {}
  // On a store of the test's choosing (a second run of the game on the first one's file).
  struct StoreFile {
    std::filesystem::path path;
  };
  explicit ViewHarness(const StoreFile& store) : defaults(store.path), panels(alerts) {}

  view::ViewServices services(platform::GameWindow* window = nullptr) {
    return view::ViewServices{clock, sounds, music, defaults, controller, panels, *renderer, window};
  }
  // The view with its options stored (no GL set-up yet).
  std::unique_ptr<view::glView> make(const view::GameOptions& options) {
    return std::make_unique<view::glView>(services(), options);
  }

  platform::FixedClock clock{1700000000, 0.0};
  platform::RecordingSoundBank sounds;
  platform::FakeMusicPlayer music;
  platform::UserDefaults defaults;
  view::BasicControllerServices controller;
  platform::ScriptedAlerts alerts;
  view::AlertPanels panels;
  std::unique_ptr<view::Renderer> renderer = std::make_unique<view::NullRenderer>();
  view::NullRenderer& nullRenderer() { return static_cast<view::NullRenderer&>(*renderer); }
};
