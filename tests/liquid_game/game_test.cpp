// The liquid game's program on its generated content, without a window: the in-game panel and
// its money rules, game-mode input, the title menus and level gating, the preferences file on a
// first run, and the sound rules under SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

#include "liquid/core/LiquidCore.h"
#include "liquid/game/Font.h"
#include "liquid/game/GameMenu.h"
#include "liquid/game/Graphics.h"
#include "liquid/game/Menu.h"
#include "liquid/game/PreferencesFile.h"
#include "liquid/game/Program.h"
#include "liquid/game/Sound.h"
#include "platform/atomic_file.h"
#include "platform/resources.h"
#include "tests/support/test_support.h"

namespace {

class LiquidGame : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove(preferencesPath());
    game = std::make_unique<Gameplay>(std::filesystem::path{}, programHooks());
    ASSERT_TRUE(game->tablesLoaded);
    gameplay = game.get();
    game->windowSize = cpv(1280, 800);
    applyPreferenceDefaults(game->preferences);
    game->zone = 0;
    game->levelNumber = 1;
    ASSERT_TRUE(prepareLevelObjects(*game));
    ASSERT_NE(game->gameMenu, nullptr);
    ASSERT_TRUE(game->gameMenu->tableLoaded);
    game->messageShown = false;
    game->paused = false;
    game->tilt = cpvzero;
  }
  void TearDown() override {
    delete game->gameMenu;
    game->gameMenu = nullptr;
    gameplay = nullptr;
  }
  GameMenu& panel() { return *game->gameMenu; }
  // Window pixel of the centre of the first button with this id.
  cpVect buttonCentre(int id) {
    const int i = findButton(panel(), id);
    EXPECT_GE(i, 0) << "no button " << id;
    const Button& b = panel().buttons[i < 0 ? 0 : i];
    return cpv((b.x + b.width / 2) * 1280, (b.y + b.height / 2) * 800);
  }
  void clickButton(int id) {
    const cpVect p = buttonCentre(id);
    handleMouse(*game, GLUT_LEFT_BUTTON, true, static_cast<int>(p.x), static_cast<int>(p.y));
    panel().pressedId = 0;
    selectBuilding(panel());
    handleMouse(*game, GLUT_LEFT_BUTTON, false, static_cast<int>(p.x), static_cast<int>(p.y));
  }
  // Window pixel of a level-image pixel (the view is not tilted).
  static cpVect imagePixel(float x, float y) {
    const float wx = -0.5f + x / 160, wy = 1.0f - y / 120;
    return cpv((wx / (2 * 1.035) + 0.5) * 1280, (0.5 - wy / (2 * 1.035)) * 800);
  }
  // Image pixels of the current level: open places for `count` structures 25 pixels apart
  // (found row by row from the bottom up), and a pixel inside its terrain. The levels are
  // content: the tests find their places instead of assuming them.
  std::vector<cpVect> openPixels(int count) {
    std::vector<cpVect> found;
    auto terrain = [&](int x, int y) {
      return pointInTerrain(*game->level, static_cast<float>(-0.5 + x / 160.0), static_cast<float>(1.0 - y / 120.0)) != 0;
    };
    for (int y = 215; y >= 30 && static_cast<int>(found.size()) < count; y -= 3) {
      found.clear();
      for (int x = 30; x <= 225 && static_cast<int>(found.size()) < count; ++x) {
        bool clear = true;
        for (int dy = -8; dy <= 8 && clear; dy += 2)
          for (int dx = -10; dx <= 10 && clear; dx += 2) clear = !terrain(x + dx, y + dy);
        const double wx = -0.5 + x / 160.0, wy = 1.0 - y / 120.0;
        for (int slot = 0; slot < kStructureSlots && clear; ++slot) {
          const Structure& st = *game->structures[slot];
          if (!st.active || st.shape == nullptr) continue;
          const cpBB bb = cpShapeGetBB(st.shape);
          clear = wx < bb.l - 0.08 || wx > bb.r + 0.08 || wy < bb.b - 0.08 || wy > bb.t + 0.08;
        }
        if (!clear) continue;
        found.push_back(imagePixel(static_cast<float>(x), static_cast<float>(y)));
        x += 24;
      }
    }
    EXPECT_EQ(static_cast<int>(found.size()), count) << "the level has no room for the test's structures";
    return found;
  }
  cpVect terrainPixel() {
    auto terrain = [&](int x, int y) {
      return pointInTerrain(*game->level, static_cast<float>(-0.5 + x / 160.0), static_cast<float>(1.0 - y / 120.0)) != 0;
    };
    // Well inside the terrain: a click's rounding to window pixels must not reach its edge.
    for (int y = 230; y > 10; --y)
      for (int x = 30; x < 226; ++x) {
        bool inside = true;
        for (int d = -6; d <= 6 && inside; d += 2) inside = terrain(x + d, y) && terrain(x, y + d);
        if (inside) return imagePixel(static_cast<float>(x), static_cast<float>(y));
      }
    ADD_FAILURE() << "no terrain in the level";
    return cpvzero;
  }
  void clickWorld(cpVect p) {
    handleMouse(*game, GLUT_LEFT_BUTTON, true, static_cast<int>(p.x), static_cast<int>(p.y));
    handleMouse(*game, GLUT_LEFT_BUTTON, false, static_cast<int>(p.x), static_cast<int>(p.y));
  }
  std::unique_ptr<Gameplay> game;
};

TEST_F(LiquidGame, BuildingSellingAndTheMoneyRules) {
  const int start = game->money;
  clickButton(50);
  EXPECT_EQ(panel().mode(), 1);
  EXPECT_EQ(panel().selected(), 50);
  EXPECT_TRUE(isButtonVisible(panel(), 510));
  const Structure* heater = findStructureKind(*game->objectTemplates, 50, 1);
  ASSERT_NE(heater, nullptr);
  const cpVect open = openPixels(1).at(0);
  clickWorld(open);
  EXPECT_EQ(game->money, start - heater->price);
  EXPECT_EQ(game->entry().allowed[50].built, 1);
  const int slot = static_cast<int>(game->selectedStructure);
  ASSERT_TRUE(game->structures[slot]->active);
  // Placing on terrain costs nothing.
  const int before = game->money;
  clickWorld(terrainPixel());
  EXPECT_EQ(game->money, before);

  // Select it (cancel placing first), then sell before Start: the whole price comes back.
  clickButton(510);
  EXPECT_EQ(panel().mode(), 0);
  clickWorld(open);
  EXPECT_EQ(panel().mode(), 2);
  EXPECT_EQ(panel().selected(), slot);
  EXPECT_TRUE(isButtonVisible(panel(), 521));
  game->keys['s'] = true;
  handleGameKeys(*game);
  EXPECT_FALSE(game->keys['s']);
  EXPECT_EQ(game->money, start);
  EXPECT_EQ(panel().mode(), 0);
  EXPECT_FALSE(isButtonVisible(panel(), 521));
  advanceFrame(*game);
  EXPECT_FALSE(game->structures[slot]->active);
  EXPECT_EQ(game->entry().allowed[50].built, 0);
}

