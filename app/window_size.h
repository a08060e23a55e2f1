// The sizes of the Window Size menu and how a stored size meets the screen: the window opens at
// the stored size when the screen has room for it, else at the largest size of the menu that
// fits (the stored size is kept, and the player is told).
#pragma once

#include <string>

#include "platform/media/desktop_room.h"

namespace app {

struct WindowSize {
  int w = 0, h = 0;
  bool operator==(const WindowSize&) const = default;
};

// The Window Size menu's size of each item tag (tag 7, "Custom", has none: 0 x 0).
constexpr int kWindowSizeTags = 14;
WindowSize windowSizeOfTag(int tag);

// Whether a stored size is one a window can take (0 x 0, negative or huge ones are not).
bool usableWindowSize(int w, int h);

// The size a fresh profile starts with: the largest of the menu (by area) that the room holds;
// on a screen smaller than every size, the room itself; 1280 x 800 while the room is unknown.
WindowSize largestFittingWindowSize(const platform::ScreenRoom& room);

// The window shown for a stored size: that size when it fits the room, else the size a fresh
// profile would start with (`smaller` set).
struct ShownWindow {
  WindowSize size;
  bool smaller = false;
};
ShownWindow shownWindowSize(const platform::ScreenRoom& room, WindowSize stored);

// What the player is told while the window is smaller than the stored size (empty when it is not).
std::string smallerWindowNotice(const platform::ScreenRoom& room, WindowSize stored);

}  // namespace app
