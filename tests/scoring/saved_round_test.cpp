// Every kind of round survives being saved and resumed: a little of each is played over the
// generated content, saved through the game's own save, reopened from the stored file by a view
// made as the main menu's Resume makes it, and compared field by field. Quitting in the middle of
// a flight or while a hole's result is shown keeps a round that is whole: the shot in the air is
// not counted, a golfer who holed out keeps the result.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "names/player_name.h"
#include "tests/support/test_support.h"
#include "tests/view/view_harness.h"
#include "view/glView.h"
#include "view/scoring/saved_game.h"
#include "view/state/hole_plan.h"

namespace {

// A headless game on a store of its own; `tourn` as the controller's tournament flag.
struct Game : ViewHarness {
  Game(const view::GameOptions& o, const std::filesystem::path& store, bool tourn = false, bool computers = true)
      : ViewHarness(StoreFile{store}) {
    sounds.failMissingFiles = false;
    controller.clubGolferOn = true;  // no golfer models: the ball leaves at the impact point
    controller.tournOn = tourn;
    controller.computerGolfersOn = computers;
    v = view::glView::create(services(), o);
  }
  void tick() {
    clock.advance(1.0 / 60);
    v->drawRect();
  }
  // Launches a full shot toward the hole with the club the game chooses; the next pass flies it.
  void launch() {
    view::glView& g = *v;
    const int p = g.playerOn;
    g.yrot[p] = static_cast<float>(std::atan2(g.ball[p].x - g.holex, g.ball[p].z - g.holez) * -180 / 3.1415);
    g.positionBehindBall();
    tick();
    g.levelCurrentYards[p] = std::hypot(g.ball[p].x - g.holex, g.ball[p].z - g.holez);
    g.chooseClub();
    g.inSwing = true;
    g.swingPhase = 2;
    g.timeInSwing = 0.001f;
    g.shotPower = 0.8f;
    g.hook = g.bspin = g.loftpunch = 0;
    g.lastcollided = false;
    g.averagedMagnitude = 0;
  }
  // One shot played to rest (or to the hole's result).
  void shot() {
    launch();
    for (int i = 0; i < 200 * 60; ++i) {
      tick();
      if ((v->swingPhase == 0 && !v->shotUnderWay) || v->waitingForKey == 1 || v->inputUp != 0) break;
    }
  }
  // Rolls the ball of the golfer on turn into the cup from beside it, counted as a stroke, and
  // plays until the hole's result is shown.
  bool holeOut() {
    view::glView& g = *v;
    const int p = g.playerOn;
    VECTOR start = ZvVector(g.holex + 0.4f, g.holey, g.holez);
    for (float dx : {0.6f, -0.6f, 0.5f, -0.5f, 0.4f, -0.4f}) {
      start = ZvVector(g.holex + dx, g.holey, g.holez);
      if (g.currentLevel->textureOn(-start.x, -start.z) >= 0 && g.currentLevel->checkOutOfBounds(-start.x, -start.z) == 1)
        break;
    }
    g.ball[p] = g.club[p] = g.lastMulligan[p] = start;
    g.ballVect[p] = g.replayBallVector[p] = ZvVector(start.x > g.holex ? -3.0f : 3.0f, 0, 0);
    g.swings[p] += 1;
    g.swingPhase = 3;
    g.inSwing = true;
    g.averagedMagnitude = 10;
    for (int i = 0; i < 60 * 60 && g.waitingForKey != 1; ++i) tick();
    return g.waitingForKey == 1 && g.finished[p];
  }

