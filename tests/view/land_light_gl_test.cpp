// The land's light with and without the water's mirror images: the Water Reflections switch
// changes the water only, so the grass in front of the golfer on the tee is as bright either way,
// by day, in the evening and in the morning. Drawn in a real window under Xvfb.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/view/view_harness.h"
#include "view/gl/GLRenderer.h"

namespace {

// The frame a player sees on the tee of a hole played as a practice hole, after a few frames.
// `reflection`: the view's option (2 the mirror images, as a new profile has them; 1 none).
struct TeeFrame {
  int w = 0, h = 0;
  std::vector<unsigned char> px;  // RGB rows, bottom row first
  // The mean colour of a box given in shares of the picture's size (rows from the top).
  std::array<double, 3> mean(double left, double right, double top, double bottom) const {
    const int x0 = static_cast<int>(w * left), x1 = static_cast<int>(w * right);
    const int y0 = static_cast<int>(h * top), y1 = static_cast<int>(h * bottom);
    std::array<double, 3> sum{0, 0, 0};
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const unsigned char* p = &px[(static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
        for (int k = 0; k < 3; ++k) sum[static_cast<size_t>(k)] += p[k];
        ++n;
      }
    for (double& c : sum) c = n > 0 ? c / n : 0;
    return sum;
  }
};

TeeFrame teeFrame(int course, int hole, int reflection, int timeOfDay) {
  view::GameOptions o;
  o.course = course;
  o.hole = hole;
  o.type = 3;
  o.time = timeOfDay;
  o.reflection = reflection;
  ViewHarness h{"land-light"};
  h.sounds.failMissingFiles = false;
  h.renderer = std::make_unique<view::GLRenderer>();
  platform::PixelFormatObtained obtained;
  std::string error;
  TeeFrame f;
  auto window = platform::GameWindow::open(view::glView::createPixelFormat(o), &obtained, &error);
  if (!window) {
    ADD_FAILURE() << "no window: " << error;
    return f;
  }
  auto v = view::glView::create(h.services(window.get()), o);
  if (!v || !v->levelLoaded) {
    ADD_FAILURE() << "no view or no course";
    return f;
  }
  int w = 0, ht = 0;
  window->drawableSize(w, ht);
  f.w = w;
  f.h = ht;
  f.px.resize(static_cast<size_t>(w) * static_cast<size_t>(ht) * 3);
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
  glReadPixels(0, 0, w, ht, GL_RGB, GL_UNSIGNED_BYTE, f.px.data());
  return f;
}

// The mean brightness (0-255) of the grass in front of the golfer on the tee of the coast hole
// (course 2, hole 1): between the golfer and the aiming wedge's right, below the horizon.
double grassBrightness(int reflection, int timeOfDay) {
  const std::array<double, 3> c = teeFrame(2, 1, reflection, timeOfDay).mean(0.55, 0.78, 0.54, 0.69);
  return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
}

// The mean colour of the lake left of the island green seen from the tee of Isle South 1
// (course 15, hole 1), above the tree in front of it.
std::array<double, 3> lakeColour(int reflection, int timeOfDay) {
  return teeFrame(15, 1, reflection, timeOfDay).mean(0.22, 0.33, 0.382, 0.405);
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

// Without the mirror images the water follows the hour as the mirrored water does: blue by day,
// not near black in the weak morning light, and near the mirrored water's colour at every hour
// (it does not keep the day's blue in the evening).
TEST(LandLight, WaterWithoutTheMirrorImagesFollowsTheTimeOfDay) {
  const char* names[3] = {"day", "evening", "morning"};
  for (int tod = 0; tod < 3; ++tod) {
    SCOPED_TRACE(names[tod]);
    const std::array<double, 3> mirrored = lakeColour(2, tod), plain = lakeColour(1, tod);
    std::printf("%-8s lake (%.0f, %.0f, %.0f) with the mirror images, (%.0f, %.0f, %.0f) without\n", names[tod],
                mirrored[0], mirrored[1], mirrored[2], plain[0], plain[1], plain[2]);
    const double brightness = 0.299 * plain[0] + 0.587 * plain[1] + 0.114 * plain[2];
    EXPECT_GT(brightness, 60) << "not near black";
    EXPECT_GT(plain[2], plain[0] + 15) << "water, bluish";
    const double distance = std::hypot(plain[0] - mirrored[0], plain[1] - mirrored[1], plain[2] - mirrored[2]);
    EXPECT_LT(distance, 45) << "near the mirrored water's colour";
  }
}
