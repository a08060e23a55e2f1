// The passes in a real GL context on a small course built in memory: kept arrays draw what the
// cell walks draw, list life cycle, GL state left behind, small grids, and the mirrored pin and
// balls.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/GlStencilBits.h"
#include "course/render/CoursePasses.h"
#include "course/render/OverlayGeometry.h"
#include "course/render/WaterGeometry.h"
#include "tests/course_render/grid_course.h"
#include "tests/course_render/render_kit.h"
#include "tests/support/gl_context.h"

using namespace courserender;
using gridcourse::Point;
using renderkit::FakeRenderView;

namespace {

constexpr int kSize = 160;

// Columns 0-3 fairway, 4 mixed fairway/water, 5-8 water, 9 mixed green/fairway, 10-13 green;
// heights rise and fall so normals and the overlay's colour bands vary.
void buildCourse(level& c) {
  gridcourse::build(
      c, 14, 9,
      [](int p, int q) {
        if (p <= 3) return Point{1, 1, 1.0f, 1};
        if (p == 4) return Point{4, 1, 0.5f, q % 2 ? 4 : 1};
        if (p <= 8) return Point{4, 4, 1.0f, 4};
        if (p == 9) return Point{1, 2, 0.6f, q % 3 ? 2 : 1};
        return Point{2, 2, 1.0f, 2};
      },
      [](int p, int q) { return 12.0f + 0.4f * ((p * 7 + q * 3) % 5); });
  c.greenShade = true;
  c.skyScale = 800;
  for (size_t k = 0; k < c.vertexCount.size(); ++k) c.vertexCount[k] = ZvVector(0.1f * static_cast<float>(k % 3), -1, 0.05f);
}

class PassesGl : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gl_.open(kSize, kSize)) GTEST_SKIP() << "no GL context: " << testsupport::GlContext::error();
    view_.initGl();
    view_.loadMaskTextures({0, 1, 2, 3, 4, 19, 20});
    // A cube map of six colours, so the water's reflection shows its normals.
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    const unsigned char faces[6][3] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {200, 200, 40}, {40, 200, 200}, {200, 40, 200}};
    for (int f = 0; f < 6; ++f)
      glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, faces[f]);
    buildCourse(course_);
  }
  void TearDown() override {
    course_.resetListMade();
    view_.releaseTextures();
  }
  // Perspective from high above the middle of the grid.
  void camera() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    applyViewProjection(kSize, kSize, false);
    glLoadIdentity();
    const VECTOR at = ZvVector(37, -64, -25);  // view coordinates: the ground lies at y ≈ −64
    applyPlayCamera(renderkit::cameraLookingAt(ZvVector(37, 6, -95), at));
    applySun(view_.sunFor(1));
  }
  std::vector<unsigned char> pixels() { return renderkit::readPixels(kSize, kSize); }
  static int lit(const std::vector<unsigned char>& px) {
    int n = 0;
    for (size_t i = 0; i < px.size(); i += 3) n += px[i] + px[i + 1] + px[i + 2] > 20;
    return n;
  }
  // How many bytes of two pictures of the same size differ.
  static int differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  }
  // How many bytes of two pictures differ by more than two steps.
  static int beyondRounding(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])) > 2;
    return n;
  }
  // Slopes on the fairway (columns 0-3, class 1), so that its rough overlay lies on pure cells.
  void slopeTheFairway() {
    for (size_t k = 0; k < course_.vertexCount.size(); ++k)
      course_.vertexCount[k] = ZvVector(0.3f, -(0.9f + 0.03f * static_cast<float>(k % 4)), 0.1f);
  }
  // The reflecting path's land, with or without rough shading, and the rough overlay over it in
  // black (so that it darkens) when asked.
  std::vector<unsigned char> landWithOverlay(bool shade, bool overlay) {
    view_.roughShade = shade;
    camera();
    renderLevel2reflectwater0(course_, view_, 0, 0, 0, 0, 0, false, ZvVector(0, 0, 0));
    if (overlay) {
      glBindTexture(GL_TEXTURE_2D, view_.texture[kSlotGrassShade3]);
      renderLevel2reflectwater0RoughShading(course_, view_, 0, 0, 0, 0, 0, false, 1);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return pixels();
  }
  // The arrays send layered cells once with the alpha of all their layers: the colour is the
  // layered one but for the rounding of each of the eight layers to the frame buffer's steps,
  // and for a few pixels on the edges of folded cells. The channels of two pictures that differ
  // by more than that rounding.
  static int beyondLayerRounding(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    constexpr int kLayerRounding = 6;
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])) > kLayerRounding;
    return n;
  }
  static constexpr int kEdgeChannels = kSize * kSize * 3 / 1000;
  // Vertices [from, to) of a list as quads, with their colours and normals.
  static void sendQuads(const std::vector<RenderVertex>& v, size_t from, size_t to) {
    glBegin(GL_QUADS);
    for (size_t k = from; k < to; ++k) {
      glColor4f(v[k].r, v[k].g, v[k].b, v[k].a);
      glNormal3f(v[k].nx, v[k].ny, v[k].nz);
      glVertex3f(v[k].x, v[k].y, v[k].z);
    }
    glEnd();
  }

  testsupport::GlContext gl_;
  FakeRenderView view_;
  level course_;
};

}  // namespace

