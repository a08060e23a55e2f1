#include "platform/media/ui_text_capture.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/bidi.h"
#include "platform/utf8.h"

namespace platform {

namespace {

std::vector<std::pair<const ImFontAtlas*, DrawnTextListener*>>& listeners() {
  static std::vector<std::pair<const ImFontAtlas*, DrawnTextListener*>> all;
  return all;
}

DrawnTextListener* listenerOf(const ImFontAtlas* atlas) {
  for (const auto& [a, listener] : listeners())
    if (a == atlas) return listener;
  return nullptr;
}

DrawnTextListener* listenerOf(const ImFont* font) { return font ? listenerOf(font->ContainerAtlas) : nullptr; }

// Whether the text holds a character a box holds as a stand-in: one beyond U+FFFF (a four-byte
// sequence) or one from U+E000 (EE 80 80) to U+F8FF (EF A3 BF).
bool holdsStandIns(const char* begin, const char* end) {
  for (const char* p = begin; p < end; ++p) {
    const unsigned char b = static_cast<unsigned char>(*p);
    if ((b & 0xF8) == 0xF0 || b == 0xEE) return true;
    if (b == 0xEF && p + 1 < end && static_cast<unsigned char>(p[1]) < 0xA4) return true;
  }
  return false;
}

// The text a box draws with its stand-ins in it, while it draws it.
struct HeldRange {
  const char* begin = nullptr;
  const char* end = nullptr;
};
HeldRange& heldRange() {
  thread_local HeldRange range;
  return range;
}

std::string& typedForBox() {
  static std::string typed;
  return typed;
}

struct Pasted {
  std::string text;
  bool cut = false;  // a beginning of a longer clipboard
};
Pasted& pastedForBox() {
  static Pasted pasted;
  return pasted;
}

}  // namespace

bool holdsStandIns(std::string_view text) { return holdsStandIns(text.data(), text.data() + text.size()); }

DrawingHeldText::DrawingHeldText(const char* begin, const char* end) { heldRange() = {begin, end}; }
DrawingHeldText::~DrawingHeldText() { heldRange() = {}; }

bool keepTypedPastTheLibrary(std::string_view text) {
  std::string printable = printableUtf8(text);
  if (!holdsStandIns(text) && printable == text) return false;
  typedForBox() += printable;
  return true;
}

std::string takeTypedForBox() { return std::exchange(typedForBox(), std::string()); }

const char* pasteForBox(std::string_view clipboard) {
  Pasted& pasted = pastedForBox();
  if (pasted.cut || pasted.text.size() >= kPastedBytes) return "";  // the box takes no more
  bool whole = false;
  pasted.text += printableUtf8Head(clipboard, kPastedBytes - pasted.text.size(), kPasteBytesRead, &whole);
  pasted.cut = !whole;
  return "";
}

std::string takePastedForBox(bool* cut) {
  Pasted taken = std::exchange(pastedForBox(), Pasted{});
  if (cut) *cut = taken.cut;
  return std::move(taken.text);
}

void listenToDrawnText(const ImFontAtlas* atlas, DrawnTextListener* listener) {
  auto& all = listeners();
  all.erase(std::remove_if(all.begin(), all.end(), [&](const auto& p) { return p.first == atlas; }), all.end());
  if (listener) all.emplace_back(atlas, listener);
}

namespace {

// The listener of the atlas the interface draws with now.
DrawnTextListener* interfaceListener() {
  return ImGui::GetCurrentContext() ? listenerOf(ImGui::GetIO().Fonts) : nullptr;
}

// Each character of `text` as `map` gives it (0: left as it is).
template <typename Map>
std::string mapped(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t from = at;
    const char32_t c = nextCharacter(text, at);
    const char32_t to = map(c);
    char bytes[5] = {};
    if (to == 0)
      out.append(text.substr(from, at - from));
    else
      out += ImTextCharToUtf8(bytes, to);
  }
  return out;
}

}  // namespace

std::string heldText(std::string_view text) {
  DrawnTextListener* listener = interfaceListener();
  if (!listener || !holdsStandIns(text.data(), text.data() + text.size())) return std::string(text);
  return mapped(text, [listener](char32_t c) -> char32_t {
    if (!heldAsStandIn(c)) return 0;
    const char32_t standIn = listener->heldAs(c);
    return standIn != 0 ? standIn : kReplacementCharacter;
  });
}

void keepHeldWhileEdited() {
  DrawnTextListener* listener = interfaceListener();
  if (!listener) return;
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  if (g.ActiveId == 0 || g.InputTextState.ID != g.ActiveId) return;
  const ImVector<char>& initial = g.InputTextState.InitialTextA;
  const std::string_view text(initial.Data, static_cast<std::size_t>(initial.Size));
  const std::string_view held = text.substr(0, std::min(text.size(), text.find('\0')));
  for (std::size_t at = 0; at < held.size();)
    if (const char32_t c = nextCharacter(held, at); c >= 0xE000 && c <= 0xF8FF) listener->keepHeld(c);
}

