/*
 * Rasterises glyphs with FreeType into one-bit images that fill a fixed cell (the advance wide,
 * the line height tall) and compiles them into OpenGL display lists. fontWithName opens the first
 * candidate face that exists and stores its size, ascender and line height in Impl. glyphImage and
 * textGlyphImage both render through Impl::draw. textGlyphImage falls back to system faces, which
 * are opened on first need and cached, and then to a hollow box. makeGLDisplayListFirst renders
 * each character, packs it with packBitmap and records one glBitmap per list.
 */
#include "assets/FontRaster.h"

#include <GL/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <map>
#include <new>

#include "platform/font_faces.h"
#include "platform/log.h"

// Read by doOpenGLLog and switched by setOpenGLLogging; logging starts on.
bool openGLLoggingEnabled = true;

namespace {
// The monospace bold face that stands in for "Courier-Bold".
const char* const kFaceCandidates[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
};
}  // namespace

// Owns the FreeType library and every face opened from it; the destructor frees the faces before
// the library because each face belongs to it.
struct ZvFont::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int ascender = 0;  // pixels above the baseline
  int height = 0;    // line height in pixels
  // The requested size in 26.6 fixed point, kept so that fallback faces are set to the same size
  // as the main face.
  FT_F26Dot6 size = 0;
  // For the characters the face lacks: the system's faces, opened when first needed.
  std::unique_ptr<platform::SystemFaces> system;
  // A null value records a system face that failed to open, so later lookups skip it instead of
  // retrying.
  std::map<const platform::SystemFace*, FT_Face> opened;

  ~Impl() {
    for (const auto& [which, f] : opened)
      if (f) FT_Done_Face(f);
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }

  // Draws character c of face f in this font's cell: its advance wide, the line's height, on
  // the line's baseline. False when the face cannot draw it.
  bool draw(FT_Face f, FT_ULong c, ZvGlyphImage& image) const;
};

namespace {
// The missing mark: a hollow box, one cell of the face wide, as tall as its capitals.
ZvGlyphImage missingMark(int cellWidth, int ascender, int height) {
  ZvGlyphImage image;
  image.width = image.bytesPerRow = std::max(cellWidth, 3);
  image.height = height;
  image.data.assign(static_cast<std::size_t>(image.width) * height, 0);
  // Box rows, traced for ascender 12: max(3, 9) = 9, so top = 3 and bottom = max(5, 11) = 11,
  // roughly the capital height.
  const int top = std::max(0, ascender - std::max(3, ascender * 3 / 4)), bottom = std::max(top + 2, ascender - 1);
  // Columns are inset by one on the left when there is room, and the last column stays blank as
  // spacing: width 7 draws columns 1..5, and width 3 draws columns 0..1.
  const int left = image.width > 4 ? 1 : 0, right = image.width - 2;
  for (int y = top; y <= bottom && y < height; ++y)
    for (int x = left; x <= right; ++x)
      if (y == top || y == bottom || x == left || x == right)
        image.data[static_cast<std::size_t>(y) * image.width + x] = 255;
  return image;
}
}  // namespace

std::unique_ptr<ZvFont> ZvFont::fontWithName(const char* name, double size) {
  // Written as a negated test so that NaN is rejected too.
  if (!(size > 0 && size < 1000)) {
    platform::logLine("ZvFont: %s: size %g out of range", name ? name : "", size);
    return nullptr;
  }
  // The constructor is private, so make_unique cannot be used; on any early return, ~ZvFont
  // deletes impl_ and whatever it has opened.
  std::unique_ptr<ZvFont> font(new ZvFont);
  font->impl_ = new Impl;
  if (FT_Init_FreeType(&font->impl_->library) != 0) {
    platform::logLine("ZvFont: cannot start FreeType");
    return nullptr;
  }
  std::error_code ec;
  // The first candidate that both exists and opens wins; the error_code overload keeps exists from
  // throwing.
  for (const char* candidate : kFaceCandidates) {
    if (std::filesystem::exists(candidate, ec) &&
        FT_New_Face(font->impl_->library, candidate, 0, &font->impl_->face) == 0) {
      font->path_ = candidate;
      break;
    }
  }
  if (!font->impl_->face) {
    platform::logLine("ZvFont: %s: no monospace bold face found (%s)", name ? name : "", kFaceCandidates[0]);
    return nullptr;
  }
  FT_Face face = font->impl_->face;
  // Points to 26.6 units, for example 12.5 → 800.
  font->impl_->size = static_cast<FT_F26Dot6>(std::lround(size * 64));
  // At 72 dpi one point is one pixel.
  FT_Set_Char_Size(face, 0, font->impl_->size, 72, 72);
  // Metrics are in 26.6 and the descender is negative; both are rounded up, so an ascender of 11.3
  // px gives 12.
  font->impl_->ascender = static_cast<int>(std::ceil(face->size->metrics.ascender / 64.0));
  const int descender = static_cast<int>(std::ceil(-face->size->metrics.descender / 64.0));
  font->impl_->height = font->impl_->ascender + descender;
  return font;
}

