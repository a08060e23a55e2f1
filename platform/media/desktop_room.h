// The room a window has on the screen: the whole screen without a window manager; under one,
// its work area (the screen less its panels) with room left for the frame it puts round the
// window. Kept apart from the window code: X11's headers name types the games also name.
#pragma once

namespace platform {

struct ScreenRoom {
  // The largest inside a window may have and still stand whole on the screen (0 x 0: unknown,
  // every size is taken to fit).
  int w = 0, h = 0;
  // Where windows stand: the screen, or the window manager's work area.
  int areaX = 0, areaY = 0, areaW = 0, areaH = 0;
  bool managed = false;  // a window manager places and frames the windows
  bool known() const { return w > 0 && h > 0; }
  bool fits(int width, int height) const { return !known() || (width <= w && height <= h); }
};

// Room left for the title bar and the frame a window manager puts round a window.
constexpr int kWindowFrameRoom = 48;

// The room from what the display tells: the screen's rectangle, whether a window manager runs,
// and its work area (x, y, width, height; a zero size when it tells none). The work area counts
// only within the screen.
ScreenRoom screenRoomFrom(int screenX, int screenY, int screenW, int screenH, bool managed, const long workArea[4]);

// Asks the X display (DISPLAY) about the screen of the given rectangle: whether a window manager
// runs and its work area. An unknown room when no display answers.
ScreenRoom screenRoom(int screenX, int screenY, int screenW, int screenH);

// Where a window whose inside is width x height stands: centred in the room's area and whole
// within it when it fits; a window larger than the area keeps its top left corner in it (the
// menu bar along its top edge stays on the screen).
void placeInRoom(const ScreenRoom& room, int width, int height, int& x, int& y);

}  // namespace platform
