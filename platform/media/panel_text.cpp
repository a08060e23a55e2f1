#include "platform/media/panel_text.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace platform {

namespace {

// The margin fitNextPanel keeps round a panel.
constexpr float kPanelMargin = 8.0f;

// A row of a key table: the indent, the key and its meaning.
struct KeyRow {
  std::string_view indent, key, meaning;
};

bool keyRow(std::string_view line, KeyRow* row) {
  const size_t start = line.find_first_not_of(" \t");
  if (start == 0 || start == std::string_view::npos) return false;
  const size_t gap = line.find("  ", start);
  if (gap == std::string_view::npos) return false;
  const size_t meaning = line.find_first_not_of(" \t", gap);
  if (meaning == std::string_view::npos) return false;
  *row = KeyRow{line.substr(0, start), line.substr(start, gap - start), line.substr(meaning)};
  return true;
}

void wrappedRun(std::string_view text) {
  ImGui::PushTextWrapPos(messageWrapPos());
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopTextWrapPos();
}

float width(std::string_view text) { return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x; }

}  // namespace

float messageWrapPos(float widest) {
  const ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImGuiStyle& style = ImGui::GetStyle();
  const float cursor = window->DC.CursorPos.x;
  // The right edge of what the window shows, on the screen, when it is not scrolled sideways.
  const float origin = window->Pos.x - window->Scroll.x;
  float edge = window->WorkRect.Max.x;
  if (window->Flags & ImGuiWindowFlags_AlwaysAutoResize) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    const float room = vp->WorkSize.x - 2 * kPanelMargin - 2 * window->WindowPadding.x - style.ScrollbarSize -
                       2 * window->WindowBorderSize;
    edge = origin + window->WindowPadding.x + room;
  }
  float wrap = edge;
  if (widest > 0) wrap = std::min(wrap, cursor + widest);
  // Never at or before the cursor: a wrap position of 0 or less would mean none at all.
  wrap = std::max(wrap, cursor + ImGui::GetFontSize());
  return wrap - origin;
}

void wrappedMessage(const std::string& text, const ImVec4* colour, float widest) {
  if (colour) ImGui::PushStyleColor(ImGuiCol_Text, *colour);
  ImGui::PushTextWrapPos(messageWrapPos(widest));
  ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
  ImGui::PopTextWrapPos();
  if (colour) ImGui::PopStyleColor();
}

void flowingText(const std::string& text) {
  std::vector<std::string_view> lines;
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    at = end + 1;
  }
  if (!text.empty() && text.back() == '\n') lines.pop_back();
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  const float left = ImGui::GetCursorPosX();
  float keys = 0;  // the key column of the table the line stands in
  bool inTable = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    KeyRow row;
    const bool tableRow = keyRow(line, &row);
    if (tableRow && !inTable) {
      // The keys of the rows that stand together share one column.
      keys = 0;
      KeyRow next;
      for (size_t j = i; j < lines.size() && keyRow(lines[j], &next); ++j) keys = std::max(keys, width(next.key));
    }
    inTable = tableRow;
    if (line.find_first_not_of(" \t") == std::string_view::npos) {
      ImGui::Dummy(ImVec2(0, ImGui::GetTextLineHeight() * 0.5f));  // paragraphs part by half a line
    } else if (tableRow) {
      const float indent = width(row.indent);
      ImGui::SetCursorPosX(left + indent);
      ImGui::TextUnformatted(row.key.data(), row.key.data() + row.key.size());
      ImGui::SameLine(left + indent + keys + 2 * gap);
      wrappedRun(row.meaning);
    } else if (line.size() > 2 && line[0] == '-' && line[1] == ' ') {
      ImGui::TextUnformatted("-");
      ImGui::SameLine();
      wrappedRun(line.substr(line.find_first_not_of(' ', 1)));  // not blank: something follows "- "
    } else {
      const size_t start = line.find_first_not_of(" \t");
      if (start > 0) ImGui::SetCursorPosX(left + width(line.substr(0, start)));
      wrappedRun(line.substr(start));
    }
  }
}

}  // namespace platform
