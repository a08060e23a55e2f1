// The mouse: swing with the left button, aim with a right-button drag, re-aim at the hole with
// the middle button, clubs (or, with the right button held, hook and spin) with the wheel. Every
// event but a release and a drag brings a hidden cursor back.
#include <cmath>
#include <cstdlib>

#include "platform/media/game_window.h"
#include "view/glView.h"
#include "view/round/club_steps.h"
#include "view/round/round_constants.h"

namespace view {

void glView::wakeCursor() {
  if (services().window) services().window->showCursor(true);
  hideMouseTimer = sizeIdle;
  hideMouse = false;
}

void glView::mouseMoved() { wakeCursor(); }

void glView::mouseDown() {
  wakeCursor();
  continuingClick = false;
  if (flyByOn) {
    if (!loading) flyByOn = false;
    return;
  }
  // A click while the next turn is awaited only continues, as a key does: neither it nor its
  // release touches the swing.
  if (waitingForKey != 0) {
    if (waitingForKey == 1) waitingForKey = 2;
    continuingClick = true;
    return;
  }
  if (mouseControl) {
    // The button is the space bar: held until its release. A press made during a swing (the
    // power or impact press) and let go before the next pass still counts once, as a tap of the
    // space bar does. The press that starts the swing has done its work at once; were it replayed
    // to the next pass after its release, that pass would take it for the power press.
    keysDown[kSwingSpaceKey] = true;
    keyTapped[kSwingSpaceKey] = false;
    keyPressedBeforePass[kSwingSpaceKey] = inSwing;
    startSwing();
  }
}

void glView::mouseUp() {
  if (continuingClick) {
    continuingClick = false;
    return;
  }
  if (keyPressedBeforePass[kSwingSpaceKey] && keysDown[kSwingSpaceKey]) keyTapped[kSwingSpaceKey] = true;
  keysDown[kSwingSpaceKey] = false;
  spaceWasReleased = true;
}

void glView::rightMouseDown() {
  wakeCursor();
  rightMouseIsDown = true;
}

void glView::rightMouseUp() { rightMouseIsDown = false; }

void glView::rightMouseDragged(float deltaX) {
  const int dx = static_cast<int>(deltaX);
  float a = static_cast<float>(dx);
  if (currentModifiers() & platform::kModifierShift) a = dx * 0.07f;
  if (mouseControl) lookx(a, 0);
  positionBehindBall();
  autolook = false;
}

void glView::otherMouseDown() {
  wakeCursor();
  if (!mouseControl) return;
  const int p = playerOn;
  const double target = std::fmod(std::atan2(ball[p].x - holex, ball[p].z - holez) * -180 / 3.1415 + 7200, 360.0);
  const double current = std::fmod(yrot[p] + 7200.0, 360.0);
  double d = std::fabs(target - current);
  if (d > 180) d = 360 - d;
  if (d > 30) {
    const int s = rand() % 2 * 2 - 1;
    const int k = rand() % 8 + 2;
    yrot[p] = static_cast<float>(target + s * k);
    positionBehindBall();
  }
}

// The wheel's club rules: in sand the wheel steps on over the woods, in the direction it turned,
// and so offers the clubs the arrow keys offer there (the putters among them); a long club is
// stepped over after the first shot of a hole (the range too). Every step stays inside the
// player's bag, whatever clubs it holds and in whichever places.
void glView::wheelSandRule(int direction) {
  const int n = std::min(numberOfClubs, static_cast<int>(clubs.size()));
  if (n <= 0 || !currentLevel) return;
  const int p = playerOn;
  currentLevel->textureOn(-ball[p].x, -ball[p].z);
  if (currentLevel->textureOn2() != 3) return;
  currentClub = stepOverClubs(clubs, n, currentClub, direction, woodInSand);
}

void glView::wheelLongClubRule(int direction) {
  const int n = std::min(numberOfClubs, static_cast<int>(clubs.size()));
  if (n <= 0) return;
  const int p = playerOn;
  if (!(clubs[currentClub].yards > 301 && swings[p] != 0)) return;
  currentClub = stepOverClubs(clubs, n, currentClub, direction, [](const tagCLUB& c) { return c.yards >= 302; });
}

void glView::scrollWheel(float dx, float dy) {
  wakeCursor();
  const int n = std::min(numberOfClubs, static_cast<int>(clubs.size()));
  if (n > 0 && (currentClub < 0 || currentClub >= n)) currentClub = 0;
  if (!rightMouseIsDown && mouseControl) {
    commaDown = true;
    upDownTime = 0.2f;
    if (dy > 0 && swingPhase == 0 && !upDown && n > 0) {
      currentClub = (currentClub + 1) % n;
      upDown = true;
      upDownTime = 0.17f;
      wheelSandRule(1);
      wheelLongClubRule(1);
    } else if (dy < 0 && !downDown && swingPhase == 0 && n > 0) {
      currentClub = currentClub - 1 < 0 ? n - 1 : currentClub - 1;
      downDown = true;
      upDownTime = 0.17f;
      wheelLongClubRule(-1);
      wheelSandRule(-1);
    }
  } else if (rightMouseIsDown && mouseControl && swingPhase != 3) {
    if (dx > 0) {
      hook += 1;
      commaDown = true;
      upDownTime = 0.2f;
    }
    if (dx < 0) {
      hook -= 1;
      commaDown = true;
      upDownTime = 0.2f;
    }
    if (dy > 0) {
      bspin += 0.1f;
      commaDown = true;
      upDownTime = 0.2f;
    }
    if (dy < 0) {
      bspin -= 0.1f;
      commaDown = true;
      upDownTime = 0.22f;
    }
  }
  if (swingPhase == 0) transitionGolfer();
}

}  // namespace view