TEST_F(LiquidGame, PlacingStopsAtTheLimitAndWithoutMoney) {
  clickButton(50);
  const int limit = game->entry().allowed[50].limit;
  ASSERT_GT(limit, 0);
  game->money = 100000;
  for (const cpVect at : openPixels(limit)) clickWorld(at);
  EXPECT_EQ(game->entry().allowed[50].built, limit);
  EXPECT_EQ(panel().mode(), 0) << "the last allowed structure leaves placing";
  // A kind button whose limit is reached does nothing, and its click is consumed.
  clickButton(50);
  EXPECT_EQ(panel().mode(), 0);
  EXPECT_FALSE(game->leftButton);
}

TEST_F(LiquidGame, StartPauseAndHiddenButtons) {
  // Hidden before Start: the pause button; a click on it does nothing and stays unconsumed.
  ASSERT_FALSE(isButtonVisible(panel(), 503));
  const cpVect p = buttonCentre(503);
  handleMouse(*game, GLUT_LEFT_BUTTON, true, static_cast<int>(p.x), static_cast<int>(p.y));
  panel().pressedId = 0;
  selectBuilding(panel());
  EXPECT_TRUE(game->leftButton);
  EXPECT_FALSE(game->paused);
  handleMouse(*game, GLUT_LEFT_BUTTON, false, static_cast<int>(p.x), static_cast<int>(p.y));

  clickButton(505);
  EXPECT_TRUE(game->started);
  EXPECT_FALSE(isButtonVisible(panel(), 505));
  EXPECT_TRUE(isButtonVisible(panel(), 503));
  const float pauseY = panel().buttons[findButton(panel(), 503)].y;
  clickButton(503);
  EXPECT_TRUE(game->paused);
  EXPECT_FLOAT_EQ(panel().buttons[findButton(panel(), 504)].y, pauseY) << "the pair exchanged places";
  clickButton(504);
  EXPECT_FALSE(game->paused);
  // Restart fresh brings the pause button back into view.
  clickButton(503);
  clickButton(507);
  EXPECT_TRUE(game->restartRequested);
  EXPECT_FLOAT_EQ(panel().buttons[findButton(panel(), 503)].y, pauseY);
}

TEST_F(LiquidGame, AnUndefendedLevelIsLostWithTheLivesShownAtNone) {
  // Level 0-1 with no defence: the liquid runs out until the level ends. The count of lives goes
  // below zero (that is the loss), the panel's figure stops at none, and the loss is said as ever.
  clickButton(505);
  ASSERT_TRUE(game->started);
  int lowest = game->lives;
  for (int i = 0; i < 60 * 120 && !game->levelOver; ++i) {
    advanceFrame(*game);
    lowest = std::min(lowest, game->lives);
    ASSERT_EQ(livesShown(*game), std::max(game->lives, 0)) << "frame " << i;
  }
  ASSERT_TRUE(game->levelOver);
  EXPECT_LT(lowest, 0) << "the undefended level lets more liquid out than it has lives";
  EXPECT_EQ(livesShown(*game), 0);
  EXPECT_EQ(game->lastVerdict, -1);
  EXPECT_EQ(levelVerdict(*game), -1);
  EXPECT_EQ(game->message.rfind("You ran out of lives!", 0), 0u) << game->message;
}

TEST_F(LiquidGame, NextLevelNeedsItUnlockedAndDoesNotWinIt) {
  game->preferences.levels[0][2] = 0;
  clickButton(509);
  EXPECT_EQ(game->levelNumber, 1) << "level 2 of zone 0 is locked";
  game->preferences.levels[0][2] = 1;
  clickButton(505);
  clickButton(509);
  EXPECT_EQ(game->levelNumber, 2);
  EXPECT_FALSE(game->started);
  advanceFrame(*game);
  EXPECT_EQ(game->preferences.levels[0][1], 1) << "switching levels marks nothing completed";
  EXPECT_EQ(game->level->level, 2);
}

TEST_F(LiquidGame, DragTiltsOnlyWithBothAxesAndMessagesEatClicks) {
  handleMouse(*game, GLUT_LEFT_BUTTON, true, 700, 300);
  handleMotion(*game, 740, 300);
  EXPECT_EQ(game->tilt.y, 0) << "a purely horizontal drag does not tilt";
  handleMotion(*game, 760, 320);
  EXPECT_EQ(panel().mode(), 4);
  EXPECT_NEAR(game->tilt.x, 20 * 0.17, 1e-9);
  EXPECT_NEAR(game->tilt.y, 20 * 0.17, 1e-9);
  handleMouse(*game, GLUT_LEFT_BUTTON, false, 760, 320);
  EXPECT_EQ(panel().mode(), 0);

  game->messageShown = true;
  game->paused = true;
  clickButton(50);
  EXPECT_FALSE(game->messageShown);
  EXPECT_FALSE(game->paused);
}

TEST_F(LiquidGame, ArrowsTurnThePreviewInsteadOfTilting) {
  clickButton(50);
  game->keys[303] = true;  // right arrow
  handleGameKeys(*game);
  EXPECT_EQ(game->tilt.y, 0);
  EXPECT_NEAR(cpBodyGetAngle(panel().preview->body), 0.025, 1e-6);
  game->keys[303] = false;
  game->keys[301] = true;  // up still tilts
  handleGameKeys(*game);
  EXPECT_EQ(game->tilt.x, 1.0);
  game->keys[301] = false;
  game->keys[304] = true;  // left arrow, idle: tilts
  clickButton(510);
  handleGameKeys(*game);
  EXPECT_EQ(game->tilt.y, 1.0);
}

TEST_F(LiquidGame, PreviewIsRedOnAStructureAndHiddenOverThePanel) {
  clickButton(50);
  ASSERT_EQ(game->buildMenu.mode, 1);
  // An open spot high in the level, right of the panel.
  const cpVect spot = imagePixel(120, 40);
  game->mouse = spot;
  updateMouseView(*game);
  ASSERT_EQ(previewLook(*game), PreviewLook::Plain);
  const int before = game->structureCount;
  clickWorld(spot);
  ASSERT_EQ(game->structureCount, before + 1);
  for (int i = 0; i < 10; ++i) advanceFrame(*game);  // the placed heater grows to its size
  if (game->buildMenu.mode != 1) clickButton(50);
  for (const cpVect at : {spot, cpvadd(spot, cpv(3, 2)), cpvadd(spot, cpv(-4, -3))}) {
    game->mouse = at;
    updateMouseView(*game);
    EXPECT_EQ(previewLook(*game), PreviewLook::Blocked) << at.x << "," << at.y;
  }
  // Once the liquid flows, and on the structures the level came with.
  startPlay(*game);
  game->messageShown = false;
  game->paused = false;
  for (int i = 0; i < 30; ++i) advanceFrame(*game);
  if (game->buildMenu.mode != 1) clickButton(50);
  for (int slot = 0; slot < kStructureSlots; ++slot) {
    Structure& s = *game->structures[slot];
    if (!s.active || s.body == nullptr) continue;
    const cpVect at = cpBodyGetPosition(s.body);
    game->mouse = cpv((at.x / (2 * 1.035) + 0.5) * 1280, (0.5 - at.y / (2 * 1.035)) * 800);
    if (game->mouse.x < 0.26 * 1280) continue;
    updateMouseView(*game);
    EXPECT_EQ(previewLook(*game), PreviewLook::Blocked) << "on structure " << slot << " of kind " << s.kind;
  }
  game->mouse = cpv(0.1 * 1280, 400);  // over the panel
  updateMouseView(*game);
  EXPECT_EQ(previewLook(*game), PreviewLook::Hidden);
}

