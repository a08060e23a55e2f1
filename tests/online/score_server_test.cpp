// The score server on its own: what it refuses, what it keeps, and the texts it serves.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "app/online/parsers.h"
#include "platform/web/url.h"
#include "platform/web/web_client.h"
#include "tests/support/test_support.h"
#include "tools/scoreserver/score_server.h"
#include "tools/scoreserver/score_store.h"

namespace {

using Query = std::multimap<std::string, std::string>;
using scoreserver::answer;

// The one clock every store in this file starts on. Tests move it forward in whole days of 86400
// seconds, and every date printed on a board, a standing or a code's age is taken from it.
constexpr std::time_t kDec12 = 1797076800;  // 2026-12-12T12:00:00Z

// Members are built in the order they are declared. So `dir` and `now` exist before `store` is
// built, and the store is built from `dir`'s path and a lambda that reads `now` through `this`. If
// `store` were declared first, it would read a clock that does not exist yet.
struct Store {
  explicit Store(const std::string& name)
      : dir(testsupport::freshDir(name)), now(kDec12), store((dir / "scores.sqlite").string(), [this] { return now.load(); }) {}
  std::filesystem::path dir;
  // The store reads this on every call through its clock lambda. Assigning a new value moves time
  // for every later request without building a new store.
  std::atomic<std::time_t> now;
  scoreserver::ScoreStore store;

