// The options menus' switches: check mark, stored key and field move together; groups check one
// item; a running round follows where it should.
#include <gtest/gtest.h>

#include "tests/app/app_harness.h"

// Each switch must start ticked (state 1). One toggle unticks it and stores 1, and a second ticks
// it again and stores 0, so the stored key always holds the opposite of the check mark.
TEST(Switches, OnOffSwitchesStoreTheInvertedFlagAndComeBackOnASecondToggle) {
  struct Case {
    // The pointers to a member function and to an Item member let one loop drive every row through
    // `.*`. The key string names the stored value and also labels any failure.
    void (app::controller::*action)();
    app::Item app::controller::*item;
    const char* key;
  };
  const Case cases[] = {
      {&app::controller::changePitchMarks, &app::controller::showPitchMarks, "showPitchMarks"},
      {&app::controller::changeDivots, &app::controller::showDivots, "showDivots"},
      {&app::controller::changeMouseControl, &app::controller::mouseControl, "mouseControl"},
      {&app::controller::changeFogOn, &app::controller::fogon_, "fogon"},
      {&app::controller::changeFlyBy, &app::controller::flyby_, "flyby"},
      {&app::controller::changeAutoAim2, &app::controller::autoAim2, "autoAim2"},
      {&app::controller::changeAutoAim, &app::controller::autoAim, "autoAim"},
      {&app::controller::changeCard, &app::controller::showCard, "showCard"},
      {&app::controller::changeClap, &app::controller::clap, "clap"},
      {&app::controller::changeVBL, &app::controller::vbl, "vbl"},
      {&app::controller::changeAimingArc, &app::controller::showAimingArc, "showAimingArc"},
      {&app::controller::changeAiming, &app::controller::showAiming, "showAiming"},
      {&app::controller::changeMarkers, &app::controller::showMarkers, "showMarkers"},
      {&app::controller::changeMinimap, &app::controller::showMinimap, "showMinimap"},
      {&app::controller::changeClubShadow, &app::controller::clubShadow, "clubShadow"},
      {&app::controller::changeShadow, &app::controller::ballShadow, "ballShadow"},
      {&app::controller::changeMultiTextureRough, &app::controller::multiTextureRough_, "multiTextureRough"},
      {&app::controller::changeReflection, &app::controller::reflection_, "reflection"},
      {&app::controller::changeComputerGolfer, &app::controller::computerGolfers_, "computerGolfers"},
  };
  AppHarness h("switch-onoff");
  app::controller& c = h.start(2000000000ull);
  for (const Case& k : cases) {
    // ASSERT stops the test if a switch does not start ticked, because the expected values below
    // would then be the wrong way round.
    ASSERT_EQ((c.*k.item).state, 1) << k.key;
    (c.*k.action)();
    EXPECT_EQ((c.*k.item).state, 0) << k.key;
    EXPECT_EQ(h.store.integerForKey(k.key), 1) << k.key;
    (c.*k.action)();
    EXPECT_EQ((c.*k.item).state, 1) << k.key;
    EXPECT_EQ(h.store.integerForKey(k.key), 0) << k.key;
  }
  // Fields follow the store.
  c.changeClap();
  EXPECT_TRUE(c.CLAP);
  EXPECT_FALSE(c.VBL);
  // Slow Power Bar starts unticked; ticked, it is stored 0 and the panel says what it costs.
  EXPECT_EQ(c.slowDown.state, 0);
  EXPECT_EQ(c.description3.text, "");
  // Slow Power Bar has the same inversion but starts unticked: ticking it stores 0 and sets slow
  // to 0.
  c.changeSlowDown();
  EXPECT_EQ(c.slowDown.state, 1);
  EXPECT_EQ(c.slow, 0);
  EXPECT_EQ(h.store.integerForKey("slowDown"), 0);
  EXPECT_EQ(c.description3.text, "Best rounds will not be submitted or saved due to slow power bar");
  c.changeSlowDown();
  EXPECT_EQ(c.slow, 1);
  EXPECT_EQ(h.store.integerForKey("slowDown"), 1);
  EXPECT_EQ(c.description3.text, "");
  // The third toggle leaves it ticked (stored 0) for the rest of the test.
  c.changeSlowDown();
  // The golfer switch is stored as shown.
  c.changeClubGolfer();
  EXPECT_EQ(h.store.integerForKey("clubGolfer"), 1);
  EXPECT_TRUE(c.clubGolfer());
  // At the main menu the store is written at once.
  platform::UserDefaults reread(h.store.path());
  EXPECT_EQ(reread.integerForKey("clap"), 1);
}

