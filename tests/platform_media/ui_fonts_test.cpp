// The interface's fonts, headless: names in many scripts drawn in a frame get their glyphs from
// the faces the system's font configuration finds for them, by the next frame (a character beyond
// the 16-bit characters of the interface library on a private-use character that stands in for
// it); a character no face has is the hollow-box mark; no character is ever drawn as a question
// mark.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <set>
#include <string>
#include <vector>

#include "platform/bidi.h"
#include "platform/media/stand_in_pool.h"
#include "platform/media/ui_fonts.h"
#include "tests/names/name_table.h"
#include "tests/support/drawn_glyph.h"

namespace {

using platform::SystemFaces;
using platform::UiFonts;

// The characters of a UTF-8 text, as the interface library reads them.
std::vector<unsigned> charsOf(const std::string& s) {
  std::vector<unsigned> out;
  for (const char* p = s.c_str(); *p;) {
    unsigned c = 0;
    p += ImTextCharFromUtf8(&c, p, nullptr);
    out.push_back(c);
  }
  return out;
}

class UiFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().DisplaySize = ImVec2(1280, 800);
    fonts = std::make_unique<UiFonts>(*ImGui::GetIO().Fonts);
  }
  void TearDown() override {
    fonts.reset();
    ImGui::DestroyContext(context);
  }
  // One frame showing the texts in a window; the draw data's vertices stay for a look.
  void frame(const std::vector<std::string>& texts, bool field = false) {
    fonts->refresh();
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1200, 780));
    ImGui::Begin("Names");
    for (const std::string& t : texts) ImGui::TextUnformatted(t.c_str());
    static char box[64] = "\xc5\x81ukasz \xce\xa9";  // a text field: "Łukasz Ω"
    if (field) ImGui::InputText("Name", box, sizeof box);
    ImGui::End();
    ImGui::Render();
  }
  // Whether the last frame drew the glyph of character c.
  bool drew(ImWchar c) const { return testsupport::drewGlyph(c); }

  ImGuiContext* context = nullptr;
  std::unique_ptr<UiFonts> fonts;
};

TEST_F(UiFontsTest, NamesInEveryScriptGetTheGlyphsTheFontLookupFoundAndNeverAQuestionMark) {
  const std::vector<std::string> names = {
      "Zo\xc3\xab \xc3\x85ngstr\xc3\xb6m-\xc5\x81ukasiewicz M\xc3\xb8",           // Latin with accents
      "\xc5\x9e\xc3\xa9\xc8\x99 \xc4\x90\xe1\xba\xa1i \xc3\x9e\xc3\xb3r",         // Şéș Đại Þór
      "\xce\x9d\xce\xaf\xce\xba\xce\xbf\xcf\x82 \xce\xa0\xce\xb1\xcf\x80\xce\xac",  // Νίκος Παπά
      "\xd0\x92\xd0\xbb\xd0\xb0\xd0\xb4\xd0\xb8\xd0\xbc\xd0\xb8\xd1\x80 \xd0\x81\xd0\xb6",  // Владимир Ёж
      "\xd9\x85\xd8\xad\xd9\x85\xd8\xaf \xd8\xb9\xd9\x84\xd9\x8a",                 // محمد علي
      "\xe0\xa4\xa6\xe0\xa5\x87\xe0\xa4\xb5 \xe0\xa4\xb6\xe0\xa4\xb0\xe0\xa5\x8d\xe0\xa4\xae\xe0\xa4\xbe",  // देव शर्मा
      "\xe5\xb1\xb1\xe7\x94\xb0\xe5\xa4\xaa\xe9\x83\x8e \xe3\x82\x84\xe3\x81\xbe\xe3\x81\xa0",  // 山田太郎 やまだ
      "Golf \xe2\x9b\xb3 \xe2\x98\xba",                                             // ⛳ ☺ (emoji of the 16-bit plane)
      "Grin \xf0\x9f\x98\x80",                                                      // 😀 (beyond it)
  };
  frame(names, true);
  EXPECT_TRUE(fonts->refresh()) << "the characters drawn were noted";
  frame(names, true);
  EXPECT_FALSE(fonts->refresh()) << "nothing new: the atlas stays";
  const int builds = fonts->builds();

  SystemFaces faces;
  ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
  ASSERT_EQ(font->FallbackChar, UiFonts::kMissingMark);
  std::set<std::string> used;
  for (const std::string& written : names) {
    // Right-to-left names are drawn in drawing order, Arabic letters joined (platform/bidi.h).
    std::string name = written;
    platform::visualOrder(written, &name);
    for (const unsigned c : charsOf(name)) {
      SCOPED_TRACE(name + " U+" + std::to_string(c));
      if (c == ' ' || c == '-') continue;
      if (c < 0x100) {  // the built-in face's own
        EXPECT_TRUE(drew(static_cast<ImWchar>(c)));
        continue;
      }
      if (c == UiFonts::kMissingMark) continue;  // beyond the 16 bits: its stand-in, below
      const platform::SystemFace* face = faces.faceFor(c);
      if (face) {
        const platform::SystemFace* from = fonts->faceOf(c);
        ASSERT_NE(from, nullptr);
        EXPECT_EQ(from->file, face->file);
        EXPECT_EQ(from->index, face->index);
        used.insert(face->file);
        EXPECT_TRUE(drew(static_cast<ImWchar>(c)));
      } else {
        EXPECT_EQ(font->FindGlyph(static_cast<ImWchar>(c)), font->FindGlyph(UiFonts::kMissingMark));
      }
    }
  }
  // Latin, Greek and Cyrillic come from the faces the project installs, always.
  for (const unsigned c : {0x141u, 0x3A0u, 0x416u}) EXPECT_NE(faces.faceFor(c), nullptr) << c;
  // The character beyond the plane was drawn from its stand-in, and nothing as the mark or '?'.
  ASSERT_NE(fonts->standInFor(0x1F600), 0);
  EXPECT_TRUE(drew(fonts->standInFor(0x1F600)));
  EXPECT_FALSE(drew(UiFonts::kMissingMark));
  EXPECT_FALSE(drew('?'));
  // The text field's characters came in the same way.
  EXPECT_TRUE(drew(0x141));
  EXPECT_TRUE(drew(0x3A9));
  EXPECT_GE(used.size(), 1u);
  EXPECT_EQ(fonts->builds(), builds);
}

