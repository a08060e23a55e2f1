// The view's options: what each option of a new game becomes in the view's fields.
#include <gtest/gtest.h>

#include "tests/view/view_harness.h"

using view::GameOptions;

// Each case sets one option on otherwise default GameOptions and reads one view field back. For
// most on/off options a stored 0 turns the field on and a stored 1 turns it off. Divots and pitch
// marks instead pass a 1 through as on, laugh is off at 1 and on at 3, and custom names 2 comes
// out on.
TEST(ViewOptions, OnOffOptionsArriveAsOffFlagsAndAreInvertedExceptDivotsAndPitchMarks) {
  struct Case {
    const char* what;
    // A pointer to member lets one loop write any int option of GameOptions, as `o.*c.option =
    // c.value` does below.
    int GameOptions::*option;
    int value;
    // A plain function pointer works because none of the table's lambdas capture anything, so each
    // converts to it.
    bool (*field)(const view::glView&);
    bool expected;
  };
  const Case cases[] = {
      {"shadow 0", &GameOptions::shadow, 0, [](const view::glView& v) { return v.shadow; }, true},
      {"shadow 1", &GameOptions::shadow, 1, [](const view::glView& v) { return v.shadow; }, false},
      {"mouse 0", &GameOptions::mouse, 0, [](const view::glView& v) { return v.mouseControl; }, true},
      {"minimap 1", &GameOptions::minimap, 1, [](const view::glView& v) { return v.showMinimap; }, false},
      {"minimapbig 0", &GameOptions::minimapbig, 0, [](const view::glView& v) { return v.showMinimapBig; }, true},
      {"markers 1", &GameOptions::markers, 1, [](const view::glView& v) { return v.showMarkers; }, false},
      {"card 0", &GameOptions::card, 0, [](const view::glView& v) { return v.showCard; }, true},
      {"autoaim 0", &GameOptions::autoaim, 0, [](const view::glView& v) { return v.autoAim; }, true},
      {"autoaim2 1", &GameOptions::autoaim2, 1, [](const view::glView& v) { return v.autoAim2; }, false},
      {"vbl 0", &GameOptions::vbl, 0, [](const view::glView& v) { return v.VBL; }, true},
      {"clap 1", &GameOptions::clap, 1, [](const view::glView& v) { return v.clap; }, false},
      {"divots 1 hides divots", &GameOptions::divots, 1, [](const view::glView& v) { return v.showDivots; }, true},
      {"divots 0", &GameOptions::divots, 0, [](const view::glView& v) { return v.showDivots; }, false},
      {"pitch marks 1", &GameOptions::pitchMarks, 1, [](const view::glView& v) { return v.showPitchMarks; }, true},
      {"laugh 1", &GameOptions::laugh, 1, [](const view::glView& v) { return v.laugh; }, false},
      {"laugh 3", &GameOptions::laugh, 3, [](const view::glView& v) { return v.laugh; }, true},
      {"custom names 2", &GameOptions::customNames, 2, [](const view::glView& v) { return v.customNames; }, true},
  };
  // One harness makes every view, and each pass builds fresh GameOptions, so only the case's own
  // option differs from the defaults.
  ViewHarness h;
  for (const Case& c : cases) {
    GameOptions o;
    // Only the chosen member is written. For example, the "shadow 0" row sets o.shadow to 0 and
    // expects v.shadow to be true.
    o.*c.option = c.value;
    auto v = h.make(o);
    EXPECT_EQ(c.field(*v), c.expected) << c.what;
  }
  // slowDown is checked outside the table because its field is an int: a stored 0 gives 1 and a
  // stored 1 gives 0.
  GameOptions o;
  o.slowDown = 0;
  EXPECT_EQ(h.make(o)->slowDown, 1);
  o.slowDown = 1;
  EXPECT_EQ(h.make(o)->slowDown, 0);
}

// Each row maps a stored reflection value to two flags. A 0 gives reflection off and reflection2
// on, a 1 gives both on, and a 2 gives both off. reflection3 stays true in all three rows.
TEST(ViewOptions, ReflectionOptionSetsBothReflectionFlags) {
  ViewHarness h;
  const struct {
    int option;
    bool reflection, reflection2;
  } cases[] = {{0, false, true}, {1, true, true}, {2, false, false}};
  for (const auto& c : cases) {
    GameOptions o;
    o.reflection = c.option;
    auto v = h.make(o);
    EXPECT_EQ(v->reflection, c.reflection) << c.option;
    EXPECT_EQ(v->reflection2, c.reflection2) << c.option;
    EXPECT_TRUE(v->reflection3);
  }
}

