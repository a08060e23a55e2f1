/*
 * Holds one layer of small ground details (divots, pitch marks or grass tufts) scattered at random
 * over rectangles and set on the course surface. init() sizes the layer, initDetail() appends
 * random details up to kCapacity, and changeLastDetail() styles the newest one. The render methods
 * fade each detail by its squared horizontal distance from the viewer and skip those beyond the
 * far limit. Divots and pitch marks draw through two compiled disk display lists that are built
 * lazily on first use; billboards are drawn as two crossed quads in one immediate-mode batch.
 */
#include "assets/static/levelDetailpp.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/log.h"

levelDetailpp::~levelDetailpp() {
  if (quadric) gluDeleteQuadric(quadric);
  if (pitchList) glDeleteLists(pitchList, 1);
  if (divotList) glDeleteLists(divotList, 1);
}

// count is clamped to 0..kCapacity, and any earlier details are replaced by default ones.
void levelDetailpp::init(int count, float, int, int, DetailTerrain* owner) {
  course = owner;
  if (count < 0) count = 0;
  if (count > kCapacity) count = kCapacity;
  detail.assign(static_cast<size_t>(count), tagDETAIL{});
  numDetails = count;
}

// Returns how many details were actually added. Positions are uniform in x0..x0+w and z0..z0+d in
// 1/10000 steps; height falls in -0.18..-0.12 and width in 0.18..0.29.
int levelDetailpp::initDetail(int n, float x0, float z0, float w, float d, float) {
  if (n <= 0) return 0;
  // The warning is logged only once per layer; later overflows are trimmed silently.
  if (n > kCapacity - numDetails) {
    if (!capacityWarned_) {
      platform::logLine("levelDetailpp: layer full at %d details; further details are dropped", kCapacity);
      capacityWarned_ = true;
    }
    n = kCapacity - numDetails;
    if (n <= 0) return 0;
  }
  const int first = numDetails;
  numDetails += n;
  detail.resize(static_cast<size_t>(numDetails));
  for (int i = first; i < numDetails; ++i) {
    tagDETAIL& r = detail[static_cast<size_t>(i)];
    r.x = static_cast<float>((rand() % 10000) / 10000.0 * w + x0);
    r.z = static_cast<float>((rand() % 10000) / 10000.0 * d + z0);
    const int t = course ? course->textureOn(r.x, r.z) : -1;
    r.height = static_cast<float>((rand() % 7) / -100.0 - 0.12);
    r.width = static_cast<float>((rand() % 12) / 100.0 + 0.18);
    r.type = 0;
    if (course) {
      const VECTOR zero = ZvVector(0, 0, 0);
      // Each probe starts a smaller distance above the previous result (20, 8, 1.5, then 0.35
      // units), with the first from y 400.
      float h = course->findHeight(ZvVector(r.x, 400, r.z), zero, 0.001f, t, t, 0);
      h = course->findHeight(ZvVector(r.x, h + 20, r.z), zero, 0.001f, t, t, 0);
      h = course->findHeight(ZvVector(r.x, h + 8, r.z), zero, 0.001f, t, t, 0);
      h = course->findHeight(ZvVector(r.x, h + 1.5f, r.z), zero, 0.001f, t, t, 0);
      h = course->findHeight(ZvVector(r.x, static_cast<float>(h + 0.35), r.z), zero, 0.001f, t, t, 0);
      r.y = h;
    } else {
      r.y = 0;
    }
  }
  return n;
}

void levelDetailpp::reserve(int n) {
  if (n <= 0) return;
  // The reservation is capped at kCapacity, matching the limit initDetail enforces.
  const long want = std::min<long>(static_cast<long>(numDetails) + n, kCapacity);
  detail.reserve(static_cast<size_t>(want));
}

// Styles only the most recently added detail, and does nothing when the layer is empty.
void levelDetailpp::changeLastDetail(float alpha, float size, float red, float green, float blue) {
  if (numDetails <= 0) return;
  tagDETAIL& r = detail[static_cast<size_t>(numDetails - 1)];
  r.alpha = alpha;
  r.size = size;
  r.red = red;
  r.green = green;
  r.blue = blue;
}

// q and the limits are squared distances. NaN or q at or beyond farQ gives -1, meaning skip.
// Example: nearQ 625, farQ 3600, q 1800 gives r 0.5, f about 0.667 and a result of about 0.444.
float levelDetailpp::fadeFactor(float q, float nearQ, float farQ) {
  if (!(q < farQ)) return -1.0f;
  if (q <= nearQ) return 1.0f;
  const float r = std::fabs(q / farQ);
  const double f = (1.0 - r) * 4.0 / 3.0;
  return static_cast<float>(f * f);
}

