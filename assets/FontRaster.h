// Bitmap-font display lists: one GL list per character, each a 1-bit glBitmap of the glyph drawn
// white on black without anti-aliasing, that advances the raster position by its width.
//
// Glyphs are rasterised with FreeType from DejaVu Sans Mono Bold, which stands in for the
// system font "Courier-Bold" (and for any other name asked for).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The image of one glyph: its measured rectangle (advance width x line height), rows from the
// top, samplesPerPixel bytes a pixel; non-zero first samples are ink.
struct ZvGlyphImage {
  int width = 0;
  int height = 0;
  int bytesPerRow = 0;
  int samplesPerPixel = 1;
  std::vector<uint8_t> data;
};

class ZvFont {
 public:
  // The font of that name at that size in points (72 to the inch, so points are pixels);
  // nullptr, with a console line, when no face can be opened.
  static std::unique_ptr<ZvFont> fontWithName(const char* name, double size);
  ~ZvFont();
  ZvFont(const ZvFont&) = delete;
  ZvFont& operator=(const ZvFont&) = delete;

  static void setOpenGLLogging(bool on);
  static void doOpenGLLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

  // Fills lists base .. base + count - 1 with characters first .. first + count - 1.
  bool makeGLDisplayListFirst(uint16_t first, int count, int base);
  bool makeDisplayList(int list, const ZvGlyphImage& image);

  // Headless parts: the glyph image of one character, and the packing of an image into glBitmap
  // rows (bottom row first, most significant bit first, whole bytes, no further alignment).
  bool glyphImage(uint16_t character, ZvGlyphImage& image);
  // The image of any character of a line of text, in this font's cell (its height, on its
  // baseline, the character's advance wide): from the face when it has it, else from the first
  // of the system's monospace bold faces (its font configuration) that has it; a character none
  // has is the missing mark, a hollow box one cell wide. U+FFFD is always the mark. A character
  // drawn as nothing (platform::drawnAsNothing: a joiner, a flag's tags) is an empty image.
  bool textGlyphImage(char32_t character, ZvGlyphImage& image);
  static std::vector<uint8_t> packBitmap(const ZvGlyphImage& image);

  const std::string& facePath() const { return path_; }

 private:
  ZvFont() = default;
  struct Impl;
  Impl* impl_ = nullptr;
  std::string path_;
};

extern bool openGLLoggingEnabled;
