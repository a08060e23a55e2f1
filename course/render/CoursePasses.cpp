// The GL side of the course passes: state set-up, display lists and replay of the geometry that
// TerrainGeometry, ObjectGeometry, OverlayGeometry and WaterGeometry decide.
#define GL_GLEXT_PROTOTYPES 1
#include "course/render/CoursePasses.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <chrono>
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <iterator>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "assets/GlStencilBits.h"
#include "course/render/ObjectGeometry.h"
#include "course/render/OverlayGeometry.h"
#include "course/render/ScreenBounds.h"
#include "course/render/SkyReflection.h"
#include "course/render/TerrainGeometry.h"
#include "course/render/TreeComposites.h"
#include "course/render/TreeTops.h"
#include "course/render/WaterGeometry.h"

using namespace courserender;

namespace courserender {

PassTimes& passTimes() {
  static PassTimes t;
  return t;
}

PassTimes& passFragments() {
  static PassTimes t;
  return t;
}

namespace {
double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
}  // namespace

PassTimer::PassTimer(double PassTimes::*field) : field_(field) {
  if (passFragments().enabled) {
    glGenQueries(1, &query_);
    glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, query_);
  }
  if (passTimes().enabled) {
    glFinish();
    start_ = now();
  }
}

PassTimer::~PassTimer() {
  if (query_ != 0) {
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    GLuint64 n = 0;
    glGetQueryObjectui64v(query_, GL_QUERY_RESULT, &n);
    glDeleteQueries(1, &query_);
    passFragments().*field_ += static_cast<double>(n);
  }
  if (!passTimes().enabled) return;
  glFinish();
  passTimes().*field_ += now() - start_;
}

}  // namespace courserender

namespace {

// Sends vertices as they come, in immediate mode.
class ImmediateSink final : public VertexSink {
 public:
  enum : unsigned { kNormal = 1, kTex = 2, kMultiTex = 4, kColor = 8, kFog = 16 };
  explicit ImmediateSink(unsigned what, GLenum stripMode = GL_TRIANGLE_STRIP) : what_(what), mode_(stripMode) {}
  void begin() override { glBegin(mode_); }
  void end() override { glEnd(); }
  void vertex(const RenderVertex& v) override {
    if (what_ & kNormal) glNormal3f(v.nx, v.ny, v.nz);
    if (what_ & kMultiTex) {
      glMultiTexCoord2f(GL_TEXTURE0, v.s0, v.t0);
      glMultiTexCoord2f(GL_TEXTURE1, v.s1, v.t1);
    }
    if (what_ & kTex) glTexCoord2f(v.s0, v.t0);
    if (what_ & kColor) glColor4f(v.r, v.g, v.b, v.a);
    if (what_ & kFog) glFogCoordf(v.fog);
    glVertex3f(v.x, v.y, v.z);
  }

 private:
  unsigned what_;
  GLenum mode_;
};

// Sends each vertex to two sinks.
class Tee final : public VertexSink {
 public:
  Tee(VertexSink& a, VertexSink& b) : a_(a), b_(b) {}
  void vertex(const RenderVertex& v) override {
    a_.vertex(v);
    b_.vertex(v);
  }

 private:
  VertexSink& a_;
  VertexSink& b_;
};

class NullSink final : public VertexSink {
 public:
  void vertex(const RenderVertex&) override {}
};

// --- The land beyond the course --------------------------------------------------------------
//
// The skirts carry the ground from the grid's edge out to the sky dome, flat and empty. They are
// drawn fogged so that they fade into the sky: a list records this scope around them, so fog is
// on for the skirts alone. On a foggy hole the hole's own fog (by depth) does it; otherwise the
// frame sets up the skirt fade (SkirtFade below): the fog coordinate each skirt vertex carries
// (0 at the grid, 1 where the ground meets the sky) against the colour of the sky's horizon.
class BeyondCourseFog {
 public:
  BeyondCourseFog() {
    glPushAttrib(GL_FOG_BIT);
    glEnable(GL_FOG);
  }
  ~BeyondCourseFog() { glPopAttrib(); }
  BeyondCourseFog(const BeyondCourseFog&) = delete;
  BeyondCourseFog& operator=(const BeyondCourseFog&) = delete;
};

// The largest image of a 2D texture as RGBA rows (row 0 at t = 0); false when it has none.
bool readTexture(unsigned name, GLint& w, GLint& h, std::vector<uint8_t>& texels) {
  w = h = 0;
  glBindTexture(GL_TEXTURE_2D, name);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return false;
  texels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  return true;
}

// The colour of the sky texture along the dome's horizon: the mean of the rows around the
// horizon (texture coordinates 0.40-0.46 on the partial dome, where the ground meets it) in the
// texture's largest image.
void horizonColour(unsigned skyTexture, float rgba[4]) {
  rgba[0] = rgba[1] = rgba[2] = 0.75f;
  rgba[3] = 1;
  GLint w = 0, h = 0;
  std::vector<uint8_t> texels;
  if (!readTexture(skyTexture, w, h, texels)) return;
  const int first = std::clamp(static_cast<int>(0.40 * h), 0, h - 1), last = std::clamp(static_cast<int>(0.46 * h), first, h - 1);
  double sum[3] = {0, 0, 0};
  for (int row = first; row <= last; ++row)
    for (int col = 0; col < w; ++col)
      for (int k = 0; k < 3; ++k) sum[k] += texels[(static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(col)) * 4 + static_cast<size_t>(k)];
  const double n = static_cast<double>(last - first + 1) * w * 255.0;
  for (int k = 0; k < 3; ++k) rgba[k] = static_cast<float>(sum[k] / n);
}

// The water where it mirrors nothing (the main pass without the mirror images), drawn unlit: its
// texture, dimmed as the sun dims it, with the sky along the horizon laid over it as the mirror
// images would show it, a little darker than the sky and shaded towards blue. Lit by the
// sun alone it kept its daytime blue in the evening and went near black in the weak morning
// light. `colour`: unit 0's constant (the sky's part, divided by its share); `share`: the sky's
// share of the mix, the texture having the rest.
// `shore`: the mix over the water texture's mean colour, for the cells that blend water into
// land.
struct PlainWater {
  float colour[4] = {0, 0, 0, 1};
  float share = 0.4f;
  float shore[4] = {0, 0, 0, 1};
};

PlainWater plainWater(unsigned skyTexture, unsigned waterTexture, const float sunDiffuse[4]) {
  float horizon[4];
  horizonColour(skyTexture, horizon);
  const float sun = (sunDiffuse[0] + sunDiffuse[1] + sunDiffuse[2]) / 3;
  PlainWater w;
  // The texture's weight: about what the sun leaves of it on the ground, not below 0.4.
  w.share = 1 - std::clamp(0.25f + 0.4f * sun, 0.4f, 0.6f);
  constexpr float kSky = 0.35f;
  const float shade[3] = {0.72f, 0.85f, 0.97f};
  for (int k = 0; k < 3; ++k) w.colour[k] = std::clamp(horizon[k] * shade[k] * kSky / w.share, 0.0f, 1.0f);
  GLint tw = 0, th = 0;
  std::vector<uint8_t> texels;
  double mean[3] = {0.2, 0.4, 0.55};
  if (readTexture(waterTexture, tw, th, texels)) {
    double sum[3] = {0, 0, 0};
    for (size_t i = 0; i + 3 < texels.size(); i += 4)
      for (size_t k = 0; k < 3; ++k) sum[k] += texels[i + k];
    const double n = static_cast<double>(texels.size() / 4) * 255.0;
    for (int k = 0; k < 3; ++k) mean[k] = sum[k] / n;
  }
  for (int k = 0; k < 3; ++k)
    w.shore[k] = static_cast<float>(mean[k] * (1 - w.share) + w.colour[k] * w.share);
  return w;
}

unsigned tex(const CourseRenderView& v, int slot) { return v.texture[slot]; }

// Which terrain a multi-texture list holds.
enum class ListKind {
  Main,      // main pass: every class, skirts at the water height
  Twin,      // reflecting twin: no water, flat skirts
  WaterBed,  // the water cells and the pairs that blend into water, flat skirts
};

bool pairInList(ListKind kind, int a, int b) {
  if (a == b) return false;
  switch (kind) {
    case ListKind::Main: return true;
    case ListKind::Twin: return a != level::kWater && b != level::kWater;
    case ListKind::WaterBed: return a == level::kWater || b == level::kWater;
  }
  return false;
}

bool classInList(ListKind kind, int t) {
  switch (kind) {
    case ListKind::Main: return true;
    case ListKind::Twin: return t != level::kWater;
    case ListKind::WaterBed: return t == level::kWater;
  }
  return false;
}

// Unit 0 blends unit 1's texture (class a, where the vertex alpha is 1) with its own (class b);
// unit 1 modulates the lit colour.
void setupBlendUnits(unsigned texA, unsigned texB) {
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texB);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE1);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE0);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_PRIMARY_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_INTERPOLATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE1);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_TEXTURE0);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_ALPHA, GL_PRIMARY_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_ALPHA, GL_SRC_ALPHA);

  glActiveTexture(GL_TEXTURE1);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texA);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR);
  const GLfloat white[4] = {1, 1, 1, 1};
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, white);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_CONSTANT);
}

// The ground with its rough overlay in one pass. Unit 0 lights the ground's texture and takes the
// overlay's alpha, the overlay texture's alpha (on unit 1) times the primary colour's alpha (the
// vertex's overlay alpha, which lighting passes on as the diffuse alpha); unit 1 lays the overlay
// texture's colour over the lit ground by that alpha. This is the picture the overlay drawn
// afterwards with that alpha and blended over the ground gives, without shading the ground twice.
// Texture environment settings of the active unit, as (name, value) pairs.
void setTexEnv(std::initializer_list<std::pair<GLenum, GLint>> settings) {
  for (const auto& [name, value] : settings) glTexEnvi(GL_TEXTURE_ENV, name, value);
}

// The active unit's texture environment as it was, put back when the scope ends: cheaper than
// pushing every unit's texture state.
class KeepTexEnv {
 public:
  KeepTexEnv() {
    for (size_t k = 0; k < std::size(kNames); ++k) glGetTexEnviv(GL_TEXTURE_ENV, kNames[k], &values_[k]);
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour_);
  }
  ~KeepTexEnv() {
    for (size_t k = 0; k < std::size(kNames); ++k) glTexEnvi(GL_TEXTURE_ENV, kNames[k], values_[k]);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour_);
  }
  KeepTexEnv(const KeepTexEnv&) = delete;
  KeepTexEnv& operator=(const KeepTexEnv&) = delete;

 private:
  static constexpr GLenum kNames[] = {GL_TEXTURE_ENV_MODE, GL_COMBINE_RGB,   GL_COMBINE_ALPHA, GL_SOURCE0_RGB,
                                      GL_SOURCE1_RGB,      GL_SOURCE0_ALPHA, GL_SOURCE1_ALPHA, GL_OPERAND0_RGB,
                                      GL_OPERAND1_RGB,     GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA};
  GLint values_[std::size(kNames)] = {};
  float colour_[4] = {};
};

void setupRoughUnits(unsigned ground, unsigned shade) {
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, ground);
  setTexEnv({{GL_TEXTURE_ENV_MODE, GL_COMBINE},
             {GL_COMBINE_RGB, GL_MODULATE},
             {GL_SOURCE0_RGB, GL_TEXTURE},
             {GL_OPERAND0_RGB, GL_SRC_COLOR},
             {GL_SOURCE1_RGB, GL_PRIMARY_COLOR},
             {GL_OPERAND1_RGB, GL_SRC_COLOR},
             {GL_COMBINE_ALPHA, GL_MODULATE},
             {GL_SOURCE0_ALPHA, GL_TEXTURE1},
             {GL_OPERAND0_ALPHA, GL_SRC_ALPHA},
             {GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR},
             {GL_OPERAND1_ALPHA, GL_SRC_ALPHA}});
  glActiveTexture(GL_TEXTURE1);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, shade);
  setTexEnv({{GL_TEXTURE_ENV_MODE, GL_COMBINE},
             {GL_COMBINE_RGB, GL_INTERPOLATE},
             {GL_SOURCE0_RGB, GL_TEXTURE},
             {GL_OPERAND0_RGB, GL_SRC_COLOR},
             {GL_SOURCE1_RGB, GL_PREVIOUS},
             {GL_OPERAND1_RGB, GL_SRC_COLOR},
             {GL_SOURCE2_RGB, GL_PREVIOUS},
             {GL_OPERAND2_RGB, GL_SRC_ALPHA},
             {GL_COMBINE_ALPHA, GL_REPLACE},
             {GL_SOURCE0_ALPHA, GL_PREVIOUS},
             {GL_OPERAND0_ALPHA, GL_SRC_ALPHA}});
}

// Units 2 and 1 back to modulate with texturing off; unit 0 modulate with texturing on.
void resetUnits() {
  glActiveTexture(GL_TEXTURE2);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glDisable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE1);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glDisable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE0);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glDisable(GL_COLOR_MATERIAL);
  glColor4f(1, 1, 1, 1);
}

