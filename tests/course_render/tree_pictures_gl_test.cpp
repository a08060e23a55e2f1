// The far trees' pictures in a real GL context: a plane form drawn with its picture and shade
// looks like the whole tree seen along that plane from either side (outline, colours and the
// light each of its planes gets), and a model whose planes cannot hold its whole outline keeps
// its own texture.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "course/render/TreeComposites.h"
#include "tests/course_render/render_kit.h"
#include "tests/support/gl_context.h"

using namespace courserender;

namespace {

constexpr int kSize = 128;

// Three upright quads crossed at 0°, 60° and 120° about the trunk, of half-widths w[k] and 5
// high, the whole texture on each.
std::string crossedPlanes(const float w[3]) {
  std::string v, t;
  for (int k = 0; k < 3; ++k) {
    const double a = k * 3.14159265358979 / 3, c = std::cos(a), s = std::sin(a);
    const double corners[4][4] = {{-1, 0, 0, 1}, {1, 0, 1, 1}, {1, 5, 1, 0}, {-1, 5, 0, 0}};
    for (const auto& q : corners)
      v += std::to_string(q[0] * w[k] * c) + " " + std::to_string(q[1]) + " " + std::to_string(q[0] * w[k] * s) + " " +
           std::to_string(q[2]) + " " + std::to_string(q[3]) + "\n";
    const int n = 4 * k;
    t += std::to_string(n) + " " + std::to_string(n + 1) + " " + std::to_string(n + 2) + " 1\n";
    t += std::to_string(n) + " " + std::to_string(n + 2) + " " + std::to_string(n + 3) + " 1\n";
  }
  return "1 12 0 6\n" + v + t;
}

// Leaves: an oval of colour stripes, cut out of a clear square.
GLuint leafTexture() {
  constexpr int n = 32;
  std::vector<unsigned char> px(n * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      unsigned char* p = &px[static_cast<size_t>(4 * (y * n + x))];
      const float dx = (x + 0.5f) / n - 0.5f, dy = (y + 0.5f) / n - 0.45f;
      p[0] = static_cast<unsigned char>(40 + 6 * x);
      p[1] = static_cast<unsigned char>(120 + 3 * y);
      p[2] = static_cast<unsigned char>((x / 4) % 2 ? 60 : 20);
      p[3] = dx * dx / 0.2f + dy * dy / 0.22f < 1 ? 255 : 0;
    }
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  return t;
}

class TreePicturesGl : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gl_.open(kSize, kSize)) GTEST_SKIP() << "no GL context: " << testsupport::GlContext::error();
    texture_ = leafTexture();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  }
  void TearDown() override {
    if (texture_) glDeleteTextures(1, &texture_);
  }
  // Kind 1 of a course whose trees all are `text`.
  void load(const std::string& text) {
    course_.lowTree1pp = std::make_unique<staticModelpp>();
    ASSERT_TRUE(course_.lowTree1pp->loadModelText(text.data(), text.size(), "tree", 4, false));
    course_.lowTree1pp->interpolate(0);
    far_.update(course_);
    treeKinds(course_, kinds_);
  }
  // Orthographic along a plane's picture frame, from the front or the back, lit by a light to
  // one side placed under that view.
  void look(const TreePlanes::Frame& f, bool back = false) {
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(f.u0, f.u1, f.h0, f.h1, -20, 20);
    glMatrixMode(GL_MODELVIEW);
    const float d = back ? -1.0f : 1.0f;
    const GLfloat view[16] = {-f.acrossX, 0, -d * f.towardX, 0, 0, -1, 0, 0, -f.acrossZ, 0, -d * f.towardZ, 0, 0, 0, 0, 1};
    glLoadMatrixf(view);
    const GLfloat ambient[4] = {0.25f, 0.25f, 0.25f, 1}, diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
    const GLfloat position[4] = {0.3f, 0.8f, 0.5f, 0};
    glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT1, GL_POSITION, position);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.1f);
  }
  TreeLighting lighting() {
    GLfloat mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    const float at[3] = {0, 0, 0};
    return currentTreeLighting(mv, at);
  }
  static int covered(const std::vector<unsigned char>& px) {
    int n = 0;
    for (size_t i = 0; i < px.size(); i += 3) n += px[i] + px[i + 1] + px[i + 2] > 0;
    return n;
  }

  testsupport::GlContext gl_;
  GLuint texture_ = 0;
  level course_;
  FarTreeForms far_;
  TreeKind kinds_[6];
};