TEST_F(LiquidGame, PanelTextStaysClearOfTheButtonsAtEveryWindowSize) {
  float lowest = 0;  // the bottom of the lowest button, a fraction of the window from the top
  for (int i = 0; i < panel().buttonCount; ++i) {
    const Button& b = panel().buttons[i];
    if (b.y >= 0 && b.y < 1) lowest = std::max(lowest, b.y + b.height);
  }
  ASSERT_GT(lowest, 0.5f) << "the generated panel has its building rows";
  for (int r = 0; r < 5; ++r) {
    const float h = static_cast<float>(resolutionHeight(r));
    for (int lines : {1, 2, 6, 12, 24}) {
      SCOPED_TRACE(std::to_string(resolutionWidth(r)) + "x" + std::to_string(static_cast<int>(h)) + ", " +
                   std::to_string(lines) + " lines");
      const HudTextBlock b = hudTextBlock(panel(), lines);
      // Text units run up from the bottom; pixels of the window down from the top.
      const float glyphTop = h - (b.top + kHudTextAscent) * h / 768;
      const float lastBaseline = b.top - static_cast<float>(b.shown - 1) * b.pitch;
      EXPECT_GE(glyphTop, lowest * h) << "the first line reaches into the buttons";
      EXPECT_GE(lastBaseline - kHudTextDescent * b.scale, 0) << "the last line leaves the window";
      EXPECT_GE(b.pitch, 18 * b.scale - 0.01f) << "lines overlap";
      EXPECT_GE(b.scale, kHudSmallestScale);
      EXPECT_GE(b.shown, std::min(lines, 10)) << "room for a building's figures";
    }
  }
}

// A resource folder like the built one, made of links to its files, with some files taken out
// or replaced.
std::filesystem::path alteredResources(const std::string& name, const std::map<std::string, std::string>& replaced) {
  const auto dir = testsupport::freshDir(name);
  for (const auto& e : std::filesystem::directory_iterator(testsupport::varnoltResources())) {
    const std::string file = e.path().filename().string();
    auto it = replaced.find(file);
    if (it == replaced.end()) {
      std::filesystem::create_symlink(e.path(), dir / file);
    } else if (!it->second.empty()) {
      testsupport::writeFile(dir / file, it->second);
    }
  }
  return dir;
}

TEST_F(LiquidGame, AMissingLevelPictureIsSaidAndTheLevelRefused) {
  std::string why;
  EXPECT_TRUE(levelFilesPresent(*game, 0, 1, why)) << why;
  EXPECT_FALSE(levelFilesPresent(*game, 9, 9, why));
  EXPECT_NE(why.find("no record"), std::string::npos) << why;
  const auto dir = alteredResources("missing-level", {{"Level0-2.raw", ""}, {"Level0-3.raw", "short"}});
  Gameplay other(dir, programHooks());
  ASSERT_TRUE(other.tablesLoaded);
  EXPECT_FALSE(levelFilesPresent(other, 0, 2, why));
  EXPECT_NE(why.find("\"Level0-2.raw\" is missing"), std::string::npos) << why;
  EXPECT_FALSE(levelFilesPresent(other, 0, 3, why));
  EXPECT_NE(why.find("damaged"), std::string::npos) << why;
  // Asked for all the same, the load fails and says why for the menu to show.
  other.zone = 0;
  other.levelNumber = 2;
  EXPECT_FALSE(prepareLevelObjects(other));
  EXPECT_NE(other.loadProblem.find("Level0-2.raw"), std::string::npos) << other.loadProblem;
  delete other.gameMenu;
  other.gameMenu = nullptr;
  gameplay = game.get();
  Menu m;
  noticeLevelProblem(m, 0, 2, why);
  EXPECT_EQ(m.notice.rfind("Level 0-2 cannot be opened: ", 0), 0u) << m.notice;
  EXPECT_GT(m.noticeTimer, 0);
}

TEST_F(LiquidGame, AStructureWithoutItsModelIsRefusedWithoutCharge) {
  const auto dir = alteredResources("missing-model", {{"heater.obj", "v 0 0 0\nx\n"}});
  auto other = std::make_unique<Gameplay>(dir, programHooks());
  ASSERT_TRUE(other->tablesLoaded);
  gameplay = other.get();
  other->windowSize = cpv(1280, 800);
  other->zone = 0;
  other->levelNumber = 1;
  ASSERT_TRUE(prepareLevelObjects(*other));
  other->messageShown = false;
  std::swap(game, other);
  const int money = game->money, structures = game->structureCount;
  clickButton(50);
  EXPECT_NE(game->buildMenu.mode, 1) << "no placing of an invisible heater";
  EXPECT_NE(panel().notice.find("heater.obj"), std::string::npos) << panel().notice;
  clickWorld(imagePixel(120, 40));
  EXPECT_EQ(game->money, money);
  EXPECT_EQ(game->structureCount, structures);
  // Other kinds still build.
  clickButton(10);
  EXPECT_EQ(game->buildMenu.mode, 1);
  std::swap(game, other);
  delete other->gameMenu;
  other->gameMenu = nullptr;
  gameplay = game.get();
}

TEST_F(LiquidGame, KeyTapsShorterThanAFrameStillAct) {
  // Press and release both arrive before the frame reads the keys.
  clickButton(50);
  ASSERT_EQ(game->buildMenu.mode, 1);
  handleSpecialKey(*game, GLUT_KEY_RIGHT, true);
  handleSpecialKey(*game, GLUT_KEY_RIGHT, false);
  handleGameKeys(*game);
  EXPECT_NEAR(cpBodyGetAngle(panel().preview->body), 0.025, 1e-6);
  handleGameKeys(*game);
  EXPECT_NEAR(cpBodyGetAngle(panel().preview->body), 0.025, 1e-6) << "a tap acts once";
  handleKey(*game, 27, true, false);
  handleKey(*game, 27, false, false);
  handleGameKeys(*game);
  EXPECT_EQ(game->buildMenu.mode, 0) << "a tapped Esc cancels placing";
  clickButton(50);
  ASSERT_EQ(game->buildMenu.mode, 1);
  handleMouse(*game, GLUT_RIGHT_BUTTON, true, 900, 400);
  handleMouse(*game, GLUT_RIGHT_BUTTON, false, 900, 400);
  handleGameKeys(*game);
  EXPECT_EQ(game->buildMenu.mode, 0) << "a right click shorter than a frame cancels placing";
}

TEST_F(LiquidGame, MenuOpensWhenLetGoAndLeavesNoClickBehind) {
  // A press held over frames opens the menu at the release; a click shorter than a frame at the
  // next frame. Either way the button ends up up, so nothing is left to act in the next level.
  for (const bool quick : {false, true}) {
    SCOPED_TRACE(quick ? "click shorter than a frame" : "press held over frames");
    game->stepResult = 1;
    game->menuRequested = false;
    const cpVect p = buttonCentre(500);
    handleMouse(*game, GLUT_LEFT_BUTTON, true, static_cast<int>(p.x), static_cast<int>(p.y));
    if (quick) handleMouse(*game, GLUT_LEFT_BUTTON, false, static_cast<int>(p.x), static_cast<int>(p.y));
    panel().pressedId = 0;
    EXPECT_EQ(advanceFrame(*game), 1) << "the request is made during this frame";
    EXPECT_TRUE(game->menuRequested);
    EXPECT_EQ(game->leftButton, !quick);
    if (!quick) {
      EXPECT_EQ(advanceFrame(*game), 1) << "still held: the menu waits";
      handleMouse(*game, GLUT_LEFT_BUTTON, false, static_cast<int>(p.x), static_cast<int>(p.y));
    }
    panel().pressedId = 0;
    EXPECT_EQ(advanceFrame(*game), -1);
    EXPECT_FALSE(game->menuRequested);
    EXPECT_FALSE(game->leftButton);
  }
}