  // Fetches a submission code the way the game does and keeps the first line of the answer. If the
  // body has no newline, `find` gives npos and the whole body is kept. A status other than 200 is
  // recorded as a failure but still returns the body.
  std::string code(const std::string& name, int score, int course) {
    const auto a = answer(store, "/Tarnwick2/hashexample.php",
                          {{"name", name}, {"score", std::to_string(score)}, {"course", std::to_string(course)}});
    EXPECT_EQ(a.status, 200) << a.body;
    return a.body.substr(0, a.body.find('\n'));
  }
  // Each round needs a code fetched for exactly its name, score and course, so a fresh one is
  // asked for every time. Only the status of `newhighscore2.php` is returned.
  int submit(const std::string& name, int score, int course, int diff) {
    const std::string c = code(name, score, course);
    return answer(store, "/Tarnwick2/newhighscore2.php",
                  {{"name", name}, {"score", std::to_string(score)}, {"course", std::to_string(course)}, {"code", c},
                   {"diff", std::to_string(diff)}, {"version", "2.360000"}})
        .status;
  }
};

// Each refused request changes a single field of an otherwise accepted round. The tail of the test
// checks the paths the server must not serve at all.
TEST(ScoreServer, RefusesBadRequests) {
  Store s("server-refusals");
  const std::string code = s.code("Jo", 70, 5);
  // The accepted round from which every refused case is derived.
  const Query good = {{"name", "Jo"}, {"score", "70"}, {"course", "5"}, {"code", code}, {"diff", "0"}, {"version", "2.360000"}};
  // `erase` on a multimap removes every value under the key. An empty `value` therefore leaves the
  // field out altogether, which is how the "no name" case is made.
  auto with = [&](const std::string& key, const std::string& value) {
    Query q = good;
    q.erase(key);
    if (!value.empty()) q.emplace(key, value);
    return q;
  };
  // "code of another player" sends Jo's code under Al's name, and "code of another course" sends
  // course 6 with a code fetched for course 5. Both show that a code is bound to the round it was
  // fetched for.
  const std::pair<Query, const char*> refused[] = {
      {with("name", ""), "no name"},
      {with("name", "Jo Smith"), "blank in name"},
      {with("name", std::string(33, 'a')), "long name"},
      {with("name", "/x"), "comment name"},
      {with("name", "a\nb"), "line feed"},
      {with("name", "Al"), "code of another player"},
      {with("score", "0"), "score 0"},
      {with("score", "1000"), "score 1000"},
      {with("score", "7x"), "score not a number"},
      {with("course", "98"), "course 98"},
      {with("course", "-1"), "course -1"},
      {with("course", "6"), "code of another course"},
      {with("diff", "3"), "difficulty 3"},
      {with("code", "0123456789abcdef0123456789abcdef"), "unknown code"},
      {with("code", "x' OR '1'='1"), "malformed code"},
      {with("version", "2.36; DROP"), "version"},
      {with("version", std::string(300, '1')), "over-long value"},
  };
  for (const auto& [query, why] : refused)
    EXPECT_EQ(answer(s.store, "/Tarnwick2/newhighscore2.php", query).status, 400) << why;
  // None of the seventeen refusals stored a round.
  EXPECT_EQ(s.store.count("rounds"), 0);
  // The unchanged round still succeeds afterwards, so no refusal used up the code.
  EXPECT_EQ(answer(s.store, "/Tarnwick2/newhighscore2.php", good).status, 200);

  // Courses out of range or written with a sign, `recent0`, a non-number month, and a path that
  // climbs out of the folder are all 404. No tournament has been added in this store, so the
  // tournament texts answer 404 as well.
  for (const char* path : {"/", "/Tarnwick2/", "/Tarnwick2/x.php", "/Tarnwick2/Highscores98.txt",
                           "/Tarnwick2/Highscores-5.txt", "/Tarnwick2/Highscores100.txt", "/Tarnwick2/Highscores+5.txt",
                           "/Tarnwick2/recent0/Highscores5.txt", "/Tarnwick2/recentx/Highscores5.txt",
                           "/Tarnwick2/tournament/tournament1.txt", "/Tarnwick2/tournament/current.txt",
                           "/Tarnwick2/../etc/passwd"})
    EXPECT_EQ(answer(s.store, path, {}).status, 404) << path;
}

TEST(ScoreServer, BothBoardScriptsKeepARoundOnceAndTheBoardsListTheBestFirst) {
  Store s("server-boards");
  const std::string code = s.code("Jo", 70, 5);
  Query q = {{"name", "Jo"}, {"score", "70"}, {"course", "5"}, {"code", code}, {"diff", "1"}, {"version", "2.360000"}};
  // The same round is sent first with the machine fields through `newhighscore.php`, then without
  // them through `newhighscore2.php`, with one code. The count that follows shows it was stored
  // once.
  Query first = q;
  first.insert({{"macos", "1070"}, {"speed", "2400000000"}, {"video", "llvmpipe_(LLVM)"}});
  EXPECT_EQ(answer(s.store, "/Tarnwick2/newhighscore.php", first).status, 200);
  EXPECT_EQ(answer(s.store, "/Tarnwick2/newhighscore2.php", q).status, 200);
  EXPECT_EQ(s.store.count("rounds"), 1);
  // Al's 7 and Bo's 120 go to difficulty 1 like Jo's. Cy's round is at difficulty 0 and so shows
  // on a different board.
  EXPECT_EQ(s.submit("Al", 7, 5, 1), 200);
  EXPECT_EQ(s.submit("Bo", 120, 5, 1), 200);  // kept, but a board shows two digits only
  EXPECT_EQ(s.submit("Cy", 65, 5, 0), 200);   // another difficulty

  // `Highscores1-5` is difficulty 1, course 5. It lists the lowest score first, each entry
  // followed by a `#place` line. Scores are padded to two digits ("7  Al"), and Bo's 120 does not
  // appear.
  const auto expert = answer(s.store, "/Tarnwick2/Highscores1-5.txt", {});
  EXPECT_EQ(expert.body, "7  Al 2026-12-12\n#1\n70 Jo 2026-12-12\n#2\n");
  const auto parse = online::parseBoard(expert.body);
  EXPECT_TRUE(parse.wellFormed);
  ASSERT_EQ(parse.entries.size(), 2u);
  EXPECT_EQ(parse.entries[0].score, 7);
  // A board name without a difficulty prefix is difficulty 0, where only Cy played.
  EXPECT_EQ(answer(s.store, "/Tarnwick2/Highscores5.txt", {}).body, "65 Cy 2026-12-12\n#1\n");
  // A board with no rounds is the single line `/empty`, not an empty body.
  EXPECT_EQ(answer(s.store, "/Tarnwick2/Highscores2-5.txt", {}).body, "/empty\n");

  // Recent boards: this month, and earlier months by number.
  EXPECT_EQ(answer(s.store, "/Tarnwick2/recent/Highscores1-5.txt", {}).body, expert.body);
  // `recent1` is the month before the clock's month, and nothing was played then.
  EXPECT_EQ(answer(s.store, "/Tarnwick2/recent1/Highscores1-5.txt", {}).body, "/empty\n");
  // Thirty-one days later the clock is in the following month. The rounds move from `recent` to
  // `recent1`, and the all-time board stays the same.
  s.now = kDec12 + 31 * 86400;  // January
  EXPECT_EQ(answer(s.store, "/Tarnwick2/recent/Highscores1-5.txt", {}).body, "/empty\n");
  EXPECT_EQ(answer(s.store, "/Tarnwick2/recent1/Highscores1-5.txt", {}).body, expert.body);
  EXPECT_EQ(answer(s.store, "/Tarnwick2/Highscores1-5.txt", {}).body, expert.body);
}

// Twenty-five players score 90 down to 66 on course 3. The board keeps the best twenty: the first
// entry is 66 (90 - 24) and the last is 85 (66 + 19). The five worst, 86 to 90, are dropped.
TEST(ScoreServer, BoardHoldsTwentyEntries) {
  Store s("server-twenty");
  for (int i = 0; i < 25; ++i) EXPECT_EQ(s.submit("P" + std::to_string(i), 90 - i, 3, 0), 200);
  const auto parse = online::parseBoard(answer(s.store, "/Tarnwick2/Highscores3.txt", {}).body);
  EXPECT_TRUE(parse.wellFormed);
  ASSERT_EQ(parse.entries.size(), 20u);
  EXPECT_EQ(parse.entries.front().score, 66);
  EXPECT_EQ(parse.entries.back().score, 85);
}

// A name of quote, bracket and SQL words is kept as plain text. The round count shows the `rounds`
// table is still there, and the board prints the name byte for byte.
TEST(ScoreServer, HostileNameIsStoredAsTextAndNeverReachesSql) {
  Store s("server-hostile");
  const std::string name = "');DROP_TABLE_rounds";  // 20 characters, as a box holds
  EXPECT_EQ(s.submit(name, 70, 5, 0), 200);
  EXPECT_EQ(s.store.count("rounds"), 1);
  EXPECT_EQ(answer(s.store, "/Tarnwick2/Highscores5.txt", {}).body, "70 " + name + " 2026-12-12\n#1\n");
}

// `hardholes.php` takes 18 dash-separated pars and scores and stores one row per hole.
TEST(ScoreServer, HoleResultsOfBothScripts) {
  Store s("server-holes");
  const Query holes = {{"course", "5"}, {"pars", "4-3-5-4-4-3-5-4-4-4-3-5-4-4-3-5-4-4"},
                       {"scores", "5-3-5-4-6-3-5-4-4-4-3-5-4-4-3-5-4-12"}};
  EXPECT_EQ(answer(s.store, "/Tarnwick2/hardholes.php", holes).status, 200);
  EXPECT_EQ(s.store.count("holes"), 18);
  // These are refused: three holes, nineteen holes, a trailing dash that leaves the eighteenth
  // value empty, a par of 0, and a value that is not a number.
  for (const char* pars : {"4-3-5", "4-3-5-4-4-3-5-4-4-4-3-5-4-4-3-5-4-4-4", "4-3-5-4-4-3-5-4-4-4-3-5-4-4-3-5-4-",
                           "4-3-5-4-4-3-5-4-4-4-3-5-4-4-3-5-4-0", "x"}) {
    Query bad = holes;
    bad.erase("pars");
    bad.emplace("pars", pars);
    EXPECT_EQ(answer(s.store, "/Tarnwick2/hardholes.php", bad).status, 400) << pars;
  }
  // `hardholes2.php` takes one field per hole: `pars1`..`pars18` and `scores1`..`scores18`.
  Query perHole = {{"course", "5"}};
  for (int h = 1; h <= 18; ++h) {
    perHole.emplace("scores" + std::to_string(h), "5");
    perHole.emplace("pars" + std::to_string(h), "4");
  }
  EXPECT_EQ(answer(s.store, "/Tarnwick2/hardholes2.php", perHole).status, 200);
  // With one hole's par missing, the whole request is refused and no row of it is stored. The
  // count that follows is 18 + 18.
  perHole.erase("pars18");
  EXPECT_EQ(answer(s.store, "/Tarnwick2/hardholes2.php", perHole).status, 400);
  EXPECT_EQ(s.store.count("holes"), 36);

  // With the round's code the results are kept once, however often they come.
  const std::string code = s.code("Jo", 70, 5);
  Query coded = holes;
  coded.emplace("code", code);
  // Holes sent with a round's code are kept once per code. Three sends add 18 rows, not 54, so the
  // total goes from 36 to 54.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(answer(s.store, "/Tarnwick2/hardholes.php", coded).status, 200);
  EXPECT_EQ(s.store.count("holes"), 54);
  // Erasing and then emplacing replaces the course. The code was fetched for course 5, so course 6
  // is refused; a code that is not a code is refused too.
  coded.erase("course");
  coded.emplace("course", "6");
  EXPECT_EQ(answer(s.store, "/Tarnwick2/hardholes.php", coded).status, 400) << "code of another course";
  coded.erase("code");
  coded.emplace("code", "nonsense");
  EXPECT_EQ(answer(s.store, "/Tarnwick2/hardholes.php", coded).status, 400);
}

TEST(ScoreServer, TournamentRoundsStandingsAndLimits) {
  Store s("server-tournament");
  // The first tournament gets id 1, and `current.txt` prints the id followed by the four given
  // values, tab-separated.
  ASSERT_EQ(s.store.addTournament({0, 5, 63, 2, "2026-12-31T18:00:00Z"}), std::optional<int>(1));
  EXPECT_EQ(answer(s.store, "/Tarnwick2/tournament/current.txt", {}).body, "1\t5\t63\t2\t2026-12-31T18:00:00Z\n");
  auto play = [&](const std::string& name, int score, int round) {
    return answer(s.store, "/Tarnwick2/tournament.php",
                  {{"name", name}, {"score", std::to_string(score)}, {"id", "1"}, {"round", std::to_string(round)}})
        .status;
  };
  // Sending the same round with the same score again counts as a retry and is answered 200. The
  // same round with another score is refused, and so is skipping to round 2 before round 1.
  EXPECT_EQ(play("Jo", 70, 1), 200);
  EXPECT_EQ(play("Jo", 70, 1), 200) << "the same round sent again is answered as stored";
  EXPECT_EQ(play("Jo", 65, 1), 400) << "round 1 again with another score";
  EXPECT_EQ(play("Al", 75, 2), 400) << "a round that is not the next for that name";
  EXPECT_EQ(play("Al", 75, 1), 200);
  EXPECT_EQ(play("Al", 143, 2), 200);
  // The rows are Jo's round 1 and Al's rounds 1 and 2; the retried and refused sends added none.
  EXPECT_EQ(s.store.count("tournament_rounds"), 3);
  // In every standing of this file, the leading number is 4 minus the rounds played, and places
  // are ordered by total minus par times rounds. Here Jo is at 70 - 63 = +7 and Al at 143 - 126 =
  // +17, so Jo comes first.
  EXPECT_EQ(answer(s.store, "/Tarnwick2/tournament/tournament1.txt", {}).body,
            "3 70 Jo 2026-12-12\n2 143 Al 2026-12-12\n");
  // Al's running totals: round 3 is 143 + 72 = 215, round 4 is 143 + 144 = 287.
  for (int r = 3; r <= 4; ++r) EXPECT_EQ(play("Al", 143 + 72 * (r - 2), r), 200);
  // Rounds 0, 5 and -1 are outside 1 to 4.
  for (const int r : {0, 5, -1}) EXPECT_EQ(play("Jo", 72, r), 400) << "round " << r;
  // Tournament 2 was never added.
  EXPECT_EQ(answer(s.store, "/Tarnwick2/tournament.php", {{"name", "Jo"}, {"score", "70"}, {"id", "2"}, {"round", "2"}}).status, 400);
  // Twenty days later is past this tournament's closing time, so even Jo's next round is refused.
  s.now = kDec12 + 20 * 86400;
  EXPECT_EQ(play("Jo", 70, 2), 400) << "after the closing date";
  // Five rows: the three above plus Al's rounds 3 and 4.
  EXPECT_EQ(s.store.count("tournament_rounds"), 5);
}

// The game sends a tournament round's score as the player's running total so far: the standings
// show the latest total (never the sum of the totals), with the par of the rounds played, whether
// the rounds were stored by this server or by an earlier one that kept them the same way.
TEST(ScoreServer, TournamentStandingsShowTheRunningTotal) {
  // Sends a tournament round to tournament 1 and returns the whole answer, so refusal texts can be
  // checked.
  auto playOn = [](scoreserver::ScoreStore& store, const std::string& name, int score, int round) {
    return answer(store, "/Tarnwick2/tournament.php",
                  {{"name", name}, {"score", std::to_string(score)}, {"id", "1"}, {"round", std::to_string(round)}});
  };
  auto standings = [](scoreserver::ScoreStore& store) {
    return answer(store, "/Tarnwick2/tournament/tournament1.txt", {}).body;
  };
  {
    Store s("server-running-total");
    // Par 54, so the totals below compare against 54 per round played.
    ASSERT_EQ(s.store.addTournament({0, 9, 54, 1, "2026-12-31T18:00:00Z"}), std::optional<int>(1));
    EXPECT_EQ(playOn(s.store, "Jo", 56, 1).status, 200);
    EXPECT_EQ(playOn(s.store, "Jo", 110, 2).status, 200);
    EXPECT_EQ(playOn(s.store, "Jo", 110, 2).status, 200) << "round 2 sent again is a retry";
    // Round 3's total of 100 is below round 2's total of 110. A running total can only grow, so it
    // is refused, with both numbers in the text.
    const auto lower = playOn(s.store, "Jo", 100, 3);
    EXPECT_EQ(lower.status, 400);
    EXPECT_EQ(lower.body, "refused: score 100 is below the running total 110 of round 2\n");
    EXPECT_EQ(playOn(s.store, "Al", 60, 1).status, 200);
    // Jo, at 110 over 2 rounds (+2), is placed above Al, at 60 over 1 round (+6).
    EXPECT_EQ(standings(s.store), "2 110 Jo 2026-12-12\n3 60 Al 2026-12-12\n");
    // As the game reads it: 2 rounds of par 54 played in 110 strokes is 2 over.
    const online::StandingsParse parsed = online::parseStandings(standings(s.store));
    ASSERT_EQ(parsed.places.size(), 2u);
    // `standingCells` turns the place back into what the game shows: 110 - 2 × 54 = +2, printed
    // after the total.
    const online::StandingCells cells = online::standingCells(1, parsed.places[0], 54);
    EXPECT_EQ(cells.rounds, "2");
    EXPECT_EQ(cells.score, "110      + 2");
    EXPECT_EQ(playOn(s.store, "Jo", 110, 3).status, 200) << "an equal total is not below";
  }
  // A database as the earlier server wrote it: the same tables, rows of running totals per round.
  const auto dir = testsupport::freshDir("server-running-total-kept");
  const std::string file = (dir / "scores.sqlite").string();
  {
    // The tables are written by hand in the layout the earlier server used, with a running total
    // in each round's row. Kim's round is dated 76800 seconds before the store's clock, which
    // falls on the previous day.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const char* sql =
        "CREATE TABLE tournaments (id INTEGER PRIMARY KEY, course INTEGER NOT NULL, par INTEGER NOT NULL,"
        " diff INTEGER NOT NULL, closes TEXT NOT NULL);"
        "CREATE TABLE tournament_rounds (tournament INTEGER NOT NULL, name TEXT NOT NULL, round INTEGER NOT NULL,"
        " score INTEGER NOT NULL, played INTEGER NOT NULL, PRIMARY KEY (tournament, name, round));"
        "INSERT INTO tournaments VALUES (1, 9, 54, 1, '2026-12-31T18:00:00Z');"
        "INSERT INTO tournament_rounds VALUES (1, 'Player_1', 1, 56, 1797000000), (1, 'Player_1', 2, 110, 1797076800),"
        " (1, 'Kim', 1, 52, 1797000000);";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  std::atomic<std::time_t> now{kDec12};
  scoreserver::ScoreStore kept(file, [&now] { return now.load(); });
  ASSERT_TRUE(kept.ok()) << kept.error();
  // Player_1 shows the latest total, 110, not 56 + 110 = 166. Kim, at 52 over one round (-2), is
  // placed above Player_1 at +2.
  EXPECT_EQ(standings(kept), "3 52 Kim 2026-12-11\n2 110 Player_1 2026-12-12\n") << "not 166";
  EXPECT_EQ(playOn(kept, "Player_1", 110, 2).status, 200) << "a retry of a round stored before";
  // 109 is below the 110 already kept for round 2.
  EXPECT_EQ(playOn(kept, "Player_1", 109, 3).status, 400);
  EXPECT_EQ(playOn(kept, "Player_1", 165, 3).status, 200);
  EXPECT_EQ(playOn(kept, "Kim", 104, 2).status, 200);
  // Kim is at 104 - 2 × 54 = -4 and Player_1 at 165 - 3 × 54 = +3, so the order is Kim first.
  EXPECT_EQ(standings(kept), "2 104 Kim 2026-12-12\n1 165 Player_1 2026-12-12\n");
}

// A code serves the round it was fetched for, once; what it stored cannot be rewritten.
TEST(ScoreServer, CodesAreBoundToTheirRoundAndUsedOnce) {
  Store s("server-forging");
  const std::string code = s.code("Alice", 95, 7);
  // Every send reuses Alice's one code. `newhighscore.php` also carries the machine fields, and
  // `speed` can be changed so a retry can differ in that field alone.
  auto send = [&](const char* script, const std::string& name, int score, int course, int diff,
                  const char* speed = "2400000000") {
    Query q = {{"name", name}, {"score", std::to_string(score)}, {"course", std::to_string(course)}, {"code", code},
               {"diff", std::to_string(diff)}, {"version", "2.360000"}};
    if (std::string_view(script) == "newhighscore.php") q.insert({{"macos", "1070"}, {"speed", speed}, {"video", "llvmpipe"}});
    return answer(s.store, std::string("/Tarnwick2/") + script, q).status;
  };
  // A different score or a different name under her code is refused before anything is stored.
  EXPECT_EQ(send("newhighscore.php", "Alice", 1, 7, 0), 400) << "another score with Alice's code";
  EXPECT_EQ(send("newhighscore2.php", "Mallory", 95, 7, 0), 400) << "another name";
  EXPECT_EQ(s.store.count("rounds"), 0);
  EXPECT_EQ(send("newhighscore.php", "Alice", 95, 7, 0), 200);
  EXPECT_EQ(send("newhighscore2.php", "Alice", 95, 7, 0), 200) << "the second script: the same round";
  // The retry carries a different speed but is still answered 200. The stored speed is read back
  // below and has not changed.
  EXPECT_EQ(send("newhighscore.php", "Alice", 95, 7, 0, "1"), 200) << "sent again: answered as stored";
  // A code already used by a round is refused for the same round at another difficulty.
  EXPECT_EQ(send("newhighscore.php", "Alice", 95, 7, 2), 400) << "the used code for another difficulty";
  EXPECT_EQ(s.store.count("rounds"), 1);
  // Three days later is past the code's lifetime. A retry of the exact round it stored is still
  // answered 200 and adds no row.
  s.now = kDec12 + 3 * 86400;
  EXPECT_EQ(send("newhighscore2.php", "Alice", 95, 7, 0), 200) << "a retry after the code's lifetime";
  EXPECT_EQ(s.store.count("rounds"), 1);

  // Reads the row straight from the file to check what was stored, not what was answered.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((s.dir / "scores.sqlite").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* row = nullptr;
  sqlite3_prepare_v2(db, "SELECT score, diff, speed FROM rounds", -1, &row, nullptr);
  ASSERT_EQ(sqlite3_step(row), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(row, 0), 95);
  EXPECT_EQ(sqlite3_column_int(row, 1), 0);
  EXPECT_EQ(sqlite3_column_int64(row, 2), 2400000000) << "the machine fields are never rewritten";
  sqlite3_finalize(row);
  sqlite3_close(db);
}

TEST(ScoreServer, RefusesWhatDoesNotFitItsField) {
  Store s("server-input");
  // The returned id is not checked. The tournament's closing time lies far past the clock.
  s.store.addTournament({0, 5, 63, 2, "2099-12-31"});
  const std::string code = s.code("Jo", 70, 5);
  const Query round = {{"name", "Jo"}, {"score", "70"}, {"course", "5"}, {"code", code}, {"diff", "0"},
                       {"version", "2.360000"}, {"macos", "1070"}, {"video", "llvmpipe"}};
  // The refused speeds are: beyond 64 bits, exactly 2^64, negative, empty, written with an
  // exponent, and written with a plus sign.
  for (const char* speed : {"99999999999999999999", "18446744073709551616", "-1", "", "1e9", "+5"}) {
    Query q = round;
    q.emplace("speed", speed);
    EXPECT_EQ(answer(s.store, "/Tarnwick2/newhighscore.php", q).status, 400) << "speed " << speed;
  }
  // 2^64 - 1, the largest value that fits, is accepted.
  Query largest = round;
  largest.emplace("speed", "18446744073709551615");
  EXPECT_EQ(answer(s.store, "/Tarnwick2/newhighscore.php", largest).status, 200);
  // Each of these byte strings is not valid UTF-8, and each is refused before a code is issued.
  for (const std::string name : {"Zo\xeb", "\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff"}) {
    const auto a = answer(s.store, "/Tarnwick2/hashexample.php", {{"name", name}, {"score", "70"}, {"course", "5"}});
    EXPECT_EQ(a.status, 400) << "a name that is not UTF-8";
  }
  // A name made of valid multi-byte sequences is accepted.
  EXPECT_EQ(answer(s.store, "/Tarnwick2/hashexample.php", {{"name", "Zo\xc3\xab\xe2\x82\xac\xf0\x9f\x8f\x8c"}, {"score", "70"}, {"course", "5"}}).status, 200);
  // The score is refused when it is far outside the range even before a round is sent.
  EXPECT_EQ(answer(s.store, "/Tarnwick2/hashexample.php", {{"name", "Jo"}, {"score", "99999999999"}, {"course", "5"}}).status, 400);
  EXPECT_EQ(answer(s.store, "/Tarnwick2/tournament.php", {{"name", "Jo"}, {"score", "70"}, {"id", "1"}, {"round", "0"}}).status, 400);
}

// Every code is read afresh from the random source (the system's, unless a test hands one in):
// 16 bytes, all of them in the code, so that codes seen tell nothing about another.
TEST(ScoreServer, CodesAreReadAfreshFromTheRandomSource) {
  const auto dir = testsupport::freshDir("server-random");
  std::vector<size_t> asked;
  unsigned char next = 0;
  scoreserver::ScoreStore fed((dir / "fed.sqlite").string(), [] { return kDec12; },
                              [&](unsigned char* bytes, size_t size) {
                                asked.push_back(size);
                                for (size_t i = 0; i < size; ++i) bytes[i] = next++;
                                return true;
                              });
  const Query ask = {{"name", "Jo"}, {"score", "70"}, {"course", "5"}};
  EXPECT_EQ(answer(fed, "/Tarnwick2/hashexample.php", ask).body, "000102030405060708090a0b0c0d0e0f\n");
  EXPECT_EQ(answer(fed, "/Tarnwick2/hashexample.php", ask).body, "101112131415161718191a1b1c1d1e1f\n");
  // The source was asked once per code, for 16 bytes each time.
  EXPECT_EQ(asked, (std::vector<size_t>{16, 16}));

  // When the source fails, the answer is 500 and no `codes` row is written.
  scoreserver::ScoreStore failing((dir / "failing.sqlite").string(), [] { return kDec12; },
                                  [](unsigned char*, size_t) { return false; });
  EXPECT_EQ(answer(failing, "/Tarnwick2/hashexample.php", ask).status, 500) << "no weaker code instead";
  EXPECT_EQ(failing.count("codes"), 0);

  // The system's source: two servers on the same clock, and many codes, never repeat one.
  scoreserver::ScoreStore one((dir / "one.sqlite").string(), [] { return kDec12; });
  scoreserver::ScoreStore two((dir / "two.sqlite").string(), [] { return kDec12; });
  // The bounds are raised so that 200 codes from each store, all on one clock and one name, are
  // never refused.
  for (scoreserver::ScoreStore* store : {&one, &two}) store->setCodeLimits({1000, 1000, 1000, 1000});
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    for (scoreserver::ScoreStore* store : {&one, &two}) {
      const std::string code = answer(*store, "/Tarnwick2/hashexample.php", ask).body;
      // 32 hex digits plus the newline.
      ASSERT_EQ(code.size(), 33u) << "128 bits in 32 hex digits";
      // The first character that is not a hex digit is the newline at index 32.
      EXPECT_EQ(code.find_first_not_of("0123456789abcdef"), 32u);
      EXPECT_TRUE(seen.insert(code).second) << code;
    }
  }
  // The system source is also called directly, for more than one code's worth of bytes.
  unsigned char bytes[64] = {};
  EXPECT_TRUE(scoreserver::systemRandom(bytes, sizeof bytes));
}

// A refused code answers one text whatever the reason, so a refusal tells nothing about the round
// a code was issued for; the server's log says why.
TEST(ScoreServer, RefusedCodesAnswerAlikeAndTheLogSaysWhy) {
  Store s("server-code-refusals");
  std::vector<std::string> log;
  // Captures every log line. `Restore` resets the sink when the test ends, even when an ASSERT
  // leaves it early.
  scoreserver::setLogSink([&](const std::string& line) { log.push_back(line); });
  struct Restore {
    ~Restore() { scoreserver::setLogSink({}); }
  } restore;
  const std::string alice = s.code("Alice", 95, 7);
  const std::string used = s.code("Bo", 80, 7);
  const std::string old = s.code("Cy", 90, 7);
  auto send = [&](const std::string& name, int score, int course, const std::string& code) {
    return answer(s.store, "/Tarnwick2/newhighscore2.php",
                  {{"name", name}, {"score", std::to_string(score)}, {"course", std::to_string(course)},
                   {"code", code}, {"diff", "0"}, {"version", "2.360000"}});
  };
  // Bo's code is used by his round, so later it is "already used".
  ASSERT_EQ(send("Bo", 80, 7, used).status, 200);
  // Two days on, every code fetched above has expired, Alice's included.
  s.now = kDec12 + 2 * 86400;  // Cy's code has expired
  // All seven must answer one identical 400 text. Alice's code is past its lifetime here too, yet
  // the reasons must include "issued for another round", so at least one of her cases logs that
  // reason rather than expiry.
  const scoreserver::Answer refusals[] = {
      send("Alice", 94, 7, alice),                                  // another score
      send("Mallory", 95, 7, alice),                                // another name
      send("Alice", 95, 6, alice),                                  // another course
      send("Alice", 95, 7, "0123456789abcdef0123456789abcdef"),     // never issued
      send("Bo", 81, 7, used),                                      // used by another round
      send("Cy", 90, 7, old),                                       // expired
      answer(s.store, "/Tarnwick2/hardholes.php",                   // hole results of another course
             {{"course", "6"}, {"code", alice}, {"pars", "4-3-5-4-4-3-5-4-4-4-3-5-4-4-3-5-4-4"},
              {"scores", "5-3-5-4-6-3-5-4-4-4-3-5-4-4-3-5-4-12"}}),
  };
  for (const auto& a : refusals) {
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.body, refusals[0].body);
  }
  EXPECT_NE(refusals[0].body.find("unknown code"), std::string::npos) << "the game then fetches a fresh code";
  std::set<std::string> reasons;
  // A reason is the text of a log line before its first colon.
  for (const std::string& line : log) reasons.insert(line.substr(0, line.find(':')));
  EXPECT_EQ(reasons, (std::set<std::string>{"code refused (code issued for another round)",
                                            "code refused (unknown code)", "code refused (code already used)",
                                            "code refused (code expired)"}));
  // Sent with the right round, Alice's code is now refused as expired.
  EXPECT_EQ(send("Alice", 95, 7, alice).status, 400) << "expired by now as well";
  // Back on the original clock, her right round is accepted. None of the refusals above used her
  // code up.
  s.now = kDec12;
  EXPECT_EQ(send("Alice", 95, 7, alice).status, 200);
}

