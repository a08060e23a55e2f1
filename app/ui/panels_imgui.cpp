#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "app/controller.h"
#include "app/ui/panels.h"
#include "app/ui/online_panels.h"
#include "platform/media/game_window.h"
#include "platform/media/panel_text.h"
#include "view/panels/name_box.h"

namespace app::ui {

namespace {

// Notes the player should not miss (a window smaller than its setting).
const ImVec4 kNoticeColour(1.0f, 0.86f, 0.45f, 1.0f);

bool popup(const char* label, Popup& p) {
  if (p.hidden) return false;
  bool changed = false;
  ImGui::BeginDisabled(!p.enabled);
  const Item* sel = p.selectedItem();
  if (ImGui::BeginCombo(label, sel ? sel->title.c_str() : "")) {
    for (size_t i = 0; i < p.items.size(); ++i) {
      Item& it = p.items[i];
      if (it.hidden) continue;
      if (ImGui::Selectable(it.title.c_str(), static_cast<int>(i) == p.selected,
                            it.enabled ? 0 : ImGuiSelectableFlags_Disabled)) {
        p.selected = static_cast<int>(i);
        changed = true;
      }
    }
    ImGui::EndCombo();
  }
  ImGui::EndDisabled();
  return changed;
}

// The width of a check box or radio button with its label.
float checkWidth(const char* label) {
  return ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x + ImGui::CalcTextSize(label).x;
}

// The next check box or radio button goes on the line of the last one when it fits there whole,
// else on a line of its own.
void sameLineIfRoom(const char* label) {
  const float right = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + checkWidth(label);
  // In a table the region ends at the column's edge.
  if (right <= ImGui::GetWindowPos().x + ImGui::GetContentRegionMax().x) ImGui::SameLine();
}

bool radioMatrix(const char* id, Matrix& m) {
  if (m.hidden) return false;
  bool changed = false;
  ImGui::PushID(id);
  ImGui::BeginDisabled(!m.enabled);
  for (size_t i = 0; i < m.cells.size(); ++i) {
    if (i) sameLineIfRoom(m.cells[i].title.c_str());
    if (ImGui::RadioButton(m.cells[i].title.c_str(), m.selected == static_cast<int>(i))) {
      m.selected = static_cast<int>(i);
      changed = true;
    }
  }
  ImGui::EndDisabled();
  ImGui::PopID();
  return changed;
}

void menuBar(controller& c, PanelActions& actions) {
  if (!ImGui::BeginMainMenuBar()) return;
  if (ImGui::BeginMenu("Tarnwick")) {
    if (ImGui::MenuItem("Quit", "Ctrl+Q")) actions.quit = true;
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu("Game")) {
    // Leaving a round by the menu keeps it, as the pause alert's Main Menu does: it is saved
    // first (the item is on only between shots, where a round can be saved).
    if (ImGui::MenuItem(c.mainMenu.title.c_str(), nullptr, false, c.mainMenu.enabled)) c.gotoMainMenuPre();
    if (ImGui::MenuItem(c.sMenu.title.c_str(), nullptr, false, c.sMenu.enabled)) c.saveGame();
    if (ImGui::MenuItem(c.fMenu.title.c_str(), nullptr, false, c.fMenu.enabled)) c.goFullScreen();
    if (ImGui::MenuItem(c.pMenu.title.c_str(), nullptr, false, c.pMenu.enabled)) c.viewScoreCard();
    ImGui::EndMenu();
  }
  // A menu longer than the window is high scrolls within it.
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(vp->WorkSize.x, std::max(vp->WorkSize.y - 4.0f, 100.0f)));
  if (ImGui::BeginMenu("Options")) {
    struct Toggle {
      Item* item;
      void (controller::*action)();
    };
    const Toggle toggles[] = {
        {&c.reflection_, &controller::changeReflection},     {&c.multiTextureRough_, &controller::changeMultiTextureRough},
        {&c.ballShadow, &controller::changeShadow},          {&c.clubShadow, &controller::changeClubShadow},
        {&c.fogon_, &controller::changeFogOn},               {&c.flyby_, &controller::changeFlyBy},
        {&c.mouseControl, &controller::changeMouseControl},  {&c.showMinimap, &controller::changeMinimap},
        {&c.showMinimapBig, &controller::changeMinimapBig},  {&c.showMarkers, &controller::changeMarkers},
        {&c.showAiming, &controller::changeAiming},          {&c.showAimingArc, &controller::changeAimingArc},
        {&c.showCard, &controller::changeCard},              {&c.autoAim, &controller::changeAutoAim},
        {&c.autoAim2, &controller::changeAutoAim2},          {&c.slowDown, &controller::changeSlowDown},
        {&c.vbl, &controller::changeVBL},                    {&c.clap, &controller::changeClap},
        {&c.showDivots, &controller::changeDivots},          {&c.showPitchMarks, &controller::changePitchMarks},
        {&c.computerGolfers_, &controller::changeComputerGolfer}, {&c.clubGolfer_, &controller::changeClubGolfer}};
    for (const Toggle& t : toggles)
      if (ImGui::MenuItem(t.item->title.c_str(), nullptr, t.item->state != 0)) (c.*t.action)();
    ImGui::Separator();
    if (ImGui::MenuItem(c.q0.title.c_str(), nullptr, c.q0.state != 0)) c.changeRenderMode(0);
    if (ImGui::MenuItem(c.q1.title.c_str(), nullptr, c.q1.state != 0)) c.changeRenderMode(1);
    if (ImGui::BeginMenu("Grass")) {
      for (int i = 0; i < 4; ++i)
        if (ImGui::MenuItem(c.g[static_cast<size_t>(i)].title.c_str(), nullptr, c.g[static_cast<size_t>(i)].state != 0))
          c.changeGrass(i);
      ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Anti-aliasing")) {
      const int values[4] = {1, 2, 4, 8};
      for (int i = 0; i < 4; ++i)
        if (ImGui::MenuItem(c.f[static_cast<size_t>(i)].title.c_str(), nullptr, c.f[static_cast<size_t>(i)].state != 0))
          c.changeFSAA(values[i]);
      ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Anisotropic Filtering")) {
      const int values[4] = {1, 4, 8, 16};
      for (int i = 0; i < 4; ++i)
        if (ImGui::MenuItem(c.a[static_cast<size_t>(i)].title.c_str(), nullptr, c.a[static_cast<size_t>(i)].state != 0))
          c.changeAnisotropic(values[i]);
      ImGui::EndMenu();
    }
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(vp->WorkSize.x, std::max(vp->WorkSize.y - 4.0f, 100.0f)));
    if (ImGui::BeginMenu("Window Size")) {
      // The sizes the screen has no room for are greyed; chosen, they are kept and the window is
      // shown at the largest size that fits, as the line at the top says.
      const std::string notice = c.windowSizeNotice();
      if (!notice.empty()) {
        ImGui::PushTextWrapPos(ImGui::CalcTextSize("0").x * 40.0f);
        ImGui::TextColored(kNoticeColour, "%s", notice.c_str());
        ImGui::PopTextWrapPos();
        ImGui::Separator();
      }
      for (size_t i = 0; i < c.r.size(); ++i) {
        if (i == 7) continue;
        const WindowSize size = windowSizeOfTag(static_cast<int>(i));
        const bool fits = c.screenRoom.fits(size.w, size.h);
        if (!fits) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        if (ImGui::MenuItem(c.r[i].title.c_str(), nullptr, c.r[i].state != 0)) c.changeResolution(static_cast<int>(i));
        if (!fits) ImGui::PopStyleColor();
      }
      ImGui::EndMenu();
    }
    float color[3] = {c.textColor[0], c.textColor[1], c.textColor[2]};
    if (ImGui::ColorEdit3("Text Colour", color, ImGuiColorEditFlags_NoInputs)) c.changeTextColor2(color[0], color[1], color[2]);
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu("Sound")) {
    for (int i = 1; i <= 6; ++i) {
      Item& it = c.m[static_cast<size_t>(i)];
      if (ImGui::MenuItem(it.title.c_str(), nullptr, it.state != 0)) c.changeSound(it.tag);
    }
    if (ImGui::BeginMenu("Effects Volume")) {
      for (Item& it : c.vs)
        if (ImGui::MenuItem(it.title.c_str(), nullptr, it.state != 0)) c.changeVolume(it.tag);
      ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Music Volume")) {
      for (Item& it : c.vm)
        if (ImGui::MenuItem(it.title.c_str(), nullptr, it.state != 0)) c.changeVolume(it.tag);
      ImGui::EndMenu();
    }
    ImGui::EndMenu();
  }
  ImGui::EndMainMenuBar();
}