// Both aiming options are stored as 0 in every pass, and only mode 1 ends with showAiming and
// showAimingArc true. Modes 2 and 3 switch both off.
TEST(ViewOptions, ExpertAndProSwitchTheAimingAidsOff) {
  ViewHarness h;
  for (int mode : {1, 2, 3}) {
    GameOptions o;
    o.mode = mode;
    o.aiming = 0;
    o.aimingarc = 0;
    auto v = h.make(o);
    EXPECT_EQ(v->showAiming, mode == 1) << mode;
    EXPECT_EQ(v->showAimingArc, mode == 1) << mode;
  }
}

// Each row holds a round type, a mulligan option, the value in clubs[18], the count expected for
// each place, and the expected mulliganMax. For type 0 with option 3, each place gets 3. Setting
// club 18 lowers each place to 2, while the maximum stays 3. Type 3 gives 1000, or 999 with the
// club. Type 10 gives 0, or -1 with the club, and its maximum is 0.
TEST(ViewOptions, MulligansByRoundTypeAndTheMulliganClub) {
  ViewHarness h;
  const struct {
    int type, option, club18, each, max;
  } cases[] = {
      {0, 3, 0, 3, 3}, {0, 3, 1, 2, 3}, {3, 3, 0, 1000, 1000}, {3, 3, 1, 999, 1000}, {10, 5, 0, 0, 0}, {10, 5, 1, -1, 0},
  };
  for (const auto& c : cases) {
    GameOptions o;
    o.type = c.type;
    // Type 10 rows are made with course 99 and every other row with course 1, so each type is
    // tested with the course it is paired with here.
    o.course = c.type == 10 ? 99 : 1;
    o.mulligan = c.option;
    o.clubs[18] = c.club18;
    auto v = h.make(o);
    // All four places are checked, including those beyond the players in the round.
    for (int p = 0; p < 4; ++p) EXPECT_EQ(v->mulligan[p], c.each) << "type " << c.type << " club " << c.club18;
    EXPECT_EQ(v->mulliganMax, c.max);
  }
}

// Without custom names, the first `players` places are named PlayerN and the rest ComputerN, each
// numbered from 1. With two players this gives Player1, Player2, Computer1 and Computer2.
TEST(ViewOptions, NamesOfThePlacesWithAndWithoutCustomNames) {
  ViewHarness h;
  GameOptions o;
  o.players = 2;
  auto v = h.make(o);
  EXPECT_EQ(v->names[0], "Player1");
  EXPECT_EQ(v->names[1], "Player2");
  EXPECT_EQ(v->names[2], "Computer1");
  EXPECT_EQ(v->names[3], "Computer2");

  // Place 0 is marked remembered, so its stored name is used. Place 1 is not remembered, so it
  // keeps "Player2" even though "Forgotten" is stored for it.
  h.defaults.setInteger("nameremember-0", 1);
  h.defaults.setString("name-0", "Ada");
  h.defaults.setInteger("nameremember-1", 0);
  h.defaults.setString("name-1", "Forgotten");
  o.customNames = 1;
  v = h.make(o);
  EXPECT_EQ(v->names[0], "Ada");
  EXPECT_EQ(v->names[1], "Player2");
  EXPECT_EQ(v->names[2], "Computer1");
}

