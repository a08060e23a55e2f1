// The end of a round as a player meets it, headless through the controller: the last putt drops
// on the 18th, the Round Over card comes up, and then the player quits, or the program dies at
// any step of the round's end, or the disk is full. Whatever happens, the round is back at its
// card at the next start or recorded, and it is counted once: in the round log and the
// statistics here, and on the score server (one started on 127.0.0.1 for the test). A round
// saved and resumed after a restart ends under the names it was played under.
#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/online/online_service.h"
#include "app/online/unsent_rounds.h"
#include "names/player_name.h"
#include "platform/atomic_file.h"
#include "platform/web/web_client.h"
#include "tests/app/app_harness.h"
#include "tests/names/name_table.h"
#include "tests/online/local_server_client.h"
#include "tests/support/tap_in.h"
#include "tools/scoreserver/score_server.h"
#include "tools/scoreserver/score_store.h"
#include "view/panels/score_panel.h"
#include "view/scoring/high_scores.h"
#include "view/scoring/saved_game.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// One run of the game on a profile folder: the store read from the folder's settings file (as a
// start of the program reads it), the game's folder for the unsent rounds beside it.
struct Process {
  explicit Process(const fs::path& profile)
      : folder(profile), store(profile / "UserDefaults.json"), resourcesDir(testsupport::tarnwickResources()) {
    sounds.failMissingFiles = false;
  }
  ~Process() {
    if (c) c->finishOnline();
  }

  app::controller& start(const std::string& server = {}) {
    app::ControllerEnvironment env{store, clock, sounds, music, alerts, *renderer, nullptr, resourcesDir,
                                   2000000000ull, 5, [] {}};
    c = std::make_unique<app::controller>(env);
    if (!server.empty()) {
      c->online_ = std::make_unique<online::OnlineService>(onlinetest::localServerClient(),
                                                           server, folder / "Tarnwick");
      c->internet.state = 1;
    } else {
      c->internet.state = 0;
    }
    c->awakeFromNib();
    return *c;
  }

  void tick() {
    clock.advance(app::kRenderInterval);
    c->updateGLView();
    c->releasePendingView();
  }

  // The main loop's online work until the worker has nothing left (or a few seconds passed).
  void drainOnline() {
    if (!c->online_) return;
    for (int i = 0; i < 4000; ++i) {
      c->onlineTick();
      if (c->online_->idle() && i > 5) break;
      std::this_thread::sleep_for(2ms);
    }
    c->onlineTick();
  }

  // An 18-hole round on course 1 (or a Random 18 Holes round) saved on its first tee, moved to
  // its last hole and resumed there; the golfer rolls the ball in from beside the cup (a hole in
  // one): the Round Over card is up.
  void playToTheCard(bool randomHoles = false) {
    ASSERT_NO_FATAL_FAILURE(saveOnTheLastHole(randomHoles));
    ASSERT_NO_FATAL_FAILURE(resumeToTheCard(randomHoles));
  }

  // The round of `players` golfers started and saved on its first tee; the record moved to the
  // round's last hole.
  void saveOnTheLastHole(bool randomHoles = false, int players = 1) {
    app::controller& g = *c;
    g.showNewGamePanel();
    g.newGamePlayers.selectCellWithTag(players);
    g.changePlayers();
    g.newGameCourse.selectItemWithTag(randomHoles ? 99 : 1);
    g.changeDescription();
    g.newGameDiff.selectItemWithTag(1);
    g.changeDescription2();
    g.newGameType.selectCellWithTag(0);
    g.changeMode();
    g.newGameMatchStroke.selectItemWithTag(0);
    ASSERT_TRUE(g.newGame()) << (alerts.shown.empty() ? "" : alerts.shown.back().message);
    tick();
    g.saveGame();
    g.releasePendingView();
    ASSERT_EQ(store.integerForKey("sgGameSaved"), 1);
    if (randomHoles) {
      // The list's last hole, on its own course.
      store.setInteger("sgHoleOn", store.integerForKey("sgRandomLevels-17"));
      store.setInteger("sgCourse", store.integerForKey("sgRandomCourses-17"));
    } else {
      store.setInteger("sgHoleOn", 18);
    }
    ASSERT_TRUE(store.synchronize());
  }