ZvFont::~ZvFont() { delete impl_; }

void ZvFont::setOpenGLLogging(bool on) { openGLLoggingEnabled = on; }

void ZvFont::doOpenGLLog(const char* format, ...) {
  if (!openGLLoggingEnabled) return;
  char text[512];
  va_list args;
  va_start(args, format);
  // Output longer than 511 characters is truncated.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  platform::logLine("NSFont_OpenGL: %s", text);
}

bool ZvFont::Impl::draw(FT_Face f, FT_ULong character, ZvGlyphImage& image) const {
  // Reset first so that a failed load leaves an empty image.
  image = ZvGlyphImage{};
  // Monochrome rendering gives on/off pixels with no anti-aliasing.
  if (FT_Load_Char(f, character, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) return false;
  const FT_GlyphSlot slot = f->glyph;
  int width = static_cast<int>(std::ceil(slot->advance.x / 64.0));
  int left = slot->bitmap_left;
  // A combining mark (a virama, a vowel sign) has no advance of its own, or one too small to hold
  // any of its ink (FreeSerif's Thaana vowel signs advance 1 px): with no shaping to set it over
  // its letter, it takes a cell as wide as its ink, beside the letter.
  const int inkWidth = static_cast<int>(slot->bitmap.width);
  // For example, an advance of 0 with ink 6 wide becomes a 7-wide cell with its ink starting at
  // column 0.
  if ((width <= 0 || left >= width || left + inkWidth <= 0) && inkWidth > 0 && slot->bitmap.rows > 0) {
    width = inkWidth + 1;
    left = 0;
  }
  // A character with zero advance and no ink yields true with an empty image.
  if (width <= 0 || height <= 0) return true;  // an empty rectangle: no image
  image.width = width;
  image.height = height;
  image.bytesPerRow = width;
  image.samplesPerPixel = 1;
  image.data.assign(static_cast<std::size_t>(width) * height, 0);
  const FT_Bitmap& bitmap = slot->bitmap;
  // The first ink row is measured down from the cell top: ascender 12 with bitmap_top 9 starts at
  // row 3.
  const int top = ascender - slot->bitmap_top;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const int y = top + static_cast<int>(row);
    // Ink above or below the cell is clipped.
    if (y < 0 || y >= height) continue;
    const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    for (unsigned col = 0; col < bitmap.width; ++col) {
      const int x = left + static_cast<int>(col);
      if (x < 0 || x >= width) continue;
      bool ink;
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        // Monochrome bitmaps pack 8 pixels a byte, most significant bit first.
        ink = (src[col >> 3] >> (7 - (col & 7))) & 1;
      } else {
        ink = src[col] >= 128;
      }
      if (ink) image.data[static_cast<std::size_t>(y) * width + x] = 255;
    }
  }
  return true;
}

// Uses only the main face, with no fallback and no missing mark.
bool ZvFont::glyphImage(uint16_t character, ZvGlyphImage& image) { return impl_->draw(impl_->face, character, image); }