TEST_F(LiquidGame, TheEndOfLevelRingsCircleTheButtonsTheMessageNames) {
  cpVect pos[2], size[2];
  const struct {
    int verdict;
    int ids[2];
  } cases[] = {{1, {509, 500}}, {-1, {507, 508}}, {-2, {507, 508}}};
  for (const auto& c : cases) {
    ASSERT_EQ(endOfLevelRings(panel(), c.verdict, pos, size), 2);
    for (int k = 0; k < 2; ++k) {
      const cpVect centre = buttonCentre(c.ids[k]);
      EXPECT_NEAR((pos[k].x + 1) / 2 * 1280, centre.x, 1) << c.verdict << " button " << c.ids[k];
      EXPECT_NEAR((1 - pos[k].y) / 2 * 800, centre.y, 1) << c.verdict << " button " << c.ids[k];
    }
  }
}

TEST_F(LiquidGame, ADamagedPreferencesFileIsSetAsideAndThePlayerIsTold) {
  std::filesystem::create_directories(preferencesPath().parent_path());
  std::ofstream(preferencesPath()) << "//version\n1\n//defaults\n\x01\x02 binary";
  lastSetAside() = {};
  Menu m;
  initMenu(m, game.get());
  const SetAsideFile& f = lastSetAside();
  ASSERT_FALSE(f.aside.empty());
  EXPECT_TRUE(std::filesystem::exists(f.aside)) << "the damaged file is kept";
  EXPECT_GT(m.noticeTimer, 10);
  EXPECT_NE(m.notice.find(f.aside.filename().string()), std::string::npos) << m.notice;
  EXPECT_NE(m.notice.find(f.aside.parent_path().string()), std::string::npos) << m.notice;
  EXPECT_NE(m.notice.find("progress"), std::string::npos) << m.notice;
  std::filesystem::remove(f.aside);
}

TEST_F(LiquidGame, AValueOfThePreferencesFileThatFallsBackIsTold) {
  Preferences stored;
  applyPreferenceDefaults(stored);
  stored.resolution = 3;
  stored.music = 2;
  stored.levels[3][0] = 2;
  const std::string good = formatPreferences(stored);
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> edits;  // a line of the good file, and what replaces it
    const char* told;  // empty: nothing to tell
  } cases[] = {
      {"a good file", {}, ""},
      {"resolution past the table", {{"3 1600 1200", "9 1 1"}}, "Resolution in Varnolt.txt was not understood; 1280x800 is used."},
      {"music not a number", {{"//music\n2", "//music\nloud"}}, "Music Volume in Varnolt.txt was not understood; 4 is used."},
      {"full screen out of range", {{"//fullscreen\n0", "//fullscreen\n2"}}, "Fullscreen in Varnolt.txt was not understood; No is used."},
      {"a level state out of range", {{"2\t0\t0", "2\t9\t0"}}, "The progress of level 3-2 in Varnolt.txt was not understood; the level is locked."},
      {"two options", {{"3 1600 1200", "x"}, {"//shadows\n0", "//shadows\n-1"}},
       "Some values in Varnolt.txt were not understood; these are used: Resolution 1280x800, Shadows Yes."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = good;
    for (const auto& [from, to] : c.edits) {
      ASSERT_NE(text.find(from), std::string::npos) << from;
      text.replace(text.find(from), from.size(), to);
    }
    testsupport::writeFile(preferencesPath(), text);
    lastSetAside() = {};
    lastFallbacks() = {};
    Menu m;
    initMenu(m, game.get());
    if (*c.told == '\0') {
      EXPECT_TRUE(m.notice.empty()) << m.notice;
      continue;
    }
    EXPECT_EQ(m.notice.rfind(c.told, 0), 0u) << m.notice;
    EXPECT_GT(m.noticeTimer, 10);
    EXPECT_TRUE(std::filesystem::exists(preferencesPath())) << "the file stays where it is";
    // Reading the file again (opening Options) does not tell the same values again.
    m.noticeTimer = 0;
    m.buttonItems[m.selectedButton] = 5;
    activateButton(m);
    EXPECT_EQ(m.background, 27);
    EXPECT_EQ(m.noticeTimer, 0);
  }
  applyPreferenceDefaults(game->preferences);
}

// Rectangles in screen units (1024 x 768 from the bottom left).
struct ScreenBox {
  float l, b, r, t;
};
bool overlaps(const ScreenBox& a, const ScreenBox& b) { return a.l < b.r && b.l < a.r && a.b < b.t && b.b < a.t; }
std::ostream& operator<<(std::ostream& out, const ScreenBox& x) {
  return out << "(" << x.l << ", " << x.b << ")-(" << x.r << ", " << x.t << ")";
}

// What a page shows that a notice must leave readable, as drawn in a window of this size: every
// button's pictures (as large as the focused one breathes, level tiles and the preview with
// their frames), every option row from its caption to the end of its last value, and the words
// of the page's picture and beside the level preview.
std::vector<std::pair<std::string, ScreenBox>> pageContents(const Menu& m, float ww, float wh, const TextMetrics& font) {
  std::vector<std::pair<std::string, ScreenBox>> out;
  const float breathe = 1.0f / 33;
  for (int k = 0; k < m.buttonCount; ++k) {
    const MenuRect& r = m.buttons[k];
    const int item = m.buttonItems[k];
    const std::string name = "button " + std::to_string(k) + " (item " + std::to_string(item) + ")";
    if (m.itemModes[item] == 5) {
      const float scale = wh / 768 * 1.2f;
      const float baseline = (r.y + 1) / 2 * 768 - 6;
      float right = (r.x + 1) / 2 * 1024 + font.pen['W'] * 12 * scale * 1024 / ww;  // the caption, generously
      const OptionRowLayout row = layoutOptionRow(m, k, ww, wh, &font);
      for (size_t j = 0; j < row.starts.size(); ++j) right = std::max(right, row.starts[j] + row.widths[j]);
      out.push_back({name, {(r.x + 1) / 2 * 1024, std::min((r.y - r.h + 1) * 384, baseline - font.descent * scale * 768 / wh),
                            right, std::max((r.y + r.h + 1) * 384, baseline + font.ascent * scale * 768 / wh)}});
      continue;
    }
    const bool framed = item >= 17 && item <= 23;
    const float hw = (r.w + breathe) * (framed ? 1.08f : 1), hh = (r.h + breathe) * (framed ? 1.08f : 1);
    for (int j = 0; j < std::max(1, m.buttonOptions[k].valueCount); ++j) {
      const float cx = r.x + 2 * r.w * static_cast<float>(j);
      out.push_back({name + " value " + std::to_string(j),
                     {(cx - hw + 1) * 512, (r.y - hh + 1) * 384, (cx + hw + 1) * 512, (r.y + hh + 1) * 384}});
    }
  }
  // Where the generated pictures put their words, and the level page's words beside the preview.
  const std::map<int, std::vector<ScreenBox>> words = {
      {0, {{200, 445, 830, 640}}},
      {6, {{60, 190, 800, 725}}},
      {15, {{580, 72, 940, 128}, {0, 240, 82, 740}, {625, 150, 1024, 425}}},
      {27, {{380, 240, 645, 310}, {260, 190, 765, 230}}},
  };
  for (const ScreenBox& w : words.at(m.background)) out.push_back({"the page's words", w});
  return out;
}