  // The saved round resumed on its last hole; each golfer rolls the ball in from beside the cup
  // (a hole in one): the Round Over card is up.
  void resumeToTheCard(bool randomHoles = false) {
    app::controller& g = *c;
    const int lastHole = store.integerForKey("sgHoleOn");
    g.loadGame();
    ASSERT_TRUE(g.gameView);
    ASSERT_EQ(g.gameView->levelNumber, lastHole);
    ASSERT_EQ(g.gameView->type, randomHoles ? 20 : 0);
    g.onlineTick();  // the view sends its rounds through the online service
    view::glView& v = *g.gameView;
    for (int i = 0; i < 5; ++i) tick();
    v.flyByOn = false;
    for (int holed = 0; holed < v.players; ++holed) {
      testsupport::tapIn(v, v.playerOn, 1.0f);
      for (int i = 0; i < 200 * 63 && g.gameView && v.inputUp != 1; ++i) {
        tick();
        if (v.waitingForKey == 1) {
          v.keyDown(' ');
          v.keyUp(' ');
          if (holed + 1 < v.players) break;  // the next golfer's turn
        }
      }
      for (int i = 0; i < 5 && holed + 1 < v.players; ++i) tick();
    }
    ASSERT_TRUE(g.gameView);
    ASSERT_EQ(v.inputUp, 1);
    ASSERT_TRUE(v.scorePanel && v.scorePanel->open);
  }

  // The player's Submit on the card, and the tick that closes the round.
  void submit(const std::string& name) {
    view::glView& v = *c->gameView;
    ASSERT_TRUE(v.scorePanel && v.scorePanel->open);
    v.scorePanel->names[0] = name;
    v.releaseInput();
    tick();
    ASSERT_FALSE(c->gameView);
  }

  fs::path folder;
  platform::UserDefaults store;
  fs::path resourcesDir;
  platform::FixedClock clock{1700000000, 0.0};
  platform::RecordingSoundBank sounds;
  platform::FakeMusicPlayer music;
  platform::ScriptedAlerts alerts;
  std::unique_ptr<view::Renderer> renderer = std::make_unique<view::NullRenderer>();
  std::unique_ptr<app::controller> c;
};

// What the round counted on this profile: the round log, the hole-in-one log and the greens.
struct Counts {
  int games = 0, holesInOne = 0, greenAttempts = 0, greenHits = 0;
  bool operator==(const Counts&) const = default;
};
Counts countsOf(const platform::UserDefaults& d) {
  return {d.integerForKey("lgGames"), d.integerForKey("hioHoles"), d.integerForKey("fgGreenAttempts"),
          d.integerForKey("fgGreenHits")};
}
std::ostream& operator<<(std::ostream& out, const Counts& c) {
  return out << "games " << c.games << ", holes in one " << c.holesInOne << ", greens " << c.greenHits << "/"
             << c.greenAttempts;
}

// The profile as a crash leaves it: a copy of every file in it, as it stands.
void copyProfile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::remove_all(to, ec);
  fs::create_directories(to, ec);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  ASSERT_FALSE(ec) << ec.message();
}

struct HookGuard {
  ~HookGuard() { platform::setWriteFaultHook({}); }
};

}  // namespace