bool ZvFont::textGlyphImage(char32_t character, ZvGlyphImage& image) {
  Impl& im = *impl_;
  if (platform::drawnAsNothing(character)) {
    image = ZvGlyphImage{};
    return true;
  }
  // A non-zero glyph index means the main face has the character; U+FFFD bypasses both lookups and
  // goes to the mark.
  if (character != 0xFFFD && FT_Get_Char_Index(im.face, character) != 0) return im.draw(im.face, character, image);
  if (character != 0xFFFD) {
    if (!im.system) im.system = std::make_unique<platform::SystemFaces>("monospace:bold");
    if (const platform::SystemFace* which = im.system->faceFor(character)) {
      auto it = im.opened.find(which);
      if (it == im.opened.end()) {
        FT_Face f = nullptr;
        if (FT_New_Face(im.library, which->file.c_str(), which->index, &f) != 0) f = nullptr;
        if (f) FT_Set_Char_Size(f, 0, im.size, 72, 72);
        it = im.opened.emplace(which, f).first;
      }
      // A fallback counts only when it produces a non-empty image; otherwise the missing mark is
      // drawn.
      if (it->second && im.draw(it->second, character, image) && image.width > 0) return true;
    }
  }
  ZvGlyphImage m;
  // The cell width is the advance of 'M', or half the line height when that fails; missingMark
  // then widens it to at least 3.
  const int cell = glyphImage('M', m) ? m.width : im.height / 2;
  image = missingMark(cell, im.ascender, im.height);
  return true;
}

std::vector<uint8_t> ZvFont::packBitmap(const ZvGlyphImage& image) {
  // Whole bytes per row: width 10 needs 2 bytes, with the last 6 bits left zero.
  const int rowBytes = (image.width + 7) / 8;
  std::vector<uint8_t> bits(static_cast<std::size_t>(rowBytes) * image.height, 0);
  std::size_t out = 0;
  // Rows are emitted bottom row first, the order glBitmap reads them.
  for (int row = image.height - 1; row >= 0; --row) {
    uint8_t byte = 0;
    int filled = 0;
    for (int x = 0; x < image.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(row) * image.bytesPerRow +
                             static_cast<std::size_t>(x) * image.samplesPerPixel;
      // Samples outside the data count as blank.
      const bool ink = at < image.data.size() && image.data[at] != 0;
      byte = static_cast<uint8_t>(byte | (ink ? 0x80 >> filled : 0));
      if (++filled == 8) {
        bits[out++] = byte;
        byte = 0;
        filled = 0;
      }
    }
    // Flushes the partly filled last byte of the row.
    if (filled > 0) bits[out++] = byte;
  }
  return bits;
}

bool ZvFont::makeDisplayList(int list, const ZvGlyphImage& image) {
  std::vector<uint8_t> bits;
  try {
    // Allocation failure is the only failure here; it is logged and no list is started.
    bits = packBitmap(image);
  } catch (const std::bad_alloc&) {
    doOpenGLLog("Failed to calloc() memory in makeDisplayList:withImage:");
    return false;
  }
  // GL_COMPILE records the bitmap without drawing it.
  glNewList(static_cast<GLuint>(list), GL_COMPILE);
  // Origin 0,0; after drawing, the raster position moves right by the cell width, so consecutive
  // lists lay out text.
  glBitmap(image.width, image.height, 0, 0, static_cast<float>(image.width), 0, bits.data());
  glEndList();
  return true;
}

bool ZvFont::makeGLDisplayListFirst(uint16_t first, int count, int base) {
  GLint building = 0;
  // A non-zero GL_LIST_INDEX means a glNewList is still open, and lists cannot nest.
  glGetIntegerv(GL_LIST_INDEX, &building);
  if (building != 0) {
    doOpenGLLog("Display list already under construction");
    return false;
  }
  // Pixel-store state is saved and set to match packBitmap: MSB first, byte alignment, and no row
  // length or skips. It is restored after the loop.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    // The sum is computed as an int and then cast, so characters wrap past 65535.
    const uint16_t c = static_cast<uint16_t>(first + i);
    ZvGlyphImage image;
    // Characters without an image leave their list untouched and do not count as failures.
    if (!glyphImage(c, image) || image.width <= 0 || image.height <= 0) continue;
    // Stops at the first failure; the client state is still popped.
    if (!makeDisplayList(base + i, image)) {
      ok = false;
      break;
    }
  }
  glPopClientAttrib();
  return ok;
}
