// Lines of the heads-up font holding names in many scripts (headless): each character beyond the
// font's lists comes from the face the system's font lookup found for it, in the font's cell and
// on its baseline; a character no face has, and a broken sequence, is the hollow-box mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/FontAtlas.h"
#include "assets/FontRaster.h"
#include "platform/bidi.h"
#include "platform/font_faces.h"
#include "platform/utf8.h"
#include "tests/names/name_table.h"

namespace {

struct Font15 {
  std::unique_ptr<ZvFont> font = ZvFont::fontWithName("Courier-Bold", 15.0);
  ZvAtlasLayout atlas;
  Font15() {
    std::vector<ZvGlyphImage> images(95);
    for (int k = 0; k < 95; ++k) font->glyphImage(static_cast<uint16_t>(32 + k), images[static_cast<size_t>(k)]);
    atlas = ZvAtlasLayout::make(images, 32);
  }
  // What ZvFontAtlas::drawLine does before it makes a line's image.
  ZvLineImage line(const std::string& typed) {
    std::string text = typed;
    platform::drawnForm(typed, &text);
    for (std::size_t at = 0; at < text.size();) {
      const char32_t c = platform::nextCharacter(text, at);
      if (c >= 0x80 && !atlas.others.count(c)) font->textGlyphImage(c, atlas.others[c]);
    }
    return ZvLineImage::make(atlas, text);
  }
};

int ink(const ZvGlyphImage& g) {
  int n = 0;
  for (uint8_t a : g.data) n += a != 0;
  return n;
}

TEST(TextLineScripts, NamesBeyondTheListsAreDrawnFromTheFacesFoundAndTheRestIsTheMark) {
  Font15 f;
  ASSERT_NE(f.font, nullptr);
  const int cell = f.atlas.glyph('M')->width, height = f.atlas.glyph('M')->height;
  ZvGlyphImage mark;
  ASSERT_TRUE(f.font->textGlyphImage(platform::kReplacementCharacter, mark));
  EXPECT_EQ(mark.width, cell);
  EXPECT_GT(ink(mark), 0);
  const platform::SystemFaces faces("monospace:bold");
  struct Case {
    const char* name;
    char32_t c;
  };
  const Case cases[] = {{"L stroke", 0x141}, {"e acute", 0xE9},  {"omega", 0x3C9},    {"zhe", 0x416},
                        {"alef", 0x627},     {"ka", 0x915},      {"yama", 0x5C71},   {"hiragana ya", 0x3084},
                        {"golf flag", 0x26F3}, {"grin", 0x1F600}, {"noncharacter", 0xFFFF},
                        // Marks with no advance of their own are drawn beside their letter.
                        {"virama", 0x94D},   {"anusvara", 0x902}, {"nukta", 0x93C},  {"acute", 0x301}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ZvGlyphImage g;
    ASSERT_TRUE(f.font->textGlyphImage(k.c, g));
    EXPECT_EQ(g.height, height);  // the font's cell, so the line keeps its height
    const bool drawable = faces.faceFor(k.c) != nullptr;
    if (drawable) {
      EXPECT_GT(ink(g), 0);
      EXPECT_NE(g.data, mark.data);
    } else {
      EXPECT_EQ(g.data, mark.data);
    }
  }
  // Latin, Greek and Cyrillic are always there (the faces the project installs).
  for (const char32_t c : {0x141u, 0x3C9u, 0x416u}) EXPECT_NE(faces.faceFor(c), nullptr) << static_cast<unsigned>(c);
  // A wide character takes a wide cell.
  ZvGlyphImage han;
  f.font->textGlyphImage(0x5C71, han);
  if (faces.faceFor(0x5C71)) {
    EXPECT_GT(han.width, cell);
  }
}

TEST(TextLineScripts, ALineIsAsWideAsItsCharactersWithBrokenBytesAsOneMarkEach) {
  Font15 f;
  ASSERT_NE(f.font, nullptr);
  const int cell = f.atlas.glyph('M')->width;
  const std::string name = "Zo\xc3\xab \xc5\x81" "ukasz \xce\xa9 \xd0\x96 \xe5\xb1\xb1";  // Zoë Łukasz Ω Ж 山
  const ZvLineImage line = f.line(name);
  int width = 0;
  for (std::size_t at = 0; at < name.size();) {
    const char32_t c = platform::nextCharacter(name, at);
    width += c < 0x80 ? cell : f.atlas.others.at(c).width;
  }
  EXPECT_EQ(line.width, width);
  EXPECT_FALSE(line.spans.empty());
  // "A", a cut sequence, "B": three cells, the middle one the mark.
  const ZvLineImage broken = f.line("A\xc3" "B");
  EXPECT_EQ(broken.width, 3 * cell);
  ZvGlyphImage mark;
  f.font->textGlyphImage(platform::kReplacementCharacter, mark);
  int markInk = 0;
  for (int y = 0; y < broken.height; ++y)
    for (int x = cell; x < 2 * cell; ++x) markInk += broken.alpha[static_cast<size_t>(y * broken.width + x)] != 0;
  EXPECT_EQ(markInk, ink(mark));
}

// Every name the players' name rule takes (the names table, as typed), drawn as drawLine draws it
// (composed, in drawing order): no character is the hollow-box mark, every one that takes room has
// ink, and only those drawn as nothing (joiners, variation selectors, a flag's tags) take none.
TEST(TextLineScripts, EveryNameTheRuleTakesIsDrawnWithNoMissingGlyph) {
  Font15 f;
  ASSERT_NE(f.font, nullptr);
  ZvGlyphImage mark;
  ASSERT_TRUE(f.font->textGlyphImage(platform::kReplacementCharacter, mark));
  const std::vector<std::string> names = nametable::takenNames();
  ASSERT_GT(names.size(), 60u);
  for (const std::string& name : names) {
    std::string shown = name;
    platform::drawnForm(name, &shown);
    for (std::size_t at = 0; at < shown.size();) {
      const char32_t c = platform::nextCharacter(shown, at);
      if (c < 0x80) continue;
      SCOPED_TRACE(name + " U+" + std::to_string(static_cast<unsigned>(c)));
      ZvGlyphImage g;
      ASSERT_TRUE(f.font->textGlyphImage(c, g));
      if (platform::drawnAsNothing(c)) {
        EXPECT_EQ(g.width, 0);
        continue;
      }
      EXPECT_GT(ink(g), 0);
      EXPECT_FALSE(g.width == mark.width && g.data == mark.data) << "the missing mark";
    }
    const ZvLineImage line = f.line(name);
    EXPECT_FALSE(line.spans.empty()) << name;
  }
}

TEST(Utf8, CharactersAndBrokenSequencesReadOneAtATime) {
  struct Case {
    std::string text;
    std::vector<char32_t> chars;
  };
  const Case cases[] = {
      {"a\xc3\xa9\xe5\xb1\xb1\xf0\x9f\x98\x80", {'a', 0xE9, 0x5C71, 0x1F600}},
      {"\xc3", {0xFFFD}},                        // cut
      {"\xc3(", {0xFFFD, '('}},                  // no continuation: the next byte still reads
      {"\x80" "a", {0xFFFD, 'a'}},               // stray continuation
      {"\xc0\xaf", {0xFFFD, 0xFFFD}},            // overlong
      {"\xed\xa0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
      {"\xf4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // past U+10FFFF
  };
  for (const Case& k : cases) {
    std::vector<char32_t> got;
    for (std::size_t at = 0; at < k.text.size();) got.push_back(platform::nextCharacter(k.text, at));
    EXPECT_TRUE(got == k.chars) << k.text;
  }
}

}  // namespace
