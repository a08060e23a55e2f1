// What a saved round says of itself: the question asked before a new round replaces it counts
// each golfer's strokes as they stand, and a resumed round calls its golfers what it called them
// when it was saved, whatever the New Game panel and the stored names say by then.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/app_harness.h"
#include "view/draw/hud_text.h"
#include "view/input/play_panels.h"
#include "view/panels/score_panel.h"

namespace {

constexpr int kCourse = 14;

// The golfer on turn holes out with `strokes` on the hole, as play counts it.
void holeOut(view::glView& v, int p, int strokes) {
  v.playerOn = p;
  v.swings[p] = strokes;
  v.holeOut(0);
  v.endOfHole();
  v.waitingForKey = 0;  // the result was read and a key pressed
}

// The heads-up standings line of golfer `p` (the one that starts with the golfer's name).
std::string headsUpLine(const view::glView& v, const std::string& name) {
  for (const view::draw::HudLine& line : view::draw::standingsLines(v, [](int) { return 4; }))
    if (line.text.find(name + " ") != std::string::npos) return line.text;
  return "(no line names " + name + ")";
}

// The question New Game asks over the saved round (answered Cancel).
std::string savedRoundQuestion(AppHarness& h, app::controller& c) {
  const size_t before = h.alerts.shown.size();
  h.alerts.answers = {2};
  c.newGame();
  if (h.alerts.shown.size() != before + 1 || h.alerts.shown.back().title != "Saved Round") return "(not asked)";
  return h.alerts.shown.back().message;
}

}  // namespace

