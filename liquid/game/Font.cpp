/*
 * Renders the first 128 character codes of a font file with FreeType and draws formatted text with
 * them, placed on a 1024 by 768 virtual screen scaled to the window. initFont gives each glyph its
 * own texture and display list, then packs the same bitmaps into one 512 by 512 atlas. It records
 * the atlas and the per-character metrics in static maps keyed by the font's first display list.
 * drawLines draws from the atlas when one is recorded and otherwise calls the display lists;
 * printText and printWrapped format and split text before handing it over. cleanFont releases
 * every GL object and map entry initFont made.
 */
#include "liquid/game/Font.h"

#include <GL/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

std::string formatText(const char* format, va_list args) {
  if (format == nullptr) return std::string();
  // The first vsnprintf consumes its va_list, so the measuring pass reads a copy and args stays
  // usable for the real write.
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  // One extra byte for the terminator vsnprintf writes; the resize below drops it again.
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(n));
  return text;
}

// Always yields at least one line: "" gives one empty line, and "a\n" gives "a" followed by an
// empty line.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// Breaks at the first space lying more than width characters past the previous break, so lines may
// run longer than width. For "aaa bbb ccc" with width 5, the space at 3 is kept and the one at 7
// breaks, giving "aaa bbb" and "ccc".
std::vector<std::string> wrapLines(const std::string& text, int width) {
  std::vector<std::string> lines;
  size_t lineStart = 0;
  size_t lastBreak = 0;
  for (size_t p = 0; p < text.size(); ++p) {
    if (text[p] != ' ') continue;
    if (static_cast<long>(p) - static_cast<long>(lastBreak) > width) {
      lines.push_back(text.substr(lineStart, p - lineStart));
      lineStart = p + 1;
      lastBreak = p;
    }
  }
  lines.push_back(text.substr(lineStart));
  return lines;
}

// Sums each character's pen movement, which is its left bearing plus advance, the same distance
// its display list moves. Bytes of 128 and above are skipped, as drawLines drops them.
float textWidth(const TextMetrics& metrics, const std::string& line, float scale) {
  float w = 0;
  for (char ch : line) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 128) w += metrics.pen[c];
  }
  return w * scale;
}

// Greedy pixel-width filling within each line-feed paragraph. Runs of spaces give empty words that
// are skipped, so they collapse to single spaces.
std::vector<std::string> fitLines(const TextMetrics& metrics, const std::string& text, float scale, float width) {
  std::vector<std::string> lines;
  auto fits = [&](const std::string& s) { return textWidth(metrics, s, scale) <= width; };
  for (const std::string& paragraph : splitLines(text)) {
    std::string line;
    size_t p = 0;
    bool any = false;
    // The bound is inclusive so that the last word, which has no space after it, is still read; p
    // then passes the end.
    while (p <= paragraph.size()) {
      size_t end = paragraph.find(' ', p);
      if (end == std::string::npos) end = paragraph.size();
      std::string word = paragraph.substr(p, end - p);
      p = end + 1;
      if (word.empty()) continue;
      any = true;
      if (!line.empty() && fits(line + " " + word)) {
        line += " " + word;
        continue;
      }
      if (!line.empty()) lines.push_back(line);
      line.clear();
      // A word wider than the line: its longest piece that fits, ended at a separator when one
      // is there, then the rest.
      while (!fits(word)) {
        // n starts at 1, so a piece holds at least one character even if that character alone is
        // too wide; this keeps the loop moving.
        size_t n = 1;
        while (n < word.size() && fits(word.substr(0, n + 1))) ++n;
        const size_t cut = word.find_last_of("/-._", n - 1);
        // Prefers to cut just after a separator, but only when that keeps at least half the piece.
        // For "path/to/file" with "path/to/f" fitting (n 9), the slash at index 7 gives 8 >= 4, so
        // the piece is "path/to/" and "file" remains.
        if (cut != std::string::npos && cut + 1 >= n / 2) n = cut + 1;
        lines.push_back(word.substr(0, n));
        word.erase(0, n);
      }
      // The remainder, which now fits, opens the next line so that later words can join it.
      line = word;
    }
    // A paragraph without words still gives one empty line, so blank lines in the text keep their
    // space.
    if (!line.empty() || !any) lines.push_back(line);
  }
  return lines;
}

