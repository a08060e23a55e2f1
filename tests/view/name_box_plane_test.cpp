// A name box and characters beyond U+FFFF: the interface library holds 16-bit characters and
// would turn each of them into U+FFFD at the first edit, or drop it when typed or pasted. The box
// holds them as the stand-ins its atlas draws them with, takes them typed and pasted past the
// library, and gives the name back whole. A paste of any length is cut as typed text is.
#include <SDL_scancode.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <memory>
#include <set>
#include <string>

#include "platform/media/ui_fonts.h"
#include "platform/media/ui_text_capture.h"
#include "tests/names/name_table.h"
#include "tests/support/name_box_driver.h"
#include "tests/support/drawn_glyph.h"
#include "view/panels/name_box.h"

namespace {

const std::string kGrin = "\xf0\x9f\x98\x80";    // 😀
const std::string kAdlam = "\xf0\x9e\xa4\x80";   // 𞤀

constexpr int kEndKey = 100;
constexpr int kVKey = 101;

struct Interface {
  Interface() {
    context = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().DisplaySize = ImVec2(800, 600);
    fonts = std::make_unique<platform::UiFonts>(*ImGui::GetIO().Fonts);
    // The clipboard as the game window hands it to the library.
    ImGui::GetIO().ClipboardUserData = &clipboard;
    ImGui::GetIO().GetClipboardTextFn = [](void* text) {
      return platform::pasteForBox(*static_cast<const std::string*>(text));
    };
  }
  ~Interface() {
    fonts.reset();
    ImGui::DestroyContext(context);
  }
  // One frame with the box (`focus`: the keyboard sent to it; `end`: the End key down; `paste`:
  // Ctrl+V down, pasting `clipboard`); `typed` comes as the window's event pump hands it on (to
  // the library, or past it when it holds what the library's boxes cannot hold as it is).
  void frame(std::string& name, const std::string& typed = {}, bool focus = false, bool end = false,
             bool paste = false, int most = names::kMaxNameCharacters) {
    fonts->refresh();
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = 1.0f / 60.0f;
    io.KeyMap[ImGuiKey_End] = kEndKey;
    io.KeysDown[kEndKey] = end;
    io.KeyMap[ImGuiKey_V] = kVKey;
    io.KeysDown[kVKey] = paste;
    io.KeyCtrl = paste;
    ImGui::NewFrame();
    platform::takeTypedForBox();
    if (!typed.empty() && !platform::keepTypedPastTheLibrary(typed))
      ImGui::GetIO().AddInputCharactersUTF8(typed.c_str());
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(780, 200));
    ImGui::Begin("Names");
    ImGui::SetNextItemWidth(-1.0f);
    if (focus) ImGui::SetKeyboardFocusHere();
    view::nameInput("##name", name, most);
    ImGui::End();
    ImGui::Render();
  }
  // Whether the last frame drew the glyph that stands in for c.
  bool drew(char32_t c) const { return testsupport::drewGlyph(fonts->standInFor(c)); }
  ImGuiContext* context = nullptr;
  std::unique_ptr<platform::UiFonts> fonts;
  std::string clipboard;
};

TEST(NameBoxBeyondThePlane, AnEditTypingOrPastingKeepsEveryCharacter) {
  Interface ui;
  const std::string name = "Jo" + nametable::kFamily + nametable::kEngland + kAdlam;
  const std::string held = platform::heldText(name);
  EXPECT_EQ(held.find('\xf0'), std::string::npos) << "no four-byte character is handed to the library";
  EXPECT_EQ(platform::typedText(held), name);

  // Typed (and pasted) at the end of the box: what was there stays, what comes is put in whole.
  std::string box = name;
  ui.frame(box, {}, true);
  ui.frame(box);
  ui.frame(box);
  ui.frame(box, {}, false, true);
  ui.frame(box);
  EXPECT_EQ(box, name) << "opening the box changes nothing";
  ui.frame(box, "x");
  ui.frame(box, kGrin);
  ui.frame(box);
  EXPECT_EQ(box, name + "x" + kGrin);
  ui.frame(box, kAdlam + nametable::kFamily);
  ui.frame(box);
  EXPECT_EQ(box, name + "x" + kGrin + kAdlam + nametable::kFamily);
  EXPECT_EQ(box.find("\xef\xbf\xbd"), std::string::npos) << "nothing was lost to U+FFFD";
  // The box being typed in draws them, as every other text is drawn.
  EXPECT_TRUE(ImGui::GetIO().WantTextInput) << "the box is being typed in";
  for (const char32_t c : {0x1F600u, 0x1E900u, 0x1F468u}) EXPECT_TRUE(ui.drew(c)) << static_cast<unsigned>(c);
  EXPECT_TRUE(ui.fonts->missing().empty());
  // The box still holds no more than a name's characters, as the player counts them.
  for (int i = 0; i < 30; ++i) ui.frame(box, kGrin);
  ui.frame(box);
  EXPECT_EQ(names::nameCharacters(box), names::kMaxNameCharacters);
  EXPECT_EQ(box.rfind(kGrin), box.size() - kGrin.size());

  // Outside the interface a text is as it is.
  ImGui::SetCurrentContext(nullptr);
  EXPECT_EQ(platform::heldText(name), name);
  ImGui::SetCurrentContext(ui.context);
}