TEST_F(PassesGl, KeptWaterArraysDrawWhatTheCellWalkDraws) {
  for (bool strong : {true, false}) {
    view_.reflection2 = strong;
    camera();
    renderLevel2reflectwater(course_, view_, 0, 0, 0, 0, 0, false);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const auto kept = pixels();
    ASSERT_GT(lit(kept), 1000);

    // The surface sent vertex by vertex, with the pass's state.
    camera();
    VertexList walk;
    const WaterStrength s = waterStrength(strong);
    emitWaterSurface(course_, s, walk);
    const WaterSurfaceGeometry geo = buildWaterSurface(course_, s);
    const size_t beforeSkirts = 8 * geo.shore.size() + geo.open.size();
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_GEN_R);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_CUBE_MAP);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // The reflection map tinted with the sheen's colour.
    float sheen[4];
    waterSheen(course_, view_, sheen);
    glPushAttrib(GL_TEXTURE_BIT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, sheen);
    sendQuads(walk.vertices, 0, beforeSkirts);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    sendQuads(walk.vertices, beforeSkirts, walk.vertices.size());
    glPopAttrib();
    glColor4f(1, 1, 1, 1);
    glEnable(GL_LIGHTING);
    glDisable(GL_TEXTURE_CUBE_MAP);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    EXPECT_LE(beyondLayerRounding(kept, pixels()), kEdgeChannels) << (strong ? "strong" : "weak") << " surface";

    // The next frame's normals follow the moved ripple field.
    course_.mRnd[0][19][17] += 0.5f;  // grid point (6, 4), open water
    camera();
    renderLevel2reflectwater(course_, view_, 0, 0, 0, 0, 0, false);
    EXPECT_GT(differing(kept, pixels()), 0) << "the surface did not follow the ripple field";
    course_.mRnd[0][19][17] -= 0.5f;
  }
}

TEST_F(PassesGl, KeptGreenArraysDrawWhatTheCellWalkDraws) {
  camera();
  glDisable(GL_DEPTH_TEST);
  renderLevel2reflectwater0GreenShading(course_, view_, 0, 0, 0, 0, 0, false);
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  const auto kept = pixels();
  ASSERT_GT(lit(kept), 500);
  // What the overlay leaves for its caller.
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));

  camera();
  glDisable(GL_DEPTH_TEST);
  VertexList mixed, pure;
  emitGreenMixedCells(course_, mixed);
  emitGreenPureCells(course_, pure);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_COLOR_MATERIAL);
  glDisable(GL_LIGHTING);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBegin(GL_QUADS);
  for (int layer = 0; layer < 8; ++layer)
    for (const RenderVertex& v : mixed.vertices) {
      glColor4f(v.r, v.g, v.b, v.a);
      glVertex3f(v.x, v.y, v.z);
    }
  for (const RenderVertex& v : pure.vertices) {
    glColor4f(v.r, v.g, v.b, v.a);
    glVertex3f(v.x, v.y, v.z);
  }
  glEnd();
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  EXPECT_LE(beyondLayerRounding(kept, pixels()), kEdgeChannels);
}

