// The land's light with and without the water's mirror images: the Water Reflections switch
// changes the water only, so the grass in front of the golfer on the tee is as bright either way,
// by day, in the evening and in the morning. Drawn in a real window under Xvfb.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/view/view_harness.h"
#include "view/gl/GLRenderer.h"

namespace {

// The mean brightness (0-255) of the grass in front of the golfer on the tee, after the frames a
// player sees there: the tee of the coast hole (course 2, hole 1), played as a practice hole.
// `reflection`: the view's option (2 the mirror images, as a new profile has them; 1 none).
double grassBrightness(int reflection, int timeOfDay) {
  view::GameOptions o;
  o.course = 2;
  o.hole = 1;
  o.type = 3;
  o.time = timeOfDay;
  o.reflection = reflection;
  ViewHarness h{"land-light"};
  h.sounds.failMissingFiles = false;
  h.renderer = std::make_unique<view::GLRenderer>();
  platform::PixelFormatObtained obtained;
  std::string error;
  auto window = platform::GameWindow::open(view::glView::createPixelFormat(o), &obtained, &error);
  if (!window) {
    ADD_FAILURE() << "no window: " << error;
    return 0;
  }
  auto v = view::glView::create(h.services(window.get()), o);
  if (!v || !v->levelLoaded) {
    ADD_FAILURE() << "no view or no course";
    return 0;
  }
  int w = 0, ht = 0;
  window->drawableSize(w, ht);
  std::vector<unsigned char> px(static_cast<size_t>(w) * static_cast<size_t>(ht) * 3);
  // Lists recorded, the fly-by skipped, and a few frames more: a frame is lit by the state the
  // one before it left, so the land must hold its light from frame to frame.
  for (int k = 0; k < 12; ++k) {
    h.clock.advance(1.0 / 30);
    v->flyByOn = false;
    v->drawRect();
    glFinish();
    if (k + 1 < 12) window->swap();
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, ht, GL_RGB, GL_UNSIGNED_BYTE, px.data());
  // The grass between the golfer and the aiming wedge's right, below the horizon (rows from the
  // top of the picture).
  const int x0 = w * 55 / 100, x1 = w * 78 / 100, y0 = ht * 54 / 100, y1 = ht * 69 / 100;
  double sum = 0;
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned char* p = &px[(static_cast<size_t>(ht - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
      sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
      ++n;
    }
  return n > 0 ? sum / n : 0;
}

}  // namespace

TEST(LandLight, TheWatersMirrorImagesLeaveTheLandAsBrightAsWithout) {
  const char* names[3] = {"day", "evening", "morning"};
  for (int tod = 0; tod < 3; ++tod) {
    SCOPED_TRACE(names[tod]);
    const double mirrored = grassBrightness(2, tod), plain = grassBrightness(1, tod);
    std::printf("%-8s grass %.1f with the mirror images, %.1f without\n", names[tod], mirrored, plain);
    ASSERT_GT(plain, 20) << "the grass is drawn";
    EXPECT_NEAR(mirrored / plain, 1.0, 0.04);
  }
}