// Ctrl+V in a box: the clipboard's text, however long, is cut as typed text is, to the first
// characters the box holds (whole: an emoji family is kept or left whole), with or without
// characters beyond U+FFFF; put in at the cursor, or over the selection a box has when the
// keyboard is sent to it. The library alone would refuse a paste longer than its buffer.
TEST(NameBoxBeyondThePlane, APasteOfAnyLengthIsCutAsTypedTextIs) {
  const std::string letters = nametable::repeated("abcdefghij", 1000);  // 10,000 characters
  struct Case {
    const char* what;
    std::string before, clipboard;
    bool overSelection;
    int most;
    std::string after;
  } cases[] = {
      {"10,000 letters into an empty box", "", letters, false, 20, letters.substr(0, 20)},
      {"10,000 letters after a name", "Jo", letters, false, 20, "Jo" + letters.substr(0, 18)},
      {"10,000 letters into the tournament's box", "", letters, false, view::kTournamentNameCharacters,
       letters.substr(0, 15)},
      {"10,000 letters over the selected name", "Jo", letters, true, 20, letters.substr(0, 20)},
      {"500 letters", "", letters.substr(0, 500), false, 20, letters.substr(0, 20)},
      {"10,000 grins after a name", "Jo", nametable::repeated(kGrin, 10000), false, 20,
       "Jo" + nametable::repeated(kGrin, 18)},
      {"10,000 families over the selected name", "Jo", nametable::repeated(nametable::kFamily, 10000), true, 20,
       nametable::repeated(nametable::kFamily, 20)},
      {"letters and characters beyond U+FFFF", "", nametable::repeated("a" + kAdlam + nametable::kEngland, 4000),
       false, 20, nametable::repeated("a" + kAdlam + nametable::kEngland, 6) + "a" + kAdlam},
      {"a full box keeps its name", nametable::repeated(nametable::kFamily, 20), letters, false, 20,
       nametable::repeated(nametable::kFamily, 20)},
      {"line breaks are left out, as the library leaves them", "", "Ann\nLee\r\n\tBo", false, 20, "AnnLeeBo"},
      {"one letter with more marks than the box has room for", "", "a" + nametable::repeated("\u0301", 10000),
       false, 20, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Interface ui;
    std::string box = c.before;
    ui.frame(box, {}, true, false, false, c.most);  // the keyboard sent to the box: its name selected
    ui.frame(box, {}, false, false, false, c.most);
    ui.frame(box, {}, false, false, false, c.most);
    ui.frame(box, {}, false, !c.overSelection, false, c.most);  // End: the cursor after the name
    ui.frame(box, {}, false, false, false, c.most);
    ui.clipboard = c.clipboard;
    ui.frame(box, {}, false, false, true, c.most);
    ui.frame(box, {}, false, false, false, c.most);
    EXPECT_EQ(box, c.after);
    EXPECT_LE(names::nameCharacters(box), c.most);
    EXPECT_EQ(box.find("\xef\xbf\xbd"), std::string::npos) << "nothing was lost to U+FFFD";
  }
}

// A private-use character in a text a panel draws (a name kept from elsewhere, the box's own
// text once it is let go of) is drawn as itself, through a stand-in of its own: never with the
// glyph of the character beyond U+FFFF whose stand-in it matches.
TEST(NameBoxBeyondThePlane, APrivateUseCharacterIsNeverDrawnAsAnother) {
  Interface ui;
  std::string grin = kGrin;
  ui.frame(grin, {}, true);  // the box makes its first stand-in, U+E000, for 😀
  ui.frame(grin);
  ASSERT_EQ(ui.fonts->standInFor(0x1F600), 0xE000);
  std::string name = "Jo\uE000";
  for (int i = 0; i < 3; ++i) {  // the atlas takes what was drawn between frames
    ui.fonts->refresh();
    ImGui::NewFrame();
    ImGui::Begin("Names");
    ImGui::TextUnformatted(name.c_str());
    ImGui::End();
    ImGui::Render();
  }
  const ImWchar own = ui.fonts->standInFor(0xE000);
  EXPECT_NE(own, 0);
  EXPECT_NE(own, 0xE000);
  EXPECT_FALSE(ui.drew(0x1F600)) << "the private-use character was drawn as the emoji";
  EXPECT_EQ(platform::typedText(platform::heldText(name)), name);

  // The box let go of draws the text it holds as it holds it: 😀 as 😀.
  std::string box = kGrin + "\uE000";
  ui.frame(box, {}, true);
  ui.frame(box);
  ImGui::ClearActiveID();
  ui.frame(box);
  ui.frame(box);
  EXPECT_FALSE(ImGui::GetIO().WantTextInput);
  EXPECT_TRUE(ui.drew(0x1F600));
  EXPECT_EQ(box, kGrin + "\uE000");
}

// A score server's boards can hold more characters beyond U+FFFF than there are stand-ins: the
// panels drawing them take the stand-ins nothing draws or holds any more, and a name in a box
// keeps its characters whatever the panels have drawn: typed, pasted, undone and redone, let go of
// and opened again, never read back or drawn as another character, never U+FFFD.
TEST(NameBoxBeyondThePlane, PanelsDrawingMoreCharactersThanTheStandInsNeverCostABoxOne) {
  using Box = testsupport::NameBoxDriver;
  const std::string zoe = "Zo\u00eb" + kGrin, smile = "\U0001F642";
  Box box(zoe, names::kMaxNameCharacters, true, 16);
  const std::set<char32_t> ours = {0x1F600, 0x1F642};
  const auto boards = [&](int count) {  // each drawn for a key, and more characters than the pool
    for (int k = 0; k < count; ++k) {
      box.drawNewCharacters(40, ours);
      box.press(SDL_SCANCODE_END);
    }
  };
  boards(4);
  box.type("x");
  EXPECT_EQ(box.text(), zoe + "x");
  boards(3);
  box.paste(smile);  // an emoji the run has not met
  EXPECT_EQ(box.text(), zoe + "x" + smile);
  boards(3);
  box.press(SDL_SCANCODE_Z, Box::kCtrl);
  EXPECT_EQ(box.text(), zoe + "x");
  box.press(SDL_SCANCODE_Z, Box::kCtrl);
  EXPECT_EQ(box.text(), zoe);
  boards(3);
  box.press(SDL_SCANCODE_Y, Box::kCtrl);
  box.press(SDL_SCANCODE_Y, Box::kCtrl);
  EXPECT_EQ(box.text(), zoe + "x" + smile);
  box.press(SDL_SCANCODE_A, Box::kCtrl);
  box.press(SDL_SCANCODE_C, Box::kCtrl);
  EXPECT_EQ(box.clipboard, zoe + "x" + smile);
  // Drawn with their own glyphs, in the box being typed in and in the box let go of.
  boards(2);
  EXPECT_TRUE(testsupport::drewGlyph(box.fonts().standInFor(0x1F600)));
  EXPECT_TRUE(testsupport::drewGlyph(box.fonts().standInFor(0x1F642)));
  box.press(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(box.active());
  boards(3);
  EXPECT_TRUE(testsupport::drewGlyph(box.fonts().standInFor(0x1F600)));
  box.restart(box.text(), names::kMaxNameCharacters);
  boards(2);
  box.press(SDL_SCANCODE_BACKSPACE);
  EXPECT_EQ(box.text(), zoe + "x");
  EXPECT_EQ(box.fonts().heldCharacter(box.fonts().standInFor(0x1F600)), 0x1F600u);

  // Esc gives back the text the box opened with, from the library's copy of it: its characters
  // keep their stand-ins while the box is typed in, though the text no longer holds them.
  box.restart(zoe + smile, names::kMaxNameCharacters);
  box.press(SDL_SCANCODE_BACKSPACE);
  box.press(SDL_SCANCODE_BACKSPACE);
  EXPECT_EQ(box.text(), "Zo\u00eb");
  boards(4);
  box.press(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(box.text(), zoe + smile);
}

}  // namespace
