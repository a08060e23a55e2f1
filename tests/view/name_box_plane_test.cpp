// A name box and characters beyond U+FFFF: the interface library holds 16-bit characters and
// would turn each of them into U+FFFD at the first edit, or drop it when typed or pasted. The box
// holds them as the stand-ins its atlas draws them with, takes them typed and pasted past the
// library, and gives the name back whole.
#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>
#include <string>

#include "platform/media/ui_fonts.h"
#include "platform/media/ui_text_capture.h"
#include "tests/names/name_table.h"
#include "tests/support/drawn_glyph.h"
#include "view/panels/name_box.h"

namespace {

const std::string kGrin = "\xf0\x9f\x98\x80";    // 😀
const std::string kAdlam = "\xf0\x9e\xa4\x80";   // 𞤀

constexpr int kEndKey = 100;

struct Interface {
  Interface() {
    context = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().DisplaySize = ImVec2(800, 600);
    fonts = std::make_unique<platform::UiFonts>(*ImGui::GetIO().Fonts);
  }
  ~Interface() {
    fonts.reset();
    ImGui::DestroyContext(context);
  }
  // One frame with the box (`focus`: the keyboard sent to it; `end`: the End key down); `typed`
  // comes as the window's event pump hands it on (to the library, or past it when it holds
  // characters beyond U+FFFF).
  void frame(std::string& name, const std::string& typed = {}, bool focus = false, bool end = false) {
    fonts->refresh();
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::GetIO().KeyMap[ImGuiKey_End] = kEndKey;
    ImGui::GetIO().KeysDown[kEndKey] = end;
    ImGui::NewFrame();
    platform::takeTypedForBox();
    if (platform::beyondPlane(typed))
      platform::keepTypedForBox(typed);
    else if (!typed.empty())
      ImGui::GetIO().AddInputCharactersUTF8(typed.c_str());
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(780, 200));
    ImGui::Begin("Names");
    ImGui::SetNextItemWidth(-1.0f);
    if (focus) ImGui::SetKeyboardFocusHere();
    view::nameInput("##name", name, names::kMaxNameCharacters);
    ImGui::End();
    ImGui::Render();
  }
  // Whether the last frame drew the glyph that stands in for c.
  bool drew(char32_t c) const { return testsupport::drewGlyph(fonts->standInFor(c)); }
  ImGuiContext* context = nullptr;
  std::unique_ptr<platform::UiFonts> fonts;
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

}  // namespace
