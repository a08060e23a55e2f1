// The fairway and green statistics, the round and hole-in-one logs, and the saved game: written
// as keys then flag in one store write, read back validated, refused when it cannot be a round.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/round/round_fixture.h"
#include "view/scoring/game_logs.h"
#include "view/scoring/saved_game.h"

namespace {

// Reads one statistic counter from the round's defaults store; the expected values below are
// absolute, so each case relies on a freshly built Round whose counters start at zero.
int stat(view::glView& v, const char* k) { return v.services().defaults.integerForKey(k); }

TEST(Statistics, FairwaysAndGreensInRegulation) {
  // par, strokes so far (this shot included), lie, flags before -> counters and flags after.
  struct Case {
    // par is the catalogue par of the chosen hole, s goes into swings[0], and lie is passed to
    // checkFHGIR; the case comments show 2 as on the green and 0 as in the rough.
    int par, s, lie;
    // gur and checked preset GURinsteadGIR and checkedGIRthisHole before the call.
    bool gur, checked;
    // fa, fh, ga, gh are the expected fairway attempts and hits and green attempts and hits after
    // one call.
    int fa, fh, ga, gh;
    bool gurAfter, checkedAfter;
  } cases[] = {
      {3, 1, 2, false, false, 0, 0, 1, 1, false, true},   // par 3: no fairway; on the green in regulation
      {4, 1, 2, false, false, 1, 1, 1, 1, true, false},   // par 4 tee shot on the green: under regulation
      {4, 2, 2, true, false, 0, 0, 0, 0, true, false},    // ... then the regulation stroke counts nothing
      {4, 1, 0, false, false, 1, 0, 0, 0, false, false},  // tee shot in the rough
      {4, 2, 0, false, false, 0, 0, 1, 0, false, true},   // second shot misses the green
      {4, 3, 2, false, true, 0, 0, 0, 0, false, true},    // ... and nothing at the third
      {5, 3, 2, false, false, 0, 0, 1, 1, false, true},   // par 5 on the green in three
      {5, 4, 0, false, false, 0, 0, 1, 0, false, false},  // missed when never judged
  };
  for (const Case& c : cases) {
    roundtest::Round r(0, 1, "fhgir");
    view::glView& v = *r.v;
    v.course = 1;
    int hole = 0;
    // Stops at the first hole on course 1 whose par matches, because the loop condition tests
    // !hole; the ASSERT below catches a course with no hole of that par.
    for (int h = 1; h <= 18 && !hole; ++h)
      if (v.services().controller.pars(h, 1) == c.par) hole = h;
    ASSERT_NE(hole, 0);
    v.levelNumber = hole;
    v.swings[0] = c.s;
    v.GURinsteadGIR = c.gur;
    v.checkedGIRthisHole = c.checked;
    // For example, par 4, s 1, lie 2 counts a fairway attempt and hit and a green attempt and hit,
    // and sets GURinsteadGIR, so the next case (s 2 with the flag set) counts nothing.
    v.checkFHGIR(c.lie);
    SCOPED_TRACE(testing::Message() << "par " << c.par << " s " << c.s << " lie " << c.lie);
    EXPECT_EQ(stat(v, "fgFairwayAttempts"), c.fa);
    EXPECT_EQ(stat(v, "fgFairwayHits"), c.fh);
    EXPECT_EQ(stat(v, "fgGreenAttempts"), c.ga);
    EXPECT_EQ(stat(v, "fgGreenHits"), c.gh);
    EXPECT_EQ(v.GURinsteadGIR, c.gurAfter);
    EXPECT_EQ(v.checkedGIRthisHole, c.checkedAfter);
  }
  // Nothing on a practice hole or during a replay.
  roundtest::Round r(3, 1, "fhgir-none");
  // Round type 3 is a practice hole, so this call must count nothing; the second call moves to
  // type 0 but sets replayIn, which must also count nothing.
  r.v->swings[0] = 1;
  r.v->checkFHGIR(1);
  r.v->type = 0;
  r.v->replayIn = true;
  r.v->checkFHGIR(1);
  EXPECT_EQ(stat(*r.v, "fgFairwayAttempts") + stat(*r.v, "fgGreenAttempts"), 0);
}

TEST(Logs, RoundsAndHolesInOneAppendNumberedRecords) {
  roundtest::Round r(0, 2, "logs");
  view::glView& v = *r.v;
  platform::UserDefaults& d = v.services().defaults;
  v.course = 12;
  v.tev = 3;
  v.mulliganMax = 1;
  v.overallScore[0] = 77;
  v.overallPar[0] = 72;
  v.overallScore[1] = 80;
  v.overallPar[1] = 72;
  // Each call appends one numbered record, starting at 1, and returns 1; lgDifficulty comes from
  // the Round's second argument (2 here), lgSeason from tev and lgMulligans from mulliganMax.
  EXPECT_EQ(v.logScore(0, "Ann", 0), 1);
  EXPECT_EQ(v.logScore(0, "Bo", 1), 1);
  EXPECT_EQ(d.integerForKey("lgGames"), 2);
  EXPECT_EQ(d.stringForKey("lgName-1"), "Ann");
  EXPECT_EQ(d.integerForKey("lgScore-2"), 80);
  EXPECT_EQ(d.integerForKey("lgPar-2"), 72);
  EXPECT_EQ(d.integerForKey("lgDifficulty-2"), 2);
  EXPECT_EQ(d.integerForKey("lgSeason-1"), 3);
  EXPECT_EQ(d.integerForKey("lgMulligans-1"), 1);
  EXPECT_FLOAT_EQ(d.floatForKey("lgVersion-1"), 2.36f);
  // Both records carry the same time text, and it equals the literal below.
  EXPECT_EQ(d.stringForKey("lgDateTime-1"), d.stringForKey("lgDateTime-2"));
  EXPECT_EQ(d.stringForKey("lgDateTime-1"), "2023-11-14 22:13:20 +0000");
  v.type = 0;
  // The hole-in-one record takes the hole from its first argument, the course from v.course, and
  // its par from the catalogue for hole 7 of course 12.
  EXPECT_EQ(v.logHoleInOne(7, 0), 1);
  EXPECT_EQ(d.integerForKey("hioHoles"), 1);
  EXPECT_EQ(d.integerForKey("hioHole-1"), 7);
  EXPECT_EQ(d.integerForKey("hioCourse-1"), 12);
  EXPECT_EQ(d.integerForKey("hioPar-1"), v.services().controller.pars(7, 12));
  // A counter gone below zero starts again from record 1.
  d.setInteger("lgGames", -40);
  v.logScore(0, "Cy", 0);
  EXPECT_EQ(d.integerForKey("lgGames"), 1);
  EXPECT_EQ(d.stringForKey("lgName-1"), "Cy");
  // dateText formats seconds since the epoch as UTC with a +0000 offset.
  EXPECT_EQ(view::dateText(0), "1970-01-01 00:00:00 +0000");
}

// A saved record with every field set to something recognisable.
view::SavedGame sample() {
  // swings is set twice per golfer, and the later assignment wins: golfer 0 has 3 and the others
  // p. Only golfer 0 is finished and only golfer 0 has drawBall false, so a swapped or dropped
  // flag shows up.
  view::SavedGame g;
  g.players = 3;
  g.course = 5;
  g.type = 0;
  g.gameMode = 2;
  g.currentClub = 4;
  g.levelNumber = 7;
  g.playerOn = 1;
  g.windm = -7;
  g.windt = 3;
  g.holeWindm = 2;
  g.holeWindt = 5;
  g.tev = 3;
  g.tod = 2;
  g.matchstroke = 1;
  g.tourn = true;
  g.GURinsteadGIR = true;
  g.mainFog = 9;
  for (int p = 0; p < 4; ++p) {
    view::SavedPlayer& s = g.player[p];
    s.ball = ZvVector(10.5f + p, -50.25f, -20.0f - p);
    s.swings = p;
    s.overallScore = 30 + p;
    s.overallPar = 28;
    s.scScore[3] = 4 + p;
    s.replayRandX = 0.125f * p;
    s.replayClub = p;
    s.finished = p == 0;
    s.drawBall = p != 0;
    s.swings = p == 0 ? 3 : p;
  }
  // Nonzero values at the last replayRandSkip column and at usableClubs 18 and 20 check that the
  // ends of those arrays are written and read.
  g.replayRandSkip[2][18] = 0.5f;
  g.usableClubs[18] = 1;
  g.usableClubs[20] = 1;
  g.lastOrder[0] = 2;
  g.lastOrder[2] = 0;
  return g;
}

TEST(SavedGame, KeysThenFlagInOneWriteAndReadBackFromTheFile) {
  // The first store lives only inside the braces, so everything it wrote must reach the file
  // before the second store reads it back.
  const auto file = testsupport::freshDir("saved-file") / "UserDefaults.json";
  {
    platform::UserDefaults d(file);
    // An unrelated key written first must survive the saved-game write.
    d.setString("keepMe", "yes");
    ASSERT_TRUE(view::writeSavedGame(d, sample()));
  }
  platform::UserDefaults d(file);  // what the next run of the game finds
  EXPECT_TRUE(view::savedGamePresent(d));
  // The wind is stored as a float key, even though SavedGame.windm reads back as an integer.
  EXPECT_FLOAT_EQ(d.floatForKey("sgWindm"), -7.0f);
  view::SavedGame g;
  std::string problem;
  ASSERT_TRUE(view::readSavedGame(d, g, &problem)) << problem;
  const view::SavedGame s = sample();
  EXPECT_EQ(g.windm, -7);
  EXPECT_EQ(g.levelNumber, 7);
  EXPECT_EQ(g.playerOn, 1);
  EXPECT_TRUE(g.tourn);
  EXPECT_EQ(g.player[0].finished, true);
  EXPECT_EQ(g.player[0].drawBall, false);
  EXPECT_EQ(g.player[1].drawBall, true);
  // Golfer 3's card at hole 3 is 4 + 3 = 7 in sample().
  EXPECT_EQ(g.player[3].scScore[3], 7);
  EXPECT_FLOAT_EQ(g.player[2].ball.x, s.player[2].ball.x);
  EXPECT_FLOAT_EQ(g.replayRandSkip[2][18], 0.5f);
  EXPECT_EQ(g.usableClubs[18], 1);
  EXPECT_EQ(g.usableClubs[20], 1);
  EXPECT_EQ(g.lastOrder[0], 2);
  EXPECT_EQ(d.stringForKey("keepMe"), "yes");
}

TEST(SavedGame, ValuesThatCannotBelongToARoundAreRefused) {
  struct Case {
    const char* what;
    // Each spoil changes one field of an otherwise valid record; validation must fail and fill
    // problem with a non-empty reason.
    std::function<void(view::SavedGame&)> spoil;
  } cases[] = {
      {"players", [](view::SavedGame& g) { g.players = 0; }},
      {"players", [](view::SavedGame& g) { g.players = 9; }},
      {"golfer on turn", [](view::SavedGame& g) { g.playerOn = 3; }},
      {"course", [](view::SavedGame& g) { g.course = 77; }},
      {"hole", [](view::SavedGame& g) { g.levelNumber = 19; }},
      {"type", [](view::SavedGame& g) { g.type = 4; }},
      {"difficulty", [](view::SavedGame& g) { g.gameMode = 0; }},
      {"club", [](view::SavedGame& g) { g.currentClub = -1; }},
      {"season", [](view::SavedGame& g) { g.tev = 4; }},
      {"time of day", [](view::SavedGame& g) { g.tod = 3; }},
      {"fog", [](view::SavedGame& g) { g.mainFog = 40; }},
      {"club flag", [](view::SavedGame& g) { g.usableClubs[3] = 7; }},
      {"replayed club", [](view::SavedGame& g) { g.player[1].replayClub = 30; }},
      {"card", [](view::SavedGame& g) { g.player[1].scScore[2] = -1; }},
      {"order", [](view::SavedGame& g) { g.lastOrder[1] = 4; }},
      {"list", [](view::SavedGame& g) { g.type = 20; }},  // an empty list
      {"list repeats", [](view::SavedGame& g) {
         // Every hole is on course 3 and hole 1 appears at positions 0 and 5, so the list repeats
         // a hole.
         g.type = 20;
         for (int i = 0; i < 18; ++i) {
           g.randomLevels[i] = i + 1;
           g.randomCourses[i] = 3;
         }
         g.randomLevels[5] = 1;
         g.course = 3;
       }},
  };
  for (const Case& c : cases) {
    view::SavedGame g = sample();
    c.spoil(g);
    std::string problem;
    EXPECT_FALSE(view::validateSavedGame(g, &problem)) << c.what;
    EXPECT_FALSE(problem.empty()) << c.what;
  }
  view::SavedGame g = sample();
  // Validation accepts a null problem pointer.
  EXPECT_TRUE(view::validateSavedGame(g, nullptr));
  // A list of 18 distinct holes holding the current one is fine.
  g.type = 20;
  for (int i = 0; i < 18; ++i) {
    g.randomLevels[i] = i + 1;
    g.randomCourses[i] = 1 + i % 3;
  }
  // Hole 8 sits at list position 7, whose course is 1 + 7 % 3 = 2, so the current hole is in the
  // list.
  g.levelNumber = 8;
  g.course = g.randomCourses[7];
  EXPECT_TRUE(view::validateSavedGame(g, nullptr));
  // A float that is not a number is refused as it is read.
  const auto file = testsupport::freshDir("saved-nan") / "UserDefaults.json";
  platform::UserDefaults d(file);
  view::writeSavedGame(d, sample());
  // A NaN ball coordinate is refused while the record is read, and the problem text names the
  // offending key.
  d.setFloat("sgBallx-2", std::nanf(""));
  std::string problem;
  view::SavedGame back;
  EXPECT_FALSE(view::readSavedGame(d, back, &problem));
  EXPECT_NE(problem.find("sgBallx-2"), std::string::npos);
}

TEST(SavedGame, ARefusedRecordIsKeptAsideWithAnAlertAndTheStoreKept) {
  roundtest::Round r(0, 1, "saved-refused");
  view::glView& v = *r.v;
  platform::UserDefaults& d = v.services().defaults;
  view::SavedGame g = sample();
  view::writeSavedGame(d, g);
  // An out-of-range player count makes the stored record invalid; name-0 is a key outside the
  // saved game.
  d.setInteger("sgPlayers", 12);
  d.setString("name-0", "Kept");
  const int before = v.players;
  // The refused load leaves the view's state untouched, clears the saved-game flag, and keeps the
  // record's own keys (sgCourse) and the other keys in the store.
  EXPECT_FALSE(v.loadGame());
  EXPECT_EQ(v.players, before);
  EXPECT_FALSE(view::savedGamePresent(d));
  EXPECT_EQ(d.stringForKey("name-0"), "Kept");
  EXPECT_EQ(d.integerForKey("sgCourse"), 5);
  ASSERT_EQ(r.h.alerts.shown.size(), 1u);
  const std::string& message = r.h.alerts.shown.back().message;
  EXPECT_NE(message.find("players"), std::string::npos);
  // The record as it was refused, flag and all, in a file of the store's form beside it; the
  // alert names that file.
  std::filesystem::path kept;
  // The kept copy is found by its filename prefix in the store's folder.
  for (const auto& e : std::filesystem::directory_iterator(d.path().parent_path()))
    if (e.path().filename().string().starts_with("UserDefaults.json.saved-round-")) kept = e.path();
  ASSERT_FALSE(kept.empty());
  EXPECT_NE(message.find(kept.string()), std::string::npos) << message;
  platform::UserDefaults aside(kept);
  EXPECT_TRUE(view::savedGamePresent(aside));
  EXPECT_EQ(aside.integerForKey("sgPlayers"), 12);
  EXPECT_EQ(aside.integerForKey("sgCourse"), 5);
  // The copy holds the saved-game record only, not the rest of the store.
  EXPECT_FALSE(aside.hasKey("name-0"));
  // Mended by hand, the kept record resumes.
  aside.setInteger("sgPlayers", 3);
  view::SavedGame back;
  std::string problem;
  // With the player count put back in range, the kept record reads without a problem.
  EXPECT_TRUE(view::readSavedGame(aside, back, &problem)) << problem;
  // Loading twice: the second call finds no round.
  EXPECT_FALSE(v.loadGame());
}

TEST(SavedGame, EveryCountTheGameWritesIsAdmitted) {
  // Mulligans: practice 1000 (999 with the mulligan club), the range 0 (-1), "Unlimited" 10000.
  struct Case {
    const char* what;
    // Each case sets a value the game itself can write; validation must accept every one of them.
    std::function<void(view::SavedGame&)> set;
  } cases[] = {
      {"practice mulligans", [](view::SavedGame& g) { g.type = 3; g.player[0].mulligan = 1000; g.mulliganMax = 1000; }},
      {"practice, mulligan club", [](view::SavedGame& g) { g.type = 3; g.player[1].mulligan = 994; }},
      {"range", [](view::SavedGame& g) { g.player[0].mulligan = -1; g.mulliganMax = 0; }},
      {"unlimited", [](view::SavedGame& g) { g.player[2].mulligan = 10000; g.mulliganMax = 10000; }},
      {"a long practice hole", [](view::SavedGame& g) { g.type = 3; g.player[1].swings = 4321; }},
      {"a long day's total", [](view::SavedGame& g) { g.player[0].overallScore = 250000; g.player[0].scScore[4] = 1500; }},
      {"an older record", [](view::SavedGame& g) { g.mulliganMax = -1; }},
  };
  for (const Case& c : cases) {
    view::SavedGame g = sample();
    c.set(g);
    std::string problem;
    EXPECT_TRUE(view::validateSavedGame(g, &problem)) << c.what << ": " << problem;
  }
  view::SavedGame g = sample();
  // Mulligan counts from -1 to 10000 pass; -2 and 10001 just outside that range are refused.
  g.player[0].mulligan = -2;
  EXPECT_FALSE(view::validateSavedGame(g, nullptr));
  g = sample();
  g.player[0].mulligan = 10001;
  EXPECT_FALSE(view::validateSavedGame(g, nullptr));
}

TEST(SavedGame, AFailedSaveIsToldOncePerCauseAndTriedAgain) {
  roundtest::Round r(0, 1, "saved-failing");
  view::glView& v = *r.v;
  platform::UserDefaults& d = v.services().defaults;
  const auto folder = d.path().parent_path();
  // The store's folder turns into a file: no write can succeed.
  std::filesystem::remove_all(folder);
  { std::ofstream(folder) << "not a folder"; }
  v.swings[0] = 1;
  v.saveGame();
  EXPECT_TRUE(v.lastSaveFailed);
  // A second failed save with the same cause must not raise a second alert; lastSaveFailed records
  // the failure between calls.
  v.swings[0] = 2;
  v.saveGame();
  ASSERT_EQ(r.h.alerts.shown.size(), 1u) << "one alert for one cause";
  EXPECT_EQ(r.h.alerts.shown[0].title, "The round could not be saved");
  // The alert quotes the store's own write error.
  EXPECT_NE(r.h.alerts.shown[0].message.find(d.lastWriteError()), std::string::npos);
  // The folder is back: the next save point writes the round.
  std::filesystem::remove(folder);
  std::filesystem::create_directories(folder);
  v.swings[0] = 3;
  // Once the folder exists again, the next save writes, clears lastSaveFailed and shows no new
  // alert; sgScoreCurrent-0 holds swings[0] at that save.
  v.saveGame();
  EXPECT_FALSE(v.lastSaveFailed);
  platform::UserDefaults back(d.path());
  EXPECT_TRUE(view::savedGamePresent(back));
  EXPECT_EQ(back.integerForKey("sgScoreCurrent-0"), 3);
  EXPECT_EQ(r.h.alerts.shown.size(), 1u);
}

}  // namespace

