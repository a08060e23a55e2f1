// The round's window as a player changes it: resized during a round, to full screen and back,
// anti-aliasing chosen on the main window, the help and the score card opened and closed with
// their keys; and the front screen's picture behind the main menu. Pictures are left in the
// build's picture folder for people to look at.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "app/application.h"
#include "tests/app/frame_picture.h"
#include "tests/support/tap_in.h"
#include "tests/support/test_support.h"
#include "view/panels/score_panel.h"

namespace {

void steps(app::Application& a, int n) {
  for (int i = 0; i < n; ++i) {
    ASSERT_TRUE(a.step());
    SDL_Delay(16);
  }
}

// The viewport of the next finished frame, as GL has it when the frame is shown.
std::array<int, 4> viewportOfNextFrame(app::Application& a) {
  std::array<int, 4> vp{};
  a.setFrameObserver([&] { glGetIntegerv(GL_VIEWPORT, vp.data()); });
  a.step();
  a.setFrameObserver(nullptr);
  return vp;
}

// Steps until the window's drawable size is w x h (the display takes a moment).
bool waitForSize(app::Application& a, int w, int h) {
  for (int i = 0; i < 60; ++i) {
    int dw = 0, dh = 0;
    a.window().drawableSize(dw, dh);
    if (dw == w && dh == h) return true;
    if (!a.step()) return false;
    SDL_Delay(16);
  }
  return false;
}

std::unique_ptr<app::Application> openWithRound(platform::UserDefaults& store) {
  std::string error;
  auto a = app::Application::open(store, &error);
  EXPECT_TRUE(a) << error;
  if (!a) return a;
  app::controller& c = a->golf();
  c.newGameType.selectCellWithTag(3);
  c.changeMode();
  EXPECT_TRUE(c.newGame());
  return a;
}

TEST(RoundWindow, TheSceneFollowsTheWindowsSizeAndThePanelsTheirKeys) {
  platform::UserDefaults store(testsupport::freshDir("round-window-size") / "UserDefaults.json");
  auto a = openWithRound(store);
  ASSERT_TRUE(a);
  steps(*a, 10);
  auto vp = viewportOfNextFrame(*a);
  EXPECT_EQ(vp[2], 1280);
  EXPECT_EQ(vp[3], 800);

  // The player drags the window smaller: the scene is drawn into all of it and no more.
  a->window().setSize(900, 560);
  ASSERT_TRUE(waitForSize(*a, 900, 560));
  steps(*a, 3);
  vp = viewportOfNextFrame(*a);
  EXPECT_EQ(vp[0], 0);
  EXPECT_EQ(vp[1], 0);
  EXPECT_EQ(vp[2], 900);
  EXPECT_EQ(vp[3], 560);
  EXPECT_GT(testsupport::writeFrameAndInk(*a, std::filesystem::path(TW_PICTURE_DIR) / "tarnwick-round-900x560.png"),
            0.5);

  // Full screen takes the whole screen, and back gives the window its size again.
  app::controller& c = a->golf();
  c.goFullScreen();
  int fw = 0, fh = 0;
  for (int i = 0; i < 30; ++i) {
    steps(*a, 1);
    a->window().drawableSize(fw, fh);
    if (fw != 900) break;
  }
  steps(*a, 2);
  vp = viewportOfNextFrame(*a);
  EXPECT_EQ(vp[2], fw);
  EXPECT_EQ(vp[3], fh);
  c.goFullScreen();
  ASSERT_TRUE(waitForSize(*a, 900, 560));
  steps(*a, 2);
  vp = viewportOfNextFrame(*a);
  EXPECT_EQ(vp[2], 900);
  EXPECT_EQ(vp[3], 560);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // The help and the score card close with the key that opened them; no shot starts under them.
  view::glView& v = *c.gameView;
  v.flyByOn = false;
  struct Case {
    int key;
    const char* panel;
  } cases[] = {{'p', "Score Card"}, {'h', "Help"}};
  auto press = [&](int key) {
    v.keyDown(key);
    steps(*a, 2);
    v.keyUp(key);
    steps(*a, 1);
  };
  for (const Case& k : cases) {
    press(k.key);
    EXPECT_TRUE(a->window().hasPanel(k.panel)) << k.panel;
    EXPECT_GT(testsupport::writeFrameAndInk(
                  *a, std::filesystem::path(TW_PICTURE_DIR) / ("tarnwick-round-" + std::string(k.panel) + ".png")),
              0.5);
    press(' ');
    EXPECT_EQ(v.swingPhase, 0) << "a shot started under " << k.panel;
    press(k.key);
    EXPECT_FALSE(a->window().hasPanel(k.panel)) << k.panel;
  }
  a->quit();
}

TEST(RoundWindow, AnAntiAliasingChoiceTakesEffectAtTheNextRound) {
  platform::UserDefaults store(testsupport::freshDir("round-window-fsaa") / "UserDefaults.json");
  store.setInteger("FSAA", 1);
  std::string error;
  auto a = app::Application::open(store, &error);
  ASSERT_TRUE(a) << error;
  app::controller& c = a->golf();
  steps(*a, 2);
  EXPECT_EQ(a->window().obtained().samples, 0);

  c.changeFSAA(4);
  steps(*a, 2);
  EXPECT_EQ(a->window().obtained().samples, 0);  // the main menu's window keeps its format
  ASSERT_TRUE(c.newGame());
  steps(*a, 5);
  EXPECT_EQ(a->window().obtained().samples, 4);
  GLint samples = -1;
  glGetIntegerv(GL_SAMPLES, &samples);
  EXPECT_EQ(samples, 4);
  EXPECT_GT(testsupport::writeFrameAndInk(*a, std::filesystem::path(TW_PICTURE_DIR) / "tarnwick-round-fsaa-4.png"),
            0.5);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  c.gotoMainMenu();
  steps(*a, 3);
  // The main menu over its picture draws in the new window as it did in the old.
  EXPECT_GT(testsupport::writeFrameAndInk(*a, std::filesystem::path(TW_PICTURE_DIR) / "tarnwick-menu-after-fsaa.png"),
            0.5);
  a->quit();
}

TEST(FrontScreen, TheMainMenuShowsACoursePictureKeptForTheNextStart) {
  platform::UserDefaults store(testsupport::freshDir("front-screen") / "UserDefaults.json");
  std::string error;
  auto a = app::Application::open(store, &error);
  ASSERT_TRUE(a) << error;
  steps(*a, 3);
  ASSERT_TRUE(a->frontScreen().ready());
  EXPECT_TRUE(std::filesystem::is_regular_file(a->frontScreen().file()));
  // Nearly nothing of the plain background is left: the picture is behind the menu.
  EXPECT_GT(testsupport::writeFrameAndInk(*a, std::filesystem::path(TW_PICTURE_DIR) / "tarnwick-front-screen.png"),
            0.9);
  a->window().setSize(1024, 768);
  ASSERT_TRUE(waitForSize(*a, 1024, 768));
  steps(*a, 2);
  EXPECT_GT(
      testsupport::writeFrameAndInk(*a, std::filesystem::path(TW_PICTURE_DIR) / "tarnwick-front-screen-1024.png"),
      0.9);
  a->quit();
}

}  // namespace

