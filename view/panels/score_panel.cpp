/*
 * Holds the score panel's logic apart from its drawing: the name checks, the colour of a card cell
 * from strokes against par, the text colour legible on it, the result lines, the ranking of
 * players, and a PNG picture of the card. Cells take their colour from scoreCellColour; both the
 * ImGui table and writeCardPicture read that colour. The picture is drawn on an in-memory RGB
 * canvas with a 3x5 digit font and written with stb_image_write.
 */
#include "view/panels/score_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "view/scoring/high_scores.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace view {

const std::string& ScorePanelModel::nameRefusal(int i) {
  // The static empty string serves out-of-range indexes and hidden boxes, so callers can test
  // empty() on the returned reference.
  static const std::string kNone;
  if (i < 0 || i >= 4 || !nameEnabled[i]) return kNone;
  // Each box has its own NameVerdict, judging the name together with names::boardName.
  return nameVerdicts_[i].why(names[i], names::boardName);
}

// True when no shown box is refused, including when no box is shown.
bool ScorePanelModel::namesTaken() {
  for (int i = 0; i < 4; ++i)
    if (!nameRefusal(i).empty()) return false;
  return true;
}

bool scoreCellColour(int strokes, int par, float (&rgba)[4]) {
  // With no strokes, rgba is left untouched and the caller keeps the cell's own colour.
  if (strokes == 0) return false;
  // For example, at par 4, 3 strokes gives -1 (bright green) and 7 strokes gives +3 or worse
  // (red).
  const int d = strokes - par;
  float r, g, b;
  if (d <= -3) {
    r = 0, g = 70 / 255.0f, b = 0;
  } else if (d == -2) {
    r = 0, g = 133 / 255.0f, b = 0;
  } else if (d == -1) {
    r = 0, g = 1, b = 0;
  } else if (d == 0) {
    r = 1, g = 1, b = 1;
  } else if (d == 1) {
    r = 67 / 255.0f, g = 69 / 255.0f, b = 1;
  } else if (d == 2) {
    r = 1, g = 0, b = 1;
  } else {
    r = 1, g = 0, b = 0;
  }
  rgba[0] = r, rgba[1] = g, rgba[2] = b, rgba[3] = 1;
  return true;
}

namespace {
// The relative luminance of an sRGB colour.
float luminance(const float* rgb) {
  float l = 0;
  const float weight[3] = {0.2126f, 0.7152f, 0.0722f};
  for (int k = 0; k < 3; ++k) {
    const float c = std::clamp(rgb[k], 0.0f, 1.0f);
    // Linearises each clamped sRGB channel, then weights the channels by their luminance weights.
    l += weight[k] * (c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f));
  }
  return l;
}
}  // namespace

void cellTextColour(const float (&rgba)[4], float (&text)[4]) {
  const float l = luminance(rgba);
  // Contrast with black (l + 0.05) / 0.05 against contrast with white 1.05 / (l + 0.05).
  const bool black = (l + 0.05f) * (l + 0.05f) > 0.05f * 1.05f;
  for (int k = 0; k < 3; ++k) text[k] = black ? 0.0f : 1.0f;
  text[3] = 1.0f;
}

std::string scoreResultLine(int player, int place, int score, int par, int holesWon) {
  return scoreResultLine("Player " + std::to_string(player + 1), place, score, par, holesWon);
}

std::string scoreResultLine(const std::string& who, int place, int score, int par, int holesWon) {
  // A positive d means under par; for example, par 72 and score 70 gives "2 under par".
  const int d = par - score;
  char tail[160];
  // A negative holesWon means stroke play, so no holes-won clause is written.
  if (holesWon < 0) {
    if (d > 0)
      std::snprintf(tail, sizeof tail, " finished #%d with a score of %d, that's %d under par", place, score, d);
    else if (d < 0)
      std::snprintf(tail, sizeof tail, " finished #%d with a score of %d, that's %d over par", place, score, -d);
    else
      std::snprintf(tail, sizeof tail, " finished #%d with a score of %d, that's exactly par", place, score);
  } else {
    if (d > 0)
      std::snprintf(tail, sizeof tail, " finished #%d with %d holes won and a score of %d, that's %d under par", place,
                    holesWon, score, d);
    else if (d < 0)
      std::snprintf(tail, sizeof tail, " finished #%d with %d holes won and a score of %d, that's %d over par", place,
                    holesWon, score, -d);
    else
      std::snprintf(tail, sizeof tail, " finished #%d with %d holes won and a score of %d, that's exactly par", place,
                    holesWon, score);
  }
  return who + tail;
}

