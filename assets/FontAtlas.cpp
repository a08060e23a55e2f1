#include "assets/FontAtlas.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

#include "assets/GlTextureUnits.h"
#include "platform/bidi.h"
#include "platform/utf8.h"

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

ZvAtlasLayout ZvAtlasLayout::ofFont(ZvFont& font, uint16_t first, int count) {
  std::vector<ZvGlyphImage> images(static_cast<size_t>(std::max(0, count)));
  for (int k = 0; k < count; ++k)
    if (!font.glyphImage(static_cast<uint16_t>(first + k), images[static_cast<size_t>(k)]))
      images[static_cast<size_t>(k)] = ZvGlyphImage{};
  return make(images, first);
}

void ZvAtlasLayout::addOthers(ZvFont& font, std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = platform::nextCharacter(text, at);
    if (c >= 0x80 && !others.count(c)) font.textGlyphImage(c, others[c]);
  }
}

namespace {

// Where a character of a line comes from: a glyph of the atlas, another image, or nothing (0 × 0).
void cellOf(const ZvAtlasLayout& atlas, char32_t c, const ZvAtlasLayout::Glyph*& glyph, const ZvGlyphImage*& image,
            int& width, int& height) {
  glyph = nullptr;
  image = nullptr;
  width = height = 0;
  if (c < 0x80) {
    glyph = atlas.glyph(static_cast<unsigned char>(c));
    if (glyph) width = glyph->width, height = glyph->height;
  } else if (const auto it = atlas.others.find(c); it != atlas.others.end() && it->second.width > 0) {
    image = &it->second;
    width = it->second.width, height = it->second.height;
  }
}

}  // namespace

int ZvAtlasLayout::lineWidth(std::string_view text) const {
  int sum = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Glyph* g = nullptr;
    const ZvGlyphImage* image = nullptr;
    int w = 0, h = 0;
    cellOf(*this, platform::nextCharacter(text, at), g, image, w, h);
    if (w > 0 && h > 0) sum += w;
  }
  return sum;
}

const ZvAtlasLayout::Glyph* ZvAtlasLayout::glyph(unsigned char c) const {
  const int k = static_cast<int>(c) - first;
  if (k < 0 || k >= static_cast<int>(glyphs.size())) return nullptr;
  const Glyph& g = glyphs[static_cast<size_t>(k)];
  return g.width > 0 && g.height > 0 ? &g : nullptr;
}

ZvLineImage ZvLineImage::make(const ZvAtlasLayout& atlas, std::string_view text, int gap) {
  ZvLineImage out;
  // One cell of the line: a glyph of the atlas (rows from the bottom) or another image (rows
  // from the top).
  struct Cell {
    const ZvAtlasLayout::Glyph* glyph = nullptr;
    const ZvGlyphImage* image = nullptr;
    int width = 0, height = 0;
  };
  std::vector<Cell> cells;
  for (std::size_t at = 0; at < text.size();) {
    Cell cell;
    cellOf(atlas, platform::nextCharacter(text, at), cell.glyph, cell.image, cell.width, cell.height);
    if (cell.width <= 0 || cell.height <= 0) continue;
    cells.push_back(cell);
    out.width += cell.width;
    out.height = std::max(out.height, cell.height);
  }
  const auto W = static_cast<size_t>(out.width);
  out.alpha.assign(W * static_cast<size_t>(out.height), 0);
  std::vector<bool> inked(W, false);
  size_t left = 0;
  for (const Cell& cell : cells) {
    // Each glyph stands on the line's bottom row, as its quad stands on the raster position.
    for (int row = 0; row < cell.height; ++row)
      for (int x = 0; x < cell.width; ++x) {
        uint8_t a = 0;
        if (cell.glyph) {
          const ZvAtlasLayout::Glyph* g = cell.glyph;
          a = atlas.alpha[static_cast<size_t>(g->y + row) * static_cast<size_t>(atlas.width) +
                          static_cast<size_t>(g->x + x)];
        } else {
          const ZvGlyphImage& img = *cell.image;
          const size_t from = static_cast<size_t>(img.height - 1 - row) * static_cast<size_t>(img.bytesPerRow) +
                              static_cast<size_t>(x) * static_cast<size_t>(img.samplesPerPixel);
          a = from < img.data.size() && img.data[from] != 0 ? 255 : 0;
        }
        if (a == 0) continue;
        out.alpha[static_cast<size_t>(row) * W + left + static_cast<size_t>(x)] = a;
        inked[left + static_cast<size_t>(x)] = true;
      }
    left += static_cast<size_t>(cell.width);
  }
  gap = std::max(1, gap);
  for (int x = 0; x < out.width;) {
    if (!inked[static_cast<size_t>(x)]) {
      ++x;
      continue;
    }
    Span span{x, out.height, x + 1, 0};
    for (int blank = 0; ++x < out.width;) {
      if (inked[static_cast<size_t>(x)]) {
        span.x1 = x + 1;
        blank = 0;
      } else if (++blank >= gap) {
        break;
      }
    }
    for (int y = 0; y < out.height; ++y)
      for (int c = span.x0; c < span.x1; ++c)
        if (out.alpha[static_cast<size_t>(y) * W + static_cast<size_t>(c)] != 0) {
          span.y0 = std::min(span.y0, y);
          span.y1 = std::max(span.y1, y + 1);
        }
    out.spans.push_back(span);
  }
  return out;
}