std::string typedText(std::string_view held) {
  DrawnTextListener* listener = interfaceListener();
  if (!listener) return std::string(held);
  return mapped(held, [listener](char32_t c) -> char32_t {
    return c >= 0xE000 && c <= 0xF8FF ? listener->heldCharacter(c) : 0;
  });
}

}  // namespace platform

// The library's own functions, reached through the names the linker gives them under --wrap.
extern void realAddTextWithFont(ImDrawList* list, const ImFont* font, float size, const ImVec2& pos, ImU32 col,
                                const char* begin, const char* end, float wrapWidth, const ImVec4* clip)
    __asm__("__real__ZN10ImDrawList7AddTextEPK6ImFontfRK6ImVec2jPKcS7_fPK6ImVec4");
extern void realAddText(ImDrawList* list, const ImVec2& pos, ImU32 col, const char* begin, const char* end)
    __asm__("__real__ZN10ImDrawList7AddTextERK6ImVec2jPKcS4_");
extern ImVec2 realCalcTextSizeA(const ImFont* font, float size, float maxWidth, float wrapWidth, const char* begin,
                                const char* end, const char** remaining)
    __asm__("__real__ZNK6ImFont13CalcTextSizeAEfffPKcS1_PS1_");

namespace {

// The text of the field being edited: drawn as typed, so that the cursor stands where the
// library puts it.
bool beingEdited(const char* text) {
  const ImGuiContext* g = ImGui::GetCurrentContext();
  if (!g || g->ActiveId == 0 || g->InputTextState.ID != g->ActiveId) return false;
  const ImVector<char>& typed = g->InputTextState.TextA;
  return typed.Data && text >= typed.Data && text < typed.Data + typed.Size;
}

// Text goes to the library composed and in drawing order (platform/bidi.h), with the atlas's
// characters in the place of those beyond U+FFFF. `drawn` holds it when it is not the text itself.
void drawable(const ImFont* font, const char*& begin, const char*& end, std::string& drawn) {
  if (!begin) return;
  if (!end) end = begin + std::strlen(begin);
  if (beingEdited(begin)) return;
  // A box's own text holds its stand-ins already (every private-use character in it is one).
  const platform::HeldRange& held = platform::heldRange();
  const bool heldText = held.begin && begin >= held.begin && begin < held.end;
  if (platform::drawnForm(std::string_view(begin, static_cast<std::size_t>(end - begin)), &drawn)) {
    begin = drawn.data();
    end = begin + drawn.size();
  }
  if (heldText || !platform::holdsStandIns(std::string_view(begin, static_cast<std::size_t>(end - begin)))) return;
  platform::DrawnTextListener* listener = platform::listenerOf(font);
  std::string standing;
  if (!listener || !listener->standIns(std::string_view(begin, static_cast<std::size_t>(end - begin)), &standing))
    return;
  drawn = std::move(standing);
  begin = drawn.data();
  end = begin + drawn.size();
}

void drawText(ImDrawList& list, const ImFont* font, const char*& begin, const char*& end) {
  thread_local std::string drawn;
  if (!font && list._Data) font = list._Data->Font;
  drawable(font, begin, end, drawn);
  if (platform::DrawnTextListener* listener = begin ? platform::listenerOf(font) : nullptr)
    listener->drawnText(*font, begin, end);
}

}  // namespace

// ImDrawList::AddText(const ImFont*, float, const ImVec2&, ImU32, const char*, const char*, float, const ImVec4*)
extern "C" void __wrap__ZN10ImDrawList7AddTextEPK6ImFontfRK6ImVec2jPKcS7_fPK6ImVec4(
    ImDrawList* list, const ImFont* font, float size, const ImVec2& pos, ImU32 col, const char* begin,
    const char* end, float wrapWidth, const ImVec4* clip) {
  drawText(*list, font, begin, end);
  realAddTextWithFont(list, font, size, pos, col, begin, end, wrapWidth, clip);
}

// ImDrawList::AddText(const ImVec2&, ImU32, const char*, const char*)
extern "C" void __wrap__ZN10ImDrawList7AddTextERK6ImVec2jPKcS4_(ImDrawList* list, const ImVec2& pos, ImU32 col,
                                                                const char* begin, const char* end) {
  drawText(*list, nullptr, begin, end);
  realAddText(list, pos, col, begin, end);
}

// ImFont::CalcTextSizeA(float, float, float, const char*, const char*, const char**) const: the
// text measured as it is drawn. A caller that asks where the text stopped (`remaining`, a place
// in its own text) has it measured as it stands.
extern "C" ImVec2 __wrap__ZNK6ImFont13CalcTextSizeAEfffPKcS1_PS1_(const ImFont* font, float size, float maxWidth,
                                                                  float wrapWidth, const char* begin,
                                                                  const char* end, const char** remaining) {
  thread_local std::string drawn;
  if (!remaining) drawable(font, begin, end, drawn);
  return realCalcTextSizeA(font, size, maxWidth, wrapWidth, begin, end, remaining);
}
