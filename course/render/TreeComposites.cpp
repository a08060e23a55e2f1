#define GL_GLEXT_PROTOTYPES 1
#include "course/render/TreeComposites.h"
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "assets/GlTextureUnits.h"
#include "platform/log.h"

namespace courserender {

namespace {

// Gives the texels no layer covers the colour of covered ones nearby (of the mean colour where
// none is near), so that filtering and the smaller mipmap levels blend the outline's edge
// towards leaves, not towards the clear colour, as the tree textures themselves do.
void spreadColour(std::vector<uint8_t>& px, int w, int h) {
  // Outwards from the covered texels a ring at a time (eight rings are more than the mipmap
  // levels that matter blend), each texel taking the colour of the one it was reached from.
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  std::vector<uint8_t> known(n);
  std::vector<uint32_t> ring, next;
  double sum[3] = {0, 0, 0};
  double count = 0;
  for (size_t i = 0; i < n; ++i) {
    known[i] = px[4 * i + 3] > 0;
    if (!known[i]) continue;
    ring.push_back(static_cast<uint32_t>(i));
    for (int c = 0; c < 3; ++c) sum[c] += px[4 * i + static_cast<size_t>(c)];
    count += 1;
  }
  for (int pass = 0; pass < 8 && !ring.empty(); ++pass) {
    next.clear();
    for (uint32_t i : ring) {
      const int x = static_cast<int>(i % static_cast<uint32_t>(w)), y = static_cast<int>(i / static_cast<uint32_t>(w));
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int xx = x + dx, yy = y + dy;
          if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
          const size_t j = static_cast<size_t>(yy) * static_cast<size_t>(w) + static_cast<size_t>(xx);
          if (known[j]) continue;
          known[j] = 1;
          for (int c = 0; c < 3; ++c) px[4 * j + static_cast<size_t>(c)] = px[4 * static_cast<size_t>(i) + static_cast<size_t>(c)];
          next.push_back(static_cast<uint32_t>(j));
        }
    }
    ring.swap(next);
  }
  for (size_t i = 0; i < n; ++i)
    if (!known[i])
      for (int c = 0; c < 3; ++c)
        px[4 * i + static_cast<size_t>(c)] = count > 0 ? static_cast<uint8_t>(sum[c] / count) : 0;
}

// A framebuffer of one colour texture and a depth and stencil buffer, kSize square, for the time
// of one update; the bindings it found are put back when it goes.
class PictureTarget {
 public:
  PictureTarget() {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &pack_);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpack_);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    const int n = TreeComposites::kSize;
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, n, n);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  ~PictureTarget() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(pack_));
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpack_));
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteTextures(1, &colour_);
  }
  PictureTarget(const PictureTarget&) = delete;
  PictureTarget& operator=(const PictureTarget&) = delete;
  bool ok() const { return ok_; }

 private:
  GLint draw_ = 0, read_ = 0, pack_ = 0, unpack_ = 0;
  GLuint fbo_ = 0, depth_ = 0, colour_ = 0;
  bool ok_ = false;
};

}  // namespace

void TreeLighting::factor(const float n[3], float out[3]) const {
  for (int c = 0; c < 3; ++c) out[c] = sceneAmbient[c];
  for (int k = 0; k < count; ++k) {
    const Light& l = lights[k];
    float d[3];
    float distance = 0;
    for (int i = 0; i < 3; ++i) d[i] = l.position[3] != 0 ? l.position[i] / l.position[3] - at[i] : l.position[i];
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (l.position[3] != 0) distance = len;
    const float facing = len > 0 ? std::max(0.0f, (n[0] * d[0] + n[1] * d[1] + n[2] * d[2]) / len) : 0;
    const float fade = l.position[3] != 0 ? 1 / std::max(1e-6f, l.constant + l.linear * distance) : 1;
    for (int c = 0; c < 3; ++c) out[c] += fade * (l.ambient[c] + l.diffuse[c] * facing);
  }
}