// The smallest power of two not below n; 13 gives 16, 16 gives 16, and 0 or less gives 1.
int nextPowerOfTwo(int n) {
  int p = 1;
  while (p < n) p <<= 1;
  return p;
}

namespace {

// All 128 glyphs of a font in one texture, so that a line of text is one draw: a software
// renderer pays for every texture change between draws. Each glyph keeps its own bitmap size
// and placement (as its display list draws it), with empty texels around it.
struct GlyphBox {
  // Bearings, bitmap size and advance in pixels; u0 and v0 are the atlas coordinates of the
  // bitmap's top-left corner, u1 and v1 of its bottom-right.
  float left = 0, top = 0, width = 0, rows = 0, advance = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};
struct GlyphAtlas {
  unsigned texture = 0;
  GlyphBox glyphs[128];
};

// The metrics of the fonts made, by their first display list.
std::map<unsigned, TextMetrics>& metricsByFont() {
  // A function-local static, so it is created on first use.
  static std::map<unsigned, TextMetrics> all;
  return all;
}

// Each character's pen movement and reach above and below the line, rendered as its display
// list is.
bool measureFace(FT_Face face, unsigned int height, TextMetrics& m) {
  // Both glyph outlines are converted to bitmaps, and the 26.6 advance is shifted down to whole
  // pixels. Descent is rows minus top; for example, a bitmap 14 rows tall whose top is 10 above
  // the baseline reaches 4 below.
  m = TextMetrics();
  m.h = static_cast<float>(height);
  for (unsigned c = 0; c < 128; ++c) {
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_DEFAULT) != 0) return false;
    FT_Glyph glyph;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0) return false;
    FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1);
    const FT_BitmapGlyph b = reinterpret_cast<FT_BitmapGlyph>(glyph);
    m.pen[c] = static_cast<float>(b->left + (face->glyph->advance.x >> 6));
    // Control codes are left out of ascent and descent, so they do not stretch the line box.
    if (c >= 32) {
      m.ascent = std::max(m.ascent, static_cast<float>(b->top));
      m.descent = std::max(m.descent, static_cast<float>(static_cast<int>(b->bitmap.rows) - b->top));
    }
    FT_Done_Glyph(glyph);
  }
  return true;
}

// The atlases of the fonts made, by their first display list.
std::map<unsigned, GlyphAtlas>& atlases() {
  static std::map<unsigned, GlyphAtlas> all;
  return all;
}

struct GlyphBitmap {
  int width = 0, rows = 0;
  std::vector<GLubyte> alpha;
};