TEST_F(PassesGl, ListsAreRecordedOnceReplayedAndRecordedAgainAfterAReset) {
  camera();
  renderLevel2(course_, view_, 0.1, 0, 0, 0, 0, false);
  ASSERT_TRUE(course_.listMade);
  const unsigned list = course_.list, list1 = course_.list1, list2 = course_.list2;
  const auto first = pixels();
  EXPECT_GT(lit(first), 2000) << "the first frame draws what it records";
  camera();
  renderLevel2(course_, view_, 0.1, 0, 0, 0, 0, true);  // grid: the other list, nothing recorded
  EXPECT_EQ(course_.list, list);
  EXPECT_EQ(course_.list1, list1);
  EXPECT_EQ(course_.list2, list2);
  view_.roughShade = true;
  renderLevel2reflectwateranimated(course_, view_, 0.1, 0, 0, 0, 0, false, ZvVector(0, 0, 0));
  EXPECT_TRUE(course_.listMade0 && course_.listMade00 && course_.listMadeS && course_.listMadeS2 && course_.listMadeS3);

  // A reset alone (as a graphics reload may send it) leaves no pass calling a deleted list.
  course_.resetListMade();
  EXPECT_FALSE(course_.listMade || course_.listMade0 || course_.listMade00 || course_.listMadeS ||
               course_.listMadeS2 || course_.listMadeS3);
  camera();
  renderLevel2reflectwateranimated(course_, view_, 0.1, 0, 0, 0, 0, false, ZvVector(0, 0, 0));
  EXPECT_TRUE(glIsList(course_.list) && glIsList(course_.list0) && glIsList(course_.list00) && glIsList(course_.listS));
  EXPECT_GT(lit(pixels()), 2000);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// On the path with rough shading the twin draws the rough overlay of its pure cells with the
// cells, and the overlay pass then leaves those cells out: the picture is the one the overlay
// pass drawn over the plain twin gives. Switching the shading off records plain lists again.
TEST_F(PassesGl, RoughOverlayOnThePureCellsIsDrawnWithThemAndLeavesThePictureAsItWas) {
  slopeTheFairway();
  auto draw = [&](bool shade, bool overlay) { return landWithOverlay(shade, overlay); };
  course_.resetListMade();
  const auto bare = draw(false, false);
  const auto overPlain = draw(false, true);  // plain twin lists, the overlay with its pure cells
  ASSERT_GT(differing(bare, overPlain), 1000) << "the overlay darkens the fairway";
  course_.resetListMade();
  const auto folded = draw(true, true);  // the overlay's pure cells drawn with the twin's
  EXPECT_EQ(beyondRounding(overPlain, folded), 0);
  // Shading switched off: the twin no longer carries the overlay.
  EXPECT_EQ(beyondRounding(bare, draw(false, false)), 0);
  // And on again with the overlay lists recorded before: they follow the twin's lists.
  EXPECT_EQ(beyondRounding(overPlain, draw(true, true)), 0);
}

TEST_F(PassesGl, RoughOverlayLiesOnTheCoarseGroundItIsDrawnOver) {
  slopeTheFairway();
  auto draw = [&](bool shade, bool overlay) {
    course_.resetListMade();
    return landWithOverlay(shade, overlay);
  };
  const auto fine = draw(false, true);
  // Every piece coarse, whatever its error: the fairway's blocks merge over the bumps.
  setCoarseTerrain(4, 100, 1e6f, 0);
  const auto bare = draw(false, false);
  const auto overPlain = draw(false, true);  // the overlay's own lists, pure cells and blocks
  const auto folded = draw(true, true);      // the overlay drawn with the ground
  setCoarseTerrain(4, 0.12f, 1, 60);
  EXPECT_GT(differing(fine, overPlain), 0) << "the coarse ground is drawn";
  ASSERT_GT(differing(bare, overPlain), 1000) << "the overlay darkens the fairway";
  // An overlay off the ground's triangles would lose the depth test in patches, or lie on it
  // where the folded one does not.
  EXPECT_EQ(beyondRounding(overPlain, folded), 0);
}

TEST_F(PassesGl, EachPassLeavesTheStateItsCallersStartFrom) {
  struct Case {
    const char* what;
    void (*run)(level&, FakeRenderView&);
    bool lighting, colorMaterial, cull, blend, depth, stencil, texture2d;
  };
  const Case cases[] = {
      {"main pass", [](level& c, FakeRenderView& v) { renderLevel2(c, v, 0, 0, 0, 0, 0, false); },
       true, false, false, false, true, false, true},
      // Colour material stays on: no tree batch draws after the terrain here.
      {"single-texture pass", [](level& c, FakeRenderView& v) { renderLevel(c, v, 0, 0, 0, 0, 0, false); },
       true, true, false, false, true, false, true},
      {"water surface", [](level& c, FakeRenderView& v) { renderLevel2reflectwater(c, v, 0, 0, 0, 0, 0, false); },
       true, true, false, false, true, false, true},
      {"mirror path", [](level& c, FakeRenderView& v) {
         renderLevel2reflectwateranimated(c, v, 0, 0, 0, 0, 0, false, ZvVector(0, 0, 0)); },
       true, false, false, false, true, false, true},
      // The sky's list is there from the first frame on: the second lays the sky on the bed.
      {"mirror path, sky on the bed", [](level& c, FakeRenderView& v) {
         renderLevel2reflectwateranimated(c, v, 0, 0, 0, 0, 0, false, ZvVector(0, 0, 0));
         renderLevel2reflectwateranimated(c, v, 0, 0, 0, 0, 0, false, ZvVector(0, 0, 0)); },
       true, false, false, false, true, false, true},
  };
  for (const Case& k : cases) {
    course_.resetListMade();
    view_.roughShade = false;
    camera();
    glClear(GL_STENCIL_BUFFER_BIT);  // as every frame starts
    const bool mirror = std::string(k.what).rfind("mirror path", 0) == 0;
    k.run(course_, view_);
    if (mirror) {
      // The water's marks stay in the mirror's own bit (or are cleared, where the shadows share
      // it); the bits the shadow volumes count in are left clear.
      const StencilBits bits = stencilBits();
      std::vector<unsigned char> st(kSize * kSize);
      glReadPixels(0, 0, kSize, kSize, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, st.data());
      int inShadowBits = 0, water = 0;
      for (unsigned char v : st) {
        inShadowBits += (v & bits.shadow) != 0;
        water += v == bits.mirror;
      }
      EXPECT_EQ(inShadowBits, 0) << "the mirror path leaves marks where the shadows count";
      if (!bits.shared()) {
        EXPECT_GT(water, 0) << "the water is marked";
      }
      EXPECT_EQ([] { GLint m = 0; glGetIntegerv(GL_STENCIL_WRITEMASK, &m); return m; }() & 0xFF, 0xFF) << "the stencil's write mask is left whole";
    }
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), k.lighting) << k.what;
    EXPECT_EQ(glIsEnabled(GL_COLOR_MATERIAL), k.colorMaterial) << k.what;
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), k.cull) << k.what;
    EXPECT_EQ(glIsEnabled(GL_BLEND), k.blend) << k.what;
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), k.depth) << k.what;
    EXPECT_EQ(glIsEnabled(GL_STENCIL_TEST), k.stencil) << k.what;
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), k.texture2d) << k.what;
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP)) << k.what;
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL)) << k.what;
    for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE3}) {
      glActiveTexture(unit);
      glClientActiveTexture(unit);
      EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP)) << k.what << ", unit " << unit - GL_TEXTURE0;
      EXPECT_FALSE(glIsEnabled(GL_TEXTURE_1D)) << k.what << ", unit " << unit - GL_TEXTURE0;
      EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << k.what << ", unit " << unit - GL_TEXTURE0;
      GLint mode = 0;
      glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
      EXPECT_EQ(mode, GL_MODULATE) << k.what << ", unit " << unit - GL_TEXTURE0;
    }
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY})
      EXPECT_FALSE(glIsEnabled(array)) << k.what << ": client array " << array;
    GLint clientUnit = 0;
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &clientUnit);
    EXPECT_EQ(clientUnit, GL_TEXTURE0) << k.what;
    GLint unit = 0, depth = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(unit, GL_TEXTURE0) << k.what;
    EXPECT_EQ(depth, 1) << k.what << ": matrix pushes unbalanced";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << k.what;
  }
}

