// The high-score window, the tournament panel, the statistics window, the score-card preview and
// the help, about and update panels drawn with Dear ImGui, and their menus.
#include <GL/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "app/controller.h"
#include "app/ui/online_panels.h"
#include "assets/ImageDecode.h"

namespace app::ui {

namespace {

// A small spinner: a ring of eight dots, one of them lit, turning once a second.
void spinner(bool busy) {
  if (!busy) return;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const float r = ImGui::GetTextLineHeight() * 0.45f;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 centre(at.x + r + 2, at.y + r + 2);
  const float angle = spinnerAngle(ImGui::GetTime());
  const int lit = static_cast<int>(angle / 6.2831853f * 8.0f) % 8;
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * 6.2831853f / 8.0f;
    const ImVec2 p(centre.x + std::cos(a) * r, centre.y + std::sin(a) * r);
    draw->AddCircleFilled(p, r * 0.25f, i == lit ? IM_COL32(255, 255, 255, 255) : IM_COL32(140, 140, 140, 160));
  }
  ImGui::Dummy(ImVec2(2 * r + 4, 2 * r + 4));
  ImGui::SameLine();
}

void centreNext(float width) {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x + vp->WorkSize.x * 0.5f, vp->WorkPos.y + vp->WorkSize.y * 0.5f),
                          ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(width, 0), ImGuiCond_Appearing);
}

// A window just shown comes in front of the others once.
void frontOnce(Window& w) {
  if (!w.front) return;
  ImGui::SetNextWindowFocus();
  w.front = false;
}

constexpr ImGuiWindowFlags kPanel = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;

// The columns of a score pane in the window's font, the same in the three panes: each holds the
// longest text of its column in any pane (a local date carries the time and its zone), and at
// least an empty place's "No Game Played", a date with its time and a score with its difference
// to par as the rows write it (three digits, six blanks, the sign, up to three digits).
struct PaneColumns {
  float name, date, score, table;
};

PaneColumns paneColumns(const HighScoreWindow& w) {
  const float pad = 2 * ImGui::GetStyle().CellPadding.x + 1;
  float name = ImGui::CalcTextSize("No Game Played").x;
  float date = ImGui::CalcTextSize("0000-00-00 00:00").x;
  float score = ImGui::CalcTextSize("000      + 000").x;
  for (const ScorePane* p : {&w.local, &w.allTime, &w.recent})
    for (const ScoreRow& row : p->rows) {
      name = std::max(name, ImGui::CalcTextSize(row.name.c_str()).x);
      date = std::max(date, ImGui::CalcTextSize(row.date.c_str()).x);
      score = std::max(score, ImGui::CalcTextSize(row.score.c_str()).x);
    }
  PaneColumns c;
  c.name = name + 2;
  c.date = date + 2;
  c.score = score + 2;
  c.table = c.name + c.date + c.score + 3 * pad;
  return c;
}

void pane(const char* id, const char* heading, ScorePane& p, const PaneColumns& columns, float rowsHeight) {
  ImGui::BeginGroup();
  ImGui::PushID(id);
  ImGui::TextUnformatted(heading);
  // The status keeps one line whether the spinner turns or not, so the rows never move.
  ImGui::BeginChild("status", ImVec2(columns.table, ImGui::GetFrameHeight()), false, ImGuiWindowFlags_NoScrollbar);
  spinner(p.busy);
  ImGui::TextUnformatted(p.status.c_str());
  ImGui::EndChild();
  if (ImGui::BeginTable("rows", 3, ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_ScrollY,
                        ImVec2(columns.table, rowsHeight))) {
    ImGui::TableSetupColumn("Name", ImGuiTableColumnFlags_WidthFixed, columns.name);
    ImGui::TableSetupColumn("Date", ImGuiTableColumnFlags_WidthFixed, columns.date);
    ImGui::TableSetupColumn("Score", ImGuiTableColumnFlags_WidthFixed, columns.score);
    for (const ScoreRow& row : p.rows) {
      ImGui::TableNextColumn();
      if (row.bold)
        ImGui::TextColored(ImVec4(1.0f, 0.85f, 0.3f, 1.0f), "%s", row.name.c_str());
      else
        ImGui::TextUnformatted(row.name.c_str());
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(row.date.c_str());
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(row.score.c_str());
    }
    ImGui::EndTable();
  }
  ImGui::PopID();
  ImGui::EndGroup();
}