TEST_F(LiquidGame, LevelMessagesStayInsideTheirBoxAtEveryWindowSize) {
  TextMetrics font;
  ASSERT_TRUE(loadTextMetrics(platform::resourcePath(platform::Game::Varnolt, "DejaVuSans-Bold", "ttf").c_str(), 12, font));
  // The verdicts, and every lesson of the game's levels.
  std::vector<std::string> texts = {
      "You won because you had more than zero lives and less than the maximum particles left! Press the Next Level "
      "or Menu button to choose another level",
      "You won! Press the Next Level or Menu button to choose another level",
      "You ran out of lives and have too many particles left! Press one of the restart buttons to try again"};
  for (int z = 0; z < 10; ++z)
    for (int l = 0; l < 10; ++l)
      for (int k = 0; k < game->level->entries[z][l].eventCount && k < kMaxEvents; ++k) {
        const std::string& text = game->level->entries[z][l].events[k].message;
        if (!text.empty()) texts.push_back(text);
      }
  auto words = [](const std::string& text) {
    std::string out;
    for (const char c : text) {
      if (c == ' ' || c == '\n') {
        if (!out.empty() && out.back() != ' ') out += ' ';
      } else {
        out += c;
      }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  };
  // Windows of every shape the game takes: the table's sizes, a screen's room under a frame,
  // the narrowest and widest windows, full screens.
  const std::pair<float, float> sizes[] = {{800, 600},   {1024, 768},  {1022, 743},  {1280, 800},  {1440, 900},
                                           {1600, 1200}, {1920, 1200}, {1920, 1080}, {2560, 1600}, {1280, 1024},
                                           {960, 800},   {1600, 800},  {3840, 2160}};
  for (const auto& [ww, wh] : sizes) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(std::to_string(static_cast<int>(ww)) + "x" + std::to_string(static_cast<int>(wh)) + ": " + text);
      const MessageLayout m = layoutMessage(text, ww, wh, font);
      EXPECT_TRUE(m.whole);
      EXPECT_GT(m.textLeft, m.left);
      EXPECT_LT(m.textRight, m.right);
      EXPECT_GT(m.textBottom, m.bottom);
      std::string joined;
      for (size_t i = 0; i < m.lines.size(); ++i) {
        const float right = m.x + textWidth(font, m.lines[i], m.scale) * 1024 / ww;
        EXPECT_LE(right, m.textRight) << "line " << i << " \"" << m.lines[i] << "\"";
        joined += (i == 0 ? "" : " ") + m.lines[i];
      }
      const float top = m.y + font.ascent * m.scale * 768 / wh;
      const float bottom = m.y - m.pitch * static_cast<float>(m.lines.size() - 1) - font.descent * m.scale * 768 / wh;
      EXPECT_LE(top, m.top);
      EXPECT_GE(bottom, m.textBottom);
      EXPECT_EQ(joined, words(text)) << "every word is shown";
      EXPECT_GE(m.scale, wh * 0.93f / 768 * 0.7f);
    }
  }
}

TEST_F(LiquidGame, MenuNoticesStandClearOfEveryControlAndAreReadWhole) {
  TextMetrics font;
  ASSERT_TRUE(loadTextMetrics(platform::resourcePath(platform::Game::Varnolt, "DejaVuSans-Bold", "ttf").c_str(), 12, font));
  // The notices as the game raises them, from a configuration folder of a long name.
  const char* before = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = before != nullptr ? before : "";
  const auto home = testsupport::freshDir("notice-layout") / "home" / "a-player-with-a-rather-long-login-name" / ".config";
  std::filesystem::create_directories(home);
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  std::vector<std::pair<std::string, std::string>> notices;
  auto raised = [&](const std::string& what, const std::string& file) {
    if (!file.empty()) testsupport::writeFile(preferencesPath(), file);
    lastSetAside() = {};
    lastFallbacks() = {};
    Menu m;
    initMenu(m, game.get());
    EXPECT_FALSE(m.notice.empty()) << what;
    notices.push_back({what, m.notice});
  };
  raised("a damaged file", "//version\n1\n//defaults\n\x01\x02 binary");
  Preferences all;
  applyPreferenceDefaults(all);
  std::string bad = formatPreferences(all);
  for (const char* line : {"//fullscreen\n", "//resolution\n", "//fsaa\n", "//vbl\n", "//music\n", "//sound effects\n", "//shadows\n"}) {
    bad.replace(bad.find(line) + std::strlen(line), 1, "?");
  }
  for (int n = 0; n < 6; ++n) bad.replace(bad.rfind("\t0\t"), 3, "\t9\t");
  raised("every option and six levels fall back", bad);
  // The same but for a stored 1920x1200, on a screen smaller than every size: the window's size
  // is told along with them.
  std::string badLarge = bad;
  const size_t resolutionAt = badLarge.find("//resolution\n") + std::strlen("//resolution\n");
  badLarge.replace(resolutionAt, badLarge.find('\n', resolutionAt) - resolutionAt, "4 1920 1200");
  const ScreenArea screen = screenArea();
  screenArea() = {800, 600};
  raised("every option but the size and six levels fall back, on a small screen", badLarge);
  EXPECT_NE(notices.back().second.find("does not fit this screen"), std::string::npos) << notices.back().second;
  Preferences large;
  applyPreferenceDefaults(large);
  large.resolution = 4;
  raised("a stored size larger than the screen", formatPreferences(large));
  screenArea() = screen;
  std::filesystem::remove(preferencesPath());
  std::filesystem::create_directories(preferencesPath() / "in-the-way");
  raised("an unreadable file", "");
  std::filesystem::remove_all(preferencesPath());
  Menu levelMenu;
  noticeLevelProblem(levelMenu, 5, 5, "its picture \"Level5-5.raw\" is damaged (17 bytes, not 172800)");
  notices.push_back({"a level that cannot be opened", levelMenu.notice});
  setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  if (before == nullptr) unsetenv("XDG_CONFIG_HOME");
  lastSetAside() = {};
  lastFallbacks() = {};
  applyPreferenceDefaults(game->preferences);

  // Every resolution of the Options page, and the narrowest and widest windows a resize keeps.
  const struct {
    int w, h;
  } sizes[] = {{1024, 768}, {1280, 800}, {1440, 900}, {1600, 1200}, {1920, 1200}, {800, 666}, {1200, 600}};
  const struct {
    const char* name;
    void (*build)(Menu&);
  } pages[] = {{"main", buildMainPage}, {"about", buildAboutPage}, {"level chooser", buildLevelPage}, {"options", buildOptionsPage}};
  Menu m;
  m.game = game.get();
  setupMenuImages(m);
  for (const auto& page : pages) {
    page.build(m);
    for (const auto& size : sizes) {
      const float ww = static_cast<float>(size.w), wh = static_cast<float>(size.h);
      const auto contents = pageContents(m, ww, wh, font);
      for (const auto& [what, text] : notices) {
        SCOPED_TRACE(std::string(page.name) + " page, " + std::to_string(size.w) + "x" + std::to_string(size.h) + ", " + what);
        const NoticeLayout n = layoutNotice(m.background, ww, wh, text, font);
        const ScreenBox box{n.left, n.bottom, n.right, n.top};
        EXPECT_TRUE(n.whole);
        EXPECT_GE(n.scale, wh / 768 * 0.7f - 1e-4f) << "still of a size to read";
        EXPECT_TRUE(box.l >= 0 && box.b >= 0 && box.r <= 1024 && box.t <= 768) << "within the window: " << box;
        for (const auto& [control, rect] : contents) EXPECT_FALSE(overlaps(box, rect)) << box << " covers " << control << " " << rect;
        // Every line inside the box, and all the text in the lines.
        std::string shown;
        for (size_t i = 0; i < n.lines.size(); ++i) {
          const float baseline = n.y - n.pitch * static_cast<float>(i);
          EXPECT_LE(n.x + textWidth(font, n.lines[i], n.scale) * 1024 / ww, box.r + 0.01f) << n.lines[i];
          EXPECT_GE(n.x, box.l);
          EXPECT_LE(baseline + font.ascent * n.scale * 768 / wh, box.t + 0.01f) << n.lines[i];
          EXPECT_GE(baseline - font.descent * n.scale * 768 / wh, box.b - 0.01f) << n.lines[i];
          shown += n.lines[i];
        }
        std::string whole = text;
        std::erase(whole, ' ');
        std::erase(shown, ' ');
        EXPECT_EQ(shown, whole);
      }
    }
  }
}

