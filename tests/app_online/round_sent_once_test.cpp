// A round finished twice because the disk was full at its card: the first finish is sent to the
// score server (on 127.0.0.1) while nothing of it reaches the disk, the player quits anyway, and
// the next start resumes the round from its last save, before its last putt. Finished and sent
// again, it is the same round (it carries the identity saved with it from its start), and the
// server holds it once. The quit box says what a quit brings back.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/atomic_file.h"
#include "tests/app_online/game_run.h"
#include "tools/scoreserver/score_server.h"
#include "tools/scoreserver/score_store.h"

namespace {

namespace fs = std::filesystem;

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
    first.chooseNewGame(1);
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
    ASSERT_NO_FATAL_FAILURE(first.holeOutAll());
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
  ASSERT_NO_FATAL_FAILURE(next.holeOutAll());
  ASSERT_NO_FATAL_FAILURE(next.submit("Full Disk"));
  next.drainOnline();
  c.releaseHighScores();
  EXPECT_EQ(c.online_->unsentRounds(), 0);
  EXPECT_EQ(serverStore.count("rounds"), 1) << "the server holds the round once";
  server.stop();
}
