// The panels as a player uses them with the mouse, in a Dear ImGui frame of their own (no window,
// no GL): the menu bar's menus during a round, the main window's buttons and the new-game panel's
// layout.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/panels.h"
#include "course/catalogue/catalogue.h"
#include "tests/app/app_harness.h"

namespace {

// A Dear ImGui context with a display of the given size; frames are driven by hand.
struct Ui {
  explicit Ui(float width, float height) {
    ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(width, height);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  ~Ui() { ImGui::DestroyContext(ctx); }

  void frame(app::controller& c, ImVec2 mouse, bool down, float seconds = 1.0f / 60) {
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = seconds;
    io.MousePos = mouse;
    io.MouseDown[0] = down;
    ImGui::NewFrame();
    app::ui::PanelActions actions;
    app::ui::drawPanels(c, actions, mouse.y >= 0 && mouse.y < 24);
    ImGui::Render();
  }
  void hover(app::controller& c, ImVec2 at, int frames = 2) {
    for (int i = 0; i < frames; ++i) frame(c, at, false);
  }
  void click(app::controller& c, ImVec2 at) {
    frame(c, at, false);
    frame(c, at, true);
    frame(c, at, false);
  }

  // The open menus (popups made as child menus), outermost first.
  static std::vector<ImGuiWindow*> openMenus() {
    std::vector<ImGuiWindow*> menus;
    for (const ImGuiPopupData& p : GImGui->OpenPopupStack)
      if (p.Window && (p.Window->Flags & ImGuiWindowFlags_ChildMenu)) menus.push_back(p.Window);
    return menus;
  }
  static ImGuiWindow* window(const char* prefix) {
    for (ImGuiWindow* w : GImGui->Windows)
      if (std::string(w->Name).rfind(prefix, 0) == 0 && w->Active) return w;
    return nullptr;
  }
  // The middle of row `k` of a menu's items.
  static ImVec2 menuRow(const ImGuiWindow* menu, int k) {
    const ImGuiStyle& s = ImGui::GetStyle();
    const float pitch = ImGui::GetFontSize() + s.ItemSpacing.y;
    return ImVec2(menu->Pos.x + menu->Size.x * 0.4f, menu->Pos.y + s.WindowPadding.y + pitch * k + ImGui::GetFontSize() * 0.5f);
  }

  ImGuiContext* ctx;
};

// Opens the menu bar's Options menu with the pointer at the top edge; answers its window. The
// first time the menu is found by passing the pointer along the bar with the first menu open,
// later it is clicked straight.
ImGuiWindow* openOptions(Ui& ui, app::controller& c) {
  static float optionsX = -1;
  if (optionsX > 0) {
    ui.hover(c, ImVec2(optionsX, 8), 3);
    ui.click(c, ImVec2(optionsX, 8));
    ui.hover(c, ImVec2(optionsX, 8), 3);
    const std::vector<ImGuiWindow*> menus = Ui::openMenus();
    return menus.size() == 1 && menus[0]->Active && !menus[0]->Hidden ? menus[0] : nullptr;
  }
  ui.click(c, ImVec2(12, 8));  // the first menu opens; the others open as the pointer passes them
  for (float x = 12; x < 600; x += 6) {
    ui.hover(c, ImVec2(x, 8));
    const std::vector<ImGuiWindow*> menus = Ui::openMenus();
    if (menus.size() == 1 && menus[0]->Size.y > 400) {  // the long one
      optionsX = x;
      return menus[0];
    }
  }
  return nullptr;
}

TEST(PanelsUi, OptionsMenusWorkDuringARoundAsOnTheMainWindow) {
  AppHarness h("ui-round-menus");
  app::controller& c = h.start();
  c.newGameType.selectCellWithTag(3);
  c.changeMode();
  ASSERT_TRUE(c.newGame());
  ASSERT_TRUE(c.gameView);
  Ui ui(1280, 800);
  ui.hover(c, ImVec2(640, 400));
  EXPECT_EQ(Ui::window("##MainMenuBar"), nullptr);  // in a round the bar hides until the pointer is at the top

  // A tick toggles, and again, each time the pointer went down from the bar to the item.
  const int before = c.showMinimapBig.state;
  const bool viewBefore = c.gameView->showMinimapBig;
  for (int round = 1; round <= 2; ++round) {
    ImGuiWindow* options = openOptions(ui, c);
    ASSERT_NE(options, nullptr);
    const ImVec2 item = Ui::menuRow(options, 8);  // Large Mini Map
    ui.hover(c, ImVec2(item.x, 30));
    ui.hover(c, item, 3);
    ui.click(c, item);
    EXPECT_EQ(c.showMinimapBig.state, round == 1 ? 1 - before : before) << "click " << round;
    EXPECT_EQ(c.gameView->showMinimapBig, round == 1 ? !viewBefore : viewBefore) << "click " << round;
    ui.hover(c, ImVec2(640, 500), 3);
    EXPECT_TRUE(Ui::openMenus().empty());
  }

  // A submenu opens as the pointer rests on it, and its items are chosen there.
  ImGuiWindow* options = openOptions(ui, c);
  ASSERT_NE(options, nullptr);
  ImGuiWindow* sizes = nullptr;
  for (int k = 20; k < 34 && !sizes; ++k) {
    ui.hover(c, Ui::menuRow(options, k), 4);
    const std::vector<ImGuiWindow*> menus = Ui::openMenus();
    if (menus.size() == 2 && menus[1]->Size.y > 13 * ImGui::GetFontSize()) sizes = menus[1];  // 13 sizes
  }
  ASSERT_NE(sizes, nullptr) << "the Window Size submenu did not open";
  const ImVec2 item = Ui::menuRow(sizes, 2);  // 1024 x 768
  ui.hover(c, ImVec2(sizes->Pos.x + 8, item.y), 2);
  ui.hover(c, item, 2);
  ui.click(c, item);
  EXPECT_EQ(c.resX, 1024);
  EXPECT_EQ(c.resY, 768);
  EXPECT_EQ(c.r[2].state, 1);
}

TEST(PanelsUi, ADoubleClickOnNewGameDoesNotPressThePanelsButtons) {
  AppHarness h("ui-double-click");
  app::controller& c = h.start();
  c.mainWindow.show();
  Ui ui(1280, 800);
  ui.hover(c, ImVec2(640, 400));
  ImGuiWindow* main = Ui::window("Tarnwick");
  ASSERT_NE(main, nullptr);
  const ImVec2 newGame(main->Pos.x + main->Size.x * 0.5f, main->Pos.y + 28);  // its first button
  ui.click(c, newGame);
  ASSERT_TRUE(c.newGamePanel.visible);
  ui.hover(c, newGame, 1);
  ImGuiWindow* panel = Ui::window("New Game");
  ASSERT_NE(panel, nullptr);
  const ImGuiStyle& s = ImGui::GetStyle();
  const ImVec2 cancel(panel->Pos.x + s.WindowPadding.x + 120 + s.ItemSpacing.x + 60,
                      panel->Pos.y + panel->Size.y - s.WindowPadding.y - ImGui::GetFrameHeight() * 0.5f);
  // The second click of a double click, wherever it lands, presses nothing of the new panel.
  ui.click(c, cancel);
  EXPECT_TRUE(c.newGamePanel.visible);
  // A click of its own, a moment later, does.
  ui.hover(c, cancel, 30);
  ui.click(c, cancel);
  EXPECT_FALSE(c.newGamePanel.visible);
}

TEST(PanelsUi, TheNewGamePanelKeepsItsLayoutAndFitsTheSmallestWindow) {
  AppHarness h("ui-new-game-layout");
  app::controller& c = h.start();
  c.showNewGamePanel();
  Ui ui(1024, 768);
  ImGuiWindow* panel = nullptr;
  ImGuiWindow* choices = nullptr;
  float height = -1;
  auto look = [&](const char* after) {
    ui.hover(c, ImVec2(2, 700), 3);
    panel = Ui::window("New Game");
    choices = Ui::window("New Game/choices");
    ASSERT_NE(panel, nullptr) << after;
    ASSERT_NE(choices, nullptr) << after;
    // The whole panel is in the window and nothing of it needs scrolling.
    EXPECT_GE(panel->Pos.y, 0) << after;
    EXPECT_LE(panel->Pos.y + panel->Size.y, 768) << after;
    EXPECT_GE(panel->Pos.x, 0) << after;
    EXPECT_LE(panel->Pos.x + panel->Size.x, 1024) << after;
    EXPECT_EQ(choices->ScrollMax.y, 0) << after;
    // Every row stays where it was.
    if (height < 0) height = choices->ContentSize.y;
    EXPECT_EQ(choices->ContentSize.y, height) << after;
  };
  look("at first");
  struct Step {
    const char* what;
    std::function<void()> act;
  } steps[] = {
      {"difficulty Pro", [&] { c.newGameDiff.selectItemWithTag(3), c.changeDescription2(); }},
      {"two players", [&] { c.newGamePlayers.selectCellWithTag(2), c.changePlayers(); }},
      {"four players", [&] { c.newGamePlayers.selectCellWithTag(4), c.changePlayers(); }},
      {"practice", [&] { c.newGameType.selectCellWithTag(3), c.changeMode(); }},
      {"another course", [&] { c.newGameCourse.selectItemWithTag(9), c.changeDescription(); }},
      {"fog off", [&] { c.changeFogOn(); }},
  };
  for (const Step& s : steps) {
    s.act();
    look(s.what);
  }
}

TEST(PanelsUi, CourseHeadersNameTheCourseAsItsMenuDoes) {
  AppHarness h("ui-course-headers");
  app::controller& c = h.start();
  for (const catalogue::CourseEntry& e : catalogue::courses()) {
    c.newGameCourse.selectItemWithTag(e.number);
    c.changeDescription();
    const std::string menu = c.newGameCourse.selectedItem()->title;
    EXPECT_EQ(c.description0.text.rfind(menu + ": Difficulty ", 0), 0u) << c.description0.text;
  }
  struct Case {
    int course;
    const char* header;
  } cases[] = {{2, "Breaker's Coast: Difficulty 3/5"}, {9, "Iron Wood (9 Hole): Difficulty 2/5"}};
  for (const Case& k : cases) {
    c.newGameCourse.selectItemWithTag(k.course);
    c.changeDescription();
    EXPECT_EQ(c.description0.text, k.header);
  }
}

}  // namespace

// The high-score window's three panes show every row whole: the score column holds a score with
// its difference to par ("100      + 30"; it used to be cut after the sign), the date column a
// date and time, and the window fits the game's window.
TEST(PanelsUi, HighScoreColumnsHoldTheirTexts) {
  // A local place carries its date with the time and the zone, as a round writes it; the window
  // is looked at from its first frame on, in the default window and in a smaller one.
  const struct {
    float width, height;
  } sizes[] = {{1280, 800}, {1024, 640}, {900, 560}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(static_cast<int>(size.width)) + "x" + std::to_string(static_cast<int>(size.height)));
    AppHarness h("ui-high-scores");
    app::controller& c = h.start();
    const std::string place = std::to_string(c.newGameCourse.selectedTag()) + "-0-";
    ASSERT_EQ(c.newGameDiff.selectedTag(), 1);
    h.store.setString(place + "2", "Abcdefghijklmnopqrst");
    h.store.setString(place + "3", "2026-01-15 18:30:22 +0000");
    c.highScores();
    Ui ui(size.width, size.height);
    for (int frame = 1; frame <= 3; ++frame) {
      ui.hover(c, ImVec2(2, size.height - 10), 1);
      ASSERT_EQ(c.onlineUi.highScores.local.rows[0].date, "2026-01-15 18:30:22 +0000");
      if (frame == 1) continue;  // a window's first frame only measures it
      ImGuiWindow* w = Ui::window("High Scores");
      ASSERT_NE(w, nullptr);
      EXPECT_GE(w->Pos.x, 0);
      EXPECT_GE(w->Pos.y, 0);
      EXPECT_LE(w->Pos.x + w->Size.x, size.width);
      EXPECT_LE(w->Pos.y + w->Size.y, size.height);
      // Everything it holds, down to the buttons at its foot, is inside it.
      EXPECT_LE(w->ContentSize.y + 2 * w->WindowPadding.y + w->TitleBarHeight(), w->Size.y + 1) << "frame " << frame;
      float score = ImGui::CalcTextSize("288      - 12").x;
      for (const auto& row : c.onlineUi.highScores.local.rows)
        score = std::max(score, ImGui::CalcTextSize(row.score.c_str()).x);
      const float date = ImGui::CalcTextSize("2026-01-15 18:30:22 +0000").x;
      const float name = ImGui::CalcTextSize("Abcdefghijklmnopqrst").x;
      int panes = 0;
      for (int i = 0; i < GImGui->Tables.GetMapSize(); ++i) {
        const ImGuiTable* t = GImGui->Tables.TryGetMapData(i);
        if (!t || t->OuterWindow == nullptr || t->OuterWindow->RootWindow != w || t->ColumnsCount != 3) continue;
        ++panes;
        EXPECT_GE(t->Columns[0].WidthGiven, name) << "pane " << panes;
        EXPECT_GE(t->Columns[1].WidthGiven, date) << "pane " << panes;
        EXPECT_GE(t->Columns[2].WidthGiven, score) << "pane " << panes;
      }
      // A window too narrow for the three panes scrolls them sideways (one may be out of sight).
      if (size.width >= 1280) {
        EXPECT_EQ(panes, 3);
      } else {
        EXPECT_GE(panes, 2);
      }
    }
  }
}