void levelDetailpp::buildLists() {
  if (quadric) gluDeleteQuadric(quadric);
  quadric = gluNewQuadric();
  gluQuadricTexture(quadric, GL_TRUE);
  // Both lists draw a disk of radius 0.3 turned flat onto the x-z plane, lowered by 0.01 and drawn
  // with depth testing off. Pitch marks use 8 slices untextured; divots use 12, textured through
  // the quadric.
  auto compile = [this](bool pitch) {
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glPushMatrix();
    glDisable(GL_LIGHTING);
    if (pitch) glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTranslatef(0, -0.01f, 0);
    glRotatef(90, 1, 0, 0);
    glDisable(GL_DEPTH_TEST);
    const int n = pitch ? 8 : 12;
    gluDisk(quadric, 0, static_cast<double>(0.3f), n, n);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glPopMatrix();
    glEndList();
    return list;
  };
  pitchList = compile(true);
  divotList = compile(false);
}

void levelDetailpp::resetLists() {
  // The view keeps one context for its life, so the old lists are still its own: delete them
  // before building the new ones.
  if (pitchList) glDeleteLists(pitchList, 1);
  if (divotList) glDeleteLists(divotList, 1);
  pitchList = 0;
  divotList = 0;
  buildLists();
}

// Depth writes are off while details draw, so overlapping translucent details do not hide one
// another. closeDetailState turns them back on.
static void openDetailState() {
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_LIGHTING);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, 1);
}

static void closeDetailState() {
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  glColor4f(1, 1, 1, 1);
}

void levelDetailpp::renderDisks(float vx, float vz, int texture, unsigned list) {
  openDetailState();
  const float nearQ = 625, farQ = 3600;
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
  for (int i = 0; i < numDetails; ++i) {
    const tagDETAIL& r = detail[static_cast<size_t>(i)];
    if (r.type != 0) continue;
    // The distance is measured from (-vx, -vz), so callers pass the view position negated.
    const float dx = -vx - r.x, dz = -vz - r.z;
    const float fade = fadeFactor(dx * dx + dz * dz, nearQ, farQ);
    if (fade < 0) continue;
    glPushMatrix();
    glColor4f(r.red, r.green, r.blue, fade * r.alpha);
    glTranslatef(r.x, r.y, r.z);
    // Only x and z are scaled, so size widens the flat disk without moving it off the ground.
    glScalef(r.size, 1, r.size);
    glCallList(list);
    glPopMatrix();
  }
  closeDetailState();
}

void levelDetailpp::renderDivot(float vx, float vz, int, int texture) {
  if (course && course->divotsHidden()) return;
  // Lists are built on first use, so a current context is needed at the first draw.
  if (!divotList) buildLists();
  renderDisks(vx, vz, texture, divotList);
}

void levelDetailpp::renderPitchMark(float vx, float vz, int, int texture) {
  if (course && course->pitchMarksHidden()) return;
  if (!pitchList) buildLists();
  renderDisks(vx, vz, texture, pitchList);
}

void levelDetailpp::renderBillboard(float vx, float vz, int grassLevel, int texture) {
  openDetailState();
  // Squared limits: 35 and 70 units by default, rising to 55 and 120 units at grass level 4.
  float nearQ = 1225, farQ = 4900;
  if (grassLevel == 2) {
    nearQ = 1600;
    farQ = 6400;
  } else if (grassLevel == 3) {
    nearQ = 2500;
    farQ = 10000;
  } else if (grassLevel == 4) {
    nearQ = 3025;
    farQ = 14400;
  }
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
  glBegin(GL_QUADS);
  for (int i = 0; i < numDetails; ++i) {
    const tagDETAIL& r = detail[static_cast<size_t>(i)];
    if (r.type != 0) continue;
    const float dx = -vx - r.x, dz = -vz - r.z;
    const float q = dx * dx + dz * dz;
    const float fade = fadeFactor(q, nearQ, farQ);
    if (fade < 0) continue;
    glColor4f(1, 1, 1, q > nearQ ? fade : 1.0f);
    // Two crossed quads, one along x and one along z, both spanning from r.y to top, so the tuft
    // reads from any horizontal direction.
    const float hw = static_cast<float>(r.width * 2.7);
    const float h = static_cast<float>(r.height * 1.65);
    const float top = r.y + h * 3;
    glTexCoord2f(0.02f, 0.98f); glVertex3f(r.x - hw, r.y, r.z);
    glTexCoord2f(0.98f, 0.98f); glVertex3f(r.x + hw, r.y, r.z);
    glTexCoord2f(0.98f, 0.02f); glVertex3f(r.x + hw, top, r.z);
    glTexCoord2f(0.02f, 0.02f); glVertex3f(r.x - hw, top, r.z);
    glTexCoord2f(0.02f, 0.98f); glVertex3f(r.x, r.y, r.z - hw);
    glTexCoord2f(0.98f, 0.98f); glVertex3f(r.x, r.y, r.z + hw);
    glTexCoord2f(0.98f, 0.02f); glVertex3f(r.x, top, r.z + hw);
    glTexCoord2f(0.02f, 0.02f); glVertex3f(r.x, top, r.z - hw);
  }
  glEnd();
  closeDetailState();
}
