// A catalogue hole played in a real window under Xvfb, the keys sent with xdotool: pictures of the
// fly-by (start, middle, end), the address, the ball in flight and the ball on the green are
// saved into the build tree, and pixel checks that fail when the flag, the cup, the power meter,
// the mini-map or the shadow darkening go missing.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "assets/ZvModelOBJ.h"
#include "tests/draw/scene_window.h"
#include "tests/support/longest_names.h"
#include "tests/view/view_harness.h"
#include "view/draw/hud_text.h"
#include "view/gl/GLRenderer.h"
#include "view/input/ViewInput.h"

namespace {

using scenewindow::differing;
using scenewindow::grab;
using scenewindow::Picture;

void save(const Picture& p, const std::string& name) { scenewindow::savePng(p, TW_PICTURE_DIR, name); }

bool xdotool(const std::string& args) {
  const std::string cmd = "xdotool search --name '^Tarnwick$' windowfocus --sync " + args + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

struct Round : scenewindow::WindowedView {
  Round() : WindowedView("scene-gl") {}
  bool start() {
    if (!WindowedView::start()) return false;
    input = std::make_unique<view::ViewInput>(*v);
    return true;
  }
  // One tick of the render timer: the window's events, the frame step; the picture stays in
  // the back buffer for grab().
  void tick(int n = 1) {
    for (int k = 0; k < n; ++k) {
      window->pumpEvents(*input);
      h.clock.advance(1.0 / 63);
      v->drawRect();
      if (k + 1 < n) window->swap();
    }
  }
  // The window's events and a frame with the round's clock standing still: for a key sent through
  // the X server, which can arrive late on a busy machine.
  void settle() {
    window->pumpEvents(*input);
    v->drawRect();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The hole's cup and a point up the pin on the screen, through the play camera.
  void projectPin(float up, double& x, double& y) { project(ZvVector(v->holex, v->holey + up, v->holez), x, y); }

  std::unique_ptr<view::ViewInput> input;
};

}  // namespace

TEST(ScenePictures, FlyByThenAddressFlightAndGreenOfACatalogueHole) {
  Round r;
  ASSERT_TRUE(r.start());
  view::glView& v = *r.v;
  ASSERT_TRUE(v.levelLoaded);

  // The fly-by from the green back to the tee, with its caption.
  v.flyByOn = true;
  v.flyByGreen = v.flyByOverhead = v.flyByMarkers = false;
  v.flyTime = 0;
  r.tick();
  const Picture flyStart = grab(*r.window);
  save(flyStart, "flyby-start");
  r.tick(10);
  EXPECT_NEAR(v.flyTime, 11.0 / 60, 1e-3);  // passes are at least 1/60 s
  v.flyTime = 2.3;  // the middle of the flight
  r.tick();
  const Picture flyMiddle = grab(*r.window);
  save(flyMiddle, "flyby-middle");
  v.flyTime = 5.4;
  r.tick(40);
  save(grab(*r.window), "flyby-end");
  EXPECT_GT(v.flyTime, 5.45);
  EXPECT_GT(differing(flyStart, flyMiddle, 0, 0, flyStart.width, flyStart.height), flyStart.width * flyStart.height / 10);

  // Address: the play camera behind the ball on the tee.
  v.flyByOn = false;
  r.tick(3);
  const Picture address = grab(*r.window);
  save(address, "address");
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_GT(v.framesDrawn, 50);
  EXPECT_EQ(v.listBuilds, 1);

  // The swing: space starts the back swing, a second press sets the power; the ball flies.
  // Each press is held over a few frames, as a player's would be.
  // A key sent through the X server can arrive a few frames late on a busy machine: the frames
  // go on until the view has seen it.
  const bool keys = xdotool("keydown space");
  if (!keys) v.keyDown(' ');
  r.tick(3);
  for (int k = 0; keys && k < 300 && v.swingPhase != 1; ++k) r.tick();
  if (keys)
    xdotool("keyup space");
  else
    v.keyUp(' ');
  r.tick(20);
  const Picture backswing = grab(*r.window);
  save(backswing, "backswing");
  EXPECT_EQ(v.swingPhase, 1) << (keys ? "keys from xdotool" : "keys given to the view");
  EXPECT_GT(v.timeInSwing, 0);
  // The power meter's fill moved: the meter's strip differs from the picture at address.
  const int W = address.width, H = address.height;
  EXPECT_GT(differing(address, backswing, 0, 0, W / 2, H / 2), 200) << "the power meter did not move";
  if (keys)
    xdotool("keydown space");
  else
    v.keyDown(' ');
  // The meter runs on the round's clock: while the press is on its way through a busy X server
  // the clock stands still, or the meter could run full before the press arrives.
  for (int k = 0; keys && k < 3000 && !v.shotPowerMark; ++k) r.settle();
  r.tick(2);
  if (keys)
    xdotool("keyup space");
  else
    v.keyUp(' ');
  bool flew = false;
  for (int k = 0; k < 200 && !flew; ++k) {
    r.tick();
    flew = v.swingPhase == 3 && v.timeInAir > 0.6f;
  }
  ASSERT_TRUE(flew) << "swing phase " << v.swingPhase;
  save(grab(*r.window), "in-flight");
  for (int k = 0; k < 200 && v.swingPhase == 3; ++k) r.tick();
  r.tick(5);
  save(grab(*r.window), "after-first-shot");
}

TEST(ScenePictures, OnTheGreenTheFlagAndCupShowAndTheMiniMapAndShadowsCanBeSeen) {
  Round r;
  ASSERT_TRUE(r.start());
  view::glView& v = *r.v;
  v.flyByOn = false;
  r.tick(2);
  // Put the ball on the green, eight yards short of the cup along the line from the tee.
  const VECTOR hole = ZvVector(v.holex, v.holey, v.holez);
  VECTOR d = ZvVector(v.tee.x - hole.x, 0, v.tee.z - hole.z);
  const float len = std::sqrt(d.x * d.x + d.z * d.z);
  ASSERT_GT(len, 1);
  v.ball[0] = ZvVector(hole.x + d.x / len * 8, hole.y, hole.z + d.z / len * 8);
  v.swings[0] = 2;
  v.club[0] = v.ball[0];
  v.levelCurrentYards[0] = 8;
  v.chooseClub();
  v.positionBehindBall();
  v.makeDrawFlag();
  v.drawFlag = true;
  r.tick(3);
  const Picture green = grab(*r.window);
  save(green, "on-the-green");

  double fx = 0, fy = 0, cxp = 0, cyp = 0;
  r.projectPin(5, fx, fy);
  r.projectPin(0, cxp, cyp);
  ASSERT_TRUE(fx > 0 && fx < green.width && fy > 0 && fy < green.height) << fx << "," << fy;
  v.drawFlag = false;
  r.tick();
  const Picture noFlag = grab(*r.window);
  save(noFlag, "on-the-green-no-flag");
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  EXPECT_GT(differing(green, noFlag, ix - 30, iy - 30, ix + 30, iy + 30), 40) << "no pin at the hole";
  // The cup: dark pixels around its projection.
  int dark = 0;
  for (int y = static_cast<int>(cyp) - 6; y <= static_cast<int>(cyp) + 6; ++y)
    for (int x = static_cast<int>(cxp) - 10; x <= static_cast<int>(cxp) + 10; ++x)
      if (x >= 0 && y >= 0 && x < green.width && y < green.height) {
        const unsigned char* p = green.at(x, y);
        if (p[0] + p[1] + p[2] < 90) ++dark;
      }
  EXPECT_GT(dark, 4) << "no cup at " << cxp << "," << cyp;
  v.drawFlag = true;

  // The mini-map in the lower right corner.
  v.showMinimap = false;
  r.tick();
  const Picture noMap = grab(*r.window);
  v.showMinimap = true;
  r.tick();
  const Picture map = grab(*r.window);
  save(map, "mini-map");
  const int W = map.width, H = map.height;
  EXPECT_GT(differing(map, noMap, W * 3 / 4, 0, W, H / 3), 2000) << "no mini-map";
  EXPECT_LT(differing(map, noMap, 0, H / 2, W / 2, H), 50);

  // Shadows: the golfer's shadow volumes darken the picture. The models cast them when the
  // golfer loading turns model shadows on (on systems that can); here they are turned on for it.
  ZvModelOBJShadow = true;
  ZvModelOBJShadowSource = ZvVector(0, -2000, 500);
  v.osversion = 1070;
  v.loadGolfer();
  v.transitionGolfer();
  v.shadowAnimated = false;
  v.shadowStatic = false;
  r.tick();
  const Picture plain = grab(*r.window);
  save(plain, "shadows-off");
  v.shadowAnimated = true;
  r.tick();
  const Picture shadowed = grab(*r.window);
  save(shadowed, "shadows-on");
  int darker = 0, x0 = W, y0 = H, x1 = 0, y1 = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const unsigned char* p = plain.at(x, y);
      const unsigned char* q = shadowed.at(x, y);
      if (p[0] + p[1] + p[2] - (q[0] + q[1] + q[2]) > 60) {
        ++darker;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
  EXPECT_GT(darker, 300) << "shadows darken nothing";
  std::fprintf(stderr, "darkened %d pixels in %d..%d x %d..%d\n", darker, x0, x1, y0, y1);
  ZvModelOBJShadow = false;
  v.shadowAnimated = false;

  // The keyframe swing model in place of the OBJ golfer.
  v.clubGolfer = true;
  r.tick(2);
  const Picture swingModel = grab(*r.window);
  save(swingModel, "swing-model-golfer");
  EXPECT_GT(differing(swingModel, plain, 0, 0, W, H), 500) << "the swing model drew nothing";
  v.clubGolfer = false;

  // The pin's shadow volume marks the stencil buffer.
  glClear(GL_STENCIL_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0, 0, -30);
  v.poleshadow();
  std::vector<unsigned char> stencil(static_cast<size_t>(W) * H);
  glReadPixels(0, 0, W, H, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
  int marked = 0;
  for (unsigned char c : stencil) marked += c != 0;
  EXPECT_GT(marked, 100) << "the pole shadow marked nothing";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(ScenePictures, AtHolingTheHoleMessageShowsOverTheGreen) {
  Round r;
  ASSERT_TRUE(r.start());
  view::glView& v = *r.v;
  v.flyByOn = false;
  r.tick(2);
  const VECTOR hole = ZvVector(v.holex, v.holey, v.holez);
  VECTOR d = ZvVector(v.tee.x - hole.x, 0, v.tee.z - hole.z);
  const float len = std::sqrt(d.x * d.x + d.z * d.z);
  ASSERT_GT(len, 1);
  d = ZvVector(d.x / len, 0, d.z / len);
  // A putt from two yards, rolling straight at the cup.
  v.ball[0] = ZvVector(hole.x + d.x * 2, hole.y, hole.z + d.z * 2);
  v.club[0] = v.ball[0];
  v.swings[0] = 2;
  v.levelCurrentYards[0] = 2;
  v.positionBehindBall();
  r.tick(2);
  save(grab(*r.window), "putt-address");
  const Picture before = grab(*r.window);
  // Holed: the result waits for a key, and the frame shows the hole's message over the scene.
  v.finished[0] = true;
  v.waitingForKey = 1;
  v.holeMessage = "Birdie";
  v.holeMessage2 = "Player1 - 3 strokes";
  r.tick();
  const Picture holed = grab(*r.window);
  save(holed, "holed");
  const int W = holed.width, H = holed.height;
  EXPECT_GT(differing(before, holed, W / 4, H / 2, W * 3 / 4, H * 3 / 4), 300) << "no hole message";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The longest names the rule takes on the information panel of a 640 × 480 and an 800 × 600
// window: nothing of the standings' lines is drawn right of the panel, and each line keeps its
// figures, its name cut with an ellipsis.
TEST(ScenePictures, TheLongestNamesKeepToTheInformationPanel) {
  Round r;
  ASSERT_TRUE(r.start());
  view::glView& v = *r.v;
  v.flyByOn = false;
  v.showCard = true;
  v.players = 2;
  v.computerGolfers = true;
  for (int i = 0; i < 4; ++i) {
    v.swings[i] = 12;
    v.overallScore[i] = 123;
    v.overallPar[i] = 72;
  }
  const std::vector<std::string> longest = longestnames::all();
  for (const auto& [width, height] : {std::pair{640, 480}, std::pair{800, 600}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    r.window->setSize(width, height);
    v.reshape();  // as the window's resize event has the view do
    r.tick(2);
    for (int i = 0; i < 4; ++i) v.names[i] = "A";
    r.tick(2);
    const Picture shortNames = grab(*r.window);
    r.window->swap();
    for (int i = 0; i < 4; ++i) v.names[i] = longest[static_cast<size_t>(i)];
    r.tick();
    const Picture longNames = grab(*r.window);
    save(longNames, "longest-names-" + std::to_string(width) + "x" + std::to_string(height));
    const int W = longNames.width, H = longNames.height;
    ASSERT_EQ(H, height);
    // The standings' four rows, from the last one's foot to the first one's head.
    const float pt = view::draw::hudTextPixelsPerUnit(H);
    const int edge = static_cast<int>(W * 0.5f + view::draw::kInfoPanelRight * view::draw::hudQuadPixelsPerUnit(H));
    const int y0 = static_cast<int>(H * 0.5f + (-1.18f - 0.27f) * pt) - 2;
    const int y1 = static_cast<int>(H * 0.5f + (-1.18f + 0.09f) * pt) + 2;
    EXPECT_LE(differing(shortNames, longNames, edge + 1, y0, W, y1), 4) << "text right of the panel";
    EXPECT_GT(differing(shortNames, longNames, 0, y0, edge, y1), 50) << "the names not drawn";
    int named = 0;
    for (const view::draw::HudLine& l : v.hud) {
      if (l.nameBytes == 0) continue;
      ++named;
      EXPECT_NE(l.text.find(" Overall 1"), std::string::npos) << l.text;
      EXPECT_LE(static_cast<float>(r.h.renderer->textWidth(v.base, l.text)) + l.x * pt,
                view::draw::kInfoPanelRight * view::draw::hudQuadPixelsPerUnit(H))
          << l.text;
    }
    EXPECT_EQ(named, 4);
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A putt struck for real and followed by the camera: the frame where the camera is nearest the
// golfer's stand is saved (the camera goes over his head, not through it). Then the ball is holed
// and the hole ends as a round ends it (the next hole counted, not yet loaded): the tee markers
// stay those of the hole on the screen, and no aiming aid is drawn.
TEST(ScenePictures, AFollowedPuttPassesOverTheGolferAndAfterHolingNothingFloats) {
  Round r;
  r.options.clubs[17] = 1;  // the putters in the bag, for a 14-club bag
  r.options.clubs[13] = 0;
  ASSERT_TRUE(r.start());
  view::glView& v = *r.v;
  v.flyByOn = false;
  r.tick(2);
  const VECTOR hole = ZvVector(v.holex, v.holey, v.holez);
  VECTOR d = ZvVector(v.tee.x - hole.x, 0, v.tee.z - hole.z);
  const float len = std::sqrt(d.x * d.x + d.z * d.z);
  ASSERT_GT(len, 1);
  d = ZvVector(d.x / len, 0, d.z / len);
  v.ball[0] = ZvVector(hole.x + d.x * 12, hole.y, hole.z + d.z * 12);
  v.club[0] = v.ball[0];
  v.swings[0] = 2;
  v.levelCurrentYards[0] = 12;
  v.yrot[0] = static_cast<float>(std::atan2(v.ball[0].x - hole.x, v.ball[0].z - hole.z) * -180 / 3.1415);
  for (int c = 0; c < v.numberOfClubs; ++c)
    if (v.clubs[c].name == "Putter") v.currentClub = c;
  ASSERT_EQ(v.clubs[v.currentClub].kind, 3);
  v.transitionGolfer();
  v.positionBehindBall();
  r.tick(3);
  save(grab(*r.window), "putt-follow-address");
  const VECTOR stand = v.club[0];
  // The power press made at once: a firm putt that rolls on past the hole.
  v.inSwing = true;
  v.swingPhase = 2;
  v.timeInSwing = 0.001f;
  v.shotPower = 0.8f / 0.73f;
  float nearest = 1e9f;
  Picture closest;
  for (int k = 0; k < 600 && (v.swingPhase != 0 || k < 5); ++k) {
    r.tick();
    if (v.swingPhase != 3) continue;
    const float near = std::hypot(v.cx - stand.x, v.cz - stand.z);
    if (near < nearest) {
      nearest = near;
      closest = grab(*r.window);
    }
  }
  EXPECT_LT(nearest, 3.5f) << "the camera never came past the golfer";
  if (closest.width > 0) save(closest, "putt-follow-past-the-golfer");

  // Holed: the hole's result waits for a key, the round already counts the next hole.
  v.ball[0] = ZvVector(hole.x + d.x * 1.5f, hole.y, hole.z + d.z * 1.5f);
  v.club[0] = v.ball[0];
  v.swingPhase = 0;
  v.inSwing = false;
  v.positionBehindBall();
  r.tick(2);
  const int before = v.levelNumber;
  v.holeOut(2);
  v.endOfHole();
  ASSERT_EQ(v.levelNumber, before + 1);
  ASSERT_EQ(v.waitingForKey, 1);
  r.tick(2);
  save(grab(*r.window), "holed-next-hole-counted");
  v.flyByOn = true;
  v.flyByOverhead = true;
  r.tick(3);
  save(grab(*r.window), "holed-overhead");
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(ScenePictures, DrivingRangeWithACorruptBallCountDrawsTheBallsItHas) {
  Round r;
  r.options.type = 10;
  r.options.course = 99;
  ASSERT_TRUE(r.start());
  view::glView& v = *r.v;
  v.flyByOn = false;
  for (int k = 0; k < 40; ++k) {
    v.oldBalls[k] = ZvVector(v.tee.x + (k % 8) * 3.0f, v.tee.y, v.tee.z - 20 - k);
    v.oldBallsColor[k] = 28 + k % 4;
  }
  v.oldBallsCT = 100000;
  r.tick(3);
  save(grab(*r.window), "driving-range");
  v.flyByOn = true;
  v.flyTime = 5.5;
  r.tick(2);
  save(grab(*r.window), "driving-range-flyby");
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
