// The effects and music switches and volumes, at the main menu (menus and store only).
#include <gtest/gtest.h>

#include "tests/app/app_harness.h"

// Each case starts a fresh harness, so one command acts on the start-up state alone. Afterwards
// the named item in m must be checked, the key must hold the given value, and exactly one of the
// music items 3 to 6 may be checked.
TEST(SoundSwitches, CommandsCheckTheirItemAndStoreTheChoice) {
  const struct {
    int command;
    int checked;  // index of m
    const char* key;
    int stored;
  } cases[] = {{0, 1, "ssound", 1}, {1, 2, "ssound", 0}, {2, 3, "smusic", 1},
               {3, 4, "smusic", 2}, {4, 5, "smusic", 0}, {8, 6, "smusic", 3}};
  for (const auto& k : cases) {
    AppHarness h("sound-cmd");
    app::controller& c = h.start();
    c.changeSoundInt(k.command);
    EXPECT_EQ(c.m[static_cast<size_t>(k.checked)].state, 1) << k.command;
    EXPECT_EQ(h.store.integerForKey(k.key), k.stored) << k.command;
    int musicChecked = 0;
    for (int i : {3, 4, 5, 6}) musicChecked += c.m[static_cast<size_t>(i)].state;
    EXPECT_EQ(musicChecked, 1);
  }
}

TEST(SoundSwitches, SongCommandsWithoutARoundDoNothing) {
  AppHarness h("sound-none");
  app::controller& c = h.start();
  // None of these commands may change "smusic" from the 1 this fresh harness reads, or send
  // anything to the music player.
  for (int command : {5, 6, 7, 9, -1}) c.changeSoundInt(command);
  EXPECT_EQ(h.store.integerForKey("smusic"), 1);
  EXPECT_TRUE(h.music.commands.empty());
}

TEST(SoundSwitches, VolumeZeroSwitchesEffectsOffAndEffectsOnRestoresIt) {
  AppHarness h("sound-volume");
  app::controller& c = h.start();
  c.changeVolume(12);
  EXPECT_FLOAT_EQ(c.volumeMusic(), 0.4f);
  // Volume 0 turns effects off and marks vs[0], while the music volume stays at the 0.4 set before
  // it.
  c.changeVolume(0);
  EXPECT_EQ(h.store.integerForKey("ssound"), 0);
  EXPECT_FLOAT_EQ(c.volumeSound(), 0.0f);
  EXPECT_EQ(c.vs[0].state, 1);
  EXPECT_EQ(c.vm[2].state, 1);  // the music's marks are left alone
  EXPECT_FLOAT_EQ(h.store.floatForKey("volumeMusic"), 0.4f);
  // Switching effects back on brings back full effects volume, marked by vs[5], and clears vs[0].
  c.changeSoundInt(0);
  EXPECT_FLOAT_EQ(c.volumeSound(), 1.0f);
  EXPECT_EQ(c.vs[5].state, 1);
  EXPECT_EQ(c.vs[0].state, 0);
  c.changeVolume(10);
  c.changeSoundInt(2);
  EXPECT_FLOAT_EQ(h.store.floatForKey("volumeMusic"), 1.0f);
  EXPECT_EQ(c.vm[5].state, 1);
  c.changeVolume(3);
  EXPECT_FLOAT_EQ(h.store.floatForKey("volumeSound"), 0.55f);
  // Written at once at the main menu.
  platform::UserDefaults reread(h.store.path());
  EXPECT_FLOAT_EQ(reread.floatForKey("volumeSound"), 0.55f);
}
