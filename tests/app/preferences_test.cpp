// The preferences at start-up: what a first start writes, the migrations of older keys, the
// display menus, and stored values out of range falling back to their first-start values.
#include <gtest/gtest.h>

#include "tests/app/app_harness.h"

namespace {

// Returns the index of the single item whose state is nonzero, or -1 when none is checked; for
// states {0, 1, 0} it gives 1.
int checkedIndex(const std::vector<const app::Item*>& items) {
  int found = -1;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i]->state) {
      // A second checked item returns -2 at once, so a menu with two ticks fails differently from
      // a menu with none.
      if (found >= 0) return -2;  // more than one
      found = static_cast<int>(i);
    }
  return found;
}

}  // namespace

// Each harness is given its own name, so each test starts from a store that holds no keys.
TEST(Preferences, AnEmptyStoreYieldsEveryFirstStartValue) {
  AppHarness h("prefs-empty");
  app::controller& c = h.start();
  platform::UserDefaults& d = h.store;
  const struct {
    const char* key;
    int value;
  } ints[] = {{"quality", 1}, {"ssound", 1},     {"smusic", 1},      {"sound", -1},       {"mulligan", 1},
              {"grass", 3},   {"FSAA", 1},       {"internet", 1},    {"anisotropic", 1},  {"setNamesYet", 1},
              {"resX", 1280}, {"resY", 800},     {"defaultclubs", -1}, {"defaultclubs2", -1},
              {"defaultclubs3", -1}, {"showMinimapBig", 1}, {"multiTextureRough", 0}, {"0-11-1", 100},
              {"50-19-2-1", 100}, {"99-3-1", 100}, {"34-0-1-1", 100}};
  // Each failure message carries the key, so a mismatch names which entry of the table failed.
  for (const auto& e : ints) EXPECT_EQ(d.integerForKey(e.key), e.value) << e.key;
  EXPECT_FLOAT_EQ(d.floatForKey("volumeSound"), 1.0f);
  EXPECT_FLOAT_EQ(d.floatForKey("volumeMusic"), 1.0f);
  EXPECT_FLOAT_EQ(d.floatForKey("textColor0"), 1.0f);
  EXPECT_FLOAT_EQ(d.floatForKey("textColor1"), 0.15f);
  EXPECT_FLOAT_EQ(d.floatForKey("textColor2"), 0.1f);
  // This float matches the version shown in the label checked further down, "Version 2.36".
  EXPECT_FLOAT_EQ(d.floatForKey("lastVersionCheck"), 2.36f);
  EXPECT_EQ(d.stringForKey("lastgolfer"), "nobodyyet");
  EXPECT_EQ(d.stringForKey("12-4-2"), "No Game Played");
  EXPECT_EQ(d.stringForKey("12-4-3"), "1/1/1900");
  EXPECT_EQ(d.stringForKey("name-0"), app::desktopPlayerName());
  // Slots 1 to 3 are numbered one higher than their key, so i = 1 gives "name-1" = "Player 2".
  for (int i = 1; i < 4; ++i) EXPECT_EQ(d.stringForKey("name-" + std::to_string(i)), "Player " + std::to_string(i + 1));
  // Every inverted option is on but the slow power bar, which a new player does not get.
  EXPECT_EQ(c.slowDown.state, 0);
  // The item reads 0 while the store holds 1, so the menu state and the stored key read opposite
  // ways for this option.
  EXPECT_EQ(d.integerForKey("slowDown"), 1);
  for (const app::Item* box : {&c.ballShadow, &c.clubShadow, &c.showMinimap, &c.showMarkers, &c.showAiming,
                               &c.showAimingArc, &c.showCard, &c.autoAim, &c.autoAim2, &c.vbl,
                               &c.clap, &c.showDivots, &c.showPitchMarks, &c.mouseControl, &c.reflection_,
                               &c.computerGolfers_, &c.flyby_, &c.fogon_})
    EXPECT_EQ(box->state, 1) << box->title;
  // The store holds 1 for this key at first start, yet its item is off, the same opposite reading
  // as slowDown.
  EXPECT_EQ(c.showMinimapBig.state, 0);
  EXPECT_EQ(c.versionLabel.text, "Version 2.36");
  EXPECT_EQ(c.q0.state, 1);
  // With both volumes at 1.0, the sixth item of each volume menu is the one checked.
  EXPECT_EQ(c.vs[5].state, 1);
  EXPECT_EQ(c.vm[5].state, 1);
  EXPECT_EQ(c.m[1].state, 1);
  EXPECT_EQ(c.m[3].state, 1);
  EXPECT_EQ(c.l[2].state, 1);  // one mulligan
  EXPECT_EQ(c.newGameMulligan.selectedTag(), 1);
  // The first-start size of 1280x800 checks r[6], the same item the resolution test expects when a
  // bad stored size falls back.
  EXPECT_EQ(c.r[6].state, 1);
  EXPECT_EQ(c.g[2].state, 1);
  EXPECT_EQ(c.newGameCourse.selectedItem()->title, "Breaker's Coast");
  // The Normal set written at first start is the panel's bag of 14 clubs with a putter.
  int count = 0;
  // The keys are spelled "defaultcubs" and must be read as stored; summing the 0/1 flags over tags
  // 0 to 20 counts the clubs in the set.
  for (int k = 0; k < 21; ++k) count += d.integerForKey("defaultcubs-" + std::to_string(k));
  EXPECT_EQ(count, 14);
  // Tag 17 must be one of the 14 flags set in the Normal set.
  EXPECT_EQ(d.integerForKey("defaultcubs-17"), 1);
  EXPECT_EQ(d.integerForKey("defaultcubs2-0"), 1);
  EXPECT_EQ(d.integerForKey("defaultcubs3-3"), 1);
  // The store was written.
  EXPECT_TRUE(std::filesystem::exists(d.path()));
}

