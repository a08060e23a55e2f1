// The score panel drawn with Dear ImGui over the last scene: the result lines, the name fields,
// the card with its coloured cells, the hole pictures, and the buttons that close it.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/media/game_window.h"
#include "platform/media/panel_text.h"
#include "view/glView.h"
#include "view/panels/score_panel.h"

namespace view {

void drawScoreCardTable(const ScoreCardCell (&card)[ScorePanelModel::kCardRows][ScorePanelModel::kCardColumns],
                        const std::string (&rowNames)[ScorePanelModel::kCardRows]) {
  // Narrow cells, every figure column as wide as its longest text; the names' column takes what
  // the panel leaves it (at least the row headings' width), a name too wide for it cut with an
  // ellipsis, so that the card keeps its totals in sight in a small game window.
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(1, ImGui::GetStyle().CellPadding.y));
  float widths[ScorePanelModel::kCardColumns + 1] = {};
  // However little room is left, each name shows at least its first character (and the ellipsis
  // after it), so that every row can be told from the others: `leastName` is the widest of those.
  float headings = 0, longestName = 0, leastName = 0;
  for (int r = 0; r < ScorePanelModel::kCardRows; ++r) {
    if (r >= 3 && rowNames[r].empty()) continue;
    float& first = r < 3 ? headings : longestName;
    first = std::max(first, ImGui::CalcTextSize(rowNames[r].c_str()).x);
    if (r >= 3) leastName = std::max(leastName, ImGui::CalcTextSize(fittedName(rowNames[r], 0).c_str()).x);
    for (int c = 0; c < ScorePanelModel::kCardColumns; ++c)
      widths[c + 1] = std::max(widths[c + 1], ImGui::CalcTextSize(card[r][c].text.c_str()).x);
  }
  const float padding = 2 * ImGui::GetStyle().CellPadding.x + 1;
  float figures = 1 + padding;
  for (int c = 1; c <= ScorePanelModel::kCardColumns; ++c) figures += widths[c] + padding;
  const float room = platform::messageWrapPos() - ImGui::GetCursorPosX();
  widths[0] = std::max({headings, leastName, std::min(longestName, std::floor(room - figures))});
  const float tableWidth = figures + widths[0];
  if (!ImGui::BeginTable("card", ScorePanelModel::kCardColumns + 1,
                         ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit, ImVec2(tableWidth, 0))) {
    ImGui::PopStyleVar();
    return;
  }
  for (const float w : widths) ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, w);
  for (int r = 0; r < ScorePanelModel::kCardRows; ++r) {
    if (r >= 3 && rowNames[r].empty()) continue;
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::TextUnformatted(fittedName(rowNames[r], widths[0]).c_str());
    for (int c = 0; c < ScorePanelModel::kCardColumns; ++c) {
      ImGui::TableSetColumnIndex(c + 1);
      const ScoreCardCell& cell = card[r][c];
      if (cell.coloured) {
        ImGui::TableSetBgColor(ImGuiTableBgTarget_CellBg,
                               ImGui::GetColorU32(ImVec4(cell.rgba[0], cell.rgba[1], cell.rgba[2], cell.rgba[3])));
        float text[4];
        cellTextColour(cell.rgba, text);
        ImGui::TextColored(ImVec4(text[0], text[1], text[2], text[3]), "%s", cell.text.c_str());
      } else {
        ImGui::TextUnformatted(cell.text.c_str());
      }
    }
  }
  ImGui::EndTable();
  ImGui::PopStyleVar();
}

void drawScorePanel(glView& view, ScorePanelModel& m) {
  if (!m.open) return;
  platform::fitNextPanel("Round Over");
  if (m.settlingFrames > 0) {
    // The card opens in the middle of the round's window. The work area of its first frame is
    // the one the frame before left, which for a round resumed at its card is the main window's,
    // under its menu bar: the card is placed on the whole window until it has found its size.
    --m.settlingFrames;
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
  }
  if (m.focusNext) {  // the panel takes the keyboard when it opens, not over a later alert
    ImGui::SetNextWindowFocus();
    m.focusNext = false;
  }
  if (!ImGui::Begin("Round Over", nullptr,
                    ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_HorizontalScrollbar |
                        ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
    ImGui::End();
    return;
  }
  // The texts wrap, and the card and the pictures narrow, within what the panel may show of the
  // game's window.
  platform::wrappedMessage(m.description);
  const ImVec4 warning(1, 0.4f, 0.3f, 1);
  if (!m.eligibility.empty()) platform::wrappedMessage(m.eligibility, &warning);
  ImGui::Separator();

  // Names and results: one box for each human player, under the heading that says what it is.
  platform::wrappedMessage(m.nameLocked ? "Your name in the tournament (checked with the score server before the round):"
                           : m.players > 1 ? "Names for the score boards and tournaments:"
                                           : "Your name for the score boards and tournaments:");
  for (int i = 0; i < 4; ++i) {
    if (!m.nameEnabled[i]) continue;
    ImGui::PushID(i);
    ImGui::SetNextItemWidth(180);
    const bool editable = m.nameEditable(i);
    ImGui::BeginDisabled(!editable);
    std::string name = m.names[i];
    if (nameInput("##name", name, names::kMaxNameCharacters, "Name (empty: Nobody)") && editable) m.names[i] = name;
    ImGui::EndDisabled();
    if (i < m.players) {
      ImGui::SameLine();
      platform::wrappedMessage(m.resultLines[i]);
    }
    nameRefusalLine(m.nameRefusal(i));
    ImGui::PopID();
  }
  ImGui::Separator();

  // The card.
  const std::string rowNames[ScorePanelModel::kCardRows] = {"Hole", "Yards", "Par", m.cardNames[0], m.cardNames[1],
                                                            m.cardNames[2], m.cardNames[3]};
  drawScoreCardTable(m.card, rowNames);

  // The hole pictures, nine to a row within what the panel may show (64 pixels at most).
  const float picture = std::clamp(
      std::floor((platform::messageWrapPos() - ImGui::GetCursorPosX() - 8 * ImGui::GetStyle().ItemSpacing.x) / 9), 24.0f,
      64.0f);
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 9; ++col) {
      if (col > 0) ImGui::SameLine();
      const unsigned name = m.pictureTexture[row][col];
      if (name != 0)
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(name)), ImVec2(picture, picture));
      else
        ImGui::Dummy(ImVec2(picture, picture));
    }
  }
  ImGui::Separator();

  ImGui::BeginDisabled(!m.namesTaken());
  if (ImGui::Button(m.buttonTitle.c_str())) view.releaseInput();
  ImGui::EndDisabled();
  ImGui::SameLine();
  if (ImGui::Button("Skip")) view.releaseInputSkip();
  ImGui::SameLine();
  if (ImGui::Button("Save Card Picture")) view.printPDF();
  if (!m.cardPictureMessage.empty()) platform::wrappedMessage(m.cardPictureMessage);
  ImGui::End();
}

}  // namespace view
