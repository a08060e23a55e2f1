// Drawing in a real GL context: the golfer with its stencil shadow, the swing models, textures and
// the bitmap font. Pictures of the golfer are saved into the build tree for people to look at.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "assets/FontAtlas.h"
#include "assets/FontRaster.h"
#include "assets/ZvModelOBJ.h"
#include "assets/ZvTexture.h"
#include "assets/animatedModel.h"
#include "platform/resources.h"
#include "tests/support/gl_context.h"
#include "tests/support/test_support.h"

namespace {

// Every buffer and viewport here is sized from these: a colour read is 640 × 480 × 3 = 921600
// bytes, a stencil read 307200.
constexpr int kWidth = 640, kHeight = 480;

// All tests in the suite share one GL context, opened once before the first test and deleted after
// the last; if opening failed, every test stops at SetUp instead of issuing GL calls without a
// context.
class GlDraw : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    context = new testsupport::GlContext;
    ready = context->open(kWidth, kHeight);
  }
  static void TearDownTestSuite() {
    delete context;
    context = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(ready) << "no GL context (is an X display there?)";
    // glGetError hands back one recorded error per call, so it is called until GL_NO_ERROR;
    // without this an error left by an earlier test would fail this test's own
    // EXPECT_EQ(glGetError(), GL_NO_ERROR) checks.
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  static testsupport::GlContext* context;
  static bool ready;
};
testsupport::GlContext* GlDraw::context = nullptr;
bool GlDraw::ready = false;

// One unit a pixel, untextured and unlit, no depth test: where text is drawn.
void textSpace() {
  // glOrtho with the viewport's own size makes one unit one pixel with the origin at the bottom
  // left, so a raster position of (100, 200) lands on pixel column 100, row 200 counted from the
  // bottom.
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kWidth, 0, kHeight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
}

// Rows come back bottom row first, three bytes a pixel; a pack alignment of 1 keeps rows packed
// back to back, so the buffer size matches the read exactly whatever the width.
std::vector<uint8_t> readColour() {
  std::vector<uint8_t> px(kWidth * kHeight * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, px.data());
  return px;
}

// Of two pictures read by readColour: the bytes that differ, and the bytes of the first that
// are not black (its ink).
struct PictureDiff {
  size_t differ = 0, ink = 0;
};
// Counts bytes, not pixels, so one pixel whose three channels all differ adds 3; b must be at
// least as long as a.
PictureDiff comparePictures(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  PictureDiff d;
  for (size_t k = 0; k < a.size(); ++k) {
    d.differ += a[k] != b[k];
    d.ink += a[k] != 0;
  }
  return d;
}

// Counts pixels whose stencil value is not zero, whatever the value, so a pixel marked twice still
// counts once; the context needs a stencil buffer for this to mean anything.
int countStencil() {
  std::vector<uint8_t> st(kWidth * kHeight);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, st.data());
  int n = 0;
  for (uint8_t s : st) n += s != 0;
  return n;
}

void savePicture(const std::string& name) {
  std::vector<uint8_t> px = readColour();
  std::vector<uint8_t> flipped(px.size());
  // GL gives the bottom row first and PNG wants the top row first, so output row y takes row
  // kHeight - 1 - y: row 0 of the file is row 479 of the read.
  for (int y = 0; y < kHeight; ++y) {
    std::memcpy(&flipped[y * kWidth * 3], &px[(kHeight - 1 - y) * kWidth * 3], kWidth * 3);
  }
  // ASSETS_PICTURE_DIR comes from the build; the directory is created on each call, which does
  // nothing when it already exists.
  std::filesystem::create_directories(ASSETS_PICTURE_DIR);
  const std::string path = std::string(ASSETS_PICTURE_DIR) + "/" + name;
  stbi_write_png(path.c_str(), kWidth, kHeight, 3, flipped.data(), kWidth * 3);
}