// Ctrl+Q or the window's close button with the card up (both quit through the same save), then
// a second quit at the card brought back: each start finds the round at its card, with the last
// hole's hole in one and green counted once, and the round is logged once when the player
// finally submits it.
TEST(RoundEnd, QuittingAtTheCardBringsTheCardBackAndCountsTheRoundOnce) {
  for (const bool randomHoles : {false, true}) {
    SCOPED_TRACE(randomHoles ? "Random 18 Holes" : "18 holes");
    const fs::path profile = testsupport::freshDir(randomHoles ? "round-end-quit-random" : "round-end-quit");
    Counts atCard;
    int total = 0, cardCourse = 0;
    {
      Process first(profile);
      first.start();
      ASSERT_NO_FATAL_FAILURE(first.playToTheCard(randomHoles));
      atCard = countsOf(first.store);
      total = first.c->gameView->overallScore[0];
      cardCourse = first.c->gameView->course;  // a list round's card is on its list's board
      EXPECT_EQ(atCard.holesInOne, 1);
      EXPECT_EQ(atCard.games, 0);
      // What a crash at the card would find: the round kept at its card already.
      platform::UserDefaults onDisk(profile / "UserDefaults.json");
      EXPECT_EQ(onDisk.integerForKey("sgGameSaved"), 1);
      EXPECT_EQ(onDisk.integerForKey("sgRoundOver"), 1);
      EXPECT_EQ(countsOf(onDisk), atCard);
      // Quit (the main loop asks first, then ends).
      EXPECT_TRUE(first.c->saveForQuit());
      first.c->applicationWillTerminate();
    }
    for (int start = 0; start < 2; ++start) {
      SCOPED_TRACE(start == 0 ? "the first start after the quit" : "quit again at the card brought back");
      Process next(profile);
      app::controller& c = next.start();
      EXPECT_EQ(countsOf(next.store), atCard);
      ASSERT_TRUE(c.loadButton.enabled) << "Resume Saved Game is offered";
      c.loadGame();
      ASSERT_TRUE(c.gameView);
      view::glView& v = *c.gameView;
      EXPECT_EQ(v.inputUp, 1);
      ASSERT_TRUE(v.scorePanel && v.scorePanel->open) << "back at the card";
      EXPECT_EQ(v.overallScore[0], total);
      EXPECT_EQ(v.scScore[0][18], 1);
      EXPECT_EQ(v.course, cardCourse);
      if (!randomHoles) {
        EXPECT_EQ(v.levelNumber, 19);
      }
      EXPECT_EQ(v.scorePanel->buttonTitle, "Submit Score and View List");
      for (int i = 0; i < 10; ++i) next.tick();
      EXPECT_EQ(v.inputUp, 1) << "the card waits for the player";
      EXPECT_EQ(countsOf(next.store), atCard) << "nothing is counted again by bringing the card back";
      if (start == 0) {
        EXPECT_TRUE(c.saveForQuit());
        c.applicationWillTerminate();
        continue;
      }
      ASSERT_NO_FATAL_FAILURE(next.submit("Card Holder"));
      c.releaseHighScores();
    }
    platform::UserDefaults after(profile / "UserDefaults.json");
    Counts expected = atCard;
    expected.games = 1;
    EXPECT_EQ(countsOf(after), expected);
    EXPECT_EQ(after.integerForKey("lgScore-1"), total);
    EXPECT_EQ(after.stringForKey("lgName-1"), "Card Holder");
    EXPECT_EQ(after.integerForKey("sgGameSaved"), 0);
  }
}