// A field given twice is refused by name (never the first value winning), and so is a NUL byte
// in any field.
TEST(ScoreServer, FieldsTwiceOrHoldingANulAreRefused) {
  Store s("server-fields");
  s.store.addTournament({0, 5, 63, 2, "2099-12-31"});
  const std::string code = s.code("Jo", 70, 5);
  const Query round = {{"name", "Jo"}, {"score", "70"}, {"course", "5"}, {"code", code}, {"diff", "0"},
                       {"version", "2.360000"}, {"macos", "1070"}, {"speed", "2400000000"}, {"video", "llvmpipe"}};
  const Query tournament = {{"name", "Jo"}, {"score", "70"}, {"id", "1"}, {"round", "1"}};
  // `base` is a reference, so `round` and `tournament` must outlive this array, which they do
  // within the test.
  const struct {
    const char* path;
    const Query& base;
    std::string key, value, expected;
  } cases[] = {
      {"/Tarnwick2/newhighscore.php", round, "name", "Other", "refused: name given twice\n"},
      {"/Tarnwick2/newhighscore.php", round, "score", "1", "refused: score given twice\n"},
      {"/Tarnwick2/newhighscore.php", round, "video", "x", "refused: video given twice\n"},
      {"/Tarnwick2/tournament.php", tournament, "round", "5", "refused: round given twice\n"},
      {"/Tarnwick2/hashexample.php", tournament, "name", "Dup", "refused: name given twice\n"},
  };
  // The `hashexample.php` case reuses the tournament query, which has no course. Its answer still
  // names the field that was given twice.
  for (const auto& c : cases) {
    Query q = c.base;
    q.emplace(c.key, c.value);
    const auto a = answer(s.store, c.path, q);
    EXPECT_EQ(a.status, 400) << c.key;
    EXPECT_EQ(a.body, c.expected);
  }
  // A NUL is put after each value's first character. Erase then emplace leaves the key with only
  // that one value.
  for (const char* key : {"name", "video", "version", "speed", "code", "score"}) {
    Query q = round;
    std::string value = q.find(key)->second;
    value.insert(1, 1, '\0');
    q.erase(key);
    q.emplace(key, value);
    const auto a = answer(s.store, "/Tarnwick2/newhighscore.php", q);
    EXPECT_EQ(a.status, 400) << key;
    EXPECT_EQ(a.body, std::string("refused: NUL byte in ") + key + "\n");
  }
  // A NUL inside a key is also refused, and the key is printed with `?` in place of the NUL.
  Query nulKey = round;
  nulKey.emplace(std::string("x\0y", 3), "1");
  EXPECT_EQ(answer(s.store, "/Tarnwick2/newhighscore.php", nulKey).body, "refused: NUL byte in x?y\n");
  // None of these requests stored a round or a tournament round. The unchanged round is then
  // accepted.
  EXPECT_EQ(s.store.count("rounds"), 0);
  EXPECT_EQ(s.store.count("tournament_rounds"), 0);
  EXPECT_EQ(answer(s.store, "/Tarnwick2/newhighscore.php", round).status, 200);
}