ZvFontAtlas::~ZvFontAtlas() {
  if (texture_ != 0) glDeleteTextures(1, &texture_);
  for (const KeptLine& l : lines_)
    if (l.texture != 0) glDeleteTextures(1, &l.texture);
}

namespace {

// Loads an alpha-only image, one byte a texel, into `texture`, read texel for texel (nearest,
// clamped), leaving the bound texture and the unpacking state as they were.
void uploadAlpha(GLuint texture, int width, int height, const uint8_t* alpha) {
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, width, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  glPopClientAttrib();
}

}  // namespace

bool ZvFontAtlas::build(ZvFont& font, uint16_t first, int count) {
  lay(font, first, count);
  widths_.clear();
  if (texture_ == 0) glGenTextures(1, &texture_);
  if (texture_ == 0) return false;
  uploadAlpha(texture_, layout_.width, layout_.height, layout_.alpha.data());
  return true;
}

namespace {

// The state of a glBitmap-like draw is read before anything is drawn: the raster position (in
// window coordinates), its colour, the current colour and the viewport.
struct RasterAt {
  GLfloat pos[4], colour[4], current[4];
  GLint viewport[4];
  bool read() {
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    if (!valid) return false;
    glGetFloatv(GL_CURRENT_RASTER_POSITION, pos);
    glGetFloatv(GL_CURRENT_RASTER_COLOR, colour);
    glGetFloatv(GL_CURRENT_COLOR, current);
    glGetIntegerv(GL_VIEWPORT, viewport);
    return true;
  }
  // The bitmap's lower-left pixel is the one the raster position falls in.
  float x() const { return std::floor(pos[0]); }
  float y() const { return std::floor(pos[1]); }
  // Window coordinates, the raster position's depth kept: z = −depth maps to that depth.
  float z() const { return -pos[2]; }
};

// Unit 0 only, with the texture: the fragment takes the raster colour, its alpha the texel's ink,
// and texels without ink are dropped, as a bitmap's zero bits are. Window coordinates.
void beginWindowText(const RasterAt& at, unsigned texture) {
  glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT | GL_POLYGON_BIT |
               GL_CURRENT_BIT);
  switchOffTextureUnits();
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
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
  glOrtho(at.viewport[0], at.viewport[0] + at.viewport[2], at.viewport[1], at.viewport[1] + at.viewport[3], 0, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glColor4fv(at.colour);
}

// Moves the raster position on by the text's width, as the bitmaps would (the colour it carries
// stays).
void advanceRaster(const RasterAt& at, float advance) {
  if (advance > 0) {
    glColor4fv(at.colour);
    glWindowPos3f(at.pos[0] + advance, at.pos[1], at.pos[2]);
    glColor4fv(at.current);
  }
}

// Restores what beginWindowText changed and moves the raster position on.
void endWindowText(const RasterAt& at, float advance) {
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_TEXTURE);
  glPopMatrix();
  glPopAttrib();
  advanceRaster(at, advance);
}

