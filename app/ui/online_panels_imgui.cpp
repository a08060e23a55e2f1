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
#include "view/panels/name_box.h"
#include "assets/ImageDecode.h"
#include "platform/media/game_window.h"
#include "platform/media/panel_text.h"
#include "view/input/play_panels.h"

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

// A pane's heading line is as tall as a control, so that the panes' rows stand level whether a
// heading carries the Period box or not.
void paneHeading(const char* heading) {
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(heading);
}

// The Period box of the recent board, on its pane's heading line, within the pane's width.
void periodBox(controller& c, float room) {
  const ImGuiStyle& st = ImGui::GetStyle();
  ImGui::SameLine();
  const float label = ImGui::CalcTextSize("Period").x + st.ItemInnerSpacing.x;
  ImGui::SetNextItemWidth(std::max(60.0f, std::min(180.0f, room - label)));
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
}

// A pane: its heading (the recent board's with the Period box), its status and its rows. The
// rows are `rows` whole rows high; when that is fewer than 20 they scroll, and the pane is wider
// by the scroll bar so that no column gives up width to it.
// The height of the panes' status lines: one control's height, or what the longest status needs
// wrapped within a pane's width, the same for the three panes so that their rows stand level.
float statusHeight(const HighScoreWindow& w, float width) {
  const float spinner = ImGui::GetTextLineHeight() * 0.9f + 4 + ImGui::GetStyle().ItemSpacing.x;
  float height = ImGui::GetFrameHeight();
  for (const ScorePane* p : {&w.local, &w.allTime, &w.recent})
    if (!p->status.empty())
      height = std::max(height, ImGui::CalcTextSize(p->status.c_str(), nullptr, false, width - spinner).y);
  return std::ceil(height);
}