// Names never look blank, alike or reversed: no control characters (C0, DEL, C1), no blank,
// no invisible or direction-changing character.
TEST(ScoreServer, NamesWithHiddenOrDirectionCharactersAreRefused) {
  Store s("server-names");
  auto ask = [&](const std::string& name) {
    return answer(s.store, "/Tarnwick2/hashexample.php", {{"name", name}, {"score", "70"}, {"course", "5"}}).status;
  };
  // Each name hides one of the characters named beside it.
  const std::pair<std::string, const char*> refused[] = {
      {"Jo\x7f", "DEL"},
      {"Jo\xc2\x80", "U+0080"},
      {"Jo\xc2\x85", "U+0085 next line"},
      {"Jo\xc2\x9f", "U+009F"},
      {"Jo\xc2\xa0Smith", "U+00A0 no-break space"},
      {"Jo\xc2\xad", "U+00AD soft hyphen"},
      {"Jo\xe2\x80\x80", "U+2000 en quad"},
      {"Jo\xe2\x80\x8b", "U+200B zero-width space"},
      {"Jo\xe2\x80\x8c", "U+200C"},
      {"Jo\xe2\x80\x8d", "U+200D"},
      {"Jo\xe2\x80\x8e", "U+200E"},
      {"Jo\xe2\x80\x8f", "U+200F"},
      {"Jo\xe2\x80\xa8", "U+2028 line separator"},
      {"\xe2\x80\xaaJo", "U+202A"},
      {"\xe2\x80\xaeoJ", "U+202E right-to-left override"},
      {"Jo\xe2\x80\xaf", "U+202F"},
      {"Jo\xe2\x81\xa0", "U+2060 word joiner"},
      {"\xe2\x81\xa6Jo", "U+2066"},
      {"\xe2\x81\xa9Jo", "U+2069"},
      {"Jo\xe3\x80\x80", "U+3000 ideographic space"},
      {"\xef\xbb\xbfJo", "U+FEFF"},
      {"Jo\xf3\xa0\x80\x81", "U+E0001 language tag"},
  };
  for (const auto& [name, why] : refused) EXPECT_EQ(ask(name), 400) << why;
  // These ordinary names, one with an apostrophe and a hyphen, are accepted.
  for (const std::string name : {"Zo\xc3\xab", "\xc3\x89lodie", "\xe5\xb1\xb1\xe7\x94\xb0", "\xd7\xa9\xd7\xa8\xd7\x94",
                                 "Jo\xe2\x9b\xb3\xef\xb8\x8f", "O'Neil-2"})
    EXPECT_EQ(ask(name), 200) << name;
  // Only the six accepted names got a code; none of the refused ones wrote a row.
  EXPECT_EQ(s.store.count("codes"), 6);
}