void rankPlayers(int players, const int* values, bool match, int (&order)[4]) {
  // All four values are read whatever `players` is, so `values` needs four entries; slots past
  // `players` keep their own index in order.
  int v[4] = {values[0], values[1], values[2], values[3]};
  for (int k = 0; k < 4; ++k) order[k] = k;
  if (players > 4) players = 4;
  // Swaps whenever slot i ranks ahead of slot j, which ends ordered. For example, strokes {74, 70,
  // 72} with 3 players gives order {1, 2, 0}.
  for (int i = 0; i < players; ++i)
    for (int j = 0; j < players; ++j)
      if (match ? v[i] > v[j] : v[i] < v[j]) {
        std::swap(v[i], v[j]);
        std::swap(order[i], order[j]);
      }
}

// ---------------------------------------------------------------------------------------------
// A picture of the card: the cells with their colours and their numbers in a small block font.

namespace {

// 3 x 5 digits, one row of three bits per line, top first.
const unsigned char kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

struct Canvas {
  int w, h;
  std::vector<unsigned char> px;
  // RGB, 3 bytes per pixel, row-major, starting all white.
  Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height * 3, 255) {}
  // Fills the half-open rectangle [x0, x1) x [y0, y1), clipped to the canvas.
  void fill(int x0, int y0, int x1, int y1, const unsigned char (&c)[3]) {
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
        unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 3];
        p[0] = c[0], p[1] = c[1], p[2] = c[2];
      }
  }
  void number(const std::string& text, int cx, int cy, int scale) {
    const unsigned char black[3] = {0, 0, 0};
    int digits = 0;
    for (char ch : text) digits += ch >= '0' && ch <= '9';
    // Each digit is 3 cells wide with a 1-cell gap, all times scale, and the text is centred on
    // (cx, cy). For example, "12" at scale 3 is 21 pixels wide and starts at cx - 10; its 15-pixel
    // height starts at cy - 7.
    int x = cx - (digits * 4 * scale - scale) / 2;
    const int y = cy - 5 * scale / 2;
    for (char ch : text) {
      // Only digits are drawn; any other character is skipped without taking space.
      if (ch < '0' || ch > '9') continue;
      const unsigned char(&g)[5] = kDigits[ch - '0'];
      for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
          if (g[r] & (4 >> c)) fill(x + c * scale, y + r * scale, x + (c + 1) * scale, y + (r + 1) * scale, black);
      x += 4 * scale;
    }
  }
};

}  // namespace

bool writeCardPicture(const ScorePanelModel& m, const std::string& path) {
  constexpr int kCellW = 40, kCellH = 28, kMargin = 8;
  const int rows = ScorePanelModel::kCardRows, cols = ScorePanelModel::kCardColumns;
  // With 21 columns and 7 rows, this gives an 856 x 212 pixel picture.
  Canvas canvas(cols * kCellW + 2 * kMargin, rows * kCellH + 2 * kMargin);
  const unsigned char grid[3] = {90, 90, 90}, header[3] = {215, 225, 215};
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int x0 = kMargin + c * kCellW, y0 = kMargin + r * kCellH;
      // The grid colour fills the whole cell, and the inset fill below leaves a 1-pixel border on
      // each side.
      canvas.fill(x0, y0, x0 + kCellW, y0 + kCellH, grid);
      unsigned char back[3] = {255, 255, 255};
      const ScoreCardCell& cell = m.card[r][c];
      if (cell.coloured) {
        // Adding 0.5 rounds each channel to the nearest byte.
        for (int k = 0; k < 3; ++k) back[k] = static_cast<unsigned char>(cell.rgba[k] * 255 + 0.5f);
      } else if (r == 0 || c == 9 || c == 19 || c == 20) {
        for (int k = 0; k < 3; ++k) back[k] = header[k];
      }
      canvas.fill(x0 + 1, y0 + 1, x0 + kCellW - 1, y0 + kCellH - 1, back);
      if (!cell.text.empty()) canvas.number(cell.text, x0 + kCellW / 2, y0 + kCellH / 2, 3);
    }
  // The stride is one row of RGB bytes; stbi_write_png returns 0 on failure.
  return stbi_write_png(path.c_str(), canvas.w, canvas.h, 3, canvas.px.data(), canvas.w * 3) != 0;
}

}  // namespace view