void pane(controller& c, int which, const char* heading, ScorePane& p, const PaneColumns& columns, int rows,
          float status) {
  const ImGuiStyle& st = ImGui::GetStyle();
  const bool scrolls = rows < 20;
  const float width = columns.table + (scrolls ? st.ScrollbarSize : 0.0f);
  ImGui::BeginGroup();
  ImGui::PushID(which);
  paneHeading(heading);
  if (which == 2) periodBox(c, width - ImGui::CalcTextSize(heading).x - st.ItemSpacing.x);
  // The status keeps its height whether the spinner turns or not, so the rows never move; a long
  // status wraps within the pane (as if the spinner stood before it, so it takes no more lines
  // when the spinner turns).
  ImGui::BeginChild("status", ImVec2(width, status), false, ImGuiWindowFlags_NoScrollbar);
  spinner(p.busy);
  platform::wrappedMessage(p.status, nullptr, width - ImGui::GetTextLineHeight() * 0.9f - 4 - st.ItemSpacing.x);
  ImGui::EndChild();
  const float rowHeight = ImGui::GetTextLineHeight() + 2 * st.CellPadding.y;
  if (ImGui::BeginTable("rows", 3,
                        ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV |
                            (scrolls ? ImGuiTableFlags_ScrollY : ImGuiTableFlags_None),
                        ImVec2(width, rowHeight * static_cast<float>(rows)))) {
    ImGui::TableSetupColumn("Name", ImGuiTableColumnFlags_WidthFixed, columns.name);
    ImGui::TableSetupColumn("Date", ImGuiTableColumnFlags_WidthFixed, columns.date);
    ImGui::TableSetupColumn("Score", ImGuiTableColumnFlags_WidthFixed, columns.score);
    for (const ScoreRow& row : p.rows) {
      ImGui::TableNextRow(ImGuiTableRowFlags_None, rowHeight);
      ImGui::TableNextColumn();
      const std::string name = view::fittedName(row.name, columns.name);
      if (row.bold)
        ImGui::TextColored(ImVec4(1.0f, 0.85f, 0.3f, 1.0f), "%s", name.c_str());
      else
        ImGui::TextUnformatted(name.c_str());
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

// The high-score window always fits the game's window, centred, at whatever size the game's
// window has now: the three panes stand side by side when they fit, otherwise one at a time
// under tabs; the rows are as many whole rows as the height leaves room for (all 20 when they
// fit). Every column holds its longest text, so nothing scrolls sideways.
void highScoreWindow(controller& c) {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  const ImGuiStyle& st = ImGui::GetStyle();
  HighScoreWindow& w = c.onlineUi.highScores;
  PaneColumns columns = paneColumns(w);
  const float maxWidth = vp->WorkSize.x - 8, maxHeight = vp->WorkSize.y - 8;
  const float inside = maxWidth - 2 * st.WindowPadding.x;
  // A pane shown alone fits the window with its scroll bar: the names' column gives up what it
  // must (down to an empty place's words), its names then cut with an ellipsis.
  const float nameRoom = inside - 8 - st.ScrollbarSize - 2 * st.WindowBorderSize - (columns.table - columns.name);
  const float name = std::max(std::min(columns.name, std::floor(nameRoom)), ImGui::CalcTextSize("No Game Played").x + 2);
  columns.table -= columns.name - name;
  columns.name = name;
  const float lineStep = ImGui::GetTextLineHeightWithSpacing();
  const float frameStep = ImGui::GetFrameHeightWithSpacing();
  const float rowHeight = ImGui::GetTextLineHeight() + 2 * st.CellPadding.y;

  // Side by side when the three panes fit (with room for their scroll bars should the rows
  // scroll), else one at a time.
  const bool together = 3 * (columns.table + st.ScrollbarSize) + 2 * st.ItemSpacing.x <= inside;
  const float paneWidth = columns.table + st.ScrollbarSize;
  const float contentWidth = together ? 3 * columns.table + 2 * st.ItemSpacing.x : paneWidth;
  const float difficultyAt = together ? columns.table + st.ItemSpacing.x
                                      : ImGui::CalcTextSize(w.courseLabel.text.c_str()).x + 2 * st.ItemSpacing.x;
  const bool difficultyBeside =
      difficultyAt + ImGui::CalcTextSize(w.difficultyLabel.text.c_str()).x <= std::max(contentWidth, 1.0f);
  // The note wraps within the panes' width, and within what a panel may take of the game's window
  // (platform::messageWrapPos).
  const float noteWidth = std::min(std::max(contentWidth, 200.0f),
                                   inside - 8 - st.ScrollbarSize - 2 * st.WindowBorderSize);
  const float status = statusHeight(w, columns.table);

  // What stands above and below the rows, in the order it is drawn.
  float fixed = ImGui::GetFrameHeight() + 2 * st.WindowPadding.y;  // title bar and padding
  fixed += lineStep * (difficultyBeside ? 1 : 2);
  if (!w.submissionNote.text.empty())
    fixed += ImGui::CalcTextSize(w.submissionNote.text.c_str(), nullptr, false, noteWidth).y + st.ItemSpacing.y;
  fixed += st.ItemSpacing.y;               // the separator
  if (!together) fixed += frameStep + st.ItemSpacing.y;  // the tabs and their line
  fixed += frameStep + status + st.ItemSpacing.y;  // a pane's heading and status lines
  fixed += st.ItemSpacing.y;               // after the rows
  fixed += ImGui::GetFrameHeight();        // the buttons
  const int rows = std::clamp(static_cast<int>(std::floor((maxHeight - fixed - 2) / rowHeight)), 3, 20);

  ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x + vp->WorkSize.x * 0.5f, vp->WorkPos.y + vp->WorkSize.y * 0.5f),
                          ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(maxWidth, maxHeight));
  frontOnce(c.highScoresPanel);
  // Only a window too narrow for a pane's dates and scores scrolls sideways.
  if (ImGui::Begin("High Scores##online", nullptr,
                   kPanel | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_HorizontalScrollbar |
                       ImGuiWindowFlags_NoMove)) {
    platform::escapeCloses([&c] { c.releaseHighScores(); });
    ImGui::TextUnformatted(w.courseLabel.text.c_str());
    if (difficultyBeside) ImGui::SameLine(difficultyAt + st.WindowPadding.x);
    ImGui::TextUnformatted(w.difficultyLabel.text.c_str());
    if (!w.submissionNote.text.empty()) platform::wrappedMessage(w.submissionNote.text, nullptr, noteWidth);
    ImGui::Separator();
    static const char* const kHeadings[3] = {"Your Best Rounds", "All-Time Online", "Recent Online"};
    ScorePane* panes[3] = {&w.local, &w.allTime, &w.recent};
    if (together) {
      for (int k = 0; k < 3; ++k) {
        if (k) ImGui::SameLine();
        pane(c, k, kHeadings[k], *panes[k], columns, rows, status);
      }
    } else if (ImGui::BeginTabBar("panes")) {
      for (int k = 0; k < 3; ++k) {
        const ImGuiTabItemFlags flags = w.askPane == k ? ImGuiTabItemFlags_SetSelected : ImGuiTabItemFlags_None;
        if (ImGui::BeginTabItem(kHeadings[k], nullptr, flags)) {
          w.shownPane = k;
          pane(c, k, kHeadings[k], *panes[k], columns, rows, status);
          ImGui::EndTabItem();
        }
      }
      ImGui::EndTabBar();
    }
    w.askPane = -1;
    if (ImGui::Button("Main Menu", ImVec2(120, 0))) c.releaseHighScores();
    ImGui::SameLine();
    if (ImGui::Button("Reload", ImVec2(120, 0))) c.openHighScores();
  }
  ImGui::End();
}

void tournamentPanel(controller& c) {
  centreNext(980);
  platform::fitNextPanel("Tournament");
  TournamentPanel& t = c.onlineUi.tournament;
  frontOnce(t.window);
  // The panel fits what it holds: the notes that arrive after it opened never push its buttons
  // out. In a window too small for it, it scrolls.
  if (ImGui::Begin("Tournament", nullptr,
                   kPanel | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_HorizontalScrollbar)) {
    platform::escapeCloses([&c] { c.releaseTournament(); });
    // The notes wrap within the standings' width, and within what the panel shows of it when the
    // game's window is narrower than the standings.
    const float notes = 950;
    if (!t.tournamentInfo.text.empty()) platform::wrappedMessage(t.tournamentInfo.text, nullptr, notes);
    platform::wrappedMessage(t.tournamentStatus.text, nullptr, notes);
    // The name the rounds are sent under: checked against the standings before a round starts.
    {
      ImGui::AlignTextToFramePadding();
      ImGui::TextUnformatted("Your name in the tournament:");
      ImGui::SameLine();
      ImGui::SetNextItemWidth(240);
      ImGui::BeginDisabled(t.busy);
      view::nameInput("##tournamentName", t.playerName, view::kTournamentNameCharacters);
      ImGui::EndDisabled();
      view::nameRefusalLine(c.tournamentNameRefusal(), 950);
    }
    spinner(t.busy);
    platform::wrappedMessage(t.tournamentInternetStatus.text, nullptr, notes);
    const std::string& sent = c.onlineUi.highScores.submissionNote.text;
    if (!sent.empty()) platform::wrappedMessage(sent, nullptr, notes);
    ImGui::Separator();
    // The two halves of the standings side by side when the game's window has room for them, else
    // one list; either way as tall as the window leaves above the buttons, which stay in sight.
    const ImGuiStyle& st = ImGui::GetStyle();
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    constexpr float kMargin = 8, kTableWidth = 475, kTableHeight = 360;
    const float roomWidth = vp->WorkSize.x - 2 * kMargin - 2 * st.WindowPadding.x - 2 * st.WindowBorderSize;
    const bool sideBySide = 2 * kTableWidth + st.ItemSpacing.x <= roomWidth;
    const float below = st.ItemSpacing.y + ImGui::GetFrameHeight() + st.WindowPadding.y + 2 * st.WindowBorderSize + 2;
    const float tableHeight = std::clamp(vp->WorkSize.y - 2 * kMargin - ImGui::GetCursorPosY() - below,
                                         6 * ImGui::GetTextLineHeightWithSpacing(), kTableHeight);
    for (int half = 0; half < (sideBySide ? 2 : 1); ++half) {
      if (half) ImGui::SameLine();
      ImGui::PushID(half);
      if (ImGui::BeginTable("standings", 4, ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY,
                            ImVec2(std::min(kTableWidth, roomWidth), tableHeight))) {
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
        for (int part = half; part < (sideBySide ? half + 1 : 2); ++part) {
          for (const auto& row : part ? t.scores2 : t.scores) {
            for (size_t k = 0; k < row.size(); ++k) {
              ImGui::TableNextColumn();
              // A name too wide for the place and name's column is cut there, the figures whole.
              if (k == 0)
                ImGui::TextUnformatted(view::fittedName(row[k], ImGui::GetContentRegionAvail().x).c_str());
              else
                ImGui::TextUnformatted(row[k].c_str());
            }
          }
        }
        ImGui::EndTable();
      }
      ImGui::PopID();
    }
    ImGui::BeginDisabled(c.renderTimer || !c.tournamentNameRefusal().empty());
    if (ImGui::Button("Play Round", ImVec2(140, 0))) c.playTournament();
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Past Tournaments", ImVec2(140, 0))) c.viewOldTournaments();
    ImGui::SameLine();
    if (ImGui::Button("Main Menu", ImVec2(140, 0))) c.releaseTournament();
  }
  ImGui::End();
}

// A statistics log as a table whose columns are whole within `width`: each record's fields
// stand in columns, as many to a line as fit (every field on one line when the window is wide
// enough), a record taking as many lines as it needs; records are told apart by their shading.
// The records scroll inside `height`; nothing scrolls sideways.
void logTable(const char* id, const std::string& log, float width, float height) {
  // Split and measured again only when the text changed (a damaged store can log many thousand
  // records).
  struct Split {
    std::string text;
    std::vector<std::vector<std::string>> rows;
    std::vector<float> fieldWidths;
  };
  static std::map<std::string, Split> splits;
  Split& split = splits[id];
  if (split.rows.empty() || split.text != log) {
    split.text = log;
    split.rows = logColumns(log);
    split.fieldWidths.clear();
    for (const auto& row : split.rows) {
      if (row.size() > split.fieldWidths.size()) split.fieldWidths.resize(std::min<size_t>(row.size(), 64), 0.0f);
      for (size_t k = 0; k < row.size() && k < split.fieldWidths.size(); ++k)
        split.fieldWidths[k] = std::max(split.fieldWidths[k], ImGui::CalcTextSize(row[k].c_str()).x);
    }
  }
  const std::vector<std::vector<std::string>>& rows = split.rows;
  const ImGuiStyle& st = ImGui::GetStyle();
  const float cellPadding = 2 * st.CellPadding.x + 1;  // both sides of a cell and its border
  const float room = width - st.ScrollbarSize - 2;     // the table's outer borders and scroll bar
  // A field wider than the whole table (a long name) takes the table's width, cut there.
  std::vector<float> fields = split.fieldWidths.empty() ? std::vector<float>{0.0f} : split.fieldWidths;
  for (float& f : fields) f = std::min(f, std::max(room - cellPadding, 1.0f));
  const int perLine = logFieldsPerLine(fields, cellPadding, room);
  const std::vector<float> columns = logColumnWidths(fields, perLine);
  const int lines = (static_cast<int>(fields.size()) + perLine - 1) / perLine;
  // A record is one row of the table, its fields stacked in the cells of their columns; every
  // row is as tall as the record with the most lines, so the clipper can count them.
  const float rowHeight =
      static_cast<float>(lines) * ImGui::GetTextLineHeightWithSpacing() - st.ItemSpacing.y + 2 * st.CellPadding.y;
  if (ImGui::BeginTable(id, static_cast<int>(columns.size()),
                        ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersOuter |
                            ImGuiTableFlags_BordersInnerV,
                        ImVec2(width, height))) {
    for (size_t k = 0; k < columns.size(); ++k)
      ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, columns[k]);
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(rows.size()), rowHeight);
    while (clipper.Step())
      for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) {
        const auto& row = rows[static_cast<size_t>(r)];
        ImGui::TableNextRow(ImGuiTableRowFlags_None, rowHeight);
        for (int k = 0; k < perLine; ++k) {
          ImGui::TableSetColumnIndex(k);
          for (int line = 0; line < lines; ++line) {
            const size_t field = static_cast<size_t>(line * perLine + k);
            if (field >= row.size() || field >= fields.size()) break;
            ImGui::TextUnformatted(view::fittedName(row[field], columns[static_cast<size_t>(k)]).c_str());
          }
        }
      }
    ImGui::EndTable();
  }
}

