// The score panel on the game window's panels layer: drawn every frame by Dear ImGui over the
// scene while the frame step waits, and gone once the names are taken.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "platform/media/game_window.h"
#include "tests/view/view_harness.h"
#include "view/input/play_panels.h"
#include "view/panels/score_panel.h"

namespace {

TEST(ScorePanelWindow, DrawnOverTheSceneUntilTheNamesAreTaken) {
  platform::PixelFormatRequest wanted;
  wanted.width = 900;
  wanted.height = 600;
  wanted.title = "Tarnwick score panel test";
  std::string error;
  platform::PixelFormatObtained got;
  auto window = platform::GameWindow::open(wanted, &got, &error);
  ASSERT_NE(window, nullptr) << error;
  ViewHarness h("score-panel-window");
  view::GameOptions o;
  view::glView v(h.services(window.get()), o);
  v.players = 2;
  v.computerGolfers = true;
  for (int p = 0; p < 4; ++p)
    for (int hole = 1; hole <= 18; ++hole) {
      v.scScore[p][hole] = 3 + (hole + p) % 4;
      v.overallScore[p] += v.scScore[p][hole];
      v.overallPar[p] += h.controller.pars(hole, v.course);
    }
  v.loadEnterScore();
  v.inputUp = 1;
  ASSERT_TRUE(window->hasPanel("Score"));
  struct Sink : platform::InputSink {
    void keyDown(int, int, unsigned) override {}
    void keyUp(int, int, unsigned) override {}
    void mouseDown(int, double, double) override {}
    void mouseUp(int, double, double) override {}
    void mouseMoved(double, double, double, double) override {}
    void scrollWheel(double, double) override {}
    void focusLost() override {}
  } sink;
  for (int i = 0; i < 4; ++i) {
    window->pumpEvents(sink);
    h.clock.advance(1.0 / 60);
    EXPECT_FALSE(v.drawRect());  // the frame step waits under the panel
    window->beginUi();
    window->endUi();
    window->swap();
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // Something was drawn over the cleared window: the panel's pixels are not all one colour.
  int w = 0, hgt = 0;
  window->drawableSize(w, hgt);
  window->beginUi();
  window->endUi();
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * hgt * 4);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, hgt, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  int differing = 0;
  for (size_t i = 4; i < pixels.size(); i += 4) differing += pixels[i] != pixels[0];
  EXPECT_GT(differing, 1000);
  v.scorePanel->names[0] = "Ann";
  v.releaseInput();
  EXPECT_FALSE(window->hasPanel("Score"));
  EXPECT_EQ(v.playerName[0], "Ann");
  window->beginUi();
  window->endUi();
  window->swap();
}

// The panels of a round in the smallest window: the result panel at the round's end, the score
// card (P) and the help (H) stand whole in the window; what does not fit scrolls.
TEST(ScorePanelWindow, ThePanelsOfARoundFitASmallWindow) {
  platform::PixelFormatRequest wanted;
  wanted.width = 640;
  wanted.height = 480;
  wanted.title = "Tarnwick small panels test";
  std::string error;
  platform::PixelFormatObtained got;
  auto window = platform::GameWindow::open(wanted, &got, &error);
  ASSERT_NE(window, nullptr) << error;
  ViewHarness h("score-panel-small");
  view::GameOptions o;
  view::glView v(h.services(window.get()), o);
  v.players = 4;
  for (int p = 0; p < 4; ++p)
    for (int hole = 1; hole <= 18; ++hole) {
      v.scScore[p][hole] = 3 + (hole + p) % 4;
      v.overallScore[p] += v.scScore[p][hole];
      v.overallPar[p] += h.controller.pars(hole, v.course);
    }
  int w = 0, hgt = 0;
  window->drawableSize(w, hgt);
  auto frames = [&] {
    for (int i = 0; i < 3; ++i) {
      window->beginUi();
      window->endUi();
      window->swap();
    }
  };
  auto expectWhole = [&](const char* name) {
    SCOPED_TRACE(name);
    const ImGuiWindow* panel = ImGui::FindWindowByName(name);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->Active);
    EXPECT_GE(panel->Pos.x, 0);
    EXPECT_GE(panel->Pos.y, 0);
    EXPECT_LE(panel->Pos.x + panel->Size.x, static_cast<float>(w));
    EXPECT_LE(panel->Pos.y + panel->Size.y, static_cast<float>(hgt));
    if (panel->ContentSize.x + 2 * panel->WindowPadding.x > panel->Size.x + 1) {
      EXPECT_TRUE(panel->ScrollbarX);
    }
    if (panel->ContentSize.y + 2 * panel->WindowPadding.y + panel->TitleBarHeight() > panel->Size.y + 1) {
      EXPECT_TRUE(panel->ScrollbarY);
    }
  };
  v.loadEnterScore();
  v.inputUp = 1;
  frames();
  expectWhole("Round Over");
  v.releaseInput();
  frames();
  view::openScoreCardPanel(v);
  frames();
  expectWhole("Score Card");
  view::openScoreCardPanel(v);  // P again closes it
  view::openHelpPanel(v);
  frames();
  expectWhole("Help");
}

}  // namespace
