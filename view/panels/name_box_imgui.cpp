// The name boxes drawn with Dear ImGui: a text box that keeps its count of characters, and the
// warning line under it.
#include <imgui.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/media/panel_text.h"
#include "platform/media/ui_text_capture.h"
#include "platform/utf8.h"
#include "view/panels/name_box.h"

namespace view {

namespace {

// Room for any name the rule takes as the box holds it, and for as much again typed or pasted
// into it before the edit is cut back to the characters the box holds.
constexpr size_t kNameBufferBytes = 2 * static_cast<size_t>(names::kMaxKeptNameBytes) + 1;

// What a box takes of a text typed or pasted into it, as the box holds it: the text's first
// characters, whole, as many as the box holds (`most`) and as fit in `room` bytes. Only a beginning
// as long as the room is looked at, so that a paste of any length costs no more than a name.
std::string fittingText(std::string_view typed, int most, size_t room) {
  const std::string_view head = platform::utf8Head(typed, room);
  // A beginning cut from a longer text may end inside its last character: that one is not taken.
  const int whole = names::nameCharacters(head) - (head.size() < typed.size() ? 1 : 0);
  // Held, a character takes no more bytes than typed (a stand-in for one beyond U+FFFF takes 3).
  return platform::heldText(names::cutToCharacters(head, std::min(most, whole)));
}

// Dear ImGui limits a box's bytes only: after each edit the text is cut back to the characters
// the box holds.
// The box holds characters beyond U+FFFF as their stand-ins (platform::heldText): they are counted
// as the characters they stand for.
int keepCharacters(ImGuiInputTextCallbackData* data) {
  const int most = *static_cast<const int*>(data->UserData);
  // What was pasted, or typed with characters beyond U+FFFF, which the library lets through only
  // this way: put in at the cursor, over the selection, cut to what the box holds as typed text
  // is (the library would refuse the whole of a paste longer than its buffer).
  bool changed = data->EventFlag == ImGuiInputTextFlags_CallbackEdit;
  if (const std::string typed = platform::takeTypedForBox(); !typed.empty()) {
    changed = true;
    if (data->HasSelection()) {
      const int from = std::min(data->SelectionStart, data->SelectionEnd);
      data->DeleteChars(from, std::abs(data->SelectionEnd - data->SelectionStart));
      data->CursorPos = from;
    }
    const std::string held = fittingText(typed, most, static_cast<size_t>(data->BufSize - 1 - data->BufTextLen));
    if (!held.empty()) data->InsertChars(data->CursorPos, held.c_str(), held.c_str() + held.size());
    data->SelectionStart = data->SelectionEnd = data->CursorPos;
  }
  if (!changed) return 0;  // called in every frame the box is typed in: the count holds
  const std::string held(data->Buf, static_cast<size_t>(data->BufTextLen));
  const std::string typed = platform::typedText(held);
  const std::string kept = names::cutToCharacters(typed, most);
  if (kept.size() < typed.size()) {
    const size_t keptHeld = platform::heldText(kept).size();  // a beginning of `held`
    data->DeleteChars(static_cast<int>(keptHeld), static_cast<int>(held.size() - keptHeld));
  }
  return 0;
}

}  // namespace

bool nameInput(const char* id, std::string& text, int maxCharacters, const char* hint) {
  const std::string held = platform::heldText(text);
  std::vector<char> buffer(std::max(kNameBufferBytes, held.size() + 1), '\0');
  held.copy(buffer.data(), buffer.size() - 1);
  int most = maxCharacters;
  const ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackEdit | ImGuiInputTextFlags_CallbackAlways;
  const bool edited = hint ? ImGui::InputTextWithHint(id, hint, buffer.data(), buffer.size(), flags, keepCharacters, &most)
                           : ImGui::InputText(id, buffer.data(), buffer.size(), flags, keepCharacters, &most);
  if (!edited) return false;
  text = names::cutToCharacters(platform::typedText(buffer.data()), maxCharacters);
  return true;
}

void nameRefusalLine(const std::string& why, float wrapWidth) {
  if (why.empty()) return;
  const ImVec4 warning(1.0f, 0.55f, 0.35f, 1.0f);
  platform::wrappedMessage(why, &warning, wrapWidth);
}

std::string fittedName(const std::string& text, float width) {
  auto measure = [](const std::string& t) { return ImGui::CalcTextSize(t.c_str(), t.c_str() + t.size()).x; };
  const float whole = measure(text);
  if (whole <= width) return text;
  // A panel draws its names in every frame: a name cut once for its place (in this font, at this
  // size; its whole width changes with the glyphs the atlas has) is kept, not cut again.
  using Key = std::tuple<const ImFont*, float, float, float, std::string>;
  static std::map<Key, std::string> kept;
  Key key{ImGui::GetFont(), ImGui::GetFontSize(), width, whole, text};
  if (const auto it = kept.find(key); it != kept.end()) return it->second;
  std::string cut = cutWithEllipsis(text, [&](const std::string& t) { return measure(t) <= width; });
  if (kept.size() >= 256) kept.clear();
  kept.emplace(std::move(key), cut);
  return cut;
}

}  // namespace view
