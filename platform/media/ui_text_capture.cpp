#include "platform/media/ui_text_capture.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/bidi.h"

namespace platform {

namespace {

std::vector<std::pair<const ImFontAtlas*, DrawnTextListener*>>& listeners() {
  static std::vector<std::pair<const ImFontAtlas*, DrawnTextListener*>> all;
  return all;
}

void show(const ImDrawList& list, const ImFont* font, const char* begin, const char* end) {
  auto& all = listeners();
  if (all.empty() || !begin) return;
  if (!font && list._Data) font = list._Data->Font;
  if (!font || !font->ContainerAtlas) return;
  for (const auto& [atlas, listener] : all)
    if (atlas == font->ContainerAtlas) {
      listener->drawnText(*font, begin, end ? end : begin + std::strlen(begin));
      return;
    }
}

}  // namespace

void listenToDrawnText(const ImFontAtlas* atlas, DrawnTextListener* listener) {
  auto& all = listeners();
  all.erase(std::remove_if(all.begin(), all.end(), [&](const auto& p) { return p.first == atlas; }), all.end());
  if (listener) all.emplace_back(atlas, listener);
}

}  // namespace platform

// The library's own functions, reached through the names the linker gives them under --wrap.
extern void realAddTextWithFont(ImDrawList* list, const ImFont* font, float size, const ImVec2& pos, ImU32 col,
                                const char* begin, const char* end, float wrapWidth, const ImVec4* clip)
    __asm__("__real__ZN10ImDrawList7AddTextEPK6ImFontfRK6ImVec2jPKcS7_fPK6ImVec4");
extern void realAddText(ImDrawList* list, const ImVec2& pos, ImU32 col, const char* begin, const char* end)
    __asm__("__real__ZN10ImDrawList7AddTextERK6ImVec2jPKcS4_");

namespace {

// The text of the field being edited: drawn as typed, so that the cursor stands where the
// library puts it.
bool beingEdited(const char* text) {
  const ImGuiContext* g = ImGui::GetCurrentContext();
  if (!g || g->ActiveId == 0 || g->InputTextState.ID != g->ActiveId) return false;
  const ImVector<char>& typed = g->InputTextState.TextA;
  return typed.Data && text >= typed.Data && text < typed.Data + typed.Size;
}

// Text goes to the library composed and in drawing order (platform/bidi.h).
void drawingOrder(const char*& begin, const char*& end) {
  thread_local std::string drawn;
  if (!begin) return;
  if (!end) end = begin + std::strlen(begin);
  if (beingEdited(begin) || !platform::drawnForm(std::string_view(begin, static_cast<std::size_t>(end - begin)), &drawn))
    return;
  begin = drawn.data();
  end = begin + drawn.size();
}

}  // namespace

// ImDrawList::AddText(const ImFont*, float, const ImVec2&, ImU32, const char*, const char*, float, const ImVec4*)
extern "C" void __wrap__ZN10ImDrawList7AddTextEPK6ImFontfRK6ImVec2jPKcS7_fPK6ImVec4(
    ImDrawList* list, const ImFont* font, float size, const ImVec2& pos, ImU32 col, const char* begin,
    const char* end, float wrapWidth, const ImVec4* clip) {
  drawingOrder(begin, end);
  platform::show(*list, font, begin, end);
  realAddTextWithFont(list, font, size, pos, col, begin, end, wrapWidth, clip);
}

// ImDrawList::AddText(const ImVec2&, ImU32, const char*, const char*)
extern "C" void __wrap__ZN10ImDrawList7AddTextERK6ImVec2jPKcS4_(ImDrawList* list, const ImVec2& pos, ImU32 col,
                                                                const char* begin, const char* end) {
  drawingOrder(begin, end);
  platform::show(*list, nullptr, begin, end);
  realAddText(list, pos, col, begin, end);
}