// A window that always fits what it holds, centred, and never larger than the game's window:
// what does not fit then scrolls.
void fittedCentred() {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x + vp->WorkSize.x * 0.5f, vp->WorkPos.y + vp->WorkSize.y * 0.5f),
                          ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(vp->WorkSize.x - 8, vp->WorkSize.y - 8));
}
constexpr ImGuiWindowFlags kFitted =
    ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoMove;

void highScoreWindow(controller& c) {
  fittedCentred();
  frontOnce(c.highScoresPanel);
  if (ImGui::Begin("High Scores##online", nullptr, kPanel | kFitted)) {
    HighScoreWindow& w = c.onlineUi.highScores;
    const PaneColumns columns = paneColumns(w);
    const ImGuiStyle& st = ImGui::GetStyle();
    ImGui::TextUnformatted(w.courseLabel.text.c_str());
    ImGui::SameLine(columns.table + st.ItemSpacing.x + st.WindowPadding.x);
    ImGui::TextUnformatted(w.difficultyLabel.text.c_str());
    ImGui::SameLine(2 * (columns.table + st.ItemSpacing.x) + st.WindowPadding.x);
    ImGui::SetNextItemWidth(180);
    const Item* sel = c.hsseason.selectedItem();
    if (ImGui::BeginCombo("Period", sel ? sel->title.c_str() : "")) {
      for (size_t i = 0; i < c.hsseason.items.size(); ++i)
        if (ImGui::Selectable(c.hsseason.items[i].title.c_str(), static_cast<int>(i) == c.hsseason.selected)) {
          c.hsseason.selected = static_cast<int>(i);
          c.onlineUi.highScores.recent.busy = true;
          c.onlineUi.highScores.recent.status = "Loading...";
          c.highScore3();
        }
      ImGui::EndCombo();
    }
    if (!w.submissionNote.text.empty()) {
      ImGui::PushTextWrapPos(3 * columns.table + 2 * st.ItemSpacing.x + st.WindowPadding.x);
      ImGui::TextUnformatted(w.submissionNote.text.c_str());
      ImGui::PopTextWrapPos();
    }
    ImGui::Separator();
    // The 20 rows in full, or as many as the game's window leaves room for (they scroll then).
    const float full = 20 * (ImGui::GetTextLineHeight() + 2 * st.CellPadding.y) + 4;
    const float room = ImGui::GetMainViewport()->WorkSize.y - 8 - 2 * st.WindowPadding.y -
                       6 * ImGui::GetFrameHeightWithSpacing() - 3 * ImGui::GetTextLineHeightWithSpacing();
    const float rowsHeight = std::max(4 * ImGui::GetTextLineHeightWithSpacing(), std::min(full, room));
    pane("local", "Your Best Rounds", w.local, columns, rowsHeight);
    ImGui::SameLine();
    pane("all", "All-Time Online", w.allTime, columns, rowsHeight);
    ImGui::SameLine();
    pane("recent", "Recent Online", w.recent, columns, rowsHeight);
    if (ImGui::Button("Main Menu", ImVec2(120, 0))) c.releaseHighScores();
    ImGui::SameLine();
    if (ImGui::Button("Reload", ImVec2(120, 0))) c.openHighScores();
  }
  ImGui::End();
}