// Every name the players' name rule takes (the names table, as typed), drawn: by the next frame
// each of its characters (beyond U+FFFF, its stand-in) has a glyph of its own from a face, with ink
// (those drawn as nothing: an empty glyph with no advance, or left out), and nothing of it is
// missing.
TEST_F(UiFontsTest, EveryNameTheRuleTakesIsDrawnWithNoMissingGlyph) {
  std::vector<std::string> lines;  // four names a line, so that all of them fit in the window
  int count = 0;
  for (const std::string& name : nametable::takenNames()) {
    if (count++ % 4 == 0) lines.emplace_back();
    lines.back() += name + "  ";
  }
  ASSERT_GT(count, 70);
  frame(lines);
  EXPECT_TRUE(fonts->refresh());
  frame(lines);
  EXPECT_FALSE(fonts->refresh());
  std::string missing;
  for (const char32_t c : fonts->missing()) missing += " U+" + std::to_string(static_cast<unsigned>(c));
  EXPECT_TRUE(fonts->missing().empty()) << missing;

  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
  ASSERT_NE(pixels, nullptr);
  const ImFont* font = atlas.Fonts[0];
  for (const std::string& line : lines) {
    std::string drawn = line;
    platform::drawnForm(line, &drawn);
    fonts->standIns(std::string(drawn), &drawn);  // as ui_text_capture.h hands it to the library
    for (const unsigned c : charsOf(drawn)) {
      if (c == ' ') continue;
      SCOPED_TRACE(line + " U+" + std::to_string(c));
      const ImFontGlyph* g = font->FindGlyphNoFallback(static_cast<ImWchar>(c));
      ASSERT_NE(g, nullptr);
      if (platform::drawnAsNothing(c)) {
        EXPECT_FALSE(g->Visible);
        EXPECT_EQ(g->AdvanceX, 0.0f);
        continue;
      }
      EXPECT_TRUE(drew(static_cast<ImWchar>(c)));
      int ink = 0;
      for (int y = static_cast<int>(g->V0 * height); y < static_cast<int>(g->V1 * height); ++y)
        for (int x = static_cast<int>(g->U0 * width); x < static_cast<int>(g->U1 * width); ++x)
          ink += pixels[y * width + x] != 0;
      EXPECT_GT(ink, 0);
    }
  }
}

