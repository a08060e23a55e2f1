// Small RGBA canvas with the drawing helpers the picture generators share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

struct Image {
  int w = 0, h = 0;
  std::vector<float> px;  // 4 floats a pixel, 0-1
  Image(int width, int height, Rgba fill = {0, 0, 0, 0});
  Rgba get(int x, int y) const;
  void set(int x, int y, Rgba c);
  void blend(int x, int y, Rgba c, float coverage = 1.0f);  // source-over
  bool writePng(const std::string& path) const;
};

// Deterministic value noise and fractal sums, period-wrapped so textures tile.
float hash2(int x, int y, int seed);
float valueNoise(float x, float y, int period, int seed);
float fbm(float x, float y, int period, int octaves, int seed);

Rgba mix(Rgba a, Rgba b, float t);
Rgba shade(Rgba c, float k);
float clamp01(float v);

void fillRect(Image& img, float x0, float y0, float x1, float y1, Rgba c);
void fillCircle(Image& img, float cx, float cy, float r, Rgba c);
void ring(Image& img, float cx, float cy, float r0, float r1, Rgba c);
void roundRect(Image& img, float x0, float y0, float x1, float y1, float radius, Rgba c);
void verticalGradient(Image& img, Rgba top, Rgba bottom);

// Text with the bundled bold face. xScale < 1 narrows the letters (for pictures that are shown
// stretched). Centred on (cx, cy) when centred is true, else starting at (cx, baseline cy).
bool loadFont(const std::string& ttfPath);
void drawText(Image& img, const std::string& text, float cx, float cy, float pixelHeight,
              Rgba colour, bool centred = true, float xScale = 1.0f);
float textWidth(const std::string& text, float pixelHeight, float xScale = 1.0f);