// The statistics window takes the game window's width (up to what its logs need) and height,
// every frame, so that it follows the window when it is made larger or smaller.
void statsWindow(controller& c) {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  const ImGuiStyle& st = ImGui::GetStyle();
  const float width = vp->WorkSize.x - 16, height = vp->WorkSize.y - 16;
  ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x + vp->WorkSize.x * 0.5f, vp->WorkPos.y + vp->WorkSize.y * 0.5f),
                          ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_Always);
  StatsWindow& s = c.onlineUi.stats;
  frontOnce(s.window);
  bool open = true;
  if (ImGui::Begin("Statistics", &open, kPanel | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize)) {
    platform::escapeCloses([&c] { c.closeStats(); });
    ImGui::TextUnformatted(s.quickStats.text.c_str());
    ImGui::SameLine(ImGui::CalcTextSize(s.quickStats.text.c_str()).x + 60);
    ImGui::TextUnformatted(s.quickStats2.text.c_str());
    ImGui::Separator();
    // The two logs share what is left above the buttons, the rounds two parts in three.
    const float inner = ImGui::GetContentRegionAvail().x;
    const float left = ImGui::GetContentRegionAvail().y - 2 * ImGui::GetTextLineHeightWithSpacing() -
                       ImGui::GetFrameHeightWithSpacing() - 2 * st.ItemSpacing.y;
    const float logs = std::max(left, 4 * ImGui::GetTextLineHeightWithSpacing());
    ImGui::TextUnformatted("Rounds");
    logTable("rounds", s.statsText1, inner, std::floor(logs * 0.62f));
    ImGui::TextUnformatted("Holes in One");
    logTable("holes", s.statsText2, inner, std::floor(logs * 0.38f));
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

// The hole pictures of the score-card preview: nine to a row, as large as the window leaves room
// for (90 points at most, 40 at least; below that the panel scrolls sideways).
float previewPictureSize() {
  const ImGuiStyle& st = ImGui::GetStyle();
  const float room = ImGui::GetMainViewport()->WorkSize.x - 16 - 2 * st.WindowPadding.x - st.ScrollbarSize;
  return std::floor(std::clamp((room - 8 * st.ItemSpacing.x) / 9.0f, 40.0f, 90.0f));
}

void previewWindow(controller& c) {
  platform::fitNextPanel("Score Card");
  ScorePreview& s = c.onlineUi.preview;
  frontOnce(s.window);
  bool open = true;
  if (ImGui::Begin("Score Card", &open, kPanel | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_HorizontalScrollbar)) {
    platform::escapeCloses([&s] { s.window.close(); });
    const float picture = previewPictureSize();
    for (int row = 0; row < 2; ++row) {
      for (int col = 0; col < 9; ++col) {
        if (col) ImGui::SameLine();
        const std::string& name = s.pictures[static_cast<size_t>(row)][static_cast<size_t>(col)];
        const unsigned tex = name.empty() ? 0 : holeTexture(name);
        if (tex)
          ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)), ImVec2(picture, picture));
        else
          ImGui::Button(name.empty() ? "##none" : name.c_str(), ImVec2(picture, picture));
      }
    }
    static const char* kHeads[21] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "Out", "10", "11",
                                     "12", "13", "14", "15", "16", "17", "18", "In", "Total"};
    const char* labels[3] = {"Hole", "Yards", "Par"};
    // Every column as wide as its longest text: the card keeps its figures whole and scrolls
    // sideways in a window too narrow for it.
    const ImGuiStyle& st = ImGui::GetStyle();
    float widths[22] = {};
    for (int row = 0; row < 3; ++row) {
      widths[0] = std::max(widths[0], ImGui::CalcTextSize(labels[row]).x);
      for (int col = 0; col < 21; ++col) {
        const char* text = row == 0 ? kHeads[col] : s.card[static_cast<size_t>(row)][static_cast<size_t>(col)].c_str();
        widths[col + 1] = std::max(widths[col + 1], ImGui::CalcTextSize(text).x);
      }
    }
    float tableWidth = 1;
    for (float w : widths) tableWidth += w + 2 * st.CellPadding.x + 1;
    if (ImGui::BeginTable("card", 22, ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit, ImVec2(tableWidth, 0))) {
      for (int col = 0; col < 22; ++col) ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, widths[col]);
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