TEST_F(PassesGl, GridsTooSmallToWalkDrawNothing) {
  for (auto [lx, ly] : {std::pair{1, 6}, std::pair{3, 3}, std::pair{6, 2}}) {
    level small;
    gridcourse::build(small, lx, ly, gridcourse::uniform(4));
    camera();
    renderLevel2(small, view_, 0, 0, 0, 0, 0, false);
    renderLevel(small, view_, 0, 0, 0, 0, 0, true);
    renderLevel2reflectwateranimated(small, view_, 0, 0, 0, 0, 0, false, ZvVector(0, 0, 0));
    renderLevel2reflectwater0RoughShading(small, view_, 0, 0, 0, 0, 0, false, 0);
    EXPECT_EQ(lit(pixels()), 0) << lx << " x " << ly;
    EXPECT_FALSE(small.listMade || small.listMade0 || small.listMadeS) << lx << " x " << ly;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

TEST_F(PassesGl, MirroredPinAndBallsFollowTheViewsSwitches) {
  struct Case {
    const char* what;
    bool drawFlag;
    int type;
    bool viewLists;
    int players;
    bool finished[4];
    int flags, balls;
  };
  const Case cases[] = {
      {"pin shown, one ball", true, 0, true, 1, {}, 1, 1},
      {"pin hidden", false, 0, true, 1, {}, 0, 1},
      {"driving range shows the pin", false, 10, true, 1, {}, 1, 1},
      {"finished players have no ball", true, 0, true, 3, {false, true, false}, 1, 2},
      {"no view lists yet: no balls", true, 0, false, 2, {}, 1, 0},
      {"more players than balls", true, 0, true, 7, {}, 1, 4},
  };
  // The images are drawn once in each screen rectangle the water is gathered into: as many as
  // the first case draws pins (the camera stays the same).
  int rectangles = 0;
  for (const Case& k : cases) {
    view_.drawFlag = k.drawFlag;
    course_.type = k.type;
    view_.listMade = k.viewLists;
    view_.players = k.players;
    for (int i = 0; i < 4; ++i) view_.finished[i] = k.finished[i];
    view_.flagsDrawn = view_.ballsDrawn = 0;
    view_.flagAt = 10;
    view_.flagTarget = 100;
    view_.time3 = 0.1;
    camera();
    renderLevel2reflectwateranimated(course_, view_, 0.1, 0, 0, 0, 0, false, ZvVector(0, 0, 0));
    if (rectangles == 0) rectangles = view_.flagsDrawn;
    ASSERT_GT(rectangles, 0) << k.what << ": no water on the screen";
    EXPECT_EQ(view_.flagsDrawn, k.flags * rectangles) << k.what;
    EXPECT_EQ(view_.ballsDrawn, k.balls * rectangles) << k.what;
    if (k.flags) {
      EXPECT_GT(view_.flagAt, 10.0f) << k.what << ": the flag turns towards its target";
    }
    view_.reflection3 = false;
    view_.flagsDrawn = view_.ballsDrawn = 0;
    renderLevel2reflectwateranimated(course_, view_, 0.1, 0, 0, 0, 0, false, ZvVector(0, 0, 0));
    EXPECT_EQ(view_.flagsDrawn + view_.ballsDrawn, 0) << k.what << ": mirror images switched off";
    view_.reflection3 = true;
  }
  course_.type = 0;
}

// With the mirror images on, the water bed carries the sky's mirror image: the picture is the
// one the mirrored dome drawn over the bed gave, on a sky whose colours tell its directions apart
// and whose upper part lets a quarter of the bed show through (as the game's skies do), with the
// sky turned and the eye far from the dome's centre.
TEST_F(PassesGl, TheBedsSkyIsTheMirroredDomesPicture) {
  constexpr int W = 64, H = 32;
  std::vector<unsigned char> sky(W * H * 4);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      unsigned char* p = &sky[(static_cast<size_t>(y) * W + x) * 4];
      const double s = (x + 0.5) / W, t = (y + 0.5) / H;
      p[0] = static_cast<unsigned char>(127.5 + 120 * std::sin(6.2831853 * s));
      p[1] = static_cast<unsigned char>(127.5 + 120 * std::cos(6.2831853 * s));
      p[2] = static_cast<unsigned char>(20 + 220 * t);
      p[3] = t > 0.6 ? 191 : 255;
    }
  GLuint skyTexture = 0;
  glGenTextures(1, &skyTexture);
  glBindTexture(GL_TEXTURE_2D, skyTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, sky.data());
  view_.texture[kSlotSky] = skyTexture;
  view_.reflection3 = true;
  course_.skyRot = 35;
  auto picture = [&](bool skyInBed, bool mirror) {
    setSkyInWaterBed(skyInBed);
    view_.reflection3 = mirror;
    course_.resetListMade();
    std::vector<unsigned char> px;
    for (int frame = 0; frame < 2; ++frame) {  // the sky's list is made by the first
      camera();
      renderLevel2reflectwateranimated(course_, view_, 0, 0, 0, 0, 0, false, ZvVector(0, 0, 0));
      px = pixels();
    }
    return px;
  };
  const std::vector<unsigned char> dome = picture(false, true), bed = picture(true, true), none = picture(true, false);
  setSkyInWaterBed(true);
  view_.reflection3 = true;
  glDeleteTextures(1, &skyTexture);
  view_.texture[kSlotSky] = 0;
  EXPECT_GT(differing(dome, none), kSize * kSize / 10) << "the mirrored sky shows on the water";
  // Colour steps: the bed's colour is laid under the sky once instead of blended with it in the
  // frame buffer, and the cube map's texels lie where the dome's facets do not.
  constexpr int kSteps = 6;
  int beyond = 0;
  for (size_t i = 0; i < dome.size(); ++i) beyond += std::abs(static_cast<int>(dome[i]) - static_cast<int>(bed[i])) > kSteps;
  EXPECT_LE(beyond, kEdgeChannels) << "channels beyond " << kSteps << " steps of the mirrored dome's picture";
}
