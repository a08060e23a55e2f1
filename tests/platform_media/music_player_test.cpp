// The playerctl music player against a fake playerctl: a shell script that logs its arguments and
// answers "status" from a file the test writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/media/music_player.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::MusicCommand;

// Each test gets a fresh folder holding an executable script named playerctl. The script appends
// its arguments to the log and sleeps if a delay file exists. For "status" it prints the status
// file, or fails with exit 1 when that file is absent; any other argument exits 0.
class FakePlayerctl : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::freshDir("fake-playerctl");
    program_ = dir_ / "playerctl";
    // The folder path is pasted inside single quotes, so it must hold no single quote. The log
    // line is written before any sleep, so a delayed call already shows in the log while it still
    // runs.
    std::ofstream(program_) << "#!/bin/sh\n"
                               "d='" << dir_.string() << "'\n"
                               "echo \"$*\" >> \"$d/log\"\n"
                               "if [ -f \"$d/delay\" ]; then sleep \"$(cat \"$d/delay\")\"; fi\n"
                               "if [ \"$1\" = status ]; then\n"
                               "  if [ -f \"$d/status\" ]; then cat \"$d/status\"; exit 0; fi\n"
                               "  echo 'No players found' >&2; exit 1\n"
                               "fi\n"
                               "exit 0\n";
    // The script has to carry the execute bit to be started as a program.
    chmod(program_.c_str(), 0755);
  }
  void setStatus(const std::string& s) { std::ofstream(dir_ / "status") << s; }
  // The script hands the file's text straight to sleep, so fractions such as 0.5 pass through as
  // written.
  void setDelay(double seconds) { std::ofstream(dir_ / "delay") << seconds; }
  std::string log() const { return testsupport::readFile(dir_ / "log"); }
  // Commands run on another thread, so the log is polled every 10 ms. The whole log must equal
  // want, so an extra line makes this false. A last check after the deadline still counts a match
  // that landed just then.
  bool waitForLog(const std::string& want, double seconds) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (log() == want) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return log() == want;
  }

  fs::path dir_, program_;
};

TEST_F(FakePlayerctl, StatusDecidesRunningAndPlaying) {
  // The second argument is the time-out for each playerctl call, well above what the fake needs.
  auto player = platform::openMusicPlayer(program_.string(), 2.0);
  struct Case {
    const char* status;  // nullptr: no player (playerctl fails)
    bool running, playing;
  } cases[] = {
      {nullptr, false, false},
      {"Playing\n", true, true},
      {"Paused\n", true, false},
      {"Stopped\n", true, false},
      {"  Playing  ", true, true},
  };
  for (const Case& c : cases) {
    // The status file is removed each round so no case sees the previous one. The first case
    // relies on no file having been written yet.
    fs::remove(dir_ / "status");
    if (c.status) setStatus(c.status);
    // Any answer to status means running; playing needs the answer Playing, with surrounding
    // spaces and newline ignored ("  Playing  " counts).
    EXPECT_EQ(player->isRunning(), c.running) << (c.status ? c.status : "none");
    EXPECT_EQ(player->isPlaying(), c.playing) << (c.status ? c.status : "none");
  }
}

TEST_F(FakePlayerctl, FoundOnThePathAsPlayerctl) {
  // Putting the fixture folder first on PATH makes a bare "playerctl" lookup find the script.
  testsupport::ScopedEnv path("PATH", dir_.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
  testsupport::ScopedEnv seam("TW_MUSIC_PLAYER_CONTROL", "");
  setStatus("Playing\n");
  auto player = platform::openMusicPlayer();
  EXPECT_TRUE(player->isPlaying());
  // Exactly one call was made, with the single argument status.
  EXPECT_EQ(log(), "status\n");
}

TEST_F(FakePlayerctl, CommandsRunOnAWorkerWithTheirArgument) {
  auto player = platform::openMusicPlayer(program_.string(), 2.0);
  const std::pair<MusicCommand, const char*> cases[] = {
      {MusicCommand::Play, "play\n"},       {MusicCommand::Pause, "pause\n"},
      {MusicCommand::PlayPause, "play-pause\n"}, {MusicCommand::Next, "next\n"},
      {MusicCommand::Previous, "previous\n"},
  };
  std::string want;
  for (const auto& [c, line] : cases) {
    // command returns before the script runs, so the log is awaited rather than read at once.
    player->command(c);
    want += line;
    EXPECT_TRUE(waitForLog(want, 3.0)) << line;
    // A command sent while another still runs is dropped, as the next test shows, so each command
    // needs the worker idle first.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let the worker finish
  }
  player->command(MusicCommand::ShowPlaylist);  // nothing to run on this platform
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // The log is unchanged, so ShowPlaylist started no call.
  EXPECT_EQ(log(), want);
}

TEST_F(FakePlayerctl, ACommandWhileOneRunsIsDroppedAndCommandsReturnAtOnce) {
  // Every call of the script now sleeps 0.5 s before exiting.
  setDelay(0.5);
  auto player = platform::openMusicPlayer(program_.string(), 2.0);
  auto t0 = std::chrono::steady_clock::now();
  player->command(MusicCommand::Next);
  player->command(MusicCommand::Previous);  // dropped: "next" still runs
  // Both calls return well inside the 0.5 s sleep, so neither waits for the script.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(400));
  // The log must read exactly "next", so "previous" never ran.
  EXPECT_TRUE(waitForLog("next\n", 3.0));
  std::this_thread::sleep_for(std::chrono::milliseconds(800));  // "next" has finished now
  player->command(MusicCommand::Play);
  // A command that arrives once the worker is free is run.
  EXPECT_TRUE(waitForLog("next\nplay\n", 3.0));
}

TEST_F(FakePlayerctl, AHangingPlayerIsKilledAfterTheTimeOut) {
  setStatus("Playing\n");
  // The 30 s sleep is far beyond the 0.3 s time-out. The status file exists, so a call that
  // finished would answer Playing; the false results come from the call being cut off.
  setDelay(30);
  auto player = platform::openMusicPlayer(program_.string(), 0.3);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(player->isRunning());
  EXPECT_FALSE(player->isPlaying());
  // Two status queries, each capped near 0.3 s, stay far under 5 s, let alone 30 s.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  player->command(MusicCommand::Play);
  player.reset();  // waits for the command's time-out, not for the 30 s
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
}

TEST(MusicPlayer, NoProgramMeansNotRunning) {
  // A program that cannot be started reports not running, and command still returns.
  auto player = platform::openMusicPlayer("/nonexistent/playerctl", 1.0);
  EXPECT_FALSE(player->isRunning());
  EXPECT_FALSE(player->isPlaying());
  player->command(MusicCommand::PlayPause);
}

TEST(MusicPlayer, NoSessionBusMeansNotRunning) {
  // The real playerctl with no session bus to reach.
  testsupport::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  // A bare name is looked up on PATH. With or without playerctl installed, no player answers, so
  // both results are false.
  auto player = platform::openMusicPlayer("playerctl", 1.5);
  EXPECT_FALSE(player->isRunning());
  EXPECT_FALSE(player->isPlaying());
}

}  // namespace