// The world as the game draws it: y runs downwards, the models scaled by (3.25, -3.25, -3.25).
void beginScene(float eyeX, float eyeY, float eyeZ, float atX, float atY, float atZ) {
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0.55f, 0.7f, 0.9f, 1);
  glClearStencil(0);
  // The stencil is cleared to 0 along with colour and depth, so shadow marks start from an empty
  // buffer in each scene.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45, static_cast<double>(kWidth) / kHeight, 0.5, 500);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The up vector is (0, -1, 0) because y runs downwards; the ground drawn next is the plane y =
  // 0, 80 units square.
  gluLookAt(eyeX, eyeY, eyeZ, atX, atY, atZ, 0, -1, 0);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  glColor3f(0.3f, 0.62f, 0.25f);
  glBegin(GL_QUADS);
  glVertex3f(-40, 0, -40);
  glVertex3f(40, 0, -40);
  glVertex3f(40, 0, 40);
  glVertex3f(-40, 0, 40);
  glEnd();
  // The ball.
  glColor3f(1, 1, 1);
  GLUquadric* q = gluNewQuadric();
  glPushMatrix();
  // Negative y is up, so the ball's centre sits 0.08 above the ground and, with radius 0.08, the
  // ball rests on it.
  glTranslatef(0, -0.08f, 0);
  gluSphere(q, 0.08, 12, 8);
  glPopMatrix();
  gluDeleteQuadric(q);
  // w = 0 makes a directional light; given after gluLookAt, its direction is taken in world space.
  // Lighting itself stays off here; drawModels turns it on.
  const float light[4] = {-0.6f, -1.0f, 0.3f, 0};
  const float ambient[4] = {0.45f, 0.45f, 0.45f, 1}, diffuse[4] = {0.75f, 0.75f, 0.75f, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glEnable(GL_LIGHT0);
  // GL_NORMALIZE rescales normals to unit length, which the 3.25 model scale would otherwise
  // change, and with it the lit brightness.
  glEnable(GL_NORMALIZE);
}

void drawModels(std::initializer_list<ZvModelOBJ*> models) {
  // The shared frame counter is advanced once per call, before any model renders, as the tests
  // also do by hand before their direct renderModel calls.
  ++ZvModelOBJFrameOn;
  glEnable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 1);
  // renderModel is fed from client arrays, so the vertex, texture coordinate and normal arrays are
  // enabled first; lighting and texturing are left on for the caller.
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  for (ZvModelOBJ* m : models) m->renderModel(false, false);
  ZvModelOBJUnscaleTextures();
}

// Declared ahead because drawShadows calls it and it is defined below.
void darkenShadow();

// Prep and finish are called on the first model only, around every model's shadow; the list must
// not be empty since its first element is dereferenced. The stencil is counted before darkening,
// which only reads it, so the value returned is the number of marked pixels.
int drawShadows(std::initializer_list<ZvModelOBJ*> models) {
  glClear(GL_STENCIL_BUFFER_BIT);
  (*models.begin())->shadowPrep();
  for (ZvModelOBJ* m : models) m->renderShadow();
  (*models.begin())->shadowFinish();
  const int marked = countStencil();
  darkenShadow();
  return marked;
}