// Text with characters beyond U+FFFF is measured as it is drawn: with its stand-ins' advances,
// not the mark's, so that what follows it on a row stands after it.
TEST_F(UiFontsTest, TextBeyondThePlaneIsMeasuredAsItIsDrawn) {
  const std::string grin = "Grin \xf0\x9f\x98\x80", adlam = "\xf0\x9e\xa4\x80\xf0\x9e\xa4\xa3";  // 😀, 𞤀𞤣
  frame({grin, adlam});
  EXPECT_TRUE(fonts->refresh());
  frame({grin, adlam});
  const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
  const float mark = font->FindGlyph(UiFonts::kMissingMark)->AdvanceX;
  ImGui::NewFrame();
  for (const char32_t c : {0x1F600u, 0x1E900u, 0x1E923u}) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    const ImFontGlyph* g = font->FindGlyphNoFallback(fonts->standInFor(c));
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->Visible);
  }
  const float advance = font->FindGlyphNoFallback(fonts->standInFor(0x1F600))->AdvanceX;
  EXPECT_GT(advance, mark);  // an emoji is wider than the hollow box
  EXPECT_FLOAT_EQ(ImGui::CalcTextSize(grin.c_str()).x, ImGui::CalcTextSize("Grin ").x + advance);
  EXPECT_FLOAT_EQ(ImGui::CalcTextSize(adlam.c_str()).x,
                  font->FindGlyphNoFallback(fonts->standInFor(0x1E900))->AdvanceX +
                      font->FindGlyphNoFallback(fonts->standInFor(0x1E923))->AdvanceX);
  ImGui::EndFrame();
  EXPECT_TRUE(fonts->missing().empty());
}

TEST_F(UiFontsTest, ALetterOfAScriptBringsItsBlockSoThatTypingDoesNotRebuildAtEveryLetter) {
  frame({"\xce\xb1"});  // α
  EXPECT_TRUE(fonts->refresh());
  const int builds = fonts->builds();
  frame({"\xce\xb1\xce\xb2\xce\xb3\xce\xb4 \xcf\x89"});  // αβγδ ω
  EXPECT_FALSE(fonts->refresh());
  EXPECT_EQ(fonts->builds(), builds);
  for (const ImWchar c : {0x3B1, 0x3B2, 0x3C9}) EXPECT_TRUE(drew(c)) << c;
}

TEST_F(UiFontsTest, TextsOfOnlyLatin1NeverRebuildTheAtlas) {
  const int builds = fonts->builds();
  frame({"Zo\xc3\xab M\xc3\xb8ller", "Score 72 (+0)"});
  EXPECT_FALSE(fonts->refresh());
  EXPECT_EQ(fonts->builds(), builds);
  EXPECT_TRUE(fonts->missing().empty());
}

TEST_F(UiFontsTest, ACharacterNoFaceHasIsTheMarkAndIsLookedUpOnce) {
  // U+FFFF is a noncharacter: no face has it.
  frame({"A\xef\xbf\xbf" "B"});
  EXPECT_TRUE(fonts->refresh());
  ASSERT_EQ(fonts->missing().size(), 1u);
  EXPECT_EQ(fonts->missing()[0], 0xFFFFu);
  frame({"A\xef\xbf\xbf" "B"});
  EXPECT_FALSE(fonts->refresh());
  EXPECT_TRUE(drew(UiFonts::kMissingMark));
  EXPECT_FALSE(drew('?'));
  // A broken sequence is one mark too (with the byte it swallowed), and the row goes on.
  frame({"A\xc3" "BC"});
  EXPECT_TRUE(drew(UiFonts::kMissingMark));
  EXPECT_TRUE(drew('C'));
}