TreeLighting currentTreeLighting(const float m[16], const float at[3]) {
  TreeLighting t;
  for (int i = 0; i < 3; ++i) t.at[i] = at[i];
  GLfloat ambient[4];
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
  for (int c = 0; c < 3; ++c) t.sceneAmbient[c] = ambient[c];
  for (int k = 0; k < 8; ++k) {
    const GLenum light = GL_LIGHT0 + static_cast<GLenum>(k);
    if (!glIsEnabled(light)) continue;
    GLfloat quadratic = 0;
    glGetLightfv(light, GL_QUADRATIC_ATTENUATION, &quadratic);
    if (quadratic != 0) continue;
    TreeLighting::Light& l = t.lights[t.count++];
    GLfloat e[4], a[4], d[4];
    glGetLightfv(light, GL_POSITION, e);
    glGetLightfv(light, GL_AMBIENT, a);
    glGetLightfv(light, GL_DIFFUSE, d);
    glGetLightfv(light, GL_CONSTANT_ATTENUATION, &l.constant);
    glGetLightfv(light, GL_LINEAR_ATTENUATION, &l.linear);
    for (int c = 0; c < 3; ++c) l.ambient[c] = a[c], l.diffuse[c] = d[c];
    // Eye to world: p = Rᵀ·(e − w·t) for the camera's rotation R and translation t.
    for (int i = 0; i < 3; ++i)
      l.position[i] = m[4 * i] * (e[0] - e[3] * m[12]) + m[4 * i + 1] * (e[1] - e[3] * m[13]) +
                      m[4 * i + 2] * (e[2] - e[3] * m[14]);
    l.position[3] = e[3];
  }
  return t;
}

namespace {

void combine(GLenum rgb, GLenum rgb0, GLenum rgb1, GLenum alpha, GLenum alpha0, GLenum alpha1, float scale) {
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, static_cast<GLint>(rgb));
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, static_cast<GLint>(rgb0));
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, static_cast<GLint>(rgb1));
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, static_cast<GLint>(alpha));
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, static_cast<GLint>(alpha0));
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, static_cast<GLint>(alpha1));
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
  glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, scale);
  glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1);
}

}  // namespace

bool TreeComposites::drawPlane(int kind, int plane, bool back, staticModelpp& form, bool colors) const {
  if (kind < 0 || kind >= 6 || plane < 0 || plane >= 4) return false;
  const unsigned picture = pictures_[kind][plane][back], shade = shades_[kind][plane][back];
  if (!picture || !shade) return false;
  form.interpolate(0);
  const GLsizei count = form.numVertice > 0 ? static_cast<GLsizei>(3 * form.sortedTriangles * (form.instance + 1)) : 0;
  if (count <= 0) return true;
  glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_LIGHTING_BIT);
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  glEnable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glVertexPointer(3, GL_FLOAT, 12, form.batchVert1.data());
  glNormalPointer(GL_FLOAT, 12, form.batchVert3.data());
  if (colors) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, 16, form.batchColor.data());
  }
  for (int unit = 0; unit < 2; ++unit) {
    glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 8, form.batchVert2.data());
  }
  // Unit 0: the plane's lit colour times each layer's light over the plane's own, clamped to 1
  // as the lighting of that layer is; unit 1: times the picture.
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, shade);
  combine(GL_MODULATE, GL_PRIMARY_COLOR, GL_TEXTURE, GL_REPLACE, GL_PRIMARY_COLOR, GL_PRIMARY_COLOR, kShadeScale);
  glActiveTexture(GL_TEXTURE1);
  glMatrixMode(GL_TEXTURE);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glDisable(GL_TEXTURE_CUBE_MAP);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glDisable(GL_TEXTURE_GEN_R);
  glDisable(GL_TEXTURE_GEN_Q);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, picture);
  combine(GL_MODULATE, GL_PREVIOUS, GL_TEXTURE, GL_MODULATE, GL_PREVIOUS, GL_TEXTURE, 1);
  glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, form.batchStria.data());
  glMatrixMode(GL_TEXTURE);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopClientAttrib();
  glPopAttrib();
  glColor4f(1, 1, 1, 1);
  return true;
}

TreeComposites::~TreeComposites() {
  for (int k = 0; k < 6; ++k) release(k);
}

void TreeComposites::release(int kind) {
  for (auto* t : {pictures_[kind], shades_[kind]})
    for (int p = 0; p < 4; ++p)
      for (unsigned& name : t[p])
        if (name) {
          glDeleteTextures(1, &name);
          name = 0;
        }
}

unsigned TreeComposites::texture(int kind, int plane, unsigned fallback) const {
  if (kind < 0 || kind >= 6 || plane < 0 || plane >= 4 || !pictures_[kind][plane][0]) return fallback;
  return pictures_[kind][plane][0];
}

namespace {

// The size of a texture's first level: a texture loaded anew under a name used before (the
// textures of a reloaded view) most often differs in it.
std::pair<int, int> textureSize(unsigned texture) {
  if (texture == 0) return {0, 0};
  GLint bound = 0, w = 0, h = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  return {w, h};
}

}  // namespace