// The program dies at each step of the round's end (before it, with the round queued to send but
// the settings not yet written, the same once the server has taken it, with the settings written
// but the round not yet sent, and after everything), then starts again: the round is finished
// again where it is still at its card, and the server and the profile hold it once.
TEST(RoundEnd, ACrashAtAnyStepOfTheRoundsEndCountsTheRoundOnceHereAndOnTheServer) {
  enum class Crash { AtTheCard, QueuedNotSent, QueuedAndSent, SettingsWrittenNotSent, NoCrash };
  struct Case {
    const char* name;
    Crash crash;
    bool backAtTheCard;
  };
  const Case cases[] = {
      {"no crash", Crash::NoCrash, false},
      {"at the card, before the round's end", Crash::AtTheCard, true},
      {"round queued to send, settings not written", Crash::QueuedNotSent, true},
      {"round queued and taken by the server, settings not written", Crash::QueuedAndSent, true},
      {"settings written, round not yet sent", Crash::SettingsWrittenNotSent, false},
  };
  HookGuard unhook;
  int k = 0;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const fs::path dir = testsupport::freshDir("round-end-crash-" + std::to_string(k++));
    scoreserver::ScoreStore server_store((dir / "scores.sqlite").string());
    ASSERT_TRUE(server_store.ok());
    scoreserver::ScoreServer server(server_store);
    const int port = server.start("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    const fs::path profile = dir / "profile", crashed = dir / "crashed";
    fs::create_directories(profile);

    Counts atCard;
    {
      Process first(profile);
      app::controller& c = first.start(base);
      ASSERT_NO_FATAL_FAILURE(first.playToTheCard());
      ASSERT_EQ(c.gameView->scorePanel->eligibility, "") << "the round is one that is submitted";
      atCard = countsOf(first.store);
      bool crashedYet = false;
      // The crash: the profile copied as it stands, and nothing more reaches the server.
      auto crashNow = [&] {
        crashedYet = true;
        c.online_->shutdown();
        copyProfile(profile, crashed);
      };
      const fs::path settings = profile / "UserDefaults.json";
      switch (test.crash) {
        case Crash::AtTheCard:
          crashNow();
          break;
        case Crash::QueuedNotSent:
        case Crash::QueuedAndSent:
          // Just before the settings are written at the round's end.
          platform::setWriteFaultHook([&](const fs::path& file) {
            if (crashedYet || file != settings) return 0;
            if (test.crash == Crash::QueuedAndSent) {
              EXPECT_TRUE(c.online_->waitUntilDrained(10s));
              EXPECT_EQ(c.online_->unsentRounds(), 0);
            }
            crashNow();
            return 0;
          });
          break;
        case Crash::SettingsWrittenNotSent:
          // The sending is stopped before the settings are written; they are, and then it dies.
          platform::setWriteFaultHook([&](const fs::path& file) {
            if (file == settings && c.online_) c.online_->shutdown();
            return 0;
          });
          break;
        case Crash::NoCrash: break;
      }
      if (test.crash != Crash::AtTheCard) {
        ASSERT_NO_FATAL_FAILURE(first.submit("Crash Tester"));
        platform::setWriteFaultHook({});
        if (test.crash == Crash::SettingsWrittenNotSent) crashNow();
        if (test.crash == Crash::NoCrash) {
          first.drainOnline();
          crashNow();
        }
      }
      ASSERT_TRUE(crashedYet);
    }

    // The next start, on the profile as the crash left it.
    Process next(crashed);
    app::controller& c = next.start(base);
    next.drainOnline();  // rounds kept from the last run go first
    EXPECT_EQ(c.loadButton.enabled, test.backAtTheCard);
    if (c.loadButton.enabled) {
      c.loadGame();
      ASSERT_TRUE(c.gameView);
      ASSERT_TRUE(c.gameView->scorePanel && c.gameView->scorePanel->open) << "back at the card";
      c.onlineTick();
      ASSERT_NO_FATAL_FAILURE(next.submit("Crash Tester"));
      c.releaseHighScores();
    }
    next.drainOnline();
    Counts expected = atCard;
    expected.games = 1;
    EXPECT_EQ(countsOf(next.store), expected);
    EXPECT_EQ(next.store.integerForKey("sgGameSaved"), 0);
    EXPECT_EQ(c.online_->unsentRounds(), 0);
    c.finishOnline();
    EXPECT_EQ(server_store.count("rounds"), 1) << "the server keeps the round once";
    server.stop();
  }
}

