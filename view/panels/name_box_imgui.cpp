// The name boxes drawn with Dear ImGui: a text box that keeps its count of characters, and the
// warning line under it.
#include <imgui.h>

#include <algorithm>
#include <vector>

#include "platform/media/panel_text.h"
#include "view/panels/name_box.h"

namespace view {

namespace {

// Room for the most characters a box holds in any script: a character as a player counts it may
// take many bytes (a letter with its marks, a joined emoji family).
constexpr size_t kNameBufferBytes = 1024;

// Dear ImGui limits a box's bytes only: after each edit the text is cut back to the characters
// the box holds.
int keepCharacters(ImGuiInputTextCallbackData* data) {
  const int most = *static_cast<const int*>(data->UserData);
  const std::string text(data->Buf, static_cast<size_t>(data->BufTextLen));
  const std::string kept = names::cutToCharacters(text, most);
  if (kept.size() < text.size())
    data->DeleteChars(static_cast<int>(kept.size()), static_cast<int>(text.size() - kept.size()));
  return 0;
}

}  // namespace

bool nameInput(const char* id, std::string& text, int maxCharacters, const char* hint) {
  std::vector<char> buffer(std::max(kNameBufferBytes, text.size() + 1), '\0');
  text.copy(buffer.data(), buffer.size() - 1);
  int most = maxCharacters;
  const ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackEdit;
  const bool edited = hint ? ImGui::InputTextWithHint(id, hint, buffer.data(), buffer.size(), flags, keepCharacters, &most)
                           : ImGui::InputText(id, buffer.data(), buffer.size(), flags, keepCharacters, &most);
  if (!edited) return false;
  text = names::cutToCharacters(buffer.data(), maxCharacters);
  return true;
}

void nameRefusalLine(const std::string& why, float wrapWidth) {
  if (why.empty()) return;
  const ImVec4 warning(1.0f, 0.55f, 0.35f, 1.0f);
  platform::wrappedMessage(why, &warning, wrapWidth);
}

std::string fittedName(const std::string& text, float width) {
  return cutWithEllipsis(text, [width](const std::string& t) {
    return ImGui::CalcTextSize(t.c_str(), t.c_str() + t.size()).x <= width;
  });
}

}  // namespace view
