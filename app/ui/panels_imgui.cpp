#include <imgui.h>

#include <string>

#include "app/controller.h"
#include "app/ui/panels.h"
#include "app/ui/online_panels.h"

namespace app::ui {

namespace {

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

bool radioMatrix(const char* id, Matrix& m) {
  if (m.hidden) return false;
  bool changed = false;
  ImGui::PushID(id);
  ImGui::BeginDisabled(!m.enabled);
  for (size_t i = 0; i < m.cells.size(); ++i) {
    if (i) ImGui::SameLine();
    if (ImGui::RadioButton(m.cells[i].title.c_str(), m.selected == static_cast<int>(i))) {
      m.selected = static_cast<int>(i);
      changed = true;
    }
  }
  ImGui::EndDisabled();
  ImGui::PopID();
  return changed;
}

void text(const TextField& t) {
  if (t.hidden || t.text.empty()) return;
  ImGui::TextWrapped("%s", t.text.c_str());
}

void menuBar(controller& c, PanelActions& actions) {
  if (!ImGui::BeginMainMenuBar()) return;
  if (ImGui::BeginMenu("Tarnwick")) {
    if (ImGui::MenuItem("Quit", "Ctrl+Q")) actions.quit = true;
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu("Game")) {
    if (ImGui::MenuItem(c.mainMenu.title.c_str(), nullptr, false, c.mainMenu.enabled)) c.gotoMainMenu();
    if (ImGui::MenuItem(c.sMenu.title.c_str(), nullptr, false, c.sMenu.enabled)) c.saveGame();
    if (ImGui::MenuItem(c.fMenu.title.c_str(), nullptr, false, c.fMenu.enabled)) c.goFullScreen();
    if (ImGui::MenuItem(c.pMenu.title.c_str(), nullptr, false, c.pMenu.enabled)) c.viewScoreCard();
    ImGui::EndMenu();
  }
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
    if (ImGui::BeginMenu("Window Size")) {
      for (size_t i = 0; i < c.r.size(); ++i)
        if (i != 7 && ImGui::MenuItem(c.r[i].title.c_str(), nullptr, c.r[i].state != 0)) c.changeResolution(static_cast<int>(i));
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

void mainWindow(controller& c) {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x + vp->WorkSize.x * 0.5f, vp->WorkPos.y + vp->WorkSize.y * 0.5f),
                          ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(360, 0), ImGuiCond_Always);
  if (ImGui::Begin("Tarnwick", nullptr,
                   ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                       ImGuiWindowFlags_NoSavedSettings)) {
    const ImVec2 button(-1, 0);
    if (ImGui::Button("New Game", button)) c.showNewGamePanel();
    ImGui::BeginDisabled(!c.loadButton.enabled);
    if (ImGui::Button(c.loadButton.title.c_str(), button)) c.loadGame();
    ImGui::EndDisabled();
    if (ImGui::Button("Driving Range", button)) c.playDrivingRange();
    if (ImGui::Button("Random 18 Holes", button)) c.newGameRandom();
    if (ImGui::Button("High Scores", button)) c.highScores();
    if (ImGui::Button("Tournament", button)) c.openTournament();
    if (ImGui::Button("Statistics", button)) c.showStats();
    ImGui::Separator();
    text(c.tournamentNotification);
    ImGui::TextDisabled("%s", c.versionLabel.text.c_str());
  }
  ImGui::End();
}

void newGamePanel(controller& c) {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x + vp->WorkSize.x * 0.5f, vp->WorkPos.y + vp->WorkSize.y * 0.5f),
                          ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(720, 0), ImGuiCond_Appearing);
  bool open = true;
  if (ImGui::Begin("New Game", &open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
    if (popup("Course", c.newGameCourse)) c.changeDescription();
    text(c.description0);
    text(c.description);
    ImGui::Separator();
    if (popup("Difficulty", c.newGameDiff)) c.changeDescription2();
    text(c.description2);
    ImGui::TextUnformatted("Players");
    ImGui::SameLine();
    if (radioMatrix("players", c.newGamePlayers)) c.changePlayers();
    ImGui::TextUnformatted("Round");
    ImGui::SameLine();
    if (radioMatrix("type", c.newGameType)) c.changeMode();
    if (!c.practice1.hidden) popup("Practice Hole", c.newGameHole);
    ImGui::TextUnformatted(c.newGameColor2.text.c_str());
    ImGui::SameLine();
    if (radioMatrix("color", c.newGameColor)) c.changeColor();
    popup("Scoring", c.newGameMatchStroke);
    if (popup("Mulligans", c.newGameMulligan)) c.changeMulligan();
    popup("Season", c.newGameTev);
    popup("Time of Day", c.newGameTime);
    popup("Start On", c.newGameStartOn);
    popup("Hole Locations", c.newGameHoleOn);
    bool names = c.newGameCustomNames.state != 0;
    if (ImGui::Checkbox(c.newGameCustomNames.title.c_str(), &names)) {
      c.newGameCustomNames.state = names ? 1 : 0;
      c.changeCustomNames();
    }
    ImGui::SameLine();
    bool laugh = c.newGameLaugh.state != 0;
    if (ImGui::Checkbox(c.newGameLaugh.title.c_str(), &laugh)) c.changeLaugh();
    ImGui::SameLine();
    bool net = c.internet.state != 0;
    if (ImGui::Checkbox(c.internet.title.c_str(), &net)) c.changeInternet();
    ImGui::Separator();
    ImGui::TextUnformatted("Clubs");
    if (ImGui::BeginTable("clubs", 3)) {
      for (Item& cell : c.newGameClubs.cells) {
        ImGui::TableNextColumn();
        bool on = cell.state != 0;
        ImGui::PushID(cell.tag);
        if (ImGui::Checkbox(cell.title.c_str(), &on)) cell.state = on ? 1 : 0;
        ImGui::PopID();
      }
      ImGui::EndTable();
    }
    text(c.description3);
    if (ImGui::Button("Start", ImVec2(120, 0))) c.newGame();
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(120, 0))) open = false;
    ImGui::SameLine();
    if (ImGui::Button("Score Card", ImVec2(120, 0))) c.previewScores();
  }
  ImGui::End();
  if (!open) c.newGamePanel.close();
}

