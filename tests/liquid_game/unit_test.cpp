// Headless tests of the liquid game's program: window limits, text layout, the preferences file,
// the button table, structure models and the face triangulation.
#include <gtest/gtest.h>

#include <GL/glu.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include <cmath>
#include <cstdarg>
#include <memory>
#include <random>
#include <string>

#include "liquid/game/Font.h"
#include "liquid/game/GameMenu.h"
#include "liquid/game/Graphics.h"
#include "liquid/game/Menu.h"
#include "liquid/game/PreferencesFile.h"
#include "liquid/game/Program.h"
#include "liquid/game/ShadowEnvelope.h"
#include "liquid/game/ShadowMesh.h"
#include "liquid/game/ShadowReach.h"
#include "liquid/game/Threads.h"
#include "tests/support/test_support.h"

namespace {

TEST(LiquidWindow, ReshapeKeepsWidthAndAspectLimits) {
  const struct {
    int w, h, expectW, expectH;
  } cases[] = {
      {640, 480, 800, 600}, {2000, 500, 2000, 1000}, {1000, 1000, 1000, 833}, {1280, 800, 1280, 800}, {800, 0, 800, 600},
  };
  for (const auto& c : cases) {
    const WindowSize s = reshapeSize(c.w, c.h);
    EXPECT_EQ(s.w, c.expectW) << c.w << "x" << c.h;
    EXPECT_EQ(s.h, c.expectH) << c.w << "x" << c.h;
  }
}

// The window that opens for a stored resolution on a screen with this much room: the stored size
// when it fits, else the largest size of the table that does, else the screen within the
// window's own limits; a fresh profile takes the largest that fits.
TEST(LiquidWindow, StartSizeIsTheLargestThatFitsTheScreen) {
  const struct {
    int screenW, screenH, resolution;
    StartWindow expect;
    int fresh;  // the resolution of a fresh profile
  } cases[] = {
      {0, 0, 1, {1280, 800, false}, 1},          // screen not known: as stored
      {0, 0, 4, {1920, 1200, false}, 1},
      {800, 600, 1, {800, 600, true}, 0},        // smaller than every size: the whole screen
      {800, 600, 0, {800, 600, true}, 0},
      {640, 480, 0, {800, 600, true}, 0},        // never below the window's least size
      {1000, 700, 2, {1000, 700, true}, 0},
      {1024, 768, 1, {1024, 768, true}, 0},
      {1024, 768, 0, {1024, 768, false}, 0},
      {1280, 800, 1, {1280, 800, false}, 1},     // fills the screen exactly (no window manager)
      {1280, 800, 4, {1280, 800, true}, 1},
      {1280, 770, 1, {1024, 768, true}, 0},      // a little short of 1280 x 800
      {1280, 752, 1, {1280, 752, true}, 0},      // 1280 x 800 less a frame's room: no size fits
      {1920, 1080, 4, {1440, 900, true}, 2},     // 1920x1200 would lose its bottom 120 px
      {1920, 1080, 3, {1440, 900, true}, 2},
      {1920, 1080, 2, {1440, 900, false}, 2},
      {1920, 1080, 0, {1024, 768, false}, 2},
      {1920, 1080, 7, {1280, 768, false}, 2},    // an index past the table keeps its 1280 x 768
      {1920, 1200, 4, {1920, 1200, false}, 4},
      {2560, 1440, 3, {1600, 1200, false}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH) + " screen, resolution " +
                 std::to_string(c.resolution));
    const ScreenArea area{c.screenW, c.screenH};
    const StartWindow s = startWindowSize(area, c.resolution);
    EXPECT_EQ(s.w, c.expect.w);
    EXPECT_EQ(s.h, c.expect.h);
    EXPECT_EQ(s.smaller, c.expect.smaller);
    const WindowSize kept = reshapeSize(s.w, s.h);
    EXPECT_TRUE(kept.w == s.w && kept.h == s.h) << "the window's limits keep it as it opens";
    EXPECT_EQ(defaultResolution(area), c.fresh);
    EXPECT_FALSE(startWindowSize(area, defaultResolution(area)).smaller && resolutionFits(0, area))
        << "a fresh profile fits whenever a size does";
    // What the player is told names the stored size and the window's.
    const std::string told = smallerWindowNotice(area, c.resolution);
    // Nothing is told of the size a fresh profile takes on a screen smaller than every size.
    const bool tellable = s.smaller && c.resolution != c.fresh;
    EXPECT_EQ(told.empty(), !tellable) << told;
    if (tellable) {
      const std::string stored = std::to_string(resolutionWidth(c.resolution)) + "x" + std::to_string(resolutionHeight(c.resolution));
      EXPECT_EQ(told.rfind("Resolution " + stored + " does not fit this screen, so the window is " +
                               std::to_string(s.w) + "x" + std::to_string(s.h),
                           0),
                0u)
          << told;
    }
  }
  // A fresh profile's defaults follow the screen.
  const ScreenArea before = screenArea();
  screenArea() = {1920, 1080};
  Preferences p;
  applyPreferenceDefaults(p);
  EXPECT_EQ(p.resolution, 2);
  EXPECT_EQ(p.windowSize[0], 1440);
  screenArea() = before;
}