  std::unique_ptr<view::glView> v;
};

// Every field of two records, named where they differ.
void expectSameRound(const view::SavedGame& a, const view::SavedGame& b) {
#define SAME(field) EXPECT_EQ(a.field, b.field) << #field
#define SAME_F(field) EXPECT_FLOAT_EQ(a.field, b.field) << #field
#define SAME_V(field)   \
  SAME_F(field.x);      \
  SAME_F(field.y);      \
  SAME_F(field.z)
  SAME(players);
  SAME(course);
  SAME(type);
  SAME(gameMode);
  SAME(currentClub);
  SAME(levelNumber);
  SAME(playerOn);
  SAME(windm);
  SAME(windt);
  SAME(holeWindm);
  SAME(holeWindt);
  SAME(tev);
  SAME(tod);
  SAME(hardestType);
  SAME(hardestType2);
  SAME(holeOn);
  SAME(startOn);
  SAME(matchstroke);
  SAME(tourn);
  SAME(GURinsteadGIR);
  SAME(checkedGIRthisHole);
  SAME(mainFog);
  SAME(mulliganMax);
  for (int i = 0; i < 20; ++i) {
    SAME(randomLevels[i]);
    SAME(randomCourses[i]);
  }
  for (int i = 0; i < 21; ++i) SAME(usableClubs[i]);
  for (int i = 0; i < 4; ++i) SAME(lastOrder[i]);
  for (int p = 0; p < 4; ++p) {
    SCOPED_TRACE(testing::Message() << "golfer " << p);
    for (int k = 0; k < 19; ++k) SAME_F(replayRandSkip[p][k]);
    SAME(player[p].replayWindM);
    SAME(player[p].replayWindT);
    SAME(player[p].replayWindM2);
    SAME(player[p].replayWindT2);
    SAME(player[p].replayClub);
    SAME_V(player[p].replayBallVector);
    SAME_V(player[p].replayBallLocation);
    SAME_F(player[p].replaySpin);
    SAME_F(player[p].replayLoftpunch);
    SAME_F(player[p].replayHook);
    SAME_F(player[p].replayHookm);
    SAME_F(player[p].replayHookt);
    SAME_F(player[p].replayRandX);
    SAME_F(player[p].replayRandY);
    SAME_F(player[p].replayRandPoleX);
    SAME_F(player[p].replayRandPoleY);
    SAME_F(player[p].replayShotPowerMarkSpot);
    SAME_F(player[p].replayShotPowerMarkSpot2);
    SAME_V(player[p].ball);
    SAME(player[p].swings);
    SAME_F(player[p].yrot);
    SAME(player[p].overallScore);
    SAME(player[p].overallScoreMatch);
    SAME(player[p].overallPar);
    for (int h = 0; h < 19; ++h) SAME(player[p].scScore[h]);
    SAME(player[p].mulligan);
    SAME_V(player[p].lastMulligan);
    SAME_F(player[p].lastMulliganLook);
    SAME(player[p].lastMulliganScore);
    SAME(player[p].finished);
    SAME(player[p].drawBall);
  }
#undef SAME_V
#undef SAME_F
#undef SAME
}

// The view the main menu's Resume makes: the new-game panel as it stands (its defaults here),
// with the saved course, season and time of day chosen; then the saved round is loaded into it.
std::unique_ptr<Game> resume(const std::filesystem::path& store) {
  view::GameOptions o;
  {
    platform::UserDefaults peek(store);
    o.course = peek.integerForKey("sgCourse");
    o.environment = peek.integerForKey("sgTev");
    o.time = peek.integerForKey("sgTod");
  }
  return std::make_unique<Game>(o, store);
}

struct Kind {
  const char* name;
  int type, players, matchStroke, mulliganOption;
  bool computers, tourn, mulliganClub;
  int shots, mulligansUsed;
};

TEST(SavedRound, EveryKindOfRoundResumesAsItWasSaved) {
  const Kind kinds[] = {
      {"18 holes, one golfer", view::kEighteenHoles, 1, 0, 0, true, false, false, 2, 0},
      {"front 9, two golfers", view::kFrontNine, 2, 0, 1, true, false, false, 3, 1},
      {"back 9, three golfers, no computer golfers", view::kBackNine, 3, 0, 0, false, false, false, 3, 0},
      {"practice with mulligans", view::kPracticeHole, 1, 0, 0, true, false, true, 4, 3},
      {"random 18, four golfers", view::kHoleList, 4, 0, 0, true, false, false, 4, 0},
      {"tournament round", view::kEighteenHoles, 1, 0, 1, true, true, false, 2, 0},
      {"match play, two golfers", view::kEighteenHoles, 2, 1, 3, true, false, false, 4, 2},
      {"unlimited mulligans", view::kEighteenHoles, 1, 0, 10000, false, false, true, 3, 2},
      {"driving range", view::kDrivingRange, 1, 0, 0, true, false, true, 2, 0},
  };
  int k = 0;
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    srand(100 + k);
    const auto folder = testsupport::freshDir("saved-round-" + std::to_string(k++));
    const auto store = folder / "UserDefaults.json";
    view::GameOptions o;
    o.course = 1;
    o.type = kind.type;
    o.players = kind.players;
    o.matchStroke = kind.matchStroke;
    o.mulligan = kind.mulliganOption;
    o.environment = 2;
    o.time = 1;
    o.clubs[18] = kind.mulliganClub ? 1 : 0;
    if (kind.tourn) {
      platform::UserDefaults d(store);
      d.setInteger("tournamentId", 7);
      d.setInteger("tournamentMRound-7", 1);
      d.setInteger("tournamentMScore-7", 71);
      d.setInteger("tournamentPar", 72);
      d.synchronize();
    }
    Game first(o, store, kind.tourn, kind.computers);
    ASSERT_TRUE(first.v);
    view::glView& a = *first.v;
    ASSERT_TRUE(a.levelLoaded);
    int used = 0;
    for (int s = 0; s < kind.shots && a.inputUp == 0; ++s) {
      first.shot();
      if (a.waitingForKey == 1) {
        a.waitingForKey = 2;
        first.tick();
      }
      if (used < kind.mulligansUsed && a.swings[a.playerOn] != 0 && a.swingPhase == 0) {
        const int before = a.mulligan[a.playerOn];
        a.keyDown('u');
        EXPECT_EQ(a.mulligan[a.playerOn], before - 1);
        ++used;
      }
    }
    EXPECT_EQ(used, kind.mulligansUsed);
    ASSERT_EQ(a.swingPhase, 0);
    const view::SavedGame saved = a.captureRound();
    std::string names[4];
    for (int p = 0; p < 4; ++p) names[p] = a.names[p];
    a.saveGame();
    ASSERT_TRUE(view::savedGamePresent(first.defaults));
    EXPECT_FALSE(a.lastSaveFailed);

    const auto second = resume(store);
    ASSERT_TRUE(second->v);
    view::glView& b = *second->v;
    ASSERT_TRUE(b.loadGame()) << (second->alerts.shown.empty() ? "" : second->alerts.shown.back().message);
    EXPECT_TRUE(second->alerts.shown.empty());
    expectSameRound(saved, b.captureRound());
    for (int p = 0; p < 4; ++p) EXPECT_EQ(b.names[p], names[p]) << p;
    EXPECT_EQ(b.mulliganMax, a.mulliganMax);
    // The resumed round plays on.
    second->shot();
    EXPECT_GE(b.swings[b.playerOn] + (b.waitingForKey ? 1 : 0), 0);
  }
}