// A menu of the menu bar (or one of its submenus) is open: menus are the popups made as child
// menus; an alert's modal is not one.
bool aMenuIsOpen() {
  for (const ImGuiPopupData& popup : GImGui->OpenPopupStack)
    if (popup.Window && (popup.Window->Flags & ImGuiWindowFlags_ChildMenu)) return true;
  return false;
}

// The game's name over the backdrop, large, with a shadow; the title face when the window has
// one, else the interface font drawn large.
void gameName(const char* name, float top) {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImFontAtlas* fonts = ImGui::GetIO().Fonts;
  ImFont* font = fonts->Fonts.Size > 1 ? fonts->Fonts[1] : ImGui::GetFont();
  const float size = fonts->Fonts.Size > 1 ? font->FontSize : ImGui::GetFontSize() * 4.0f;
  const ImVec2 extent = font->CalcTextSizeA(size, 100000.0f, 0.0f, name);
  const ImVec2 at(vp->WorkPos.x + (vp->WorkSize.x - extent.x) * 0.5f, top);
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  list->AddText(font, size, ImVec2(at.x + 3, at.y + 3), IM_COL32(10, 30, 15, 200), name);
  list->AddText(font, size, at, IM_COL32(250, 244, 222, 255), name);
}

void mainWindow(controller& c) {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  const float nameTop = vp->WorkPos.y + std::max(12.0f, vp->WorkSize.y * 0.08f);
  gameName("Tarnwick", nameTop);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(18, 16));
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(10, 7));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 7));
  ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x + vp->WorkSize.x * 0.5f, vp->WorkPos.y + vp->WorkSize.y * 0.56f),
                          ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(340, 0), ImGuiCond_Always);
  if (ImGui::Begin("Tarnwick", nullptr,
                   ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                       ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
    const ImVec2 size(-1, 0);
    // Each button opens a panel or a round in the main window's place; the clicks of the next
    // moment (a double click's second) are not the new panel's.
    auto button = [&c, size](const char* title) {
      if (!ImGui::Button(title, size)) return false;
      c.uiClickGuardUntil = ImGui::GetTime() + ImGui::GetIO().MouseDoubleClickTime;
      return true;
    };
    if (button("New Game")) c.showNewGamePanel();
    ImGui::BeginDisabled(!c.loadButton.enabled);
    if (button(c.loadButton.title.c_str())) c.loadGame();
    ImGui::EndDisabled();
    const std::string namesRefused = c.roundNamesRefusal();
    ImGui::BeginDisabled(!namesRefused.empty());
    if (button("Driving Range")) c.playDrivingRange();
    if (button("Random 18 Holes")) c.newGameRandom();
    ImGui::EndDisabled();
    view::nameRefusalLine(namesRefused);
    if (button("High Scores")) c.highScores();
    if (button("Tournament")) c.openTournament();
    if (!c.tournamentNotification.hidden && !c.tournamentNotification.text.empty())
      platform::wrappedMessage(c.tournamentNotification.text, &kNoticeColour);
    if (button("Statistics")) c.showStats();
    ImGui::Separator();
    ImGui::TextDisabled("%s", c.versionLabel.text.c_str());
    const std::string notice = c.windowSizeNotice();
    if (!notice.empty()) platform::wrappedMessage(notice, &kNoticeColour);
  }
  ImGui::End();
  ImGui::PopStyleVar(3);
}