// The sky dome list; the sky texture name is recorded into it.
void recordSky(level& course, const CourseRenderView& v, bool fullSphere) {
  course.list2 = glGenLists(1);
  glNewList(course.list2, GL_COMPILE);
  glPushMatrix();
  const double S = static_cast<double>(course.skyScale);
  glScalef(static_cast<float>(S), static_cast<float>(1.2 * S), static_cast<float>(S));
  glBindTexture(GL_TEXTURE_2D, tex(v, kSlotSky));
  glDisable(GL_LIGHTING);
  glColor3f(1, 1, 1);
  ImmediateSink dome(ImmediateSink::kTex);
  emitSkyDome(fullSphere, dome);
  glEnable(GL_LIGHTING);
  glPopMatrix();
  glEndList();
}

// The sky at its place, turned by the frame's step.
// With `groundReachesSky` (the passes whose terrain has skirts out to the dome) the part of the
// dome below the skirts' lowest end is clipped away: the ground covers it from any camera above
// the ground, and it would otherwise be shaded under most of the screen for nothing.
void drawSky(level& course, double time, bool groundReachesSky) {
  PassTimer timer(&PassTimes::sky);
  if (groundReachesSky) {
    float mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    const float eyeY = -(mv[4] * mv[12] + mv[5] * mv[13] + mv[6] * mv[14]);
    float lo = 0, hi = 0;
    skirtEndHeights(course, lo, hi);
    // Up is the side of the water level the camera is on; keep the sky above the lowest end.
    constexpr double kMargin = 2;
    const bool upIsPlusY = eyeY >= course.hheight;
    const double plane[4] = {0, upIsPlusY ? 1.0 : -1.0, 0, upIsPlusY ? -(lo - kMargin) : hi + kMargin};
    glClipPlane(GL_CLIP_PLANE0, plane);
    glEnable(GL_CLIP_PLANE0);
  }
  glPushMatrix();
  course.skyRot = static_cast<float>(course.skyRot + static_cast<double>(level::skyRotAdd) * time);
  glTranslatef(static_cast<float>(skyOffsetX(course.skyScale)), 0, 100);
  glRotatef(course.skyRot, 0, 1, 0);
  glCallList(course.list2);
  glPopMatrix();
  glDisable(GL_CLIP_PLANE0);
}

FarTreeForms& farTreesOf(level& course);
TreeComposites& treePicturesOf(level& course);
// Each kind's cap for trees seen from above, made anew when its model or texture changed, and
// handed to the far forms; the texture of a kind's cap.
void updateTreeCaps(level& course, const CourseRenderView& v, const TreeKind kinds[6], FarTreeForms& far);
unsigned treeCapTexture(level& course, int kind);
// Far trees go to their plane forms under these heights on the screen, in pixels: kinds whose
// planes show the whole tree's picture (the faint mirror images under a height of their own),
// and kinds whose planes show only their own part of it (see TreeComposites). Above some 60
// pixels a flattened tree in a close clump visibly hides the neighbours standing inside its
// crown and darkens, and would be seen to change as the camera passes the height.
float gFarTreePixels = 60, gMirroredFarTreePixels = 200;
constexpr float kPlainFarTreePixels = 40;
bool gSkyInWaterBed = true;
float farTreePixels() { return gFarTreePixels; }

// The far trees' plane forms brought up to date with the course's models and, given the camera
// the lights were placed under (not a mirrored one), their pictures with the kinds' textures,
// lit for the trees the eye sees at the height of the kinds' trees.
FarTreeForms& updatedFarTrees(level& course, const CourseRenderView& v, const TreeKind kinds[6],
                              const TreeCamera* camera) {
  FarTreeForms& far = farTreesOf(course);
  far.update(course);
  if (!camera) return far;
  unsigned textures[6];
  for (int i = 0; i < 6; ++i) textures[i] = kinds[i].solid ? static_cast<unsigned>(tex(v, kinds[i].textureSlot)) : 0;
  TreeComposites& pictures = treePicturesOf(course);
  if (!pictures.needsUpdate(far, textures)) return far;
  const float* m = camera->modelview;
  float at[3] = {-(m[0] * m[12] + m[1] * m[13] + m[2] * m[14]), 0, -(m[8] * m[12] + m[9] * m[13] + m[10] * m[14])};
  double sum = 0;
  int n = 0;
  for (int k = 0; k < 6; ++k)
    for (int i = 0; i < kinds[k].count; ++i) sum += (*kinds[k].trees)[static_cast<size_t>(i)].y, ++n;
  at[1] = n > 0 ? static_cast<float>(sum / n) : -(m[4] * m[12] + m[5] * m[13] + m[6] * m[14]);
  pictures.update(far, kinds, textures, currentTreeLighting(m, at));
  return far;
}

// Draws the batches of a kind's plane forms, each with its picture (or the kind's texture).
void drawFarTreeForms(level& course, FarTreeForms& far, int kind, unsigned texture, bool colors) {
  const TreeComposites& pictures = treePicturesOf(course);
  for (int p = 0; p < far.kinds[kind].count(); ++p)
    for (bool back : {false, true}) {
      staticModelpp& form = back ? far.kinds[kind].back(p) : far.kinds[kind].plane(p);
      if (form.instance >= 0 && !(far.pictured[kind] && pictures.drawPlane(kind, p, back, form, colors)))
        form.drawRect(static_cast<int>(texture), colors);
    }
}

// The matrices the next draw uses.
TreeCamera currentTreeCamera() {
  TreeCamera cam;
  glGetFloatv(GL_MODELVIEW_MATRIX, cam.modelview);
  glGetFloatv(GL_PROJECTION_MATRIX, cam.projection);
  return cam;
}

// Tree batches: the trees are drawn before the sky. They neither blend nor leave their cut-out
// texels in the depth buffer, so the sky then skips the pixels they cover and shows through
// their gaps.
void drawTreesAndSky(level& course, const CourseRenderView& v, double time, bool groundReachesSky) {
  TreeKind kinds[6];
  treeKinds(course, kinds);
  const TreeCamera cam = currentTreeCamera();
  {
    PassTimer timer(&PassTimes::trees);
    FarTreeForms& far = updatedFarTrees(course, v, kinds, &cam);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    far.height = viewport[3] > 0 ? 2 * farTreePixels() / static_cast<float>(viewport[3]) : 0;
    far.plainHeight = viewport[3] > 0 ? 2 * std::min(farTreePixels(), kPlainFarTreePixels) / static_cast<float>(viewport[3]) : 0;
    updateTreeCaps(course, v, kinds, far);
    // The ball the player watches (drawn at the negated view coordinates).
    const int p = std::clamp(v.playerOn, 0, 3);
    const float focus[2] = {-v.ball[p].x, -v.ball[p].z};
    batchCourseTrees(course, &cam, &far, focus);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.1f);
    glColor4f(1, 1, 1, 1);
    for (int i = 0; i < 6; ++i) {
      const TreeKind& k = kinds[i];
      if (!k.solid) continue;
      k.solid->drawRect(static_cast<int>(tex(v, k.textureSlot)), true);
      drawFarTreeForms(course, far, i, static_cast<unsigned>(tex(v, k.textureSlot)), true);
      if (far.caps[i] && far.caps[i]->instance >= 0)
        far.caps[i]->drawRect(static_cast<int>(treeCapTexture(course, i)), true);
    }
    glDisable(GL_ALPHA_TEST);
  }
  drawSky(course, time, groundReachesSky);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_LIGHTING);
}

// Billboards centred at (bx, bz), divots and pitch marks at (x, z).
void drawDetails(level& course, const CourseRenderView& v, float bx, float bz, float x, float z) {
  PassTimer timer(&PassTimes::details);
  if (course.grasspp) course.grasspp->renderBillboard(bx, bz, course.grassLevel, static_cast<int>(tex(v, kSlotGrassDetail)));
  if (course.fgrasspp)
    course.fgrasspp->renderBillboard(bx, bz, course.grassLevel, static_cast<int>(tex(v, kSlotFarGrassDetail)));
  if (course.divot) course.divot->renderDivot(x, z, course.grassLevel, static_cast<int>(tex(v, kSlotDivot)));
  if (course.pitchmark)
    course.pitchmark->renderPitchMark(x, z, course.grassLevel, static_cast<int>(tex(v, kSlotFarGrassDetail)));
}

// --- Arrays kept per course ----------------------------------------------------------------------

struct Box {
  float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  bool empty() const { return lo[0] > hi[0]; }
  void add(float x, float y, float z) {
    const float p[3] = {x, y, z};
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], p[k]);
      hi[k] = std::max(hi[k], p[k]);
    }
  }
};

class BoxSink final : public VertexSink {
 public:
  explicit BoxSink(Box& box) : box_(box) {}
  void vertex(const RenderVertex& v) override { box_.add(v.x, v.y, v.z); }

 private:
  Box& box_;
};

struct Pieces {
  std::vector<unsigned> lists;
  std::vector<Box> boxes;
  // The coarse form of each piece (0: none), the error it makes in world units, and the box of
  // the piece's whole grid that its distance is taken from (the same for every list, so that the
  // overlays lying on the ground take the form the ground takes).
  std::vector<unsigned> coarse;
  std::vector<float> coarseError;
  std::vector<Box> grounds;
  unsigned tail = 0;
};

struct RenderCache {
  // What the arrays were made from.
  const void* triangles = nullptr;
  int levelx = 0, levely = 0;

  bool waterBuilt = false;
  float waterSurface = -1, waterEdge = -1;
  std::vector<float> waterPos, waterColor, waterNormal;
  std::vector<uint32_t> waterField;  // two indices per vertex
  GLsizei shoreCount = 0, openCount = 0, skirtCount = 0;

  bool greenBuilt = false;
  std::vector<float> greenPos, greenColor;
  float greenLast[4] = {1, 1, 1, 1};  // the colour the overlay's last vertex carries
  GLsizei greenMixed = 0, greenPure = 0;

  bool bedBuilt = false;
  std::vector<float> bedPoints;  // every vertex of the water bed

  std::map<unsigned, Pieces> pieces;  // lists recorded in pieces, by the parent list's name
  // The reflecting twin's terrain lists carry the rough overlay of the pure cells (see
  // TerrainRecording::foldRough), and the overlay lists were recorded without those cells.
  bool roughFolded = false;
  bool overlayWithoutPure[3] = {false, false, false};  // classes 0, 3 and 1
  // The water bed's tiles for the mirrored trees (waterTiles), and the view they were made for.
  MirrorTiles waterTiles;
  bool waterTilesMade = false;
  TreeCamera waterTilesFor{};
  GLint waterTilesViewport[4] = {0, 0, 0, 0};
  // Kept from frame to frame so a replay does not allocate.
  std::vector<float> corners = std::vector<float>(24);
  std::vector<std::pair<float, unsigned>> seen;

  FarTreeForms farTrees;  // the plane forms of far trees
  TreeComposites treePictures;  // and the pictures they show
  // The caps of the trees seen from above (see TreeTops.h), each kind's picture as a texture,
  // and the model and texture they were made from.
  std::unique_ptr<staticModelpp> treeCaps[6];
  GLuint treeCapTexture[6] = {};
  const staticModelpp* treeCapFrom[6] = {};
  unsigned treeCapTextureFrom[6] = {};

  bool horizonKnown = false;  // read again whenever the lists are recorded
  float horizon[4] = {0.75f, 0.75f, 0.75f, 1};

  // The water bed with the sky's mirror image (drawWaterBedWithSky): the bed as arrays, in the
  // batches list0 draws it in, with the cube-map coordinates made each frame; the sky's cube map
  // and the texture that fades the skirts.
  struct BedBatch {
    enum Kind { Blended, Pure, SkirtEdges, SkirtCorners } kind;
    int a = 0, b = 0;  // the classes of a blended batch
    GLint first = 0;     // its quads' first corner and corners in drawing order
    GLsizei count = 0;
    GLuint lo = 0, hi = 0;  // the kept corners its triangles reach
  };
  bool bedArraysBuilt = false;
  std::vector<BedBatch> bedBatches;
  std::vector<float> bedPos, bedNormal, bedColor, bedTex0, bedTex1, bedFade, bedSky;
  // The corners each kept once (see shareRows), and each quad as the triangles over its kept
  // corners (0, 1, 3), (1, 2, 3).
  std::vector<GLuint> bedIndex;
  // The bed's quads in blocks of 16 × 16 cells of the ground: each quad's block, each block's
  // box, and this frame's triangles of the blocks in view (by batch: first index and count).
  std::vector<uint32_t> bedQuadBlock;
  std::vector<Box> bedBlockBoxes;
  std::vector<char> bedBlockSeen;
  std::vector<GLuint> bedSeenIndex;
  std::vector<std::pair<size_t, GLsizei>> bedSeenBatch;
  float bedTracked[4] = {0.32f, 0.32f, 0.32f, 1};
  GLuint skyCube = 0, fadeRamp = 0;
  bool skyCubeMade = false;  // made again whenever the lists are recorded
  unsigned skyCubeFrom = 0;  // the sky texture it was made from