namespace {

// In the program's window: an 18-hole round moved to the 18th and resumed there, the ball rolled
// in from beside the cup; the Round Over card is up.
void playToTheCard(app::Application& a, platform::UserDefaults& store) {
  app::controller& c = a.golf();
  c.newGameType.selectCellWithTag(0);
  c.changeMode();
  ASSERT_TRUE(c.newGame());
  steps(a, 3);
  c.saveGame();
  steps(a, 3);
  store.setInteger("sgHoleOn", 18);
  ASSERT_TRUE(store.synchronize());
  c.loadGame();
  ASSERT_TRUE(c.gameView);
  steps(a, 3);
  view::glView& v = *c.gameView;
  v.flyByOn = false;
  testsupport::tapIn(v, v.playerOn, 1.0f);
  for (int i = 0; i < 3000 && c.gameView && v.inputUp != 1; ++i) {
    ASSERT_TRUE(a.step());
    if (v.waitingForKey == 1) v.keyDown(' '), v.keyUp(' ');
  }
  ASSERT_TRUE(c.gameView);
  ASSERT_EQ(v.inputUp, 1);
}

}  // namespace

// The window's close button, Ctrl+Q, with the Round Over card up: the program ends and the next
// start finds the round at its card.
TEST(RoundWindow, ClosingTheWindowOrCtrlQAtTheRoundOverCardKeepsTheRoundAtItsCard) {
  for (const bool closeButton : {true, false}) {
    SCOPED_TRACE(closeButton ? "the close button" : "Ctrl+Q");
    const auto file = testsupport::freshDir(closeButton ? "round-window-card-close" : "round-window-card-ctrlq") /
                      "UserDefaults.json";
    int total = 0;
    {
      platform::UserDefaults store(file);
      std::string error;
      auto a = app::Application::open(store, &error);
      ASSERT_TRUE(a) << error;
      steps(*a, 2);
      ASSERT_NO_FATAL_FAILURE(playToTheCard(*a, store));
      total = a->golf().gameView->overallScore[0];
      steps(*a, 3);
      if (closeButton) {
        testsupport::writeFrameAndInk(*a, std::filesystem::path(TW_PICTURE_DIR) / "tarnwick-round-over-card.png");
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
      } else {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        key.key.keysym.sym = SDLK_q;
        key.key.keysym.scancode = SDL_SCANCODE_Q;
        key.key.keysym.mod = KMOD_LCTRL;
        SDL_PushEvent(&key);
      }
      bool more = true;
      for (int i = 0; i < 10 && more; ++i) more = a->step();
      EXPECT_FALSE(more);
      EXPECT_TRUE(a->ended());
    }
    platform::UserDefaults store(file);
    EXPECT_EQ(store.integerForKey("sgGameSaved"), 1);
    EXPECT_EQ(store.integerForKey("sgRoundOver"), 1);
    EXPECT_EQ(store.integerForKey("hioHoles"), 1);
    EXPECT_EQ(store.integerForKey("lgGames"), 0);
    std::string error;
    auto a = app::Application::open(store, &error);
    ASSERT_TRUE(a) << error;
    steps(*a, 2);
    app::controller& c = a->golf();
    EXPECT_TRUE(c.loadButton.enabled);
    c.loadGame();
    ASSERT_TRUE(c.gameView);
    steps(*a, 3);
    EXPECT_EQ(c.gameView->inputUp, 1);
    ASSERT_TRUE(c.gameView->scorePanel && c.gameView->scorePanel->open);
    EXPECT_EQ(c.gameView->overallScore[0], total);
    if (closeButton)
      testsupport::writeFrameAndInk(*a, std::filesystem::path(TW_PICTURE_DIR) / "tarnwick-round-over-card-resumed.png");
    a->quit();
  }
}