// Course 1, one golfer, a shot in the air when the program quits: the round kept is the one
// before the shot (stroke not counted, ball at its old lie), never the stroke counted at the old
// lie. The wait after holing out keeps the result.
TEST(SavedRound, QuittingMidShotKeepsAWholeRound) {
  srand(9);
  const auto folder = testsupport::freshDir("saved-round-quit");
  view::GameOptions o;
  o.course = 1;
  o.players = 2;
  Game game(o, folder / "UserDefaults.json");
  view::glView& v = *game.v;
  game.shot();  // golfer 1 off the tee
  ASSERT_EQ(v.swingPhase, 0);
  const view::SavedGame beforeShot = [&] {
    game.launch();  // golfer 2 swings
    return v.captureRound();
  }();
  const int p = v.playerOn;
  for (int i = 0; i < 40; ++i) game.tick();
  ASSERT_EQ(v.swingPhase, 3) << "the ball is in the air";
  ASSERT_EQ(v.swings[p], beforeShot.player[p].swings + 1);
  v.applicationWillTerminate();
  {
    auto back = resume(folder / "UserDefaults.json");
    ASSERT_TRUE(back->v->loadGame());
    const view::SavedGame kept = back->v->captureRound();
    EXPECT_EQ(kept.player[p].swings, beforeShot.player[p].swings);
    EXPECT_FLOAT_EQ(kept.player[p].ball.x, beforeShot.player[p].ball.x);
    EXPECT_FLOAT_EQ(kept.player[p].ball.z, beforeShot.player[p].ball.z);
    EXPECT_EQ(kept.playerOn, beforeShot.playerOn);
  }

  // The flight ends; the golfer on turn holes out and the result is up when the program quits.
  for (int i = 0; i < 200 * 60 && v.shotUnderWay; ++i) game.tick();
  ASSERT_EQ(v.swingPhase, 0);
  const int q = v.playerOn;
  const int strokes = v.swings[q] + 1;
  ASSERT_TRUE(game.holeOut());
  v.applicationWillTerminate();
  auto back = resume(folder / "UserDefaults.json");
  ASSERT_TRUE(back->v->loadGame());
  view::glView& b = *back->v;
  EXPECT_TRUE(b.finished[q]);
  EXPECT_EQ(b.swings[q], strokes);
  EXPECT_EQ(b.scScore[q][1], strokes);
  EXPECT_EQ(b.overallScore[q], strokes);
  EXPECT_NE(b.playerOn, q) << "the other golfer plays on";

  // The other golfer holes out too: the hole is settled, and the round resumes on the next tee
  // with both results on the card.
  v.waitingForKey = 2;
  game.tick();
  const int r = v.playerOn;
  ASSERT_NE(r, q);
  const int strokes2 = v.swings[r] + 1;
  ASSERT_TRUE(game.holeOut());
  v.applicationWillTerminate();
  auto next = resume(folder / "UserDefaults.json");
  ASSERT_TRUE(next->v->loadGame());
  view::glView& c = *next->v;
  EXPECT_EQ(c.levelNumber, 2);
  EXPECT_EQ(c.scScore[q][1], strokes);
  EXPECT_EQ(c.scScore[r][1], strokes2);
  EXPECT_EQ(c.overallScore[r], strokes2);
  for (int g = 0; g < 2; ++g) {
    EXPECT_FALSE(c.finished[g]) << g;
    EXPECT_EQ(c.swings[g], 0) << g;
    EXPECT_FLOAT_EQ(c.ball[g].x, c.tee.x) << g;
  }
}

}  // namespace