  RenderCache() = default;
  RenderCache(const RenderCache&) = delete;
  RenderCache& operator=(const RenderCache&) = delete;
  // The level drops its cache where it deletes its lists, in the context they were made in.
  ~RenderCache() {
    if (skyCube != 0) glDeleteTextures(1, &skyCube);
    if (fadeRamp != 0) glDeleteTextures(1, &fadeRamp);
    glDeleteTextures(6, treeCapTexture);
  }
};

RenderCache& cacheOf(level& course) {
  auto cache = std::static_pointer_cast<RenderCache>(course.renderCache);
  if (!cache || cache->triangles != course.triangles.data() || cache->levelx != course.levelx ||
      cache->levely != course.levely) {
    cache = std::make_shared<RenderCache>();
    cache->triangles = course.triangles.data();
    cache->levelx = course.levelx;
    cache->levely = course.levely;
    course.renderCache = cache;
  }
  return *cache;
}

FarTreeForms& farTreesOf(level& course) { return cacheOf(course).farTrees; }
TreeComposites& treePicturesOf(level& course) { return cacheOf(course).treePictures; }
unsigned treeCapTexture(level& course, int kind) { return cacheOf(course).treeCapTexture[kind]; }

void updateTreeCaps(level& course, const CourseRenderView& v, const TreeKind kinds[6], FarTreeForms& far) {
  RenderCache& c = cacheOf(course);
  for (int k = 0; k < 6; ++k) {
    const unsigned texture = kinds[k].solid ? static_cast<unsigned>(tex(v, kinds[k].textureSlot)) : 0;
    if (c.treeCapFrom[k] != kinds[k].solid || c.treeCapTextureFrom[k] != texture) {
      c.treeCapFrom[k] = kinds[k].solid;
      c.treeCapTextureFrom[k] = texture;
      c.treeCaps[k].reset();
      GLint w = 0, h = 0;
      std::vector<uint8_t> texels;
      GLint bound = 0;
      glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
      if (kinds[k].solid && texture != 0 && readTexture(texture, w, h, texels)) {
        constexpr int kCapTexels = 64;
        const TreeTopPicture picture = makeTreeTopPicture(*kinds[k].solid, texels.data(), w, h, kCapTexels);
        c.treeCaps[k] = makeTreeCap(picture, std::max(0, kinds[k].solid->maxInstances - 2));
        if (c.treeCaps[k]) {
          if (c.treeCapTexture[k] == 0) glGenTextures(1, &c.treeCapTexture[k]);
          glBindTexture(GL_TEXTURE_2D, c.treeCapTexture[k]);
          glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
          glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
          glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
          glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
          glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
          glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.size, picture.size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       picture.rgba.data());
          glGenerateMipmap(GL_TEXTURE_2D);
        }
      }
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    }
    far.caps[k] = c.treeCaps[k].get();
  }
}



// The land beyond the course fades from clear at a fifth of the way out to the sky's horizon
// colour where it meets the dome (the fog coordinate its vertices carry runs from 0 to 1).
constexpr float kSkirtFadeStart = 0.2f, kSkirtFadeEnd = 1;

const float* horizonOf(level& course, const CourseRenderView& v) {
  RenderCache& c = cacheOf(course);
  if (!c.horizonKnown) {
    horizonColour(tex(v, kSlotSky), c.horizon);
    c.horizonKnown = true;
  }
  return c.horizon;
}

// Sets up the fade of the land beyond the course for the lists it draws (see BeyondCourseFog),
// unless the hole's own fog is on.
class SkirtFade {
 public:
  SkirtFade(level& course, const CourseRenderView& v) {
    if (glIsEnabled(GL_FOG)) return;
    const float* horizon = horizonOf(course, v);
    pushed_ = true;
    glPushAttrib(GL_FOG_BIT);
    glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, kSkirtFadeStart);
    glFogf(GL_FOG_END, kSkirtFadeEnd);
    glFogfv(GL_FOG_COLOR, horizon);
  }
  ~SkirtFade() {
    if (pushed_) glPopAttrib();
  }
  SkirtFade(const SkirtFade&) = delete;
  SkirtFade& operator=(const SkirtFade&) = delete;

 private:
  bool pushed_ = false;
};

// --- Lists recorded in pieces ----------------------------------------------------------------------
//
// The terrain and overlay lists cover the whole grid, and replaying all of it costs the GL the
// same vertex work whatever the camera sees. So each is recorded as pieces of the grid (and a
// tail for what lies beyond it), each piece with the state it is drawn in, and a parent list
// that calls them all in order; a replay calls only the pieces that reach the view. Every cell
// keeps its batches in their order within its piece, and no two cells overlap, so the picture is
// the one the whole list draws.

int gPieceCells = 16;
// The coarse form: cells merged along each side of a block, the largest height a block may leave
// out, the screen size of a piece's error at the distance it turns coarse, and the nearest it
// does (0 cells: no coarse form).
int gCoarseCells = 4;
float gCoarseMaxError = 0.12f;
float gCoarsePixels = 1.0f;
float gCoarseNearest = 60.0f;

std::map<unsigned, Pieces>& piecesOf(level& course) { return cacheOf(course).pieces; }

// The box of the grid's points over a piece's cells.
Box groundOf(const level& course, const CellRange& range) {
  const Grid g(course);
  Box box;
  const int p0 = std::max(1, range.i0), p1 = std::min(course.levelx - 1, range.i1);
  const int q0 = std::max(0, range.j0), q1 = std::min(course.levely - 1, range.j1);
  for (int p = p0; p <= p1; ++p)
    for (int q = q0; q <= q1; ++q) box.add(g.x(p), g.height(p, q), g.z(q));
  return box;
}

// Records a list as pieces (or whole, when pieces are switched off) and returns the parent's name.
// piece(range, sink, coarse) records a piece's cells, in their coarse form when `coarse` is not
// null; with `coarseForm`, each piece whose coarse form merges any cell is recorded in both.
template <class PieceFn, class TailFn, class WholeFn>
unsigned recordInPieces(level& course, PieceFn piece, TailFn tail, WholeFn whole, bool coarseForm = false) {
  const unsigned parent = glGenLists(1);
  if (gPieceCells <= 0) {
    glNewList(parent, GL_COMPILE);
    whole();
    glEndList();
    return parent;
  }
  Pieces p;
  const int K = gPieceCells;
  for (int i0 = 1; i0 <= course.levelx - 2; i0 += K)
    for (int j0 = 0; j0 <= course.levely - 2; j0 += K) {
      Box box;
      BoxSink sink(box);
      const unsigned n = glGenLists(1);
      const CellRange range{i0, i0 + K, j0, j0 + K};
      glNewList(n, GL_COMPILE);
      piece(range, sink, nullptr);
      glEndList();
      if (box.empty()) {
        glDeleteLists(n, 1);
        continue;
      }
      course.passLists.push_back(n);
      p.lists.push_back(n);
      p.boxes.push_back(box);
      unsigned coarse = 0;
      float error = 0;
      if (coarseForm && gCoarseCells >= 2) {
        const CoarsePiece form = coarsePiece(course, range, gCoarseCells, gCoarseMaxError);
        if (!form.blocks.empty()) {
          NullSink none;
          coarse = glGenLists(1);
          glNewList(coarse, GL_COMPILE);
          piece(range, none, &form);
          glEndList();
          course.passLists.push_back(coarse);
          error = form.error;
        }
      }
      p.coarse.push_back(coarse);
      p.coarseError.push_back(error);
      p.grounds.push_back(coarse != 0 ? groundOf(course, range) : Box{});
    }
  p.tail = glGenLists(1);
  glNewList(p.tail, GL_COMPILE);
  tail();
  glEndList();
  course.passLists.push_back(p.tail);
  glNewList(parent, GL_COMPILE);
  for (unsigned n : p.lists) glCallList(n);
  glCallList(p.tail);
  glEndList();
  piecesOf(course)[parent] = std::move(p);
  return parent;
}

// Replays a list: the pieces that reach the view and the tail, or the list itself. Each piece
// sets the state it is drawn in, so opaque lists may go nearest piece first: the depth test then
// spares the shading of the ground hidden behind nearer hills, and the picture is the same.
void callInPieces(level& course, unsigned list, bool nearestFirst = false) {
  RenderCache& cache = cacheOf(course);
  auto& all = cache.pieces;
  const auto it = all.find(list);
  if (it == all.end()) {
    glCallList(list);
    return;
  }
  float mv[16], pr[16];
  int vp[4];
  glGetFloatv(GL_MODELVIEW_MATRIX, mv);
  glGetFloatv(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
  const Pieces& p = it->second;
  // Pixels per world unit at distance 1 along the view.
  const float focal = pr[5] * static_cast<float>(vp[3]) / 2;
  // The eye in the world: −Rᵀ·t.
  float eye[3];
  for (int axis = 0; axis < 3; ++axis)
    eye[axis] = -(mv[4 * axis] * mv[12] + mv[4 * axis + 1] * mv[13] + mv[4 * axis + 2] * mv[14]);
  auto distance2 = [&eye](const Box& b) {
    float d2 = 0;
    for (int axis = 0; axis < 3; ++axis) {
      const float out = eye[axis] < b.lo[axis] ? b.lo[axis] - eye[axis] : eye[axis] > b.hi[axis] ? eye[axis] - b.hi[axis] : 0;
      d2 += out * out;
    }
    return d2;
  };
  std::vector<float>& corners = cache.corners;
  std::vector<std::pair<float, unsigned>>& seen = cache.seen;
  seen.clear();
  for (size_t k = 0; k < p.lists.size(); ++k) {
    const Box& b = p.boxes[k];
    for (int c = 0; c < 8; ++c) {
      corners[3 * c] = (c & 1) ? b.hi[0] : b.lo[0];
      corners[3 * c + 1] = (c & 2) ? b.hi[1] : b.lo[1];
      corners[3 * c + 2] = (c & 4) ? b.hi[2] : b.lo[2];
    }
    if (screenBounds(corners, mv, pr, vp).kind == ScreenBox::Empty) continue;
    unsigned list = p.lists[k];
    if (p.coarse[k] != 0) {
      const float from = coarseFrom(p.coarseError[k], focal, gCoarsePixels, gCoarseNearest);
      if (distance2(p.grounds[k]) >= from * from) list = p.coarse[k];
    }
    if (!nearestFirst) {
      glCallList(list);
      continue;
    }
    // The distance from the eye to the nearest point of the box.
    seen.emplace_back(distance2(b), list);
  }
  std::stable_sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [d2, name] : seen) glCallList(name);
  glCallList(p.tail);
}

// --- Terrain lists -------------------------------------------------------------------------------

// Sends the quads (four vertices each) of a blended overlay that change the picture, each once
// with the alpha of `layers` layers of it laid over each other: n layers of colour C at alpha a
// leave d·(1 − a)ⁿ + C·(1 − (1 − a)ⁿ), one layer at alpha 1 − (1 − a)ⁿ the same. A quad whose
// corners all stay below four 255ths moves no pixel by more than four colour steps (about one
// where the shade lies on ground of its own hue, as it does) and is left out, so its fragments
// are never shaded: on the flat parts of a course that is most of the overlay.
void sendVisibleQuads(const std::vector<RenderVertex>& quads, VertexSink& out, int layers) {
  constexpr float kInvisible = kInvisibleOverlay;
  for (size_t q = 0; q + 4 <= quads.size(); q += 4) {
    float top = 0;
    for (size_t k = 0; k < 4; ++k) top = std::max(top, quads[q + k].a);
    const float layered = 1.0f - std::pow(1.0f - std::min(top, 1.0f), static_cast<float>(layers));
    if (layered < kInvisible) continue;
    for (size_t k = 0; k < 4; ++k) {
      RenderVertex v = quads[q + k];
      if (layers > 1) v.a = 1.0f - std::pow(1.0f - std::clamp(v.a, 0.0f, 1.0f), static_cast<float>(layers));
      out.vertex(v);
    }
  }
}

// The ground's lighting material: the colour tracks the diffuse only, and the ambient is white,
// whatever was drawn before. Colour material is switched to the diffuse before it is enabled:
// enabling it applies the current colour at once to whatever it tracked last, and the models'
// drawing leaves it tracking ambient and diffuse, so the grey below would otherwise darken the
// ambient of everything the lists light (the land drawn after the water's passes came out at
// half its brightness in the morning light).
void groundMaterial(float grey) {
  static const float white[4] = {1, 1, 1, 1};
  glColorMaterial(GL_FRONT, GL_DIFFUSE);
  glMaterialfv(GL_FRONT, GL_AMBIENT, white);
  glColor3f(grey, grey, grey);
  glEnable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
}