// Under a window manager the room is the work area less the frame the manager puts round the
// window: the window opened in it is on the screen whole, frame and all, and the notices call it
// the room the desktop leaves.
TEST(LiquidWindow, TheRoomAWindowManagersFrameLeaves) {
  const struct {
    int workW, workH;
    FrameExtents frame;
    int roomW, roomH;
  } cases[] = {
      {1024, 768, {1, 1, 20, 5}, 1022, 743},     // openbox's frame on a 1024 x 768 screen
      {1920, 1080, {1, 1, 20, 5}, 1918, 1055},
      {1024, 768, {0, 0, 0, 0}, 1024, 768},      // a manager that draws no frame
      {1280, 800, {4, 4, 40, 8}, 1272, 752},
      {1920, 1050, {8, 8, 30, 8}, 1904, 1012},   // a panel takes 30 px of the screen
      {1024, 768, {-3, 2, 20, 5}, 1022, 743},    // a nonsense negative border counts as none
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.workW) + "x" + std::to_string(c.workH) + " frame " + std::to_string(c.frame.left) +
                 "," + std::to_string(c.frame.right) + "," + std::to_string(c.frame.top) + "," +
                 std::to_string(c.frame.bottom));
    const ScreenArea room = desktopRoom(c.workW, c.workH, c.frame);
    EXPECT_EQ(room.w, c.roomW);
    EXPECT_EQ(room.h, c.roomH);
    EXPECT_TRUE(room.desktop);
    for (int r = 0; r <= 4; ++r) {
      const StartWindow s = startWindowSize(room, r);
      // The whole frame, its rightmost column and its lowest row included, is within the area.
      EXPECT_LE(s.w + std::max(0, c.frame.left) + std::max(0, c.frame.right), c.workW) << "resolution " << r;
      EXPECT_LE(s.h + std::max(0, c.frame.top) + std::max(0, c.frame.bottom), c.workH) << "resolution " << r;
    }
  }
  const ScreenArea openbox = desktopRoom(1024, 768, {1, 1, 20, 5});
  EXPECT_EQ(largerChoiceNotice(openbox, 0, false),
            "1024x768 is larger than the room the desktop leaves for a window: if saved, the window will be 1022x743.");
  EXPECT_EQ(largerChoiceNotice(openbox, 4, true),
            "1920x1200 is larger than the room the desktop leaves for a window: if saved, the window will be 1022x743 "
            "when it leaves full screen.");
  const ScreenArea wide = desktopRoom(1920, 1080, {1, 1, 20, 5});
  EXPECT_EQ(largerChoiceNotice(wide, 2, false), "") << "1440x900 fits";
  EXPECT_EQ(smallerWindowNotice(wide, 4),
            "Resolution 1920x1200 does not fit the room the desktop leaves for a window, so the window is 1440x900 (the "
            "setting is kept; grey sizes in Options do not fit).");
  EXPECT_EQ(smallerWindowNotice(wide, 3, true).rfind("Resolution 1600x1200 does not fit the room the desktop leaves for a "
                                                     "window, so out of full screen the window is 1440x900",
                                                     0),
            0u);
  // Without a window manager the room is the screen, and is called so.
  const ScreenArea bare{1024, 768, false};
  EXPECT_EQ(largerChoiceNotice(bare, 1, false),
            "1280x800 is larger than this screen: if saved, the window will be 1024x768.");
}

std::string fmt(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = formatText(format, args);
  va_end(args);
  return s;
}

TEST(LiquidText, LinesAndWrapping) {
  EXPECT_EQ(splitLines("abc\n"), (std::vector<std::string>{"abc", ""}));
  EXPECT_EQ(splitLines("a\nb"), (std::vector<std::string>{"a", "b"}));
  // Blanks at 3, 10 and 13: only the one at 10 is more than 5 past the last break.
  EXPECT_EQ(wrapLines("abc defghi jk lm", 5), (std::vector<std::string>{"abc defghi", "jk lm"}));
  EXPECT_EQ(wrapLines("", 5), (std::vector<std::string>{""}));
  EXPECT_EQ(nextPowerOfTwo(0), 1);
  EXPECT_EQ(nextPowerOfTwo(13), 16);
  EXPECT_EQ(nextPowerOfTwo(18), 32);
}

TEST(LiquidText, LongTextsAreNotCutAndDataIsNotAFormat) {
  const std::string description(999, 'x');
  EXPECT_EQ(fmt("Description: %s", description.c_str()).size(), 13u + 999u);
  // Text from the data files is printed through "%s": its percent signs stay as they are.
  EXPECT_EQ(fmt("%s", "100% %s %n"), "100% %s %n");
  EXPECT_EQ(formatText(nullptr, nullptr), "");
}

Preferences sample() {
  Preferences p;
  applyPreferenceDefaults(p);
  p.fullScreen = 1;
  p.resolution = 3;
  p.fsaa = 2;
  p.vbl = 1;
  p.music = 5;
  p.soundEffects = 0;
  p.shadows = 1;
  p.levels[0][0] = 2;
  p.levels[3][4] = 1;
  return p;
}

bool samePrefs(const Preferences& a, const Preferences& b) {
  if (a.fullScreen != b.fullScreen || a.resolution != b.resolution || a.fsaa != b.fsaa || a.vbl != b.vbl ||
      a.music != b.music || a.soundEffects != b.soundEffects || a.shadows != b.shadows) {
    return false;
  }
  for (int z = 0; z < 10; ++z) {
    for (int l = 0; l < 10; ++l) {
      if (a.levels[z][l] != b.levels[z][l]) return false;
    }
  }
  return true;
}

TEST(LiquidPreferences, FormatAndParseRoundTrip) {
  const Preferences p = sample();
  const std::string text = formatPreferences(p);
  EXPECT_NE(text.find("//resolution\n3 1600 1200\n"), std::string::npos);
  EXPECT_NE(text.find("//sound effects\n0\n"), std::string::npos);
  Preferences q;
  std::string error;
  ASSERT_TRUE(parsePreferences(q, text, &error)) << error;
  EXPECT_TRUE(samePrefs(p, q));
  // Comment lines anywhere change nothing.
  std::string commented = "# mine\n" + text;
  commented.insert(commented.find("//music"), "#another\n\n");
  Preferences r;
  ASSERT_TRUE(parsePreferences(r, commented, &error)) << error;
  EXPECT_TRUE(samePrefs(p, r));
}

TEST(LiquidPreferences, ResolutionTableAndUnknownIndex) {
  EXPECT_EQ(resolutionWidth(1), 1280);
  EXPECT_EQ(resolutionHeight(1), 800);
  EXPECT_EQ(resolutionWidth(7), 1280);
  EXPECT_EQ(resolutionHeight(7), 768);
  Preferences p = sample();
  p.resolution = 7;
  EXPECT_NE(formatPreferences(p).find("//resolution\n7 1280 768\n"), std::string::npos);
}

