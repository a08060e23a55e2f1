// The view in a real window under Xvfb: windowed and full screen, every texture, several holes,
// and graphics reloads and new views that give back what they made.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <unistd.h>

#include <vector>

#include "tests/view/view_harness.h"
#include "view/gl/GLRenderer.h"
#include "view/state/texture_slots.h"

namespace {

// Resident memory after the allocators gave back what they only keep cached (the driver's
// threads have arenas of their own that otherwise hold freed blocks).
long residentKiB() {
  malloc_trim(0);
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct WindowRound {
  explicit WindowRound(view::GameOptions o = {}) : options(o) {
    h.sounds.failMissingFiles = false;
    h.renderer = std::make_unique<view::GLRenderer>();
    std::string error;
    window = platform::GameWindow::open(view::glView::createPixelFormat(options), &obtained, &error);
    if (!window) std::fprintf(stderr, "no window: %s\n", error.c_str());
  }
  std::unique_ptr<view::glView> makeView() { return view::glView::create(h.services(window.get()), options); }

  view::GameOptions options;
  ViewHarness h{"gl"};
  platform::PixelFormatObtained obtained;
  std::unique_ptr<platform::GameWindow> window;
};

void expectTextures(const view::glView& v) {
  for (int slot = 0; slot < kTextureSlots; ++slot)
    if (v.mode[slot] != view::kModeNone && v.mode[slot] != view::kModeCubeFace) {
      EXPECT_TRUE(glIsTexture(v.texture[slot])) << "slot " << slot;
    }
}

}  // namespace

TEST(ViewWindow, OpensWindowedWithEveryTextureAndNoGLError) {
  WindowRound r;
  ASSERT_TRUE(r.window);
  auto v = r.makeView();
  ASSERT_TRUE(v);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_TRUE(v->levelLoaded);
  expectTextures(*v);
  EXPECT_TRUE(glIsTexture(v->texture[view::kHoleMapSlot]));
  EXPECT_FALSE(v->isFullScreen());
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  int w = 0, hgt = 0;
  r.window->drawableSize(w, hgt);
  EXPECT_EQ(viewport[2], w);
  EXPECT_EQ(viewport[3], hgt);
  EXPECT_TRUE(v->loadingLine.rfind("Loading...", 0) == 0);
  EXPECT_TRUE(r.h.alerts.shown.empty());
}

TEST(ViewWindow, FullScreenAndBackOnTheSameContext) {
  view::GameOptions o;
  o.fullscreen = true;
  WindowRound r(o);
  ASSERT_TRUE(r.window);
  auto v = r.makeView();
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->isFullScreen());
  EXPECT_TRUE(r.window->isFullScreen());
  const unsigned grass = v->texture[0];
  EXPECT_TRUE(v->setFullScreen(false, 1024, 768));
  EXPECT_FALSE(v->isFullScreen());
  EXPECT_FALSE(r.window->isFullScreen());
  EXPECT_TRUE(glIsTexture(grass));  // the same context keeps its textures
  EXPECT_TRUE(v->setFullScreen(true, 1024, 768));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A graphics reload (quality, reflections, rough shading, anisotropy switched in a round) keeps
// the hole's fog as the hole's set-up chose it: the fog option off or the evening keep it off.
TEST(ViewWindow, AGraphicsReloadKeepsTheHolesFogChoice) {
  WindowRound r;
  ASSERT_TRUE(r.window);
  auto v = r.makeView();
  ASSERT_TRUE(v);
  const struct {
    bool option;
    int timeOfDay;
    bool fog;
  } cases[] = {{true, 0, true}, {false, 0, false}, {true, 1, false}, {false, 1, false}};
  for (const auto& c : cases) {
    v->fog[v->levelNumber] = 0.5f;  // a foggy hole
    v->fod[v->levelNumber] = 300;
    v->fogOnOption = c.option;
    v->tod = c.timeOfDay;
    v->applyHoleFog(true);  // as the hole's set-up does
    ASSERT_EQ(v->fogOn, c.fog) << "option " << c.option << " time " << c.timeOfDay;
    v->reloadGraphics();
    EXPECT_EQ(v->fogOn, c.fog) << "after a reload: option " << c.option << " time " << c.timeOfDay;
  }
}

// The golfer and club models are made anew by a graphics reload; they must keep where they stood
// and the pose of the club in hand, else the club hangs beside the golfer's hands until the next
// shot.
TEST(ViewWindow, AGraphicsReloadKeepsTheGolferHoldingTheClub) {
  WindowRound r;
  ASSERT_TRUE(r.window);
  auto v = r.makeView();
  ASSERT_TRUE(v);
  ASSERT_FALSE(v->clubGolfer);
  for (int club : {0, v->numberOfClubs - 1}) {
    SCOPED_TRACE(club);
    v->currentClub = club;
    v->transitionGolfer();
    const int m = v->clubModelOn;
    ASSERT_TRUE(v->golferOBJ && v->clubOBJ[m]);
    // Where the frame step put them for the address.
    v->golferOBJ->translation = v->clubOBJ[m]->translation = ZvVector(12.5f, -3.0f, 40.25f);
    v->golferOBJ->axisRotation = v->clubOBJ[m]->axisRotation = ZvVector(0.1f, -0.99f, 0.0f);
    v->golferOBJ->axisAngle = v->clubOBJ[m]->axisAngle = 215;
    const std::string golferPose = v->golferOBJ->targetName, clubPose = v->clubOBJ[m]->targetName;
    const int golferAnimation = v->golferOBJ->currentAnimation, clubAnimation = v->clubOBJ[m]->currentAnimation;
    v->reloadGraphics();
    ASSERT_EQ(v->clubModelOn, m);
    for (const ZvModelOBJ* model : {v->golferOBJ.get(), v->clubOBJ[m].get()}) {
      EXPECT_FLOAT_EQ(model->translation.x, 12.5f);
      EXPECT_FLOAT_EQ(model->translation.z, 40.25f);
      EXPECT_FLOAT_EQ(model->axisRotation.y, -0.99f);
      EXPECT_FLOAT_EQ(model->axisAngle, 215);
    }
    EXPECT_EQ(std::string(v->golferOBJ->targetName), golferPose);
    EXPECT_EQ(std::string(v->clubOBJ[m]->targetName), clubPose);
    EXPECT_EQ(v->golferOBJ->currentAnimation, golferAnimation);
    EXPECT_EQ(v->clubOBJ[m]->currentAnimation, clubAnimation);
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(ViewWindow, SetsUpHolesOfSeveralCourses) {
  WindowRound r;
  ASSERT_TRUE(r.window);
  auto v = r.makeView();
  ASSERT_TRUE(v);
  const struct {
    int course, hole;
  } holes[] = {{3, 1}, {27, 5}, {50, 12}, {9, 14}, {34, 18}};
  for (const auto& c : holes) {
    v->course = c.course;
    v->levelNumber = c.hole;
    ASSERT_TRUE(v->newLevel()) << c.course << "-" << c.hole;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.course << "-" << c.hole;
    v->reshape();
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // Far plane 5400 on course 27, 1800 elsewhere: m[10] = -(f + n) / (f - n).
    const float f = c.course == 27 ? 5400.0f : 1800.0f;
    EXPECT_NEAR(projection[10], -(f + 0.1f) / (f - 0.1f), 1e-4);
  }
}

TEST(ViewWindow, GraphicsReloadsAndNewViewsGiveBackWhatTheyMade) {
  WindowRound r;
  ASSERT_TRUE(r.window);
  {
    auto v = r.makeView();
    ASSERT_TRUE(v);
    for (int k = 0; k < 2; ++k) v->reloadGraphics();  // warm-up: driver caches settle
    const long before = residentKiB();
    for (int k = 0; k < 6; ++k) {
      unsigned old[kTextureSlots];
      std::copy(std::begin(v->texture), std::end(v->texture), old);
      const unsigned oldFont = v->base;
      v->reloadGraphics();
      for (int slot = 0; slot < kTextureSlots; ++slot) {
        if (old[slot] != 0 && std::find(std::begin(v->texture), std::end(v->texture), old[slot]) == std::end(v->texture)) {
          EXPECT_FALSE(glIsTexture(old[slot])) << "slot " << slot << " reload " << k;
        }
      }
      if (oldFont != v->base) {
        EXPECT_FALSE(glIsList(oldFont));
      }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const long grown = residentKiB() - before;
    EXPECT_LT(grown, 24 * 1024) << "resident memory grew by " << grown << " KiB over six reloads";
  }
  // A view that kept its textures would hold some 20 MB of them: six views would grow by 100 MB.
  for (int k = 0; k < 3; ++k) r.makeView();
  const long before = residentKiB();
  unsigned lastGrass = 0;
  for (int k = 0; k < 6; ++k) {
    auto v = r.makeView();
    ASSERT_TRUE(v);
    lastGrass = v->texture[0];
  }
  EXPECT_FALSE(glIsTexture(lastGrass));
  const long grown = residentKiB() - before;
  EXPECT_LT(grown, 16 * 1024) << "resident memory grew by " << grown << " KiB over six views";
}

TEST(ViewWindow, PrintedTextLeavesInkAndAnEmptyFormatNone) {
  WindowRound r;
  ASSERT_TRUE(r.window);
  auto v = r.makeView();
  ASSERT_TRUE(v);
  auto inkAfter = [&](auto print) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    glRasterPos2f(-0.9f, 0.0f);
    print();
    glFinish();
    int w = 0, h = 0;
    r.window->drawableSize(w, h);
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int ink = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
      if (pixels[i] > 128) ++ink;
    return ink;
  };
  EXPECT_GT(inkAfter([&] { v->glPrint2("Loading...%d%c", 42, 37); }), 200);
  EXPECT_GT(inkAfter([&] { v->glPrint("Hole %d", 7); }), 20);
  EXPECT_EQ(inkAfter([&] { v->glPrint("%s", ""); }), 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(ViewWindow, ReloadsDeleteTheCoursesDetailLists) {
  WindowRound r;
  ASSERT_TRUE(r.window);
  auto v = r.makeView();
  ASSERT_TRUE(v);
  ASSERT_TRUE(v->currentLevel && v->currentLevel->divot);
  v->reloadGraphics();  // the layers' disk lists exist from here on
  levelDetailpp& layer = *v->currentLevel->divot;
  const unsigned pitch = layer.pitchList, divot = layer.divotList;
  ASSERT_TRUE(glIsList(pitch));
  ASSERT_TRUE(glIsList(divot));
  v->reloadGraphics();  // a list kept from before would sit beside the new ones
  for (unsigned old : {pitch, divot}) {
    if (old != layer.pitchList && old != layer.divotList) {
      EXPECT_FALSE(glIsList(old)) << old;
    }
  }
  EXPECT_TRUE(glIsList(layer.pitchList));
}

// Under Mesa's software rasteriser a mip-mapped slot gets no anisotropy, whatever the option.
TEST(ViewWindow, ASoftwareRendererGetsNoAnisotropicFiltering) {
  view::GameOptions o;
  o.anisotropic = 4;
  WindowRound r(o);
  ASSERT_TRUE(r.window);
  const std::string name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (name.find("llvmpipe") == std::string::npos && name.find("softpipe") == std::string::npos)
    GTEST_SKIP() << "not a software renderer: " << name;
  EXPECT_EQ(view::GLRenderer::effectiveAnisotropy(4), 1);
  auto v = r.makeView();
  ASSERT_TRUE(v);
  int checked = 0;
  for (int slot = 0; slot < kTextureSlots; ++slot) {
    if (v->mode[slot] != view::kModeMipmap) continue;
    glBindTexture(GL_TEXTURE_2D, v->texture[slot]);
    GLfloat aniso = 0;
    glGetTexParameterfv(GL_TEXTURE_2D, 0x84FE, &aniso);
    EXPECT_FLOAT_EQ(aniso, 1.0f) << "slot " << slot;
    ++checked;
  }
  EXPECT_GT(checked, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Spheres and disks drawn from the renderer's recorded lists lay the pixels the GLU calls lay
// directly, each shape keeps a list of its own (a second size is not drawn from the first's),
// and the lists go with the quadrics.
TEST(ViewWindow, RecordedQuadricShapesDrawAsTheDirectCalls) {
  WindowRound r;
  ASSERT_TRUE(r.window);
  auto& gl = static_cast<view::GLRenderer&>(*r.h.renderer);
  gl.makeQuadrics();
  int w = 0, h = 0;
  r.window->drawableSize(w, h);
  auto picture = [&](auto draw) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.1, 0.1, -0.0625, 0.0625, 0.1, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -1.5f);
    glRotatef(35, 1, 0.4f, 0);
    glColor3f(0.3f, 0.8f, 0.5f);
    draw();
    glFinish();
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  };
  const std::vector<unsigned char> none = picture([] {});
  const struct {
    const char* name;
    std::function<void()> recorded, direct;
  } cases[] = {
      {"sphere", [&] { gl.sphere(1, 0.32, 12, 12); }, [&] { gluSphere(gl.quadric(1), 0.32, 12, 12); }},
      {"smaller sphere", [&] { gl.sphere(1, 0.2, 12, 12); }, [&] { gluSphere(gl.quadric(1), 0.2, 12, 12); }},
      {"disk", [&] { gl.disk(3, 0, 0.3, 8, 8); }, [&] { gluDisk(gl.quadric(3), 0, 0.3, 8, 8); }},
      {"ring", [&] { gl.disk(3, 0.1, 0.3, 8, 8); }, [&] { gluDisk(gl.quadric(3), 0.1, 0.3, 8, 8); }},
  };
  for (int pass = 0; pass < 2; ++pass)  // recorded on the first pass, replayed on the second
    for (const auto& c : cases) {
      const std::vector<unsigned char> want = picture(c.direct);
      ASSERT_NE(want, none) << c.name;
      EXPECT_EQ(picture(c.recorded), want) << c.name << ", pass " << pass;
    }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  gl.deleteQuadrics();
  EXPECT_EQ(picture([&] { gl.sphere(1, 0.32, 12, 12); }), none);  // no quadric: nothing drawn
  gl.makeQuadrics();
  EXPECT_NE(picture([&] { gl.sphere(1, 0.32, 12, 12); }), none);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