namespace {

TEST(RangeTables, StoredCountersAreCheckedAndMarksStayInTheirRing) {
  roundtest::Round r(10, 1, "range-tables");
  view::glView& v = *r.v;
  platform::UserDefaults& d = v.services().defaults;
  // Each pair is the stored drC and drCT; clearRange keeps 199 and 200 but resets 5000, -7 and 900
  // to 0, each counter checked on its own.
  const int stored[][2] = {{5000, 3}, {-7, 10}, {12, 900}, {199, 200}};
  const int want[][2] = {{0, 3}, {0, 10}, {12, 0}, {199, 200}};
  for (int k = 0; k < 4; ++k) {
    d.setInteger("drC", stored[k][0]);
    d.setInteger("drCT", stored[k][1]);
    v.clearRange();
    EXPECT_EQ(v.oldBallsC, want[k][0]) << k;
    EXPECT_EQ(v.oldBallsCT, want[k][1]) << k;
  }
  // Course marks off the range: 1,500 water marks reuse the 1,000 entries.
  v.type = 0;
  v.oldBallsC = 0;
  // After each mark the index must stay within [0, kOldBallSlots).
  for (int i = 0; i < 1500; ++i) {
    v.addCourseMark(ZvVector(static_cast<float>(i), 0, 0));
    ASSERT_GE(v.oldBallsC, 0);
    ASSERT_LT(v.oldBallsC, view::kOldBallSlots);
  }
  // Mark i lands in slot i mod 1000, so mark 1000 overwrites slot 0, and after 1500 marks the next
  // index is 1500 mod 1000 = 500.
  EXPECT_FLOAT_EQ(v.oldBalls[0].x, 1000.0f);
  EXPECT_EQ(v.oldBallsC, 500);
}

TEST(SavedGame, ARecordWrittenBeforeTheBallStateWasKeptStillReads) {
  const auto file = testsupport::freshDir("saved-old") / "UserDefaults.json";
  platform::UserDefaults d(file);
  view::SavedGame g = sample();
  // Golfer 0's finished flag is made false, so the removed finished keys are all expected to read
  // back as false.
  g.player[0].finished = false;
  view::writeSavedGame(d, g);
  // Removing the finished, draw-ball and order keys leaves a record without that ball state.
  for (int p = 0; p < 4; ++p) {
    d.removeObjectForKey("sgFinished-" + std::to_string(p));
    d.removeObjectForKey("sgDrawBall-" + std::to_string(p));
    d.removeObjectForKey("sgOrder-" + std::to_string(p));
  }
  view::SavedGame back;
  std::string problem;
  ASSERT_TRUE(view::readSavedGame(d, back, &problem)) << problem;
  // Missing keys read back as not finished, ball drawn, and the golfers' order unchanged
  // (lastOrder[p] == p).
  for (int p = 0; p < 4; ++p) {
    EXPECT_FALSE(back.player[p].finished);
    EXPECT_TRUE(back.player[p].drawBall);
    EXPECT_EQ(back.lastOrder[p], p);
  }
}

}  // namespace