// The stand-ins are given back: the one used longest ago, once it is neither used in this frame
// nor held by a box; a box's character may take one a panel drew in this frame, never one a box
// holds; a box being typed in keeps its own through the next frame.
TEST(StandInPool, GivesBackTheOneUsedLongestAgoThatNothingDrawsOrHolds) {
  using platform::StandInPool;
  constexpr char32_t a = 0x1F600, b = 0x1F601, c = 0x1F602, d = 0x1F603;
  constexpr char32_t first = StandInPool::kFirst, second = StandInPool::kFirst + 1;
  StandInPool pool(2);
  EXPECT_EQ(pool.take(a, 1, false).standIn, first);
  EXPECT_EQ(pool.take(b, 1, false).standIn, second);
  EXPECT_EQ(pool.take(c, 1, false).standIn, 0u) << "both drawn in this frame";
  EXPECT_EQ(pool.take(a, 2, false).standIn, first);
  StandInPool::Given given = pool.take(c, 2, false);  // b, used longest ago, is given back
  EXPECT_EQ(given.standIn, second);
  EXPECT_TRUE(given.fresh);
  EXPECT_EQ(given.before, b);
  EXPECT_EQ(pool.standInFor(b), 0u);
  EXPECT_EQ(pool.character(second), c);
  EXPECT_FALSE(pool.take(c, 3, false).fresh) << "its own, still";

  // A box's character comes first: it takes one a panel drew in this frame.
  given = pool.take(d, 3, true);
  EXPECT_EQ(given.standIn, first);
  EXPECT_EQ(given.before, a);
  EXPECT_EQ(pool.take(a, 3, true).standIn, second);
  // What a box holds, in this frame and the next, is given to nothing, box or panel.
  EXPECT_EQ(pool.take(b, 4, true).standIn, 0u);
  EXPECT_EQ(pool.take(b, 4, false).standIn, 0u);

  // Kept by a box being typed in: through the next frame, undrawn; then given back.
  pool.keep(first, 4);  // d
  EXPECT_EQ(pool.take(b, 5, false).standIn, second) << "a's, not d's";
  EXPECT_EQ(pool.take(c, 5, true).standIn, second) << "b's: only a panel drew it";
  EXPECT_EQ(pool.take(b, 5, false).standIn, 0u);
  EXPECT_EQ(pool.take(b, 6, false).standIn, first);
  EXPECT_EQ(pool.character(first), b);
}

// A stand-in given to another character is never drawn with the glyph of the one it stood for:
// it is the mark until its new glyph is in the atlas, by the next frame.
TEST_F(UiFontsTest, AStandInGivenBackIsNeverDrawnWithItsOldGlyph) {
  fonts.reset();
  fonts = std::make_unique<UiFonts>(*ImGui::GetIO().Fonts, 1);
  const std::string grin = "\xf0\x9f\x98\x80", adlam = "\xf0\x9e\xa4\x80";  // 😀, 𞤀
  frame({grin});
  frame({grin});
  const ImWchar standIn = fonts->standInFor(0x1F600);
  ASSERT_TRUE(drew(standIn));
  const ImFontGlyph grinGlyph = *ImGui::GetIO().Fonts->Fonts[0]->FindGlyphNoFallback(standIn);
  const auto drewGrin = [&] {
    const ImDrawData* d = ImGui::GetDrawData();
    for (int l = 0; l < d->CmdListsCount; ++l)
      for (const ImDrawVert& v : d->CmdLists[l]->VtxBuffer)
        if (v.uv.x == grinGlyph.U0 && v.uv.y == grinGlyph.V0) return true;
    return false;
  };
  ASSERT_TRUE(drewGrin());

  frame({adlam});  // 😀 is no longer drawn: its stand-in goes to 𞤀
  EXPECT_EQ(fonts->standInFor(0x1E900), standIn);
  EXPECT_EQ(fonts->standInFor(0x1F600), 0);
  EXPECT_EQ(fonts->heldCharacter(standIn), 0x1E900u);
  EXPECT_FALSE(drewGrin());
  EXPECT_TRUE(drew(UiFonts::kMissingMark));
  frame({adlam});  // its own glyph now (where the atlas, built again, may have put it)
  EXPECT_TRUE(drew(standIn));
  const ImFontGlyph* adlamGlyph = ImGui::GetIO().Fonts->Fonts[0]->FindGlyphNoFallback(standIn);
  ASSERT_NE(adlamGlyph, nullptr);
  EXPECT_NE(adlamGlyph->AdvanceX, grinGlyph.AdvanceX);
  EXPECT_FALSE(drew(UiFonts::kMissingMark));
  EXPECT_TRUE(fonts->missing().empty());
  EXPECT_EQ(fonts->standInGlyphs(), 1u) << "the atlas keeps one glyph a stand-in";

  // Two such characters on screen with one stand-in: one is the mark, neither the other's glyph.
  frame({grin + adlam});
  frame({grin + adlam});
  EXPECT_TRUE(drew(UiFonts::kMissingMark));
}

}  // namespace
