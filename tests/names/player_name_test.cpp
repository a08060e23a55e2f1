// Players' names: one rule, the same in the game's check and in the score server's answers.
// Names of every script are taken as they are spelled, up to the characters a name box holds;
// names that look blank, reversed or like another name are refused, naming the character.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "names/player_name.h"
#include "tests/names/name_table.h"
#include "tests/support/test_support.h"
#include "tools/scoreserver/score_server.h"
#include "tools/scoreserver/score_store.h"

namespace {

using scoreserver::answer;
using nametable::Row;
using nametable::repeated;
using nametable::table;
using nametable::kEngland;
using nametable::kFamily;

constexpr std::time_t kDec12 = 1797076800;  // 2026-12-12T12:00:00Z

struct Store {
  explicit Store(const std::string& name)
      : dir(testsupport::freshDir(name)), store((dir / "scores.sqlite").string(), [] { return kDec12; }) {}
  std::filesystem::path dir;
  scoreserver::ScoreStore store;
};


std::string sentName(const Row& row) { return row.typed ? names::boardName(row.text) : row.text; }

// The game's check: what it would send is judged by the one rule, and a name taken fits its box.
TEST(PlayerNames, TheGamesCheckKeepsOrRefusesEachNameNamingTheCharacter) {
  for (const Row& row : table()) {
    const std::string sent = sentName(row);
    const names::NameJudgement judged = names::judgeName(sent);
    EXPECT_EQ(judged.name, row.kept) << row.text << " (" << judged.why << ")";
    if (!row.kept) {
      EXPECT_EQ(judged.why, row.why) << row.text;
    } else if (row.typed) {
      EXPECT_LE(names::nameCharacters(row.text), names::kMaxNameCharacters) << row.text;
    }
    EXPECT_EQ(names::validName(sent), row.kept.has_value()) << row.text;
  }
}

// The server: a code is issued for each name taken, each refusal is answered with the same
// reason, and a name taken stands on the standings whole, exactly as the rule keeps it.
TEST(PlayerNames, TheServerAnswersEachNameAsTheGamesCheckDoes) {
  scoreserver::ScoreStore store(":memory:", [] { return kDec12; });
  ASSERT_TRUE(store.ok()) << store.error();
  for (const Row& row : table()) {
    const std::string sent = sentName(row);
    const auto coded = answer(store, "/Tarnwick2/hashexample.php", {{"name", sent}, {"score", "70"}, {"course", "5"}});
    if (!row.kept) {
      EXPECT_EQ(coded.body, "refused: name: " + row.why + "\n") << row.text;
      continue;
    }
    ASSERT_EQ(coded.status, 200) << row.text << ": " << coded.body;
    const auto id = store.addTournament({0, 5, 63, 1, "2099-12-31"});
    ASSERT_TRUE(id.has_value());
    const auto played = answer(store, "/Tarnwick2/tournament.php",
                               {{"name", sent}, {"score", "70"}, {"id", std::to_string(*id)}, {"round", "1"}});
    ASSERT_EQ(played.status, 200) << row.text << ": " << played.body;
    EXPECT_EQ(answer(store, "/Tarnwick2/tournament/tournament" + std::to_string(*id) + ".txt", {}).body,
              "3 70 " + *row.kept + " 2026-12-12\n")
        << row.text;
  }
}

// The count a name box shows: characters as the player sees them, whatever their bytes.
TEST(PlayerNames, CharactersAreCountedAsThePlayerSeesThem) {
  const struct {
    std::string text;
    int characters;
  } cases[] = {
      {"", 0},
      {"Jo", 2},
      {"Rene\u0301", 4},
      {kFamily, 1},
      {repeated(kEngland, 20), 20},
      {"\u1100\u1161\u11a8", 1},
      {"Zo\xeb", 3},  // a byte that does not read counts as one
  };
  for (const auto& c : cases) EXPECT_EQ(names::nameCharacters(c.text), c.characters) << c.text;
}

// A name is cut by whole characters as they are counted: a letter keeps its marks, a conjunct, a
// syllable, an emoji sequence or a flag is kept whole or not at all.
TEST(PlayerNames, CutsKeepWholeCharacters) {
  for (const nametable::Spelling& spelling : nametable::spellings()) {
    SCOPED_TRACE(spelling.what);
    const std::string name = nametable::spelled(spelling, 25);
    ASSERT_EQ(names::nameCharacters(name), 25) << "each character of the spelling is one as the rule counts";
    for (int count = 0; count <= 26; ++count)
      EXPECT_EQ(names::cutToCharacters(name, count), nametable::spelled(spelling, std::min(count, 25))) << count;
  }
  EXPECT_EQ(names::cutToCharacters("Jo", -1), "");
}

// The name the boards carry for what was typed: one function for the game's boxes, the local
// list and what is sent.
TEST(PlayerNames, BoardNamesReplaceBlanksAndLeadingHyphens) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "Nobody"}, {"Jo Smith", "Jo_Smith"}, {"-x", "_x"},   {"--x-y", "__x-y"},       {"ab-c d", "ab-c_d"},
      {"-", "_"},     {"Jo", "Jo"},             {"x-", "x_"},   {"Al Ba-Co", "Al_Ba-Co"}, {"ab-c", "ab-c"},
      {"--x", "__x"}, {"a-b-c d", "a_b-c_d"},
  };
  for (const auto& [typed, board] : cases) EXPECT_EQ(names::boardName(typed), board) << typed;
}

// A name sent precomposed and decomposed is one player: a code fetched under one form serves a
// round sent under the other, the board shows one name, and a tournament counts one player's rounds.
TEST(PlayerNames, ComposedAndDecomposedAreOnePlayer) {
  const std::string composed = "Ren\u00e9", decomposed = "Rene\u0301";
  Store s("score-names-one-player");

  const auto coded =
      answer(s.store, "/Tarnwick2/hashexample.php", {{"name", decomposed}, {"score", "70"}, {"course", "5"}});
  ASSERT_EQ(coded.status, 200) << coded.body;
  const std::string code = coded.body.substr(0, coded.body.find('\n'));
  const auto sent = answer(s.store, "/Tarnwick2/newhighscore2.php",
                           {{"name", composed}, {"score", "70"}, {"course", "5"}, {"code", code}, {"diff", "0"},
                            {"version", "2.360000"}});
  EXPECT_EQ(sent.status, 200) << sent.body;
  EXPECT_EQ(answer(s.store, "/Tarnwick2/Highscores5.txt", {}).body, "70 " + composed + " 2026-12-12\n#1\n");

  ASSERT_EQ(s.store.addTournament({0, 5, 63, 1, "2099-12-31"}), std::optional<int>(1));
  // A tournament round's score is the running total of the tournament so far.
  auto play = [&](const std::string& name, int round, int total) {
    return answer(s.store, "/Tarnwick2/tournament.php",
                  {{"name", name}, {"score", std::to_string(total)}, {"id", "1"}, {"round", std::to_string(round)}});
  };
  EXPECT_EQ(play(composed, 1, 70).status, 200);
  EXPECT_EQ(play(decomposed, 1, 70).status, 200) << "round 1 sent again under the other form";
  EXPECT_EQ(play(decomposed, 2, 140).status, 200) << "the next round of the same player";
  EXPECT_EQ(s.store.count("tournament_rounds"), 2);
  const std::string standings = answer(s.store, "/Tarnwick2/tournament/tournament1.txt", {}).body;
  EXPECT_NE(standings.find(" 140 " + composed + " "), std::string::npos) << standings;
  EXPECT_EQ(standings.find('\n'), standings.size() - 1) << "one line: " << standings;
}

}  // namespace