TEST(LiquidPreferences, DamagedFilesAreRefused) {
  const std::string good = formatPreferences(sample());
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"cut short", good.substr(0, good.size() / 2)},
      {"level row of words", good.substr(0, good.rfind("0\t0")) + "zero\n"},
      {"words", "//version\nhello\n"},
  };
  std::string randomBytes(4096, '\0');
  std::mt19937 bytes(46);
  for (char& c : randomBytes) c = static_cast<char>(bytes() & 0xff);
  for (const auto& c : cases) {
    Preferences p;
    p.music = 3;
    std::string error;
    EXPECT_FALSE(parsePreferences(p, c.text, &error)) << c.what;
    EXPECT_EQ(p.music, 3) << c.what << ": a refused file changes nothing";
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // Bytes that are not text are not called a short file: they could not be read.
  std::string error;
  Preferences p;
  EXPECT_FALSE(parsePreferences(p, randomBytes, &error));
  EXPECT_EQ(error, "it is not readable text");
  EXPECT_FALSE(parsePreferences(p, good.substr(0, 40) + '\0' + good.substr(40), &error));
  EXPECT_EQ(error, "it is not readable text");
  EXPECT_TRUE(parsePreferences(p, "# \xc3\xa9t\xc3\xa9\r\n" + good, &error)) << "letters and line ends of other systems are text: " << error;
  // Bytes all 0x80 or above, with no control character among them, are no more text than other
  // random bytes; nor is a file whose comment holds bytes that are not UTF-8.
  std::string highBytes(4096, '\0');
  for (char& c : highBytes) c = static_cast<char>(0x80 | (bytes() & 0x7f));
  const struct {
    const char* what;
    std::string text;
  } notText[] = {{"high bytes", highBytes},
                 {"0xff alone", std::string(300, '\xff')},
                 {"a lead byte at the end", good + "# \xc3"},
                 {"an over-long form", "# \xc0\xaf\n" + good},
                 {"a surrogate", "# \xed\xa0\x80\n" + good},
                 {"past U+10FFFF", "# \xf4\x90\x80\x80\n" + good}};
  for (const auto& c : notText) {
    error.clear();
    EXPECT_FALSE(parsePreferences(p, c.text, &error)) << c.what;
    EXPECT_EQ(error, "it is not readable text") << c.what;
  }
  EXPECT_TRUE(parsePreferences(p, "# \xe2\x82\xac \xf0\x9f\x92\xa7\n" + good, &error)) << error;
}

TEST(LiquidPreferences, OneBadValueFallsBackAloneAndProgressStays) {
  const Preferences stored = sample();
  const std::string good = formatPreferences(stored);
  Preferences defaults;
  applyPreferenceDefaults(defaults);
  const struct {
    const char* what;
    std::string from, to;
    int Preferences::*field;
    const char* named;
  } cases[] = {
      {"resolution past the table", "3 1600 1200", "5 1920 1200", &Preferences::resolution, "resolution"},
      {"negative resolution", "3 1600 1200", "-1 1024 768", &Preferences::resolution, "resolution"},
      {"resolution too large for a number", "3 1600 1200", "99999999999 1280 800", &Preferences::resolution, "resolution"},
      {"resolution line short", "3 1600 1200", "1 1280", &Preferences::resolution, "resolution"},
      {"volume out of range", "//music\n5", "//music\n9", &Preferences::music, "music volume"},
      {"volume not a number", "//music\n5", "//music\nloud", &Preferences::music, "music volume"},
  };
  for (const auto& c : cases) {
    std::string t = good;
    ASSERT_NE(t.find(c.from), std::string::npos) << c.what;
    t.replace(t.find(c.from), c.from.size(), c.to);
    Preferences p;
    std::string error, corrected;
    ASSERT_TRUE(parsePreferences(p, t, &error, &corrected)) << c.what << ": " << error;
    EXPECT_EQ(p.*c.field, defaults.*c.field) << c.what;
    EXPECT_NE(corrected.find(c.named), std::string::npos) << c.what << ": " << corrected;
    Preferences expected = stored;
    expected.*c.field = defaults.*c.field;
    EXPECT_TRUE(samePrefs(p, expected)) << c.what << ": the other options and the progress stay";
  }
  // A size that does not belong to the index is not taken: the window follows the index.
  std::string t = good;
  t.replace(t.find("3 1600 1200"), 11, "1 99999 -7");
  Preferences p;
  std::string corrected;
  ASSERT_TRUE(parsePreferences(p, t, nullptr, &corrected));
  EXPECT_EQ(p.resolution, 1);
  EXPECT_EQ(p.windowSize[0], 1280);
  EXPECT_EQ(p.windowSize[1], 800);
  // A level state out of range: that cell alone takes its first-run state.
  t = good;
  t.replace(t.rfind("0\t0"), 4, "0\t7");
  ASSERT_TRUE(parsePreferences(p, t, nullptr, &corrected));
  EXPECT_EQ(p.levels[9][9], 0);
  EXPECT_EQ(p.levels[0][0], stored.levels[0][0]);
  EXPECT_NE(corrected.find("level 9-10"), std::string::npos) << corrected;
}

TEST(LiquidLevelChooser, ATileIsOpenFromTheCellItsWinMarks) {
  // A partly filled row: level 1 won, level 2 open, the rest locked.
  Preferences p;
  p.levels[1][0] = 2;
  p.levels[1][1] = 1;
  EXPECT_TRUE(levelOpen(p, 1, 1));
  EXPECT_TRUE(levelOpen(p, 1, 2)) << "the won level's successor is open";
  EXPECT_FALSE(levelOpen(p, 1, 3));
  EXPECT_FALSE(levelOpen(p, 1, 0));
  EXPECT_FALSE(levelOpen(p, 10, 1));
}