// Renders code c, uploads it padded to powers of two into textures[c], fills box without its atlas
// coordinates, and keeps a tight copy of the coverage for the atlas. It compiles list listBase +
// c.
bool makeDisplayList(FT_Face face, unsigned char c, unsigned listBase, unsigned* textures, GlyphBox& box,
                     GlyphBitmap& copy) {
  if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_DEFAULT) != 0) {
    std::printf("FT_Load_Glyph failed\n");
    return false;
  }
  FT_Glyph glyph;
  if (FT_Get_Glyph(face->glyph, &glyph) != 0) {
    std::printf("FT_Get_Glyph failed\n");
    return false;
  }
  FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1);
  FT_BitmapGlyph bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
  const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
  const int bw = static_cast<int>(bitmap.width);
  const int br = static_cast<int>(bitmap.rows);
  const int w2 = nextPowerOfTwo(bw);
  const int h2 = nextPowerOfTwo(br);
  // Two bytes per texel, luminance and alpha both set to the coverage, so the glyph draws white
  // and blends at its edges.
  std::vector<GLubyte> texels(static_cast<size_t>(2 * w2 * h2), 0);
  for (int j = 0; j < br; ++j) {
    for (int i = 0; i < bw; ++i) {
      // pitch is FreeType's row stride in bytes and need not equal the width.
      const GLubyte v = bitmap.buffer[i + bitmap.pitch * j];
      texels[2 * (i + j * w2)] = v;
      texels[2 * (i + j * w2) + 1] = v;
    }
  }
  glBindTexture(GL_TEXTURE_2D, textures[c]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  // Glyph rows of any width are byte-packed; the alignment is set back to GL's default of 4
  // afterwards.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w2, h2, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
               texels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

  box.left = static_cast<float>(bitmapGlyph->left);
  box.top = static_cast<float>(bitmapGlyph->top);
  box.width = static_cast<float>(bw);
  box.rows = static_cast<float>(br);
  box.advance = static_cast<float>(face->glyph->advance.x >> 6);
  copy.width = bw;
  copy.rows = br;
  copy.alpha.assign(static_cast<size_t>(bw) * static_cast<size_t>(br), 0);
  for (int j = 0; j < br; ++j) {
    for (int i = 0; i < bw; ++i) copy.alpha[static_cast<size_t>(i + j * bw)] = bitmap.buffer[i + bitmap.pitch * j];
  }
  // The fraction of the padded texture that the bitmap covers; a width of 10 in a 16-texel texture
  // gives 0.625.
  const float tx = static_cast<float>(bw) / static_cast<float>(w2);
  const float ty = static_cast<float>(br) / static_cast<float>(h2);
  glNewList(listBase + c, GL_COMPILE);
  glBindTexture(GL_TEXTURE_2D, textures[c]);
  // This move lies outside the push and pop, so it stays, and together with the advance at the end
  // it carries the next glyph along.
  glTranslatef(static_cast<float>(bitmapGlyph->left), 0, 0);
  glPushMatrix();
  // Lowers the quad to the bitmap's bottom: a top of 10 with 14 rows sits 4 below the baseline.
  glTranslatef(0, static_cast<float>(bitmapGlyph->top - br), 0);
  glBegin(GL_QUADS);
  // Texture row 0 is the bitmap's top row, so it is mapped to the upper edge and the image is not
  // flipped.
  glTexCoord2f(0, 0);
  glVertex2f(0, static_cast<float>(br));
  glTexCoord2f(0, ty);
  glVertex2f(0, 0);
  glTexCoord2f(tx, ty);
  glVertex2f(static_cast<float>(bw), 0);
  glTexCoord2f(tx, 0);
  glVertex2f(static_cast<float>(bw), static_cast<float>(br));
  glEnd();
  glPopMatrix();
  glTranslatef(static_cast<float>(face->glyph->advance.x >> 6), 0, 0);
  glEndList();
  FT_Done_Glyph(glyph);
  return true;
}

// Sets an orthographic projection over the viewport, one unit per pixel with y upward. The
// projection stays pushed until popProjectionMatrix, and the attribute push keeps the caller's
// matrix mode.
void pushScreenCoordinateMatrix() {
  glPushAttrib(GL_TRANSFORM_BIT);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(viewport[0], viewport[2], viewport[1], viewport[3], -1, 1);
  glPopAttrib();
}

void popProjectionMatrix() {
  glPushAttrib(GL_TRANSFORM_BIT);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glPopAttrib();
}