void tournamentPanel(controller& c) {
  centreNext(980);
  TournamentPanel& t = c.onlineUi.tournament;
  frontOnce(t.window);
  // The panel fits what it holds: the notes that arrive after it opened never push its buttons out.
  if (ImGui::Begin("Tournament", nullptr, kPanel | ImGuiWindowFlags_AlwaysAutoResize)) {
    if (!t.tournamentInfo.text.empty()) ImGui::TextUnformatted(t.tournamentInfo.text.c_str());
    ImGui::TextUnformatted(t.tournamentStatus.text.c_str());
    // The name the rounds are sent under: checked against the standings before a round starts.
    {
      char buffer[64] = {0};
      std::strncpy(buffer, t.playerName.c_str(), sizeof buffer - 1);
      ImGui::AlignTextToFramePadding();
      ImGui::TextUnformatted("Your name in the tournament:");
      ImGui::SameLine();
      ImGui::SetNextItemWidth(240);
      ImGui::BeginDisabled(t.busy);
      if (ImGui::InputText("##tournamentName", buffer, sizeof buffer)) t.playerName = buffer;
      ImGui::EndDisabled();
    }
    spinner(t.busy);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 950);
    ImGui::TextUnformatted(t.tournamentInternetStatus.text.c_str());
    ImGui::PopTextWrapPos();
    const std::string& sent = c.onlineUi.highScores.submissionNote.text;
    if (!sent.empty()) {
      ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 950);
      ImGui::TextUnformatted(sent.c_str());
      ImGui::PopTextWrapPos();
    }
    ImGui::Separator();
    for (int half = 0; half < 2; ++half) {
      if (half) ImGui::SameLine();
      auto& rows = half ? t.scores2 : t.scores;
      ImGui::PushID(half);
      if (ImGui::BeginTable("standings", 4, ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY, ImVec2(475, 360))) {
        // The place and name (up to 20 characters) take most of the width; the rounds to play
        // and the strokes with their difference to par ("1043      + 999") are shown whole,
        // under headings that say what they are.
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::TableSetupColumn("Player", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("Last Round", ImGuiTableColumnFlags_WidthFixed,
                                std::max(ImGui::CalcTextSize("2026-12-31").x, ImGui::CalcTextSize("Last Round").x) + 4);
        ImGui::TableSetupColumn("To Play", ImGuiTableColumnFlags_WidthFixed, ImGui::CalcTextSize("To Play").x + 4);
        ImGui::TableSetupColumn("Strokes  To Par", ImGuiTableColumnFlags_WidthFixed,
                                std::max(ImGui::CalcTextSize("0000      + 000").x,
                                         ImGui::CalcTextSize("Strokes  To Par").x) + 4);
        ImGui::TableHeadersRow();
        for (const auto& row : rows) {
          for (const std::string& cell : row) {
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(cell.c_str());
          }
        }
        ImGui::EndTable();
      }
      ImGui::PopID();
    }
    ImGui::BeginDisabled(c.renderTimer);
    if (ImGui::Button("Play Round", ImVec2(140, 0))) c.playTournament();
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Past Tournaments", ImVec2(140, 0))) c.viewOldTournaments();
    ImGui::SameLine();
    if (ImGui::Button("Main Menu", ImVec2(140, 0))) c.releaseTournament();
  }
  ImGui::End();
}

// A statistics log as a table: a column a field, each as wide as its longest text; the rows
// scroll inside `height`, the columns sideways when the window is narrower than they are.
void logTable(const char* id, const std::string& log, float height) {
  // Split again only when the text changed (a damaged store can log many thousand records).
  struct Split {
    std::string text;
    std::vector<std::vector<std::string>> rows;
  };
  static std::map<std::string, Split> splits;
  Split& split = splits[id];
  if (split.rows.empty() || split.text != log) {
    split.text = log;
    split.rows = logColumns(log);
  }
  const std::vector<std::vector<std::string>>& rows = split.rows;
  size_t columns = 1;
  for (const auto& row : rows) columns = std::max(columns, row.size());
  columns = std::min<size_t>(columns, 64);
  if (ImGui::BeginTable(id, static_cast<int>(columns),
                        ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_ScrollX | ImGuiTableFlags_ScrollY |
                            ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersOuter | ImGuiTableFlags_BordersInnerV,
                        ImVec2(0, height))) {
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(rows.size()));
    while (clipper.Step())
      for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) {
        ImGui::TableNextRow();
        const auto& row = rows[static_cast<size_t>(r)];
        for (size_t k = 0; k < row.size() && k < columns; ++k) {
          ImGui::TableSetColumnIndex(static_cast<int>(k));
          ImGui::TextUnformatted(row[k].c_str());
        }
      }
    ImGui::EndTable();
  }
}

