/*
 * Draws into floating-point RGBA pictures and saves them as PNG through stb_image_write, with
 * stb_truetype for text. Pixels are four floats each, row by row; get wraps coordinates so reads
 * tile, while set and blend drop pixels outside the picture. Shapes work out a coverage from 0 to
 * 1 for each pixel and composite it through blend, which gives soft edges. hash2, valueNoise and
 * fbm build noise that repeats every period cells, so textures tile. Text needs a successful
 * loadFont first: the font lives in file-level state, and until then textWidth returns 0 and
 * drawText draws nothing.
 */
#include "image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

Image::Image(int width, int height, Rgba fill) : w(width), h(height), px(4u * width * height) {
  for (int i = 0; i < w * h; ++i) {
    px[4 * i] = fill.r;
    px[4 * i + 1] = fill.g;
    px[4 * i + 2] = fill.b;
    px[4 * i + 3] = fill.a;
  }
}

Rgba Image::get(int x, int y) const {
  // Wraps negative and too-large coordinates to the other side, e.g. x = -1 with w = 8: -1 % 8 is
  // -1, +8 gives 7.
  x = ((x % w) + w) % w;
  y = ((y % h) + h) % h;
  const float* p = &px[4 * (y * w + x)];
  return {p[0], p[1], p[2], p[3]};
}