// The state every multi-texture terrain list starts from.
void terrainPreamble(bool gridVariant) {
  groundMaterial(0.32f);
  glEnable(GL_CULL_FACE);
  if (!gridVariant) glCullFace(GL_FRONT);
}

struct TerrainRecording {
  const level& course;
  const CourseRenderView& view;
  ListKind kind;
  bool gridVariant;
  // The rough overlay of the pure cells of classes 0, 3 and 1 is drawn with the cells themselves
  // (setupRoughUnits) instead of by the overlay pass over them.
  bool foldRough = false;
  // The main pass's water without the mirror images: drawn unlit in this mix of its texture and
  // the sky (see plainWater) instead of lit by the sun, so that it follows the hour. Null: lit.
  const PlainWater* water = nullptr;
  unsigned slot(int c) const { return tex(view, gridVariant && c == level::kGreen ? kSlotGreenGrid : c); }
  bool unlitWater(int t) const { return water != nullptr && t == level::kWater; }
  // Unit 0 mixes the water's texture with the sky's colour (the texture environment's constant)
  // by the primary colour's alpha.
  void beginWater(int t) const {
    if (!unlitWater(t)) return;
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, water->share);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, water->colour);
    setTexEnv({{GL_TEXTURE_ENV_MODE, GL_COMBINE},
               {GL_COMBINE_RGB, GL_INTERPOLATE},
               {GL_SOURCE0_RGB, GL_CONSTANT},
               {GL_OPERAND0_RGB, GL_SRC_COLOR},
               {GL_SOURCE1_RGB, GL_TEXTURE},
               {GL_OPERAND1_RGB, GL_SRC_COLOR},
               {GL_SOURCE2_RGB, GL_PRIMARY_COLOR},
               {GL_OPERAND2_RGB, GL_SRC_ALPHA},
               {GL_COMBINE_ALPHA, GL_REPLACE},
               {GL_SOURCE0_ALPHA, GL_TEXTURE},
               {GL_OPERAND0_ALPHA, GL_SRC_ALPHA}});
  }
  // The cells that blend water into land, on the main pass without the mirror images: unit 2
  // lays the plain water's colour over the lit mix by the water's weight (the vertex alpha where
  // water is class a of the pair, its complement where it is class b), so that the shore is not
  // a band of sunlit water round the unlit water.
  void setupShoreUnit(bool waterIsA) const {
    glActiveTexture(GL_TEXTURE2);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, slot(level::kWater));
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, water->shore);
    setTexEnv({{GL_TEXTURE_ENV_MODE, GL_COMBINE},
               {GL_COMBINE_RGB, GL_INTERPOLATE},
               {GL_SOURCE0_RGB, GL_CONSTANT},
               {GL_OPERAND0_RGB, GL_SRC_COLOR},
               {GL_SOURCE1_RGB, GL_PREVIOUS},
               {GL_OPERAND1_RGB, GL_SRC_COLOR},
               {GL_SOURCE2_RGB, GL_PRIMARY_COLOR},
               {GL_OPERAND2_RGB, waterIsA ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA},
               {GL_COMBINE_ALPHA, GL_REPLACE},
               {GL_SOURCE0_ALPHA, GL_PREVIOUS},
               {GL_OPERAND0_ALPHA, GL_SRC_ALPHA}});
  }
  static void endShoreUnit() {
    glActiveTexture(GL_TEXTURE2);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE1);
  }
  void endWater(int t) const {
    if (!unlitWater(t)) return;
    static const float none[4] = {0, 0, 0, 0};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, none);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
  }
  TerrainForm form() const { return kind == ListKind::Main ? TerrainForm::Main : TerrainForm::Twin; }
  // The twin's plain list and the water bed give the corner pieces a batch of their own.
  bool cornersApart() const { return kind == ListKind::WaterBed || (kind == ListKind::Twin && !gridVariant); }

  // Blended and single-texture cells of a range. With a tracked colour, the material's diffuse
  // is left as the whole list leaves it.
  void cells(VertexSink& out, const CellRange& range, const float* tracked = nullptr) const {
    ImmediateSink blended(ImmediateSink::kNormal | ImmediateSink::kMultiTex | ImmediateSink::kColor);
    Tee b(blended, out);
    // A pair with no cells in the range sets no state: each pair's set-up is whole, and the
    // units are reset after the last, so the lists replay a few state changes per piece instead
    // of every pair's.
    VertexList quads;
    for (int a = 0; a < 5; ++a)
      for (int bb = 0; bb < 5; ++bb) {
        if (!pairInList(kind, a, bb)) continue;
        quads.vertices.clear();
        emitBlendedCells(course, a, bb, quads, range);
        if (quads.vertices.empty()) continue;
        setupBlendUnits(slot(a), slot(bb));
        const bool shore = water != nullptr && (a == level::kWater || bb == level::kWater);
        if (shore) setupShoreUnit(a == level::kWater);
        glBegin(GL_QUADS);
        for (const RenderVertex& v : quads.vertices) b.vertex(v);
        glEnd();
        if (shore) endShoreUnit();
      }
    // Unit 0 textured as a pair's set-up leaves it, for the pure cells, with or without pairs.
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    if (tracked != nullptr) glColor4fv(tracked);
    resetUnits();
  }
  // The pure cells of class t, and with a coarse piece its merged blocks of class t. `tracked`:
  // the material's diffuse they are lit with.
  void pureCells(VertexSink& out, int t, const CellRange& range, const float tracked[4],
                 const CoarsePiece* coarse = nullptr) const {
    ImmediateSink plain(ImmediateSink::kNormal | ImmediateSink::kTex);
    Tee p(plain, out);
    glEnable(GL_CULL_FACE);
    glBindTexture(GL_TEXTURE_2D, slot(t));
    auto emitCells = [&] {
      glBegin(GL_QUADS);
      emitPureCells(course, t, p, range, coarse);
      glEnd();
      if (coarse != nullptr) {
        glBegin(GL_TRIANGLES);
        emitMergedBlocks(course, t, *coarse, p);
        glEnd();
      }
    };
    if (unlitWater(t)) {
      beginWater(t);
      emitCells();
      endWater(t);
      return;
    }
    const int shadeSlot = t == 0 ? kSlotGrassShade : t == 3 ? kSlotGrassShade2 : t == 1 ? kSlotGrassShade3 : -1;
    if (!foldRough || shadeSlot < 0) {
      emitCells();
      return;
    }
    // The cells the overlay pass would lay a visible quad on, and that quad's corners.
    VertexList cells, shade;
    emitPureCells(course, t, cells, range, coarse);
    emitRoughPureCells(course, t, shade, range, coarse);
    // The merged blocks the overlay shows on (every cell of a block shows it or none does), as
    // the triangles of the block and of its overlay.
    VertexList blocks, blockShade;
    std::vector<std::pair<size_t, size_t>> shownBlocks;  // (first vertex, count) in `blocks`
    if (coarse != nullptr) {
      emitMergedBlocks(course, t, *coarse, blocks);
      emitRoughMergedBlocks(course, t, *coarse, blockShade);
    }
    std::map<std::pair<float, float>, size_t> shaded;
    for (size_t q = 0; q + 4 <= shade.vertices.size(); q += 4) {
      float top = 0;
      for (size_t k = 0; k < 4; ++k) top = std::max(top, shade.vertices[q + k].a);
      if (top >= kInvisibleOverlay) shaded[{shade.vertices[q].x, shade.vertices[q].z}] = q;
    }
    std::vector<std::pair<size_t, size_t>> folded;  // (cell, overlay quad)
    glBegin(GL_QUADS);
    for (size_t c = 0; c + 4 <= cells.vertices.size(); c += 4) {
      const auto it = shaded.find({cells.vertices[c].x, cells.vertices[c].z});
      if (it != shaded.end()) {
        folded.emplace_back(c, it->second);
        continue;
      }
      for (size_t k = 0; k < 4; ++k) p.vertex(cells.vertices[c + k]);
    }
    glEnd();
    if (coarse != nullptr) {
      glBegin(GL_TRIANGLES);
      size_t first = 0;
      for (const MergedBlock& b : coarse->blocks) {
        if (b.t != t) continue;
        const size_t n = b.triangles.size();
        if (roughShowsOnPureCell(course, t, b.i, b.j))
          shownBlocks.emplace_back(first, n);
        else
          for (size_t k = first; k < first + n; ++k) p.vertex(blocks.vertices[k]);
        first += n;
      }
      glEnd();
    }
    if (folded.empty() && shownBlocks.empty()) return;
    setupRoughUnits(slot(t), tex(view, shadeSlot));
    glEnable(GL_COLOR_MATERIAL);
    ImmediateSink both(ImmediateSink::kNormal | ImmediateSink::kMultiTex | ImmediateSink::kColor);
    Tee f(both, out);
    auto fold = [&](const RenderVertex& cell, const RenderVertex& over) {
      RenderVertex v = cell;
      v.s1 = over.s0;
      v.t1 = over.t0;
      v.r = tracked[0];
      v.g = tracked[1];
      v.b = tracked[2];
      v.a = over.a;
      f.vertex(v);
    };
    glBegin(GL_QUADS);
    for (const auto& [c, q] : folded)
      for (size_t k = 0; k < 4; ++k) fold(cells.vertices[c + k], shade.vertices[q + k]);
    glEnd();
    if (!shownBlocks.empty()) {
      glBegin(GL_TRIANGLES);
      size_t over = 0;
      for (const auto& [first, n] : shownBlocks)
        for (size_t k = 0; k < n; ++k) fold(blocks.vertices[first + k], blockShade.vertices[over++]);
      glEnd();
    }
    // The material's diffuse back to what the other cells are lit with.
    glColor4fv(tracked);
    resetUnits();
  }
  void skirts(int t) const {
    ImmediateSink plain(ImmediateSink::kNormal | ImmediateSink::kTex | ImmediateSink::kFog);
    glDisable(GL_CULL_FACE);
    beginWater(t);
    BeyondCourseFog fog;
    glBegin(GL_QUADS);
    emitSkirtEdges(course, t, form(), plain);
    if (cornersApart()) {
      glEnd();
      glBindTexture(GL_TEXTURE_2D, slot(t));
      glBegin(GL_QUADS);
    }
    emitSkirtCorners(course, t, form(), plain);
    glEnd();
    endWater(t);
  }
  // The whole list in one piece: preamble, mixed cells, then each class's pure cells and skirts,
  // the order the state changes between them assume.
  void whole() const {
    NullSink none;
    float tracked[4];
    lastTrackedColour(tracked);
    terrainPreamble(gridVariant);
    cells(none, CellRange{});
    for (int t = 0; t < 5; ++t) {
      if (!classInList(kind, t)) continue;
      pureCells(none, t, CellRange{}, tracked);
      skirts(t);
    }
  }
  // The colour the material's diffuse tracks last while the whole list's blended cells are sent
  // (colour material is on until the units are reset, and the pure cells and skirts are lit with
  // it): the last blended corner's, or the preamble's grey when no cell is blended.
  void lastTrackedColour(float rgba[4]) const {
    rgba[0] = rgba[1] = rgba[2] = 0.32f;
    rgba[3] = 1;
    for (int a = 0; a < 5; ++a)
      for (int bb = 0; bb < 5; ++bb) {
        if (!pairInList(kind, a, bb)) continue;
        VertexList v;
        emitBlendedCells(course, a, bb, v);
        if (v.vertices.empty()) continue;
        const RenderVertex& last = v.vertices.back();
        rgba[0] = last.r, rgba[1] = last.g, rgba[2] = last.b, rgba[3] = last.a;
      }
  }
  // One piece of the grid: its cells with the state they are drawn in (in their coarse form
  // with `coarse`).
  void piece(const CellRange& range, VertexSink& out, const float tracked[4], const CoarsePiece* coarse) const {
    terrainPreamble(gridVariant);
    cells(out, range, tracked);
    for (int t = 0; t < 5; ++t)
      if (classInList(kind, t)) pureCells(out, t, range, tracked, coarse);
  }
  // The skirts, from the state the cells leave.
  void tail(const float tracked[4]) const {
    terrainPreamble(gridVariant);
    glColor4fv(tracked);
    resetUnits();
    for (int t = 0; t < 5; ++t) {
      if (!classInList(kind, t)) continue;
      glBindTexture(GL_TEXTURE_2D, slot(t));
      skirts(t);
    }
  }
};