// The height left for a scrolling text above one row of buttons in a panel that fits the game's
// window: at most `wanted`, and never so much that the buttons fall below the window.
float textHeight(float wanted) {
  const ImGuiStyle& st = ImGui::GetStyle();
  const float room = ImGui::GetMainViewport()->WorkSize.y - 16 - ImGui::GetFrameHeight() - 2 * st.WindowPadding.y -
                     ImGui::GetFrameHeightWithSpacing() - st.ItemSpacing.y;
  return std::max(3 * ImGui::GetTextLineHeightWithSpacing(), std::min(wanted, room));
}

// A text of the game's resources, written with line breaks for a wide panel, as paragraphs that
// wrap at the panel's width; made again only when the text changes.
const std::string& flowed(const std::string& text) {
  static std::map<const std::string*, std::pair<std::string, std::string>> made;
  auto& [source, result] = made[&text];
  if (source != text) {
    source = text;
    result = view::reflowParagraphs(text);
  }
  return result;
}

void textPanel(TextPanel& p, void (controller::*release)(), controller& c) {
  centreNext(840);  // the texts are laid out in lines of up to 100 characters
  platform::fitNextPanel(p.title.c_str());
  frontOnce(p.window);
  bool open = true;
  if (ImGui::Begin(p.title.c_str(), &open, kPanel)) {
    platform::escapeCloses([&c, release] { (c.*release)(); });
    ImGui::BeginChild("text", ImVec2(0, textHeight(380)), true);
    platform::flowingText(flowed(p.text));
    ImGui::EndChild();
    if (ImGui::Button("Close")) open = false;
  }
  ImGui::End();
  if (!open) (c.*release)();
}

void updatePanel(controller& c) {
  centreNext(560);
  platform::fitNextPanel("Update");
  UpdatePanel& u = c.onlineUi.update;
  frontOnce(u.window);
  bool open = true;
  if (ImGui::Begin("Update", &open, kPanel)) {
    platform::escapeCloses([&c] { c.downloadNothing(); });
    const float* k = u.titleColor;
    const ImVec4 titleColour(k[0], k[1], k[2], k[3]);
    platform::wrappedMessage(u.title, &titleColour);
    ImGui::BeginChild("text", ImVec2(0, textHeight(300) - ImGui::GetTextLineHeightWithSpacing()), true);
    platform::flowingText(flowed(u.text));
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
