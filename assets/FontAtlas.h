// Text drawn from a texture of the font's glyphs instead of one glBitmap per character.
//
// A software rasteriser turns every glBitmap into work of its own on the thread that submits
// (the bitmap is packed into a texture and a quad drawn for it), which costs the heads-up display
// a good part of the frame's submission. The atlas holds the same glyph images once, and a line
// becomes one batch of quads that lays exactly the pixels the bitmaps would: at the current raster
// position and in its colour, each glyph's image one texel to one pixel, the raster position then
// moved on by the glyphs' widths.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/FontRaster.h"

// Where each glyph lies in the atlas image (headless).
struct ZvAtlasLayout {
  struct Glyph {
    int x = 0, y = 0;          // the image's lower-left texel (rows counted from the bottom)
    int width = 0, height = 0; // 0 × 0: the character has no image (it draws and moves nothing)
  };
  int first = 32;
  int width = 0, height = 0;  // the atlas image's size in texels
  std::vector<Glyph> glyphs;  // characters first, first + 1, …
  std::vector<uint8_t> alpha; // width × height, bottom row first: 255 ink, 0 none
  // Images of the other characters lines hold (beyond the atlas's range), as
  // ZvFont::textGlyphImage makes them; a character with none here takes no room.
  std::map<char32_t, ZvGlyphImage> others;

  // Lays the images out in rows of `columns` cells, one empty texel between cells.
  static ZvAtlasLayout make(const std::vector<ZvGlyphImage>& images, int first, int columns = 16);
  // The font's characters first .. first + count − 1 laid out so.
  static ZvAtlasLayout ofFont(ZvFont& font, uint16_t first, int count);
  const Glyph* glyph(unsigned char c) const;
  // Gives `others` the images `font` makes of the characters of `text` beyond the atlas's range
  // that it lacks.
  void addOthers(ZvFont& font, std::string_view text);
  // The width in texels of `text` (UTF-8) as ZvLineImage::make lays it: the raster position's
  // advance.
  int lineWidth(std::string_view text) const;
};

// A line of text as one image: the glyphs' images side by side as the atlas lays them (headless).
// Most of a line's character cells hold no ink (spaces, the rows above and below the letters),
// and a software rasteriser shades every 4 × 4 block a quad touches, ink or not; the line is
// therefore drawn as a few rectangles that hold all its ink and little else.
struct ZvLineImage {
  struct Span {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // texels [x0, x1) × [y0, y1), rows from the bottom
  };
  int width = 0, height = 0;   // the glyphs' summed widths (the raster position's advance) × tallest
  std::vector<uint8_t> alpha;  // width × height, bottom row first: 255 ink, 0 none
  std::vector<Span> spans;     // left to right; every ink texel lies in one of them

  // `text` is UTF-8: the atlas's characters come from its image, the others from its `others`.
  // Ink separated by at least `gap` empty columns goes into separate spans.
  static ZvLineImage make(const ZvAtlasLayout& atlas, std::string_view text, int gap = 8);
};

class ZvFontAtlas {
 public:
  ZvFontAtlas() = default;
  ~ZvFontAtlas();  // needs the context the atlas was made in
  ZvFontAtlas(const ZvFontAtlas&) = delete;
  ZvFontAtlas& operator=(const ZvFontAtlas&) = delete;

  // Characters first .. first + count − 1 of the font, into a texture. Needs GL.
  bool build(ZvFont& font, uint16_t first, int count);
  // The font the atlas was built from, kept so that drawLine can draw the characters beyond the
  // atlas's range (names in any script) from it and the system's faces.
  void keepFont(std::unique_ptr<ZvFont> font) { font_ = std::move(font); }
  // Draws the characters at the current raster position as glBitmap would (nothing while the
  // position is invalid) and moves the position on. Leaves every other state as it found it.
  void draw(std::string_view text) const;
  // The same pixels and the same move of the raster position as draw (and, with a kept font, the
  // characters beyond the atlas, `text` read as UTF-8), from an image of the whole
  // line kept from the last frames that drew it, in a few rectangles around the ink: far fewer
  // fragments than a quad per character cell.
  void drawLine(std::string_view text);
  // How far drawLine moves the raster position for `text`, in pixels: the line's width. Kept for
  // each text measured, so that a line measured in every frame costs a look-up. Headless once
  // the atlas is laid out.
  int lineWidth(std::string_view text);
  // build's layout without its texture (headless): lineWidth measures with it.
  void lay(ZvFont& font, uint16_t first, int count) { layout_ = ZvAtlasLayout::ofFont(font, first, count); }
  const ZvAtlasLayout& layout() const { return layout_; }

 private:
  struct KeptLine {
    std::string text;
    ZvLineImage image;  // its alpha given to the texture and let go
    unsigned texture = 0;
    uint64_t lastUse = 0;
  };
  // The kept line for the text, made (in the least recently drawn one's place when all are taken)
  // if it is not there.
  const KeptLine* keptLine(std::string_view text);
  // `text` in drawing order, with the images of its characters beyond the atlas made.
  std::string_view shownText(std::string_view text, std::string& visual);

  ZvAtlasLayout layout_;
  std::unique_ptr<ZvFont> font_;
  unsigned texture_ = 0;
  std::vector<KeptLine> lines_;
  uint64_t uses_ = 0;
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, int, TextHash, std::equal_to<>> widths_;  // lineWidth's, by text
};