constexpr size_t kKeptLines = 48;

}  // namespace

void ZvFontAtlas::draw(std::string_view text) const {
  if (texture_ == 0 || text.empty()) return;
  RasterAt at;
  if (!at.read()) return;
  beginWindowText(at, texture_);
  const float W = static_cast<float>(layout_.width), H = static_cast<float>(layout_.height);
  const float z = at.z(), y = at.y();
  float x = at.x();
  float advance = 0;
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
  endWindowText(at, advance);
}

const ZvFontAtlas::KeptLine* ZvFontAtlas::keptLine(std::string_view text) {
  for (KeptLine& l : lines_)
    if (l.text == text) {
      l.lastUse = ++uses_;
      return &l;
    }
  KeptLine* line = nullptr;
  if (lines_.size() < kKeptLines) {
    lines_.reserve(kKeptLines);
    line = &lines_.emplace_back();
  } else {
    line = &*std::min_element(lines_.begin(), lines_.end(),
                              [](const KeptLine& a, const KeptLine& b) { return a.lastUse < b.lastUse; });
  }
  if (line->texture == 0) glGenTextures(1, &line->texture);
  if (line->texture == 0) {
    lines_.pop_back();
    return nullptr;
  }
  line->text = text;
  std::string visual;
  line->image = ZvLineImage::make(layout_, shownText(text, visual));
  line->lastUse = ++uses_;
  if (line->image.width > 0 && line->image.height > 0) {
    uploadAlpha(line->texture, line->image.width, line->image.height, line->image.alpha.data());
  }
  line->image.alpha = {};
  return line;
}

std::string_view ZvFontAtlas::shownText(std::string_view text, std::string& visual) {
  if (!font_) return text;
  const std::string_view shown = platform::drawnForm(text, &visual) ? std::string_view(visual) : text;
  layout_.addOthers(*font_, shown);  // the characters beyond the atlas, made once
  return shown;
}

int ZvFontAtlas::lineWidth(std::string_view text) {
  // Lines are few but change with the round's figures: the kept widths start again when many.
  constexpr size_t kKeptWidths = 1024;
  if (const auto it = widths_.find(text); it != widths_.end()) return it->second;
  if (widths_.size() >= kKeptWidths) widths_.clear();
  std::string visual;
  const int w = layout_.lineWidth(shownText(text, visual));
  widths_.emplace(std::string(text), w);
  return w;
}

void ZvFontAtlas::drawLine(std::string_view text) {
  if (texture_ == 0 || text.empty()) return;
  RasterAt at;
  if (!at.read()) return;
  const KeptLine* line = keptLine(text);
  if (!line) {
    draw(text);
    return;
  }
  const ZvLineImage& img = line->image;
  if (!img.spans.empty()) {
    // The spans go as plain quads in one draw. Each quad's two triangles are both shaded in
    // every block along its diagonal, but cutting each span to one scissored triangle costs a
    // state change and a draw per span, which the submitting thread pays more dearly for.
    beginWindowText(at, line->texture);
    const float W = static_cast<float>(img.width), H = static_cast<float>(img.height);
    const float z = at.z(), x = at.x(), y = at.y();
    glBegin(GL_QUADS);
    for (const ZvLineImage::Span& s : img.spans) {
      const float x0 = x + static_cast<float>(s.x0), y0 = y + static_cast<float>(s.y0);
      const float w = static_cast<float>(s.x1 - s.x0), h = static_cast<float>(s.y1 - s.y0);
      const float s0 = static_cast<float>(s.x0) / W, t0 = static_cast<float>(s.y0) / H;
      const float sw = w / W, th = h / H;
      glTexCoord2f(s0, t0);
      glVertex3f(x0, y0, z);
      glTexCoord2f(s0 + sw, t0);
      glVertex3f(x0 + w, y0, z);
      glTexCoord2f(s0 + sw, t0 + th);
      glVertex3f(x0 + w, y0 + h, z);
      glTexCoord2f(s0, t0 + th);
      glVertex3f(x0, y0 + h, z);
    }
    glEnd();
    endWindowText(at, static_cast<float>(img.width));
  } else {
    advanceRaster(at, static_cast<float>(img.width));  // no ink: only the position moves
  }
}