// The values of each option row as drawn with the game's font: apart from each other and from
// the caption, inside the window, of a size to read, and chosen where they are drawn; at the
// sizes where they stood apart already they stay where they were.
TEST_F(LiquidGame, OptionValuesStandApartAtEveryWindowSize) {
  TextMetrics font;
  ASSERT_TRUE(loadTextMetrics(platform::resourcePath(platform::Game::Varnolt, "DejaVuSans-Bold", "ttf").c_str(), 12, font));
  Menu m;
  m.game = game.get();
  setupMenuImages(m);
  buildOptionsPage(m);
  const struct {
    int w, h;
    bool usualPlaces;
  } sizes[] = {{1024, 768, false}, {1280, 800, true},  {1440, 900, true},  {1600, 1200, false}, {1920, 1200, true},
               {800, 600, false},  {800, 666, false},  {1200, 600, false}, {1000, 700, false}};
  for (const auto& size : sizes) {
    const float ww = static_cast<float>(size.w), wh = static_cast<float>(size.h);
    const float full = wh / 768 * 1.2f, units = 1024 / ww;
    for (int k = 2; k < m.buttonCount; ++k) {
      const int item = m.buttonItems[k];
      const std::vector<std::string>& labels = m.itemTexts[item];
      SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + ", row " + labels.back());
      const OptionRowLayout row = layoutOptionRow(m, k, ww, wh, &font);
      ASSERT_EQ(row.starts.size(), labels.size() - 1);
      EXPECT_GE(row.scale, full * 0.7f) << "of a size to read";
      // A third of the font's height at the least between two words: a blank and more.
      const float least = font.h * 96 / 72 * row.scale * units / 3;
      const float captionEnd = (m.buttons[k].x + 1) / 2 * 1024 + textWidth(font, labels.back(), full) * units;
      EXPECT_GE(row.starts[0], captionEnd + least) << "clear of the caption";
      int c = 30;
      for (size_t j = 0; j < row.starts.size(); ++j) {
        EXPECT_NEAR(row.widths[j], textWidth(font, labels[j], row.scale) * units, 0.01f) << labels[j];
        if (j + 1 < row.starts.size()) {
          EXPECT_GE(row.starts[j + 1] - (row.starts[j] + row.widths[j]), least) << labels[j] << " runs into " << labels[j + 1];
        }
        if (size.usualPlaces) {
          EXPECT_NEAR(row.starts[j], (m.buttons[k].x + 2 * (c * 10.0f / 1024) + m.buttons[k].w / 2 + 1) / 2 * 1024, 0.01f)
              << labels[j];
        }
        c += static_cast<int>(labels[j].size()) + 3;
      }
      EXPECT_LE(row.starts.back() + row.widths.back(), 1024.0f) << "inside the window";
    }
    // A click on the middle of a drawn value chooses it (the font is not built here, so the
    // game lays the row out from the font's height, as the click must find it).
    game->windowSize = cpv(size.w, size.h);
    for (int k = 2; k < m.buttonCount; ++k) {
      const OptionRowLayout row = layoutOptionRow(m, k, ww, wh, nullptr);
      for (size_t j = 0; j < row.starts.size(); ++j) {
        const float x = (row.starts[j] + row.widths[j] / 2) / 1024 * ww, y = (1 - m.buttons[k].y) / 2 * wh;
        menuClickOn(m, static_cast<int>(x), static_cast<int>(y));
        EXPECT_EQ(m.selectedButton, k) << size.w << "x" << size.h << " " << m.itemTexts[m.buttonItems[k]][j];
        EXPECT_EQ(m.buttonOptions[k].value, static_cast<int>(j)) << size.w << "x" << size.h << " " << m.itemTexts[m.buttonItems[k]][j];
      }
    }
  }
  game->windowSize = cpv(1280, 800);
}

// Writes a preferences file of the defaults with these lines of it replaced.
void writeEditedPreferences(std::vector<std::pair<std::string, std::string>> edits, const Preferences* base = nullptr) {
  Preferences p;
  applyPreferenceDefaults(p);
  if (base != nullptr) p = *base;
  std::string text = formatPreferences(p);
  for (const auto& [from, to] : edits) {
    ASSERT_NE(text.find(from), std::string::npos) << from;
    text.replace(text.find(from), from.size(), to);
  }
  testsupport::writeFile(preferencesPath(), text);
  lastSetAside() = {};
  lastFallbacks() = {};
}

void openOptions(Menu& m) {
  m.buttonItems[m.selectedButton] = 5;
  activateButton(m);
  ASSERT_EQ(m.background, 27);
}

void pressSave(Menu& m) {
  m.selectedButton = 1;
  ASSERT_EQ(m.buttonItems[1], 25);
  activateButton(m);
  ASSERT_EQ(m.background, 0) << "back on the main page";
}