TEST(LiquidPreferences, MissingAndCorruptFilesOnDisk) {
  const auto dir = testsupport::freshDir("prefs");
  Preferences p;
  p.defaultsSet = 1;
  EXPECT_EQ(loadPreferencesFile(p, dir / "Varnolt.txt"), PrefsLoad::Missing);
  EXPECT_EQ(p.defaultsSet, 0);

  testsupport::writeFile(dir / "Varnolt.txt", "//version\n1\n//defaults\ngarbage");
  p.defaultsSet = 1;
  EXPECT_EQ(loadPreferencesFile(p, dir / "Varnolt.txt"), PrefsLoad::SetAside);
  EXPECT_EQ(p.defaultsSet, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "Varnolt.txt"));
  int aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) aside += e.path().filename().string().rfind("Varnolt.txt.corrupt", 0) == 0;
  EXPECT_EQ(aside, 1) << "the damaged file is kept beside, not deleted";

  const Preferences s = sample();
  ASSERT_TRUE(savePreferencesFile(s, dir / "Varnolt.txt"));
  Preferences q;
  EXPECT_EQ(loadPreferencesFile(q, dir / "Varnolt.txt"), PrefsLoad::Loaded);
  EXPECT_TRUE(samePrefs(s, q));
  // A write that cannot replace the file reports it; what was saved stays.
  std::filesystem::create_directories(dir / "blocked" / "Varnolt.txt");
  EXPECT_FALSE(savePreferencesFile(s, dir / "blocked" / "Varnolt.txt"));
  Preferences again;
  EXPECT_EQ(loadPreferencesFile(again, dir / "Varnolt.txt"), PrefsLoad::Loaded);
  EXPECT_TRUE(samePrefs(s, again));
}

TEST(LiquidPreferences, AnUnreadableFileIsLeftAloneAndNotOverwritten) {
  const auto dir = testsupport::freshDir("prefs-unreadable");
  const Preferences s = sample();
  // A folder where the file should be: it exists, and cannot be read as the file.
  std::filesystem::create_directories(dir / "folder" / "Varnolt.txt");
  Preferences p;
  p.defaultsSet = 1;
  EXPECT_EQ(loadPreferencesFile(p, dir / "folder" / "Varnolt.txt"), PrefsLoad::Unreadable);
  EXPECT_EQ(p.defaultsSet, 0) << "the game runs on defaults";
  EXPECT_FALSE(savePreferencesFile(s, dir / "folder" / "Varnolt.txt"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder" / "Varnolt.txt"));
  // A file without read permission (root reads it anyway, so only checked for other users).
  const auto file = dir / "Varnolt.txt";
  ASSERT_TRUE(savePreferencesFile(s, file));
  std::filesystem::permissions(file, std::filesystem::perms::none);
  if (::geteuid() != 0) {
    EXPECT_EQ(loadPreferencesFile(p, file), PrefsLoad::Unreadable);
    EXPECT_FALSE(savePreferencesFile(sample(), file));
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    Preferences q;
    EXPECT_EQ(loadPreferencesFile(q, file), PrefsLoad::Loaded) << "the progress is still there";
    EXPECT_TRUE(samePrefs(s, q));
  }
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(std::filesystem::file_size(file), formatPreferences(s).size());
}

TEST(LiquidPreferences, FirstRunDefaults) {
  Preferences p;
  applyPreferenceDefaults(p);
  EXPECT_EQ(p.resolution, 1);
  EXPECT_EQ(p.fullScreen, 0);
  EXPECT_EQ(p.music, 4);
  EXPECT_EQ(p.soundEffects, 4);
  EXPECT_EQ(p.shadows, 0);
  for (int l = 0; l < 10; ++l) {
    EXPECT_EQ(p.levels[0][l], 1);
    EXPECT_EQ(p.levels[1][l], 0);
  }
}

TEST(LiquidPreferences, ThreeCompletedLevelsOpenTheNextZone) {
  Preferences p;
  applyPreferenceDefaults(p);
  p.levels[3][0] = p.levels[3][1] = 2;
  EXPECT_FALSE(applyUnlockRule(p.levels));
  p.levels[3][2] = 2;
  p.levels[4][3] = 2;  // a completed cell stays completed
  EXPECT_TRUE(applyUnlockRule(p.levels));
  for (int l = 0; l < 10; ++l) EXPECT_EQ(p.levels[4][l], l == 3 ? 2 : 1);
  EXPECT_FALSE(applyUnlockRule(p.levels)) << "a second pass finds nothing more";
}

TEST(LiquidButtons, TableParsing) {
  std::vector<Button> buttons;
  std::string error;
  EXPECT_TRUE(parseButtons("# panel\n3\nStart_the_level\t505\t0.01\t0.15\t0.04\t0.06\tB.png\t1\t128\t1\t-1\n"
                           "/ comment\nWall\t10\t0.01\t0.4\t0.04\t0.06\tW.png\t1\t128\t1\t0\n"
                           "Far\t11\t0.1\t0.4\t0.04\t0.06\tW.png\t1\t128\t1\t42\n",
                           buttons, &error))
      << error;
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0].name, "Start the level");
  EXPECT_EQ(buttons[0].id, 505);
  EXPECT_FLOAT_EQ(buttons[1].y, 0.4f);
  EXPECT_EQ(buttons[1].frame, 0);
  EXPECT_EQ(buttons[2].frame, -1) << "a frame outside the table draws none";
  EXPECT_TRUE(buttons[1].visible);
  const char* bad[] = {"", "600\n", "2\nA\t1\t0\t0\t1\t1\tx.png\t1\t128\t1\t-1\n", "1\nA\t1\t0\n",
                       "1\nA\t1\tnan\t0\t1\t1\tx.png\t1\t128\t1\t-1\n"};
  for (const char* text : bad) {
    EXPECT_FALSE(parseButtons(text, buttons, &error)) << text;
    EXPECT_LE(buttons.size(), static_cast<size_t>(kMaxButtons));
  }
}

