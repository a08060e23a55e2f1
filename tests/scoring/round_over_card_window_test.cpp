// Where the Round Over card opens: in the middle of the round's window, the same whether it
// comes up as the last ball drops or with a round resumed at its card, whose first frame follows
// the main window's, menu bar and all.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/media/game_window.h"
#include "tests/view/view_harness.h"
#include "view/panels/score_panel.h"

namespace {

// The card's place once it has settled, opened after a frame with or without the main menu bar.
ImVec2 cardPlace(bool menuBarBefore, const char* name) {
  platform::PixelFormatRequest wanted;
  wanted.width = 900;
  wanted.height = 600;
  wanted.title = "Tarnwick Round Over card test";
  std::string error;
  platform::PixelFormatObtained got;
  auto window = platform::GameWindow::open(wanted, &got, &error);
  EXPECT_NE(window, nullptr) << error;
  if (!window) return ImVec2(-1, -1);
  ViewHarness h(name);
  view::GameOptions o;
  view::glView v(h.services(window.get()), o);
  for (int hole = 1; hole <= 18; ++hole) {
    v.scScore[0][hole] = 4;
    v.overallScore[0] += 4;
    v.overallPar[0] += h.controller.pars(hole, v.course);
  }
  // The frame before the card: the round's own (no menu bar), or the main window's.
  window->beginUi();
  if (menuBarBefore && ImGui::BeginMainMenuBar()) {
    ImGui::MenuItem("Game");
    ImGui::EndMainMenuBar();
  }
  window->endUi();
  window->swap();
  v.loadEnterScore();
  for (int i = 0; i < 4; ++i) {
    window->beginUi();
    window->endUi();
    window->swap();
  }
  window->beginUi();
  const ImGuiWindow* card = ImGui::FindWindowByName("Round Over");
  const ImVec2 place = card ? card->Pos : ImVec2(-1, -1);
  window->endUi();
  return place;
}

TEST(RoundOverCard, OpensInTheSamePlaceAfterTheMainWindowsMenuBar) {
  const ImVec2 atTheLastHole = cardPlace(false, "card-place-play");
  const ImVec2 resumed = cardPlace(true, "card-place-resume");
  EXPECT_GT(atTheLastHole.y, 0);
  EXPECT_FLOAT_EQ(resumed.x, atTheLastHole.x);
  EXPECT_FLOAT_EQ(resumed.y, atTheLastHole.y);
}

}  // namespace