// The tournament standings show a place's name (up to 20 characters after its number) and its
// score with the difference to par whole.
TEST(PanelsUi, TournamentStandingsHoldTheirTexts) {
  AppHarness h("ui-tournament");
  app::controller& c = h.start();
  auto& t = c.onlineUi.tournament;
  t.scores[0] = {"1. Abcdefghijklmnopqrst", "Gold", "0", "288      - 12"};
  t.scores2[49] = {"100. Abcdefghijklmnopqrs", "Gold", "3", "1043      + 999"};
  t.window.show();
  Ui ui(1280, 800);
  ui.hover(c, ImVec2(2, 790), 3);
  ImGuiWindow* w = Ui::window("Tournament");
  ASSERT_NE(w, nullptr);
  EXPECT_LE(w->Pos.x + w->Size.x, 1280);
  int halves = 0;
  for (int i = 0; i < GImGui->Tables.GetMapSize(); ++i) {
    const ImGuiTable* table = GImGui->Tables.TryGetMapData(i);
    if (!table || table->OuterWindow == nullptr || table->OuterWindow->RootWindow != w || table->ColumnsCount != 4) continue;
    const auto& row = halves == 0 ? t.scores[0] : t.scores2[49];
    for (int k = 0; k < 4; ++k)
      EXPECT_GE(table->Columns[k].WidthGiven, ImGui::CalcTextSize(row[static_cast<size_t>(k)].c_str()).x)
          << "half " << halves << " column " << k;
    ++halves;
  }
  EXPECT_EQ(halves, 2);
}
