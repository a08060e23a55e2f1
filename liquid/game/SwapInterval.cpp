// Vertical sync through the GLX swap-interval extensions (kept apart: X11's headers name types
// the game also names).
#include <GL/glx.h>

extern bool windowReady;

void setSwapInterval(int interval) {
  // Nothing is done before the window exists, since each form acts on the current context or
  // drawable.
  if (!windowReady) return;
  using SwapExt = void (*)(Display*, GLXDrawable, int);
  using SwapMesa = int (*)(unsigned);
  using SwapSgi = int (*)(int);
  auto lookup = [](const char* name) { return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)); };
  // The EXT form needs the current display and drawable; without either, the MESA and SGI forms
  // are tried.
  if (auto ext = reinterpret_cast<SwapExt>(lookup("glXSwapIntervalEXT"))) {
    Display* display = glXGetCurrentDisplay();
    GLXDrawable drawable = glXGetCurrentDrawable();
    if (display != nullptr && drawable != 0) {
      ext(display, drawable, interval);
      return;
    }
  }
  if (auto mesa = reinterpret_cast<SwapMesa>(lookup("glXSwapIntervalMESA"))) {
    mesa(static_cast<unsigned>(interval));
    return;
  }
  if (auto sgi = reinterpret_cast<SwapSgi>(lookup("glXSwapIntervalSGI"))) {
    // The SGI form is never passed zero or less, so it cannot switch vsync off.
    if (interval > 0) sgi(interval);
  }
}
