// One run of the golf game on a profile folder, as a player's start of the program: a controller
// over a store in that folder, its online service talking to the score server at a given address,
// and the steps a test takes through a round (ticks, the last hole holed out, the card submitted).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/controller.h"
#include "app/online/online_service.h"
#include "platform/media/alerts.h"
#include "platform/media/clock.h"
#include "platform/media/music_player.h"
#include "platform/media/sound_bank.h"
#include "platform/user_defaults.h"
#include "platform/web/web_client.h"
#include "tests/online/local_server_client.h"
#include "tests/support/tap_in.h"
#include "tests/support/test_support.h"
#include "view/gl/Renderer.h"
#include "view/panels/score_panel.h"

struct GameRun {
  GameRun(const std::filesystem::path& profile, const std::string& server)
      : store(profile / "UserDefaults.json"), resourcesDir(testsupport::tarnwickResources()) {
    using namespace std::chrono_literals;
    sounds.failMissingFiles = false;
    app::ControllerEnvironment env{store, clock, sounds, music, alerts, *renderer, nullptr, resourcesDir,
                                   2000000000ull, 5, [] {}};
    c = std::make_unique<app::controller>(env);
    c->online_ = std::make_unique<online::OnlineService>(onlinetest::localServerClient(),
                                                         server, profile / "Tarnwick");
    c->internet.state = 1;
    c->awakeFromNib();
  }
  ~GameRun() { c->finishOnline(); }

  // The New Game panel set for a round of `players` golfers on course 1, the first difficulty and
  // the first type.
  void chooseNewGame(int players) {
    c->showNewGamePanel();
    c->newGamePlayers.selectCellWithTag(players);
    c->changePlayers();
    c->newGameCourse.selectItemWithTag(1);
    c->changeDescription();
    c->newGameDiff.selectItemWithTag(1);
    c->changeDescription2();
    c->newGameType.selectCellWithTag(0);
    c->changeMode();
  }
  void tick() {
    clock.advance(app::kRenderInterval);
    c->updateGLView();
    c->releasePendingView();
  }
  void drainOnline() {
    for (int i = 0; i < 4000; ++i) {
      c->onlineTick();
      if (c->online_->idle() && i > 5) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    c->onlineTick();
  }
  // Every golfer on the round's last hole rolls the ball in, in turn; the Round Over card comes up.
  void holeOutAll() {
    view::glView& v = *c->gameView;
    for (int i = 0; i < 5; ++i) tick();
    v.flyByOn = false;
    for (int stroke = 0; stroke < 16 && c->gameView && v.inputUp == 0; ++stroke) {
      for (int i = 0; i < 200 * 60 && v.inputUp == 0 && (v.swingPhase != 0 || v.waitingForKey != 0); ++i) {
        tick();
        if (v.waitingForKey == 1) {
          v.keyDown(' ');
          v.keyUp(' ');
        }
      }
      if (v.inputUp != 0) break;
      testsupport::tapIn(v, v.playerOn, 1.0f);
      for (int i = 0; i < 200 * 60 && v.inputUp == 0; ++i) {
        tick();
        if (v.swingPhase == 0 || v.waitingForKey == 1) break;
      }
    }
    ASSERT_TRUE(c->gameView);
    ASSERT_EQ(v.inputUp, 1);
    ASSERT_TRUE(v.scorePanel && v.scorePanel->open);
  }
  // The first golfer's name on the card, then Submit and the tick that closes the round.
  void submit(const std::string& name) {
    view::glView& v = *c->gameView;
    v.scorePanel->names[0] = name;
    v.releaseInput();
    tick();
    ASSERT_FALSE(c->gameView);
  }

  platform::UserDefaults store;
  std::filesystem::path resourcesDir;
  platform::FixedClock clock{1700000000, 0.0};
  platform::RecordingSoundBank sounds;
  platform::FakeMusicPlayer music;
  platform::ScriptedAlerts alerts;
  std::unique_ptr<view::Renderer> renderer = std::make_unique<view::NullRenderer>();
  std::unique_ptr<app::controller> c;
};