// The three shared lists in the multi-texture form of the main pass or the twin.
void recordMultiTextureLists(level& course, const CourseRenderView& v, ListKind kind) {
  // The reflecting twin is drawn on the path that lays the rough overlay over it.
  const bool foldRough = kind == ListKind::Twin && v.roughShade;
  cacheOf(course).roughFolded = foldRough;
  // The water's mix is worked out before any list is open (reading the sky's texture binds it),
  // from the sun this hole is lit by (set before the course is drawn).
  PlainWater water;
  if (kind == ListKind::Main) {
    float sun[4] = {1, 1, 1, 1};
    glGetLightfv(GL_LIGHT1, GL_DIFFUSE, sun);
    water = plainWater(tex(v, kSlotSky), tex(v, level::kWater), sun);
  }
  for (bool gridVariant : {false, true}) {
    TerrainRecording r{course, v, kind, gridVariant, foldRough};
    if (kind == ListKind::Main) r.water = &water;
    float tracked[4];
    r.lastTrackedColour(tracked);
    const unsigned name = recordInPieces(
        course,
        [&](const CellRange& range, VertexSink& out, const CoarsePiece* coarse) {
          r.piece(range, out, tracked, coarse);
        },
        [&] { r.tail(tracked); }, [&] { r.whole(); }, true);
    (gridVariant ? course.list1 : course.list) = name;
    course.listMade = true;
  }
  recordSky(course, v, kind == ListKind::Twin);
  cacheOf(course).horizonKnown = false;
}

void callTerrain(level& course, const CourseRenderView& v, bool grid) {
  PassTimer timer(&PassTimes::terrain);
  SkirtFade fade(course, v);
  if (course.listMade) callInPieces(course, grid ? course.list1 : course.list, true);
}

void appendArrays(const std::vector<RenderVertex>& in, std::vector<float>& pos, std::vector<float>& color) {
  for (const RenderVertex& v : in) {
    pos.insert(pos.end(), {v.x, v.y, v.z});
    color.insert(color.end(), {v.r, v.g, v.b, v.a});
  }
}

// Collects the positions of everything the water bed list holds (quads, four corners each).
class PointSink final : public VertexSink {
 public:
  explicit PointSink(std::vector<float>& out) : out_(out) {}
  void vertex(const RenderVertex& v) override { out_.insert(out_.end(), {v.x, v.y, v.z}); }

 private:
  std::vector<float>& out_;
};

const std::vector<float>& waterBedPoints(level& course) {
  RenderCache& c = cacheOf(course);
  if (!c.bedBuilt) {
    c.bedPoints.clear();
    PointSink sink(c.bedPoints);
    for (int a = 0; a < 5; ++a)
      for (int b = 0; b < 5; ++b)
        if (pairInList(ListKind::WaterBed, a, b)) emitBlendedCells(course, a, b, sink);
    emitPureCells(course, level::kWater, sink);
    emitSkirtEdges(course, level::kWater, TerrainForm::Twin, sink);
    emitSkirtCorners(course, level::kWater, TerrainForm::Twin, sink);
    c.bedBuilt = true;
  }
  return c.bedPoints;
}

// Disjoint screen rectangles that cover the water bed under the current matrices: tiles of 8
// pixels gathered into at most six rectangles. The mirror's sky covers each rectangle whole, so
// the closer they fit the water the fewer fragments it shades; each rectangle costs the vertex
// work of the mirror images once more (their batches are cut to it, so little more for trees).
std::vector<ScreenBox> waterBedCover(level& course) {
  float mv[16], pr[16];
  int vp[4];
  glGetFloatv(GL_MODELVIEW_MATRIX, mv);
  glGetFloatv(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
  return clippedScreenCover(waterBedPoints(course), 4, mv, pr, vp, 8, 6);
}


void buildWaterArrays(level& course, RenderCache& c, WaterStrength s) {
  const WaterSurfaceGeometry geo = buildWaterSurface(course, s);
  c.waterPos.clear();
  c.waterColor.clear();
  c.waterField.clear();
  // The shore layer is added kMixedLayers times over: with the surface's additive blend, once
  // at kMixedLayers times the alpha adds the same light and shades a fraction of the fragments.
  for (const auto* part : {&geo.shore, &geo.open, &geo.skirts})
    for (const WaterPoint& w : *part) {
      const float a = part == &geo.shore ? std::min(1.0f, w.v.a * static_cast<float>(kMixedLayers)) : w.v.a;
      c.waterPos.insert(c.waterPos.end(), {w.v.x, w.v.y, w.v.z});
      c.waterColor.insert(c.waterColor.end(), {w.v.r, w.v.g, w.v.b, a});
      c.waterField.push_back(static_cast<uint32_t>(w.fieldP));
      c.waterField.push_back(static_cast<uint32_t>(w.fieldQ));
    }
  c.shoreCount = static_cast<GLsizei>(geo.shore.size());
  c.openCount = static_cast<GLsizei>(geo.open.size());
  c.skirtCount = static_cast<GLsizei>(geo.skirts.size());
  c.waterNormal.assign(c.waterPos.size(), 1.0f);
  c.waterSurface = s.surface;
  c.waterEdge = s.edge;
  c.waterBuilt = true;
}

}  // namespace

// --- Main pass and its reflecting twin -------------------------------------------------------------

void renderLevel2(level& course, CourseRenderView& sender, double time, int x, int y, int z, float xrot, bool grid) {
  if (!passesCanDraw(course)) return;
  if (!course.listMade) recordMultiTextureLists(course, sender, ListKind::Main);
  callTerrain(course, sender, grid);
  drawDetails(course, sender, static_cast<float>(x), static_cast<float>(z), static_cast<float>(x),
              static_cast<float>(z));
  drawTreesAndSky(course, sender, time, true);
  if (course.greenShade && sender.keysDown[25])
    renderLevel2reflectwater0GreenShading(course, sender, time, x, y, z, xrot, grid);
}

void renderLevel2reflectwater0(level& course, CourseRenderView& sender, double time, int x, int /*y*/, int z,
                               float /*xrot*/, bool grid, VECTOR grassDetail) {
  if (!passesCanDraw(course)) return;
  // Lists that carry the rough overlay, with the overlay switched off: recorded again.
  if (course.listMade && cacheOf(course).roughFolded && !sender.roughShade) course.resetListMade();
  if (!course.listMade) recordMultiTextureLists(course, sender, ListKind::Twin);
  callTerrain(course, sender, grid);
  drawDetails(course, sender, grassDetail.x, grassDetail.z, static_cast<float>(x), static_cast<float>(z));
  drawTreesAndSky(course, sender, time, true);
}

void renderSkyReflection(level&) {}

// --- Single-texture pass ------------------------------------------------------------------------

void renderLevel(level& course, CourseRenderView& sender, double time, int, int, int, float, bool grid) {
  if (!passesCanDraw(course)) return;
  if (!course.listMade) {
    // Back faces are culled; a course whose triangles turn like the quads of the multi-texture
    // passes shows their back to the camera that those passes' GL_FRONT culling is made for, so
    // it gets the same culled face as they have instead of losing its whole ground.
    const GLenum culled = trianglesTurnLikeQuads(course) ? GL_FRONT : GL_BACK;
    auto preamble = [culled] {
      glEnable(GL_LIGHTING);
      glEnable(GL_COLOR_MATERIAL);
      glColor3f(0.5f, 0.5f, 0.5f);
      glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
      glEnable(GL_CULL_FACE);
      glCullFace(culled);
    };
    // gridForm: the green drawn last with its grid image (`list`); else every class with its own
    // image (`list1`).
    auto classes = [&](bool gridForm, const CellRange& range, VertexSink& out) {
      ImmediateSink sink(ImmediateSink::kNormal | ImmediateSink::kTex);
      Tee both(sink, out);
      for (int c = 0; c < 5; ++c) {
        glBindTexture(GL_TEXTURE_2D, tex(sender, c));
        glBegin(GL_TRIANGLES);
        if (!gridForm || c != level::kGreen) emitClassTriangles(course, c, both, range);
        glEnd();
      }
      if (gridForm) {
        glBindTexture(GL_TEXTURE_2D, tex(sender, kSlotGreenGrid));
        glBegin(GL_TRIANGLES);
        emitClassTriangles(course, level::kGreen, both, range);
        glEnd();
      }
    };
    for (bool gridForm : {true, false}) {
      NullSink none;
      const unsigned name = recordInPieces(
          course,
          [&](const CellRange& range, VertexSink& out, const CoarsePiece*) {
            preamble();
            classes(gridForm, range, out);
          },
          [&] {
            preamble();
            glBindTexture(GL_TEXTURE_2D, tex(sender, gridForm ? static_cast<int>(kSlotGreenGrid) : static_cast<int>(level::kWater)));
            glDisable(GL_CULL_FACE);
          },
          [&] {
            preamble();
            classes(gridForm, CellRange{}, none);
            glDisable(GL_CULL_FACE);
          });
      (gridForm ? course.list : course.list1) = name;
      course.listMade = true;
    }
    recordSky(course, sender, false);
  }
  {
    PassTimer timer(&PassTimes::terrain);
    callInPieces(course, grid ? course.list : course.list1, true);
  }
  drawTreesAndSky(course, sender, time, false);  // no skirts: the whole dome shows beyond the grid
}

// --- Water area passes -----------------------------------------------------------------------

namespace {

// The alpha of the fog's factor along the skirts' fog coordinate (SkirtFade's linear fog), for
// TerrainRecording::fadedSkirts.
GLuint fadeRampOf(RenderCache& c) {
  if (c.fadeRamp != 0) return c.fadeRamp;
  constexpr int kTexels = 256;
  std::vector<uint8_t> ramp(kTexels * 4, 255);
  for (int k = 0; k < kTexels; ++k) {
    const float at = (static_cast<float>(k) + 0.5f) / kTexels;
    const float factor = std::clamp((kSkirtFadeEnd - at) / (kSkirtFadeEnd - kSkirtFadeStart), 0.0f, 1.0f);
    ramp[static_cast<size_t>(k) * 4 + 3] = static_cast<uint8_t>(factor * 255 + 0.5f);
  }
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_1D, &bound);
  glGenTextures(1, &c.fadeRamp);
  glBindTexture(GL_TEXTURE_1D, c.fadeRamp);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, kTexels, 0, GL_RGBA, GL_UNSIGNED_BYTE, ramp.data());
  glBindTexture(GL_TEXTURE_1D, static_cast<GLuint>(bound));
  return c.fadeRamp;
}

// The water bed's list.
void recordWaterBed(level& course, const CourseRenderView& sender) {
  course.list0 = glGenLists(1);
  glNewList(course.list0, GL_COMPILE);
  TerrainRecording{course, sender, ListKind::WaterBed, false}.whole();
  glEndList();
  cacheOf(course).skyCubeMade = false;
  course.listMade0 = true;
}