TEST(ScoreServer, RestartKeepsTheData) {
  const auto dir = testsupport::freshDir("server-restart");
  const std::string file = (dir / "scores.sqlite").string();
  std::string board;
  {
    scoreserver::ScoreStore store(file);
    ASSERT_TRUE(store.ok());
    const auto a = answer(store, "/Tarnwick2/hashexample.php", {{"name", "Jo"}, {"score", "70"}, {"course", "5"}});
    // The code is the body's first 32 characters.
    const std::string code = a.body.substr(0, 32);
    EXPECT_EQ(answer(store, "/Tarnwick2/newhighscore2.php",
                     {{"name", "Jo"}, {"score", "70"}, {"course", "5"}, {"code", code}, {"diff", "0"}, {"version", "2.36"}})
                  .status,
              200);
    // The closing time is far past the clock, and the returned id is not checked.
    store.addTournament({0, 5, 63, 1, "2099-01-01"});
    board = answer(store, "/Tarnwick2/Highscores5.txt", {}).body;
  }
  // A new store on the same file must serve the same board and the tournament.
  scoreserver::ScoreStore reopened(file);
  EXPECT_EQ(answer(reopened, "/Tarnwick2/Highscores5.txt", {}).body, board);
  EXPECT_EQ(answer(reopened, "/Tarnwick2/tournament/current.txt", {}).status, 200);
  // An empty board would make the comparison above pass without showing anything.
  EXPECT_FALSE(board.empty());
}