TEST(LiquidButtons, NextLevelOrder) {
  const struct {
    int z, l, nz, nl;
  } cases[] = {{0, 1, 0, 2}, {0, 4, 1, 1}, {1, 4, 2, 1}, {2, 4, 2, 5}, {2, 5, 3, 1}, {4, 5, 5, 1}, {5, 5, 5, 5}};
  for (const auto& c : cases) {
    int z, l;
    nextLevelOf(c.z, c.l, z, l);
    EXPECT_EQ(z, c.nz) << c.z << "-" << c.l;
    EXPECT_EQ(l, c.nl) << c.z << "-" << c.l;
  }
}

TEST(LiquidModels, ObjFacesTextureCoordinatesAndNeighbours) {
  // A closed cube: every edge has a neighbour; quads become two triangles (1,2,3) and (1,3,4).
  const char* cube =
      "# cube\nvt 0.25 0.75 0\nvt 1 0 0\nvt 1 1 0\nvt 0 1 0\n"
      "v -0.5 -0.5 -0.5\nv 0.5 -0.5 -0.5\nv 0.5 0.5 -0.5\nv -0.5 0.5 -0.5\n"
      "v -0.5 -0.5 0.5\nv 0.5 -0.5 0.5\nv 0.5 0.5 0.5\nv -0.5 0.5 0.5\n"
      "g box\nf 5/1 6/2 7/3 8/4\nf 2/1 1/2 4/3 3/4\nf 2/1 3/2 7/3 6/4\nf 1/1 5/2 8/3 4/4\n"
      "f 4/1 8/2 7/3 3/4\nf 1/1 2/2 6/3 5/4\nx\nf 1/1 2/2 3/3\n";
  ShadowMesh mesh;
  std::string error;
  ASSERT_TRUE(parseMesh(mesh, cube, 2.0f, 4.0f, 1.0f, 1.0f, &error)) << error;
  EXPECT_EQ(mesh.faceCount, 12) << "the face after the x line is not read";
  EXPECT_EQ(mesh.faceVertices[0], 5);
  EXPECT_EQ(mesh.faceVertices[1], 6);
  EXPECT_EQ(mesh.faceVertices[2], 7);
  EXPECT_EQ(mesh.faceVertices[3], 5);
  EXPECT_EQ(mesh.faceVertices[4], 7);
  EXPECT_EQ(mesh.faceVertices[5], 8);
  EXPECT_FLOAT_EQ(mesh.texCoords[2], 0.25f);
  EXPECT_FLOAT_EQ(mesh.texCoords[3], 0.25f);
  // Positions are 2.2 x half the extents: x of vertex 2 = 2.2 * 0.5 * 0.5 * 2.
  EXPECT_FLOAT_EQ(mesh.vertices[2].x, 1.1f);
  EXPECT_FLOAT_EQ(mesh.vertices[3].y, 2.2f);
  for (int f = 0; f < mesh.faceCount; ++f) {
    for (int k = 0; k < 3; ++k) EXPECT_GE(mesh.neighbours[3 * f + k], 0) << f << "," << k;
  }
  // Light far above: the top faces are lit, the bottom ones are not.
  markLitFaces(mesh, {0, 1000, -5});
  EXPECT_TRUE(mesh.lit[8] && mesh.lit[9]);
  EXPECT_FALSE(mesh.lit[10] || mesh.lit[11]);
}

TEST(LiquidModels, BadModelsAreRefused) {
  const char* bad[] = {
      "",
      "v 0 0 0\nx\n",
      "v 0 0 0\nvt 0 0 0\nf 1/1 2/1 3/1\nx\n",
      "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0 0\nf 1/1 2/1\n",
      "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0 0\nf -1/1 2/1 3/1\n",
  };
  for (const char* text : bad) {
    ShadowMesh mesh;
    std::string error;
    EXPECT_FALSE(parseMesh(mesh, text, 1, 1, 1, 1, &error)) << text;
    EXPECT_EQ(mesh.faceCount, 0);
  }
  ShadowMesh open;
  std::string error;
  ASSERT_TRUE(parseMesh(open, "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0 0\nf 1/1 2/1 3/1\n", 1, 1, 1, 1, &error)) << error;
  EXPECT_EQ(open.neighbours[0], -1) << "an open edge has no neighbour";
}

TEST(LiquidTerrain, TerrainOnThePictureBorderIsDrawnToTheEdgeOfTheView) {
  // The world a level frame shows at rest reaches 2.5 * tan(22.5 deg) = 1.036 from the centre,
  // more than the picture (x up to 0.994, y down to -0.992): border points are carried past it.
  const double view = 2.58 * std::tan(22.5 * 3.14159265 / 180) + 0.05;
  const struct {
    double x, y, expectX, expectY;
  } cases[] = {
      {0.99375, 0.2, 0.99375 + kTerrainBeyondView, 0.2},       // right column
      {0.3, -0.991667, 0.3, -0.991667 - kTerrainBeyondView},   // bottom row
      {0.99375, -0.991667, 0.99375 + kTerrainBeyondView, -0.991667 - kTerrainBeyondView},
      {-0.5, 1.0, -0.5 - kTerrainBeyondView, 1.0 + kTerrainBeyondView},
      {0.98750, -0.983333, 0.98750, -0.983333},                 // one pixel in: unchanged
  };
  for (const auto& c : cases) {
    const cpVect d = drawnTerrainPoint(cpv(c.x, c.y));
    EXPECT_NEAR(d.x, c.expectX, 1e-9) << c.x << "," << c.y;
    EXPECT_NEAR(d.y, c.expectY, 1e-9) << c.x << "," << c.y;
  }
  EXPECT_GT(drawnTerrainPoint(cpv(0.99375, 0)).x, view);
  EXPECT_LT(drawnTerrainPoint(cpv(0, -0.991667)).y, -view);
}

