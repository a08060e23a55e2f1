/*
 * Tests the time, alert, sound and music helpers: the system clock, a fixed clock that moves only
 * when advanced, ScriptedAlerts answering from a queue, ImGuiAlerts' queue driven through press()
 * without drawing, a sound bank that records its calls and follows play state, and a music player
 * fake that records commands. The fakes expose their records as public fields that the tests read
 * and set directly.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/media/alerts.h"
#include "platform/media/clock.h"
#include "platform/media/music_player.h"
#include "platform/media/sound_bank.h"

namespace {

using platform::FixedClock;

TEST(Clock, SystemClockMovesForwardAndKnowsTheDate) {
  platform::SystemClock c;
  // seconds() must rise across a 5 ms sleep.
  double a = c.seconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GT(c.seconds(), a);
  EXPECT_GT(c.wallSeconds(), 1700000000);  // after November 2023
}

TEST(Clock, FixedClockOnlyMovesWhenTold) {
  // Built with wall seconds 1000 and clock seconds 2.0, as the two checks below read them.
  FixedClock c(1000, 2.0);
  EXPECT_EQ(c.seconds(), 2.0);
  EXPECT_EQ(c.wallSeconds(), 1000);
  c.advance(0.6);
  c.advance(0.6);  // the wall clock counts the whole second crossed by the two steps
  EXPECT_DOUBLE_EQ(c.seconds(), 3.2);
  // Two steps of 0.6 take seconds from 2.0 to 3.2; the 1.2 seconds crossed move the whole-second
  // wall clock from 1000 to 1001.
  EXPECT_EQ(c.wallSeconds(), 1001);
  c.advance(-5.0);  // never backwards
  EXPECT_DOUBLE_EQ(c.seconds(), 3.2);
  c.setWall(42);
  EXPECT_EQ(c.wallSeconds(), 42);
  // A default FixedClock starts its wall clock at 1700000000.
  EXPECT_EQ(FixedClock().wallSeconds(), 1700000000);
}

TEST(ScriptedAlerts, AnswersWithQueuedButtonsThenTheFirst) {
  platform::ScriptedAlerts alerts;
  // One queued answer: the first show gets button 1, and the second, with the queue empty, gets
  // button 0.
  alerts.answers = {1};
  std::vector<int> got;
  alerts.show("Pause", "Game paused", {"Continue", "Quit"}, [&](int b) { got.push_back(b); });
  alerts.show("Error", "Course missing", {"OK"}, [&](int b) { got.push_back(b); });
  // Both answers arrived during the show calls themselves.
  EXPECT_EQ(got, (std::vector<int>{1, 0}));
  ASSERT_EQ(alerts.shown.size(), 2u);
  EXPECT_EQ(alerts.shown[0].title, "Pause");
  EXPECT_EQ(alerts.shown[0].buttons[1], "Quit");
  EXPECT_EQ(alerts.shown[1].message, "Course missing");
}

TEST(ScriptedAlerts, DeferredAnswersComeLaterInOrder) {
  platform::ScriptedAlerts alerts;
  // Deferred, the callbacks wait; answerPending() then runs every waiting answer in order and
  // returns how many it ran.
  alerts.deferAnswers = true;
  alerts.answers = {2, 1};
  std::vector<std::string> got;
  alerts.show("a", "", {"x", "y", "z"}, [&](int b) { got.push_back("a" + std::to_string(b)); });
  alerts.show("b", "", {"x", "y"}, [&](int b) { got.push_back("b" + std::to_string(b)); });
  EXPECT_TRUE(got.empty());  // show() returned without an answer
  EXPECT_EQ(alerts.answerPending(), 2);
  EXPECT_EQ(got, (std::vector<std::string>{"a2", "b1"}));
  EXPECT_EQ(alerts.answerPending(), 0);
}

TEST(ImGuiAlerts, QueueAnswersOldestFirstAndTakesAlertsShownFromAnAnswer) {
  // Without an ImGui frame the queue still works through press(); drawing is tested with a window.
  platform::ImGuiAlerts alerts;
  std::vector<std::string> got;
  // This answer shows a third alert, which queues behind "two" rather than being answered at once.
  alerts.show("one", "m", {"OK", "Cancel"}, [&](int b) {
    got.push_back("one" + std::to_string(b));
    alerts.show("three", "m", {}, [&](int c) { got.push_back("three" + std::to_string(c)); });
  });
  alerts.show("two", "m", {"OK"}, [&](int b) { got.push_back("two" + std::to_string(b)); });
  // Two are waiting: the third is added only when "one" is answered.
  EXPECT_EQ(alerts.waiting(), 2u);
  // "one" has two buttons, so index 2 is refused and nothing is answered.
  EXPECT_FALSE(alerts.press(2));  // no such button
  EXPECT_TRUE(alerts.press(1));
  EXPECT_TRUE(alerts.press(0));
  EXPECT_TRUE(alerts.press(0));  // "three" got the default OK button
  EXPECT_FALSE(alerts.active());
  EXPECT_EQ(got, (std::vector<std::string>{"one1", "two0", "three0"}));
}

TEST(RecordingSoundBank, RecordsCallsAndFollowsPlayState) {
  platform::RecordingSoundBank bank;
  // failMissingFiles is on at first, so a path that does not exist fails with -1.
  int missing = bank.load("/nonexistent/Sand.aif");
  EXPECT_EQ(missing, -1);
  // With it off, any path loads and takes the next index, counting from 0.
  bank.failMissingFiles = false;
  int a = bank.load("Sand.aif");
  int b = bank.load("Song 1.mid");
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(bank.paths[b], "Song 1.mid");
  bank.play(a);
  EXPECT_TRUE(bank.isPlaying(a));
  bank.pause(a);
  EXPECT_FALSE(bank.isPlaying(a));
  bank.resume(a);
  EXPECT_TRUE(bank.isPlaying(a));
  bank.setVolume(b, 0.25f);
  EXPECT_FLOAT_EQ(bank.volumeOf(b), 0.25f);
  bank.stop(a);
  bank.play(-1);
  EXPECT_FALSE(bank.isPlaying(a));
  EXPECT_FALSE(bank.isPlaying(-1));
  bank.unload(b);
  EXPECT_FALSE(bank.isPlaying(b));
  // The two plays are play(a) and play(-1), which is recorded though it plays nothing; the three
  // loads include the failed one.
  EXPECT_EQ(bank.count("play"), 2);
  EXPECT_EQ(bank.count("load"), 3);
  EXPECT_EQ(bank.calls.back().op, "unload");
}

TEST(FakeMusicPlayer, RecordsCommands) {
  platform::FakeMusicPlayer p;
  EXPECT_FALSE(p.isRunning());
  // running and playing are plain fields the fake reports back.
  p.running = true;
  p.playing = true;
  EXPECT_TRUE(p.isPlaying());
  p.command(platform::MusicCommand::Next);
  EXPECT_EQ(p.commands, (std::vector<platform::MusicCommand>{platform::MusicCommand::Next}));
}

}  // namespace