// Darkens what lies in shadow, as the frame drawing does.
void darkenShadow() {
  glEnable(GL_STENCIL_TEST);
  // Passes only where the stencil is not 0, the pixels the shadow pass marked; KEEP leaves those
  // marks in place for later reads.
  glStencilFunc(GL_NOTEQUAL, 0, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  // Depth test off so the full-screen rectangle is never hidden by the scene's depth.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Both matrices are pushed and set to identity so the rectangle from -1 to 1 covers the whole
  // viewport in clip space; the pops give the scene's camera back.
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // With alpha 0.45 blended over, a marked pixel keeps 55 % of its colour: a red of 200 becomes
  // 110.
  glColor4f(0, 0, 0, 0.45f);
  glRectf(-1, -1, 1, 1);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  // Leaves depth test on and stencil, blending, lighting and texturing off.
  glEnable(GL_DEPTH_TEST);
}

struct GolferSet {
  std::unique_ptr<ZvModelOBJ> golfer, club;
};

GolferSet loadGolfer(const char* clubModel, const char* clubTexture) {
  // The class-wide shadow switch and light source are set before the models are made. y runs
  // downwards, so the source at y = -2000 is high above the ground, 500 along z.
  ZvModelOBJShadow = true;
  ZvModelOBJShadowSource = ZvVector(0, -2000, 500);
  GolferSet s;
  s.golfer = std::make_unique<ZvModelOBJ>("Golfer", 0, "Golfer.png", false, false);
  s.club = std::make_unique<ZvModelOBJ>(clubModel, 1, clubTexture, true, false);
  for (ZvModelOBJ* m : {s.golfer.get(), s.club.get()}) {
    // The scale (3.25, -3.25, -3.25) flips y and z so the models stand in the downward-y world
    // that beginScene sets up.
    m->changeGlobalScale(ZvVector(3.25f, -3.25f, -3.25f), true, false);
    m->cullMode = 0;
  }
  return s;
}

TEST_F(GlDraw, GolferWithStencilShadowAndPictures) {
  GolferSet s = loadGolfer("ClubIron", "Iron.png");
  ASSERT_TRUE(s.golfer->isLoaded());
  ASSERT_TRUE(s.club->isLoaded());
  s.golfer->setAnimationTarget("GolferIronFull", false);
  s.club->setAnimationTarget("ClubIronFull", false);
  struct Shot {
    const char* name;
    float time;
  } shots[] = {{"address", 0}, {"top", 0.75f}, {"impact", 1.01f}, {"finish", 1.5f}};
  float now = 0;
  for (const Shot& shot : shots) {
    // animateModel takes the time since its previous call, so each shot advances by the
    // difference: from top to impact is 1.01 - 0.75 = 0.26.
    for (ZvModelOBJ* m : {s.golfer.get(), s.club.get()}) m->animateModel(shot.time - now);
    now = shot.time;
    // Each shot is drawn from two cameras, eight pictures in all; the shadow count is checked only
    // from the front.
    for (int view = 0; view < 2; ++view) {
      if (view == 0) {
        beginScene(-7.5f, -3.4f, -0.5f, 1.6f, -2.8f, -0.5f);  // facing the golfer
      } else {
        beginScene(1.6f, -3.6f, 11.0f, 1.2f, -2.8f, 0.0f);  // behind, down the line
      }
      drawModels({s.golfer.get(), s.club.get()});
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
      // drawShadows darkens the picture before savePicture reads it, so the saved pictures show
      // the shadow.
      const int marked = drawShadows({s.golfer.get(), s.club.get()});
      if (view == 0) {
        EXPECT_GT(marked, 2000) << shot.name;
      }
      savePicture(std::string("golfer_") + shot.name + (view ? "_behind" : "_front") + ".png");
    }
  }
  // With shadows off nothing reaches the stencil buffer.
  beginScene(-7.5f, -3.4f, -0.5f, 1.6f, -2.8f, -0.5f);
  drawModels({s.golfer.get()});
  // Shadows are switched off after the golfer is drawn; prep, render and finish must then leave
  // the stencil empty. The switch is set back on so later tests find it on.
  ZvModelOBJShadow = false;
  glClear(GL_STENCIL_BUFFER_BIT);
  s.golfer->shadowPrep();
  s.golfer->renderShadow();
  s.golfer->shadowFinish();
  EXPECT_EQ(countStencil(), 0);
  ZvModelOBJShadow = true;
}

TEST_F(GlDraw, TexturesLoadedWithAContextHaveTheirNamesAtOnce) {
  ZvModelOBJ driver("ClubDriver", 0, "Driver.png", true, false);
  ASSERT_TRUE(driver.isLoaded());
  // With a current context the texture name exists right after loading; the wood is expected to
  // get the next name, driver + 1, while textureName keeps the first.
  const int driverTexture = driver.textureName;
  EXPECT_NE(driverTexture, 0);
  ASSERT_TRUE(driver.loadOwnTexture("Wood.png", true));
  EXPECT_EQ(driver.textureCount, 2);
  EXPECT_EQ(static_cast<int>(driver.ownTextureName(1)), driverTexture + 1);  // the wood follows the driver
  EXPECT_EQ(driver.textureName, driverTexture);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlDraw, AllClubsSwingPicture) {
  const char* names[4][3] = {{"ClubDriver", "Driver.png", "GolferDriveFull"},
                             {"ClubIron", "Iron.png", "GolferIronFull"},
                             {"ClubWedge", "Wedge.png", "GolferWedgeFull"},
                             {"ClubPutter", "Putter.png", "GolferPuttFull"}};
  for (auto& n : names) {
    // Each round loads a fresh golfer and club and frees them at the end of the round; the club's
    // animation name is its model name plus Full, e.g. ClubDriverFull.
    GolferSet s = loadGolfer(n[0], n[1]);
    ASSERT_TRUE(s.club->isLoaded()) << n[0];
    s.golfer->setAnimationTarget(n[2], false);
    s.club->setAnimationTarget((std::string(n[0]) + "Full").c_str(), false);
    beginScene(-7.5f, -3.4f, -0.5f, 1.6f, -2.8f, -0.5f);
    drawModels({s.golfer.get(), s.club.get()});
    savePicture(std::string("address_") + n[0] + ".png");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

TEST_F(GlDraw, SwingModelsDrawAndMarkTheirShadow) {
  // A 74-slot texture table, all names 0 except slots 14-17 and 25; the view keeps a pointer into
  // it, so it must not be resized while the models render.
  std::vector<unsigned int> table(74, 0);
  // Texture slots 14-17 and 25 as the view would fill them, plain colours here.
  const uint8_t colours[5][4] = {{200, 200, 210, 255}, {60, 60, 70, 255}, {180, 180, 190, 255}, {20, 20, 20, 255},
                                 {40, 40, 50, 255}};
  const int slots[5] = {14, 15, 16, 17, 25};
  // owned keeps the 1 × 1 textures alive until the test ends, so the names copied into the table
  // keep naming them.
  std::vector<std::unique_ptr<ZvTexture>> owned;
  for (int i = 0; i < 5; ++i) {
    auto t = std::make_unique<ZvTexture>();
    ASSERT_NE(t->initWithData(colours[i], 1, 1, 1, CGSize{1, 1}), nullptr);
    table[slots[i]] = t->name();
    owned.push_back(std::move(t));
  }
  animatedModelView view;
  view.texture = table.data();
  view.textureCount = 74;
  view.shadowAnimated = true;
  for (const char* name : {"Iron", "Driver", "Putter"}) {
    animatedModel m;
    const auto path = platform::resourcePath(platform::Game::Tarnwick, name, "txt");
    ASSERT_TRUE(m.loadModel(path.c_str(), 0.33f)) << name;
    m.zeroTime();
    // Moves to 0.99, three times the 0.33 given to loadModel.
    m.interpolate(0.33 * 3);
    beginScene(-7.5f, -3.4f, -0.5f, 1.6f, -2.8f, -0.5f);
    glEnable(GL_TEXTURE_2D);
    const float lp[4] = {0, -1, 0, 0};
    // Only the Driver gets -1.05 in this argument, the others -0.55. shadowAnimated is set on the
    // view, and the stencil check below expects this call alone to mark the shadow.
    m.render(0, 0, -0.08f, 0, std::string(name) == "Driver" ? -1.05f : -0.55f, 0, 180, 0, 0.7f, lp, view);
    EXPECT_GT(countStencil(), 100) << name;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Darkened only after counting, so the count is the marks render left.
    darkenShadow();
    savePicture(std::string("swing_") + name + ".png");
  }
}

// A small two-key box in a folder of its own.
std::unique_ptr<ZvModelOBJ> loadSmallBox(bool animated) {
  // Each kind gets its own folder so the still and the animated box never share files; both keys,
  // Box0 and Box1, hold the same cube of eight corners and twelve triangles.
  const auto dir = testsupport::freshDir(animated ? "box-animated" : "box-still");
  const std::string box =
      "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
      "f 1 3 2\nf 1 4 3\nf 5 6 7\nf 5 7 8\nf 1 2 6\nf 1 6 5\nf 4 8 7\nf 4 7 3\nf 1 5 8\nf 1 8 4\nf 2 3 7\nf 2 7 6\n";
  testsupport::writeFile(dir / "Box0.obj", box);
  testsupport::writeFile(dir / "Box1.obj", box);
  if (animated) testsupport::writeFile(dir / "Box.txt", "1 1.0\nBox 2 0\n0 0\n1 0\n");
  // The variable holds until the function returns; the model in the return statement is built
  // before the ScopedEnv is destroyed, so loading sees the box folder.
  testsupport::ScopedEnv resources("TARNWICK_RESOURCES", dir.string());
  ZvModelOBJShadow = true;
  return std::make_unique<ZvModelOBJ>("Box", 0, 0, false);
}

TEST_F(GlDraw, BufferDecisionsAndRenderState) {
  auto still = loadSmallBox(false);
  auto moving = loadSmallBox(true);
  ASSERT_TRUE(still->isLoaded());
  ASSERT_TRUE(moving->isLoaded());
  beginScene(0, -3, -8, 0, 0, 0);
  drawModels({still.get()});
  EXPECT_TRUE(still->useBuffer);  // no animations: from the buffer at once

  // Moving: drawn from memory; at rest: once more from memory (the buffer is sent), then the buffer.
  std::vector<bool> fromBuffer;
  // Frames 0 and 1 animate, so the model draws from memory; frame 2 is at rest but still from
  // memory while the buffer is sent; frames 3 and 4 draw from the buffer, hence false, false,
  // false, true, true.
  for (int frame = 0; frame < 5; ++frame) {
    if (frame < 2) moving->animateModel(0.1f);
    drawModels({moving.get()});
    fromBuffer.push_back(moving->useBuffer);
  }
  EXPECT_EQ(fromBuffer, (std::vector<bool>{false, false, false, true, true}));
  EXPECT_FALSE(moving->bufferDirty);

  // Tinted drawing leaves the grey colour and no blending behind; untextured models switch
  // texturing back on.
  ++ZvModelOBJFrameOn;
  glEnable(GL_LIGHTING);
  moving->renderModel(false, true);
  float colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[0], 0.75f);
  EXPECT_FLOAT_EQ(colour[3], 1.0f);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  ZvModelOBJUnscaleTextures();

  // An invisible model draws nothing.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  // Cleared to black with a white, untextured, unlit colour set, so any fragment the invisible
  // model drew would leave a nonzero byte.
  glColor3f(1, 1, 1);
  still->visible = false;
  ++ZvModelOBJFrameOn;
  still->renderModel(false, false);
  const auto px = readColour();
  int lit = 0;
  for (uint8_t v : px) lit += v != 0;
  EXPECT_EQ(lit, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlDraw, StillModelsReuseTheirShadowVolume) {
  auto box = loadSmallBox(false);
  ASSERT_TRUE(box->isLoaded());
  ZvModelOBJShadow = true;
  ZvModelOBJShadowSource = ZvVector(0, -2000, 500);
  box->translation = ZvVector(0, -3, 0);
  beginScene(0, -3, -12, 0, -1, 0);
  drawModels({box.get()});
  const int first = drawShadows({box.get()});
  EXPECT_GT(first, 0);
  EXPECT_TRUE(box->shadowCached[0]);
  const int walls = box->shadowVolumeTriangles[0];
  EXPECT_GT(walls, 0);
  // Each wall triangle takes 9 floats, three corners of three coordinates, so walls * 9 copies the
  // whole volume before the second frame.
  std::vector<float> volume(box->shadowVolume[0], box->shadowVolume[0] + walls * 9);
  beginScene(0, -3, -12, 0, -1, 0);
  drawModels({box.get()});
  // The second frame must mark the same number of pixels and leave the volume's floats unchanged.
  EXPECT_EQ(drawShadows({box.get()}), first);
  EXPECT_EQ(std::vector<float>(box->shadowVolume[0], box->shadowVolume[0] + walls * 9), volume);
  // The class-wide light is the same after the call.
  EXPECT_FLOAT_EQ(ZvModelOBJShadowSource.y, -2000.0f);
  EXPECT_FLOAT_EQ(ZvModelOBJShadowSource.z, 500.0f);
}

TEST_F(GlDraw, TexturesUploadWithoutErrors) {
  // Odd widths in RGB need an unpack alignment of 1.
  assets::Image rgb;
  // A row of 5 RGB pixels is 15 bytes, not a multiple of 4, so the default unpack alignment of 4
  // would skew the rows.
  rgb.width = 5;
  rgb.height = 3;
  rgb.channels = 3;
  rgb.pixels.assign(5 * 3 * 3, 128);
  for (bool mip : {false, true}) {
    ZvTexture t;
    t.initWithImage(rgb, mip);
    EXPECT_FALSE(t.uploadPending());  // a context is current: uploaded at once
    EXPECT_NE(t.name(), 0u);
    GLint minFilter = 0;
    // Reads the filter of whatever texture is bound now, so this relies on initWithImage leaving
    // its texture bound.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  // Raw uploads by format code; the binding before is restored.
  GLuint before = 0;
  glGenTextures(1, &before);
  glBindTexture(GL_TEXTURE_2D, before);
  std::vector<uint8_t> pixels(128 * 64 * 4, 200);
  for (int code : {1, 2, 3}) {
    SCOPED_TRACE(code);
    ZvTexture t;
    // Format codes 1 to 3 each take 128 × 64 pixels holding a 100 × 50 image; the binding made
    // before the loop is expected to be bound again after each upload.
    ASSERT_NE(t.initWithData(pixels.data(), code, 128, 64, CGSize{100, 50}), nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), before);
    // Coordinates reach 100 / 128 = 0.78125 across and 50 / 64 = 0.78125 down, printed to two
    // places as 0.78.
    EXPECT_FLOAT_EQ(t.maxS(), 0.78125f);
    EXPECT_FLOAT_EQ(t.maxT(), 0.78125f);
    EXPECT_NE(t.description().find("Dimensions = 128x64 | Coordinates = (0.78, 0.78)"), std::string::npos);
  }
  ZvTexture unknown;
  // Code 7 is expected to fail: nullptr back and no texture name.
  EXPECT_EQ(unknown.initWithData(pixels.data(), 7, 128, 64, CGSize{100, 50}), nullptr);
  EXPECT_EQ(unknown.name(), 0u);
  glDeleteTextures(1, &before);
}

TEST_F(GlDraw, TextLineFromFontLists) {
  auto font = ZvFont::fontWithName("Courier-Bold", 15);
  ASSERT_NE(font, nullptr);
  // 95 lists, one for each character from 32, the space, up to 126.
  const GLuint base = glGenLists(95);
  ASSERT_TRUE(font->makeGLDisplayListFirst(32, 95, base));
  // While a list is being compiled the build refuses.
  glNewList(glGenLists(1), GL_COMPILE);
  EXPECT_FALSE(font->makeGLDisplayListFirst(32, 95, base));
  glEndList();

  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kWidth, 0, kHeight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glColor3f(1, 1, 1);
  glRasterPos2i(100, 200);
  const char* text = "Tarnwick 18";
  // Character code c calls list base - 32 + c, so the space, 32, calls base and 'T', 84, calls
  // base + 52.
  glListBase(base - 32);
  glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_UNSIGNED_BYTE, text);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  const std::vector<uint8_t> px = readColour();
  int inside = 0, outside = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Only the red channel is tested; pixels under 128 count as background.
      if (px[(y * kWidth + x) * 3] < 128) continue;
      // The box runs from x 100 to 231 and from y 195 to 225, so ink reaching below the baseline
      // at 200 still falls inside.
      const bool inBox = x >= 100 && x < 100 + 11 * 12 && y >= 195 && y < 200 + 26;
      (inBox ? inside : outside) += 1;
    }
  }
  EXPECT_GT(inside, 150);
  EXPECT_EQ(outside, 0);
  glDeleteLists(base, 95);
}