void namesPanel(controller& c) {
  ImGui::SetNextWindowSize(ImVec2(320, 0), ImGuiCond_Appearing);
  if (ImGui::Begin("Player Names", nullptr, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
    for (int i = 0; i < 4; ++i) {
      char buffer[128] = {};
      std::string& name = c.nameBox[static_cast<size_t>(i)];
      name.copy(buffer, sizeof buffer - 1);
      ImGui::PushID(i);
      if (ImGui::InputText("##name", buffer, sizeof buffer)) name = buffer;
      ImGui::PopID();
    }
    if (ImGui::Button("OK")) c.closeplayerNames2();
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) c.closeplayerNames();
  }
  ImGui::End();
}

void highScoresPanel(controller& c) {
  ImGui::SetNextWindowSize(ImVec2(460, 0), ImGuiCond_Appearing);
  if (ImGui::Begin("High Scores", nullptr, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
    const int course = c.newGameCourse.selectedTag();
    const int mode = c.newGameDiff.selectedTag();
    ImGui::Text("%s - %s", c.getCourse(course).c_str(), c.getDifficulty(mode).c_str());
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

void drawPanels(controller& c, PanelActions& actions, bool mouseAtTop) {
  const bool inRound = c.glWindow.visible && c.gameView;
  if (!inRound || mouseAtTop || (c.gameView && c.gameView->isFullScreen() && mouseAtTop)) menuBar(c, actions);
  if ((!inRound || mouseAtTop) && ImGui::BeginMainMenuBar()) {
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