// The disk is full when the round's end writes the settings: the player is told, the round's
// records stay in memory and are written once the disk has room; a quit before then says the
// finished round's records are not written, and the file still holds the round at its card.
TEST(RoundEnd, AFullDiskAtTheRoundsEndIsToldAndTheRoundIsWrittenWhenItCanBe) {
  HookGuard unhook;
  const fs::path profile = testsupport::freshDir("round-end-full-disk");
  const fs::path settings = profile / "UserDefaults.json";
  Process first(profile);
  app::controller& c = first.start();
  ASSERT_NO_FATAL_FAILURE(first.playToTheCard());
  const Counts atCard = countsOf(first.store);
  bool full = true;
  platform::setWriteFaultHook([&](const fs::path& file) { return full && file == settings ? ENOSPC : 0; });
  const size_t alertsBefore = first.alerts.shown.size();
  ASSERT_NO_FATAL_FAILURE(first.submit("Full Disk"));
  ASSERT_GT(first.alerts.shown.size(), alertsBefore);
  bool told = false;
  for (size_t i = alertsBefore; i < first.alerts.shown.size(); ++i)
    if (first.alerts.shown[i].title == "The round could not be written") {
      told = true;
      EXPECT_NE(first.alerts.shown[i].message.find("No space left on device"), std::string::npos);
      EXPECT_NE(first.alerts.shown[i].message.find(settings.string()), std::string::npos);
    }
  EXPECT_TRUE(told);
  EXPECT_TRUE(c.roundUnwritten);
  c.releaseHighScores();
  // In memory the round is recorded; on disk it still waits at its card.
  EXPECT_EQ(first.store.integerForKey("lgGames"), 1);
  {
    platform::UserDefaults onDisk(settings);
    EXPECT_EQ(onDisk.integerForKey("sgGameSaved"), 1);
    EXPECT_EQ(onDisk.integerForKey("sgRoundOver"), 1);
    EXPECT_EQ(countsOf(onDisk), atCard);
  }
  // A quit now is told what it would lose.
  EXPECT_FALSE(c.saveForQuit());
  EXPECT_EQ(c.quitSaveTitle, "The finished round could not be written");
  // The game tries again every few seconds; once the disk has room the round is written.
  for (int i = 0; i < 400; ++i) {
    first.clock.advance(app::kRenderInterval);
    c.keepTryingStore();
  }
  EXPECT_TRUE(c.roundUnwritten);
  full = false;
  for (int i = 0; i < 400 && c.roundUnwritten; ++i) {
    first.clock.advance(app::kRenderInterval);
    c.keepTryingStore();
  }
  EXPECT_FALSE(c.roundUnwritten);
  platform::UserDefaults onDisk(settings);
  EXPECT_EQ(onDisk.integerForKey("sgGameSaved"), 0);
  EXPECT_EQ(onDisk.integerForKey("lgGames"), 1);
  EXPECT_EQ(onDisk.stringForKey("lgName-1"), "Full Disk");
  EXPECT_EQ(onDisk.integerForKey("hioHoles"), atCard.holesInOne);
}