TEST(ScoreServer, ConcurrentSubmissionsOverHttpAreAllKept) {
  const auto dir = testsupport::freshDir("server-concurrent");
  scoreserver::ScoreStore store((dir / "scores.sqlite").string());
  scoreserver::ScoreServer server(store);
  // Port 0 lets the system choose a port. `start` returns the chosen one, or a value no greater
  // than 0 on failure.
  const int port = server.start("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  // Six threads each send five rounds on course 7, 30 rounds in all, each thread with its own
  // client.
  constexpr int kThreads = 6, kRounds = 5;
  std::atomic<int> stored{0};
  std::vector<std::thread> players;
  for (int t = 0; t < kThreads; ++t) {
    players.emplace_back([&, t] {
      auto client = platform::makeCurlWebClient();
      for (int r = 0; r < kRounds; ++r) {
        const std::string name = "P" + std::to_string(t);
        const std::string score = std::to_string(60 + r);
        const auto code = client->get(base + "/Tarnwick2/hashexample.php?name=" + name + "&score=" + score + "&course=7");
        // A failed request is skipped, not retried. Only stored rounds are counted, so the check
        // below requires every one of the 30 to succeed.
        if (!code.ok()) continue;
        const auto sent = client->get(base + "/Tarnwick2/newhighscore2.php?name=" + name + "&score=" + score +
                                      "&course=7&code=" + code.body.substr(0, 32) + "&diff=0&version=2.360000");
        if (sent.ok()) ++stored;
      }
    });
  }
  for (auto& p : players) p.join();
  EXPECT_EQ(stored.load(), kThreads * kRounds);
  EXPECT_EQ(store.count("rounds"), kThreads * kRounds);
  auto client = platform::makeCurlWebClient();
  const auto board = client->get(base + "/Tarnwick2/Highscores7.txt");
  EXPECT_TRUE(board.ok());
  // Of the 30 rounds, the board shows its maximum of twenty.
  EXPECT_EQ(online::parseBoard(board.body).entries.size(), 20u);
  // Percent-encoded values arrive decoded.
  const auto code = client->get(base + "/Tarnwick2/hashexample.php?name=" + platform::percentEncode("Zo\xc3\xab&x") +
                                "&score=70&course=7");
  EXPECT_TRUE(code.ok()) << code.body;
  server.stop();
}

}  // namespace