// A text in a space of `lines` lines whatever its length, so that the rows below never move
// when it changes; a longer text scrolls inside its space.
void fixedText(const char* id, const TextField& t, int lines) {
  const float height = ImGui::GetTextLineHeightWithSpacing() * static_cast<float>(lines) + 2.0f;
  ImGui::BeginChild(id, ImVec2(0, height), false);
  if (!t.hidden && !t.text.empty()) ImGui::TextWrapped("%s", t.text.c_str());
  ImGui::EndChild();
}

// The controls whose use depends on other choices (the practice hole, the ball colour of one
// player, the scoring of several) keep their place and are only greyed out when not in use.
template <class Control, class Draw>
bool steadily(Control& control, Draw draw) {
  const bool hidden = control.hidden;
  const bool enabled = control.enabled;
  control.hidden = false;
  control.enabled = enabled && !hidden;
  const bool changed = draw();
  control.hidden = hidden;
  control.enabled = enabled;
  return changed;
}
bool steadyPopup(const char* label, Popup& p) {
  return steadily(p, [&] { return popup(label, p); });
}
bool steadyMatrix(const char* id, Matrix& m) {
  return steadily(m, [&] { return radioMatrix(id, m); });
}

void newGamePanel(controller& c) {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  const float width = std::min(920.0f, vp->WorkSize.x - 16.0f);
  const float height = std::min(640.0f, vp->WorkSize.y - 16.0f);
  // Centred and sized on the window every frame: it follows the window and always fits in it.
  ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x + vp->WorkSize.x * 0.5f, vp->WorkPos.y + vp->WorkSize.y * 0.5f),
                          ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_Always);
  bool open = true;
  if (ImGui::Begin("New Game", &open,
                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoResize |
                       ImGuiWindowFlags_NoMove)) {
    platform::escapeCloses([&c] { c.newGamePanel.close(); });
    // The buttons stay at the foot of the panel; what is above them scrolls if the window is small.
    // A name the score server would not take keeps Start off, with two lines more that say why.
    const std::string namesRefused = c.roundNamesRefusal();
    const float refusalLines = namesRefused.empty() ? 0.0f : 2.0f;
    const float footer =
        ImGui::GetFrameHeightWithSpacing() + ImGui::GetTextLineHeightWithSpacing() * (2.0f + refusalLines) + 4.0f;
    ImGui::BeginChild("choices", ImVec2(0, -footer), false);
    // The clubs' column holds every club's name whole, two to a line where there is room; the
    // round's choices take the rest. A panel too narrow for both side by side puts the clubs
    // under the round's choices.
    const ImGuiStyle& st = ImGui::GetStyle();
    float clubCell = 0;
    for (const Item& cell : c.newGameClubs.cells) clubCell = std::max(clubCell, checkWidth(cell.title.c_str()));
    clubCell += 2 * st.CellPadding.x + 2;
    const float roundNeed = 330.0f;  // a drop-down list and its label
    const float room = ImGui::GetContentRegionAvail().x;
    const float between = 2 * st.CellPadding.x + 1;
    int clubColumns = 2;
    bool sideBySide = roundNeed + between + 2 * clubCell <= room;
    if (!sideBySide && roundNeed + between + clubCell <= room) {
      sideBySide = true;
      clubColumns = 1;
    }
    if (!sideBySide && 2 * clubCell > room) clubColumns = 1;
    auto roundChoices = [&c] {
      ImGui::PushItemWidth(-112.0f);
      if (popup("Course", c.newGameCourse)) c.changeDescription();
      fixedText("header", c.description0, 1);
      fixedText("course", c.description, 4);
      if (popup("Difficulty", c.newGameDiff)) c.changeDescription2();
      fixedText("difficulty", c.description2, 2);
      ImGui::TextUnformatted("Players");
      if (radioMatrix("players", c.newGamePlayers)) c.changePlayers();
      ImGui::TextUnformatted("Round");
      if (radioMatrix("type", c.newGameType)) c.changeMode();
      steadyPopup("Practice Hole", c.newGameHole);
      ImGui::TextUnformatted("Ball Color");
      if (steadyMatrix("color", c.newGameColor)) c.changeColor();
      steadyPopup("Scoring", c.newGameMatchStroke);
      if (popup("Mulligans", c.newGameMulligan)) c.changeMulligan();
      popup("Season", c.newGameTev);
      popup("Time of Day", c.newGameTime);
      popup("Start On", c.newGameStartOn);
      popup("Hole Locations", c.newGameHoleOn);
      ImGui::PopItemWidth();
      bool names = c.newGameCustomNames.state != 0;
      if (ImGui::Checkbox(c.newGameCustomNames.title.c_str(), &names)) {
        c.newGameCustomNames.state = names ? 1 : 0;
        c.changeCustomNames();
      }
      sameLineIfRoom(c.newGameLaugh.title.c_str());
      bool laugh = c.newGameLaugh.state != 0;
      if (ImGui::Checkbox(c.newGameLaugh.title.c_str(), &laugh)) c.changeLaugh();
      bool net = c.internet.state != 0;
      if (ImGui::Checkbox(c.internet.title.c_str(), &net)) c.changeInternet();
    };
    auto clubs = [&c, clubColumns, clubCell] {
      ImGui::TextUnformatted("Clubs");
      if (ImGui::BeginTable("clubs", clubColumns, ImGuiTableFlags_SizingFixedFit)) {
        for (int k = 0; k < clubColumns; ++k) ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, clubCell);
        for (Item& cell : c.newGameClubs.cells) {
          ImGui::TableNextColumn();
          bool on = cell.state != 0;
          ImGui::PushID(cell.tag);
          if (ImGui::Checkbox(cell.title.c_str(), &on)) cell.state = on ? 1 : 0;
          ImGui::PopID();
        }
        ImGui::EndTable();
      }
    };
    if (!sideBySide) {
      roundChoices();
      ImGui::Separator();
      clubs();
    } else if (ImGui::BeginTable("columns", 2, ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_BordersInnerV)) {
      ImGui::TableSetupColumn("round", ImGuiTableColumnFlags_WidthStretch);
      ImGui::TableSetupColumn("clubs", ImGuiTableColumnFlags_WidthFixed,
                              static_cast<float>(clubColumns) * (clubCell + 2 * st.CellPadding.x));
      ImGui::TableNextColumn();
      roundChoices();
      ImGui::TableNextColumn();
      clubs();
      ImGui::EndTable();
    }
    ImGui::EndChild();
    ImGui::Separator();
    fixedText("note", c.description3, 1);
    if (!namesRefused.empty()) {
      ImGui::BeginChild("names", ImVec2(0, ImGui::GetTextLineHeightWithSpacing() * refusalLines + 2.0f), false);
      view::nameRefusalLine(namesRefused);
      ImGui::EndChild();
    }
    // The buttons sit on the panel's bottom edge.
    ImGui::SetCursorPosY(ImGui::GetWindowHeight() - ImGui::GetStyle().WindowPadding.y - ImGui::GetFrameHeight());
    ImGui::BeginDisabled(!namesRefused.empty());
    if (ImGui::Button("Start", ImVec2(120, 0))) c.newGame();
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(120, 0))) open = false;
    ImGui::SameLine();
    if (ImGui::Button("Score Card", ImVec2(120, 0))) c.previewScores();
  }
  ImGui::End();
  if (!open) c.newGamePanel.close();
}

