// The room a window has on the screen, from the window manager's hints (kept apart: X11's
// headers name types the game also names).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

namespace {

// Room left for the title bar and frame a window manager puts around the window.
constexpr int kFrameRoom = 48;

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

bool usableScreenArea(int screenWidth, int screenHeight, int& width, int& height) {
  width = screenWidth;
  height = screenHeight;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  // Without a window manager the window sits undecorated at the top left and may fill the
  // screen; with one, it keeps within the manager's work area (the screen less its panels) and
  // leaves room for the frame.
  long manager = 0;
  const bool managed = rootProperty(display, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &manager, 1) && manager != 0;
  if (managed) {
    long area[4] = {0, 0, 0, 0};
    if (rootProperty(display, "_NET_WORKAREA", XA_CARDINAL, area, 4) && area[2] > 0 && area[3] > 0) {
      width = std::min(width, static_cast<int>(area[2]));
      height = std::min(height, static_cast<int>(area[3]));
    }
    height -= kFrameRoom;
  }
  XCloseDisplay(display);
  return managed;
}
