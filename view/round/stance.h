// The ground the golfer model stands on: the model is turned about the normal under the ball,
// which the ball's contact with the course keeps up to date while it rolls or lies on the
// ground. A ball put somewhere by hand (a mulligan, a replay, the next golfer's turn) has touched
// nothing there yet, so the normal is taken from the course at once.
#pragma once

#include <cmath>

#include "course/level.h"
#include "math/Zv.h"

namespace view {

// The normal under a ball put at `ball` (view coordinates): upright on the tee, where the ball
// sits on its peg and touches no ground (as on a new hole), otherwise that of the ground's
// triangle under the ball, as a ball at rest there leaves it.
inline VECTOR groundNormalUnder(level* course, const VECTOR& ball, const VECTOR& tee) {
  const VECTOR upright = ZvVector(0, -1, 0);
  if (std::fabs(ball.x - tee.x) < 0.01f && std::fabs(ball.z - tee.z) < 0.01f) return upright;
  const int t = course ? course->textureOn(-ball.x, -ball.z) : -1;
  if (t < 0 || t >= course->triangleCount()) return upright;
  return course->triangles[static_cast<size_t>(t)].normal;
}

}  // namespace view
