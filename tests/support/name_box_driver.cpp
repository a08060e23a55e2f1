/*
 * Drives view::nameInput inside a private ImGui context, one frame at a time, with SDL scan codes,
 * Ctrl and Shift flags, text events and a clipboard shaped as the game window shapes them. The
 * constructor builds the context, the fonts, the recorder, the key map and the clipboard
 * callbacks. It then runs two frames so the box holds the keyboard. Each action (press, type,
 * paste, restart) ends in frame(), which resets the keys, routes typed text, draws the panel on
 * both sides of the box's window and renders. Every method that touches ImGui makes this driver's
 * context current first.
 */
#include "tests/support/name_box_driver.h"

#include <SDL_scancode.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <utility>

#include "platform/media/ui_fonts.h"
#include "view/panels/name_box.h"

namespace testsupport {

NameBoxDriver::NameBoxDriver(std::string text, int most, bool glyphs, int standIns)
    : text_(std::move(text)), most_(most), glyphs_(glyphs) {
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // With no ini file name the library neither reads nor writes saved window positions.
  io.IniFilename = nullptr;
  // The display must have a size before NewFrame; 800x600 holds both windows frame() places (780
  // wide, at y 0 and y 220).
  io.DisplaySize = ImVec2(800, 600);
  fonts_ = std::make_unique<platform::UiFonts>(*io.Fonts, standIns);
  // The recorder gets its fonts pointer before it is registered as a listener, because each of its
  // forwarding methods dereferences it.
  recorder_.fonts = fonts_.get();
  platform::listenToDrawnText(io.Fonts, &recorder_);
  // The keys as the game window's interface backend maps them (SDL scan codes).
  const std::pair<ImGuiKey, int> keys[] = {
      {ImGuiKey_Tab, SDL_SCANCODE_TAB},         {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
      {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT}, {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
      {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},   {ImGuiKey_PageUp, SDL_SCANCODE_PAGEUP},
      {ImGuiKey_PageDown, SDL_SCANCODE_PAGEDOWN}, {ImGuiKey_Home, SDL_SCANCODE_HOME},
      {ImGuiKey_End, SDL_SCANCODE_END},         {ImGuiKey_Insert, SDL_SCANCODE_INSERT},
      {ImGuiKey_Delete, SDL_SCANCODE_DELETE},   {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
      {ImGuiKey_Space, SDL_SCANCODE_SPACE},     {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
      {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},   {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER},
      {ImGuiKey_A, SDL_SCANCODE_A},             {ImGuiKey_C, SDL_SCANCODE_C},
      {ImGuiKey_V, SDL_SCANCODE_V},             {ImGuiKey_X, SDL_SCANCODE_X},
      {ImGuiKey_Y, SDL_SCANCODE_Y},             {ImGuiKey_Z, SDL_SCANCODE_Z},
  };
  // KeyMap sends each ImGuiKey to a scan code, so setting io.KeysDown[scancode] in frame() is what
  // the library reads as that key.
  for (const auto& [key, scancode] : keys) io.KeyMap[key] = scancode;
  // The clipboard as the game window hands it to the library and takes it back.
  io.ClipboardUserData = &clipboard;
  // The user data is the public clipboard string: reading passes it through pasteForBox, and
  // writing stores typedText of the copied text, with null taken as "".
  io.GetClipboardTextFn = [](void* text) { return platform::pasteForBox(*static_cast<std::string*>(text)); };
  io.SetClipboardTextFn = [](void* text, const char* copied) {
    *static_cast<std::string*>(text) = platform::typedText(copied ? copied : "");
  };
  frame({}, -1, 0, true);  // the keyboard sent to the box, as a click or Tab sends it
  // The focus request made in the frame before takes hold in this one, so the box is active once
  // construction ends.
  frame();
}

NameBoxDriver::~NameBoxDriver() {
  ImGui::SetCurrentContext(context_);
  // UiFonts was built on this context's atlas, so it goes before the context that owns the atlas
  // is destroyed.
  fonts_.reset();
  ImGui::DestroyContext(context_);
}

void NameBoxDriver::press(int scancode, unsigned mods) {
  // The key is down for one frame; the bare frame after it is the release.
  frame({}, scancode, mods);
  frame();
}

void NameBoxDriver::type(const std::string& typed) { frame({typed}); }

void NameBoxDriver::paste(std::string text) {
  // Set before the key press, so the Ctrl+V frame's clipboard read finds it.
  clipboard = std::move(text);
  press(SDL_SCANCODE_V, kCtrl);
}

void NameBoxDriver::restart(std::string text, int most) {
  // A frame without the box, so no widget keeps the box's active id alive and the library lets go
  // of it before the text and limit change.
  frame({}, -1, 0, false, false);
  text_ = std::move(text);
  most_ = most;
  frame({}, -1, 0, true);
  frame();
}

void NameBoxDriver::drawNewCharacters(int count, const std::set<char32_t>& avoid) {
  panel.clear();
  // nextNew_ carries on from where the last call stopped, so characters are new across calls; k
  // counts only characters taken.
  for (int k = 0; k < count; ++nextNew_) {
    // Past U+10FFFD it wraps back to U+F0000, the start of plane 15.
    if (nextNew_ > 0x10FFFD) nextNew_ = 0xF0000;
    // Low 16 bits of FFFE or FFFF are skipped, so 0xFFFFE and 0xFFFFF are passed over and 0x100000
    // is taken next.
    if (avoid.count(nextNew_) || (nextNew_ & 0xFFFE) == 0xFFFE) continue;
    // Zeroed so the UTF-8 bytes written (at most four) end as a C string.
    char bytes[5] = {};
    panel += ImTextCharToUtf8(bytes, static_cast<unsigned>(nextNew_));
    ++k;
  }
}

std::string NameBoxDriver::libraryText() const {
  ImGui::SetCurrentContext(context_);
  const ImGuiContext& g = *context_;
  // "" unless the last frame left the box active and the library's edit state belongs to the
  // active id.
  if (!active_ || g.InputTextState.ID != g.ActiveId) return std::string();
  const ImGuiInputTextState& state = g.InputTextState;
  // Room for three bytes per held unit plus a terminator; the string is then cut to the length
  // ImTextStrToUtf8 returns.
  std::string held(static_cast<size_t>(state.CurLenW) * 3 + 1, '\0');
  held.resize(static_cast<size_t>(ImTextStrToUtf8(held.data(), static_cast<int>(held.size()), state.TextW.Data,
                                                  state.TextW.Data + state.CurLenW)));
  return platform::typedText(held);
}

std::string NameBoxDriver::drawn() const {
  std::string all;
  for (const std::string& t : recorder_.drawn) all += t + "\n";
  return all;
}

// Each string is recorded, then passed on so the fonts see it as well.
void NameBoxDriver::Recorder::drawnText(const ImFont& font, const char* begin, const char* end) {
  drawn.emplace_back(begin, end);
  fonts->drawnText(font, begin, end);
}
// These forward to the UiFonts the constructor made.
bool NameBoxDriver::Recorder::standIns(std::string_view text, std::string* out) { return fonts->standIns(text, out); }
char32_t NameBoxDriver::Recorder::heldAs(char32_t c) { return fonts->heldAs(c); }
char32_t NameBoxDriver::Recorder::heldCharacter(char32_t standIn) const { return fonts->heldCharacter(standIn); }
void NameBoxDriver::Recorder::keepHeld(char32_t standIn) { fonts->keepHeld(standIn); }

void NameBoxDriver::frame(const std::vector<std::string>& typed, int scancode, unsigned mods, bool focus, bool box) {
  ImGui::SetCurrentContext(context_);
  // The refresh comes before NewFrame, so what the last frame drew is taken in before this frame
  // draws.
  if (glyphs_) fonts_->refresh();
  // Cleared so drawn() holds only this frame's strings.
  recorder_.drawn.clear();
  ImGuiIO& io = ImGui::GetIO();
  io.DeltaTime = 1.0f / 60.0f;
  // All keys up, then only the given one down, so a key lasts exactly one frame.
  for (bool& down : io.KeysDown) down = false;
  if (scancode >= 0) io.KeysDown[scancode] = true;
  io.KeyCtrl = (mods & kCtrl) != 0;
  io.KeyShift = (mods & kShift) != 0;
  // Only Ctrl and Shift come from mods.
  io.KeyAlt = io.KeySuper = false;
  // The window's event pump: what the library's boxes cannot hold as it is goes past it.
  platform::takeTypedForBox();
  platform::takePastedForBox();
  for (const std::string& piece : typed) {
    const std::string_view t(piece.c_str());  // a text event's text ends at its first zero byte
    // A piece keepTypedPastTheLibrary takes never reaches the library as characters.
    if (!platform::keepTypedPastTheLibrary(t)) io.AddInputCharactersUTF8(t.data());
  }
  ImGui::NewFrame();
  const auto drawPanel = [this](const char* name) {
    if (panel.empty()) return;
    ImGui::SetNextWindowPos(ImVec2(0, 220));
    ImGui::SetNextWindowSize(ImVec2(780, 300));
    // The panel takes no input and no focus, so it never takes the keyboard from the box.
    ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoInputs);
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(panel.c_str(), panel.c_str() + panel.size());
    ImGui::PopTextWrapPos();
    ImGui::End();
  };
  drawPanel("Scores");
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(780, 200));
  ImGui::Begin("Names");
  ImGui::SetNextItemWidth(-1.0f);
  // False unless the box is drawn this frame and holds the active id.
  active_ = false;
  if (box) {
    if (focus) ImGui::SetKeyboardFocusHere();
    view::nameInput("##name", text_, most_);
    // (Asking the window for an id keeps a widget of that id alive: only while the box is there.)
    active_ = ImGui::GetActiveID() == ImGui::GetID("##name");
  }
  ImGui::End();
  drawPanel("More scores");
  ImGui::Render();
}

}  // namespace testsupport