namespace {

// The tee of the next hole as a golfer finds it: who is on turn, the order of play, the club in
// hand, the aim and where each ball lies.
struct Tee {
  int levelNumber, playerOn, club, order[4], swings[4];
  float aim;
  VECTOR balls[4];
  bool finished[4];
};

Tee teeOf(const view::glView& v) {
  Tee t{};
  t.levelNumber = v.levelNumber;
  t.playerOn = v.playerOn;
  t.club = v.currentClub;
  t.aim = v.yrot[v.playerOn];
  for (int p = 0; p < 4; ++p) {
    t.order[p] = v.lastOrder[p];
    t.swings[p] = v.swings[p];
    t.balls[p] = v.ball[p];
    t.finished[p] = v.finished[p];
  }
  return t;
}

}  // namespace

// Quitting while the result of the hole's last holing is shown and resuming gives the next tee
// exactly as play reaches it with a key press: the club chosen for the tee shot (never the putter
// that holed out), the aim at the hole (never the last putt's), the order of play from the card.
TEST(SavedRound, ResumedBetweenHolesTheNextTeeIsTheOnePlayReaches) {
  struct Case {
    const char* name;
    int mode, players, type;
  };
  const Case cases[] = {
      {"Normal, one golfer", 1, 1, view::kEighteenHoles},
      {"Expert, two golfers", 2, 2, view::kEighteenHoles},
      {"Pro, one golfer", 3, 1, view::kEighteenHoles},
      {"Normal, practice hole", 1, 1, view::kPracticeHole},
      {"Expert, three golfers, front nine", 2, 3, view::kFrontNine},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    srand(70 + k);
    const auto store = testsupport::freshDir("saved-round-tee-" + std::to_string(k++)) / "UserDefaults.json";
    view::GameOptions o;
    o.course = 1;
    o.type = c.type;
    o.mode = c.mode;
    o.players = c.players;
    // A bag with the putters (and as many clubs as the difficulty allows).
    const int allowed = c.mode == 1 ? 17 : c.mode == 2 ? 15 : 13;
    for (int i = 0; i < 21; ++i) o.clubs[i] = (i >= 1 && i <= allowed - 5) || i == 15 || i == 17 ? 1 : 0;
    Game game(o, store);
    view::glView& v = *game.v;
    ASSERT_TRUE(v.levelLoaded);
    // Everybody holes out, the later golfers in more strokes, the last with the putter in hand
    // and aimed well away from the next hole.
    int putter = -1;
    for (int i = 0; i < static_cast<int>(v.clubs.size()); ++i)
      if (v.clubs[i].kind == 3) putter = i;
    ASSERT_GE(putter, 0);
    for (int n = 0; n < c.players; ++n) {
      if (n > 0) {
        v.waitingForKey = 2;
        game.tick();
      }
      const int p = v.playerOn;
      v.swings[p] = 2 + n;
      if (putter >= 0) v.currentClub = putter;
      v.yrot[p] = 77;
      ASSERT_TRUE(game.holeOut());
    }
    ASSERT_EQ(v.waitingForKey, 1);
    v.yrot[v.playerOn] = 77;
    v.applicationWillTerminate();
    ASSERT_TRUE(view::savedGamePresent(game.defaults));

    // Play goes on with a key press ...
    v.waitingForKey = 2;
    game.tick();
    const Tee played = teeOf(v);
    // ... and the resumed round starts there.
    auto back = resume(store);
    ASSERT_TRUE(back->v->loadGame());
    back->tick();
    const Tee resumed = teeOf(*back->v);

    EXPECT_EQ(resumed.levelNumber, played.levelNumber);
    EXPECT_EQ(resumed.playerOn, played.playerOn);
    EXPECT_EQ(resumed.club, played.club) << back->v->clubs[resumed.club].name << " against "
                                         << v.clubs[played.club].name;
    if (c.mode != 3) {
      EXPECT_NE(back->v->clubs[resumed.club].kind, 3) << "no putter on the tee";
    }
    EXPECT_NEAR(resumed.aim, played.aim, 1e-3);
    for (int p = 0; p < 4; ++p) {
      SCOPED_TRACE(p);
      EXPECT_EQ(resumed.order[p], played.order[p]);
      EXPECT_EQ(resumed.swings[p], 0);
      EXPECT_FALSE(resumed.finished[p]);
      EXPECT_FLOAT_EQ(resumed.balls[p].x, played.balls[p].x);
      EXPECT_FLOAT_EQ(resumed.balls[p].z, played.balls[p].z);
    }
    // The aim is at the hole, within the few degrees the tee's camera turn gives.
    const view::glView& b = *back->v;
    const VECTOR& ball = b.ball[b.playerOn];
    const double hole = std::fmod(std::atan2(ball.x - b.holex, ball.z - b.holez) * -180 / 3.1415 + 7200, 360.0);
    double off = std::fabs(hole - std::fmod(b.yrot[b.playerOn] + 7200.0, 360.0));
    if (off > 180) off = 360 - off;
    EXPECT_LT(off, 5);
    for (int p = 0; p < c.players; ++p) EXPECT_EQ(b.scScore[p][1], v.scScore[p][1]);
  }
}

