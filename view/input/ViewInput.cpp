#include "view/input/ViewInput.h"

namespace view {

void ViewInput::keyDown(int character, int, unsigned modifiers) {
  v_.modifierFlags = modifiers;
  v_.keyDown(character);
}

void ViewInput::keyUp(int character, int, unsigned modifiers) {
  v_.modifierFlags = modifiers;
  v_.keyUp(character);
}

void ViewInput::mouseDown(int button, double x, double y) {
  v_.mouseX = x;
  v_.mouseY = y;
  // The menu bar's strip: the bar may not be drawn yet when the pointer comes up and clicks at
  // once, but the click is the bar's all the same.
  if (y < kMenuBarStrip) return;
  if (button == 0) {
    v_.leftPressInRound = true;
    v_.mouseDown();
  } else if (button == 1) {
    v_.rightPressInRound = true;
    v_.rightMouseDown();
  } else {
    v_.otherMouseDown();
  }
}

void ViewInput::mouseUp(int button, double x, double y) {
  v_.mouseX = x;
  v_.mouseY = y;
  // Only the release of a press the round had, however many passes and pumps lay between.
  if (button == 0 && v_.leftPressInRound) {
    v_.leftPressInRound = false;
    v_.mouseUp();
  } else if (button == 1 && v_.rightPressInRound) {
    v_.rightPressInRound = false;
    v_.rightMouseUp();
  }
}

void ViewInput::mouseMoved(double x, double y, double dx, double) {
  v_.mouseX = x;
  v_.mouseY = y;
  if (v_.rightMouseIsDown)
    v_.rightMouseDragged(static_cast<float>(dx));
  else if (!v_.leftPressInRound)
    v_.mouseMoved();
}

void ViewInput::scrollWheel(double dx, double dy) { v_.scrollWheel(static_cast<float>(dx), static_cast<float>(dy)); }

void ViewInput::focusLost() {
  v_.releaseHeldKeys();
}

}  // namespace view