void statsWindow(controller& c) {
  centreNext(std::min(1264.0f, ImGui::GetMainViewport()->WorkSize.x - 16));
  StatsWindow& s = c.onlineUi.stats;
  frontOnce(s.window);
  bool open = true;
  if (ImGui::Begin("Statistics", &open, kPanel)) {
    ImGui::TextUnformatted(s.quickStats.text.c_str());
    ImGui::SameLine(ImGui::CalcTextSize(s.quickStats.text.c_str()).x + 60);
    ImGui::TextUnformatted(s.quickStats2.text.c_str());
    ImGui::Separator();
    ImGui::TextUnformatted("Rounds");
    logTable("rounds", s.statsText1, 170);
    ImGui::TextUnformatted("Holes in One");
    logTable("holes", s.statsText2, 120);
    if (ImGui::Button("Erase History")) c.clearStats1();
    ImGui::SameLine();
    if (ImGui::Button("Erase Holes in One")) c.clearStats2();
    ImGui::SameLine();
    if (ImGui::Button("Erase Fairway/GIR")) c.clearStats3();
    ImGui::SameLine();
    if (ImGui::Button("Close")) open = false;
  }
  ImGui::End();
  if (!open) c.closeStats();
}

// Hole pictures as textures, loaded once each.
unsigned holeTexture(const std::string& name) {
  static std::map<std::string, unsigned> textures;
  auto found = textures.find(name);
  if (found != textures.end()) return found->second;
  unsigned id = 0;
  assets::Image image;
  if (!name.empty() && assets::loadImageResource(name.c_str(), image) && image.width > 0) {
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, image.channels == 4 ? GL_RGBA : GL_RGB, image.width, image.height, 0,
                 image.channels == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, image.pixels.data());
  }
  textures[name] = id;
  return id;
}

void previewWindow(controller& c) {
  centreNext(900);
  ScorePreview& s = c.onlineUi.preview;
  frontOnce(s.window);
  bool open = true;
  if (ImGui::Begin("Score Card", &open, kPanel)) {
    for (int row = 0; row < 2; ++row) {
      for (int col = 0; col < 9; ++col) {
        if (col) ImGui::SameLine();
        const std::string& name = s.pictures[static_cast<size_t>(row)][static_cast<size_t>(col)];
        const unsigned tex = name.empty() ? 0 : holeTexture(name);
        if (tex)
          ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)), ImVec2(90, 90));
        else
          ImGui::Button(name.empty() ? "##none" : name.c_str(), ImVec2(90, 90));
      }
    }
    static const char* kHeads[21] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "Out", "10", "11",
                                     "12", "13", "14", "15", "16", "17", "18", "In", "Total"};
    if (ImGui::BeginTable("card", 22, ImGuiTableFlags_Borders)) {
      const char* labels[3] = {"Hole", "Yards", "Par"};
      for (int row = 0; row < 3; ++row) {
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(labels[row]);
        for (int col = 0; col < 21; ++col) {
          ImGui::TableNextColumn();
          if (row == 0)
            ImGui::TextUnformatted(kHeads[col]);
          else
            ImGui::TextUnformatted(s.card[static_cast<size_t>(row)][static_cast<size_t>(col)].c_str());
        }
      }
      ImGui::EndTable();
    }
  }
  ImGui::End();
  if (!open) s.window.close();
}