// The atlas lays exactly the pixels the bitmap lists lay, in the raster colour, and leaves the
// raster position where they leave it, wherever the position falls within a pixel.
TEST_F(GlDraw, AtlasTextMatchesTheBitmapLists) {
  // Two sizes, each compared between its own display lists and its own atlas.
  for (double size : {15.0, 36.0}) {
    auto font = ZvFont::fontWithName("Courier-Bold", size);
    ASSERT_NE(font, nullptr);
    const GLuint base = glGenLists(95);
    ASSERT_TRUE(font->makeGLDisplayListFirst(32, 95, base));
    ZvFontAtlas atlas;
    ASSERT_TRUE(atlas.build(*font, 32, 95));
    textSpace();
    const std::string text = "Hole 4, 571/571 Yards {Par 5} ~|`";
    struct Place {
      float x, y;
      float colour[3];
    };
    const Place places[] = {
        {100, 200, {1, 1, 1}}, {10.5f, 20.25f, {1, 0.5f, 0}}, {33.7f, 301.9f, {0, 1, 1}}, {600, 460, {1, 1, 0}}};
    for (const Place& at : places) {
      GLfloat viaLists[4], viaAtlas[4];
      auto drawWith = [&](bool useAtlas, GLfloat after[4]) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3fv(at.colour);
        // The colour set just before glRasterPos becomes the raster colour; the grey set after
        // changes only the current colour, which both paths must ignore.
        glRasterPos2f(at.x, at.y);
        glColor3f(0.2f, 0.2f, 0.2f);  // the raster colour, not the current one, is the text's
        if (useAtlas) {
          atlas.draw(text);
        } else {
          glListBase(base - 32);
          glCallLists(static_cast<GLsizei>(text.size()), GL_UNSIGNED_BYTE, text.data());
        }
        // Reads where each path leaves the raster position; only x and y are compared below.
        glGetFloatv(GL_CURRENT_RASTER_POSITION, after);
        return readColour();
      };
      const std::vector<uint8_t> lists = drawWith(false, viaLists);
      const std::vector<uint8_t> quads = drawWith(true, viaAtlas);
      // Identical bytes together with more than 100 ink bytes make sure the match is not between
      // two empty pictures.
      const auto [differ, ink] = comparePictures(lists, quads);
      EXPECT_GT(ink, 100u) << size << " at " << at.x << ", " << at.y;
      EXPECT_EQ(differ, 0u) << size << " at " << at.x << ", " << at.y;
      EXPECT_FLOAT_EQ(viaAtlas[0], viaLists[0]);
      EXPECT_FLOAT_EQ(viaAtlas[1], viaLists[1]);
    }
    // A position outside the view is invalid: neither draws anything.
    glClear(GL_COLOR_BUFFER_BIT);
    // x = -50 is left of the view, so the raster position is invalid and the atlas must draw
    // nothing.
    glRasterPos2f(-50, 10);
    atlas.draw(text);
    for (uint8_t v : readColour()) ASSERT_EQ(v, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteLists(base, 95);
  }
}

