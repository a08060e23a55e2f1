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
#include <string_view>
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

  // Lays the images out in rows of `columns` cells, one empty texel between cells.
  static ZvAtlasLayout make(const std::vector<ZvGlyphImage>& images, int first, int columns = 16);
  const Glyph* glyph(unsigned char c) const;
};

class ZvFontAtlas {
 public:
  ZvFontAtlas() = default;
  ~ZvFontAtlas();  // needs the context the atlas was made in
  ZvFontAtlas(const ZvFontAtlas&) = delete;
  ZvFontAtlas& operator=(const ZvFontAtlas&) = delete;

  // Characters first .. first + count − 1 of the font, into a texture. Needs GL.
  bool build(ZvFont& font, uint16_t first, int count);
  // Draws the characters at the current raster position as glBitmap would (nothing while the
  // position is invalid) and moves the position on. Leaves every other state as it found it.
  void draw(std::string_view text) const;
  const ZvAtlasLayout& layout() const { return layout_; }

 private:
  ZvAtlasLayout layout_;
  unsigned texture_ = 0;
};