// The strokes told are the golfers' own whoever holed out on the hole the round was left on: a
// golfer who holed out has the hole in the total already, one who plays on has it still to add.
TEST(ResumeTexts, TheSavedRoundQuestionCountsEachGolfersStrokesOnce) {
  struct Row {
    const char* what;
    int players;
    int firstHole[2];   // strokes on hole 1, every golfer holed out
    int secondHole[2];  // strokes so far on hole 2
    bool holedOut[2];   // on hole 2
    const char* told;
  } rows[] = {
      {"nobody has holed out", 2, {2, 3}, {1, 2}, {false, false},
       "hole 2, 2 players: Player1 3 strokes, Player2 5 strokes"},
      {"the first golfer holed out, the second plays on", 2, {2, 3}, {1, 2}, {true, false},
       "hole 2, 2 players: Player1 3 strokes, Player2 5 strokes"},
      {"the second golfer holed out, the first plays on", 2, {2, 3}, {1, 2}, {false, true},
       "hole 2, 2 players: Player1 3 strokes, Player2 5 strokes"},
      {"a hole in one, the other golfer not yet on the tee", 2, {2, 3}, {1, 0}, {true, false},
       "hole 2, 2 players: Player1 3 strokes, Player2 3 strokes"},
      {"both holed out: left between holes, on the next tee", 2, {2, 3}, {1, 2}, {true, true},
       "hole 3, 2 players: Player1 3 strokes, Player2 5 strokes"},
      {"one golfer playing on", 1, {2, 0}, {4, 0}, {false, false}, "hole 2, 6 strokes"},
      {"one golfer who holed out: on the next tee", 1, {2, 0}, {1, 0}, {true, false}, "hole 3, 3 strokes"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    AppHarness h("resume-question");
    app::controller& c = h.start();
    c.newGameCourse.selectItemWithTag(kCourse);
    c.newGamePlayers.selectCellWithTag(row.players);
    ASSERT_TRUE(c.newGame());
    c.updateGLView();
    view::glView& v = *c.gameView;
    ASSERT_EQ(v.players, row.players);
    for (int p = 0; p < row.players; ++p) holeOut(v, p, row.firstHole[p]);
    ASSERT_EQ(v.levelNumber, 2);
    ASSERT_TRUE(v.newLevel());
    for (int p = 0; p < row.players; ++p) {
      if (row.holedOut[p])
        holeOut(v, p, row.secondHole[p]);
      else
        v.swings[p] = row.secondHole[p];
    }
    c.gotoMainMenuPre();  // Game > Main Menu: the round is saved
    c.releasePendingView();
    ASSERT_FALSE(c.gameView);
    const std::string question = savedRoundQuestion(h, c);
    EXPECT_NE(question.find(row.told), std::string::npos) << question;
  }
}

// A tournament round goes by the name it is sent under. Saved and resumed, with the New Game
// panel's custom names off and the stored first name changed meanwhile, it still calls the
// golfer by that name on the heads-up line, the card's row, the closing line and the name box
// the round is sent under; the question before it counts this round's strokes only.
TEST(ResumeTexts, AResumedTournamentRoundCallsTheGolferWhatTheRoundDid) {
  AppHarness h("resume-tournament");
  app::controller& c = h.start();
  platform::UserDefaults& d = h.store;
  d.setInteger("tournamentId", 7);
  d.setInteger("tournamentCourse", kCourse);
  d.setInteger("tournamentPar", 72);
  d.setInteger("tournamentMRound-7", 1);
  d.setInteger("tournamentMScore-7", 70);  // the first round's total
  d.setString("name-0", "Ann Lee");
  d.setInteger("nameremember-0", 1);
  c.newGameCustomNames.state = 0;
  d.setInteger("customNames", 0);
  c.startTournamentRound(1, false);
  ASSERT_TRUE(c.gameView);
  c.updateGLView();
  ASSERT_TRUE(c.gameView->tourn);
  c.gameView->swings[0] = 3;

  struct Texts {
    std::string headsUp, cardRow, closing, box;
  };
  auto textsOf = [](view::glView& v) {
    Texts t;
    t.headsUp = headsUpLine(v, v.names[0]);
    view::PlayScoreCard card;
    view::fillScoreCard(v, card);
    t.cardRow = card.names[0];
    v.loadEnterScore();
    t.closing = v.scorePanel->resultLines[0];
    t.box = v.scorePanel->names[0];
    v.closeScorePanel();
    return t;
  };
  c.gotoMainMenuPre();
  ASSERT_TRUE(c.gameView);
  const Texts fresh = textsOf(*c.gameView);
  c.releasePendingView();
  EXPECT_NE(fresh.headsUp.find("Ann Lee 3, Overall 70"), std::string::npos) << fresh.headsUp;
  EXPECT_EQ(fresh.cardRow, "Ann Lee");
  EXPECT_EQ(fresh.closing.rfind("Ann Lee finished #1 with a score of 70", 0), 0u) << fresh.closing;
  EXPECT_EQ(fresh.box, "Ann Lee");

  // Meanwhile the first place's stored name changes; the question tells this round's strokes.
  d.setString("name-0", "Zed");
  const std::string question = savedRoundQuestion(h, c);
  EXPECT_NE(question.find("hole 1, 3 strokes"), std::string::npos) << question;

  c.loadGame();
  ASSERT_TRUE(c.gameView);
  view::glView& v = *c.gameView;
  ASSERT_TRUE(v.tourn);
  EXPECT_EQ(v.names[0], "Ann Lee");
  const Texts resumed = textsOf(v);
  EXPECT_EQ(resumed.headsUp, fresh.headsUp);
  EXPECT_EQ(resumed.cardRow, fresh.cardRow);
  EXPECT_EQ(resumed.closing, fresh.closing);
  EXPECT_EQ(resumed.box, fresh.box);
}

// A record written before the names were kept resumes as such records always did: the places
// named by the resuming round's choice of custom names; a tournament round by the stored name.
TEST(ResumeTexts, ARecordWithoutNamesNamesThePlacesByTheRuleOfANewRound) {
  for (const bool tournament : {false, true}) {
    SCOPED_TRACE(tournament ? "tournament round" : "round");
    AppHarness h("resume-old-record");
    app::controller& c = h.start();
    platform::UserDefaults& d = h.store;
    d.setString("name-0", "Bo");
    d.setInteger("nameremember-0", 1);
    c.newGameCourse.selectItemWithTag(kCourse);
    c.newGameCustomNames.state = 1;  // as the Player Names panel leaves it
    d.setInteger("customNames", 1);
    ASSERT_TRUE(c.newGame());
    c.updateGLView();
    ASSERT_EQ(c.gameView->names[0], "Bo");
    c.gotoMainMenuPre();
    c.releasePendingView();
    for (int p = 0; p < 4; ++p) d.removeObjectForKey("sgName-" + std::to_string(p));
    d.removeObjectForKey("sgCustomNames");
    d.setInteger("sgTourn", tournament ? 1 : 0);
    c.newGameCustomNames.state = 0;
    d.setInteger("customNames", 0);
    c.loadGame();
    ASSERT_TRUE(c.gameView);
    EXPECT_EQ(c.gameView->names[0], tournament ? "Bo" : "Player1");
  }
}