TEST_F(TreePicturesGl, APlaneFormWithItsPicturesLooksLikeTheWholeTreeSeenAlongIt) {
  const float widths[3] = {1, 1, 1};
  load(crossedPlanes(widths));
  ASSERT_EQ(far_.kinds[0].count(), 3);
  look(far_.kinds[0].frame(0));
  const unsigned textures[6] = {texture_, 0, 0, 0, 0, 0};
  GLint viewportBefore[4], viewportAfter[4];
  glGetIntegerv(GL_VIEWPORT, viewportBefore);
  TreeComposites pictures;
  pictures.update(far_, kinds_, textures, lighting());
  ASSERT_TRUE(far_.pictured[0]);
  // What it changed it put back.
  glGetIntegerv(GL_VIEWPORT, viewportAfter);
  EXPECT_TRUE(std::equal(viewportBefore, viewportBefore + 4, viewportAfter));
  GLint framebuffer = -1;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
  EXPECT_EQ(framebuffer, 0);
  EXPECT_TRUE(glIsEnabled(GL_LIGHT1) && glIsEnabled(GL_LIGHTING) && glIsEnabled(GL_ALPHA_TEST));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_FALSE(pictures.needsUpdate(far_, textures));

  // The planes get different light (their normals differ), and the copy's colour keeps the
  // lit colours under 1.
  const VECTOR tint = ZvVector(0.6f, 0.5f, 0.4f);
  for (int p = 0; p < 3; ++p)
    for (bool back : {false, true}) {
      const std::string what = "plane " + std::to_string(p) + (back ? " from the back" : " from the front");
      look(far_.kinds[0].frame(p), back);
      staticModelpp& whole = *course_.lowTree1pp;
      whole.prepare();
      whole.render(0, 0, 0, 0, 1, 0, tint);
      whole.drawRect(static_cast<int>(texture_), true);
      const std::vector<unsigned char> expected = renderkit::readPixels(kSize, kSize);
      look(far_.kinds[0].frame(p), back);
      staticModelpp& form = back ? far_.kinds[0].back(p) : far_.kinds[0].plane(p);
      form.prepare();
      form.render(0, 0, 0, 0, 1, 0, tint);
      ASSERT_TRUE(pictures.drawPlane(0, p, back, form, true)) << what;
      const std::vector<unsigned char> drawn = renderkit::readPixels(kSize, kSize);
      // The same outline, and the same colours but along its edges and for the picture's own
      // resampling.
      const int area = covered(expected);
      ASSERT_GT(area, kSize * kSize / 10) << what;
      EXPECT_NEAR(covered(drawn), area, area / 30) << what;
      int off = 0;
      for (size_t i = 0; i < drawn.size(); i += 3) {
        int most = 0;
        for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(drawn[i + c] - expected[i + c]));
        off += most > 16;
      }
      EXPECT_LT(off, area / 20) << what;
    }
  // A new texture for the kind is drawn again.
  const unsigned other[6] = {texture_ + 1000, 0, 0, 0, 0, 0};
  EXPECT_TRUE(pictures.needsUpdate(far_, other));
}

TEST_F(TreePicturesGl, AKindWithoutPicturesKeepsItsPlanesOwnTexture) {
  const float narrowFront[3] = {0.6f, 2, 2};  // seen along the first plane, the others reach past it
  const float even[3] = {1, 1, 1};
  const struct {
    const char* what;
    const float* widths;
    bool withTexture;
  } cases[] = {
      {"the model reaches outside a plane's cut-out", narrowFront, true},
      {"no texture to draw the pictures with", even, false},
  };
  for (const auto& k : cases) {
    far_ = FarTreeForms{};
    load(crossedPlanes(k.widths));
    ASSERT_EQ(far_.kinds[0].count(), 3) << k.what;
    look(far_.kinds[0].frame(0));
    const unsigned textures[6] = {k.withTexture ? texture_ : 0, 0, 0, 0, 0, 0};
    TreeComposites pictures;
    pictures.update(far_, kinds_, textures, lighting());
    EXPECT_FALSE(far_.pictured[0]) << k.what;
    EXPECT_EQ(pictures.texture(0, 1, texture_), texture_) << k.what;
    const staticModelpp& form = far_.kinds[0].plane(1);
    // The texture points are the model's.
    const std::vector<VERTEXTARNWICK>& own = course_.lowTree1pp->vertice[0];
    for (const VERTEXTARNWICK& v : form.vertice[0]) {
      bool found = false;
      for (const VERTEXTARNWICK& o : own) found = found || (o.x == v.x && o.y == v.y && o.z == v.z && o.u == v.u && o.v == v.v);
      EXPECT_TRUE(found) << k.what;
    }
  }
}

}  // namespace
