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
// Smallest power of two not below n (1 for 0).
int nextPowerOfTwo(int n);