TEST_F(LiquidGame, ANoticeAboutTheFilesValuesGoesOnceSaveWritesItWhole) {
  Preferences progress;
  applyPreferenceDefaults(progress);
  progress.levels[0][0] = 2;
  writeEditedPreferences({{"//music\n4", "//music\n999"}}, &progress);
  Menu m;
  initMenu(m, game.get());
  ASSERT_NE(m.notice.find("Save in Options to mend the file."), std::string::npos) << m.notice;
  openOptions(m);
  EXPECT_EQ(m.buttonOptions[6].value, 4) << "the music row shows the value in use";
  // A save that cannot write the file leaves the notice: the file is still as it was.
  const std::string good = formatPreferences(game->preferences);
  std::filesystem::rename(preferencesPath(), preferencesPath().string() + ".held");
  std::filesystem::create_directories(preferencesPath() / "in-the-way");
  pressSave(m);
  EXPECT_NE(m.notice.find("Save in Options to mend the file."), std::string::npos) << m.notice;
  std::filesystem::remove_all(preferencesPath());
  std::filesystem::rename(preferencesPath().string() + ".held", preferencesPath());
  // Written whole: the notice goes from every page, and reading the file again tells nothing.
  openOptions(m);
  pressSave(m);
  EXPECT_TRUE(m.notice.empty()) << m.notice;
  EXPECT_LE(m.noticeTimer, 0);
  std::string text;
  ASSERT_TRUE(platform::readWholeFile(preferencesPath(), text));
  Preferences stored;
  std::string error, corrected;
  ASSERT_TRUE(parsePreferences(stored, text, &error, &corrected)) << error;
  EXPECT_EQ(corrected, "");
  EXPECT_EQ(stored.music, 4);
  EXPECT_EQ(stored.levels[0][0], 2) << "the progress is kept";
  for (int item : {3, 7, 2, 7, 5}) {
    m.buttonItems[m.selectedButton] = item;
    activateButton(m);
    menuStep(m, 0.01f);
    EXPECT_TRUE(m.notice.empty()) << "page " << m.background << ": " << m.notice;
  }

  // A file that could not be read at all is not mended by a save (the notice says where it
  // was kept); it is called unreadable, not short: random bytes, and bytes all 0x80 or above
  // (no control characters, not UTF-8).
  std::string bytes(2048, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
  std::string high(2048, '\0');
  for (size_t i = 0; i < high.size(); ++i) high[i] = static_cast<char>(0x80 + (i * 7919 + 13) % 128);
  for (const std::string& file : {bytes, high}) {
    testsupport::writeFile(preferencesPath(), file);
    lastSetAside() = {};
    Menu other;
    initMenu(other, game.get());
    EXPECT_NE(other.notice.find("could not be read from Varnolt.txt (it is not readable text)"), std::string::npos)
        << other.notice;
    EXPECT_EQ(other.notice.find("incomplete"), std::string::npos) << other.notice;
    openOptions(other);
    pressSave(other);
    EXPECT_NE(other.notice.find(lastSetAside().aside.filename().string()), std::string::npos) << other.notice;
    std::filesystem::remove(lastSetAside().aside);
    lastSetAside() = {};
  }
  applyPreferenceDefaults(game->preferences);
}

TEST_F(LiquidGame, AStoredSizeTheScreenHasNoRoomForIsShownSmallerAndKept) {
  writeEditedPreferences({{"1 1280 800", "4 1920 1200"}, {"//shadows\n0", "//shadows\n7"}});
  const ScreenArea before = screenArea();
  screenArea() = {1920, 1080};
  Menu m;
  initMenu(m, game.get());
  EXPECT_EQ(game->preferences.resolution, 4) << "the stored size is kept";
  EXPECT_EQ(game->preferences.windowSize[0], 1440);
  EXPECT_EQ(game->preferences.windowSize[1], 900);
  // Told along with the file's other value, once.
  EXPECT_EQ(m.notice.rfind("Shadows in Varnolt.txt was not understood", 0), 0u) << m.notice;
  EXPECT_NE(m.notice.find("Resolution 1920x1200 does not fit this screen, so the window is 1440x900"), std::string::npos)
      << m.notice;
  std::string text;
  ASSERT_TRUE(platform::readWholeFile(preferencesPath(), text));
  EXPECT_NE(text.find("//resolution\n4 1920 1200\n"), std::string::npos) << "the file is left as it is";
  m.noticeTimer = 0;
  openOptions(m);
  EXPECT_EQ(m.noticeTimer, 0) << "opening Options does not tell it again";
  EXPECT_EQ(m.buttonOptions[3].value, 4) << "the row shows the stored size";
  // Moving to a size that does not fit says so; saving one that fits ends the notice.
  m.selectedButton = 3;
  menuKeyOn(m, 'a');
  EXPECT_EQ(m.notice, "1600x1200 is larger than this screen: if saved, the window will be 1440x900.");
  menuKeyOn(m, 'a');
  EXPECT_EQ(m.buttonOptions[3].value, 2);
  EXPECT_TRUE(m.notice.empty()) << "a size that fits answers it: " << m.notice;
  pressSave(m);
  EXPECT_TRUE(m.notice.empty()) << m.notice;
  ASSERT_TRUE(platform::readWholeFile(preferencesPath(), text));
  EXPECT_NE(text.find("//resolution\n2 1440 900\n"), std::string::npos);
  // Saving one that does not fit keeps it, and tells again.
  openOptions(m);
  m.selectedButton = 3;
  menuKeyOn(m, 'd');
  menuKeyOn(m, 'd');
  pressSave(m);
  ASSERT_TRUE(platform::readWholeFile(preferencesPath(), text));
  EXPECT_NE(text.find("//resolution\n4 1920 1200\n"), std::string::npos);
  EXPECT_EQ(game->preferences.windowSize[0], 1440);
  EXPECT_EQ(m.notice.rfind("Resolution 1920x1200 does not fit this screen", 0), 0u) << m.notice;
  // A fresh profile on this screen opens at the largest size that fits.
  std::filesystem::remove(preferencesPath());
  Menu fresh;
  initMenu(fresh, game.get());
  EXPECT_EQ(game->preferences.resolution, 2);
  EXPECT_EQ(game->preferences.windowSize[0], 1440);
  EXPECT_TRUE(fresh.notice.empty()) << fresh.notice;
  // On a screen smaller than every size a fresh profile takes the screen, and has no stored size
  // to be told about.
  screenArea() = {800, 600};
  std::filesystem::remove(preferencesPath());
  Menu small;
  initMenu(small, game.get());
  EXPECT_EQ(game->preferences.windowSize[0], 800);
  EXPECT_EQ(game->preferences.windowSize[1], 600);
  EXPECT_TRUE(small.notice.empty()) << small.notice;
  screenArea() = before;
  applyPreferenceDefaults(game->preferences);
}

// Alt+F and the Options page: the Fullscreen row shows what the window is, however it was
// switched, and Save switches the window to what the row shows.
TEST_F(LiquidGame, FullScreenAndTheOptionsPageStayInStep) {
  Graphics screen;
  screen.game = game.get();
  graphics = &screen;
  auto stored = [] {
    std::string text;
    EXPECT_TRUE(platform::readWholeFile(preferencesPath(), text));
    Preferences p;
    EXPECT_TRUE(parsePreferences(p, text, nullptr));
    return p;
  };
  Menu m;
  initMenu(m, game.get());
  // Alt+F in a level: full screen, and the Options page says so.
  handleKey(*game, 'f', true, true);
  handleKey(*game, 'f', false, false);
  ASSERT_TRUE(screen.fullscreen);
  openOptions(m);
  EXPECT_EQ(m.buttonOptions[2].value, 1) << "Fullscreen: Yes";
  // Another size saved in full screen keeps full screen, and the file says what the window is.
  m.selectedButton = 3;
  menuKeyOn(m, 'd');
  pressSave(m);
  EXPECT_TRUE(screen.fullscreen);
  EXPECT_EQ(stored().fullScreen, 1);
  EXPECT_EQ(stored().resolution, 2);
  // No and 1024x768, saved: the window leaves full screen at that size.
  openOptions(m);
  EXPECT_EQ(m.buttonOptions[2].value, 1);
  m.selectedButton = 2;
  menuKeyOn(m, 'a');
  m.selectedButton = 3;
  menuKeyOn(m, 'a');
  menuKeyOn(m, 'a');
  pressSave(m);
  EXPECT_FALSE(screen.fullscreen);
  EXPECT_EQ(stored().fullScreen, 0);
  EXPECT_EQ(stored().resolution, 0);
  EXPECT_EQ(game->preferences.windowSize[0], 1024);
  // Yes, saved from a window: full screen.
  openOptions(m);
  EXPECT_EQ(m.buttonOptions[2].value, 0);
  m.selectedButton = 2;
  menuKeyOn(m, 'd');
  pressSave(m);
  EXPECT_TRUE(screen.fullscreen);
  EXPECT_EQ(stored().fullScreen, 1);
  // Alt+F works on every page, in a page's transition too; on the Options page the row follows
  // at once, and the file is only written by Save.
  for (int item : {7, 3, 2, 5}) {
    m.buttonItems[m.selectedButton] = item;
    activateButton(m);
    const bool before = screen.fullscreen;
    m.transitionActive = item == 2;
    menuKeyOn(m, 'F', true);
    m.transitionActive = false;
    EXPECT_NE(screen.fullscreen, before) << "page " << m.background;
    if (m.background == 27) {
      EXPECT_EQ(m.buttonOptions[2].value, screen.fullscreen ? 1 : 0);
      EXPECT_EQ(m.buttonOptions[2].shownValue, m.buttonOptions[2].value);
    }
  }
  EXPECT_EQ(stored().fullScreen, 1);
  ASSERT_TRUE(screen.fullscreen);
  menuKeyOn(m, 'f');
  EXPECT_TRUE(screen.fullscreen) << "f without Alt is no switch";
  // Left by Alt+F in a level: the page opened again shows the window, not what the file says.
  handleKey(*game, 'f', true, true);
  ASSERT_FALSE(screen.fullscreen);
  openOptions(m);
  EXPECT_EQ(m.buttonOptions[2].value, 0);
  EXPECT_EQ(stored().fullScreen, 1);
  graphics = nullptr;
  applyPreferenceDefaults(game->preferences);
}

int quitStatus = -1;

TEST_F(LiquidGame, MenusNavigateAndGateLevels) {
  menuQuit = [](int status) { quitStatus = status; };
  Menu m;
  initMenu(m, game.get());
  // First run: defaults applied and written.
  EXPECT_TRUE(std::filesystem::exists(preferencesPath()));
  EXPECT_EQ(game->preferences.levels[1][1], 0);
  EXPECT_EQ(m.background, 0);
  EXPECT_EQ(m.buttonItems[m.selectedButton], 2) << "the focus starts on New Game";
  menuKeyOn(m, 13);
  for (int i = 0; i < 200 && (m.background == 0 || m.transitionActive); ++i) menuStep(m, 0.01f);
  EXPECT_FALSE(m.transitionActive);
  ASSERT_EQ(m.background, 15) << "the level page";
  EXPECT_EQ(m.buttonItems[m.selectedButton], 18);
  // Zone 1 is locked: refused.
  menuKeyOn(m, 's');
  EXPECT_EQ(m.buttonItems[m.selectedButton], 19);
  activateButton(m);
  EXPECT_EQ(m.menuResult, 1);
  // Zone 0, level 3.
  menuKeyOn(m, 'w');
  menuKeyOn(m, 'd');
  menuKeyOn(m, 'd');
  EXPECT_EQ(m.buttonOptions[m.selectedButton].value, 2);
  activateButton(m);
  EXPECT_EQ(m.menuResult, -1);
  EXPECT_EQ(game->zone, 0);
  EXPECT_EQ(game->levelNumber, 3);

  // Options: "d" on the last resolution keeps it; Escape returns to the main page, and on the
  // main page ends the game.
  m.menuResult = 1;
  m.buttonItems[m.selectedButton] = 5;
  activateButton(m);
  ASSERT_EQ(m.background, 27);
  // A click on the drawn "1920x1200" (the row's fifth value, from x = 0.665 in window units)
  // chooses it; "d" on the last value keeps it.
  menuClickOn(m, 1080, 124);
  EXPECT_EQ(m.selectedButton, 3);
  EXPECT_EQ(m.buttonOptions[3].value, 4);
  menuKeyOn(m, 'd');
  EXPECT_EQ(m.buttonOptions[3].value, 4);
  menuKeyOn(m, 27);
  EXPECT_EQ(m.background, 0);
  EXPECT_EQ(quitStatus, -1);
  menuKeyOn(m, 27);
  EXPECT_EQ(quitStatus, 0);
  menuQuit = std::exit;
}

TEST_F(LiquidGame, WinningWritesProgressAndOpensZones) {
  Menu m;
  initMenu(m, game.get());
  for (int l = 0; l < 3; ++l) game->preferences.levels[2][l] = 2;
  unlockZones();
  std::string text;
  ASSERT_TRUE(platform::readWholeFile(preferencesPath(), text));
  Preferences stored;
  ASSERT_TRUE(parsePreferences(stored, text, nullptr));
  EXPECT_EQ(stored.levels[2][0], 2);
  EXPECT_EQ(stored.levels[3][4], 1) << "zone 3 opened";
  EXPECT_EQ(stored.levels[4][0], 0);
}

TEST(LiquidSound, CuesPlayOnceAtATimeAndTracksFollowEachOther) {
  initSound();
  ASSERT_TRUE(soundState.audioOpen) << "the dummy audio driver opens";
  ASSERT_NE(soundState.rows[14].chunk, nullptr);
  for (int i = 0; i < 40; ++i) {
    EXPECT_TRUE(soundState.rows[i].chunk != nullptr || soundState.rows[i].music != nullptr) << soundFileName(i);
  }
  soundState.soundOn = true;
  playSound(14);
  const int channel = soundState.rows[14].channel;
  ASSERT_GE(channel, 0);
  playSound(14);
  EXPECT_EQ(soundState.rows[14].channel, channel);
  EXPECT_EQ(Mix_Playing(-1), 1) << "a cue still playing is not started again";
  for (int i = 0; i < 100 && soundState.rows[14].channel >= 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    pumpSound();
  }
  EXPECT_EQ(soundState.rows[14].channel, -1) << "the row is free once the cue ended";
  toggleSound();
  playSound(15);
  EXPECT_EQ(soundState.rows[15].channel, -1);
  toggleSound();

  // Music: the button in a game entered with music off starts a game track; then pauses it.
  soundState.musicOn = false;
  enterGameMusic();
  EXPECT_FALSE(soundState.gameMusicStarted);
  toggleMusic();
  EXPECT_TRUE(soundState.musicOn);
  EXPECT_TRUE(soundState.currentTrack == 1 || soundState.currentTrack == 2);
  toggleMusic();
  EXPECT_FALSE(soundState.musicOn);
  EXPECT_EQ(Mix_PausedMusic(), 1);
  toggleMusic();
  EXPECT_TRUE(soundState.musicOn);
  // Track 2 ends: track 1 follows, started on this thread.
  soundState.currentTrack = 2;
  musicFinished();
  pumpSound();
  EXPECT_EQ(soundState.currentTrack, 1);
  returnToMenuMusic();
  EXPECT_EQ(soundState.currentTrack, 0);
  musicFinished();
  pumpSound();
  EXPECT_EQ(soundState.currentTrack, 0) << "the menu track repeats";
  EXPECT_EQ(volumeFromLevel(4), 102);
  EXPECT_EQ(volumeFromLevel(5), 128);
  shutdownSound();
}

}  // namespace