TEST(Preferences, ASecondStartLeavesStoredValuesAndDisplayMenus) {
  AppHarness h("prefs-second");
  app::controller& c = h.start();
  // These writes change the store after the first start, so the second pass sees values that
  // differ from the first-start ones.
  h.store.setInteger("resX", 1920);
  h.store.setInteger("grass", 1);
  h.store.setString("name-2", "Mina");
  // Calling awakeFromNib again on the same controller stands in for a later start that finds a
  // filled store.
  c.awakeFromNib();
  EXPECT_EQ(h.store.stringForKey("name-2"), "Mina");
  EXPECT_EQ(c.r[6].state, 1);  // the display menus are set once
  EXPECT_EQ(c.g[2].state, 1);
  EXPECT_EQ(c.grassLevel, 1);  // the field follows the store
}

// Cases trace the conversion: 0 turns both on, 1 keeps sound and drops music, 2 drops both, and an
// unknown 7 turns both on. Each case then expects "sound" at -1, so the conversion does not run
// again.
TEST(Preferences, OlderSoundKeyIsConvertedOnce) {
  const struct {
    int sound, ssound, smusic;
  } cases[] = {{0, 1, 1}, {1, 1, 0}, {2, 0, 0}, {7, 1, 1}};
  for (const auto& k : cases) {
    // A new harness per case keeps "sound" the only key in the store before start.
    AppHarness h("prefs-sound");
    h.store.setInteger("sound", k.sound);
    h.start();
    EXPECT_EQ(h.store.integerForKey("ssound"), k.ssound) << k.sound;
    EXPECT_EQ(h.store.integerForKey("smusic"), k.smusic) << k.sound;
    EXPECT_EQ(h.store.integerForKey("sound"), -1);
  }
}

TEST(Preferences, StoredClubSetsFillThePanelForNormal) {
  AppHarness h("prefs-clubs");
  h.store.setInteger("defaultclubs", -1);
  for (int k = 0; k < 21; ++k) h.store.setInteger("defaultcubs-" + std::to_string(k), k < 14 ? 1 : 0);
  app::controller& c = h.start();
  // Each of the 21 tags shows the flag stored under its own key, so tags 0 to 13 read 1 and the
  // rest read 0.
  for (int k = 0; k < 21; ++k) EXPECT_EQ(c.newGameClubs.intValueOfTag(k), k < 14 ? 1 : 0) << k;
}