void drawLines(const font_data& font, float x, float y, float scale, float windowWidth,
               float windowHeight, const std::vector<std::string>& lines, float lineHeight) {
  if (font.textures == nullptr) return;
  pushScreenCoordinateMatrix();
  // Maps virtual 1024 by 768 coordinates to pixels; x 512 in a 1600-wide window gives 800.
  const float px = x * windowWidth / 1024.0f;
  const float py = y * windowHeight / 768.0f;
  glPushAttrib(GL_LIST_BIT | GL_CURRENT_BIT | GL_ENABLE_BIT | GL_TRANSFORM_BIT);
  glMatrixMode(GL_MODELVIEW);
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // glCallLists adds this base to each byte, so character c runs list list_base + c.
  glListBase(font.list_base);
  float modelview[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  auto found = atlases().find(font.list_base);
  const GlyphAtlas* atlas = found != atlases().end() ? &found->second : nullptr;
  if (atlas != nullptr) glBindTexture(GL_TEXTURE_2D, atlas->texture);
  std::string codes;
  for (size_t i = 0; i < lines.size(); ++i) {
    codes.clear();
    for (char ch : lines[i]) {
      if (static_cast<unsigned char>(ch) < 128) codes.push_back(ch);
    }
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(px, py - lineHeight * static_cast<float>(i), 0);
    glScalef(scale, scale, scale);
    // The caller's modelview, read once above, is multiplied in last, so it acts on glyph
    // coordinates before the scale and placement.
    glMultMatrixf(modelview);
    // The atlas path draws a whole line as one batch of quads with one texture; the fallback runs
    // one list per character, each binding its own texture.
    if (atlas != nullptr) {
      // Each glyph's list moves on by its left bearing before drawing and by its advance after.
      float pen = 0;
      glBegin(GL_QUADS);
      for (char ch : codes) {
        const GlyphBox& b = atlas->glyphs[static_cast<unsigned char>(ch)];
        pen += b.left;
        const float bottom = b.top - b.rows;
        glTexCoord2f(b.u0, b.v0);
        glVertex2f(pen, bottom + b.rows);
        glTexCoord2f(b.u0, b.v1);
        glVertex2f(pen, bottom);
        glTexCoord2f(b.u1, b.v1);
        glVertex2f(pen + b.width, bottom);
        glTexCoord2f(b.u1, b.v0);
        glVertex2f(pen + b.width, bottom + b.rows);
        pen += b.advance;
      }
      glEnd();
    } else {
      // The fallback lists each bind their own texture, so a line costs one texture change per
      // character here.
      glCallLists(static_cast<GLsizei>(codes.size()), GL_UNSIGNED_BYTE, codes.data());
    }
    glPopMatrix();
  }
  glPopAttrib();
  popProjectionMatrix();
}

}  // namespace

bool initFont(font_data& font, const char* fileName, unsigned int height) {
  font.h = static_cast<float>(height);
  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) {
    std::printf("%s: FT_Init_FreeType failed\n", fileName);
    return false;
  }
  FT_Face face;
  if (FT_New_Face(library, fileName, 0, &face) != 0) {
    std::printf("%s: FT_New_Face failed (there is probably a problem with your font file)\n",
                fileName);
    FT_Done_FreeType(library);
    return false;
  }
  // Sizes are given in 26.6 fixed point, so height << 6 is height whole points, at 96 dpi both
  // ways.
  FT_Set_Char_Size(face, height << 6, height << 6, 96, 96);
  TextMetrics metrics;
  if (!measureFace(face, height, metrics)) {
    std::printf("%s: the font could not be rendered\n", fileName);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return false;
  }
  // A non-null textures array is what drawLines, fontMetrics and cleanFont take to mean the font
  // was made; cleanFont frees it.
  font.textures = new unsigned[128];
  font.list_base = glGenLists(128);
  glGenTextures(128, font.textures);
  bool ok = true;
  GlyphAtlas atlas;
  std::vector<GlyphBitmap> bitmaps(128);
  // Stops at the first glyph that fails; ok then skips the atlas, and the font is cleaned below.
  for (unsigned char c = 0; c < 128 && ok; ++c) {
    ok = makeDisplayList(face, c, font.list_base, font.textures, atlas.glyphs[c], bitmaps[c]);
  }
  if (ok) {
    // Shelves of glyphs, two empty texels between and around them.
    const int side = 512, gap = 2;
    std::vector<GLubyte> texels(static_cast<size_t>(2 * side * side), 0);
    int x = gap, y = gap, shelf = 0;
    for (int c = 0; c < 128 && ok; ++c) {
      const GlyphBitmap& b = bitmaps[static_cast<size_t>(c)];
      // Shelf packing: when the row is full, return to the left gap and step down past the tallest
      // glyph of that row. A 10-wide glyph at x 2 moves x to 14.
      if (x + b.width + gap > side) x = gap, y += shelf + gap, shelf = 0;
      // A font whose glyphs overflow the 512 by 512 atlas fails as a whole, not only its atlas.
      if (y + b.rows + gap > side) {
        ok = false;
        break;
      }
      for (int j = 0; j < b.rows; ++j) {
        for (int i = 0; i < b.width; ++i) {
          const GLubyte v = b.alpha[static_cast<size_t>(i + j * b.width)];
          const size_t at = 2 * (static_cast<size_t>(x + i) + static_cast<size_t>(y + j) * side);
          texels[at] = v;
          texels[at + 1] = v;
        }
      }
      GlyphBox& g = atlas.glyphs[c];
      // A 10 by 12 glyph placed at (2, 2) gets u0 and v0 of 2/512, u1 of 12/512 and v1 of 14/512.
      g.u0 = static_cast<float>(x) / side, g.v0 = static_cast<float>(y) / side;
      g.u1 = static_cast<float>(x + b.width) / side, g.v1 = static_cast<float>(y + b.rows) / side;
      x += b.width + gap;
      shelf = std::max(shelf, b.rows);
    }
    if (ok) {
      glGenTextures(1, &atlas.texture);
      glBindTexture(GL_TEXTURE_2D, atlas.texture);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, texels.data());
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      // Both maps are filled only on success, keyed by list_base, which is how drawLines and
      // fontMetrics find them.
      atlases()[font.list_base] = atlas;
      metricsByFont()[font.list_base] = metrics;
    }
  }
  // The face and library are released on every path past their creation; the GL objects live on in
  // font.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  if (!ok) {
    std::printf("%s: the font could not be rendered\n", fileName);
    cleanFont(font);
    return false;
  }
  return true;
}