namespace {

// Submission codes come at what players need, a code a round: an address gets them at a bounded
// rate, and an address and a name hold a bounded number not yet used by a round. Past a bound
// the answer is 429 (the game keeps its round and asks again later); using a code frees its place.
TEST(ScoreServer, SubmissionCodesAreBoundedPerAddressAndName) {
  Store s("server-code-bounds");
  // The fourth argument is the asking address. An empty address is checked further down.
  auto ask = [&](const std::string& name, const std::string& address, int score = 70) {
    return answer(s.store, "/Tarnwick2/hashexample.php",
                  {{"name", name}, {"score", std::to_string(score)}, {"course", "5"}}, address);
  };
  // The rate: a burst of 3, then (practically) none.
  s.store.setCodeLimits({100, 100, 3, 0.0001});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ask("R" + std::to_string(i), "10.0.0.1").status, 200);
  const auto limited = ask("R9", "10.0.0.1");
  EXPECT_EQ(limited.status, 429);
  EXPECT_EQ(limited.body, "too many codes: too many codes from this address in a short time; send it again later\n");
  // Each address has its own burst.
  EXPECT_EQ(ask("R9", "10.0.0.2").status, 200) << "another address has its own";

  // Unused codes per name and address, and per address.
  s.store.setCodeLimits({2, 3, 100, 100});
  EXPECT_EQ(ask("Jo", "10.0.0.3").status, 200);
  const std::string code = ask("Jo", "10.0.0.3").body.substr(0, 32);
  const auto name = ask("Jo", "10.0.0.3");
  // Jo's third unused code from this address is refused.
  EXPECT_EQ(name.status, 429);
  EXPECT_EQ(name.body,
            "too many codes: 2 codes for this name from this address not used by a round yet; send it again later\n");
  EXPECT_EQ(ask("Jo", "10.0.0.4").status, 200) << "codes held for a name by one address never refuse another";
  EXPECT_EQ(answer(s.store, "/Tarnwick2/newhighscore2.php",
                   {{"name", "Jo"}, {"score", "70"}, {"course", "5"}, {"code", code}, {"diff", "0"}, {"version", "2.36"}})
                .status,
            200);
  // The used code no longer counts, so Jo is at 1 unused code again.
  EXPECT_EQ(ask("Jo", "10.0.0.3").status, 200) << "the used code freed its place";
  EXPECT_EQ(ask("Al", "10.0.0.3").status, 200);
  // This address now holds 3 unused codes: Jo's first, Jo's latest and Al's. A fourth is refused
  // by the per-address bound.
  const auto address = ask("Ed", "10.0.0.3");
  EXPECT_EQ(address.status, 429);
  EXPECT_EQ(address.body, "too many codes: 3 codes from this address not used by a round yet; send it again later\n");
  // With no address, only the per-name bound applies.
  EXPECT_EQ(ask("Ed", "").status, 200) << "no address: bounded by name only";

  // All addresses together: 10 codes were issued by now (4 in the rate's part, 6 since).
  s.store.setCodeLimits({100, 100, 100, 100, 11});
  EXPECT_EQ(ask("Zed", "10.0.0.9").status, 200);
  const auto all = ask("Zed", "10.0.0.10");
  EXPECT_EQ(all.status, 429);
  EXPECT_EQ(all.body, "too many codes: 11 codes issued in the last day; send it again later\n");
}

// A round comes with its key (one per golfer, saved with the round from its start), so that a
// round the game sends again, whatever it could write meanwhile (a full disk at its card, then a
// resume before its last putt), is answered as the round the server holds and counted once.
TEST(ScoreServer, OneRoundPerKey) {
  Store s("server-round-key");
  // With room for only one unused code per name, getting the same code back below shows it was
  // answered again, not issued again.
  s.store.setCodeLimits({1, 100, 100, 100});  // one unused code per name: a code answered again is not counted
  auto ask = [&](const std::string& key, const std::string& name = "Jo", int score = 70, int course = 5) {
    Query q = {{"name", name}, {"score", std::to_string(score)}, {"course", std::to_string(course)}};
    if (!key.empty()) q.emplace("roundkey", key);
    return answer(s.store, "/Tarnwick2/hashexample.php", q, "10.0.0.1");
  };
  // Returns the code, or a status text that can never equal a code, so a refusal shows in the
  // comparison.
  auto codeOf = [](const scoreserver::Answer& a) { return a.status == 200 ? a.body.substr(0, 32) : "status " + std::to_string(a.status); };
  // The round and its hole results, as the game sends them after its code.
  auto sendRound = [&](const std::string& code, const std::string& name = "Jo", int score = 70) {
    const Query round = {{"name", name}, {"score", std::to_string(score)}, {"course", "5"}, {"code", code},
                         {"diff", "1"}, {"version", "2.36"}};
    Query machine = round;
    machine.insert({{"macos", "1070"}, {"speed", "2400000000"}, {"video", "llvmpipe"}});
    Query holes = {{"course", "5"}, {"code", code}, {"pars", "4-4-4-4-4-4-4-4-4-4-4-4-4-4-4-4-4-4"},
                   {"scores", "4-4-4-4-4-4-4-4-4-4-4-4-4-4-4-4-4-3"}};
    std::string statuses;
    for (const auto& [path, q] : {std::pair{"newhighscore.php", machine}, std::pair{"newhighscore2.php", round},
                                  std::pair{"hardholes.php", holes}})
      statuses += std::to_string(answer(s.store, std::string("/Tarnwick2/") + path, q).status) + " ";
    return statuses;
  };
  // A round key is 1 to 40 characters of digits and lowercase letters, as the refused and accepted
  // keys below show.
  const std::string key = "0123456789abcdefp0";

  const std::string first = codeOf(ask(key));
  EXPECT_EQ(codeOf(ask(key)), first) << "a code not used yet is answered again";
  EXPECT_EQ(sendRound(first), "200 200 200 ");
  // The game could not write that the round was sent: after a restart it sends the round again.
  const auto again = ask(key);
  EXPECT_EQ(codeOf(again), first) << again.body;
  EXPECT_EQ(sendRound(first), "200 200 200 ");
  // One round, 18 hole rows and one code after two full sends.
  EXPECT_EQ(s.store.count("rounds"), 1);
  EXPECT_EQ(s.store.count("holes"), 18);
  EXPECT_EQ(s.store.count("codes"), 1);
  // Long after its code was pruned the round is still known by its key.
  s.now = kDec12 + 10 * 86400;
  // Another key's ask, ten days later, prunes the old codes. The first key's round is still known
  // and answers its code.
  ASSERT_EQ(codeOf(ask("ffffffffffffffffp1", "Al")).size(), 32u);  // prunes the old codes
  EXPECT_EQ(codeOf(ask(key)), first);

  // The key's round kept under another name, score or course.
  for (const auto& [name, score, course] : {std::tuple{"Al", 70, 5}, std::tuple{"Jo", 71, 5}, std::tuple{"Jo", 70, 6}}) {
    const auto refused = ask(key, name, score, course);
    EXPECT_EQ(refused.status, 400) << name << " " << score << " " << course;
    EXPECT_EQ(refused.body, "refused: roundkey: this round is already kept under another name or score\n");
  }
  // Another key with the same name and score is a different round and gets its own code.
  EXPECT_EQ(codeOf(ask("0123456789abcdefp1")).size(), 32u) << "the same name and score in another golfer's round";

  // A code not used yet and the round sent again under another name: a new code, the old one dropped.
  const std::string renamed = "00000000000000aap0";
  // The first bound is raised from 1, so that both names' asks below get a code.
  s.store.setCodeLimits({10, 100, 100, 100});
  const std::string old = codeOf(ask(renamed, "Kim"));
  // The same key under a new name, while its first code is unused, gets a new code and drops the
  // old one.
  const std::string fresh = codeOf(ask(renamed, "Kai"));
  ASSERT_EQ(fresh.size(), 32u);
  EXPECT_NE(fresh, old);
  // All three sends with the dropped code are refused.
  EXPECT_EQ(sendRound(old, "Kim"), "400 400 400 ") << "the dropped code";
  EXPECT_EQ(sendRound(fresh, "Kai"), "200 200 200 ");
  // Jo's round and Kai's round.
  EXPECT_EQ(s.store.count("rounds"), 2);

  // These keys are refused: empty, uppercase, with a dash, 41 characters, a non-ASCII letter, and
  // 300 characters. Each gets the same bare "roundkey" text.
  const std::string badKeys[] = {"", "0123456789ABCDEFp0", "0123456789abcdef-p0", std::string(41, 'a'), "p\xc3\xa9",
                                 std::string(300, '0')};
  for (const std::string& bad : badKeys) {
    Query q = {{"name", "Jo"}, {"score", "70"}, {"course", "5"}, {"roundkey", bad}};
    const auto refused = answer(s.store, "/Tarnwick2/hashexample.php", q);
    EXPECT_EQ(refused.status, 400) << bad;
    EXPECT_EQ(refused.body, "refused: roundkey\n") << bad;
  }
  // Forty of the last allowed letter is still a valid key.
  EXPECT_EQ(codeOf(ask(std::string(40, 'z'))).size(), 32u) << "any 1-40 characters of [0-9a-z]";
}