void namesPanel(controller& c) {
  // As tall as what it holds: a box's note appears and goes as its name is typed.
  ImGui::SetNextWindowSize(ImVec2(360, 0), ImGuiCond_Always);
  platform::fitNextPanel("Player Names");
  if (ImGui::Begin("Player Names", nullptr, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
    platform::escapeCloses([&c] { c.closeplayerNames(); });
    bool taken = true;
    for (int i = 0; i < 4; ++i) {
      ImGui::PushID(i);
      view::nameInput("##name", c.nameBox[static_cast<size_t>(i)], names::kMaxNameCharacters);
      view::nameRefusalLine(c.nameBoxRefusal(i));
      taken = taken && c.nameBoxRefusal(i).empty();
      ImGui::PopID();
    }
    ImGui::BeginDisabled(!taken);
    if (ImGui::Button("OK")) c.closeplayerNames2();
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) c.closeplayerNames();
  }
  ImGui::End();
}

void highScoresPanel(controller& c) {
  ImGui::SetNextWindowSize(ImVec2(460, 0), ImGuiCond_Appearing);
  platform::fitNextPanel("High Scores");
  if (ImGui::Begin("High Scores", nullptr, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
    platform::escapeCloses([&c] { c.releaseHighScores(); });
    const int course = c.newGameCourse.selectedTag();
    const int mode = c.newGameDiff.selectedTag();
    platform::wrappedMessage(c.getCourse(course) + " - " + c.getDifficulty(mode));
    const platform::UserDefaults& d = c.environment().defaults;
    if (ImGui::BeginTable("local", 3, ImGuiTableFlags_RowBg)) {
      for (int p = 0; p < 20; ++p) {
        const std::string k = std::to_string(course) + "-" + std::to_string(p) +
                              (mode == 2 ? "-1-" : mode == 3 ? "-2-" : "-");
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(d.stringForKey(k + "2").c_str());
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(d.stringForKey(k + "3").c_str());
        ImGui::TableNextColumn();
        ImGui::Text("%d", d.integerForKey(k + "1"));
      }
      ImGui::EndTable();
    }
    if (ImGui::Button("Main Menu")) c.releaseHighScores();
  }
  ImGui::End();
}

}  // namespace