// Each case starts a tournament round with a stored round count. Making the view adds one to that
// count, writes it back, marks the game as in play, stores a time and copies the stored score. On
// course 30, rounds 1 to 4 choose start and hole set as 0/0, 0/1, 1/0 and 1/1. Round 5 and the
// other courses keep the 2/2 set in the options.
TEST(ViewOptions, TournamentRoundCountsTheRoundAndChoosesStartAndHoleSet) {
  struct Case {
    int course, roundBefore, start, holeSet;
  };
  const Case cases[] = {
      {30, 0, 0, 0}, {30, 1, 0, 1}, {30, 2, 1, 0}, {30, 3, 1, 1}, {30, 4, 2, 2},  // round 5 keeps the options
      {50, 2, 2, 2}, {81, 2, 2, 2}, {19, 2, 2, 2},
  };
  for (const Case& c : cases) {
    // A fresh harness per case keeps one round's stored values from carrying into the next case.
    ViewHarness h("tourn");
    h.controller.tournOn = true;
    // The per-tournament keys below end in this id, "-7".
    h.defaults.setInteger("tournamentId", 7);
    h.defaults.setInteger("tournamentMScore-7", 75);
    h.defaults.setInteger("tournamentMRound-7", c.roundBefore);
    h.defaults.setInteger("tournamentPar", 72);
    GameOptions o;
    o.course = c.course;
    o.start = 2;
    o.holeSet = 2;
    auto v = h.make(o);
    EXPECT_EQ(v->tournRound, c.roundBefore + 1);
    EXPECT_EQ(h.defaults.integerForKey("tournamentMRound-7"), c.roundBefore + 1);
    EXPECT_EQ(h.defaults.integerForKey("tournamentMInGame-7"), 1);
    EXPECT_FLOAT_EQ(h.defaults.floatForKey("tournamentMDatePlayed"), 1700000000.0f);
    EXPECT_EQ(v->tournScore, 75);
    EXPECT_EQ(v->startOn, c.start) << "course " << c.course << " round " << c.roundBefore + 1;
    EXPECT_EQ(v->holeOn, c.holeSet) << "course " << c.course << " round " << c.roundBefore + 1;
  }
}

// Stored values outside each option's range fall back to a default, while values inside it are
// kept. Season 4 and -1 become 0, but 3 is kept. Course 0 and 35 become 1, while 50 and 82 are
// kept. Hole 19 becomes 1, players 0 and 5 become 1, and start 3, hole set 9 and type 7 all become
// 0.
TEST(ViewOptions, StoredValuesOutOfRangeFallBackToTheDefault) {
  struct Case {
    const char* what;
    int GameOptions::*option;
    int value;
    int (*field)(const view::glView&);
    int expected;
  };
  const Case cases[] = {
      {"season 4", &GameOptions::environment, 4, [](const view::glView& v) { return v.tev; }, 0},
      {"season -1", &GameOptions::environment, -1, [](const view::glView& v) { return v.tev; }, 0},
      {"season 3", &GameOptions::environment, 3, [](const view::glView& v) { return v.tev; }, 3},
      {"time 3", &GameOptions::time, 3, [](const view::glView& v) { return v.tod; }, 0},
      {"time 2", &GameOptions::time, 2, [](const view::glView& v) { return v.tod; }, 2},
      {"colour 4", &GameOptions::color, 4, [](const view::glView& v) { return v.color; }, 0},
      {"course 0", &GameOptions::course, 0, [](const view::glView& v) { return v.course; }, 1},
      {"course 35", &GameOptions::course, 35, [](const view::glView& v) { return v.course; }, 1},
      {"course 50", &GameOptions::course, 50, [](const view::glView& v) { return v.course; }, 50},
      {"course 82", &GameOptions::course, 82, [](const view::glView& v) { return v.course; }, 82},
      {"hole 19", &GameOptions::hole, 19, [](const view::glView& v) { return v.practiceHole; }, 1},
      {"players 5", &GameOptions::players, 5, [](const view::glView& v) { return v.players; }, 1},
      {"players 0", &GameOptions::players, 0, [](const view::glView& v) { return v.players; }, 1},
      {"start 3", &GameOptions::start, 3, [](const view::glView& v) { return v.startOn; }, 0},
      {"hole set 9", &GameOptions::holeSet, 9, [](const view::glView& v) { return v.holeOn; }, 0},
      {"type 7", &GameOptions::type, 7, [](const view::glView& v) { return v.type; }, 0},
  };
  ViewHarness h;
  for (const Case& c : cases) {
    GameOptions o;
    o.*c.option = c.value;
    // The view from h.make lives until the end of this full expression, so reading the field
    // through it is done before the view is released.
    EXPECT_EQ(c.field(*h.make(o)), c.expected) << c.what;
  }
}