// A database written by a server from before rounds had keys: its rounds stay on the boards,
// and rounds with keys are kept beside them.
TEST(ScoreServer, ADatabaseWithoutRoundKeysIsTakenAsItIs) {
  const auto dir = testsupport::freshDir("server-key-migration");
  const std::string file = (dir / "scores.sqlite").string();
  {
    // Builds `codes` and `rounds` without any round key column and with one round from the day
    // before the store's clock.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE codes (code TEXT PRIMARY KEY, name TEXT NOT NULL, score INTEGER NOT NULL,"
                           " course INTEGER NOT NULL, issued INTEGER NOT NULL, address TEXT);"
                           "CREATE INDEX codes_name ON codes (name, issued);"
                           "CREATE TABLE rounds (id INTEGER PRIMARY KEY, code TEXT NOT NULL UNIQUE,"
                           " name TEXT NOT NULL, score INTEGER NOT NULL, course INTEGER NOT NULL, diff INTEGER NOT NULL,"
                           " played INTEGER NOT NULL, version TEXT, macos INTEGER, speed INTEGER, video TEXT);"
                           "INSERT INTO codes VALUES ('00000000000000000000000000000001', 'Old', 66, 5, 1797000000, NULL);"
                           "INSERT INTO rounds (code, name, score, course, diff, played) VALUES"
                           " ('00000000000000000000000000000001', 'Old', 66, 5, 0, 1797000000);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  // Each run uses a different key, so each adds one round named New. The second run opens the
  // database as the first run left it.
  for (int run = 0; run < 2; ++run) {  // the second time on the database as this server left it
    scoreserver::ScoreStore store(file, [] { return kDec12; });
    ASSERT_TRUE(store.ok()) << store.error();
    const std::string key = "aaaaaaaaaaaaaaa" + std::to_string(run) + "p0";
    const auto a = answer(store, "/Tarnwick2/hashexample.php",
                          {{"name", "New"}, {"score", "70"}, {"course", "5"}, {"roundkey", key}});
    ASSERT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(answer(store, "/Tarnwick2/newhighscore2.php",
                     {{"name", "New"}, {"score", "70"}, {"course", "5"}, {"code", a.body.substr(0, 32)}, {"diff", "0"},
                      {"version", "2.36"}})
                  .status,
              200);
    // Asking again with the run's key answers the same code.
    EXPECT_EQ(answer(store, "/Tarnwick2/hashexample.php",
                     {{"name", "New"}, {"score", "70"}, {"course", "5"}, {"roundkey", key}})
                  .body,
              a.body);
  }
  scoreserver::ScoreStore store(file, [] { return kDec12; });
  // The old round is kept with its own date next to both new rounds, lowest score first.
  EXPECT_EQ(answer(store, "/Tarnwick2/Highscores5.txt", {}).body,
            "66 Old 2026-12-11\n#1\n70 New 2026-12-12\n#2\n70 New 2026-12-12\n#3\n");
}

// Names are bounded by the characters a player counts, not by bytes: a long one in bytes is kept
// and shown whole on the boards and standings.
TEST(ScoreServer, NamesLongInBytesAreShownWhole) {
  Store s("server-long-names");
  std::string name;
  // Each repetition is 18 bytes, so the name is 360 bytes.
  for (int i = 0; i < 20; ++i) name += "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7";  // 18 bytes
  // The store's own methods are called here, not the scripts, and the name is accepted by both.
  const auto code = s.store.issueCode(name, 70, 5);
  ASSERT_TRUE(code.has_value());
  scoreserver::RoundRecord round;
  round.name = name;
  round.score = 70;
  round.course = 5;
  round.code = *code;
  round.version = "2.36";
  // `recordRound` answers an empty string when the round is kept.
  ASSERT_EQ(s.store.recordRound(round), "");
  EXPECT_EQ(answer(s.store, "/Tarnwick2/Highscores5.txt", {}).body, "70 " + name + " 2026-12-12\n#1\n");
  ASSERT_TRUE(s.store.addTournament({0, 5, 63, 1, "2099-01-01"}).has_value());
  ASSERT_EQ(s.store.recordTournamentRound(name, 70, 1, 1), "");
  // One round played, so the leading number is 3, and the name appears whole.
  EXPECT_EQ(answer(s.store, "/Tarnwick2/tournament/tournament1.txt", {}).body, "3 70 " + name + " 2026-12-12\n");
}

}  // namespace