// A round saved under the longest names the rule takes by bytes, the first name changed in
// Player Names meanwhile, the program started again: the Saved Round question and the resumed
// round call the golfer what the round did, the round is saved again under that name, and the
// round's end keeps it in the high scores and the round log and sends it to the score server.
TEST(RoundEnd, ARoundResumedUnderTheLongestNamesGoesOnAndIsSentUnderThem) {
  using nametable::repeated;
  const struct {
    const char* what;
    std::string name;
  } rows[] = {
      {"20 emoji families, 500 bytes", repeated(nametable::kFamily, 20)},
      {"20 Sharada characters of ten four-byte code points, 800 bytes",
       repeated("\U00011191\U000111B3\U000111B6\U000111B4\U000111B7\U000111B5\U000111B8\U00011180"
                "\U00011182\U000111BF",
                20)},
      {"20 Hangul syllables typed as jamo with trailing consonants, 600 bytes decomposed",
       repeated("\u1100\u1161" + repeated("\u11A8", 8), 20)},
      {"20 Greek letters with three marks typed decomposed",
       repeated("\u03B1\u0313\u0301\u0345", 10) + repeated("\u03C9\u0314\u0342\u0345", 10)},
  };
  int k = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const names::NameJudgement judged = names::judgeName(row.name);
    ASSERT_TRUE(judged.name) << judged.why;
    ASSERT_EQ(names::nameCharacters(row.name), names::kMaxNameCharacters);
    ASSERT_LE(row.name.size(), static_cast<size_t>(names::kMaxKeptNameBytes));
    const fs::path dir = testsupport::freshDir("round-end-long-name-" + std::to_string(k++));
    scoreserver::ScoreStore serverStore((dir / "scores.sqlite").string());
    ASSERT_TRUE(serverStore.ok());
    scoreserver::ScoreServer server(serverStore);
    const int port = server.start("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    const fs::path profile = dir / "profile";
    fs::create_directories(profile);
    auto setFirstName = [](platform::UserDefaults& d, const std::string& name) {
      d.setInteger("setNamesYet", 1);
      d.setString("name-0", name);
      d.setInteger("nameremember-0", 1);
      d.setString("name-1", "Bo");
      d.setInteger("nameremember-1", 1);
      d.setInteger("customNames", 1);
      ASSERT_TRUE(d.synchronize());
    };
    {
      Process first(profile);
      setFirstName(first.store, row.name);
      app::controller& c = first.start(base);
      c.newGameCustomNames.state = 1;
      ASSERT_NO_FATAL_FAILURE(first.saveOnTheLastHole(false, 2));
      first.c->finishOnline();
    }

    // The first name is changed in Player Names; the program starts again.
    Process next(profile);
    setFirstName(next.store, "Zed");
    app::controller& c = next.start(base);
    next.alerts.answers = {2};  // Cancel
    const size_t asked = next.alerts.shown.size();
    c.newGame();
    ASSERT_EQ(next.alerts.shown.size(), asked + 1);
    EXPECT_EQ(next.alerts.shown.back().title, "Saved Round");
    EXPECT_NE(next.alerts.shown.back().message.find(" players: " + row.name + " 0 strokes, Bo 0 strokes"),
              std::string::npos)
        << next.alerts.shown.back().message;
    ASSERT_NO_FATAL_FAILURE(next.resumeToTheCard());
    view::glView& v = *c.gameView;
    EXPECT_EQ(v.names[0], row.name);
    EXPECT_EQ(v.names[1], "Bo");
    // Saved again at the card, it keeps the name it was played under.
    v.saveGame();
    {
      view::SavedGame again;
      std::string problem;
      ASSERT_TRUE(view::readSavedGame(next.store, again, &problem)) << problem;
      EXPECT_EQ(again.names[0], row.name);
    }
    // The card's box starts with that name, and the round's end keeps and sends it.
    EXPECT_EQ(v.scorePanel->names[0], row.name);
    EXPECT_NE(v.scorePanel->resultLines[0].find(row.name), std::string::npos) << v.scorePanel->resultLines[0];
    const int course = v.course, mode = v.gameMode;
    ASSERT_NO_FATAL_FAILURE(next.submit(v.scorePanel->names[0]));  // the box as it starts
    c.releaseHighScores();
    next.drainOnline();
    EXPECT_EQ(next.store.stringForKey("name-0"), row.name);
    bool logged = false, kept = false;
    for (int n = 1; n <= 2; ++n) logged = logged || next.store.stringForKey("lgName-" + std::to_string(n)) == row.name;
    for (int r = 0; r < view::kHighScoreRows; ++r)
      kept = kept || next.store.stringForKey(view::localScoreKey(course, r, mode, 2)) == row.name;
    EXPECT_TRUE(logged) << "the round log names the golfer";
    EXPECT_TRUE(kept) << "the local high scores name the golfer";
    EXPECT_EQ(c.online_->unsentRounds(), 0);
    c.finishOnline();
    const std::optional<std::string> board = serverStore.boardText(course, 0, -1);
    ASSERT_TRUE(board);
    const std::optional<std::string> sent = names::normalisedName(names::boardName(row.name));
    ASSERT_TRUE(sent);
    EXPECT_NE(board->find(*sent), std::string::npos) << *board;
    server.stop();
  }
}
