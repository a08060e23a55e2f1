// The score panel's model (ranking, result lines, eligibility, the card and its colours, names),
// the name entry's release, the end of the round, and the picture of the card.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "names/player_name.h"
#include "tests/round/round_fixture.h"
#include "view/panels/score_panel.h"
#include "view/scoring/high_scores.h"
#include "view/scoring/score_submission.h"

namespace {

TEST(ScorePanel, RankingAndResultLines) {
  int order[4];
  const int strokes[4] = {72, 70, 75, 0};
  // With the flag false the fewest strokes rank first, so 70, 72 and 75 give golfers 1, 0 and 2.
  // The fourth entry, 0, would rank first if it were counted, so only the first three entries take
  // part.
  view::rankPlayers(3, strokes, false, order);
  EXPECT_EQ(order[0], 1);
  EXPECT_EQ(order[1], 0);
  EXPECT_EQ(order[2], 2);
  const int won[4] = {3, 9, 6, 0};
  // With the flag true the most holes won rank first, so 9, 6 and 3 give golfers 1, 2 and 0.
  view::rankPlayers(3, won, true, order);
  EXPECT_EQ(order[0], 1);
  EXPECT_EQ(order[1], 2);
  EXPECT_EQ(order[2], 0);
  // The first argument is the golfer's index, printed one higher, and the second is the place. A
  // last argument of -1 leaves out the holes-won clause. The gap from par reads as exactly par,
  // under par or over par, as 69 against 72 gives "3 under par".
  EXPECT_EQ(view::scoreResultLine(0, 2, 72, 72, -1), "Player 1 finished #2 with a score of 72, that's exactly par");
  EXPECT_EQ(view::scoreResultLine(1, 1, 69, 72, -1), "Player 2 finished #1 with a score of 69, that's 3 under par");
  EXPECT_EQ(view::scoreResultLine(2, 3, 75, 72, -1), "Player 3 finished #3 with a score of 75, that's 3 over par");
  // A count of holes won, 8 here, puts its clause before the score.
  EXPECT_EQ(view::scoreResultLine(0, 1, 75, 72, 8),
            "Player 1 finished #1 with 8 holes won and a score of 75, that's 3 over par");
}

TEST(ScorePanel, CellColoursByStrokesAgainstPar) {
  // Each case gives the strokes against a par of 4 and the red, green and blue expected. Under par
  // is green, darker the further under. Par is white, then comes a blue at one over, magenta at
  // two over and red at nine.
  struct Case {
    int strokes, par;
    float r, g, b;
  } cases[] = {{1, 4, 0, 70 / 255.0f, 0}, {2, 4, 0, 133 / 255.0f, 0}, {3, 4, 0, 1, 0},      {4, 4, 1, 1, 1},
               {5, 4, 67 / 255.0f, 69 / 255.0f, 1}, {6, 4, 1, 0, 1},   {9, 4, 1, 0, 0}};
  for (const Case& c : cases) {
    float rgba[4];
    ASSERT_TRUE(view::scoreCellColour(c.strokes, c.par, rgba));
    EXPECT_FLOAT_EQ(rgba[0], c.r);
    EXPECT_FLOAT_EQ(rgba[1], c.g);
    EXPECT_FLOAT_EQ(rgba[2], c.b);
  }
  float rgba[4];
  // Zero strokes, as a hole not played has on the card, gives no colour and a false return.
  EXPECT_FALSE(view::scoreCellColour(0, 4, rgba));
}

// A finished round of two golfers and two computer opponents on course 2.
struct Finished : roundtest::Round {
  explicit Finished(const std::string& name) : roundtest::Round(0, 1, name) {
    v->course = 2;
    v->players = 2;
    // Computer golfers make all four rows of the card filled. Fog stays on, since turning it off
    // makes the round ineligible, as the button cases below show.
    v->computerGolfers = true;
    v->fogOnOption = true;
    // A slow-down of 1 keeps the slow power bar reason off the card. The tests below set 0 to
    // bring it on.
    v->slowDown = 1;
    for (int p = 0; p < 4; ++p) {
      v->overallScore[p] = 0;
      v->overallPar[p] = 0;
      for (int h = 1; h <= 18; ++h) {
        // Strokes run 3, 4 and 5 by hole and golfer: golfer 0 on hole 1 takes 4 + 1 - 1 = 4, and
        // on hole 3 it takes 4 + 0 - 1 = 3. Golfer 1 leaves hole 18 at 0, as a hole not played.
        // Totals start from zero so they match the card.
        v->scScore[p][h] = h == 18 && p == 1 ? 0 : 4 + (h + p) % 3 - 1;
        v->overallScore[p] += v->scScore[p][h];
        // Par is summed from course 2, the course the round is set on.
        v->overallPar[p] += v->services().controller.pars(h, 2);
      }
    }
  }
};

TEST(ScorePanel, TheModelOfAFinishedRound) {
  Finished f("panel-model");
  view::glView& v = *f.v;
  // A remembered stored name for place 1 must show in that golfer's box.
  v.services().defaults.setInteger("nameremember-1", 1);
  v.services().defaults.setString("name-1", "Remembered");
  v.slowDown = 0;
  v.mulliganMax = 3;
  v.loadEnterScore();
  ASSERT_TRUE(v.scorePanel);
  const view::ScorePanelModel& m = *v.scorePanel;
  // Both the slow power bar and mulligans bar this round, yet the slow power bar is the reason
  // given. An ineligible round's button only views the list.
  EXPECT_EQ(m.eligibility, "Best rounds will not be submitted or saved due to slow power bar");
  EXPECT_EQ(m.buttonTitle, "View List");
  EXPECT_EQ(m.description, "Course : " + v.services().controller.getCourse(2) + "\nDifficulty : " +
                               v.services().controller.getDifficulty(1));
  EXPECT_EQ(m.names[1], "Remembered");
  EXPECT_TRUE(m.nameEnabled[1]);
  // Place 2 gets no name box even though computer golfers fill its row, because only two players
  // take part.
  EXPECT_FALSE(m.nameEnabled[2]);
  EXPECT_FALSE(m.resultLines[0].empty());
  EXPECT_TRUE(m.resultLines[2].empty());
  // Sums: front nine in column 9, back nine in 19, both in 20; all four rows with computer golfers.
  for (int p = 0; p < 4; ++p) {
    int front = 0, back = 0;
    for (int h = 1; h <= 9; ++h) front += v.scScore[p][h];
    for (int h = 10; h <= 18; ++h) back += v.scScore[p][h];
    // Golfer p's row is 3 + p and row 2 holds par. Holes 1 to 9 sit in columns 0 to 8 and holes 10
    // to 18 in columns 10 to 18, with the sums beside them.
    EXPECT_EQ(m.card[3 + p][9].text, std::to_string(front));
    EXPECT_EQ(m.card[3 + p][19].text, std::to_string(back));
    EXPECT_EQ(m.card[3 + p][20].text, std::to_string(v.overallScore[p]));
  }
  EXPECT_EQ(m.card[2][20].text, std::to_string(v.overallPar[0]));
  // A hole not played keeps its own colour.
  EXPECT_FALSE(m.card[4][18].coloured);
  EXPECT_TRUE(m.card[3][0].coloured);
  // Mulligans alone.
  v.slowDown = 1;
  v.loadEnterScore();
  EXPECT_EQ(v.scorePanel->eligibility, "Best rounds will not be submitted or saved due to mulligans");
  // With no mulligans, the slow bar off and fog on, nothing bars the round, so the line is empty
  // and the button submits.
  v.mulliganMax = 0;
  v.loadEnterScore();
  EXPECT_EQ(v.scorePanel->eligibility, "");
  EXPECT_EQ(v.scorePanel->buttonTitle, "Submit Score and View List");
}

TEST(ScorePanel, TheButtonSaysWhatTheEndOfTheRoundWillDo) {
  // type, slow power bar, mulligan setting, fog -> the line (empty: kept and submitted).
  struct Case {
    // The cases fix the order of the checks. A mulligan setting of 1 still passes while 2 does
    // not. A round of the wrong type names its type even with 1000 mulligans set, so the type is
    // checked before mulligans. Type 20, the list round, counts as eligible.
    int type, slowDown, mulliganMax;
    bool fog;
    const char* line;
  } cases[] = {
      {0, 1, 1, true, ""},
      {20, 1, 0, true, ""},
      {0, 1, 0, false, "Best rounds will not be submitted or saved due to disabled fog"},
      {0, 1, 2, true, "Best rounds will not be submitted or saved due to mulligans"},
      {20, 0, 0, true, "Best rounds will not be submitted or saved due to slow power bar"},
      {1, 1, 0, true, "Best rounds are kept and submitted only for 18 Holes and Random 18 Holes rounds"},
      {2, 1, 0, true, "Best rounds are kept and submitted only for 18 Holes and Random 18 Holes rounds"},
      {3, 1, 1000, true, "Best rounds are kept and submitted only for 18 Holes and Random 18 Holes rounds"},
  };
  for (const Case& c : cases) {
    Finished f("panel-button");
    view::glView& v = *f.v;
    v.type = c.type;
    v.slowDown = c.slowDown;
    v.mulliganMax = c.mulliganMax;
    v.fogOnOption = c.fog;
    v.loadEnterScore();
    SCOPED_TRACE(testing::Message() << "type " << c.type << " fog " << c.fog << " mulligans " << c.mulliganMax);
    EXPECT_EQ(v.scorePanel->eligibility, c.line);
    // Any reason at all means the round is not sent, so the button then only views the list.
    EXPECT_EQ(v.scorePanel->buttonTitle, *c.line ? "View List" : "Submit Score and View List");
  }
}

TEST(NameEntry, NamesAreRememberedAndCutByCharacters) {
  Finished f("names");
  view::glView& v = *f.v;
  platform::UserDefaults& d = v.services().defaults;
  d.setString("name-1", "Player 2");
  v.loadEnterScore();
  // The accented letters take more than one byte each, so a cut by bytes would keep fewer than the
  // 20 characters expected below.
  v.scorePanel->names[0] = "Zoë Ångström-Østerberg Jr";  // 25 characters, 5 beyond the box
  // A box of blanks alone counts as emptied.
  v.scorePanel->names[1] = "  ";
  v.inputUp = 1;
  v.releaseInput();
  // Releasing the entry moves the input state from 1 to 2, closes the panel and leaves the
  // best-score list to follow.
  EXPECT_EQ(v.inputUp, 2);
  EXPECT_EQ(v.playerName[0], "Zoë Ångström-Østerbe");
  EXPECT_EQ(d.stringForKey("name-0"), "Zoë Ångström-Østerbe");
  // A name typed and kept is marked to be remembered, and it also becomes the last golfer.
  EXPECT_EQ(d.integerForKey("nameremember-0"), 1);
  EXPECT_EQ(d.stringForKey("lastgolfer"), "Zoë Ångström-Østerbe");
  EXPECT_FALSE(v.scorePanel->open);
  EXPECT_FALSE(v.skipHighscores);
  // An emptied box records the round without a name and keeps the player's stored name.
  EXPECT_EQ(v.playerName[1], "");
  EXPECT_EQ(d.stringForKey("name-1"), "Player 2");
  EXPECT_EQ(d.integerForKey("nameremember-1"), 0);
}

TEST(NameEntry, EachBoxStartsWithTheNameTheGameUsesForThatPlayer) {
  struct Case {
    const char* what;
    bool customNames;
    bool remembered;
    const char* stored;  // nullptr: never stored
    const char* expected;
  } cases[] = {
      {"first start: the seeded name", false, false, "Player 1", "Player 1"},
      {"a custom name", true, true, "Ann", "Ann"},
      {"a name typed at an earlier round's end", false, true, "Bo", "Bo"},
      {"nothing stored: the round's name", false, false, nullptr, "Player1"},
      {"a stored name left empty: the round's name", false, true, "", "Player1"},
      {"custom names on but this name never entered", true, false, "Player 1", "Player 1"},
  };
  // Across the cases, the box takes the stored name whenever one is set and not empty, remembered
  // or not. Otherwise it takes the round's own name for the place.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    roundtest::Round r(0, 1, "name-box");
    view::glView& v = *r.v;
    platform::UserDefaults& d = v.services().defaults;
    v.customNames = c.customNames;
    if (c.remembered) d.setInteger("nameremember-0", 1);
    if (c.stored) d.setString("name-0", c.stored);
    v.names[0] = c.customNames && c.remembered ? c.stored : "Player1";  // as the round named the place
    v.loadEnterScore();
    ASSERT_TRUE(v.scorePanel);
    EXPECT_EQ(v.scorePanel->names[0], c.expected);
    EXPECT_TRUE(v.scorePanel->nameEnabled[0]);
    EXPECT_EQ(v.scorePanel->names[1], "");  // no box for a place nobody plays
    EXPECT_FALSE(v.scorePanel->nameEnabled[1]);
  }
  // Two players on a first start: each box holds that player's own seeded name.
  Finished f("name-box-two");
  platform::UserDefaults& d = f.v->services().defaults;
  d.setString("name-0", "Player 1");
  d.setString("name-1", "Player 2");
  f.v->loadEnterScore();
  EXPECT_EQ(f.v->scorePanel->names[0], "Player 1");
  EXPECT_EQ(f.v->scorePanel->names[1], "Player 2");
}