// The water bed as list0 holds it, as arrays: the blended cells by pair of classes, the pure
// water cells, the skirts' edges and corners.
void buildBedArrays(level& course, RenderCache& c) {
  c.bedBatches.clear();
  for (auto* v : {&c.bedPos, &c.bedNormal, &c.bedColor, &c.bedTex0, &c.bedTex1, &c.bedFade}) v->clear();
  auto add = [&](RenderCache::BedBatch::Kind kind, int a, int b, const VertexList& list) {
    if (list.vertices.empty()) return;
    RenderCache::BedBatch batch{kind, a, b, static_cast<GLint>(c.bedPos.size() / 3),
                                static_cast<GLsizei>(list.vertices.size())};
    for (const RenderVertex& v : list.vertices) {
      c.bedPos.insert(c.bedPos.end(), {v.x, v.y, v.z});
      c.bedNormal.insert(c.bedNormal.end(), {v.nx, v.ny, v.nz});
      c.bedColor.insert(c.bedColor.end(), {v.r, v.g, v.b, v.a});
      c.bedTex0.insert(c.bedTex0.end(), {v.s0, v.t0});
      c.bedTex1.insert(c.bedTex1.end(), {v.s1, v.t1});
      c.bedFade.push_back(v.fog);
    }
    c.bedBatches.push_back(batch);
  };
  // The material's diffuse the pure cells and skirts are lit with: the colour it tracked last
  // (see TerrainRecording::lastTrackedColour).
  const float grey[4] = {0.32f, 0.32f, 0.32f, 1};
  std::copy(grey, grey + 4, c.bedTracked);
  for (int a = 0; a < 5; ++a)
    for (int b = 0; b < 5; ++b) {
      if (!pairInList(ListKind::WaterBed, a, b)) continue;
      VertexList list;
      emitBlendedCells(course, a, b, list);
      add(RenderCache::BedBatch::Blended, a, b, list);
      if (list.vertices.empty()) continue;
      const RenderVertex& last = list.vertices.back();
      c.bedTracked[0] = last.r, c.bedTracked[1] = last.g, c.bedTracked[2] = last.b, c.bedTracked[3] = last.a;
    }
  VertexList pure, edges, corners;
  emitPureCells(course, level::kWater, pure);
  add(RenderCache::BedBatch::Pure, 0, 0, pure);
  emitSkirtEdges(course, level::kWater, TerrainForm::Twin, edges);
  add(RenderCache::BedBatch::SkirtEdges, 0, 0, edges);
  emitSkirtCorners(course, level::kWater, TerrainForm::Twin, corners);
  add(RenderCache::BedBatch::SkirtCorners, 0, 0, corners);
  // Every corner once: the sky's coordinates are made for each kept corner a frame, and the GL
  // lights each once per draw.
  constexpr size_t kWidth = 15;
  const size_t quadCorners = c.bedPos.size() / 3;
  std::vector<float> rows;
  rows.reserve(quadCorners * kWidth);
  for (size_t v = 0; v < quadCorners; ++v) {
    rows.insert(rows.end(), c.bedPos.begin() + 3 * v, c.bedPos.begin() + 3 * v + 3);
    rows.insert(rows.end(), c.bedNormal.begin() + 3 * v, c.bedNormal.begin() + 3 * v + 3);
    rows.insert(rows.end(), c.bedColor.begin() + 4 * v, c.bedColor.begin() + 4 * v + 4);
    rows.insert(rows.end(), c.bedTex0.begin() + 2 * v, c.bedTex0.begin() + 2 * v + 2);
    rows.insert(rows.end(), c.bedTex1.begin() + 2 * v, c.bedTex1.begin() + 2 * v + 2);
    rows.push_back(c.bedFade[v]);
  }
  const SharedRows shared = shareRows(rows, kWidth);
  for (auto* v : {&c.bedPos, &c.bedNormal, &c.bedColor, &c.bedTex0, &c.bedTex1, &c.bedFade}) v->clear();
  for (uint32_t r : shared.kept) {
    const float* row = rows.data() + static_cast<size_t>(r) * kWidth;
    c.bedPos.insert(c.bedPos.end(), row, row + 3);
    c.bedNormal.insert(c.bedNormal.end(), row + 3, row + 6);
    c.bedColor.insert(c.bedColor.end(), row + 6, row + 10);
    c.bedTex0.insert(c.bedTex0.end(), row + 10, row + 12);
    c.bedTex1.insert(c.bedTex1.end(), row + 12, row + 14);
    c.bedFade.push_back(row[14]);
  }
  c.bedIndex.clear();
  quadTriangles(shared, 0, quadCorners / 4, c.bedIndex);
  for (RenderCache::BedBatch& b : c.bedBatches) {
    const auto first = c.bedIndex.begin() + b.first / 4 * 6, last = first + b.count / 4 * 6;
    b.lo = *std::min_element(first, last);
    b.hi = *std::max_element(first, last);
  }
  // Blocks by the ground cell of each quad's first corner (the skirts' far corners lie beyond
  // the grid in blocks of their own).
  constexpr int kBedBlockCells = 16;
  const float blockSize = static_cast<float>(kBedBlockCells * std::max(1, course.levelScale));
  std::map<std::pair<int, int>, uint32_t> blockAt;
  c.bedQuadBlock.clear();
  c.bedBlockBoxes.clear();
  for (size_t q = 0; q < quadCorners / 4; ++q) {
    const float* first = rows.data() + 4 * q * kWidth;
    const auto key = std::make_pair(static_cast<int>(std::floor(-first[0] / blockSize)),
                                    static_cast<int>(std::floor(first[2] / blockSize)));
    const auto [it, added] = blockAt.try_emplace(key, static_cast<uint32_t>(c.bedBlockBoxes.size()));
    if (added) c.bedBlockBoxes.emplace_back();
    for (size_t k = 0; k < 4; ++k) {
      const float* corner = rows.data() + (4 * q + k) * kWidth;
      c.bedBlockBoxes[it->second].add(corner[0], corner[1], corner[2]);
    }
    c.bedQuadBlock.push_back(it->second);
  }
  c.bedSky.assign(c.bedPos.size(), 0.0f);
  c.bedArraysBuilt = true;
}

// How much of the sky the water mirrors: its mirror image lies over the water bed by this share
// of the sky texel's own alpha. A still pond is a dark mirror: the sky and trees show in it, and
// so does the water's own colour (mirrored whole, the sky turned the water into a pale sheet,
// the more so with the sheen of the surface added over it).
constexpr float kWaterSkyMirror = 0.5f;
// The share of the water surface's sheen kept over the mirror images.
constexpr float kWaterGlint = 0.4f;

// The sky's cube map (see SkyReflection.h), made from the sky texture's largest image. The
// context's own cube map (name 0, the water surface's) stays bound.
GLuint skyCubeOf(level& course, const CourseRenderView& v) {
  RenderCache& c = cacheOf(course);
  const unsigned sky = tex(v, kSlotSky);
  if (c.skyCubeMade && c.skyCubeFrom == sky) return c.skyCube;
  GLint bound2d = 0, boundCube = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound2d);
  glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &boundCube);
  GLint w = 0, h = 0;
  std::vector<uint8_t> texels;
  if (!readTexture(sky, w, h, texels)) {
    w = h = 1;
    texels.assign(4, 0);  // no sky: the bed shows as it is
  }
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound2d));
  // About as many texels per degree as the sky texture has round the horizon.
  const int n = std::clamp(w / 2, 16, 512);
  std::vector<uint8_t> faces = skyCubeFaces(texels.data(), w, h, n);
  // The bed lays the sky over itself by the texel's alpha: the water's share of reflection.
  for (size_t k = 3; k < faces.size(); k += 4)
    faces[k] = static_cast<uint8_t>(static_cast<float>(faces[k]) * kWaterSkyMirror + 0.5f);
  if (c.skyCube == 0) glGenTextures(1, &c.skyCube);
  glBindTexture(GL_TEXTURE_CUBE_MAP, c.skyCube);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
    glTexParameteri(GL_TEXTURE_CUBE_MAP, wrap, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const size_t face = static_cast<size_t>(n) * static_cast<size_t>(n) * 4;
  for (int f = 0; f < 6; ++f)
    glTexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f), 0, GL_RGBA, n, n, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, faces.data() + face * static_cast<size_t>(f));
  glBindTexture(GL_TEXTURE_CUBE_MAP, static_cast<GLuint>(boundCube));
  c.skyCubeMade = true;
  c.skyCubeFrom = sky;
  return c.skyCube;
}

// The water bed with the sky's mirror image on it, in the one pass: unit 3 looks the cube map
// up towards the point of the mirrored dome each point of the bed shows (coordinates made for
// each vertex this frame, see MirroredSkyCoordinates) and lays the sky over the bed's colour by
// the sky texel's alpha, as the mirrored dome drawn over the bed with blending would. The bed is
// drawn from arrays in list0's batches and states; its skirts fade on unit 1 (the GL's fog
// would fade the sky too, which the mirrored dome drawn afterwards never was). `skyTurn`: the
// dome's turn this frame, in degrees.
void drawWaterBedWithSky(level& course, const CourseRenderView& sender, float skyTurn) {
  if (!course.listMade0) recordWaterBed(course, sender);
  RenderCache& c = cacheOf(course);
  if (!c.bedArraysBuilt) buildBedArrays(course, c);
  if (c.bedBatches.empty()) return;
  const GLuint cube = skyCubeOf(course, sender);
  const GLuint ramp = fadeRampOf(c);
  const float* horizon = horizonOf(course, sender);

  // This frame's cube-map coordinates.
  float mv[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, mv);
  float eye[3];
  for (int k = 0; k < 3; ++k) eye[k] = -(mv[4 * k] * mv[12] + mv[4 * k + 1] * mv[13] + mv[4 * k + 2] * mv[14]);
  MirroredDome dome;
  dome.centre[0] = static_cast<float>(skyOffsetX(course.skyScale));
  dome.centre[2] = 100;
  dome.radius = static_cast<float>(course.skyScale);
  dome.turnDegrees = skyTurn;
  const MirroredSkyCoordinates toSky(dome, eye);
  for (size_t v = 0; v + 3 <= c.bedPos.size(); v += 3) toSky(&c.bedPos[v], &c.bedSky[v]);

  // Unit 3: the sky over what units 0-2 make, by the sky's alpha.
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
  glEnable(GL_TEXTURE_CUBE_MAP);
  setTexEnv({{GL_TEXTURE_ENV_MODE, GL_COMBINE},
             {GL_COMBINE_RGB, GL_INTERPOLATE},
             {GL_SOURCE0_RGB, GL_TEXTURE},
             {GL_OPERAND0_RGB, GL_SRC_COLOR},
             {GL_SOURCE1_RGB, GL_PREVIOUS},
             {GL_OPERAND1_RGB, GL_SRC_COLOR},
             {GL_SOURCE2_RGB, GL_TEXTURE},
             {GL_OPERAND2_RGB, GL_SRC_ALPHA},
             {GL_COMBINE_ALPHA, GL_REPLACE},
             {GL_SOURCE0_ALPHA, GL_PREVIOUS},
             {GL_OPERAND0_ALPHA, GL_SRC_ALPHA}});
  glActiveTexture(GL_TEXTURE0);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, c.bedPos.data());
  glNormalPointer(GL_FLOAT, 0, c.bedNormal.data());
  auto texCoords = [](GLenum unit, int size, const float* data) {
    glClientActiveTexture(unit);
    if (data != nullptr) {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(size, GL_FLOAT, 0, data);
    } else {
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glClientActiveTexture(GL_TEXTURE0);
  };
  texCoords(GL_TEXTURE3, 3, c.bedSky.data());

  // The shore overlay lies on the bed's own points and comes from a display list, which draws a
  // quad as the triangles (0, 1, 3) and (1, 2, 3); the bed's quads go as those same triangles
  // (see bedIndex), so the two have the same depths and the overlay wins the depth test as it
  // does over list0 (quads drawn from arrays are cut along the other diagonal, and the cells,
  // seldom flat, would then fight with the overlay).
  // The triangles of the blocks in view, in each batch's order (a block out of view has nothing
  // on the screen, and the GL would transform, clip and drop its triangles one by one).
  float mvNow[16], pr[16];
  int vp[4];
  glGetFloatv(GL_MODELVIEW_MATRIX, mvNow);
  glGetFloatv(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
  c.bedBlockSeen.assign(c.bedBlockBoxes.size(), 0);
  for (size_t k = 0; k < c.bedBlockBoxes.size(); ++k) {
    const Box& box = c.bedBlockBoxes[k];
    for (int corner = 0; corner < 8; ++corner) {
      c.corners[3 * corner] = (corner & 1) ? box.hi[0] : box.lo[0];
      c.corners[3 * corner + 1] = (corner & 2) ? box.hi[1] : box.lo[1];
      c.corners[3 * corner + 2] = (corner & 4) ? box.hi[2] : box.lo[2];
    }
    c.bedBlockSeen[k] = screenBounds(c.corners, mvNow, pr, vp).kind != ScreenBox::Empty;
  }
  c.bedSeenIndex.clear();
  c.bedSeenBatch.clear();
  for (const RenderCache::BedBatch& b : c.bedBatches) {
    const size_t first = c.bedSeenIndex.size();
    for (size_t q = static_cast<size_t>(b.first) / 4; q < static_cast<size_t>(b.first + b.count) / 4; ++q)
      if (c.bedBlockSeen[c.bedQuadBlock[q]])
        c.bedSeenIndex.insert(c.bedSeenIndex.end(), c.bedIndex.begin() + 6 * q, c.bedIndex.begin() + 6 * q + 6);
    c.bedSeenBatch.emplace_back(first, static_cast<GLsizei>(c.bedSeenIndex.size() - first));
  }
  auto draw = [&c](const RenderCache::BedBatch& b) {
    const auto& [first, count] = c.bedSeenBatch[static_cast<size_t>(&b - c.bedBatches.data())];
    if (count > 0) glDrawRangeElements(GL_TRIANGLES, b.lo, b.hi, count, GL_UNSIGNED_INT, c.bedSeenIndex.data() + first);
  };
  // The blended cells (see TerrainRecording::cells), then the pure cells and skirts lit with the
  // colour the material tracked last.
  terrainPreamble(false);
  glEnableClientState(GL_COLOR_ARRAY);
  glColorPointer(4, GL_FLOAT, 0, c.bedColor.data());
  texCoords(GL_TEXTURE0, 2, c.bedTex0.data());
  texCoords(GL_TEXTURE1, 2, c.bedTex1.data());
  for (const RenderCache::BedBatch& b : c.bedBatches) {
    if (b.kind != RenderCache::BedBatch::Blended) continue;
    setupBlendUnits(tex(sender, b.a), tex(sender, b.b));
    draw(b);
  }
  glDisableClientState(GL_COLOR_ARRAY);
  texCoords(GL_TEXTURE1, 0, nullptr);
  glColor4fv(c.bedTracked);
  resetUnits();
  glEnable(GL_CULL_FACE);
  glBindTexture(GL_TEXTURE_2D, tex(sender, level::kWater));
  for (const RenderCache::BedBatch& b : c.bedBatches)
    if (b.kind == RenderCache::BedBatch::Pure) draw(b);
  // Skirts: unit 1 mixes towards the horizon colour by the fog's factor along their fog
  // coordinate (SkirtFade's linear fog), which its 1D texture holds.
  glDisable(GL_CULL_FACE);
  glPushAttrib(GL_TEXTURE_BIT);
  glActiveTexture(GL_TEXTURE1);
  glEnable(GL_TEXTURE_1D);
  glBindTexture(GL_TEXTURE_1D, ramp);
  setTexEnv({{GL_TEXTURE_ENV_MODE, GL_COMBINE},
             {GL_COMBINE_RGB, GL_INTERPOLATE},
             {GL_SOURCE0_RGB, GL_PREVIOUS},
             {GL_OPERAND0_RGB, GL_SRC_COLOR},
             {GL_SOURCE1_RGB, GL_CONSTANT},
             {GL_OPERAND1_RGB, GL_SRC_COLOR},
             {GL_SOURCE2_RGB, GL_TEXTURE},
             {GL_OPERAND2_RGB, GL_SRC_ALPHA},
             {GL_COMBINE_ALPHA, GL_REPLACE},
             {GL_SOURCE0_ALPHA, GL_PREVIOUS},
             {GL_OPERAND0_ALPHA, GL_SRC_ALPHA}});
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, horizon);
  glActiveTexture(GL_TEXTURE0);
  texCoords(GL_TEXTURE1, 1, c.bedFade.data());
  for (const RenderCache::BedBatch& b : c.bedBatches)
    if (b.kind == RenderCache::BedBatch::SkirtEdges || b.kind == RenderCache::BedBatch::SkirtCorners)
      draw(b);
  glPopAttrib();

  texCoords(GL_TEXTURE1, 0, nullptr);
  texCoords(GL_TEXTURE3, 0, nullptr);
  texCoords(GL_TEXTURE0, 0, nullptr);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glActiveTexture(GL_TEXTURE3);
  // Unit 3 back to the GL's defaults: no other drawing uses it.
  setTexEnv({{GL_TEXTURE_ENV_MODE, GL_MODULATE},
             {GL_COMBINE_RGB, GL_MODULATE},
             {GL_SOURCE0_RGB, GL_TEXTURE},
             {GL_SOURCE1_RGB, GL_PREVIOUS},
             {GL_SOURCE2_RGB, GL_CONSTANT},
             {GL_COMBINE_ALPHA, GL_MODULATE},
             {GL_SOURCE0_ALPHA, GL_TEXTURE}});
  glDisable(GL_TEXTURE_CUBE_MAP);
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace

void renderLevel2reflectwater1(level& course, CourseRenderView& sender, double, int, int, int, float, bool) {
  if (!passesCanDraw(course)) return;
  if (!course.listMade0) recordWaterBed(course, sender);
  SkirtFade fade(course, sender);
  glCallList(course.list0);
}

void renderLevel2reflectNonwater1(level& course, CourseRenderView& sender, double, int, int, int, float, bool) {
  if (!passesCanDraw(course)) return;
  PassTimer timer(&PassTimes::shore);
  if (!course.listMade00) {
    course.list00 = glGenLists(1);
    glNewList(course.list00, GL_COMPILE);
    groundMaterial(0.32f);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    ImmediateSink sink(ImmediateSink::kNormal | ImmediateSink::kTex | ImmediateSink::kColor);
    for (int t = 0; t < 4; ++t) {
      glBindTexture(GL_TEXTURE_2D, tex(sender, t));
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glBegin(GL_QUADS);
      emitShoreCells(course, t, sink);
      glEnd();
    }
    glEndList();
    course.listMade00 = true;
  }
  glCallList(course.list00);
}

void renderLevel2reflectwater(level& course, CourseRenderView& sender, double, int, int, int, float, bool) {
  if (!passesCanDraw(course) || !rippleFieldReady(course)) return;
  PassTimer timer(&PassTimes::waterSurface);
  const WaterStrength strength = waterStrength(sender.reflection2);
  RenderCache& c = cacheOf(course);
  if (!c.waterBuilt || c.waterSurface != strength.surface || c.waterEdge != strength.edge)
    buildWaterArrays(course, c, strength);

  // This frame's normals from the ripple field.
  const auto& f0 = course.mRnd[0];
  const auto& f1 = course.mRnd[1];
  const size_t n = c.waterField.size() / 2;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t p = c.waterField[2 * i], q = c.waterField[2 * i + 1];
    c.waterNormal[3 * i] = f0[p][q];
    c.waterNormal[3 * i + 2] = f1[p][q];
  }

  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glDisable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT, GL_DIFFUSE);
  glColor4f(1, 1, 1, 1);
  glEnable(GL_TEXTURE_GEN_S);
  glEnable(GL_TEXTURE_GEN_T);
  glEnable(GL_TEXTURE_GEN_R);
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_CUBE_MAP);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glColor4f(1, 1, 1, strength.surface);

  // The surface lies on the water bed's own points, but the bed comes from a display list and the
  // surface from arrays with texture generation on: the two depths differ in their last bits, and
  // without an offset the bed wins the depth test in blocky patches all over the water.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -2);
  // The sheen the reflection map adds is the light of this sky: tinted with its colour along the
  // horizon (a plain day sky's image, added as it is, turns an evening's water pale blue). Over
  // the mirror images, which show the sky already, it is only the ripples' glint.
  float sheen[4];
  courserender::waterSheen(course, sender, sheen);
  std::optional<KeepTexEnv> keepEnv(std::in_place);
  setTexEnv({{GL_TEXTURE_ENV_MODE, GL_COMBINE},
             {GL_COMBINE_RGB, GL_MODULATE},
             {GL_SOURCE0_RGB, GL_TEXTURE},
             {GL_OPERAND0_RGB, GL_SRC_COLOR},
             {GL_SOURCE1_RGB, GL_CONSTANT},
             {GL_OPERAND1_RGB, GL_SRC_COLOR},
             {GL_COMBINE_ALPHA, GL_MODULATE},
             {GL_SOURCE0_ALPHA, GL_TEXTURE},
             {GL_OPERAND0_ALPHA, GL_SRC_ALPHA},
             {GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR},
             {GL_OPERAND1_ALPHA, GL_SRC_ALPHA}});
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, sheen);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, c.waterPos.data());
  glNormalPointer(GL_FLOAT, 0, c.waterNormal.data());
  glColorPointer(4, GL_FLOAT, 0, c.waterColor.data());
  // Quads as they are, in these three draws: drawn by index over shared corners, the surface
  // wins the depth test against the bed in other places near some shores (the software
  // renderer takes the vertices in other runs, some of them the way that clips), and the water
  // there looks different.
  if (c.shoreCount > 0) glDrawArrays(GL_QUADS, 0, c.shoreCount);
  if (c.openCount > 0) glDrawArrays(GL_QUADS, c.shoreCount, c.openCount);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  if (c.skirtCount > 0) glDrawArrays(GL_QUADS, c.shoreCount + c.openCount, c.skirtCount);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  keepEnv.reset();
  glPolygonOffset(0, 0);
  glDisable(GL_POLYGON_OFFSET_FILL);

  glColor4f(1, 1, 1, 1);
  glEnable(GL_LIGHTING);
  glDisable(GL_TEXTURE_CUBE_MAP);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glDisable(GL_TEXTURE_GEN_R);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_DEPTH_TEST);
}