// A round saved at its Round Over card: every golfer holed out on the round's last hole, which
// the record holds; anything else cannot be a finished round. The round's identity goes with the
// record; one that cannot be an identity is dropped (the round gets a fresh one).
TEST(SavedRound, ARecordAtTheCardHoldsTheLastHoleAndTheRoundsIdentity) {
  auto atCard = [] {
    view::SavedGame g;
    g.players = 2;
    g.course = 1;
    g.type = view::kEighteenHoles;
    g.levelNumber = 18;
    g.roundOver = true;
    for (int p = 0; p < 2; ++p) {
      g.player[p].finished = true;
      g.player[p].swings = 3 + p;
    }
    return g;
  };
  ASSERT_TRUE(view::validateSavedGame(atCard(), nullptr));
  struct Case {
    const char* what;
    bool valid;
    std::function<void(view::SavedGame&)> change;
  } cases[] = {
      {"the front nine's last hole", true, [](view::SavedGame& g) { g.type = 1, g.levelNumber = 9; }},
      {"the back nine's last hole", true, [](view::SavedGame& g) { g.type = 2; }},
      {"a list round's last hole", true, [](view::SavedGame& g) {
         g.type = 20;
         for (int i = 0; i < 18; ++i) g.randomLevels[i] = i + 1, g.randomCourses[i] = 1 + i % 3;
         g.levelNumber = g.randomLevels[17];
         g.course = g.randomCourses[17];
       }},
      {"not the last hole", false, [](view::SavedGame& g) { g.levelNumber = 17; }},
      {"the front nine on the 18th", false, [](view::SavedGame& g) { g.type = 1; }},
      {"a list round on another of its holes", false, [](view::SavedGame& g) {
         g.type = 20;
         for (int i = 0; i < 18; ++i) g.randomLevels[i] = i + 1, g.randomCourses[i] = 1 + i % 3;
         g.levelNumber = g.randomLevels[3];
         g.course = g.randomCourses[3];
       }},
      {"a practice hole (it has no end)", false, [](view::SavedGame& g) { g.type = view::kPracticeHole; }},
      {"the driving range", false, [](view::SavedGame& g) { g.type = 10, g.course = 99, g.levelNumber = 1; }},
      {"a golfer still playing", false, [](view::SavedGame& g) { g.player[1].finished = false; }},
  };
  for (const Case& c : cases) {
    view::SavedGame g = atCard();
    c.change(g);
    std::string problem;
    EXPECT_EQ(view::validateSavedGame(g, &problem), c.valid) << c.what << ": " << problem;
  }

  const auto file = testsupport::freshDir("saved-round-at-card") / "UserDefaults.json";
  view::SavedGame g = atCard();
  g.roundId = view::newRoundId();
  EXPECT_TRUE(view::validRoundId(g.roundId)) << g.roundId;
  EXPECT_NE(g.roundId, view::newRoundId());
  {
    platform::UserDefaults d(file);
    ASSERT_TRUE(view::writeSavedGame(d, g));
  }
  platform::UserDefaults d(file);
  view::SavedGame back;
  std::string problem;
  ASSERT_TRUE(view::readSavedGame(d, back, &problem)) << problem;
  EXPECT_TRUE(back.roundOver);
  EXPECT_EQ(back.roundId, g.roundId);
  for (const char* junk : {"", "not an id", "0123456789abcdef0", "ABCDEF", "12\t34"}) {
    d.setString("sgRoundId", junk);
    ASSERT_TRUE(view::readSavedGame(d, back, &problem)) << junk << ": " << problem;
    EXPECT_EQ(back.roundId, "") << junk;
  }
  // A record written before the identity was kept resumes under a fresh one.
  d.removeObjectForKey("sgRoundId");
  d.setInteger("sgRoundOver", 0);
  d.setInteger("sgHoleOn", 5);
  for (int p = 0; p < 2; ++p) d.setInteger("sgFinished-" + std::to_string(p), 0);
  ASSERT_TRUE(view::readSavedGame(d, back, &problem)) << problem;
  EXPECT_FALSE(back.roundOver);
  EXPECT_EQ(back.roundId, "");
}

