// A round finished twice because the disk was full at its card: the first finish is sent to the
// score server (on 127.0.0.1) while nothing of it reaches the disk, the player quits anyway, and
// the next start resumes the round from its last save, before its last putt. Finished and sent
// again, it is the same round (it carries the identity saved with it from its start), and the
// server holds it once. The quit box says what a quit brings back.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/online/online_service.h"
#include "platform/atomic_file.h"
#include "platform/web/web_client.h"
#include "tests/app/app_harness.h"
#include "tests/support/tap_in.h"
#include "tools/scoreserver/score_server.h"
#include "tools/scoreserver/score_store.h"
#include "view/panels/score_panel.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// One run of the game on a profile folder, with the score server at `server`.
struct GameRun {
  GameRun(const fs::path& profile, const std::string& server)
      : store(profile / "UserDefaults.json"), resourcesDir(testsupport::tarnwickResources()) {
    sounds.failMissingFiles = false;
    app::ControllerEnvironment env{store, clock, sounds, music, alerts, *renderer, nullptr, resourcesDir,
                                   2000000000ull, 5, [] {}};
    c = std::make_unique<app::controller>(env);
    c->online_ = std::make_unique<online::OnlineService>(platform::makeCurlWebClient({500ms, 2000ms, 64 * 1024}),
                                                         server, profile / "Tarnwick");
    c->internet.state = 1;
    c->awakeFromNib();
  }
  ~GameRun() { c->finishOnline(); }

  void tick() {
    clock.advance(app::kRenderInterval);
    c->updateGLView();
    c->releasePendingView();
  }
  void drainOnline() {
    for (int i = 0; i < 4000; ++i) {
      c->onlineTick();
      if (c->online_->idle() && i > 5) break;
      std::this_thread::sleep_for(2ms);
    }
    c->onlineTick();
  }
  // The golfer on the resumed 18th rolls the ball in; the Round Over card comes up.
  void puttOut() {
    view::glView& v = *c->gameView;
    for (int i = 0; i < 5; ++i) tick();
    v.flyByOn = false;
    testsupport::tapIn(v, v.playerOn, 1.0f);
    for (int i = 0; i < 200 * 63 && c->gameView && v.inputUp != 1; ++i) {
      tick();
      if (v.waitingForKey == 1) {
        v.keyDown(' ');
        v.keyUp(' ');
      }
    }
    ASSERT_TRUE(c->gameView);
    ASSERT_EQ(v.inputUp, 1);
    ASSERT_TRUE(v.scorePanel && v.scorePanel->open);
  }
  void submit(const std::string& name) {
    view::glView& v = *c->gameView;
    v.scorePanel->names[0] = name;
    v.releaseInput();
    tick();
    ASSERT_FALSE(c->gameView);
  }

  platform::UserDefaults store;
  fs::path resourcesDir;
  platform::FixedClock clock{1700000000, 0.0};
  platform::RecordingSoundBank sounds;
  platform::FakeMusicPlayer music;
  platform::ScriptedAlerts alerts;
  std::unique_ptr<view::Renderer> renderer = std::make_unique<view::NullRenderer>();
  std::unique_ptr<app::controller> c;
};

struct Unhook {
  ~Unhook() { platform::setWriteFaultHook({}); }
};

bool mentions(const std::string& text, const std::string& words) { return text.find(words) != std::string::npos; }

}  // namespace

// Needs a score server that keeps one round per round key (the code request's "roundkey").
TEST(RoundSentOnce, AFullDiskAtTheCardThenQuitRestartAndFinishAgainLeavesOneRoundOnTheServer) {
  Unhook unhook;
  const fs::path dir = testsupport::freshDir("round-sent-once");
  scoreserver::ScoreStore serverStore((dir / "scores.sqlite").string());
  ASSERT_TRUE(serverStore.ok());
  scoreserver::ScoreServer server(serverStore);
  const int port = server.start("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  const fs::path profile = dir / "profile";
  fs::create_directories(profile);
  std::string roundId;
  {
    GameRun first(profile, base);
    app::controller& c = *first.c;
    // An 18-hole round saved on its first tee, then moved to its 18th tee on disk.
    c.showNewGamePanel();
    c.newGamePlayers.selectCellWithTag(1);
    c.changePlayers();
    c.newGameCourse.selectItemWithTag(1);
    c.changeDescription();
    c.newGameDiff.selectItemWithTag(1);
    c.changeDescription2();
    c.newGameType.selectCellWithTag(0);
    c.changeMode();
    ASSERT_TRUE(c.newGame());
    first.tick();
    c.saveGame();
    c.releasePendingView();
    first.store.setInteger("sgHoleOn", 18);
    ASSERT_TRUE(first.store.synchronize());
    roundId = first.store.stringForKey("sgRoundId");
    ASSERT_FALSE(roundId.empty());
    c.loadGame();
    ASSERT_TRUE(c.gameView);
    c.onlineTick();
    // The disk fills up before the last putt: nothing of the profile can be written any more.
    platform::setWriteFaultHook([&](const fs::path& file) {
      return file.string().rfind(profile.string(), 0) == 0 ? ENOSPC : 0;
    });
    ASSERT_NO_FATAL_FAILURE(first.puttOut());
    EXPECT_TRUE(c.gameView->lastSaveFailed) << "the card could not be saved";
    ASSERT_NO_FATAL_FAILURE(first.submit("Full Disk"));
    first.drainOnline();
    EXPECT_EQ(serverStore.count("rounds"), 1);
    EXPECT_EQ(c.online_->unsentRounds(), 0);
    ASSERT_TRUE(c.roundUnwritten);
    // Neither the round's end nor the quit box promises the card back: it was never written.
    bool told = false;
    for (const auto& shown : first.alerts.shown)
      if (shown.title == "The round could not be written") {
        told = true;
        EXPECT_FALSE(mentions(shown.message, "back at its card")) << shown.message;
        EXPECT_TRUE(mentions(shown.message, "only as it was last saved")) << shown.message;
      }
    EXPECT_TRUE(told);
    c.releaseHighScores();
    EXPECT_FALSE(c.saveForQuit());
    EXPECT_FALSE(mentions(c.quitSaveProblem, "back at its card")) << c.quitSaveProblem;
    EXPECT_TRUE(mentions(c.quitSaveProblem, "only as it was last saved")) << c.quitSaveProblem;
    c.applicationWillTerminate();  // Quit Anyway
  }
  platform::setWriteFaultHook({});  // the space is freed

  GameRun next(profile, base);
  app::controller& c = *next.c;
  next.drainOnline();
  ASSERT_TRUE(c.loadButton.enabled);
  c.loadGame();
  ASSERT_TRUE(c.gameView);
  EXPECT_EQ(c.gameView->levelNumber, 18) << "back before the last putt, as the quit box said";
  EXPECT_EQ(c.gameView->roundId, roundId);
  c.onlineTick();
  ASSERT_NO_FATAL_FAILURE(next.puttOut());
  ASSERT_NO_FATAL_FAILURE(next.submit("Full Disk"));
  next.drainOnline();
  c.releaseHighScores();
  EXPECT_EQ(c.online_->unsentRounds(), 0);
  EXPECT_EQ(serverStore.count("rounds"), 1) << "the server holds the round once";
  server.stop();
}