void Image::set(int x, int y, Rgba c) {
  // Unlike get, writes outside the picture are ignored rather than wrapped.
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  float* p = &px[4 * (y * w + x)];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

void Image::blend(int x, int y, Rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  const float a = clamp01(c.a * coverage);
  float* p = &px[4 * (y * w + x)];
  // The "over" operator on straight (not premultiplied) colours: a half-covered colour over an
  // opaque pixel gives outA = 0.5 + 1 * 0.5 = 1.
  const float outA = a + p[3] * (1 - a);
  // Both sides fully transparent: leaves the pixel as is instead of dividing by zero.
  if (outA <= 0) return;
  p[0] = (c.r * a + p[0] * p[3] * (1 - a)) / outA;
  p[1] = (c.g * a + p[1] * p[3] * (1 - a)) / outA;
  p[2] = (c.b * a + p[2] * p[3] * (1 - a)) / outA;
  p[3] = outA;
}

bool Image::writePng(const std::string& path) const {
  std::vector<unsigned char> bytes(px.size());
  for (size_t i = 0; i < px.size(); ++i) {
    // Clamped, then rounded to 0-255: 0.5 becomes 127.5, then 128.
    bytes[i] = static_cast<unsigned char>(std::lround(clamp01(px[i]) * 255.0f));
  }
  if (!stbi_write_png(path.c_str(), w, h, 4, bytes.data(), w * 4)) {
    std::fprintf(stderr, "varnolt_assets: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

float hash2(int x, int y, int seed) {
  // Unsigned arithmetic wraps, so any int inputs give a repeatable value; the low 24 bits are
  // scaled to 0..1.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float valueNoise(float x, float y, int period, int seed) {
  const int x0 = static_cast<int>(std::floor(x));
  const int y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  // Smoothstep 3f² - 2f³ has zero slope at each lattice point, hiding the grid.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  auto at = [&](int ix, int iy) {
    // Lattice indices wrap at period: with period 4, ix = 4 reads the same value as ix = 0.
    return hash2(((ix % period) + period) % period, ((iy % period) + period) % period, seed);
  };
  const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  // Bilinear blend of the four corners with the smoothed fractions.
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float fbm(float x, float y, int period, int octaves, int seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    // Each octave gets its own seed offset so octaves do not repeat one pattern.
    sum += amp * valueNoise(x, y, period, seed + o * 17);
    norm += amp;
    x *= 2;
    y *= 2;
    // Period doubles with the frequency, so every octave still repeats over the same span as the
    // first.
    period *= 2;
    amp *= 0.5f;
  }
  // Divides by the summed amplitudes, keeping the result in 0..1.
  return sum / norm;
}

Rgba mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Rgba shade(Rgba c, float k) { return {clamp01(c.r * k), clamp01(c.g * k), clamp01(c.b * k), c.a}; }

void fillRect(Image& img, float x0, float y0, float x1, float y1, Rgba c) {
  // Partly covered edge pixels get the full colour: no antialiasing here.
  for (int y = std::max(0, static_cast<int>(y0)); y < std::min(img.h, static_cast<int>(std::ceil(y1))); ++y) {
    for (int x = std::max(0, static_cast<int>(x0)); x < std::min(img.w, static_cast<int>(std::ceil(x1))); ++x) {
      img.blend(x, y, c);
    }
  }
}

// r0 = -1 makes the inner factor clamp01(d + 1.5) equal 1 for every distance, giving a filled
// disc.
void fillCircle(Image& img, float cx, float cy, float r, Rgba c) { ring(img, cx, cy, -1, r, c); }

void ring(Image& img, float cx, float cy, float r0, float r1, Rgba c) {
  // The box is padded by 2 pixels so the soft edge pixels are included.
  for (int y = std::max(0, static_cast<int>(cy - r1 - 2)); y < std::min(img.h, static_cast<int>(cy + r1 + 2)); ++y) {
    for (int x = std::max(0, static_cast<int>(cx - r1 - 2)); x < std::min(img.w, static_cast<int>(cx + r1 + 2)); ++x) {
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      // Each factor ramps over one pixel: a pixel centre exactly at r1 gets coverage 0.5.
      const float cover = clamp01(r1 - d + 0.5f) * clamp01(d - r0 + 0.5f);
      if (cover > 0) img.blend(x, y, c, cover);
    }
  }
}

void roundRect(Image& img, float x0, float y0, float x1, float y1, float radius, Rgba c) {
  for (int y = std::max(0, static_cast<int>(y0)); y < std::min(img.h, static_cast<int>(std::ceil(y1))); ++y) {
    for (int x = std::max(0, static_cast<int>(x0)); x < std::min(img.w, static_cast<int>(std::ceil(x1))); ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      // Distance from the pixel centre to the rectangle shrunk by the radius; zero away from the
      // corners, so only the corners round off.
      const float qx = std::max({x0 + radius - px, px - (x1 - radius), 0.0f});
      const float qy = std::max({y0 + radius - py, py - (y1 - radius), 0.0f});
      const float d = std::hypot(qx, qy);
      const float cover = clamp01(radius - d + 0.5f) * clamp01(px - x0 + 0.5f) *
                          clamp01(x1 - px + 0.5f) * clamp01(py - y0 + 0.5f) * clamp01(y1 - py + 0.5f);
      if (cover > 0) img.blend(x, y, c, cover);
    }
  }
}

void verticalGradient(Image& img, Rgba top, Rgba bottom) {
  for (int y = 0; y < img.h; ++y) {
    // t goes from 0 on the top row to 1 on the bottom row.
    const Rgba c = mix(top, bottom, static_cast<float>(y) / (img.h - 1));
    for (int x = 0; x < img.w; ++x) img.set(x, y, c);
  }
}

namespace {
// stb_truetype reads glyphs straight from these bytes, so they must stay alive as long as fontInfo
// is used.
std::vector<unsigned char> fontBytes;
stbtt_fontinfo fontInfo;
bool fontReady = false;
}  // namespace

bool loadFont(const std::string& ttfPath) {
  std::ifstream in(ttfPath, std::ios::binary);
  if (!in) return false;
  fontBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  fontReady = stbtt_InitFont(&fontInfo, fontBytes.data(), 0) != 0;
  return fontReady;
}

float textWidth(const std::string& text, float pixelHeight, float xScale) {
  if (!fontReady) return 0;
  const float scale = stbtt_ScaleForPixelHeight(&fontInfo, pixelHeight);
  float width = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    int advance, lsb;
    // Each byte is taken as one code point, so text is read as Latin-1, not UTF-8.
    stbtt_GetCodepointHMetrics(&fontInfo, static_cast<unsigned char>(text[i]), &advance, &lsb);
    width += advance * scale * xScale;
    if (i + 1 < text.size()) {
      width += stbtt_GetCodepointKernAdvance(&fontInfo, text[i], text[i + 1]) * scale * xScale;
    }
  }
  return width;
}

void drawText(Image& img, const std::string& text, float cx, float cy, float pixelHeight,
              Rgba colour, bool centred, float xScale) {
  if (!fontReady) return;
  const float scale = stbtt_ScaleForPixelHeight(&fontInfo, pixelHeight);
  int ascent, descent, gap;
  stbtt_GetFontVMetrics(&fontInfo, &ascent, &descent, &gap);
  // Centred text starts half its measured width left of cx.
  float x = centred ? cx - textWidth(text, pixelHeight, xScale) / 2 : cx;
  // Descent is negative, so this puts the middle between ascent and descent at cy.
  const float baseline = centred ? cy + (ascent + descent) * scale / 2 : cy;
  for (size_t i = 0; i < text.size(); ++i) {
    const int ch = static_cast<unsigned char>(text[i]);
    int bw, bh, xo, yo;
    unsigned char* bitmap =
        stbtt_GetCodepointBitmap(&fontInfo, scale * xScale, scale, ch, &bw, &bh, &xo, &yo);
    for (int j = 0; j < bh; ++j) {
      for (int k = 0; k < bw; ++k) {
        const float cover = bitmap[j * bw + k] / 255.0f;
        if (cover > 0) {
          img.blend(static_cast<int>(std::lround(x)) + xo + k,
                    static_cast<int>(std::lround(baseline)) + yo + j, colour, cover);
        }
      }
    }
    stbtt_FreeBitmap(bitmap, nullptr);
    int advance, lsb;
    stbtt_GetCodepointHMetrics(&fontInfo, ch, &advance, &lsb);
    x += advance * scale * xScale;
    if (i + 1 < text.size()) {
      x += stbtt_GetCodepointKernAdvance(&fontInfo, text[i], text[i + 1]) * scale * xScale;
    }
  }
}
