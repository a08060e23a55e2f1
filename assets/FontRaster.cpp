#include "assets/FontRaster.h"

#include <GL/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <new>

#include "platform/log.h"

bool openGLLoggingEnabled = true;

namespace {
// The monospace bold face that stands in for "Courier-Bold".
const char* const kFaceCandidates[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
};
}  // namespace

struct ZvFont::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int ascender = 0;  // pixels above the baseline
  int height = 0;    // line height in pixels
};

std::unique_ptr<ZvFont> ZvFont::fontWithName(const char* name, double size) {
  if (!(size > 0 && size < 1000)) {
    platform::logLine("ZvFont: %s: size %g out of range", name ? name : "", size);
    return nullptr;
  }
  std::unique_ptr<ZvFont> font(new ZvFont);
  font->impl_ = new Impl;
  if (FT_Init_FreeType(&font->impl_->library) != 0) {
    platform::logLine("ZvFont: cannot start FreeType");
    return nullptr;
  }
  std::error_code ec;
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
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(size * 64)), 72, 72);
  font->impl_->ascender = static_cast<int>(std::ceil(face->size->metrics.ascender / 64.0));
  const int descender = static_cast<int>(std::ceil(-face->size->metrics.descender / 64.0));
  font->impl_->height = font->impl_->ascender + descender;
  return font;
}

ZvFont::~ZvFont() {
  if (impl_) {
    if (impl_->face) FT_Done_Face(impl_->face);
    if (impl_->library) FT_Done_FreeType(impl_->library);
    delete impl_;
  }
}

void ZvFont::setOpenGLLogging(bool on) { openGLLoggingEnabled = on; }

void ZvFont::doOpenGLLog(const char* format, ...) {
  if (!openGLLoggingEnabled) return;
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  platform::logLine("NSFont_OpenGL: %s", text);
}

bool ZvFont::glyphImage(uint16_t character, ZvGlyphImage& image) {
  image = ZvGlyphImage{};
  FT_Face face = impl_->face;
  if (FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  const int width = static_cast<int>(std::ceil(slot->advance.x / 64.0));
  const int height = impl_->height;
  if (width <= 0 || height <= 0) return true;  // an empty rectangle: no image
  image.width = width;
  image.height = height;
  image.bytesPerRow = width;
  image.samplesPerPixel = 1;
  image.data.assign(static_cast<std::size_t>(width) * height, 0);
  const FT_Bitmap& bitmap = slot->bitmap;
  const int left = slot->bitmap_left;
  const int top = impl_->ascender - slot->bitmap_top;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const int y = top + static_cast<int>(row);
    if (y < 0 || y >= height) continue;
    const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    for (unsigned col = 0; col < bitmap.width; ++col) {
      const int x = left + static_cast<int>(col);
      if (x < 0 || x >= width) continue;
      bool ink;
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        ink = (src[col >> 3] >> (7 - (col & 7))) & 1;
      } else {
        ink = src[col] >= 128;
      }
      if (ink) image.data[static_cast<std::size_t>(y) * width + x] = 255;
    }
  }
  return true;
}

std::vector<uint8_t> ZvFont::packBitmap(const ZvGlyphImage& image) {
  const int rowBytes = (image.width + 7) / 8;
  std::vector<uint8_t> bits(static_cast<std::size_t>(rowBytes) * image.height, 0);
  std::size_t out = 0;
  for (int row = image.height - 1; row >= 0; --row) {
    uint8_t byte = 0;
    int filled = 0;
    for (int x = 0; x < image.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(row) * image.bytesPerRow +
                             static_cast<std::size_t>(x) * image.samplesPerPixel;
      const bool ink = at < image.data.size() && image.data[at] != 0;
      byte = static_cast<uint8_t>(byte | (ink ? 0x80 >> filled : 0));
      if (++filled == 8) {
        bits[out++] = byte;
        byte = 0;
        filled = 0;
      }
    }
    if (filled > 0) bits[out++] = byte;
  }
  return bits;
}

bool ZvFont::makeDisplayList(int list, const ZvGlyphImage& image) {
  std::vector<uint8_t> bits;
  try {
    bits = packBitmap(image);
  } catch (const std::bad_alloc&) {
    doOpenGLLog("Failed to calloc() memory in makeDisplayList:withImage:");
    return false;
  }
  glNewList(static_cast<GLuint>(list), GL_COMPILE);
  glBitmap(image.width, image.height, 0, 0, static_cast<float>(image.width), 0, bits.data());
  glEndList();
  return true;
}

bool ZvFont::makeGLDisplayListFirst(uint16_t first, int count, int base) {
  GLint building = 0;
  glGetIntegerv(GL_LIST_INDEX, &building);
  if (building != 0) {
    doOpenGLLog("Display list already under construction");
    return false;
  }
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    const uint16_t c = static_cast<uint16_t>(first + i);
    ZvGlyphImage image;
    if (!glyphImage(c, image) || image.width <= 0 || image.height <= 0) continue;
    if (!makeDisplayList(base + i, image)) {
      ok = false;
      break;
    }
  }
  glPopClientAttrib();
  return ok;
}