// --- Mirror images ----------------------------------------------------------------------------

// The tiles of 8 pixels the water bed reaches under the current (not mirrored) matrices, for the
// mirrored camera: the mirror images show only where the water bed marked the stencil. Made once
// for the rectangles of one frame's mirror.
const MirrorTiles& waterTiles(level& course, const TreeCamera& mirrored) {
  RenderCache& cache = cacheOf(course);
  MirrorTiles& tiles = cache.waterTiles;
  TreeCamera plain;
  GLint viewport[4];
  glGetFloatv(GL_MODELVIEW_MATRIX, plain.modelview);
  glGetFloatv(GL_PROJECTION_MATRIX, plain.projection);
  glGetIntegerv(GL_VIEWPORT, viewport);
  if (cache.waterTilesMade && std::equal(viewport, viewport + 4, cache.waterTilesViewport) &&
      std::equal(plain.modelview, plain.modelview + 16, cache.waterTilesFor.modelview) &&
      std::equal(plain.projection, plain.projection + 16, cache.waterTilesFor.projection))
    return tiles;
  cache.waterTilesMade = true;
  cache.waterTilesFor = plain;
  std::copy(viewport, viewport + 4, cache.waterTilesViewport);
  tiles.reset(mirrored, viewport, 8);
  for (const ScreenBox& b : clippedScreenCover(waterBedPoints(course), 4, plain.modelview, plain.projection, viewport,
                                               tiles.tile(), std::numeric_limits<int>::max()))
    tiles.mark(b.x, b.y, b.width, b.height);
  return tiles;
}

void renderLevel2ReflectTrees(level& course, CourseRenderView& sender, double, int, int, int, float, bool, VECTOR) {
  glPushMatrix();
  glScalef(1, -1, 1);
  // Within a scissor box only the trees whose images reach it are batched, and of those only
  // the ones whose images reach the water bed's tiles.
  TreeCamera cam = currentTreeCamera();
  glPopMatrix();
  const MirrorTiles& tiles = waterTiles(course, cam);
  glPushMatrix();
  glScalef(1, -1, 1);
  // The height of the view the camera's device coordinates span: the scissor box's once
  // confined to it.
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  float spanned = static_cast<float>(viewport[3]);
  if (glIsEnabled(GL_SCISSOR_TEST)) {
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    cam = confinedTreeCamera(cam, viewport, box);
    spanned = static_cast<float>(box[3]);
  }
  TreeKind kinds[6];
  treeKinds(course, kinds);
  FarTreeForms& far = updatedFarTrees(course, sender, kinds, nullptr);
  far.height = spanned > 0 ? 2 * gMirroredFarTreePixels / spanned : 0;
  far.plainHeight = spanned > 0 ? 2 * std::min(gMirroredFarTreePixels, kPlainFarTreePixels) / spanned : 0;
  batchReflectedTrees(course, &cam, &tiles, &far);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.1f);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (int i = 0; i < 6; ++i) {
    const TreeKind& k = kinds[i];
    glColor4f(1, 1, 1, kMirroredTreeAlpha);
    if (!k.solid) continue;
    k.solid->drawRect(static_cast<int>(tex(sender, k.textureSlot)), false);
    glColor4f(1, 1, 1, kMirroredPlaneAlpha);
    drawFarTreeForms(course, far, i, static_cast<unsigned>(tex(sender, k.textureSlot)), false);
  }
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_LIGHTING);
  glPopMatrix();
}

namespace courserender {

void flagStep(CourseRenderState& v, int windm, int r) {
  const float w = static_cast<float>(std::sqrt(static_cast<double>(windm > 0 ? windm : 0)));
  const float d = v.flagTarget - v.flagAt;
  if (d < 180)
    v.flagAt = static_cast<float>(v.flagAt + d * v.time3 * w / 3);
  else
    v.flagAt = static_cast<float>(v.flagAt - d * v.time3 * (w / 3.7 + 0.6));
  v.flagAt = static_cast<float>(v.flagAt + r * (windm / 10 + 0.25));
  v.flagAt = static_cast<float>(std::fmod(static_cast<double>(v.flagAt), 360.0));
  if (v.flagAt < 0) v.flagAt += 360;
}

void setListPieceCells(int cells) { gPieceCells = cells; }
void setCoarseTerrain(int cells, float maxError, float pixels, float nearest) {
  gCoarseCells = cells;
  gCoarseMaxError = maxError;
  gCoarsePixels = pixels;
  gCoarseNearest = nearest;
}

void setFarTreePixels(float pixels) { gFarTreePixels = std::max(0.0f, pixels); }
void setMirroredFarTreePixels(float pixels) { gMirroredFarTreePixels = std::max(0.0f, pixels); }

void setSkyInWaterBed(bool on) { gSkyInWaterBed = on; }

void waterSheen(level& course, const CourseRenderView& view, float rgba[4]) {
  const float* horizon = horizonOf(course, view);
  const float glint = view.reflection3 ? kWaterGlint : 1.0f;
  for (int k = 0; k < 3; ++k) rgba[k] = horizon[k] * glint;
  rgba[3] = 1;
}

int flagFlutter(CourseRenderView& view) {
  int r = view.drawingRand();
  if (r < 0) r = -r;
  return r % 3 - 1;
}

int ballTextureSlot(const CourseRenderState& v, int player) {
  if (v.players == 1) return kSlotBall + ((v.color >= 0 && v.color <= 3) ? v.color : 0);
  return kSlotBall + (player >= 0 && player <= 3 ? player : 0);
}

}  // namespace courserender

