#pragma once
// The whole-round players' last stroke on a hole: rather than putt out from a few feet (which a
// scripted player does badly and a test does not need), the ball is set beside the cup and rolled
// in, recorded like a shot so that the stroke counts and a replay rolls it in again.
#include "view/glView.h"

namespace testsupport {

// Sets player `p`'s ball rolling into the cup from beside it; `yardsOut` is the length the shot
// line reports. The caller then ticks the view until the swing is over.
inline void tapIn(view::glView& g, int p, float yardsOut) {
  // From beside the cup, on ground the course knows.
  VECTOR start = ZvVector(g.holex + 0.2f, g.holey, g.holez);
  for (float dx : {0.6f, -0.6f, 0.5f, -0.5f, 0.4f, -0.4f}) {
    start = ZvVector(g.holex + dx, g.holey, g.holez);
    if (g.currentLevel->textureOn(-start.x, -start.z) >= 0 && g.currentLevel->checkOutOfBounds(-start.x, -start.z) == 1)
      break;
  }
  g.ball[p] = start;
  g.club[p] = start;
  g.lastMulligan[p] = start;
  g.lastMulliganLook[p] = g.yrot[p];
  g.replayBallVector[p] = ZvVector(start.x > g.holex ? -3.0f : 3.0f, 0, 0);
  g.ballVect[p] = g.replayBallVector[p];
  g.levelLastHitYards[p] = yardsOut;
  g.swings[p] += 1;
  g.swingPhase = 3;
  g.inSwing = true;
  g.averagedMagnitude = 10;
}

}  // namespace testsupport