void textPanel(TextPanel& p, void (controller::*release)(), controller& c) {
  centreNext(840);  // the texts are laid out in lines of up to 100 characters
  frontOnce(p.window);
  bool open = true;
  if (ImGui::Begin(p.title.c_str(), &open, kPanel)) {
    ImGui::BeginChild("text", ImVec2(0, 380), true);
    ImGui::TextWrapped("%s", p.text.c_str());
    ImGui::EndChild();
    if (ImGui::Button("Close")) open = false;
  }
  ImGui::End();
  if (!open) (c.*release)();
}

void updatePanel(controller& c) {
  centreNext(560);
  UpdatePanel& u = c.onlineUi.update;
  frontOnce(u.window);
  bool open = true;
  if (ImGui::Begin("Update", &open, kPanel)) {
    const float* k = u.titleColor;
    ImGui::TextColored(ImVec4(k[0], k[1], k[2], k[3]), "%s", u.title.c_str());
    ImGui::BeginChild("text", ImVec2(0, 300), true);
    ImGui::TextWrapped("%s", u.text.c_str());
    ImGui::EndChild();
    ImGui::BeginDisabled(!u.downloadEnabled);
    if (ImGui::Button("Download")) c.downloadNormal();
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Close")) c.downloadNothing();
  }
  ImGui::End();
  if (!open) c.downloadNothing();
}

}  // namespace

void onlineMenus(controller& c) {
  if (ImGui::BeginMenu("Records", !c.renderTimer)) {
    if (ImGui::MenuItem("High Scores")) c.highScores();
    if (ImGui::MenuItem("Tournament")) c.openTournament();
    if (ImGui::MenuItem("Statistics")) c.showStats();
    if (ImGui::MenuItem("Score Card Preview")) c.previewScores();
    ImGui::Separator();
    if (ImGui::MenuItem("Erase All Best Rounds")) c.clearHighscoresAll();
    if (ImGui::MenuItem("Erase Best Rounds of This Course")) c.clearHighscores();
    if (ImGui::MenuItem("Pick Up the Driving Range")) c.clearDrivingRange();
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu("Help")) {
    if (ImGui::MenuItem("Tarnwick Help")) c.help();
    if (ImGui::MenuItem("What's New")) c.showUpdate();
    ImGui::Separator();
    if (ImGui::MenuItem("Forum")) c.launchForum();
    if (ImGui::MenuItem("Support")) c.launchSupport();
    if (ImGui::MenuItem("Tarnwick for Phones and Tablets")) c.launchiPhoneInfo();
    if (ImGui::MenuItem("Skivora")) c.launchSkivoraInfo();
    ImGui::Separator();
    if (ImGui::MenuItem("About Tarnwick")) c.about();
    ImGui::EndMenu();
  }
}

bool drawOnlinePanels(controller& c) {
  // A high-score window shown without its loads (the end of a round) is filled before drawing.
  if (c.highScoresPanel.visible && !c.highScoresFilled) c.openHighScores();
  bool drewHighScores = false;
  if (c.highScoresPanel.visible) {
    highScoreWindow(c);
    drewHighScores = true;
  }
  if (c.onlineUi.tournament.window.visible) tournamentPanel(c);
  if (c.onlineUi.stats.window.visible) statsWindow(c);
  if (c.onlineUi.preview.window.visible) previewWindow(c);
  drawOnlineRoundPanels(c);
  return drewHighScores;
}

void drawOnlineRoundPanels(controller& c) {
  if (c.onlineUi.help.window.visible) textPanel(c.onlineUi.help, &controller::releaseHelp, c);
  if (c.onlineUi.about.window.visible) textPanel(c.onlineUi.about, &controller::releaseAbout, c);
  if (c.onlineUi.update.window.visible) updatePanel(c);
}

}  // namespace app::ui