TEST(LiquidTerrain, FaceTriangulationCoversTheOutline) {
  // An x-monotone U shape (counter-clockwise), the kind of outline the level images give.
  const std::vector<float> u = {0, 0, 3, 0, 3, 3, 2, 3, 2, 1, 1, 1, 1, 3, 0, 3};
  const std::vector<int> tris = triangulatePolygon(u);
  ASSERT_EQ(tris.size(), 3u * 6u);
  double area = 0;
  for (size_t t = 0; t < tris.size(); t += 3) {
    const float* a = &u[2 * tris[t]];
    const float* b = &u[2 * tris[t + 1]];
    const float* c = &u[2 * tris[t + 2]];
    const double cross = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    EXPECT_GT(cross, 0) << "every triangle keeps the outline's winding";
    area += cross / 2;
  }
  EXPECT_DOUBLE_EQ(area, 9 - 2);
  std::vector<float> clockwise;
  for (size_t i = u.size(); i >= 2; i -= 2) clockwise.insert(clockwise.end(), {u[i - 2], u[i - 1]});
  EXPECT_EQ(triangulatePolygon(clockwise).size(), 18u);
  EXPECT_TRUE(triangulatePolygon({0, 0, 1, 1}).empty());
}

struct SubstepLog {
  std::vector<bool> last;
};

TEST(LiquidThreads, PhysicsWorkerStepsTheFrameAndSignalsTheEnd) {
  // A game record without tables: the worker only needs the space, the sub-steps and the flags.
  auto game = std::make_unique<Gameplay>(testsupport::freshDir("no-tables"));
  Gameplay* g = game.get();
  cpSpaceSetGravity(g->space, cpvzero);
  cpBody* body = cpSpaceAddBody(g->space, cpBodyNew(1, 1));
  static SubstepLog log;
  static Gameplay* current = nullptr;
  current = g;
  log.last.clear();
  cpBodySetVelocityUpdateFunc(body, [](cpBody* b, cpVect gravity, cpFloat damping, cpFloat dt) {
    log.last.push_back(current->lastSubstep);
    cpBodyUpdateVelocity(b, gravity, damping, dt);
  });
  cpBodySetVelocity(body, cpv(1, 0));
  g->substeps = 3;
  startPhysicsThread(g);
  Thread::join();
  EXPECT_FALSE(physicsBusy(*g));
  EXPECT_EQ(log.last, (std::vector<bool>{false, false, true}));
  EXPECT_NEAR(cpBodyGetPosition(body).x, 1.0 / 60, 1e-6);
  g->substeps = 0;
  log.last.clear();
  startPhysicsThread(g);
  Thread::join();
  EXPECT_TRUE(log.last.empty());
  EXPECT_FALSE(physicsBusy(*g));
  startGraphicsThread(g);
  Thread::join();
  cpSpaceRemoveBody(g->space, body);
  cpBodyFree(body);
}


// The terrain's shadow falls straight down: the envelope is the highest casting edge over each x.
TEST(LiquidTerrainShadow, EnvelopeOfCastingEdges) {
  struct Case {
    const char* name;
    std::vector<ShadowEdge> edges;
    std::vector<ShadowSpan> spans;
  };
  const std::vector<Case> cases = {
      {"a single edge", {{0, 0, 1, 1}}, {{0, 0, 1, 1}}},
      {"an edge given right to left", {{1, 1, 0, 0}}, {{0, 0, 1, 1}}},
      {"a ledge over a floor", {{0, 0, 2, 0}, {0.5, 1, 1.5, 1}}, {{0, 0, 0.5, 0}, {0.5, 1, 1.5, 1}, {1.5, 0, 2, 0}}},
      {"a cave's roof hides its floor", {{1, 1, 2, 1}, {0, 2, 3, 2}}, {{0, 2, 3, 2}}},
      {"crossing edges", {{0, 0, 2, 2}, {0, 2, 2, 0}}, {{0, 2, 1, 1}, {1, 1, 2, 2}}},
      {"a vertical step casts nothing of its own", {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 2, 1}}, {{0, 0, 1, 0}, {1, 1, 2, 1}}},
      {"an outline's runs join in a line", {{0, 0, 1, 1}, {1, 1, 2, 2}}, {{0, 0, 2, 2}}},
      {"a gap between pieces", {{0, 0, 1, 0}, {2, 0, 3, 0}}, {{0, 0, 1, 0}, {2, 0, 3, 0}}},
      {"only vertical edges", {{1, 0, 1, 5}}, {}},
  };
  for (const Case& c : cases) {
    const std::vector<ShadowSpan> spans = shadowEnvelope(c.edges);
    ASSERT_EQ(spans.size(), c.spans.size()) << c.name;
    for (size_t i = 0; i < spans.size(); ++i) {
      EXPECT_NEAR(spans[i].x0, c.spans[i].x0, 1e-12) << c.name << " span " << i;
      EXPECT_NEAR(spans[i].y0, c.spans[i].y0, 1e-12) << c.name << " span " << i;
      EXPECT_NEAR(spans[i].x1, c.spans[i].x1, 1e-12) << c.name << " span " << i;
      EXPECT_NEAR(spans[i].y1, c.spans[i].y1, 1e-12) << c.name << " span " << i;
    }
  }
  double y = 0;
  const std::vector<ShadowSpan> gap = shadowEnvelope({{0, 0, 1, 0}, {2, 0, 3, 0}});
  EXPECT_FALSE(envelopeHeight(gap, 1.5, y));
  EXPECT_FALSE(envelopeHeight(gap, -0.1, y));
  EXPECT_TRUE(envelopeHeight(gap, 3, y));
  const std::vector<ShadowSpan> step = shadowEnvelope({{0, 0, 1, 0}, {1, 1, 2, 1}});
  ASSERT_TRUE(envelopeHeight(step, 1, y));
  EXPECT_EQ(y, 1) << "at a step the higher side shades";
}