// Does nothing once textures is null, so a second call, or a call after a failed initFont, changes
// nothing.
void cleanFont(font_data& font) {
  if (font.textures == nullptr) return;
  auto atlas = atlases().find(font.list_base);
  if (atlas != atlases().end()) {
    glDeleteTextures(1, &atlas->second.texture);
    atlases().erase(atlas);
  }
  metricsByFont().erase(font.list_base);
  glDeleteLists(font.list_base, 128);
  glDeleteTextures(128, font.textures);
  delete[] font.textures;
  font.textures = nullptr;
  font.list_base = 0;
}

// Measures with FreeType alone and creates no textures or display lists; metrics is left untouched
// on any failure.
bool loadTextMetrics(const char* fileName, unsigned int height, TextMetrics& metrics) {
  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) return false;
  FT_Face face;
  bool ok = FT_New_Face(library, fileName, 0, &face) == 0;
  if (ok) {
    FT_Set_Char_Size(face, height << 6, height << 6, 96, 96);
    TextMetrics m;
    ok = measureFace(face, height, m);
    if (ok) metrics = m;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return ok;
}

// Points into the static map; std::map keeps the entry in place while other fonts are added, and
// it lasts until cleanFont erases it.
const TextMetrics* fontMetrics(const font_data& font) {
  if (font.textures == nullptr) return nullptr;
  auto found = metricsByFont().find(font.list_base);
  return found != metricsByFont().end() ? &found->second : nullptr;
}

void printText(const font_data& font, float x, float y, float scale, float windowWidth,
               float windowHeight, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formatText(format, args);
  va_end(args);
  // The line step is font.h / 0.63 pixels and is not multiplied by scale; a height of 16 steps
  // about 25.4.
  drawLines(font, x, y, scale, windowWidth, windowHeight, splitLines(text), font.h / 0.63f);
}

void printWrapped(const font_data& font, float x, float y, float scale, float windowWidth,
                  float windowHeight, int width, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formatText(format, args);
  va_end(args);
  // Wraps at width characters, not pixels, and unlike printText multiplies the line step by scale:
  // a height of 16 at scale 0.5 steps about 12.7.
  drawLines(font, x, y, scale, windowWidth, windowHeight, wrapLines(text, width),
            font.h / 0.63f * scale);
}