// A line drawn from its kept image lays exactly the pixels the glyph quads lay and moves the raster
// position as far: made afresh, drawn again from the kept image (elsewhere, in another colour),
// after many other lines have taken the kept places, across wide gaps of spaces, running off the
// view's edge, with no ink at all, and under a scissor of the caller's own, which it leaves as it
// was.
TEST_F(GlDraw, KeptLineMatchesTheGlyphQuads) {
  for (double size : {15.0, 36.0}) {
    auto font = ZvFont::fontWithName("Courier-Bold", size);
    ASSERT_NE(font, nullptr);
    ZvFontAtlas atlas;
    ASSERT_TRUE(atlas.build(*font, 32, 95));
    textSpace();
    struct Case {
      std::string text;
      float x, y;
      float colour[3];
      bool scissor;
    };
    const std::string hole = "Hole 4, 571/571 Yards {Par 5} ~|`";
    const Case cases[] = {
        {hole, 100, 200, {1, 1, 1}, false},
        {"  1. Ann        +2     74   ", 10.5f, 20.25f, {1, 0.5f, 0}, false},
        {"i          j", 33.7f, 301.9f, {0, 1, 1}, false},
        {hole, 601.5f, 3.5f, {0.3f, 0.6f, 0.9f}, false},
        {"     ", 600, 460, {1, 1, 0}, false},
        {hole, 250.2f, 120.8f, {0.5f, 1, 0.25f}, true},
    };
    // Round 0 draws each line when nothing is kept yet; round 1 first draws 100 other lines so
    // every kept place has been taken before the cases repeat.
    for (int round = 0; round < 2; ++round) {
      if (round == 1) {
        // Enough other lines to take every kept place.
        glRasterPos2f(0, 0);
        for (int k = 0; k < 100; ++k) atlas.drawLine("other line " + std::to_string(k));
      }
      for (const Case& c : cases) {
        GLfloat viaQuads[4], viaLine[4];
        auto drawWith = [&](bool line, GLfloat after[4]) {
          glClearColor(0, 0, 0, 1);
          glClear(GL_COLOR_BUFFER_BIT);
          if (c.scissor) {
            glEnable(GL_SCISSOR_TEST);
            // The scissor box starts at (260, 100); drawLine must leave the test enabled and the
            // box's corner as set.
            glScissor(260, 100, 200, 200);
          }
          glColor3fv(c.colour);
          glRasterPos2f(c.x, c.y);
          glColor3f(0.2f, 0.2f, 0.2f);
          if (line)
            atlas.drawLine(c.text);
          else
            atlas.draw(c.text);
          glGetFloatv(GL_CURRENT_RASTER_POSITION, after);
          GLint box[4];
          glGetIntegerv(GL_SCISSOR_BOX, box);
          EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), c.scissor ? GL_TRUE : GL_FALSE);
          if (c.scissor) {
            EXPECT_EQ(box[0], 260);
            EXPECT_EQ(box[1], 100);
          }
          // Scissor off and back to the full view before reading, so the next draw starts clean
          // whatever this one did.
          glDisable(GL_SCISSOR_TEST);
          glScissor(0, 0, kWidth, kHeight);
          return readColour();
        };
        const std::vector<uint8_t> quads = drawWith(false, viaQuads);
        const std::vector<uint8_t> line = drawWith(true, viaLine);
        const auto [differ, ink] = comparePictures(quads, line);
        // A text of spaces only must leave at most 100 ink bytes; any other case must leave more.
        const bool blank = c.text.find_first_not_of(' ') == std::string::npos;
        EXPECT_EQ(ink > 100u, !blank) << size << " '" << c.text << "' round " << round;
        EXPECT_EQ(differ, 0u) << size << " '" << c.text << "' round " << round;
        EXPECT_FLOAT_EQ(viaLine[0], viaQuads[0]) << c.text;
        EXPECT_FLOAT_EQ(viaLine[1], viaQuads[1]) << c.text;
      }
    }
    // A position outside the view is invalid: nothing is drawn.
    glClear(GL_COLOR_BUFFER_BIT);
    glRasterPos2f(-50, 10);
    atlas.drawLine(hole);
    for (uint8_t v : readColour()) ASSERT_EQ(v, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

// The line's image holds every ink texel of its glyphs inside its spans, ink apart by the gap or
// more in separate spans, and nothing for a line of spaces.
TEST(LineImage, SpansHoldAllTheInkAndSplitAtWideGaps) {
  auto font = ZvFont::fontWithName("Courier-Bold", 15.0);
  ASSERT_NE(font, nullptr);
  std::vector<ZvGlyphImage> images(95);
  for (int k = 0; k < 95; ++k) ASSERT_TRUE(font->glyphImage(static_cast<uint16_t>(32 + k), images[static_cast<size_t>(k)]));
  const ZvAtlasLayout atlas = ZvAtlasLayout::make(images, 32);
  // cell is the width of the image of 'a'; the gap given to make below is two of those.
  const int cell = atlas.glyph('a')->width;
  struct Case {
    std::string text;
    size_t spans;
  };
  // With a gap of two cells, one space between a and b stays in one span while six spaces split
  // them into two; empty text and all-space text give no spans.
  const Case cases[] = {{"", 0}, {"    ", 0}, {"ab", 1}, {"a b", 1}, {"a      b", 2}, {"  1. Ann     +2  ", 2}};
  for (const Case& c : cases) {
    const ZvLineImage img = ZvLineImage::make(atlas, c.text, 2 * cell);
    // The image is expected to be as wide as the text's length times the cell, and 0 wide for
    // empty text.
    EXPECT_EQ(img.width, c.text.empty() ? 0 : static_cast<int>(c.text.size()) * cell) << c.text;
    EXPECT_EQ(img.spans.size(), c.spans) << c.text;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        // Every texel with ink must lie in exactly one span: none would mean ink lost, two would
        // mean spans overlapping on it.
        if (img.alpha[static_cast<size_t>(y * img.width + x)] == 0) continue;
        int in = 0;
        for (const ZvLineImage::Span& s : img.spans) in += x >= s.x0 && x < s.x1 && y >= s.y0 && y < s.y1;
        EXPECT_EQ(in, 1) << c.text << " at " << x << ", " << y;
      }
  }
}

}  // namespace