// Many overlapping edges, as a level's stacked pieces give: the envelope is the highest edge
// over every x, its stretches are ordered and do not overlap, and it covers exactly the x the
// edges cover.
TEST(LiquidTerrainShadow, EnvelopeMatchesTheHighestEdgeEverywhere) {
  std::mt19937 random(27);
  std::uniform_real_distribution<double> coord(-1, 1);
  std::vector<ShadowEdge> edges;
  for (int i = 0; i < 150; ++i) {
    const double x = coord(random), y = coord(random);
    edges.push_back({x, y, x + 0.3 * coord(random), y + 0.2 * coord(random)});
  }
  const std::vector<ShadowSpan> spans = shadowEnvelope(edges);
  for (size_t i = 0; i < spans.size(); ++i) {
    EXPECT_LT(spans[i].x0, spans[i].x1);
    if (i > 0) {
      EXPECT_LE(spans[i - 1].x1, spans[i].x0);
    }
  }
  for (int k = 0; k < 4000; ++k) {
    const double x = -1.3 + 2.6 * (k + 0.5) / 4000;
    bool covered = false;
    double highest = -1e9;
    for (const ShadowEdge& e : edges) {
      const double a = std::min(e.x0, e.x1), b = std::max(e.x0, e.x1);
      if (x < a || x > b || b - a < 1e-12) continue;
      covered = true;
      highest = std::max(highest, e.y0 + (e.y1 - e.y0) * (x - e.x0) / (e.x1 - e.x0));
    }
    double y = 0;
    ASSERT_EQ(envelopeHeight(spans, x, y), covered) << "x " << x;
    if (covered) {
      EXPECT_NEAR(y, highest, 1e-9) << "x " << x;
    }
  }
}

}  // namespace

// A structure's shadow is the region under its lowest edges, wherever and however it is turned;
// its depth is the model's, not the box it is scaled in.
TEST(LiquidStructureShadow, RegionUnderTheLowestEdges) {
  // A closed box 2 x 2 x 1 (half extents 1.1 x 1.1 x 0.55 after the model's 2.2 factor).
  const char* box =
      "vt 0 0 0\nv -0.5 -0.5 -0.5\nv 0.5 -0.5 -0.5\nv 0.5 0.5 -0.5\nv -0.5 0.5 -0.5\n"
      "v -0.5 -0.5 0.5\nv 0.5 -0.5 0.5\nv 0.5 0.5 0.5\nv -0.5 0.5 0.5\n"
      "f 5/1 6/1 7/1 8/1\nf 2/1 1/1 4/1 3/1\nf 2/1 3/1 7/1 6/1\nf 1/1 5/1 8/1 4/1\n"
      "f 4/1 8/1 7/1 3/1\nf 1/1 2/1 6/1 5/1\n";
  ShadowMesh mesh;
  std::string error;
  ASSERT_TRUE(parseMesh(mesh, box, 2.0f, 2.0f, 1.0f, 1.0f, &error)) << error;
  const double pi = 3.14159265358979;
  const double r2 = 1.1 * std::sqrt(2.0);
  const struct {
    const char* name;
    float px, py, angle, sx;
    // x, the height of the shadow's top there (nan: no shadow)
    std::vector<std::pair<double, double>> probes;
  } cases[] = {
      {"level", 1, 2, 0, 1, {{-0.2, NAN}, {-0.09, 0.9}, {1, 0.9}, {2.09, 0.9}, {2.2, NAN}}},
      {"stretched", 0, 0, 0, 2, {{-2.3, NAN}, {-2.19, -1.1}, {2.19, -1.1}}},
      // Turned by 45 degrees: a V whose lowest corner is under the centre.
      {"turned", 0, 0, static_cast<float>(pi / 4), 1, {{-r2 - 0.01, NAN}, {-r2 / 2, -r2 / 2}, {0, -r2}, {r2 / 2, -r2 / 2}}},
      {"upside down", 0, 1, static_cast<float>(pi), 1, {{0, 1 - 1.1}, {1.05, 1 - 1.1}}},
  };
  for (const auto& c : cases) {
    float front = 0;
    const std::vector<ShadowSpan> spans = structureShadowSpans(mesh, c.px, c.py, c.angle, c.sx, 1, 1, front);
    EXPECT_NEAR(front, 0.55, 1e-5) << c.name;
    for (const auto& [x, top] : c.probes) {
      double y = 0;
      const bool under = envelopeHeight(spans, x, y);
      EXPECT_EQ(under, !std::isnan(top)) << c.name << " x=" << x;
      if (under && !std::isnan(top)) {
        EXPECT_NEAR(y, top, 1e-4) << c.name << " x=" << x;
      }
    }
  }
  ShadowMesh empty;
  float front = 1;
  EXPECT_TRUE(structureShadowSpans(empty, 0, 0, 0, 1, 1, 1, front).empty());
  EXPECT_TRUE(structureShadowSpans(mesh, 0, 0, 0, 0, 1, 1, front).empty()) << "a flattened structure casts nothing";
}

// Window pixels of world points as GL maps them (gluProject is the reference), for the level's
// tilted perspective view and a window whose viewport does not start at the corner.
TEST(LiquidShadowReach, WindowProjectionMatchesGl) {
  double mv[16], pr[16];
  const double a = 0.0419, ca = std::cos(a), sa = std::sin(a), b = 0.0175, cb = std::cos(b), sb = std::sin(b);
  // Rotation about x by a, then about y by b, after a shift of -2.5 along z (column-major).
  const double m[16] = {cb, sa * sb, -ca * sb, 0, 0, ca, sa, 0, sb, -sa * cb, ca * cb, 0, 0, 0, -2.5, 1};
  std::copy(m, m + 16, mv);
  const double f = 1 / std::tan(22.5 * 3.14159265358979 / 180), n = 0.01, fa = 20;
  const double p[16] = {f, 0, 0, 0, 0, f, 0, 0, 0, 0, (fa + n) / (n - fa), -1, 0, 0, 2 * fa * n / (n - fa), 0};
  std::copy(p, p + 16, pr);
  const int viewport[4] = {7, 3, 1280, 800};
  const WindowProjection view = WindowProjection::of(mv, pr, viewport);
  for (const auto& q : std::vector<std::array<double, 3>>{{0, 0, 0}, {0.9, -0.7, 0.08}, {-0.5, 1, -0.08}, {0.3, -3, -0.04}}) {
    double gx, gy, gz, wx, wy;
    ASSERT_TRUE(gluProject(q[0], q[1], q[2], mv, pr, viewport, &gx, &gy, &gz));
    ASSERT_TRUE(view.project(q[0], q[1], q[2], wx, wy));
    EXPECT_NEAR(wx, gx, 1e-6);
    EXPECT_NEAR(wy, gy, 1e-6);
  }
  double wx, wy;
  EXPECT_FALSE(view.project(0, 0, 2.6, wx, wy)) << "a point just behind the eye has no place in the window";
  EXPECT_FALSE(view.project(0, 0, 4, wx, wy));
}