// A new player who takes the card as it comes is recorded and sent under the name the game has
// for them, never as "Nobody", and keeps that name.
TEST(NameEntry, AnUntouchedBoxSendsTheStoredName) {
  struct Sink : view::ScoreSubmission {
    std::vector<view::ScoreSubmissionRequest> sent;
    void submit(const view::ScoreSubmissionRequest& r) override { sent.push_back(r); }
  } sink;
  Finished f("name-untouched");
  view::glView& v = *f.v;
  platform::UserDefaults& d = v.services().defaults;
  d.setString("name-0", "Player 1");
  d.setString("name-1", "Player 2");
  // The sink records each request in place of sending it, so the names sent can be checked.
  v.scoreSubmission = &sink;
  v.tourn = true;
  v.tournId = 3;
  v.tournRound = 1;
  v.loadEnterScore();
  v.releaseInput();
  EXPECT_TRUE(f.tick());
  ASSERT_EQ(sink.sent.size(), 2u);
  // The sent name is the stored one with its space turned into an underscore.
  EXPECT_EQ(sink.sent[0].name, "Player_1");
  EXPECT_EQ(sink.sent[1].name, "Player_2");
  // An untouched box leaves the stored name as it was and names the last golfer with it.
  EXPECT_EQ(d.stringForKey("name-0"), "Player 1");
  EXPECT_EQ(d.stringForKey("lastgolfer"), "Player 1");
}