void applyGameStyle() {
  ImGuiStyle& style = ImGui::GetStyle();
  ImGui::StyleColorsDark(&style);
  style.WindowRounding = 8.0f;
  style.FrameRounding = 5.0f;
  style.GrabRounding = 4.0f;
  style.PopupRounding = 5.0f;
  style.WindowBorderSize = 1.0f;
  ImVec4* col = style.Colors;
  const ImVec4 cream(0.98f, 0.96f, 0.87f, 1.0f);
  const ImVec4 turf(0.10f, 0.33f, 0.17f, 1.0f), turfLight(0.17f, 0.47f, 0.25f, 1.0f), turfBright(0.24f, 0.58f, 0.31f, 1.0f);
  const ImVec4 sand(0.86f, 0.74f, 0.45f, 1.0f);
  col[ImGuiCol_Text] = cream;
  col[ImGuiCol_TextDisabled] = ImVec4(0.72f, 0.76f, 0.68f, 1.0f);
  // Panels are opaque too: the text of what stands behind never shows through theirs.
  col[ImGuiCol_WindowBg] = ImVec4(0.04f, 0.14f, 0.08f, 1.0f);
  col[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
  // Drop-down lists, menus and alerts are opaque: nothing of the window beneath shows through.
  col[ImGuiCol_PopupBg] = ImVec4(0.05f, 0.15f, 0.09f, 1.0f);
  col[ImGuiCol_Border] = ImVec4(sand.x, sand.y, sand.z, 0.45f);
  col[ImGuiCol_FrameBg] = ImVec4(0.08f, 0.25f, 0.13f, 1.0f);
  col[ImGuiCol_FrameBgHovered] = turfLight;
  col[ImGuiCol_FrameBgActive] = turfBright;
  col[ImGuiCol_TitleBg] = ImVec4(0.06f, 0.22f, 0.11f, 1.0f);
  col[ImGuiCol_TitleBgActive] = turf;
  col[ImGuiCol_MenuBarBg] = ImVec4(0.05f, 0.18f, 0.10f, 1.0f);
  col[ImGuiCol_CheckMark] = sand;
  col[ImGuiCol_SliderGrab] = sand;
  col[ImGuiCol_Button] = turf;
  col[ImGuiCol_ButtonHovered] = turfLight;
  col[ImGuiCol_ButtonActive] = turfBright;
  col[ImGuiCol_Header] = turf;
  col[ImGuiCol_HeaderHovered] = turfLight;
  col[ImGuiCol_HeaderActive] = turfBright;
  col[ImGuiCol_Separator] = ImVec4(sand.x, sand.y, sand.z, 0.35f);
  col[ImGuiCol_Tab] = turf;
  col[ImGuiCol_TabHovered] = turfLight;
  col[ImGuiCol_TabActive] = turfBright;
  col[ImGuiCol_TableHeaderBg] = turf;
  col[ImGuiCol_TableBorderStrong] = ImVec4(sand.x, sand.y, sand.z, 0.5f);
  col[ImGuiCol_TableBorderLight] = ImVec4(sand.x, sand.y, sand.z, 0.25f);
}

void drawPanels(controller& c, PanelActions& actions, bool mouseAtTop) {
  if (ImGui::GetTime() < c.uiClickGuardUntil) {
    // The button presses of this moment reach no control.
    ImGuiIO& io = ImGui::GetIO();
    for (int b = 0; b < IM_ARRAYSIZE(io.MouseDown); ++b) {
      io.MouseClicked[b] = io.MouseDoubleClicked[b] = io.MouseReleased[b] = false;
      io.MouseDown[b] = false;
    }
  }
  const bool inRound = c.glWindow.visible && c.gameView;
  // In a round the menu bar shows while the pointer is at the top edge, and stays while one of
  // its menus is open: a menu that is not drawn closes, so without this its submenus and items
  // could never be reached below the bar.
  const bool menuOpen = aMenuIsOpen();
  const bool showMenus = !inRound || mouseAtTop || menuOpen;
  if (showMenus) menuBar(c, actions);
  if (showMenus && ImGui::BeginMainMenuBar()) {
    onlineMenus(c);
    ImGui::EndMainMenuBar();
  }
  if (inRound) drawOnlineRoundPanels(c);
  if (inRound) return;
  if (drawOnlinePanels(c)) return;
  if (c.highScoresPanel.visible) {
    highScoresPanel(c);
    return;
  }
  if (c.mainWindow.visible && !c.newGamePanel.visible) mainWindow(c);
  if (c.newGamePanel.visible) newGamePanel(c);
  if (c.customNamePanel.visible) namesPanel(c);
}

}  // namespace app::ui
