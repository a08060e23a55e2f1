// The liquid game's program on its generated content, without a window: the in-game panel and
// its money rules, game-mode input, the title menus and level gating, the preferences file on a
// first run, and the sound rules under SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

#include "liquid/core/LiquidCore.h"
#include "liquid/game/GameMenu.h"
#include "liquid/game/Menu.h"
#include "liquid/game/PreferencesFile.h"
#include "liquid/game/Program.h"
#include "liquid/game/Sound.h"
#include "platform/atomic_file.h"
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
  Menu m;
  initMenu(m, game.get());
  const SetAsideFile& f = lastSetAside();
  ASSERT_FALSE(f.aside.empty());
  EXPECT_TRUE(std::filesystem::exists(f.aside)) << "the damaged file is kept";
  EXPECT_GT(m.noticeTimer, 10);
  EXPECT_NE(m.notice.find(preferencesPath().string()), std::string::npos) << m.notice;
  EXPECT_NE(m.notice.find(f.aside.string()), std::string::npos) << m.notice;
  EXPECT_NE(m.notice.find("progress"), std::string::npos) << m.notice;
  std::filesystem::remove(f.aside);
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
