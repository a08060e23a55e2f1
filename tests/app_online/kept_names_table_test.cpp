// The longest name of each script the players' name rule takes, and the longest by bytes, through
// every file and record the game keeps a name in: each written, read back as after a restart (a
// fresh store on the same file), and found whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/online/parsers.h"
#include "app/online/unsent_rounds.h"
#include "names/player_name.h"
#include "platform/user_defaults.h"
#include "tests/support/longest_names.h"
#include "tests/support/test_support.h"
#include "tools/scoreserver/score_store.h"
#include "view/scoring/game_logs.h"
#include "view/scoring/high_scores.h"
#include "view/scoring/saved_game.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> namesToKeep() {
  std::vector<std::string> all = longestnames::byBytes();
  for (const std::string& name : longestnames::longestOfEachScript()) all.push_back(name);
  return all;
}

}  // namespace

TEST(KeptNamesTable, EveryPlaceThatKeepsANameReadsItBackWhole) {
  const fs::path dir = testsupport::freshDir("kept-names-table");
  const fs::path profile = dir / "UserDefaults.json";
  const std::vector<std::string> all = namesToKeep();
  ASSERT_GT(all.size(), 20u);

  // Written by the game: the profile's name boxes, a saved round of four golfers at a time, the
  // local high scores and the statistics.
  {
    platform::UserDefaults d(profile);
    for (size_t i = 0; i < all.size(); ++i) {
      d.setString("name-" + std::to_string(i % 4), all[i]);
      view::RoundLogRecord log;
      log.name = all[i];
      view::appendRoundLog(d, log);
      d.setString(view::localScoreKey(1, static_cast<int>(i % view::kHighScoreRows), 1, 2), all[i]);
    }
    ASSERT_TRUE(d.synchronize());
  }
  std::vector<online::UnsentRound> kept;
  std::vector<online::CountedRound> counted;
  for (size_t i = 0; i < all.size(); ++i) {
    online::UnsentRound u;
    u.key = online::roundKey("00112233445566" + std::to_string(10 + i), 0);
    u.round.name = names::boardName(all[i]);
    kept.push_back(u);
    counted.push_back(online::CountedRound{u.key, 7, 1 + static_cast<int>(i % 4), u.round.name});
  }
  const std::string file = online::formatUnsentRounds(kept) + online::formatCountedRounds(counted);

  // Read back as the next start reads them.
  platform::UserDefaults d(profile);
  const int games = d.integerForKey("lgGames");
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(all[i]);
    if (i + 4 >= all.size()) {
      EXPECT_EQ(d.stringForKey("name-" + std::to_string(i % 4)), all[i]) << "Player Names";
    }
    EXPECT_EQ(d.stringForKey("lgName-" + std::to_string(games - static_cast<int>(all.size() - 1 - i))), all[i])
        << "statistics";
    if (i + view::kHighScoreRows >= all.size()) {
      EXPECT_EQ(d.stringForKey(view::localScoreKey(1, static_cast<int>(i % view::kHighScoreRows), 1, 2)), all[i])
          << "local high scores";
    }
  }
  const std::vector<online::UnsentRound> keptBack = online::parseUnsentRounds(file);
  const std::vector<online::CountedRound> countedBack = online::parseCountedRounds(file);
  ASSERT_EQ(keptBack.size(), all.size()) << "kept rounds";
  ASSERT_EQ(countedBack.size(), all.size()) << "counted rounds";
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(keptBack[i].round.name, names::boardName(all[i]));
    EXPECT_EQ(countedBack[i].name, names::boardName(all[i]));
  }

  // A saved round of four golfers, resumed after a restart.
  for (size_t first = 0; first < all.size(); first += 4) {
    view::SavedGame g;
    g.players = 4;
    g.namesKept = g.customNames = true;
    g.roundId = "0123456789abcdef";
    for (size_t p = 0; p < 4; ++p) g.names[p] = all[(first + p) % all.size()];
    {
      platform::UserDefaults store(dir / "saved.json");
      ASSERT_TRUE(view::writeSavedGame(store, g));
    }
    platform::UserDefaults store(dir / "saved.json");
    view::SavedGame back;
    std::string problem;
    ASSERT_TRUE(view::readSavedGame(store, back, &problem)) << problem;
    for (size_t p = 0; p < 4; ++p) EXPECT_EQ(back.names[p], g.names[p]) << "the saved round";
  }

  // The score board the server writes, as the game keeps it in its cache and reads it.
  scoreserver::ScoreStore server((dir / "scores.sqlite").string());
  ASSERT_TRUE(server.ok());
  for (size_t i = 0; i < all.size(); ++i) {
    const std::string sent = *names::normalisedName(names::boardName(all[i]));
    scoreserver::RoundRecord round;
    round.name = sent;
    round.score = 60 + static_cast<int>(i);
    round.course = 3;
    round.version = "2.36";
    const auto code = server.issueCode(sent, round.score, round.course);
    ASSERT_TRUE(code) << all[i];
    round.code = *code;
    ASSERT_EQ(server.recordRound(round), "") << all[i];
  }
  const std::optional<std::string> board = server.boardText(3, 0, 0);
  ASSERT_TRUE(board);
  const online::BoardParse parsed = online::parseBoard(*board);
  EXPECT_TRUE(parsed.wellFormed);
  ASSERT_EQ(parsed.entries.size(), std::min<size_t>(all.size(), 20));
  for (size_t i = 0; i < parsed.entries.size(); ++i)
    EXPECT_EQ(parsed.entries[i].name, *names::normalisedName(names::boardName(all[i]))) << "the score board";
}
