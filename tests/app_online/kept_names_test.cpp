// The longest names the players' name rule takes, by bytes, through every place the game keeps a
// name: Player Names (the profile), a saved round resumed after a restart under names changed
// since, the Round Over card, the rounds kept while the score server is down (sent at the next
// start), the local High Scores, the statistics, the last golfer and the score board's cache. Each
// is written, read back as after a restart, and sent, and comes back whole everywhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/online/cache.h"
#include "app/online/parsers.h"
#include "app/online/requests.h"
#include "app/online/unsent_rounds.h"
#include "names/player_name.h"
#include "tests/app_online/game_run.h"
#include "tests/online/closed_port.h"
#include "tests/support/longest_names.h"
#include "tools/scoreserver/score_server.h"
#include "tools/scoreserver/score_store.h"
#include "view/scoring/high_scores.h"

namespace {

namespace fs = std::filesystem;

bool mentions(const std::string& text, const std::string& words) { return text.find(words) != std::string::npos; }

}  // namespace

TEST(KeptNames, TheLongestNamesAreKeptWholeThroughASavedRoundARestartAndTheScoreServer) {
  // Four golfers under the longest names by bytes: the rule's bound, the longest emoji sequence
  // twenty times, a joined family twenty times, and a real Tamil name of 67 bytes.
  const std::vector<std::string> golfers = longestnames::byBytes();
  ASSERT_EQ(golfers.size(), 4u);
  for (const std::string& name : golfers)
    ASSERT_TRUE(names::validName(names::boardName(name))) << names::judgeName(names::boardName(name)).why;
  const fs::path dir = testsupport::freshDir("kept-names");
  const fs::path profile = dir / "profile";
  fs::create_directories(profile);
  const std::string down = "http://127.0.0.1:" + std::to_string(onlinetest::closedPort());

  // The names are typed in Player Names, and a round of 18 holes is started under them and saved
  // on its last tee.
  {
    GameRun first(profile, down);
    app::controller& c = *first.c;
    first.chooseNewGame(4);
    c.newGameCustomNames.state = 1;
    c.changeCustomNames();
    for (size_t p = 0; p < 4; ++p) c.nameBox[p] = golfers[p];
    c.closeplayerNames2();
    ASSERT_FALSE(c.customNamePanel.visible) << c.nameBoxRefusal(0);
    ASSERT_TRUE(c.newGame());
    first.tick();
    ASSERT_TRUE(c.gameView);
    for (size_t p = 0; p < 4; ++p) EXPECT_EQ(c.gameView->names[p], golfers[p]);
    c.saveGame();
    c.releasePendingView();
    first.store.setInteger("sgHoleOn", 18);
    ASSERT_TRUE(first.store.synchronize());
  }

  // After a restart Player Names holds every name whole; the first is changed, and New Game asks
  // about the saved round, naming its golfers as the round called them.
  {
    GameRun second(profile, down);
    app::controller& c = *second.c;
    c.showNewGamePanel();
    c.newGameCustomNames.state = 1;
    c.changeCustomNames();
    for (size_t p = 0; p < 4; ++p) EXPECT_EQ(c.nameBox[p], golfers[p]) << "Player Names, box " << p + 1;
    c.nameBox[0] = "Someone Else";
    c.closeplayerNames2();
    ASSERT_FALSE(c.customNamePanel.visible);
    second.alerts.answers.push_back(0);  // Resume Saved Round
    c.newGame();
    ASSERT_FALSE(second.alerts.shown.empty());
    const std::string question = second.alerts.shown.back().message;
    EXPECT_EQ(second.alerts.shown.back().title, "Saved Round");
    for (const std::string& name : golfers) EXPECT_TRUE(mentions(question, name)) << question;
    EXPECT_FALSE(mentions(question, "Someone Else")) << question;
    EXPECT_FALSE(mentions(question, "Player 1")) << question;
    ASSERT_TRUE(c.gameView);
    c.onlineTick();  // the view sends its rounds through the online service
    EXPECT_EQ(c.gameView->levelNumber, 18);
    for (size_t p = 0; p < 4; ++p) EXPECT_EQ(c.gameView->names[p], golfers[p]) << "the resumed round, golfer " << p + 1;

    // The round ends with the score server down: the card names the golfers as the round did,
    // and every round is kept to be sent.
    ASSERT_NO_FATAL_FAILURE(second.holeOutAll());
    view::glView& v = *c.gameView;
    for (size_t p = 0; p < 4; ++p) EXPECT_EQ(v.scorePanel->names[p], golfers[p]) << "the card, golfer " << p + 1;
    v.releaseInput();
    second.tick();
    second.drainOnline();
    ASSERT_FALSE(c.gameView);
    c.releaseHighScores();
    EXPECT_EQ(c.online_->unsentRounds(), 4);
    EXPECT_EQ(second.store.stringForKey("lastgolfer"), golfers[0]);
    c.applicationWillTerminate();
  }

  // The next start finds the score server up: every kept round is sent once, under its name.
  scoreserver::ScoreStore serverStore((dir / "scores.sqlite").string());
  ASSERT_TRUE(serverStore.ok());
  scoreserver::ScoreServer server(serverStore);
  const int port = server.start("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  {
    GameRun third(profile, "http://127.0.0.1:" + std::to_string(port));
    app::controller& c = *third.c;
    EXPECT_EQ(c.online_->unsentRounds(), 4) << "kept rounds read back whole";
    third.drainOnline();
    EXPECT_EQ(c.online_->unsentRounds(), 0);
    EXPECT_EQ(serverStore.count("rounds"), 4);
    const std::optional<std::string> board = serverStore.boardText(1, 0, 0);  // course 1, Normal, all time
    ASSERT_TRUE(board);
    for (const std::string& name : golfers)
      EXPECT_TRUE(mentions(*board, *names::normalisedName(names::boardName(name)))) << "on the server: " << name;

    // High Scores: the local board and statistics from the profile, the all-time board from the
    // server and from its cache, with the last golfer's row marked.
    c.newGameCourse.selectItemWithTag(1);
    c.newGameDiff.selectItemWithTag(1);
    c.highScores();
    third.drainOnline();
    const app::ui::HighScoreWindow& w = c.onlineUi.highScores;
    for (const app::ui::ScorePane* pane : {&w.local, &w.allTime}) {
      int marked = 0;
      for (const std::string& name : golfers) {
        const std::string shown = pane == &w.local ? name : online::displayName(names::boardName(name));
        bool found = false;
        for (const app::ui::ScoreRow& row : pane->rows)
          if (row.name == shown || row.name == *names::normalisedName(names::boardName(name))) {
            found = true;
            marked += row.bold ? 1 : 0;
          }
        EXPECT_TRUE(found) << (pane == &w.local ? "local" : "all-time") << " board: " << name;
      }
      EXPECT_EQ(marked, 1) << "the last golfer's row";
    }
    std::string statistics;
    for (int n = 1; n <= third.store.integerForKey("lgGames"); ++n)
      statistics += third.store.stringForKey("lgName-" + std::to_string(n)) + "\n";
    for (const std::string& name : golfers) EXPECT_TRUE(mentions(statistics, name)) << "statistics: " << name;
    c.releaseHighScores();
  }
  server.stop();

  // The board as the game keeps it for the next visit: its cache file, names whole.
  online::BoardRequest request;
  request.course = 1;
  request.difficulty = 1;
  const std::optional<std::string> cache = online::readCacheFile(profile / "Tarnwick" / online::boardCacheName(request));
  ASSERT_TRUE(cache);
  const online::BoardParse cached = online::parseBoard(*cache);
  for (const std::string& name : golfers) {
    bool found = false;
    for (const online::BoardEntry& entry : cached.entries)
      found = found || entry.name == *names::normalisedName(names::boardName(name));
    EXPECT_TRUE(found) << "the board's cache: " << name;
  }
}
