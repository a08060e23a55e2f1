#define GL_GLEXT_PROTOTYPES 1
#include "course/render/TreeComposites.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/log.h"

namespace courserender {

namespace {

// Gives the texels no layer covers the colour of covered ones nearby (of the mean colour where
// none is near), so that filtering and the smaller mipmap levels blend the outline's edge
// towards leaves, not towards the clear colour, as the tree textures themselves do.
void spreadColour(std::vector<uint8_t>& px, int w, int h) {
  std::vector<uint8_t> known(static_cast<size_t>(w) * static_cast<size_t>(h));
  double sum[3] = {0, 0, 0};
  double n = 0;
  for (size_t i = 0; i < known.size(); ++i) {
    known[i] = px[4 * i + 3] > 0;
    if (!known[i]) continue;
    for (int c = 0; c < 3; ++c) sum[c] += px[4 * i + static_cast<size_t>(c)];
    n += 1;
  }
  std::vector<uint8_t> next = known;
  for (int pass = 0; pass < 8; ++pass) {
    bool grew = false;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
        if (known[i]) continue;
        int s[3] = {0, 0, 0}, m = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int xx = x + dx, yy = y + dy;
            if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
            const size_t j = static_cast<size_t>(yy) * static_cast<size_t>(w) + static_cast<size_t>(xx);
            if (!known[j]) continue;
            for (int c = 0; c < 3; ++c) s[c] += px[4 * j + static_cast<size_t>(c)];
            ++m;
          }
        if (m == 0) continue;
        for (int c = 0; c < 3; ++c) px[4 * i + static_cast<size_t>(c)] = static_cast<uint8_t>(s[c] / m);
        next[i] = 1;
        grew = true;
      }
    known = next;
    if (!grew) break;
  }
  for (size_t i = 0; i < known.size(); ++i)
    if (!known[i])
      for (int c = 0; c < 3; ++c)
        px[4 * i + static_cast<size_t>(c)] = n > 0 ? static_cast<uint8_t>(sum[c] / n) : 0;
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

TreeComposites::~TreeComposites() {
  for (int k = 0; k < 6; ++k) release(k);
}

void TreeComposites::release(int kind) {
  for (unsigned& t : pictures_[kind])
    if (t) {
      glDeleteTextures(1, &t);
      t = 0;
    }
}

unsigned TreeComposites::texture(int kind, int plane, unsigned fallback) const {
  if (kind < 0 || kind >= 6 || plane < 0 || plane >= 4 || !pictures_[kind][plane]) return fallback;
  return pictures_[kind][plane];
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
    for (unsigned t : pictures_[k])
      if (t && !glIsTexture(t)) return true;
  }
  return false;
}

void TreeComposites::update(FarTreeForms& far, const TreeKind kinds[6], const unsigned textures[6]) {
  std::unique_ptr<PictureTarget> target;
  for (int k = 0; k < 6; ++k) {
    TreePlanes& planes = far.kinds[k];
    bool current = madeFrom_[k] == far.builtFrom[k] && formsOf_[k] == &planes && textureOf_[k] == textures[k] &&
                   formCount_[k] == planes.count() && sizeOf_[k] == textureSize(textures[k]);
    for (unsigned t : pictures_[k]) current = current && (t == 0 || glIsTexture(t));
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
      made = target->ok() && draw(planes, *kinds[k].solid, textures[k], k);
      if (!made) release(k);
    }
    planes.usePictures(made);
    far.pictured[k] = made;
  }
}

bool TreeComposites::draw(TreePlanes& planes, staticModelpp& model, unsigned texture, int kind) {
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
  GLint units = 1;
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  for (int u = units - 1; u >= 0; --u) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u));
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_CUBE_MAP);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_Q);
  }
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
    if (outside > 0) {
      platform::logLine("Tree kind %d: seen along its plane %d, %u texels of the whole tree's picture (%d square) lie "
                        "outside that plane's cut-out; its far copies keep their planes' own texture",
                        kind + 1, p + 1, outside, n);
      ok = false;
      break;
    }

    // The picture.
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    drawCopy(model);
    glReadPixels(0, 0, n, n, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    spreadColour(px, n, n);
    GLuint& picture = pictures_[kind][p];
    glGenTextures(1, &picture);
    glBindTexture(GL_TEXTURE_2D, picture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    if (anisotropy > 1) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    ok = glGetError() == GL_NO_ERROR;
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
