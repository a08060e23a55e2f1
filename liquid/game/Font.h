// The game font: one TrueType face rendered once into 128 glyph textures and display lists,
// and the two print routines that draw formatted text in 1024 x 768 screen units.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

#include "liquid/core/Gameplay.h"  // font_data

// Builds the font from a TrueType file. Returns false (after printing a line naming the file
// and the problem) when FreeType cannot open or render it; the record is then left empty.
bool initFont(font_data& font, const char* fileName, unsigned int height);
void cleanFont(font_data& font);

// Prints formatted text at (x, y) in screen units (0-1024 across, 0-768 from the bottom) of a
// window of the given pixel size. A line feed starts a new line.
void printText(const font_data& font, float x, float y, float scale, float windowWidth,
               float windowHeight, const char* format, ...) __attribute__((format(printf, 7, 8)));
// As printText, broken into lines at blanks after `width` characters; line spacing follows
// the scale.
void printWrapped(const font_data& font, float x, float y, float scale, float windowWidth,
                  float windowHeight, int width, const char* format, ...)
    __attribute__((format(printf, 8, 9)));

// The text helpers behind the print routines (no GL).
std::string formatText(const char* format, va_list args);
// Lines at line feeds; the part after the last line feed is always a last line.
std::vector<std::string> splitLines(const std::string& text);
// Lines at blanks: a blank at position p ends the line when p - m > width, m being the
// position of the blank that ended the previous line (0 for the first).
std::vector<std::string> wrapLines(const std::string& text, int width);
// How wide the font's characters are, for laying text out before it is drawn (no GL needed).
// Pixels at scale 1: `pen[c]` is how far character c moves the pen (its left bearing and its
// advance, as its display list moves), `ascent` the highest a glyph reaches above the line and
// `descent` the lowest below it.
struct TextMetrics {
  float h = 0;  // the font's height as built (points)
  float pen[128] = {};
  float ascent = 0, descent = 0;
  float lineHeight() const { return h / 0.63f; }
};
// Reads the metrics of a TrueType file at the given height, as initFont renders it. False
// (and `metrics` left as it was) when the file cannot be opened.
bool loadTextMetrics(const char* fileName, unsigned int height, TextMetrics& metrics);
// Those of a font built by initFont; null for one that is not built.
const TextMetrics* fontMetrics(const font_data& font);
// Width in pixels of one line of text at a scale.
float textWidth(const TextMetrics& metrics, const std::string& line, float scale);
// Lines of at most `width` pixels at a scale, broken at blanks. A word too long for a line (a
// file's path) is broken after a '/', '-', '.' or '_' that keeps it within, or else wherever it
// reaches the width.
std::vector<std::string> fitLines(const TextMetrics& metrics, const std::string& text, float scale, float width);
// Smallest power of two not below n (1 for 0).
int nextPowerOfTwo(int n);