void renderLevel2reflectwateranimated(level& course, CourseRenderView& sender, double time, int x, int y, int z,
                                      float xrot, bool grid, VECTOR grassDetail) {
  if (!passesCanDraw(course)) return;
  // 1 and 2. The water bed, marking the water in the stencil buffer as it is drawn (the pixels
  // its fragments reach are the ones a separate marking pass with the same depth test would mark).
  // With the mirror images on, the bed carries the sky's mirror image itself: every pixel it
  // reaches is one the mirrored sky would cover. Under the hole's fog the mirrored dome is drawn
  // by step 3 instead, fogged by its own distance, which the bed's fragments do not have.
  course.animatereflection = true;
  const bool skyInBed =
      gSkyInWaterBed && sender.reflection3 && course.list2 != 0 && !glIsEnabled(GL_FOG) && passesCanDraw(course);
  // The sky's turn this frame, as step 3 makes it.
  const float skyTurn = static_cast<float>(course.skyRot + static_cast<double>(level::skyRotAdd) * time);
  // The water is marked in the stencil's mirror bit, clear from the frame's start (see
  // GlStencilBits.h).
  const StencilBits stencil = stencilBits();
  {
    PassTimer timer(&PassTimes::waterBed);
    if (sender.reflection3) {
      glEnable(GL_STENCIL_TEST);
      glStencilFunc(GL_ALWAYS, stencil.mirror, stencil.mirror);
      glStencilMask(stencil.mirror);
      glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    }
    if (skyInBed)
      drawWaterBedWithSky(course, sender, skyTurn);
    else
      renderLevel2reflectwater1(course, sender, time, x, y, z, xrot, grid);
    glStencilMask(~0u);
    glDisable(GL_STENCIL_TEST);
  }
  // 3. Mirror images where the stencil holds 1. They are drawn only inside a few rectangles that
  // cover the water bed on the screen (outside them the stencil holds 0, so nothing there
  // changes); with no water on the screen only the sky's turn and the flag step are made.
  const std::vector<ScreenBox> boxes = sender.reflection3 ? waterBedCover(course) : std::vector<ScreenBox>{};
  if (sender.reflection3 && boxes.empty()) {
    course.skyRot = static_cast<float>(course.skyRot + static_cast<double>(level::skyRotAdd) * time);
    if (sender.drawFlag || course.type == 10) flagStep(sender, sender.windm, flagFlutter(sender));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Nothing was marked: the stencil is still as step 1 cleared it.
  } else if (sender.reflection3) {
    PassTimer timer(&PassTimes::mirror);
    course.skyRot = static_cast<float>(course.skyRot + static_cast<double>(level::skyRotAdd) * time);
    const bool pin = sender.drawFlag || course.type == 10;
    const float flagDrawnAt = sender.flagAt;  // the pin is turned by the flag as it stood before this step
    if (pin) flagStep(sender, sender.windm, flagFlutter(sender));
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glStencilFunc(GL_EQUAL, stencil.mirror, stencil.mirror);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    for (size_t k = 0; k < boxes.size(); ++k) {
      const ScreenBox& box = boxes[k];
      const bool last = k + 1 == boxes.size();
      // Every rectangle starts from the same state; the last leaves its state as one pass would.
      if (!last) glPushAttrib(GL_ALL_ATTRIB_BITS);
      glScissor(box.x, box.y, box.width, box.height);
      // Sky, unless the bed carries it.
      glPushMatrix();
      glTranslatef(static_cast<float>(skyOffsetX(course.skyScale)), 0, 100);
      glRotatef(course.skyRot, 0, 1, 0);
      glScalef(1, -1, 1);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glColor4f(1, 1, 1, 1);
      if (course.list2 != 0 && !skyInBed) {
        // The dome's list sets its own colour: the water's share of the sky is the texel's
        // alpha times a constant of unit 0.
        glPushAttrib(GL_TEXTURE_BIT);
        const float share[4] = {1, 1, 1, kWaterSkyMirror};
        setTexEnv({{GL_TEXTURE_ENV_MODE, GL_COMBINE},
                   {GL_COMBINE_RGB, GL_MODULATE},
                   {GL_SOURCE0_RGB, GL_TEXTURE},
                   {GL_OPERAND0_RGB, GL_SRC_COLOR},
                   {GL_SOURCE1_RGB, GL_PRIMARY_COLOR},
                   {GL_OPERAND1_RGB, GL_SRC_COLOR},
                   {GL_COMBINE_ALPHA, GL_MODULATE},
                   {GL_SOURCE0_ALPHA, GL_TEXTURE},
                   {GL_OPERAND0_ALPHA, GL_SRC_ALPHA},
                   {GL_SOURCE1_ALPHA, GL_CONSTANT},
                   {GL_OPERAND1_ALPHA, GL_SRC_ALPHA}});
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, share);
        glCallList(course.list2);
        glPopAttrib();
      }
      glPopMatrix();
      // Pin.
      if (pin) {
        glPushMatrix();
        glTranslatef(-sender.holex, -sender.holey, -sender.holez);
        glScalef(1, -1, 1);
        glRotatef(-flagDrawnAt, 0, 1, 0);
        sender.drawTheFlag(true);
        glPopMatrix();
      }
      // Trees.
      renderLevel2ReflectTrees(course, sender, time, x, y, z, xrot, grid, grassDetail);
      // Balls.
      glPushMatrix();
      glScalef(1, -1, 1);
      if (sender.listMade) {
        const int players = sender.players < 4 ? sender.players : 4;
        const float d = course.returnBallDistance();
        for (int i = 0; i < players; ++i) {
          if (sender.finished[i]) continue;
          glPushMatrix();
          glEnable(GL_BLEND);
          glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
          const float t = sender.ballWentInTimerW;
          const float a = t < 0.0001f ? 1.0f : t * t * t;
          glColor4f(0.8f, 0.8f, 0.8f, a);
          glTranslatef(-sender.ball[i].x, sender.ball[i].y + sender.sizeBally - d, -sender.ball[i].z);
          glBindTexture(GL_TEXTURE_2D, tex(sender, ballTextureSlot(sender, i)));
          glDisable(GL_LIGHTING);
          sender.drawBallList();
          glEnable(GL_LIGHTING);
          glPopMatrix();
        }
      }
      glPopMatrix();
      if (!last) glPopAttrib();
    }
    // The marks stay in their own bit until the next frame's clear, unless the shadows count in
    // that bit too. Then the stencil is cleared whole, with no scissor box: a clear confined to a
    // box is drawn as a quad over it, and a software renderer shades every pixel of the box.
    glDisable(GL_SCISSOR_TEST);
    if (stencil.shared()) glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
  }
  // 4. Shore overlay.
  renderLevel2reflectNonwater1(course, sender, time, x, y, z, xrot, grid);
  // 5. Ripples.
  {
    PassTimer timer(&PassTimes::waterAnimate);
    course.tttime = time;
    course.animateWater(&sender);
  }
  // 6. Water surface.
  renderLevel2reflectwater(course, sender, time, x, y, z, xrot, grid);
  // 7. Land with its objects.
  renderLevel2reflectwater0(course, sender, time, x, y, z, xrot, grid, grassDetail);
  // 8. Green shading while the Z key is held.
  if (course.greenShade && sender.keysDown[25])
    renderLevel2reflectwater0GreenShading(course, sender, time, x, y, z, xrot, grid);
  // 9. Rough shading.
  if (sender.roughShade) {
    PassTimer timer(&PassTimes::rough);
    const int slots[3] = {kSlotGrassShade, kSlotGrassShade2, kSlotGrassShade3};
    const int classes[3] = {0, 3, 1};
    for (int k = 0; k < 3; ++k) {
      glBindTexture(GL_TEXTURE_2D, tex(sender, slots[k]));
      renderLevel2reflectwater0RoughShading(course, sender, time, x, y, z, xrot, grid, classes[k]);
    }
  }
}

// --- Shading overlays -------------------------------------------------------------------------

void renderLevel2reflectwater0GreenShading(level& course, CourseRenderView&, double, int, int, int, float, bool) {
  if (!passesCanDraw(course)) return;
  PassTimer timer(&PassTimes::green);
  RenderCache& c = cacheOf(course);
  if (!c.greenBuilt) {
    VertexList mixed, pure;
    emitGreenMixedCells(course, mixed);
    emitGreenPureCells(course, pure);
    c.greenPos.clear();
    c.greenColor.clear();
    const std::vector<RenderVertex>& lastPart = pure.vertices.empty() ? mixed.vertices : pure.vertices;
    if (!lastPart.empty()) {
      const RenderVertex& l = lastPart.back();
      c.greenLast[0] = l.r, c.greenLast[1] = l.g, c.greenLast[2] = l.b, c.greenLast[3] = l.a;
    }
    // The mixed cells are laid kMixedLayers times over: sent once with the alpha of that many
    // layers (see sendVisibleQuads), they leave the same colour.
    for (RenderVertex& v : mixed.vertices)
      v.a = 1.0f - std::pow(1.0f - std::clamp(v.a, 0.0f, 1.0f), static_cast<float>(kMixedLayers));
    appendArrays(mixed.vertices, c.greenPos, c.greenColor);
    appendArrays(pure.vertices, c.greenPos, c.greenColor);
    c.greenMixed = static_cast<GLsizei>(mixed.vertices.size());
    c.greenPure = static_cast<GLsizei>(pure.vertices.size());
    c.greenBuilt = true;
  }
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glDisable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 1);
  glEnable(GL_COLOR_MATERIAL);
  glColor4f(1, 1, 1, 1);
  glDisable(GL_LIGHTING);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (c.greenMixed + c.greenPure > 0) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, c.greenPos.data());
    glColorPointer(4, GL_FLOAT, 0, c.greenColor.data());
    if (c.greenMixed > 0) glDrawArrays(GL_QUADS, 0, c.greenMixed);
    if (c.greenPure > 0) glDrawArrays(GL_QUADS, c.greenMixed, c.greenPure);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // The colour array leaves the current colour undefined; the last vertex's colour is what
    // immediate mode would leave.
    glColor4fv(c.greenLast);
  }
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
}

void renderLevel2reflectwater0RoughShading(level& course, CourseRenderView& sender, double, int, int, int, float,
                                           bool, int terrainTexture) {
  if (!passesCanDraw(course)) return;
  bool* made = nullptr;
  unsigned* name = nullptr;
  switch (terrainTexture) {
    case 0: made = &course.listMadeS; name = &course.listS; break;
    case 3: made = &course.listMadeS2; name = &course.listS2; break;
    case 1: made = &course.listMadeS3; name = &course.listS3; break;
    default: return;
  }
  RenderCache& cache = cacheOf(course);
  // The overlay lists leave out the pure cells exactly when the terrain lists carry them; a list
  // recorded the other way is recorded again.
  bool& withoutPure = cache.overlayWithoutPure[terrainTexture == 0 ? 0 : terrainTexture == 3 ? 1 : 2];
  if (*made && withoutPure != cache.roughFolded) {
    glDeleteLists(*name, 1);
    *made = false;
  }
  if (!*made) {
    withoutPure = cache.roughFolded;
    const int c = terrainTexture;
    auto preamble = [] {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
      glEnable(GL_TEXTURE_2D);
      glColor4f(1, 1, 1, 1);
      glDisable(GL_COLOR_MATERIAL);
      glColor4f(1, 1, 1, 1);
      glDisable(GL_LIGHTING);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    };
    auto cells = [&](const CellRange& range, VertexSink& out, const CoarsePiece* coarse) {
      ImmediateSink sink(ImmediateSink::kTex | ImmediateSink::kColor);
      Tee both(sink, out);
      glBegin(GL_QUADS);
      VertexList mixed, pure;
      emitRoughMixedCells(course, c, mixed, range);
      sendVisibleQuads(mixed.vertices, both, kMixedLayers);
      if (!withoutPure) {
        emitRoughPureCells(course, c, pure, range, coarse);
        sendVisibleQuads(pure.vertices, both, 1);
      }
      glEnd();
      // The overlay of the merged blocks lies on their triangles (it shows on every cell of
      // such a block: the one-cell quads it stands for are all visible).
      if (!withoutPure && coarse != nullptr) {
        glBegin(GL_TRIANGLES);
        emitRoughMergedBlocks(course, c, *coarse, both);
        glEnd();
      }
    };
    auto skirts = [&] {
      ImmediateSink sink(ImmediateSink::kTex | ImmediateSink::kColor | ImmediateSink::kFog);
      glDisable(GL_CULL_FACE);
      {
        BeyondCourseFog fog;
        glBegin(GL_QUADS);
        VertexList skirt;
        emitRoughSkirts(course, c, skirt);
        sendVisibleQuads(skirt.vertices, sink, 1);
        glEnd();
      }
      glBlendEquation(GL_FUNC_ADD);
      glEnable(GL_TEXTURE_2D);
      glDisable(GL_BLEND);
      glDisable(GL_CULL_FACE);
    };
    NullSink none;
    *name = recordInPieces(
        course,
        [&](const CellRange& range, VertexSink& out, const CoarsePiece* coarse) {
          preamble();
          cells(range, out, coarse);
        },
        [&] {
          preamble();
          skirts();
        },
        [&] {
          preamble();
          cells(CellRange{}, none, nullptr);
          skirts();
        },
        // With the pure cells left out, the overlay is the same on either form of the ground.
        !withoutPure);
    *made = true;
  }
  SkirtFade fade(course, sender);
  callInPieces(course, *name);
}