bool TreeComposites::needsUpdate(const FarTreeForms& far, const unsigned textures[6]) const {
  for (int k = 0; k < 6; ++k) {
    if (madeFrom_[k] != far.builtFrom[k] || formsOf_[k] != &far.kinds[k] || textureOf_[k] != textures[k] ||
        formCount_[k] != far.kinds[k].count() || textureSize(textures[k]) != sizeOf_[k])
      return true;
    // Pictures lost with their context.
    for (const auto& sides : pictures_[k])
      for (unsigned t : sides)
        if (t && !glIsTexture(t)) return true;
  }
  return false;
}

void TreeComposites::update(FarTreeForms& far, const TreeKind kinds[6], const unsigned textures[6],
                            const TreeLighting& lighting) {
  std::unique_ptr<PictureTarget> target;
  for (int k = 0; k < 6; ++k) {
    TreePlanes& planes = far.kinds[k];
    bool current = madeFrom_[k] == far.builtFrom[k] && formsOf_[k] == &planes && textureOf_[k] == textures[k] &&
                   formCount_[k] == planes.count() && sizeOf_[k] == textureSize(textures[k]);
    for (const auto& sides : pictures_[k])
      for (unsigned t : sides) current = current && (t == 0 || glIsTexture(t));
    if (current) continue;
    release(k);
    madeFrom_[k] = far.builtFrom[k];
    formsOf_[k] = &planes;
    textureOf_[k] = textures[k];
    formCount_[k] = planes.count();
    sizeOf_[k] = textureSize(textures[k]);
    bool made = false;
    if (planes.count() > 0 && planes.count() <= 4 && kinds[k].solid && textures[k] != 0) {
      if (!target) target = std::make_unique<PictureTarget>();
      made = target->ok() && draw(planes, *kinds[k].solid, textures[k], k, lighting);
      if (!made) release(k);
    }
    planes.usePictures(made);
    far.pictured[k] = made;
  }
}