TEST(Switches, GroupsCheckOneItemAndStoreTheValue) {
  AppHarness h("switch-groups");
  app::controller& c = h.start();
  // The stored grass value is one above the item index: index 2 is stored as 3 and checks g[2]
  // only.
  c.changeGrass(2);
  EXPECT_EQ(h.store.integerForKey("grass"), 3);
  EXPECT_EQ(c.g[2].state, 1);
  EXPECT_EQ(c.g[0].state + c.g[1].state + c.g[3].state, 0);
  c.changeGrass(9);  // outside the list: the field stays and is stored, no item checked
  EXPECT_EQ(c.grassLevel, 3);
  EXPECT_EQ(c.g[2].state, 0);
  // Render quality is inverted: index 1 stores 0 and checks q1.
  c.changeRenderMode(1);
  EXPECT_EQ(h.store.integerForKey("quality"), 0);
  EXPECT_EQ(c.q1.state, 1);
  EXPECT_EQ(c.q0.state, 0);
  // FSAA stores the sample count (4) but checks by position in its list, here f[2]; likewise
  // anisotropy 16 checks a[3].
  c.changeFSAA(4);
  EXPECT_EQ(h.store.integerForKey("FSAA"), 4);
  EXPECT_EQ(c.f[2].state, 1);
  c.changeAnisotropic(16);
  EXPECT_EQ(c.anisotropic, 16);
  EXPECT_EQ(c.a[3].state, 1);
  // changeMulligan reads the tag selected in the popup (10000), stores it, checks l[8] and sets
  // the warning.
  c.newGameMulligan.selectItemWithTag(10000);
  c.changeMulligan();
  EXPECT_EQ(h.store.integerForKey("mulligan"), 10000);
  EXPECT_EQ(c.l[8].state, 1);
  EXPECT_EQ(c.description3.text, "Best rounds will not be submitted or saved due to mulligans");
  // Laugh is stored as 1 while its New Game box reads unticked.
  c.changeLaugh();
  EXPECT_EQ(h.store.integerForKey("laugh"), 1);
  EXPECT_EQ(c.newGameLaugh.state, 0);
  // Each colour component is clamped to 0..1: 2.0 becomes 1.0 and -1.0 becomes 0.0.
  c.changeTextColor2(0.5f, 2.0f, -1.0f);
  EXPECT_FLOAT_EQ(h.store.floatForKey("textColor0"), 0.5f);
  EXPECT_FLOAT_EQ(h.store.floatForKey("textColor1"), 1.0f);
  EXPECT_FLOAT_EQ(h.store.floatForKey("textColor2"), 0.0f);
}

TEST(Switches, ResolutionChoicesStoreTheirSize) {
  AppHarness h("switch-res");
  app::controller& c = h.start();
  // Item 11 stores 1920 x 1080 and checks only itself.
  c.changeResolution(11);
  EXPECT_EQ(h.store.integerForKey("resX"), 1920);
  EXPECT_EQ(h.store.integerForKey("resY"), 1080);
  EXPECT_EQ(c.r[11].state, 1);
  c.changeResolution(7);  // the custom item keeps the size and checks nothing
  EXPECT_EQ(h.store.integerForKey("resX"), 1920);
  // The custom item rc and every listed item are summed, so any check anywhere fails the test.
  int checked = c.rc.state;
  for (const app::Item& i : c.r) checked += i.state;
  EXPECT_EQ(checked, 0);
  // Item 3 stores a height of 870.
  c.changeResolution(3);
  EXPECT_EQ(h.store.integerForKey("resY"), 870);
}