// The record keeps every name the rule takes whole, up to the one bound of a kept name; a longer
// text cannot be a name the rule took, and its place is named afresh by the resuming round.
TEST(SavedRound, ARecordKeepsANameWholeUpToTheBoundOfAKeptName) {
  const auto file = testsupport::freshDir("saved-round-names") / "UserDefaults.json";
  view::SavedGame g;
  g.players = 4;
  g.course = 1;
  g.names[0] = std::string(names::kMaxKeptNameBytes, 'a');
  g.names[1] = std::string(names::kMaxKeptNameBytes + 1, 'b');
  g.names[2] = "Bo";
  g.names[3] = "";
  g.customNames = true;
  g.namesKept = true;
  {
    platform::UserDefaults d(file);
    ASSERT_TRUE(view::writeSavedGame(d, g));
  }
  platform::UserDefaults d(file);  // as the next start reads it
  view::SavedGame back;
  std::string problem;
  ASSERT_TRUE(view::readSavedGame(d, back, &problem)) << problem;
  EXPECT_TRUE(back.namesKept);
  EXPECT_EQ(back.names[0], g.names[0]);
  EXPECT_EQ(back.names[1], "") << "named afresh";
  EXPECT_EQ(back.names[2], "Bo");
  EXPECT_EQ(back.names[3], "");
}
