#include "assets/FontAtlas.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

#include "assets/GlTextureUnits.h"

ZvAtlasLayout ZvAtlasLayout::make(const std::vector<ZvGlyphImage>& images, int first, int columns) {
  ZvAtlasLayout out;
  out.first = first;
  columns = std::max(1, columns);
  int cellW = 1, cellH = 1;
  for (const ZvGlyphImage& g : images) {
    cellW = std::max(cellW, g.width);
    cellH = std::max(cellH, g.height);
  }
  const int n = static_cast<int>(images.size());
  const int rows = std::max(1, (n + columns - 1) / columns);
  out.width = columns * (cellW + 1);
  out.height = rows * (cellH + 1);
  out.alpha.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
  out.glyphs.resize(images.size());
  for (int k = 0; k < n; ++k) {
    const ZvGlyphImage& img = images[static_cast<size_t>(k)];
    Glyph& g = out.glyphs[static_cast<size_t>(k)];
    if (img.width <= 0 || img.height <= 0) continue;
    g.x = (k % columns) * (cellW + 1);
    g.y = (k / columns) * (cellH + 1);
    g.width = img.width;
    g.height = img.height;
    for (int row = 0; row < img.height; ++row) {
      // The image's rows run from the top; the atlas's from the bottom.
      const int ay = g.y + img.height - 1 - row;
      for (int x = 0; x < img.width; ++x) {
        const size_t at = static_cast<size_t>(row) * static_cast<size_t>(img.bytesPerRow) +
                          static_cast<size_t>(x) * static_cast<size_t>(img.samplesPerPixel);
        if (at < img.data.size() && img.data[at] != 0)
          out.alpha[static_cast<size_t>(ay) * static_cast<size_t>(out.width) + static_cast<size_t>(g.x + x)] = 255;
      }
    }
  }
  return out;
}

const ZvAtlasLayout::Glyph* ZvAtlasLayout::glyph(unsigned char c) const {
  const int k = static_cast<int>(c) - first;
  if (k < 0 || k >= static_cast<int>(glyphs.size())) return nullptr;
  const Glyph& g = glyphs[static_cast<size_t>(k)];
  return g.width > 0 && g.height > 0 ? &g : nullptr;
}

ZvFontAtlas::~ZvFontAtlas() {
  if (texture_ != 0) glDeleteTextures(1, &texture_);
}

bool ZvFontAtlas::build(ZvFont& font, uint16_t first, int count) {
  std::vector<ZvGlyphImage> images(static_cast<size_t>(std::max(0, count)));
  for (int k = 0; k < count; ++k)
    if (!font.glyphImage(static_cast<uint16_t>(first + k), images[static_cast<size_t>(k)]))
      images[static_cast<size_t>(k)] = ZvGlyphImage{};
  layout_ = ZvAtlasLayout::make(images, first);
  if (texture_ == 0) glGenTextures(1, &texture_);
  if (texture_ == 0) return false;
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, layout_.width, layout_.height, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
               layout_.alpha.data());
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  glPopClientAttrib();
  return true;
}

void ZvFontAtlas::draw(std::string_view text) const {
  if (texture_ == 0 || text.empty()) return;
  GLboolean valid = GL_FALSE;
  glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
  if (!valid) return;
  GLfloat pos[4], colour[4], current[4];
  GLint viewport[4];
  glGetFloatv(GL_CURRENT_RASTER_POSITION, pos);
  glGetFloatv(GL_CURRENT_RASTER_COLOR, colour);
  glGetFloatv(GL_CURRENT_COLOR, current);
  glGetIntegerv(GL_VIEWPORT, viewport);

  glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT | GL_POLYGON_BIT |
               GL_CURRENT_BIT);
  // Only unit 0, with the atlas: the fragment takes the raster colour, its alpha the glyph's ink,
  // and texels without ink are dropped, as a bitmap's zero bits are.
  switchOffTextureUnits();
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glDisable(GL_CULL_FACE);
  glDisable(GL_POLYGON_STIPPLE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glDisable(GL_CLIP_PLANE0);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.0f);
  glMatrixMode(GL_TEXTURE);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // Window coordinates, the raster position's depth kept: z = −depth maps to that depth.
  glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], 0, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();

  const float W = static_cast<float>(layout_.width), H = static_cast<float>(layout_.height);
  const float z = -pos[2];
  // The bitmap's lower-left pixel is the one the raster position falls in.
  float x = std::floor(pos[0]);
  const float y = std::floor(pos[1]);
  float advance = 0;
  glColor4fv(colour);
  glBegin(GL_QUADS);
  for (char ch : text) {
    const ZvAtlasLayout::Glyph* g = layout_.glyph(static_cast<unsigned char>(ch));
    if (!g) continue;
    const float w = static_cast<float>(g->width), h = static_cast<float>(g->height);
    const float s0 = static_cast<float>(g->x) / W, s1 = static_cast<float>(g->x + g->width) / W;
    const float t0 = static_cast<float>(g->y) / H, t1 = static_cast<float>(g->y + g->height) / H;
    glTexCoord2f(s0, t0);
    glVertex3f(x, y, z);
    glTexCoord2f(s1, t0);
    glVertex3f(x + w, y, z);
    glTexCoord2f(s1, t1);
    glVertex3f(x + w, y + h, z);
    glTexCoord2f(s0, t1);
    glVertex3f(x, y + h, z);
    x += w;
    advance += w;
  }
  glEnd();

  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_TEXTURE);
  glPopMatrix();
  glPopAttrib();
  // Each bitmap moves the raster position on by its width (the colour it carries stays).
  if (advance > 0) {
    glColor4fv(colour);
    glWindowPos3f(pos[0] + advance, pos[1], pos[2]);
    glColor4fv(current);
  }
}
