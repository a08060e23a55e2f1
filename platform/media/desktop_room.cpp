// The room a window has on the screen, from the window manager's hints on the root window.
#include "platform/media/desktop_room.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

namespace platform {

namespace {

// The first `count` values of a root-window property of this type; false when it is not set.
bool rootProperty(Display* display, const char* name, Atom type, long* out, unsigned long count) {
  const Atom atom = XInternAtom(display, name, True);
  if (atom == None) return false;
  Atom actualType = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, static_cast<long>(count), False,
                                        type, &actualType, &format, &items, &after, &data);
  const bool found = status == Success && data != nullptr && actualType == type && format == 32 && items >= count;
  if (found) {
    const long* values = reinterpret_cast<const long*>(data);
    std::copy(values, values + count, out);
  }
  if (data != nullptr) XFree(data);
  return found;
}

}  // namespace

ScreenRoom screenRoomFrom(int screenX, int screenY, int screenW, int screenH, bool managed, const long workArea[4]) {
  ScreenRoom room;
  if (screenW <= 0 || screenH <= 0) return room;
  room.areaX = screenX;
  room.areaY = screenY;
  room.areaW = screenW;
  room.areaH = screenH;
  room.managed = managed;
  if (managed && workArea != nullptr && workArea[2] > 0 && workArea[3] > 0) {
    // The work area spans every screen of the display: only its part on this screen counts.
    const long left = std::max<long>(screenX, workArea[0]);
    const long top = std::max<long>(screenY, workArea[1]);
    const long right = std::min<long>(static_cast<long>(screenX) + screenW, workArea[0] + workArea[2]);
    const long bottom = std::min<long>(static_cast<long>(screenY) + screenH, workArea[1] + workArea[3]);
    if (right > left && bottom > top) {
      room.areaX = static_cast<int>(left);
      room.areaY = static_cast<int>(top);
      room.areaW = static_cast<int>(right - left);
      room.areaH = static_cast<int>(bottom - top);
    }
  }
  room.w = room.areaW;
  room.h = managed ? std::max(1, room.areaH - kWindowFrameRoom) : room.areaH;
  return room;
}

ScreenRoom screenRoom(int screenX, int screenY, int screenW, int screenH) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return ScreenRoom{};
  long manager = 0;
  const bool managed = rootProperty(display, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &manager, 1) && manager != 0;
  long area[4] = {0, 0, 0, 0};
  if (managed && !rootProperty(display, "_NET_WORKAREA", XA_CARDINAL, area, 4)) area[2] = area[3] = 0;
  XCloseDisplay(display);
  return screenRoomFrom(screenX, screenY, screenW, screenH, managed, area);
}

void placeInRoom(const ScreenRoom& room, int width, int height, int& x, int& y) {
  // Centred in the area, the frame's room shared above and below; never left of or above it.
  x = room.areaX + std::max(0, (room.areaW - width) / 2);
  y = room.areaY + std::max(0, (room.areaH - height) / 2);
}

}  // namespace platform
