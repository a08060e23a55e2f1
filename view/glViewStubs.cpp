// What round play, the camera keys and the scene drawing give the view, in the least form that
// lets a hole open. Each names the layer that replaces it.
#include <cmath>
#include <cstdlib>

#include "view/glView.h"
#include "view/state/hole_plan.h"

namespace view {

// The round-play layer replaces this with the clubs-file reader; until then the bag is empty.
void glView::loadClubs(const std::string&) { clubs.clear(); }

// The round-play layer replaces this: it makes the golfer and club models. Until then there are
// none, and hole set-up skips placing them.
void glView::loadGolfer() {}

// The round-play layer replaces this with the full turn rule (the farthest unfinished ball once
// every golfer has played). Here: the first golfer in the order of play who has not swung.
int glView::whoShouldSwing() {
  for (int place = 0; place < players; ++place)
    for (int p = 0; p < players; ++p)
      if (lastOrder[p] == place && swings[p] == 0) return p;
  return playerOn;
}

// The round-play layer replaces this with the club choice for the lie and the distance.
void glView::chooseClub() {}

// The round-play layer replaces this with the camera placement behind the ball. Here: the camera
// stands at the current ball.
void glView::positionBehindBall() {
  cx = ball[playerOn].x;
  cy = ball[playerOn].y;
  cz = ball[playerOn].z;
}

// The hole's base wind, drawn by game mode (the round-play layer keeps it as it is).
void glView::makeWind2() {
  switch (gameMode) {
    case 1:
      holeWindt = rand() % 360;
      holeWindm = rand() % 4 + 1;
      break;
    case 2:
      holeWindt = rand() % 360;
      holeWindm = rand() % 7 + 2;
      break;
    case 3:
      holeWindt = rand() % 360;
      holeWindm = rand() % 9 + 3;
      break;
    default: break;
  }
}

// The round-play layer replaces this with the wind of the moment (a random deviation from the
// hole's wind). Here: the hole's wind itself.
void glView::makeWind() {
  windt = holeWindt;
  windm = holeWindm;
  flagTarget = static_cast<float>(windt);
}

// Whether the pin is drawn: not on the green within 75 units of the cup (the round-play layer
// keeps it as it is).
void glView::makeDrawFlag() {
  if (!currentLevel) return;
  const VECTOR& b = ball[playerOn];
  currentLevel->textureOn(-b.x, -b.z);
  const int surface = currentLevel->textureOn2();
  levelCurrentYards[playerOn] = std::sqrt((b.x - holex) * (b.x - holex) + (b.z - holez) * (b.z - holez));
  drawFlag = !(surface == 2 && levelCurrentYards[playerOn] < 75);
}

// The round-play layer replaces this with the automatic look at the pin.
void glView::makeAutolook() {}

// The round-play layer replaces this: it poses the golfer and club models for the club.
void glView::transitionGolfer() {}

// The camera-keys layer replaces this with the camera turn; here the turn the hole set-up asks
// for (x 5, y 0 turns the heading by one degree).
void glView::lookx(float x, float) {
  if (x != 0) yrot[playerOn] -= 1;
}

// The scene-drawing layer replaces this with the pin (cloth, pole and cap).
void glView::drawTheFlag(bool) {}

// The scene-drawing layer replaces this with the ball's display list.
void glView::drawBallList() {}

}  // namespace view
