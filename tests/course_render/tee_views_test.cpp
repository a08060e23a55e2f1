// Every catalogue hole as the player first sees it: the course renderer's picture from the
// regular tee, behind the ball at the game's play camera, looking at the pin, in the course's own
// season, with a red stick where the flag stands. Written only on request, for people judging the
// courses: set TW_TEE_VIEWS to a folder (and TW_TEE_VIEW_COURSES to a comma-separated list of
// course numbers to draw fewer than all; TW_TEE_VIEW_RAISE to lift the camera by that many units
// for a look over the land round the hole). One sheet per course, six holes to a row.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "course/catalogue/catalogue.h"
#include "tests/course_render/render_kit.h"
#include "tests/support/gl_context.h"

using namespace renderkit;

namespace {

constexpr int kWidth = 480, kHeight = 300, kColumns = 6, kGap = 4;
constexpr float kFlagHeight = 10.0f;  // the game's pole

std::vector<int> coursesAsked() {
  std::vector<int> out;
  if (const char* list = std::getenv("TW_TEE_VIEW_COURSES")) {
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ','))
      if (!item.empty()) out.push_back(std::atoi(item.c_str()));
    return out;
  }
  for (const catalogue::CourseEntry& c : catalogue::courses())
    if (c.hasHoleFiles) out.push_back(c.number);
  out.push_back(99);  // the driving range
  return out;
}

// A red stick of the pole's height where the cup is, hidden by whatever the terrain puts in front.
void drawFlagStick(const FakeRenderView& view) {
  glPushMatrix();
  glTranslatef(-view.holex, -view.holey, -view.holez);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_FOG);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glColor3f(1, 0, 0);
  const float w = 0.35f;
  glBegin(GL_QUADS);
  glVertex3f(-w, 0, 0);
  glVertex3f(w, 0, 0);
  glVertex3f(w, -kFlagHeight, 0);
  glVertex3f(-w, -kFlagHeight, 0);
  glVertex3f(0, 0, -w);
  glVertex3f(0, 0, w);
  glVertex3f(0, -kFlagHeight, w);
  glVertex3f(0, -kFlagHeight, -w);
  glEnd();
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_LIGHTING);
  glPopMatrix();
}

}  // namespace

TEST(TeeViews, EveryHoleFromItsRegularTeeInTheCoursesSeason) {
  const char* folder = std::getenv("TW_TEE_VIEWS");
  if (!folder || !*folder) GTEST_SKIP() << "set TW_TEE_VIEWS to a folder to draw the tee views";
  testsupport::GlContext gl;
  if (!gl.open(kWidth, kHeight)) GTEST_SKIP() << "no GL context: " << testsupport::GlContext::error();
  const std::filesystem::path dir = folder;
  std::filesystem::create_directories(dir);

  for (int number : coursesAsked()) {
    const catalogue::CourseEntry* entry = catalogue::findCourse(number);
    const int holes = number == 99 ? 1 : 18;
    const int rows = (holes + kColumns - 1) / kColumns;
    const int sheetW = kColumns * (kWidth + kGap), sheetH = rows * (kHeight + kGap);
    std::vector<unsigned char> sheet(size_t(sheetW) * size_t(sheetH) * 3u, 255);
    for (int h = 1; h <= holes; ++h) {
      SCOPED_TRACE("course " + std::to_string(number) + " hole " + std::to_string(h));
      FakeRenderView view;
      view.tev = entry ? entry->season : 0;
      view.tod = 0;
      view.quality = 1;
      level course;
      ASSERT_TRUE(loadHole(course, view, number, h));
      view.initGl();
      view.loadSlotTextures();
      const VECTOR pin = ZvVector(view.holex, view.holey, view.holez);
      VECTOR eye = view.ball[0];
      if (const char* raise = std::getenv("TW_TEE_VIEW_RAISE")) eye.y += static_cast<float>(std::atof(raise));
      const courserender::PlayCamera camera = cameraLookingAt(eye, pin);
      drawFrame(course, view, camera, kWidth, kHeight, number, h, false);  // the first frame has no mirrored sky yet
      drawFrame(course, view, camera, kWidth, kHeight, number, h, false);
      drawFlagStick(view);
      const std::vector<unsigned char> px = readPixels(kWidth, kHeight);
      const int ox = ((h - 1) % kColumns) * (kWidth + kGap), oy = ((h - 1) / kColumns) * (kHeight + kGap);
      for (int y = 0; y < kHeight; ++y)
        std::copy_n(&px[size_t(y) * kWidth * 3], kWidth * 3, &sheet[(size_t(oy + y) * sheetW + size_t(ox)) * 3]);
      course.resetListMade();
      view.releaseTextures();
    }
    const std::string name = "tee_views_" + std::to_string(number) + ".png";
    EXPECT_TRUE(savePng((dir / name).string(), sheet, sheetW, sheetH)) << name;
  }
}