TEST(Preferences, ResolutionMenuChecksOneItem) {
  const struct {
    int x, y;
    int item;  // index into r, -1 for rc
    int storedX, storedY;
  } cases[] = {{1280, 720, 6, 1280, 720},   {1920, 1080, 11, 1920, 1080}, {1366, 768, 13, 1366, 768},
               {1920, 1440, -1, 1920, 1440}, {640, 480, 0, 640, 480},     {1680, 1050, 8, 1680, 1050},
               {0, 0, 6, 1280, 800},         {-5, 600, 6, 1280, 800},     {99999, 800, 6, 1280, 800},
               {1024, 0, 6, 1280, 800}};
  for (const auto& k : cases) {
    AppHarness h("prefs-res");
    h.store.setInteger("resX", k.x);
    h.store.setInteger("resY", k.y);
    app::controller& c = h.start();
    std::vector<const app::Item*> items;
    // r[7] is left out of the list, so the items after it sit one index lower than in r.
    for (size_t i = 0; i < c.r.size(); ++i)
      if (i != 7) items.push_back(&c.r[i]);
    items.push_back(&c.rc);
    const int idx = checkedIndex(items);
    // The expected index follows that shift: 1920x1080 is r[11], which is at index 10 in items. A
    // size of -1, as for 1920x1440, maps to the last slot, rc.
    const int want = k.item < 0 ? static_cast<int>(items.size()) - 1 : (k.item > 7 ? k.item - 1 : k.item);
    EXPECT_EQ(idx, want) << k.x << "x" << k.y;
    // Zero, negative and oversized values, and a zero height, reset both keys to 1280x800; valid
    // sizes are kept as stored.
    EXPECT_EQ(h.store.integerForKey("resX"), k.storedX);
    EXPECT_EQ(h.store.integerForKey("resY"), k.storedY);
  }
}

TEST(Preferences, ChoicesOutOfRangeFallBack) {
  AppHarness h("prefs-range");
  platform::UserDefaults& d = h.store;
  d.setInteger("qualitySet", 1);
  d.setInteger("quality", 5);
  d.setInteger("grass", 9);
  d.setInteger("FSAA", 3);
  d.setInteger("anisotropic", -2);
  d.setInteger("color", 7);
  d.setInteger("setmulligan", -1);
  d.setInteger("mulligan", 7);
  d.setInteger("internet", 5);
  d.setInteger("smusic", 12);
  d.setInteger("setVolume", 1);
  d.setFloat("volumeSound", 0.555f);
  d.setFloat("volumeMusic", 4.0f);
  d.setInteger("textColorSet2", 1);
  d.setFloat("textColor1", -3.0f);
  // The argument is the processor speed; at 3 GHz the anisotropy fallback is the fast processor's
  // 4.
  app::controller& c = h.start(3000000000ull);
  EXPECT_EQ(c.quality, 1);
  EXPECT_EQ(c.grassLevel, 3);
  EXPECT_EQ(c.FSAA, 1);
  EXPECT_EQ(c.anisotropic, 4);  // a fast processor's default
  EXPECT_EQ(c.color, 0);
  EXPECT_EQ(c.l[1].state, 1);
  EXPECT_EQ(c.newGameMulligan.selectedTag(), 0);
  EXPECT_EQ(c.internet.state, 1);
  // The out-of-range 12 is written back as 1, not only corrected in memory.
  EXPECT_EQ(d.integerForKey("smusic"), 1);
  EXPECT_EQ(c.vs[3].state, 1);  // 0.555 lies within 0.01 of 0.55
  EXPECT_FLOAT_EQ(c.volumeMusic(), 1.0f);
  EXPECT_FLOAT_EQ(c.textColor[1], 0.15f);
  // The grass key itself is rewritten to 3, matching the field checked above.
  EXPECT_EQ(d.integerForKey("grass"), 3);
}

TEST(Preferences, VolumeItemsAreCheckedOnlyNearTheirValue) {
  AppHarness h("prefs-volume");
  h.store.setInteger("setVolume", 1);
  h.store.setFloat("volumeSound", 0.57f);
  h.store.setFloat("volumeMusic", 0.4f);
  app::controller& c = h.start();
  // 0.57 is not within 0.01 of any sound item's value, so every sound item stays unchecked.
  for (const app::Item& i : c.vs) EXPECT_EQ(i.state, 0) << i.title;
  // 0.4 checks the third music item.
  EXPECT_EQ(c.vm[2].state, 1);
}