// None of the checked values depend on the options, so they are set whatever the options say.
// Setting environment 1 shows that the table entries are filled in anyway.
TEST(ViewOptions, SizesAndTablesAreSetBeforeTheOptions) {
  ViewHarness h;
  GameOptions o;
  o.environment = 1;
  auto v = h.make(o);
  EXPECT_FLOAT_EQ(v->sizeBall, 0.081f);
  EXPECT_FLOAT_EQ(v->sizeBally, 0.13f);
  EXPECT_FLOAT_EQ(v->sizePoleH, 10.0f);
  EXPECT_FLOAT_EQ(v->sizeIdle, 10.0f);
  EXPECT_EQ(v->TE[1].path[0], "Grass1-TE2");
  EXPECT_FLOAT_EQ(v->TO[1].lightAmbient[0], 0.42f);
  EXPECT_EQ(v->hardestType, 0);
  // lastOrder starts with each place in its own position, 0 to 3.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(v->lastOrder[k], k);
}

// createPixelFormat is called without a view. FSAA 0 and 1 ask for no samples, and 2 or more ask
// for that many. A stencil is always requested, and depth, full screen and frame size pass through
// unchanged.
TEST(ViewOptions, PixelFormatAsksForStencilAndSamplesOnlyFromTwo) {
  const struct {
    int fsaa, samples;
    bool full;
  } cases[] = {{0, 0, false}, {1, 0, false}, {2, 2, true}, {8, 8, false}};
  for (const auto& c : cases) {
    GameOptions o;
    o.FSAA = c.fsaa;
    o.fullscreen = c.full;
    o.frameWidth = 1024;
    o.frameHeight = 768;
    o.depthBits = 32;
    const platform::PixelFormatRequest r = view::glView::createPixelFormat(o);
    EXPECT_EQ(r.samples, c.samples) << c.fsaa;
    EXPECT_TRUE(r.stencil);
    EXPECT_EQ(r.depthBits, 32);
    EXPECT_EQ(r.fullScreen, c.full);
    EXPECT_EQ(r.width, 1024);
    EXPECT_EQ(r.height, 768);
  }
  // The ladder under it reaches the depth and samples Xvfb has.
  GameOptions o;
  // The ladder built from an 8-sample request steps down to a last rung with no samples and 16
  // depth bits, and every rung keeps the stencil.
  o.FSAA = 8;
  const auto ladder = platform::pixelFormatLadder(view::glView::createPixelFormat(o));
  ASSERT_FALSE(ladder.empty());
  EXPECT_EQ(ladder.back().samples, 0);
  EXPECT_EQ(ladder.back().depthBits, 16);
  for (const auto& rung : ladder) EXPECT_TRUE(rung.stencil);
}

// The lambda plays a display that refuses any request for more than 24 depth bits, more than 4
// samples, or no stencil. openFirstPixelFormat then has to settle on the first rung this display
// accepts.
TEST(ViewOptions, PixelFormatLadderOnADisplayWithoutDeepBuffersOrManySamples) {
  // A display like Xvfb's: depth up to 24 with a stencil, at most 4 samples.
  auto display = [](const platform::PixelFormatRequest& f, platform::PixelFormatObtained* got, std::string* error) {
    // A refusal fills in the error and returns false, and openFirstPixelFormat then goes on to the
    // next rung.
    if (f.depthBits > 24 || f.samples > 4 || !f.stencil) {
      *error = "Couldn't find matching GLX visual";
      return false;
    }
    // On success the display reports the requested depth and samples with 8 stencil bits. So, for
    // example, FSAA 8 at depth 32 ends at 24 bits and 4 samples.
    got->depthBits = f.depthBits;
    got->stencilBits = 8;
    got->samples = f.samples;
    got->fullScreen = f.fullScreen;
    return true;
  };
  const struct {
    int fsaa, depth;
    int depthGot, samplesGot;
  } cases[] = {{8, 32, 24, 4}, {0, 32, 24, 0}, {4, 16, 16, 4}, {2, 24, 24, 2}};
  for (const auto& c : cases) {
    GameOptions o;
    o.FSAA = c.fsaa;
    o.depthBits = c.depth;
    const platform::PixelFormatChoice choice =
        platform::openFirstPixelFormat(view::glView::createPixelFormat(o), display);
    ASSERT_TRUE(choice.opened) << c.fsaa << "/" << c.depth;
    EXPECT_EQ(choice.obtained.depthBits, c.depthGot) << c.fsaa << "/" << c.depth;
    EXPECT_EQ(choice.obtained.samples, c.samplesGot) << c.fsaa << "/" << c.depth;
    EXPECT_TRUE(choice.used.stencil);
  }
}
