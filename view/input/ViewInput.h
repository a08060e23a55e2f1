// What the game window's event pump delivers to the game view: key presses and releases with
// their characters (case kept), mouse buttons, pointer moves and the wheel. Left button: the
// view's mouseDown/mouseUp; right button: rightMouseDown/rightMouseUp and, while held, the drag
// that turns the aim; any other button: otherMouseDown.
#pragma once

#include "platform/media/game_window.h"
#include "view/glView.h"

namespace view {

// The strip at the top of the game window where the menu bar shows (window points): a button
// pressed there is the menu bar's, never the round's.
constexpr double kMenuBarStrip = 24;

class ViewInput final : public platform::InputSink {
 public:
  explicit ViewInput(glView& view) : v_(view) {}

  void keyDown(int character, int keyCode, unsigned modifiers) override;
  void keyUp(int character, int keyCode, unsigned modifiers) override;
  void mouseDown(int button, double x, double y) override;
  void mouseUp(int button, double x, double y) override;
  void mouseMoved(double x, double y, double dx, double dy) override;
  void scrollWheel(double dx, double dy) override;
  // A panel, an alert or another window took the input: every held key is let go.
  void focusLost() override;

 private:
  // Holds nothing of its own: the program may make a new one for every pump of the window's
  // events, so what a press leaves for its release is kept in the view.
  glView& v_;
};

}  // namespace view