// A tournament round is recorded and sent under the first 15 characters of the golfer's name, the
// name checked before the round; the kept name stays whole unless another was typed on the card.
TEST(NameEntry, ATournamentRoundRecordsTheFirstCharactersAndKeepsTheNameWhole) {
  const struct {
    const char* what;
    const char* typed;  // nullptr: the box as the card filled it
    const char* kept;   // "name-0" afterwards
    const char* recorded;
  } cases[] = {
      {"the box as filled", nullptr, "Maximilian Rosenberg", "Maximilian Rose"},
      {"another name typed", "Max R", "Max R", "Max R"},
      {"a longer name typed", "Maximiliane Rosen", "Maximiliane Rosen", "Maximiliane Ros"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    struct Sink : view::ScoreSubmission {
      std::vector<view::ScoreSubmissionRequest> sent;
      void submit(const view::ScoreSubmissionRequest& r) override { sent.push_back(r); }
    } sink;
    Finished f("name-tournament");
    view::glView& v = *f.v;
    platform::UserDefaults& d = v.services().defaults;
    d.setInteger("nameremember-0", 1);
    d.setString("name-0", "Maximilian Rosenberg");
    v.customNames = true;
    v.names[0] = "Maximilian Rosenberg";
    v.scoreSubmission = &sink;
    v.tourn = true;
    v.tournId = 3;
    v.tournRound = 1;
    v.loadEnterScore();
    // The box starts with the stored name cut to its first 15 characters.
    EXPECT_EQ(v.scorePanel->names[0], "Maximilian Rose");
    if (c.typed) v.scorePanel->names[0] = c.typed;
    v.releaseInput();
    // Left as filled, the kept name stays whole, not the 15-character cut. A typed name is kept
    // whole even when longer than 15.
    EXPECT_EQ(d.stringForKey("name-0"), c.kept);
    // What is recorded is the box cut to 15 characters, so 17 typed characters lose their last
    // two.
    EXPECT_EQ(v.playerName[0], c.recorded);
    EXPECT_EQ(d.stringForKey("lastgolfer"), c.recorded);
    EXPECT_TRUE(f.tick());
    ASSERT_FALSE(sink.sent.empty());
    EXPECT_EQ(sink.sent[0].name, names::boardName(c.recorded));
  }
}

TEST(EndOfRound, ScoresEnteredLoggedAndTheSavedGameCleared) {
  Finished f("end-of-round");
  view::glView& v = *f.v;
  platform::UserDefaults& d = v.services().defaults;
  // Twenty local best entries of 100 are seeded, so any real round beats them.
  for (int i = 0; i < 20; ++i) d.setInteger(view::localScoreKey(2, i, 1, 1), 100);
  d.setInteger("sgGameSaved", 1);
  v.tourn = true;
  v.tournId = 6;
  v.tournRound = 2;
  v.loadEnterScore();
  v.scorePanel->names[0] = "Ann";
  v.scorePanel->names[1] = "Bo";
  v.releaseInput();
  // A true answer from the tick means the round has ended: input goes to 3 and the level is
  // unloaded.
  EXPECT_TRUE(f.tick());
  EXPECT_EQ(v.inputUp, 3);
  EXPECT_FALSE(v.levelLoaded);
  // The log gains one game for each of the two named golfers, with Bo's as the second.
  EXPECT_EQ(d.integerForKey("lgGames"), 2);
  EXPECT_EQ(d.stringForKey("lgName-2"), "Bo");
  EXPECT_EQ(d.integerForKey("sgGameSaved"), 0);
  // In a tournament the first golfer's total and the round number are stored under the
  // tournament's id.
  EXPECT_EQ(d.integerForKey("tournamentMScore-6"), v.overallScore[0]);
  EXPECT_EQ(d.integerForKey("tournamentMRound-6"), 2);
  const int best = std::min(v.overallScore[0], v.overallScore[1]);
  // The better of the two golfers' totals replaces the first seeded 100.
  EXPECT_EQ(d.integerForKey("2-0-1"), best);
  // The controller is asked to restart once, with code 1.
  ASSERT_EQ(f.h.controller.restartCodes.size(), 1u);
  EXPECT_EQ(f.h.controller.restartCodes[0], 1);
  // Later frames answer "over" at once.
  EXPECT_TRUE(f.tick());
  EXPECT_EQ(d.integerForKey("lgGames"), 2);
}

// Variant 0 skips the card, variant 1 has mulligans and variant 2 plays the front nine. None of
// them reaches the best list.
TEST(EndOfRound, SkippedOrIneligibleRoundsAreLoggedButNotEntered) {
  for (int variant = 0; variant < 3; ++variant) {
    Finished f("end-skip");
    view::glView& v = *f.v;
    platform::UserDefaults& d = v.services().defaults;
    for (int i = 0; i < 20; ++i) d.setInteger(view::localScoreKey(2, i, 1, 1), 100);
    if (variant == 1) v.mulliganMax = 2;
    if (variant == 2) v.type = 1;  // the front nine: neither entered nor logged
    v.loadEnterScore();
    if (variant == 0)
      v.releaseInputSkip();
    else
      v.releaseInput();
    EXPECT_TRUE(f.tick());
    EXPECT_EQ(d.integerForKey("2-0-1"), 100) << variant;
    // A skipped or mulligan round is still logged for both golfers, while the front nine is not
    // logged at all.
    EXPECT_EQ(d.integerForKey("lgGames"), variant == 2 ? 0 : 2) << variant;
    // Only the skip restarts with -1, and the other two restart with 1.
    EXPECT_EQ(f.h.controller.restartCodes.back(), variant == 0 ? -1 : 1);
  }
}

TEST(CardPicture, APngInThePicturesFolderUnderADatedName) {
  Finished f("card-picture");
  view::glView& v = *f.v;
  const auto folder = testsupport::freshDir("card-pictures");
  // The pictures folder is taken from this environment variable for as long as the guard lives.
  testsupport::ScopedEnv env("XDG_PICTURES_DIR", folder.string());
  v.loadEnterScore();
  // printPDF writes a PNG into that folder and tells where it went in an alert holding the full
  // path.
  ASSERT_TRUE(v.printPDF());
  const auto file = folder / "Game 0 2023-11-14 22-13-20.png";
  ASSERT_TRUE(std::filesystem::exists(file));
  // More than 200 bytes rules out an empty or header-only file.
  EXPECT_GT(std::filesystem::file_size(file), 200u);
  ASSERT_FALSE(f.h.alerts.shown.empty());
  EXPECT_NE(f.h.alerts.shown.back().message.find(file.string()), std::string::npos);
  // A folder that cannot be made is said so.
  testsupport::ScopedEnv bad("XDG_PICTURES_DIR", (file / "inside-a-file").string());
  // A path under a regular file cannot become a folder, so the write fails, the call returns false
  // and the alert says so.
  EXPECT_FALSE(v.printPDF());
  EXPECT_EQ(f.h.alerts.shown.back().title, "Score card not saved");
}

}  // namespace
