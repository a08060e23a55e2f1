// The play camera, the lights and the course pass of one frame, as the frame step draws them
// before anything else of the scene (the scene drawing reuses these; pictures and benchmarks use
// them on their own).
#pragma once

#include "course/level.h"
#include "course/render/CourseRenderView.h"

namespace courserender {

// The view's projection: 45° vertical field of view, near 0.1, far 1800 (three times as far on
// course 27).
void applyViewProjection(int width, int height, bool course27);

// Camera of the play pass: pitch `xrot`, heading `yrot` (degrees) and translation (cx, cy, cz).
struct PlayCamera {
  float xrot = 0, yrot = 0;
  float cx = 0, cy = 0, cz = 0;
};
// The camera behind a ball (view coordinates) looking along heading yrot, as a turn begins.
PlayCamera cameraBehindBall(VECTOR ball, VECTOR hole, float yrot);
// The heading (degrees) that looks from the ball to the hole.
float headingToHole(VECTOR ball, VECTOR hole);
void applyPlayCamera(const PlayCamera& camera);

// The sun of one time of day: its start and target light (ambient, diffuse, position, four
// floats each), moved one eighteenth of the way per hole number.
struct SunLight {
  float ambient[4], diffuse[4], position[4];
};
SunLight sunForHole(const SunLight& start, const SunLight& target, int levelNumber);
void applySun(const SunLight& sun);  // GL_LIGHT1
// The ball's glow on GL_LIGHT2 at dusk and night (time of day 1 or 2); colour by the golfer (or
// the ball colour of a one-golfer game). Does nothing at time of day 0.
void applyBallGlow(const CourseRenderState& view, int tod, int playerOn, float glowAmbient[4], float glowPosition[4]);

// Fog, lighting, tree sorting and the course pass chosen by quality and the reflections-off flag
// (any other quality draws no course). x, y, z: the current ball truncated; grassDetail: the
// ball as floats.
void drawCourseFrame(level& course, CourseRenderView& view, const PlayCamera& camera, bool fogOn, bool grid);

}  // namespace courserender
