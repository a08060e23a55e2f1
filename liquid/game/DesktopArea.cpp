// The room a window has on the screen, from the window manager's hints (kept apart: X11's
// headers name types the game also names).
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include "liquid/game/DesktopArea.h"

#include <algorithm>
#include <chrono>

namespace {

// The frame taken when the window manager does not say what its frame is: a title bar and thin
// borders.
constexpr FrameExtents kAssumedFrame{4, 4, 40, 8};
// How long the window manager is given to say what frame it would put round a window.
constexpr int kFrameAnswerMs = 500;

// The first `count` values of a property of this type on a window; false when it is not set.
bool windowProperty(Display* display, Window window, const char* name, Atom type, long* out, unsigned long count) {
  const Atom atom = XInternAtom(display, name, True);
  if (atom == None) return false;
  Atom actualType = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, window, atom, 0, static_cast<long>(count), False, type, &actualType,
                                        &format, &items, &after, &data);
  const bool found = status == Success && data != nullptr && actualType == type && format == 32 && items >= count;
  if (found) {
    const long* values = reinterpret_cast<const long*>(data);
    std::copy(values, values + count, out);
  }
  if (data != nullptr) XFree(data);
  return found;
}

bool frameOf(Display* display, Window window, FrameExtents& frame) {
  long v[4] = {0, 0, 0, 0};
  if (!windowProperty(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, v, 4)) return false;
  frame = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
  return true;
}

// Asks the window manager what frame it would put round a window like the game's, before the
// game's own window is made: a window that is never shown asks, and the manager sets its
// _NET_FRAME_EXTENTS. False when the manager does not answer in time.
bool askFrame(Display* display, FrameExtents& frame) {
  const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", True);
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  if (request == None) return false;
  const Window root = DefaultRootWindow(display);
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  const Window probe = XCreateWindow(display, root, 0, 0, 640, 480, 0, CopyFromParent, InputOutput, CopyFromParent,
                                     CWEventMask, &attributes);
  XStoreName(display, probe, "Varnolt");
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = probe;
  event.xclient.message_type = request;
  event.xclient.format = 32;
  XSendEvent(display, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
  XFlush(display);
  bool answered = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFrameAnswerMs);
  while (!answered) {
    XEvent e;
    while (!answered && XCheckTypedWindowEvent(display, probe, PropertyNotify, &e)) {
      answered = e.xproperty.atom == extents && frameOf(display, probe, frame);
    }
    if (answered) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left.count()));
    XEventsQueued(display, QueuedAfterReading);
  }
  XDestroyWindow(display, probe);
  XFlush(display);
  return answered;
}

}  // namespace

DesktopInfo askDesktop(int screenWidth, int screenHeight) {
  DesktopInfo d;
  d.workWidth = screenWidth;
  d.workHeight = screenHeight;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return d;
  long manager = 0;
  d.managed = windowProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &manager, 1) &&
              manager != 0;
  if (d.managed) {
    long area[4] = {0, 0, 0, 0};
    if (windowProperty(display, DefaultRootWindow(display), "_NET_WORKAREA", XA_CARDINAL, area, 4) && area[2] > 0 &&
        area[3] > 0) {
      d.workWidth = std::min(d.workWidth, static_cast<int>(area[2]));
      d.workHeight = std::min(d.workHeight, static_cast<int>(area[3]));
    }
    d.frameTold = askFrame(display, d.frame);
    if (!d.frameTold) d.frame = kAssumedFrame;
  }
  XCloseDisplay(display);
  return d;
}

bool currentWindowFrame(FrameExtents& frame) {
  // The game's window is the current GL drawable.
  const GLXDrawable window = glXGetCurrentDrawable();
  if (window == 0) return false;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  const bool known = frameOf(display, static_cast<Window>(window), frame);
  XCloseDisplay(display);
  return known;
}
