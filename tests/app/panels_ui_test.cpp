// The panels as a player uses them with the mouse, in a Dear ImGui frame of their own (no window,
// no GL): the menu bar's menus during a round, the main window's buttons and the new-game panel's
// layout.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/panels.h"
#include "course/catalogue/catalogue.h"
#include "platform/media/game_window.h"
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

// Game ▸ Main Menu in a round keeps the round, as the pause alert's Main Menu does: it is saved
// before the main window comes back, and Resume Saved Game plays it on.
TEST(PanelsUi, TheGameMenusMainMenuSavesTheRoundBeforeLeaving) {
  AppHarness h("ui-menu-main-menu");
  app::controller& c = h.start();
  ASSERT_TRUE(c.newGame());
  ASSERT_TRUE(c.gameView);
  for (int i = 0; i < 5 && !c.mainMenu.enabled; ++i) c.updateGLView();
  ASSERT_TRUE(c.mainMenu.enabled) << "between shots the item is on";
  c.gameView->swings[0] = 2;  // the round has moved on since it was last saved
  h.store.setInteger("sgGameSaved", 0);
  Ui ui(1280, 800);
  ui.hover(c, ImVec2(640, 400));
  // The bar's second menu, "Game" (after "Tarnwick"), and its first item.
  const ImGuiStyle& s = ImGui::GetStyle();
  const ImVec2 game(s.FramePadding.x + ImGui::CalcTextSize("Tarnwick").x + 2 * s.ItemSpacing.x +
                        ImGui::CalcTextSize("Game").x * 0.5f,
                    8);
  ui.hover(c, game, 3);
  ui.click(c, game);
  ui.hover(c, game, 3);
  const std::vector<ImGuiWindow*> menus = Ui::openMenus();
  ASSERT_EQ(menus.size(), 1u);
  const ImVec2 item = Ui::menuRow(menus[0], 0);
  ui.hover(c, ImVec2(item.x, 30));
  ui.hover(c, item, 3);
  ui.click(c, item);
  c.releasePendingView();
  EXPECT_FALSE(c.gameView);
  EXPECT_TRUE(c.mainWindow.visible);
  EXPECT_EQ(h.store.integerForKey("sgGameSaved"), 1);
  EXPECT_TRUE(c.loadButton.enabled);
  // Resumed, it stands where it was left.
  c.loadGame();
  ASSERT_TRUE(c.gameView);
  EXPECT_EQ(c.gameView->swings[0], 2);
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

namespace {

// Every size the Window Size menu offers, and the small ones a player may drag the window to.
std::vector<ImVec2> windowSizes(app::controller& c) {
  std::vector<ImVec2> sizes;
  for (size_t i = 0; i < c.r.size(); ++i) {
    if (c.r[i].title.empty()) continue;
    c.changeResolution(static_cast<int>(i));
    sizes.emplace_back(static_cast<float>(c.resX), static_cast<float>(c.resY));
  }
  for (ImVec2 small : {ImVec2(800, 500), ImVec2(900, 560), ImVec2(1024, 640)}) sizes.push_back(small);
  return sizes;
}
std::string sizeName(ImVec2 s) {
  return std::to_string(static_cast<int>(s.x)) + "x" + std::to_string(static_cast<int>(s.y));
}

// Longer than any name the rule takes now (names::kMaxNameCharacters characters): the 32 bytes an
// older score server took, which boards and local tables kept from then may still hold.
const std::string kLongestName = "Bartholomew Featherstonehaugh-Wy";

// The tables of a window drawn in this frame.
std::vector<const ImGuiTable*> tablesOf(const ImGuiWindow* w) {
  std::vector<const ImGuiTable*> tables;
  for (int i = 0; i < GImGui->Tables.GetMapSize(); ++i) {
    const ImGuiTable* t = GImGui->Tables.TryGetMapData(i);
    if (t && t->OuterWindow && t->OuterWindow->RootWindow == w && t->LastFrameActive == GImGui->FrameCount)
      tables.push_back(t);
  }
  return tables;
}

// The window is inside the game's window, does not scroll sideways, and all it holds, down to
// the buttons at its foot, is inside it.
void expectFits(const ImGuiWindow* w, ImVec2 size) {
  EXPECT_GE(w->Pos.x, 0);
  EXPECT_GE(w->Pos.y, 0);
  EXPECT_LE(w->Pos.x + w->Size.x, size.x);
  EXPECT_LE(w->Pos.y + w->Size.y, size.y);
  EXPECT_FALSE(w->ScrollbarX);
  EXPECT_EQ(w->ScrollMax.x, 0);
  EXPECT_EQ(w->ScrollMax.y, 0);
  EXPECT_LE(w->ContentSize.y + 2 * w->WindowPadding.y + w->TitleBarHeight(), w->Size.y + 1);
}

// A table stands whole inside its window, and when its rows scroll, they show as whole rows.
void expectWholeTable(const ImGuiTable* t, const ImGuiWindow* w, float rowHeight) {
  EXPECT_GE(t->OuterRect.Min.x, w->InnerClipRect.Min.x - 1);
  EXPECT_LE(t->OuterRect.Max.x, w->InnerClipRect.Max.x + 1);
  EXPECT_LE(t->OuterRect.Max.y, w->InnerClipRect.Max.y + 1);
  for (int k = 0; k < t->ColumnsCount; ++k) EXPECT_LE(t->Columns[k].MaxX, t->InnerClipRect.Max.x + 1) << "column " << k;
  if (rowHeight > 0 && t->InnerWindow != t->OuterWindow) {
    const float shown = t->InnerWindow->InnerRect.GetHeight() / rowHeight;
    EXPECT_NEAR(shown, std::round(shown), 0.02f) << "a row is cut";
  }
}

}  // namespace

// The high-score window's three panes show every row whole: the longest name the boards take,
// a local date with its time and zone, the score with its difference to par ("100      + 30"),
// at every size of the game's window: the panes side by side where they fit, else one at a
// time; as many whole rows as the height leaves room for; nothing scrolls sideways.
TEST(PanelsUi, HighScoreColumnsHoldTheirTexts) {
  AppHarness sizesOf("ui-high-scores-sizes");
  for (const ImVec2 size : windowSizes(sizesOf.start())) {
    SCOPED_TRACE(sizeName(size));
    AppHarness h("ui-high-scores");
    app::controller& c = h.start();
    const std::string course = std::to_string(c.newGameCourse.selectedTag());
    ASSERT_EQ(c.newGameDiff.selectedTag(), 1);
    for (int p = 0; p < 20; ++p) {
      h.store.setString(course + "-" + std::to_string(p) + "-2", kLongestName);
      h.store.setString(course + "-" + std::to_string(p) + "-3", "2026-01-15 18:30:22 +0000");
    }
    c.highScores();
    Ui ui(size.x, size.y);
    ui.hover(c, ImVec2(2, size.y - 10), 1);
    auto& board = c.onlineUi.highScores;
    ASSERT_EQ(board.local.rows[19].date, "2026-01-15 18:30:22 +0000");
    for (app::ui::ScorePane* pane : {&board.allTime, &board.recent})
      for (auto& row : pane->rows) row = {"Featherstonehaugh_Wyndham_Bartho", "2026-12-14", "100      + 30", false};
    const float name = ImGui::CalcTextSize(kLongestName.c_str()).x;
    const float date = ImGui::CalcTextSize("2026-01-15 18:30:22 +0000").x;
    const float score = ImGui::CalcTextSize("100      + 30").x;
    const float rowHeight = ImGui::GetTextLineHeight() + 2 * ImGui::GetStyle().CellPadding.y;
    std::vector<ImGuiID> seen;
    for (int shown = 0; shown < 3; ++shown) {
      board.askPane = shown;
      ui.hover(c, ImVec2(2, size.y - 10), 3);
      ImGuiWindow* w = Ui::window("High Scores");
      ASSERT_NE(w, nullptr);
      expectFits(w, size);
      const std::vector<const ImGuiTable*> panes = tablesOf(w);
      ASSERT_TRUE(panes.size() == 3 || panes.size() == 1) << panes.size();
      for (const ImGuiTable* t : panes) {
        ASSERT_EQ(t->ColumnsCount, 3);
        EXPECT_GE(t->Columns[0].WidthGiven, name);
        EXPECT_GE(t->Columns[1].WidthGiven, date);
        EXPECT_GE(t->Columns[2].WidthGiven, score);
        expectWholeTable(t, w, rowHeight);
        if (std::find(seen.begin(), seen.end(), t->ID) == seen.end()) seen.push_back(t->ID);
      }
      if (panes.size() == 3) break;  // side by side: all of them at once
      EXPECT_EQ(board.shownPane, shown);
    }
    EXPECT_EQ(seen.size(), 3u) << "every pane can be seen";
    const std::vector<const ImGuiTable*> last = tablesOf(Ui::window("High Scores"));
    ASSERT_FALSE(last.empty());
    if (size.x >= 1920) {
      EXPECT_EQ(last.size(), 3u) << "wide enough for all three";
    }
    if (size.y >= 800) {
      EXPECT_EQ(last[0]->InnerWindow, last[0]->OuterWindow) << "all 20 rows, none scrolling";
    }
  }
}

// The statistics window fits the game's window at every size, its logs' columns whole (the
// longest name, the round's whole date with its time and zone, the season) without sideways
// scrolling; opened small and then made larger, it follows the new size.
TEST(PanelsUi, StatisticsFitEveryWindowSize) {
  AppHarness h("ui-statistics");
  app::controller& c = h.start();
  platform::UserDefaults& d = h.store;
  int longest = 1;
  for (const catalogue::CourseEntry& e : catalogue::courses())
    if (c.getCourse(e.number).size() > c.getCourse(longest).size()) longest = e.number;
  int season = 0;
  for (int k = 0; k < 4; ++k)
    if (c.getSeason(k).size() > c.getSeason(season).size()) season = k;
  d.setInteger("lgGames", 5);
  for (int r = 1; r <= 5; ++r) {
    const std::string n = std::to_string(r);
    d.setString("lgName-" + n, kLongestName);
    d.setInteger("lgCourse-" + n, longest);
    d.setInteger("lgScore-" + n, 101 + r);
    d.setInteger("lgPar-" + n, 72);
    d.setInteger("lgDifficulty-" + n, 2);
    d.setInteger("lgSeason-" + n, season);
    d.setInteger("lgMulligans-" + n, 12);
    d.setFloat("lgVersion-" + n, 2.36f);
    d.setString("lgDateTime-" + n, "2026-12-1" + n + " 00:12:34 +0000");
  }
  d.setInteger("hioHoles", 2);
  for (const char* n : {"1", "2"}) {
    d.setInteger(std::string("hioCourse-") + n, longest);
    d.setInteger(std::string("hioHole-") + n, 17);
    d.setInteger(std::string("hioPar-") + n, 3);
    d.setInteger(std::string("hioDifficulty-") + n, 2);
    d.setInteger(std::string("hioSeason-") + n, season);
    d.setFloat(std::string("hioVersion-") + n, 2.36f);
    d.setString(std::string("hioDateTime-") + n, "2026-12-13 18:30:22 +0000");
  }
  const std::vector<ImVec2> sizes = windowSizes(c);
  c.showStats();
  const auto rounds = app::ui::logColumns(c.onlineUi.stats.statsText1);
  const auto holes = app::ui::logColumns(c.onlineUi.stats.statsText2);
  ASSERT_EQ(rounds.size(), 5u);
  ASSERT_EQ(rounds[0].back(), "Date: 2026-12-11 00:12:34 +0000");
  Ui ui(sizes[0].x, sizes[0].y);
  for (const ImVec2 size : sizes) {
    SCOPED_TRACE(sizeName(size));
    ImGui::GetIO().DisplaySize = size;  // the same window, made larger or smaller
    ui.hover(c, ImVec2(2, 2), 3);
    ImGuiWindow* w = Ui::window("Statistics");
    ASSERT_NE(w, nullptr);
    expectFits(w, size);
    EXPECT_GE(w->Size.x, std::min(size.x - 16, 1264.0f)) << "it follows the window's width";
    const std::vector<const ImGuiTable*> logs = tablesOf(w);
    ASSERT_EQ(logs.size(), 2u);
    for (const ImGuiTable* t : logs) {
      const bool roundsLog = t->ID == w->GetID("rounds");
      const auto& records = roundsLog ? rounds : holes;
      expectWholeTable(t, w, 0);
      for (const auto& record : records)
        for (size_t field = 0; field < record.size(); ++field)
          EXPECT_GE(t->Columns[field % static_cast<size_t>(t->ColumnsCount)].WidthGiven,
                    ImGui::CalcTextSize(record[field].c_str()).x)
              << record[field];
    }
    for (const ImGuiTable* t : logs)
      if (size.x >= 1920 && t->ID == w->GetID("rounds")) {
        EXPECT_EQ(t->ColumnsCount, 11) << "a round on one line";
      }
  }
}

// A drop-down list is opaque: nothing of the panel beneath shows through it.
TEST(PanelsUi, DropDownListsAreOpaque) {
  AppHarness h("ui-drop-down");
  app::controller& c = h.start();
  c.showNewGamePanel();
  Ui ui(1280, 800);
  app::ui::applyGameStyle();
  ui.hover(c, ImVec2(2, 790), 3);
  ImGuiWindow* panel = Ui::window("New Game/choices");
  ASSERT_NE(panel, nullptr);
  // The Course box is the first control of the panel's left column.
  const ImGuiStyle& s = ImGui::GetStyle();
  const ImVec2 box(panel->Pos.x + 60, panel->Pos.y + s.WindowPadding.y + ImGui::GetFrameHeight() * 0.5f);
  ui.hover(c, box, 30);
  ui.click(c, box);
  ui.hover(c, ImVec2(2, 790), 2);
  const ImGuiWindow* list = nullptr;
  for (const ImGuiPopupData& p : GImGui->OpenPopupStack)
    if (p.Window && (p.Window->Flags & ImGuiWindowFlags_Popup) && !(p.Window->Flags & ImGuiWindowFlags_ChildMenu))
      list = p.Window;
  ASSERT_NE(list, nullptr) << "the list opened";
  EXPECT_EQ(ImGui::GetStyleColorVec4(ImGuiCol_PopupBg).w, 1.0f);
  // Its background is the first shape it draws, at full opacity.
  ASSERT_FALSE(list->DrawList->VtxBuffer.empty());
  EXPECT_EQ(list->DrawList->VtxBuffer[0].col >> IM_COL32_A_SHIFT & 0xFF, 255u);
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

namespace {

// The window of a panel is within the game's window, and what it holds beyond its size can be
// scrolled to.
void expectFitsOrScrolls(const ImGuiWindow* w, ImVec2 size) {
  EXPECT_GE(w->Pos.x, 0);
  EXPECT_GE(w->Pos.y, 0);
  EXPECT_LE(w->Pos.x + w->Size.x, size.x);
  EXPECT_LE(w->Pos.y + w->Size.y, size.y);
  const float chromeY = 2 * w->WindowPadding.y + w->TitleBarHeight() + (w->ScrollbarX ? w->ScrollbarSizes.y : 0.0f);
  if (w->ContentSize.y + chromeY > w->Size.y + 1) {
    EXPECT_TRUE(w->ScrollbarY) << "what is below can be reached";
  }
  if (w->ContentSize.x + 2 * w->WindowPadding.x > w->Size.x + 1) {
    EXPECT_TRUE(w->ScrollbarX) << "what is right can be reached";
  }
}

}  // namespace

// Every panel of the main window, the Options menu and the help, about and update panels keep
// within a small game window: the whole panel is on it, and what does not fit scrolls.
TEST(PanelsUi, EveryPanelFitsOrScrollsInASmallWindow) {
  struct Panel {
    const char* window;
    std::function<void(app::controller&)> open;
  };
  const Panel panels[] = {
      {"New Game", [](app::controller& c) { c.showNewGamePanel(); }},
      {"Player Names",
       [](app::controller& c) {
         c.showNewGamePanel();
         c.newGameCustomNames.state = 1;
         c.changeCustomNames();
       }},
      {"Statistics", [](app::controller& c) { c.showStats(); }},
      {"High Scores", [](app::controller& c) { c.highScores(); }},
      {"Tarnwick Help", [](app::controller& c) { c.help(); }},
      {"About Tarnwick", [](app::controller& c) { c.about(); }},
      {"Update", [](app::controller& c) { c.showUpdate(); }},
      {"Score Card", [](app::controller& c) { c.previewScores(); }},
      {"Tournament", [](app::controller& c) { c.onlineUi.tournament.window.show(); }},
  };
  for (const ImVec2 size : {ImVec2(640, 480), ImVec2(800, 500), ImVec2(900, 560)}) {
    for (const Panel& p : panels) {
      SCOPED_TRACE(sizeName(size) + " " + p.window);
      AppHarness h("ui-small-panels");
      app::controller& c = h.start();
      p.open(c);
      Ui ui(size.x, size.y);
      ui.hover(c, ImVec2(2, size.y - 2), 4);
      const ImGuiWindow* w = Ui::window(p.window);
      ASSERT_NE(w, nullptr);
      expectFitsOrScrolls(w, size);
    }
    SCOPED_TRACE(sizeName(size) + " Options");
    AppHarness h("ui-small-options");
    app::controller& c = h.start();
    Ui ui(size.x, size.y);
    ImGuiWindow* options = openOptions(ui, c);
    ASSERT_NE(options, nullptr);
    expectFitsOrScrolls(options, size);
    if (size.y <= 500) {
      EXPECT_TRUE(options->ScrollbarY) << "the long menu scrolls in a window this low";
    }
  }
}

// In a small window the standings are one list, as tall as the window leaves: the panel needs
// no scrolling, so Play Round and the other buttons are always in sight.
TEST(PanelsUi, TournamentPanelKeepsItsButtonsInSightInASmallWindow) {
  for (const ImVec2 size : {ImVec2(640, 480), ImVec2(800, 500), ImVec2(900, 560), ImVec2(1280, 800)}) {
    SCOPED_TRACE(sizeName(size));
    AppHarness h("ui-small-tournament");
    app::controller& c = h.start();
    c.onlineUi.tournament.window.show();
    Ui ui(size.x, size.y);
    ui.hover(c, ImVec2(2, size.y - 2), 4);
    const ImGuiWindow* w = Ui::window("Tournament");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ScrollMax.x, 0.0f);
    EXPECT_EQ(w->ScrollMax.y, 0.0f);
    EXPECT_GE(w->Pos.y, 0.0f);
    EXPECT_LE(w->Pos.y + w->Size.y, size.y);
    EXPECT_LE(w->Pos.x + w->Size.x, size.x);
  }
}

// Esc closes what is in front, one thing a press: a drop-down list or a menu first, then the
// panel on top, then the one below; with nothing open it closes nothing.
TEST(PanelsUi, EscClosesTheListMenuOrPanelInFrontFirst) {
  AppHarness h("ui-escape");
  app::controller& c = h.start();
  c.mainWindow.show();
  Ui ui(800, 600);
  const ImVec2 away(2, 590);
  // The Options menu over the main window.
  ASSERT_NE(openOptions(ui, c), nullptr);
  EXPECT_TRUE(platform::closeFrontWithEscape());
  ui.hover(c, away, 2);
  EXPECT_TRUE(Ui::openMenus().empty());
  EXPECT_TRUE(c.mainWindow.visible);
  EXPECT_FALSE(platform::closeFrontWithEscape()) << "the main window is no panel to close";

  // A drop-down list of the new-game panel.
  c.showNewGamePanel();
  ui.hover(c, away, 3);
  ImGuiWindow* choices = Ui::window("New Game/choices");
  ASSERT_NE(choices, nullptr);
  const ImVec2 box(choices->Pos.x + 60, choices->Pos.y + ImGui::GetStyle().WindowPadding.y + ImGui::GetFrameHeight() * 0.5f);
  ui.hover(c, box, 30);
  ui.click(c, box);
  ui.hover(c, away, 2);
  ASSERT_EQ(GImGui->OpenPopupStack.Size, 1) << "the Course list is open";
  EXPECT_TRUE(platform::closeFrontWithEscape());
  ui.hover(c, away, 2);
  EXPECT_EQ(GImGui->OpenPopupStack.Size, 0);
  EXPECT_TRUE(c.newGamePanel.visible);
  // The Player Names panel opens in front of the new-game panel: Esc cancels it, then closes
  // the new-game panel.
  c.newGameCustomNames.state = 1;
  c.changeCustomNames();
  ui.hover(c, away, 2);
  ASSERT_TRUE(c.customNamePanel.visible);
  EXPECT_TRUE(platform::closeFrontWithEscape());
  ui.hover(c, away, 2);
  EXPECT_FALSE(c.customNamePanel.visible);
  EXPECT_TRUE(c.newGamePanel.visible);
  EXPECT_TRUE(platform::closeFrontWithEscape());
  ui.hover(c, away, 2);
  EXPECT_FALSE(c.newGamePanel.visible);

  // The statistics window, which a small screen once left without a reachable Close.
  c.showStats();
  ui.hover(c, away, 2);
  EXPECT_TRUE(platform::closeFrontWithEscape());
  ui.hover(c, away, 2);
  EXPECT_FALSE(c.onlineUi.stats.window.visible);
  EXPECT_FALSE(platform::closeFrontWithEscape());
}

// No panel lets what stands behind it show through: its background is drawn at full opacity.
TEST(PanelsUi, PanelsAreOpaque) {
  AppHarness h("ui-opaque");
  app::controller& c = h.start();
  c.showNewGamePanel();
  c.newGameCustomNames.state = 1;
  c.changeCustomNames();
  c.help();
  Ui ui(1280, 800);
  app::ui::applyGameStyle();
  EXPECT_EQ(ImGui::GetStyleColorVec4(ImGuiCol_WindowBg).w, 1.0f);
  ui.hover(c, ImVec2(2, 790), 3);
  for (const char* name : {"Player Names", "Tarnwick Help", "New Game"}) {
    const ImGuiWindow* w = Ui::window(name);
    ASSERT_NE(w, nullptr) << name;
    ASSERT_FALSE(w->DrawList->VtxBuffer.empty()) << name;
    EXPECT_EQ(w->DrawList->VtxBuffer[0].col >> IM_COL32_A_SHIFT & 0xFF, 255u) << name;
  }
}

// The new-game panel shows every club's name whole, from the smallest window size up: two to a
// line where there is room, else one.
TEST(PanelsUi, NewGameShowsEveryClubNameWhole) {
  AppHarness h("ui-club-names");
  app::controller& c = h.start();
  c.showNewGamePanel();
  Ui ui(640, 480);
  for (const ImVec2 size : {ImVec2(640, 480), ImVec2(800, 600), ImVec2(1024, 768), ImVec2(1280, 800)}) {
    SCOPED_TRACE(sizeName(size));
    ImGui::GetIO().DisplaySize = size;
    ui.hover(c, ImVec2(2, size.y - 2), 3);
    const ImGuiWindow* panel = Ui::window("New Game");
    const ImGuiWindow* choices = Ui::window("New Game/choices");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(choices, nullptr);
    float longest = 0;
    for (const app::Item& club : c.newGameClubs.cells)
      longest = std::max(longest, ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x +
                                      ImGui::CalcTextSize(club.title.c_str()).x);
    // The clubs' table: the one whose columns are all of a fixed width.
    const ImGuiTable* clubs = nullptr;
    for (const ImGuiTable* t : tablesOf(panel)) {
      bool fixed = true;
      for (int k = 0; k < t->ColumnsCount; ++k) fixed = fixed && (t->Columns[k].Flags & ImGuiTableColumnFlags_WidthFixed);
      if (fixed) clubs = t;
    }
    ASSERT_NE(clubs, nullptr);
    if (size.x >= 1024) {
      EXPECT_EQ(clubs->ColumnsCount, 2) << "two to a line in a wide window";
    }
    for (int k = 0; k < clubs->ColumnsCount; ++k) EXPECT_GE(clubs->Columns[k].WidthGiven, longest) << "column " << k;
    EXPECT_LE(clubs->OuterRect.Max.x, choices->InnerClipRect.Max.x + 1);
  }
}
