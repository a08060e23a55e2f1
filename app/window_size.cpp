/*
 * Maps the Window Size menu's tags to sizes and picks the size the window opens at.
 * shownWindowSize keeps the stored size when the room fits it, else falls back to
 * largestFittingWindowSize. smallerWindowNotice words its message from that same choice, so the
 * two cannot disagree.
 */
#include "app/window_size.h"

#include <algorithm>

namespace app {

namespace {

// Indexed by menu tag. Entry 7 is 0 x 0 and is skipped by the search below.
constexpr WindowSize kSizes[kWindowSizeTags] = {{640, 480},   {800, 600},   {1024, 768},  {1152, 870}, {1600, 1200},
                                                {1440, 900},  {1280, 800},  {0, 0},       {1680, 1050}, {1920, 1200},
                                                {2560, 1600}, {1920, 1080}, {2560, 1440}, {1366, 768}};

// The smallest window the game is laid out for.
constexpr int kSmallestWidth = 320, kSmallestHeight = 200;

std::string sizeText(WindowSize s) { return std::to_string(s.w) + " x " + std::to_string(s.h); }

}  // namespace

// Out-of-range tags give 0 x 0, which usableWindowSize rejects because its width is under 320.
WindowSize windowSizeOfTag(int tag) { return tag >= 0 && tag < kWindowSizeTags ? kSizes[tag] : WindowSize{}; }

bool usableWindowSize(int w, int h) { return w >= kSmallestWidth && w <= 16384 && h >= kSmallestHeight && h <= 16384; }

WindowSize largestFittingWindowSize(const platform::ScreenRoom& room) {
  if (!room.known()) return {1280, 800};
  // Starts at 0 x 0 with area 0, so any fitting size replaces it; best.w stays 0 when nothing
  // fits.
  WindowSize best;
  for (const WindowSize s : kSizes) {
    if (s.w == 0 || !room.fits(s.w, s.h)) continue;
    const long area = static_cast<long>(s.w) * s.h, bestArea = static_cast<long>(best.w) * best.h;
    // Equal areas go to the wider size.
    if (area > bestArea || (area == bestArea && s.w > best.w)) best = s;
  }
  if (best.w > 0) return best;
  // Smaller than every size: as much of the screen as there is, down to the smallest the game
  // lays out.
  return {std::max(room.w, kSmallestWidth), std::max(room.h, kSmallestHeight)};
}

ShownWindow shownWindowSize(const platform::ScreenRoom& room, WindowSize stored) {
  if (room.fits(stored.w, stored.h)) return {stored, false};
  return {largestFittingWindowSize(room), true};
}

std::string smallerWindowNotice(const platform::ScreenRoom& room, WindowSize stored) {
  const ShownWindow shown = shownWindowSize(room, stored);
  // An empty string means the stored size is shown as is.
  if (!shown.smaller) return std::string();
  return "Window Size " + sizeText(stored) + " does not fit this screen, so the window is " + sizeText(shown.size) +
         " (the setting is kept).";
}

}  // namespace app
