// The golf game's windows and panels drawn with Dear ImGui over the game window: the menu bar,
// the main window, the new-game panel, the names panel and the high-score window. They show the
// controller's control models and send its actions; all their state lives in the controller.
#pragma once

namespace app {
class controller;
}

namespace app::ui {

struct PanelActions {
  bool quit = false;  // the menu's Quit was chosen
};

// The game's colours and shapes for every panel (greens with cream text and sand accents).
void applyGameStyle();

// Draws every panel that is open, inside an ImGui frame. `mouseAtTop`: the pointer is at the
// window's top edge (the menu bar shows during a round only then).
void drawPanels(controller& c, PanelActions& actions, bool mouseAtTop);

}  // namespace app::ui
