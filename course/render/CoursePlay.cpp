/*
 * Sets up each play frame's view: the projection, a camera behind the ball, the sun blended by
 * hole number, a coloured glow on the current ball at dusk and night, and the course pass picked
 * by quality. applyViewProjection leaves an identity modelview, so the camera goes on after it,
 * and the lights are placed once the camera is on, since GL transforms their positions by the
 * current modelview.
 */
#include "course/render/CoursePlay.h"

#include <GL/gl.h>

#include <cmath>

#include "course/render/CoursePasses.h"

namespace courserender {

void applyViewProjection(int width, int height, bool course27) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // fov is π/4 (45°). With an 800 × 600 view, top = tan(22.5°) · 0.1 ≈ 0.0414 and the sides are
  // ±0.0552.
  const float fov = 0.7853975f, nearPlane = 0.1f;
  const float farPlane = course27 ? 5400.0f : 1800.0f;
  // A zero height is treated as 1, so the aspect never divides by zero.
  const float aspect = static_cast<float>(width) / static_cast<float>(height > 0 ? height : 1);
  const float top = std::tan(fov / 2) * nearPlane;
  glFrustum(aspect * -top, aspect * top, -top, top, nearPlane, farPlane);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

PlayCamera cameraBehindBall(VECTOR ball, VECTOR hole, float yrot) {
  PlayCamera c;
  const float dx = ball.x - hole.x, dy = ball.y - hole.y, dz = ball.z - hole.z;
  // Distance grows 8 units per 372 of ball-to-hole distance over a base of 12.65: 372 away gives
  // 20.65.
  const float r = std::sqrt(dx * dx + dy * dy + dz * dz) * 8 / 372 + 18 - 0.35f - 5;
  // Balls level with the hole give a pitch of 189°; a higher ball pitches further.
  c.xrot = (ball.y - hole.y) / 3.35f + 189;
  c.yrot = std::fmod(yrot, 360.0f);
  const float y = yrot * 3.1415f / 180, x = c.xrot * 3.1415f / 180;
  c.cx = ball.x + std::sin(-y) * r;
  c.cz = ball.z + std::cos(y) * r;
  c.cy = ball.y + std::sin(-x) * r + 4;
  return c;
}

float headingToHole(VECTOR ball, VECTOR hole) {
  // Heading 0 when the ball lies along +z from the hole; lying along +x gives −90.
  return static_cast<float>(std::atan2(ball.x - hole.x, ball.z - hole.z) * -180 / 3.1415);
}

void applyPlayCamera(const PlayCamera& c) {
  // GL post-multiplies, so vertices are translated first, then turned by heading, then by pitch.
  glRotatef(c.xrot, 1, 0, 0);
  glRotatef(c.yrot, 0, 1, 0);
  glTranslatef(c.cx, c.cy, c.cz);
}

SunLight sunForHole(const SunLight& start, const SunLight& target, int n) {
  SunLight s;
  for (int k = 0; k < 4; ++k) {
    // n = 0 gives start, 18 gives target and 9 gives halfway; n is not clamped.
    s.ambient[k] = static_cast<float>((target.ambient[k] - start.ambient[k]) * n / 18.0 + start.ambient[k]);
    s.diffuse[k] = static_cast<float>((target.diffuse[k] - start.diffuse[k]) * n / 18.0 + start.diffuse[k]);
    s.position[k] = static_cast<float>((target.position[k] - start.position[k]) * n / 18.0 + start.position[k]);
  }
  return s;
}

void applySun(const SunLight& s) {
  glLightfv(GL_LIGHT1, GL_AMBIENT, s.ambient);
  glLightfv(GL_LIGHT1, GL_DIFFUSE, s.diffuse);
  glLightfv(GL_LIGHT1, GL_POSITION, s.position);
}

void applyBallGlow(const CourseRenderState& v, int tod, int playerOn, float glowAmbient[4], float glowPosition[4]) {
  if (tod != 1 && tod != 2) return;
  static const float colours[4][4] = {{1, 1, 1, 1}, {0.2f, 0.2f, 1, 1}, {1, 0.3f, 0.3f, 1}, {1, 1, 0.2f, 1}};
  // An index outside 0-3 leaves the caller's glowAmbient as it was.
  const int index = v.players == 1 ? v.color : playerOn;
  if (index >= 0 && index <= 3)
    for (int k = 0; k < 4; ++k) glowAmbient[k] = colours[index][k];
  const int p = playerOn >= 0 && playerOn <= 3 ? playerOn : 0;
  // Negated because the view draws at (−p.x, −p.y, −p.z).
  glowPosition[0] = -v.ball[p].x;
  glowPosition[1] = -v.ball[p].y;
  glowPosition[2] = -v.ball[p].z;
  glowPosition[3] = 1;
  for (int k = 0; k < 3; ++k) glowAmbient[k] *= 0.7f;
  glLightfv(GL_LIGHT2, GL_DIFFUSE, glowAmbient);
  glLightfv(GL_LIGHT2, GL_AMBIENT, glowAmbient);
  glLightfv(GL_LIGHT2, GL_POSITION, glowPosition);
  glEnable(GL_LIGHT2);
  // Quadratic term only: the glow is full strength at about 7.7 units and weaker beyond.
  glLightf(GL_LIGHT2, GL_CONSTANT_ATTENUATION, 0);
  glLightf(GL_LIGHT2, GL_LINEAR_ATTENUATION, 0);
  glLightf(GL_LIGHT2, GL_QUADRATIC_ATTENUATION, 0.017f);
}

void drawCourseFrame(level& course, CourseRenderView& v, const PlayCamera& camera, bool fogOn, bool grid) {
  // Disabled first so the fog ends up off unless fogOn, whatever the previous frame left.
  glDisable(GL_FOG);
  if (fogOn) glEnable(GL_FOG);
  glEnable(GL_LIGHTING);
  // The eye's ground position is the negated camera translation.
  course.sortTrees(camera.yrot, -camera.cx, -camera.cz);
  const int p = v.playerOn >= 0 && v.playerOn <= 3 ? v.playerOn : 0;
  const VECTOR b = v.ball[p];
  const int x = static_cast<int>(b.x), y = static_cast<int>(b.y), z = static_cast<int>(b.z);
  if (v.quality == 0)
    renderLevel(course, v, v.time3, x, y, z, camera.yrot, grid);
  else if (v.quality == 1 && !v.reflection)
    renderLevel2reflectwateranimated(course, v, v.time3, x, y, z, camera.yrot, grid, b);
  else if (v.quality == 1)
    renderLevel2(course, v, v.time3, x, y, z, camera.yrot, grid);
}

}  // namespace courserender
