// What the window system says of the desktop: whether a window manager runs, its work area and
// the frame it puts round a window. Plain types only (the X11 headers stay in its source).
#pragma once

// The frame a window manager puts round a window: its borders and title bar, in pixels.
struct FrameExtents {
  int left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const FrameExtents&) const = default;
};

struct DesktopInfo {
  bool managed = false;            // a window manager runs
  int workWidth = 0, workHeight = 0;  // its work area (the screen less its panels)
  FrameExtents frame;              // the frame it says it puts round a window (or one assumed)
  bool frameTold = false;          // false when the frame is assumed
};
// Asks the window system about the desktop of a screen of this size (before the game's window
// is made). Without a window system or a manager: not managed, the work area the screen.
DesktopInfo askDesktop(int screenWidth, int screenHeight);
// The frame the window manager put round the current GL drawable's window; false when it says
// none.
bool currentWindowFrame(FrameExtents& frame);
