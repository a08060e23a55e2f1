// Drawing with a real GL context: tree batches, their shadow volumes and the detail layers.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "assets/static/levelDetailpp.h"
#include "assets/static/staticModelpp.h"
#include "course/level.h"
#include "tests/course/fake_view.h"
#include "tests/support/gl_context.h"

namespace {

constexpr int kSize = 64;

class CourseGl : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gl_.open(kSize, kSize)) GTEST_SKIP() << "no GL context: " << testsupport::GlContext::error();
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-10, 10, -10, 10, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
  }
  // Red channel of the pixel at world (x, y) of the orthographic view.
  int red(float x, float y) {
    unsigned char px[4];
    glReadPixels(static_cast<int>((x + 10) / 20 * kSize), static_cast<int>((y + 10) / 20 * kSize), 1, 1, GL_RGBA,
                 GL_UNSIGNED_BYTE, px);
    return px[0];
  }
  int stencilPixels() {
    std::vector<unsigned char> s(kSize * kSize);
    glReadPixels(0, 0, kSize, kSize, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, s.data());
    int n = 0;
    for (unsigned char v : s) n += v != 0;
    return n;
  }
  testsupport::GlContext gl_;
};

// A square of side 2.5 (file units), two triangles of group 1.
const char* kQuad = "1 4 0 2\n-1.5 -1.5 0 0 0\n1.5 -1.5 0 1 0\n1.5 1.5 0 1 1\n-1.5 1.5 0 0 1\n0 1 2 1\n0 2 3 1\n";

// The same square lying flat, with both windings, so one pair faces the light below it.
const char* kFlat = "1 4 0 4\n-1.5 0 -1.5 0 0\n1.5 0 -1.5 1 0\n1.5 0 1.5 1 1\n-1.5 0 1.5 0 1\n"
                    "0 1 2 1\n0 2 3 1\n2 1 0 1\n3 2 0 1\n";

}  // namespace

TEST_F(CourseGl, BatchDrawsEveryCopyInOneDraw) {
  staticModelpp m;
  ASSERT_TRUE(m.loadModelText(kQuad, strlen(kQuad), "quad.txt", 2, false));
  m.prepare();
  m.drawRect(0, true);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
  EXPECT_EQ(red(-5, 0), 0);

  m.interpolate(0);
  m.render(-5, 0, 0, 0, 1, 0, ZvVector(1, 0, 0));
  m.render(5, 0, 0, 0, 1, 0, ZvVector(1, 0, 0));
  glDisable(GL_CULL_FACE);
  m.drawRect(0, true);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_GT(red(-5, 0), 20);  // lit by the global ambient through the colour material
  EXPECT_GT(red(5, 0), 20);
  EXPECT_EQ(red(0, 0), 0);
  EXPECT_EQ(red(-5, 5), 0);
}

TEST_F(CourseGl, ShadowVolumeMarksTheStencilOnly) {
  staticModelpp plain;
  ASSERT_TRUE(plain.loadModelText(kFlat, strlen(kFlat), "flat.txt", 1, false));
  plain.interpolate(0);
  // A floor under the model (course y grows downwards, the light is at y = -5000) receives the
  // shadow: seen from the light's side at an angle, with depth.
  glRotatef(-60, 1, 0, 0);
  glEnable(GL_DEPTH_TEST);
  glColor3f(0, 0, 0);
  glBegin(GL_QUADS);
  glVertex3f(-50, 10, -50);
  glVertex3f(50, 10, -50);
  glVertex3f(50, 10, 50);
  glVertex3f(-50, 10, 50);
  glEnd();
  plain.renderShadow(0, 3, 0, 0, 1, 0, ZvVector(1, 1, 1));
  EXPECT_EQ(stencilPixels(), 0);

  staticModelpp shadowed;
  ASSERT_TRUE(shadowed.loadModelText(kFlat, strlen(kFlat), "flat.txt", 1, true));
  shadowed.interpolate(0);
  shadowed.renderShadow(0, 3, 0, 0, 1, 0, ZvVector(1, 1, 1));
  EXPECT_GT(stencilPixels(), 0);
  EXPECT_EQ(red(0, 0), 0);  // colour writes were off
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CourseGl, DetailLayersDrawMarksAndTufts) {
  FlatTerrain terrain;
  levelDetailpp layer;
  layer.init(0, 150, 0, 0, &terrain);
  layer.initDetail(1, -4, 0, 0, 0, 1);
  layer.changeLastDetail(1, 5, 1, 0, 0);
  // Look down on the ground plane: course x to the right, z up the screen.
  glRotatef(90, 1, 0, 0);
  terrain.hidden = true;
  layer.renderPitchMark(0, 0, 0, 0);
  EXPECT_EQ(red(-4, 0), 0);
  EXPECT_EQ(layer.pitchList, 0u);  // nothing built while hidden
  terrain.hidden = false;
  layer.renderPitchMark(0, 0, 0, 0);
  EXPECT_NE(layer.pitchList, 0u);
  EXPECT_GT(red(-4, 0), 100);
  EXPECT_EQ(red(4, 5), 0);
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));

  // Tufts are vertical crosses: seen from the front.
  glLoadIdentity();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  levelDetailpp grass;
  grass.init(0, 50, 0, 0, &terrain);
  grass.initDetail(1, 3, 0, 0, 0, 1);
  glDisable(GL_TEXTURE_2D);
  grass.renderBillboard(0, 0, 1, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  layer.resetLists();
  EXPECT_NE(layer.divotList, 0u);
}

TEST_F(CourseGl, ResetListMadeDeletesTheCourseListsAndRebuildsTheLayers) {
  level c;
  c.list = glGenLists(1);
  c.listS2 = glGenLists(1);
  c.listMade = true;
  c.grasspp = std::make_unique<levelDetailpp>();
  c.divot = std::make_unique<levelDetailpp>();
  const unsigned deleted = c.list;
  c.resetListMade();
  EXPECT_EQ(c.list, 0u);
  EXPECT_EQ(c.listS2, 0u);
  EXPECT_FALSE(c.listMade);
  EXPECT_FALSE(glIsList(deleted));
  EXPECT_NE(c.grasspp->pitchList, 0u);
  EXPECT_NE(c.divot->divotList, 0u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