// Every pixel whose centre a triangle covers is in its column's rows, and the rows reach no
// further than the triangle's own rows there and the margin.
TEST(LiquidShadowReach, TrianglesKeepEveryPixelTheyCover) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> coord(-20, 120);
  std::vector<std::array<double, 6>> triangles = {
      {10, 10, 90, 12, 50, 11},          // a long sliver, as a terrain side seen edge-on
      {30.5, 5.5, 30.5, 80.5, 31.2, 40},  // nearly vertical, on pixel centres
      {-30, -30, 200, 40, 60, 200},      // larger than the window
      {40, 40, 40, 40, 41, 41},          // degenerate
  };
  for (int i = 0; i < 40; ++i) {
    triangles.push_back({coord(rng), coord(rng), coord(rng), coord(rng), coord(rng), coord(rng)});
  }
  const int w = 100, h = 90;
  auto side = [](const double* p, const double* q, double x, double y) {
    return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0]);
  };
  std::vector<std::pair<int, int>> bands;
  for (const auto& t : triangles) {
    ShadowReach reach;
    reach.reset(w, h);
    const double a[2] = {t[0], t[1]}, b[2] = {t[2], t[3]}, c[2] = {t[4], t[5]};
    reach.addTriangle(a, b, c);
    for (int col = 0; col < w; ++col) {
      reach.bands(col, col, 0, h - 1, bands);
      double lowest = INFINITY, highest = -INFINITY;
      for (int row = 0; row < h; ++row) {
        const double x = col + 0.5, y = row + 0.5;
        const double s0 = side(a, b, x, y), s1 = side(b, c, x, y), s2 = side(c, a, x, y);
        const bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
        const bool degenerate = s0 == 0 && s1 == 0 && s2 == 0;
        if (!inside || degenerate) continue;
        lowest = std::min(lowest, y), highest = std::max(highest, y);
        const bool kept = std::any_of(bands.begin(), bands.end(), [&](auto r) { return row >= r.first && row <= r.second; });
        EXPECT_TRUE(kept) << "triangle " << t[0] << "," << t[1] << " " << t[2] << "," << t[3] << " " << t[4] << ","
                          << t[5] << ": pixel " << col << "," << row;
      }
      // Not a whole column for a small triangle: within its rows over the column and its
      // neighbours, give or take the margin.
      double reachLow = INFINITY, reachHigh = -INFINITY;
      for (const double x : {col - 1.0, col + 2.0}) {
        for (const double* p : {a, b, c}) {
          if (p[0] >= col - 1.0 && p[0] <= col + 2.0) reachLow = std::min(reachLow, p[1]), reachHigh = std::max(reachHigh, p[1]);
        }
        for (int k = 0; k < 3; ++k) {
          const double* p = k == 0 ? a : k == 1 ? b : c;
          const double* q = k == 0 ? b : k == 1 ? c : a;
          if ((p[0] - x) * (q[0] - x) < 0) {
            const double y = p[1] + (q[1] - p[1]) * (x - p[0]) / (q[0] - p[0]);
            reachLow = std::min(reachLow, y), reachHigh = std::max(reachHigh, y);
          }
        }
      }
      for (const auto& r : bands) {
        EXPECT_GE(r.first, std::floor(reachLow) - 2) << "column " << col;
        EXPECT_LE(r.second, std::ceil(reachHigh) + 2) << "column " << col;
      }
    }
  }
}

// The bands over several columns join what each column and each box holds, within the rows
// asked for; boxes are forgotten on their own.
TEST(LiquidShadowReach, BandsJoinColumnsAndBoxes) {
  ShadowReach reach;
  reach.reset(200, 100);
  const double a[2] = {10, 20}, b[2] = {60, 20}, c[2] = {60, 24};
  reach.addTriangle(a, b, c);  // rows about 19..25 over columns 9..61
  reach.addBox(100, 50, 120, 60);
  std::vector<std::pair<int, int>> bands;
  reach.bands(0, 199, 0, 99, bands);
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_LE(bands[0].first, 19);
  EXPECT_GE(bands[0].second, 24);
  EXPECT_LE(bands[0].second, 26);
  EXPECT_EQ(bands[1], std::make_pair(49, 61));
  reach.bands(0, 80, 0, 99, bands);
  EXPECT_EQ(bands.size(), 1u) << "the box lies right of the columns";
  reach.bands(90, 199, 0, 55, bands);
  EXPECT_EQ(bands, (std::vector<std::pair<int, int>>{{49, 55}})) << "cut at the rows asked for";
  reach.addBox(95, 20, 105, 48);  // touches the first box's rows: one band
  reach.bands(90, 199, 0, 99, bands);
  EXPECT_EQ(bands, (std::vector<std::pair<int, int>>{{19, 61}}));
  reach.clearBoxes();
  reach.bands(90, 199, 0, 99, bands);
  EXPECT_TRUE(bands.empty());
  reach.bands(0, 199, 0, 99, bands);
  EXPECT_EQ(bands.size(), 1u) << "the terrain's part stays";
}