TEST(Preferences, ProcessorSpeedPicksRoughShadingAndAnisotropy) {
  const struct {
    std::uint64_t hz;
    int rough, aniso;
  } cases[] = {{1500000000ull, 0, 1}, {1499999999ull, 1, 1}, {2140000000ull, 0, 4}, {0, 1, 1}};
  for (const auto& k : cases) {
    AppHarness h("prefs-cpu");
    app::controller& c = h.start(k.hz);
    EXPECT_EQ(h.store.integerForKey("multiTextureRough"), k.rough) << k.hz;
    // The menu item is checked when the stored value is 0, the opposite reading of the key.
    EXPECT_EQ(c.multiTextureRough_.state, k.rough == 0 ? 1 : 0);
    EXPECT_EQ(c.anisotropic, k.aniso) << k.hz;
  }
}

TEST(Preferences, DesktopPlayerRunningButNotPlayingStoresPaused) {
  AppHarness h("prefs-player");
  h.store.setInteger("newsoundset", 1);
  h.store.setInteger("smusic", 2);
  h.music.running = true;
  h.music.playing = false;
  app::controller& c = h.start();
  // A music setting of 2 becomes 3 when the desktop player is running but not playing, which
  // checks m[6] rather than m[4].
  EXPECT_EQ(h.store.integerForKey("smusic"), 3);
  EXPECT_EQ(c.m[6].state, 1);
  EXPECT_EQ(c.m[4].state, 0);
}

TEST(Preferences, LocalScoreSeedingReseedsOnlyItsOwnPass) {
  AppHarness h("prefs-scores");
  h.start();
  h.store.setInteger("50-3-1", 71);
  h.store.setInteger("12-3-1", 72);
  // Removing this flag lets that one seeding pass run again, so only the score it seeds is reset
  // to 100 and 12-3-1 keeps 72.
  h.store.removeObjectForKey("localScoreSet7");
  h.c->awakeFromNib();
  EXPECT_EQ(h.store.integerForKey("50-3-1"), 100);
  EXPECT_EQ(h.store.integerForKey("12-3-1"), 72);
}

TEST(Preferences, TournamentNoticeRunsFromThe20thToThe27th) {
  const struct {
    int day;
    bool shown;
  } cases[] = {{19, false}, {20, true}, {27, true}, {28, false}};
  for (const auto& k : cases) {
    AppHarness h("prefs-notice");
    // The processor speed is 0 here; only the day matters to the notice.
    app::controller& c = h.start(0, k.day);
    EXPECT_EQ(!c.tournamentNotification.text.empty(), k.shown) << k.day;
  }
}

// A fresh profile's first player is the desktop's user, named as the boards take a name, so two
// new players do not both start as "Player 1".
TEST(Preferences, TheFirstPlayerIsNamedAfterTheDesktopUser) {
  const struct {
    const char* fullName;
    const char* login;
    const char* name;
  } cases[] = {
      {"Jo Smith,,,", "jo", "Jo Smith"},
      {"  Zo\xc3\xab   \xc3\x85ngstr\xc3\xb6m ,Room 4", "zoe", "Zo\xc3\xab \xc3\x85ngstr\xc3\xb6m"},
      {"", "kim", "kim"},
      {nullptr, "kim", "kim"},
      {",,,", "kim", "kim"},
      {"Bartholomew Kimberley-Smythe", "bks", "Bartholomew Kim"},  // 15 characters, as a round's name
      {"Al\x01\x7f\xe2\x80\x8b\xe2\x80\xae" "ex", "al", "Alex"},         // control and invisible characters
      {"\xff\xfe", "al", "al"},                                         // not UTF-8
      {"/root", "root", "root"},
      {"\xe2\x80\x83", nullptr, "Player 1"},
      {nullptr, nullptr, "Player 1"},
  };
  // Names are cut at the first comma and trimmed, and a long name is cut to 15 characters. An
  // empty, missing or comma-only full name falls back to the login, and with neither a name nor a
  // login the result is "Player 1".
  for (const auto& c : cases)
    EXPECT_EQ(app::playerNameFrom(c.fullName, c.login), c.name) << (c.fullName ? c.fullName : "(none)");
  AppHarness h("prefs-first-name");
  h.start();
  EXPECT_EQ(h.store.stringForKey("name-0"), app::desktopPlayerName());
  // The desktop name is never empty, so slot 0 never starts blank.
  EXPECT_NE(app::desktopPlayerName(), "");
  // Only slot 0 takes the desktop name; slot 1 keeps its numbered default.
  EXPECT_EQ(h.store.stringForKey("name-1"), "Player 2");
}
