// The ball's collisions with terrain, water, pin and trees, tree visibility, and the drop spot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/course/course_helpers.h"

using coursefixture::CourseSpec;
using namespace coursetest;

namespace {

// A flat course (course y 52.5 everywhere) of one ground class.
std::unique_ptr<level> flat(RecordingView& view, int ground) {
  CourseSpec spec;
  spec.height = [](int, int) { return 0; };
  spec.ground = [ground](int, int, int) { return ground; };
  return loaded(spec, &view);
}

// Collides a ball just under the surface of cell (5, 5) with velocity v.
VECTOR hit(level& c, VECTOR v, float time, float spin = 0, VECTOR* normal = nullptr) {
  const int k = 2 * (5 * c.levely + 5);
  VECTOR n{};
  return c.checkCollisions(ZvVector(-26, 52.6f, 26), v, time, k - 2, k + 2, spin, normal ? normal : &n);
}

bool played(const RecordingView& v, CourseSound s) {
  for (CourseSound x : v.sounds)
    if (x == s) return true;
  return false;
}

}  // namespace

TEST(CourseCollision, BounceAndRollByGroundClass) {
  struct Case {
    const char* what;
    int ground;
    VECTOR v;
    float time;
    bool sound;
    CourseSound expected;
    int marks;
  } cases[] = {
      {"green, hard landing", level::kGreen, ZvVector(0, -100, 10), 0.002f, true, CourseSound::sHitGreen, 1},
      {"fairway, below 7", level::kFairway, ZvVector(0, -20, 3), 0.002f, false, CourseSound::sHitFairway, 0},
      {"fairway, hard", level::kFairway, ZvVector(0, -100, 3), 0.002f, true, CourseSound::sHitFairway, 1},
      {"rough, mark without sound", level::kRough, ZvVector(0, -15, 3), 0.002f, false, CourseSound::sHitRough, 1},
      {"rough, hard", level::kRough, ZvVector(0, -100, 3), 0.002f, true, CourseSound::sHitRough, 1},
      {"sand", level::kSand, ZvVector(0, -100, 3), 0.002f, true, CourseSound::sBunkerLand, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    RecordingView view;
    auto c = flat(view, k.ground);
    VECTOR normal{};
    const VECTOR out = hit(*c, k.v, k.time, 0, &normal);
    ASSERT_TRUE(c->lastCollidedMethod());
    EXPECT_EQ(played(view, k.expected), k.sound);
    EXPECT_EQ(c->pitchmark->numDetails, k.marks);
    EXPECT_FLOAT_EQ(normal.y, -1);
    // Mirror, then roll and bounce by the class's factors.
    const double s = std::sqrt(k.v.x * k.v.x + k.v.y * k.v.y + k.v.z * k.v.z);
    const float b = c->bounce2[k.ground], r = c->roll[k.ground];
    float y = static_cast<float>(-k.v.y / s * s / b), z = static_cast<float>(k.v.z / s * s * (1 - k.time / r));
    if (y > 5.5f && k.ground == level::kGreen) {
      y *= 0.8f;
      z *= 0.85f;
    }
    EXPECT_NEAR(out.y, y, 1e-3);
    EXPECT_NEAR(out.z, z, 1e-3);
    if (k.marks) {
      EXPECT_FLOAT_EQ(c->pitchmark->detail[0].x, -26);
      EXPECT_FLOAT_EQ(c->pitchmark->detail[0].green, 0.2f);
    }
    // The contact point sits one ball size off the plane.
    const VECTOR spot = c->returnBallPosition();
    EXPECT_NEAR(spot.y, -(52.5f - view.sizeBally) - view.sizeBally, 1e-3);
  }
}

TEST(CourseCollision, FastFramesDivideTwiceAndSpinStops) {
  RecordingView view;
  auto c = flat(view, level::kFairway);
  const VECTOR v = ZvVector(0, -20, 3);
  const VECTOR out = hit(*c, v, 0.05f);  // s·time > 0.3
  const double s = std::sqrt(409.0);
  const float b = c->bounce2[1];
  EXPECT_NEAR(out.y, 20 / b / b, 1e-3);
  EXPECT_NEAR(out.z, 3 * (1 - 0.05f / c->roll[1]) / b, 1e-3);
  view.bspin = -0.3f;
  const VECTOR spun = hit(*c, v, 0.01f, -0.3f);
  const float k = -0.3f + 0.9f;
  EXPECT_NEAR(spun.y, 20 / b * k, 1e-3);
  EXPECT_EQ(view.bspin, 0);
  (void)s;
}

TEST(CourseCollision, ReplayShowsNoPitchMarksAndSplashesAreSet) {
  RecordingView view;
  view.replayIn = true;
  auto c = flat(view, level::kRough);
  hit(*c, ZvVector(0, -100, 3), 0.002f);
  EXPECT_EQ(c->pitchmark->numDetails, 0);
  EXPECT_FLOAT_EQ(view.grassTimer, 0.5f);
  EXPECT_FLOAT_EQ(view.grassSpot.x, -26);
  EXPECT_NEAR(view.grassDir.z, 3 * -0.4f, 1e-6);
}

TEST(CourseCollision, RangeAndMisses) {
  RecordingView view;
  auto c = flat(view, level::kFairway);
  const VECTOR v = ZvVector(1, -10, 0);
  VECTOR n{};
  // t1 < 0: nothing tested.
  EXPECT_EQ(c->checkCollisions(ZvVector(-26, 52.6f, 26), v, 0.01f, -1, 10, 0, &n).y, v.y);
  EXPECT_FALSE(c->lastCollidedMethod());
  // t2 = -1: the whole course.
  c->checkCollisions(ZvVector(-26, 52.6f, 26), v, 0.01f, 0, -1, 0, &n);
  EXPECT_TRUE(c->lastCollidedMethod());
  // A range reaching past the last triangle is cut at the array's end.
  const int count = c->triangleCount();
  c->checkCollisions(ZvVector(-26, 52.6f, 26), v, 0.01f, count - 2, count + 2, 0, &n);
  EXPECT_FALSE(c->lastCollidedMethod());
  c->checkCollisions(ZvVector(-26, 52.6f, 26), v, 0.01f, count + 5, count + 9, 0, &n);
  EXPECT_FALSE(c->lastCollidedMethod());
  // A ball well above the plane is not touched.
  c->checkCollisions(ZvVector(-26, 50, 26), v, 0.01f, 0, -1, 0, &n);
  EXPECT_FALSE(c->lastCollidedMethod());
}

TEST(CourseCollision, WaterSkipsAreReplayedAndSinkIsMarked) {
  RecordingView view;
  auto c = flat(view, level::kWater);
  const VECTOR skim = ZvVector(80, -5, 0);
  // One shot: skips until the ball sinks.
  std::vector<VECTOR> play;
  srand(11);
  for (int contact = 0; contact < 19; ++contact) {
    play.push_back(hit(*c, skim, 0.01f));
    if (play.back().x == -235) break;
  }
  const int skips = view.skipCount;
  EXPECT_GT(skips, 0);
  EXPECT_EQ(skips, static_cast<int>(play.size()) - (play.back().x == -235 ? 1 : 0));
  EXPECT_FLOAT_EQ(play[0].x == -235 ? 80 * view.replayRandSkip[2][0] : play[0].x, 80 * view.replayRandSkip[2][0]);
  // Replay: the recorded draws give the same skips whatever the generator does now.
  view.keysDown[17] = true;
  view.skipCount = 0;
  srand(999);
  for (const VECTOR& want : play) {
    const VECTOR r = hit(*c, skim, 0.01f);
    EXPECT_EQ(r.x, want.x);
    EXPECT_EQ(r.y, want.y);
  }
  EXPECT_EQ(view.skipCount, skips);
  // A steep entry or a slow ball always sinks.
  view.keysDown[17] = false;
  for (VECTOR v : {ZvVector(0, -50, 1), ZvVector(9, -0.5f, 0)}) {
    const VECTOR r = hit(*c, v, 0.01f);
    EXPECT_EQ(r.x, -235);
    EXPECT_EQ(r.y, -235);
    EXPECT_FLOAT_EQ(view.waterTimer, 0.7f);
  }
  // After 20 recorded skips there is no room left: the ball sinks and nothing is written.
  view.skipCount = 20;
  view.replayRandSkip[0][19] = 123;
  const VECTOR r = hit(*c, skim, 0.01f);
  EXPECT_EQ(r.x, -235);
  EXPECT_EQ(view.skipCount, 20);
  EXPECT_EQ(view.replayRandSkip[0][19], 123);
}

TEST(CourseCollision, PinRebound) {
  RecordingView view;
  auto c = flat(view, level::kGreen);
  const VECTOR flag = ZvVector(-30, 52.5f, 30);
  // Replayed spread of zero: the textbook rebound.
  view.keysDown[17] = true;
  view.playerOn = 2;
  const VECTOR out = c->checkPoleCollisions(ZvVector(-30.1f, 50, 30), ZvVector(3, -4, 0), 0.01f, flag, 12);
  EXPECT_TRUE(c->lastCollidedMethod());
  EXPECT_NEAR(out.x, -1.897, 1e-3);
  EXPECT_NEAR(out.y, -2.530, 1e-3);
  EXPECT_TRUE(played(view, CourseSound::sHitFlag));
  EXPECT_FLOAT_EQ(c->newBallSpot.x, -30.1f);
  // Live play records its spread for the replay.
  view.keysDown[17] = false;
  const VECTOR live = c->checkPoleCollisions(ZvVector(-30.1f, 50, 30), ZvVector(3, -4, 0), 0.01f, flag, 12);
  view.keysDown[17] = true;
  const VECTOR again = c->checkPoleCollisions(ZvVector(-30.1f, 50, 30), ZvVector(3, -4, 0), 0.01f, flag, 12);
  EXPECT_EQ(live.x, again.x);
  EXPECT_EQ(live.y, again.y);
  // Misses: 0.3 away, or level with the pin's top or foot (a level flight keeps q = ball y).
  const VECTOR pin = ZvVector(0, 52.5f, 0);
  const VECTOR level_ = ZvVector(0.0001f, 0, 0);
  for (VECTOR ball : {ZvVector(0.3f, 50, 0), ZvVector(0, 52.5f, 0), ZvVector(0, 40.5f, 0)}) {
    c->checkPoleCollisions(ball, level_, 0.01f, pin, 12);
    EXPECT_FALSE(c->lastCollidedMethod());
  }
  c->checkPoleCollisions(ZvVector(0, 41, 0), level_, 0.01f, pin, 12);
  EXPECT_TRUE(c->lastCollidedMethod());
}

TEST(CourseCollision, TreeCrownAndTrunkTiming) {
  RecordingView view;
  auto c = flat(view, level::kRough);
  c->trees.assign(1, tagTREE{});
  c->treeCount = 1;
  c->trees[0].x = -30;
  c->trees[0].z = 30;
  c->trees[0].y = 52.5f;
  c->trees[0].scale = 1;
  const VECTOR v = ZvVector(4, -2, 8);
  const VECTOR crownBall = ZvVector(-30.5f, 52.5f - 28.5f + 5, 30);
  c->clearTreeCollisions();
  for (int call = 1; call <= 37; ++call) {
    const VECTOR out = c->checkTreeCollisions(crownBall, v, 0.016f);
    ASSERT_EQ(out.x, v.x) << call;
  }
  VECTOR out = c->checkTreeCollisions(crownBall, v, 0.016f);
  EXPECT_FLOAT_EQ(out.x, 1);
  EXPECT_FLOAT_EQ(out.y, -1);
  EXPECT_TRUE(c->trees[0].hit);
  // A struck tree is not struck again in the same shot.
  EXPECT_EQ(c->checkTreeCollisions(crownBall, v, 0.016f).x, v.x);

  const VECTOR trunkBall = ZvVector(-30.5f, 52.5f - 28.5f + 20, 30);
  c->clearTreeCollisions();
  for (int call = 1; call <= 4; ++call) ASSERT_EQ(c->checkTreeCollisions(trunkBall, v, 0.016f).x, v.x);
  view.sounds.clear();
  out = c->checkTreeCollisions(trunkBall, v, 0.016f);
  EXPECT_FLOAT_EQ(out.x, -4.0f / 3);
  EXPECT_TRUE(played(view, CourseSound::sHitTreeTrunk));
}

TEST(CourseCollision, TreeVisibilityAndNearness) {
  RecordingView view;
  auto c = flat(view, level::kRough);
  // Camera at (0, 0): bearings 315 (dx, dz > 0), 225 (dx < 0, dz > 0), and 0 (dz = 0).
  const float pos[3][2] = {{-9.8f, -9.9f}, {10.2f, -9.9f}, {-9.8f, 0.1f}};
  c->trees.assign(3, tagTREE{});
  c->treeCount = 3;
  for (int i = 0; i < 3; ++i) {
    c->trees[i].x = pos[i][0];
    c->trees[i].z = pos[i][1];
  }
  c->sortTrees(0, 0, 0);
  for (const tagTREE& t : c->trees) EXPECT_TRUE(t.inView);
  c->sortTrees(90, 0, 0);  // bearings in (270, 360) or (0, 90)
  EXPECT_TRUE(c->trees[0].inView);
  EXPECT_FALSE(c->trees[1].inView);
  EXPECT_FALSE(c->trees[2].inView);
  EXPECT_TRUE(c->trees[0].near);
  EXPECT_TRUE(c->lowTree2Render);
  c->sortTrees(90, 100, 0);
  EXPECT_FALSE(c->lowTree2Render);
  view.flyByOverhead = true;
  c->sortTrees(90, 0, 0);
  EXPECT_TRUE(c->trees[1].inView);
}

TEST(CourseCollision, DropSpotsAreNeverInWaterNorOffTheCourse) {
  RecordingView view;
  CourseSpec spec;
  spec.cellsX = 16;
  spec.cellsZ = 14;
  // Ponds of several sizes, one cell wide ditches, and a dry rim.
  spec.ground = [](int c, int r, int half) {
    if (c >= 4 && c <= 9 && r >= 3 && r <= 8) return 4;
    if (c == 12 || (r == 11 && half == 0)) return 4;
    return (c + r) % 4;
  };
  auto c = loaded(spec, &view);
  testing::internal::CaptureStdout();
  for (int t = 0; t < c->triangleCount(); ++t) {
    const VECTOR spot = c->returnPosition(t);
    const int k = c->textureOn(spot.x, spot.z);
    ASSERT_GE(k, 0) << "triangle " << t;
    ASSERT_NE(c->textureOn2(), level::kWater) << "triangle " << t;
  }
  // Out-of-range triangle numbers are held to the array.
  c->returnPosition(-5);
  c->returnPosition(c->triangleCount() + 3);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(view.autolooks, c->triangleCount() + 2);
}

TEST(CourseCollision, DropSpotNextToDryGroundIsTheFirstCorner) {
  RecordingView view;
  auto c = flat(view, level::kFairway);
  const int t = 2 * (5 * c->levely + 5);
  const VERTEXTARNWICK& a = c->triangles[t].vertex[0];
  testing::internal::CaptureStdout();
  const VECTOR spot = c->returnPosition(t);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FLOAT_EQ(spot.x, a.x - 2.5f);
  EXPECT_FLOAT_EQ(spot.z, a.z - 2.5f);
  EXPECT_FLOAT_EQ(spot.y, a.y);
  EXPECT_EQ(out.substr(0, 2), "A\t");
  EXPECT_EQ(out.find("\nB"), std::string::npos);
  EXPECT_EQ(view.autolooks, 1);
}

TEST(CourseCollision, ReturnBallPositionConvertsInPlace) {
  RecordingView view;
  auto c = flat(view, level::kFairway);
  c->newBallSpot = ZvVector(1, 2, 3);
  const VECTOR first = c->returnBallPosition();
  EXPECT_FLOAT_EQ(first.y, -2 - view.sizeBally);
  const VECTOR second = c->returnBallPosition();
  EXPECT_FLOAT_EQ(second.x, 1);
  EXPECT_FLOAT_EQ(second.y, 2);
}

// The probe searches the triangles around the one under (-x, -z); near the ends of the array
// that range is cut at the array's bounds.
TEST(CourseCollision, DownwardProbeStaysInsideTheArray) {
  RecordingView view;
  auto c = flat(view, level::kFairway);
  const int last = c->triangleCount() - 1;
  testing::internal::CaptureStdout();
  for (VECTOR p : {ZvVector(-26, 0, 26), ZvVector(5.0f * c->levelx - 1, 0, -5.0f * c->levely + 1), ZvVector(1, 0, -1)}) {
    const float h = c->getYNew(p, last);
    EXPECT_TRUE(std::isfinite(h));
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find('\t'), std::string::npos);
}