bool TreeComposites::draw(TreePlanes& planes, staticModelpp& model, unsigned texture, int kind,
                          const TreeLighting& lit) {
  const int n = kSize;
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  glActiveTexture(GL_TEXTURE0);
  glMatrixMode(GL_TEXTURE);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();

  // The source texture's filtering, which the pictures take over (the anisotropy setting too).
  glClientActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint minFilter = GL_LINEAR_MIPMAP_LINEAR, magFilter = GL_LINEAR;
  GLfloat anisotropy = 1;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
  glGetError();  // a GL without anisotropy answers the last with an error: 1 stays

  // The tree as the solid batch draws it (alpha test at 0.1, its texture), unlit and white: the
  // plane form is lit and coloured as the plane it is.
  switchOffTextureUnits();
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  for (int l = 0; l < 8; ++l) glDisable(GL_LIGHT0 + static_cast<GLenum>(l));
  const GLfloat white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
  for (int p = 0; p < 6; ++p) glDisable(GL_CLIP_PLANE0 + static_cast<GLenum>(p));
  glDisable(GL_FOG);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glDepthFunc(GL_LESS);
  glAlphaFunc(GL_GREATER, 0.1f);
  glStencilMask(0xff);
  glViewport(0, 0, n, n);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glClearColor(0, 0, 0, 0);
  glClearDepth(1);
  glClearStencil(0);
  GLuint query = 0;
  glGenQueries(1, &query);

  // A copy at the origin of scale 1, batched alone and drawn.
  auto drawCopy = [texture](staticModelpp& m) {
    m.interpolate(0);  // render() places the positions interpolate() made
    m.prepare();
    m.render(0, 0, 0, 0, 1, 0, ZvVector(1, 1, 1));
    glColor4f(1, 1, 1, 1);
    m.drawRect(static_cast<int>(texture), false);
    m.prepare();
  };
  std::vector<uint8_t> px(static_cast<size_t>(n) * static_cast<size_t>(n) * 4);
  bool ok = true;
  for (int p = 0; p < planes.count() && ok; ++p) {
    const TreePlanes::Frame& f = planes.frame(p);
    // A copy at the origin stands at −q for a model point q (see staticModelpp::render); the
    // eye sees (u, h, d) of q, the greater d the nearer.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float margin = 1 + 0.01f * (f.d1 - f.d0);
    glOrtho(f.u0, f.u1, f.h0, f.h1, -(f.d1 + margin), -(f.d0 - margin));
    glMatrixMode(GL_MODELVIEW);
    const GLfloat view[16] = {-f.acrossX, 0, -f.towardX, 0, 0, -1, 0, 0, -f.acrossZ, 0, -f.towardZ, 0, 0, 0, 0, 1};
    glLoadMatrixf(view);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    // The plane's cut-out marks the stencil; what of the model passes the alpha test outside it
    // would be lost from the picture.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    drawCopy(planes.plane(p));
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    glStencilFunc(GL_NOTEQUAL, 1, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    drawCopy(model);
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint outside = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &outside);
    static bool told[6] = {};  // said once a run for each kind, not at every course load
    if (outside > 0 && !std::exchange(told[kind], true))
      platform::logLine("Tree kind %d: seen along its plane %d, %u texels of the whole tree's picture (%d square) lie "
                        "outside that plane's cut-out; its far copies keep their planes' own texture",
                        kind + 1, p + 1, outside, n);
    if (outside > 0) {
      ok = false;
      break;
    }

    // The pictures of the front and of the back: the same (u, h), the depth turned round.
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    for (int side = 0; side < 2 && ok; ++side) {
    if (side == 1) {
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glOrtho(f.u0, f.u1, f.h0, f.h1, f.d0 - margin, f.d1 + margin);
      glMatrixMode(GL_MODELVIEW);
      const GLfloat behind[16] = {-f.acrossX, 0, f.towardX, 0, 0, -1, 0, 0, -f.acrossZ, 0, f.towardZ, 0, 0, 0, 0, 1};
      glLoadMatrixf(behind);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawCopy(model);
    glReadPixels(0, 0, n, n, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    spreadColour(px, n, n);
    // The shade: each layer's light over the light of the plane's own vertex there, at
    // 1 / kShadeScale, for a copy standing where the eye sees it along the plane's normal (the
    // eye on the side the picture is seen from) at kShadeDistance. Each vertex's light (at most
    // 1 once divided by the model's most) is drawn as its colour: the whole model where the
    // alpha test passes, then the plane's cut-out alone; the one over the other.
    TreeLighting lighting = lit;
    const float away = side == 0 ? kShadeDistance : -kShadeDistance;
    lighting.at[0] = lit.at[0] + f.towardX * away;
    lighting.at[2] = lit.at[2] + f.towardZ * away;
    float most = 1e-6f;
    for (int i = 0; i < model.numVertice; ++i) {
      const VECTOR& v = model.vert3[static_cast<size_t>(i)];
      const float nv[3] = {v.x, v.y, v.z};
      float l[3];
      lighting.factor(nv, l);
      most = std::max(most, (l[0] + l[1] + l[2]) / 3);
    }
    auto lightAsColour = [&](staticModelpp& m) {
      m.interpolate(0);
      m.prepare();
      m.render(0, 0, 0, 0, 1, 0, ZvVector(1, 1, 1));
      for (int i = 0; i < m.numVertice; ++i) {
        const VECTOR& v = m.vert3[static_cast<size_t>(i)];
        const float nv[3] = {v.x, v.y, v.z};
        float l[3];
        lighting.factor(nv, l);
        const float g = (l[0] + l[1] + l[2]) / 3 / most;
        m.batchColor[static_cast<size_t>(i)] = ZvVector4(g, g, g, 1);
      }
      m.drawRect(static_cast<int>(texture), true);
      m.prepare();
    };
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    combine(GL_REPLACE, GL_PRIMARY_COLOR, GL_PRIMARY_COLOR, GL_MODULATE, GL_TEXTURE, GL_PRIMARY_COLOR, 1);
    lightAsColour(model);
    std::vector<uint8_t> layers(px.size()), own(px.size());
    glReadPixels(0, 0, n, n, GL_RGBA, GL_UNSIGNED_BYTE, layers.data());
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    lightAsColour(planes.plane(p));
    glReadPixels(0, 0, n, n, GL_RGBA, GL_UNSIGNED_BYTE, own.data());
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_ALPHA_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    for (size_t i = 0; i < layers.size(); i += 4) {
      const float mine = own[i] > 0 ? own[i] : 255;
      layers[i] = static_cast<uint8_t>(std::min(255.0f, std::round(255 * layers[i] / mine / kShadeScale)));
    }
    spreadColour(layers, n, n);
    std::vector<uint8_t> shade(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (size_t i = 0; i < shade.size(); ++i) shade[i] = layers[4 * i];

    // A new texture, bound, with the filtering of the kind's own texture.
    auto newTexture = [&](GLuint& name) {
      glGenTextures(1, &name);
      glBindTexture(GL_TEXTURE_2D, name);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
      if (anisotropy > 1) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
    };
    newTexture(pictures_[kind][p][side]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    newTexture(shades_[kind][p][side]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE8, n, n, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, shade.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glGenerateMipmap(GL_TEXTURE_2D);
    ok = glGetError() == GL_NO_ERROR;
    }
  }
  glDeleteQueries(1, &query);

  glMatrixMode(GL_TEXTURE);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopClientAttrib();
  glPopAttrib();
  return ok;
}

}  // namespace courserender
