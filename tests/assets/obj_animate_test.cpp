// Animation, transforms, bounds and collisions of ZvModelOBJ.
#include <gtest/gtest.h>

#include "assets/ZvModelOBJ.h"
#include "tests/assets/asset_fixture.h"

namespace {

// A model with animations "GolferDriveFull" (3 keys, 0 / 1 / 2 s, not looping), "GolferIronFull"
// (2 keys, looping, 0 / 2 s) and "Other" (1 key). Vertex 2 moves along x with the keys.
class Animated : public ResourceFolder {
 protected:
  void SetUp() override {
    ResourceFolder::SetUp();
    put("Golfer.txt",
        "3 1.0\nGolferDriveFull 3 0\n0 0\n1 0\n1 0\nGolferIronFull 2 1\n0 0\n2 0\nOther 1 0\n0 0\n");
    const std::string faces = "vt 0 0\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n";
    for (int k = 0; k < 3; ++k) put("GolferDriveFull" + std::to_string(k) + ".obj", key(10 * k) + faces);
    for (int k = 0; k < 2; ++k) put("GolferIronFull" + std::to_string(k) + ".obj", key(100 + 10 * k) + faces);
    put("Other0.obj", key(-5) + faces);
    model = std::make_unique<ZvModelOBJ>("Golfer", 0, 0, true);
    ASSERT_TRUE(model->isLoaded());
  }
  static std::string key(int x) { return "v 0 0 0\nv " + std::to_string(x) + " 0 0\nv 0 1 0\n"; }
  float x2() const { return model->vertices[2].x; }
  std::unique_ptr<ZvModelOBJ> model;
};

TEST_F(Animated, NamesSelectByPrefixAndUnknownNamesChangeNothing) {
  EXPECT_EQ(model->currentAnimation, 0);  // "Golfer" matches GolferDriveFull first
  EXPECT_TRUE(model->checkAnimationTarget("GolferDriveFull"));
  EXPECT_FALSE(model->checkAnimationTarget("GolferIronFull"));
  model->setAnimationTarget("GolferIronFull", false);
  EXPECT_EQ(model->currentAnimation, 1);
  EXPECT_FLOAT_EQ(model->currentAnimationMaxTime(), 2.0f);
  // An unknown name keeps the animation playing, and stepping stays safe.
  model->setAnimationTarget("NoSuchSwing", false);
  EXPECT_EQ(model->currentAnimation, 1);
  model->animateModel(0.5f);
  EXPECT_FLOAT_EQ(model->animationTime, 0.5f);
  // A one-key animation selected at once interpolates without reading past its keys.
  model->setAnimationTarget("Other", false);
  model->interpolate();
  EXPECT_FLOAT_EQ(x2(), -5.0f);
}

TEST_F(Animated, StepsInterpolateHoldAndWrap) {
  model->animateModel(0.5f);
  EXPECT_EQ(model->currentKey, 0);
  EXPECT_EQ(model->nextKey, 1);
  EXPECT_FLOAT_EQ(model->keyFraction, 0.5f);
  EXPECT_FLOAT_EQ(x2(), 5.0f);
  // Past the end of a non-looping animation: hold the last key.
  model->animateModel(5.0f);
  EXPECT_FALSE(model->animationRunning);
  EXPECT_FLOAT_EQ(model->animationTime, 2.0f);
  EXPECT_FLOAT_EQ(model->keyFraction, 0.0f);
  EXPECT_FLOAT_EQ(x2(), 20.0f);
  // A tiny step is ignored entirely.
  model->animateModel(0.000001f);
  EXPECT_FALSE(model->animationRunning);

  // Looping: past the last key the clock goes back to 0 and the last key shows exactly.
  model->setAnimationTarget("GolferIronFull", false);
  model->animateModel(1.0f);
  EXPECT_FLOAT_EQ(x2(), 105.0f);
  model->animateModel(1.5f);
  EXPECT_FLOAT_EQ(model->animationTime, 0.0f);
  EXPECT_EQ(model->nextKey, 0);
  EXPECT_FLOAT_EQ(model->keyFraction, 0.0f);
  EXPECT_FLOAT_EQ(x2(), 110.0f);
}

TEST_F(Animated, AStepOntoAKeyTimeShowsThatKey) {
  model->animateModel(1.0f);
  EXPECT_EQ(model->currentKey, 1);
  EXPECT_FLOAT_EQ(x2(), 10.0f);
  model->animateModel(1.0f);  // exactly the last key of a non-looping animation
  EXPECT_FLOAT_EQ(x2(), 20.0f);
  model->setAnimationTarget("GolferIronFull", false);
  model->animateModel(2.0f);  // exactly the last key of a looping one: it shows, the clock wraps
  EXPECT_FLOAT_EQ(x2(), 110.0f);
  EXPECT_FLOAT_EQ(model->animationTime, 0.0f);
}

TEST_F(Animated, NegativeSteps) {
  struct Case {
    const char* animation;
    float expected;
  } cases[] = {{"GolferIronFull", 1.8f}, {"GolferDriveFull", 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.animation);
    model->setAnimationTarget(c.animation, false);
    model->animateModel(0.1f);
    model->animateModel(-0.3f);
    EXPECT_NEAR(model->animationTime, c.expected, 1e-5);
    // A step longer than the whole animation still leaves a valid time.
    model->animateModel(-50.0f);
    EXPECT_GE(model->animationTime, 0.0f);
    EXPECT_LE(model->animationTime, model->currentAnimationMaxTime());
  }
}

TEST_F(Animated, QueuedChangesWaitForTheWrap) {
  model->setAnimationTarget("GolferIronFull", false);
  model->setAnimationTarget("Other", true);
  EXPECT_EQ(model->targetAnimation, 2);
  EXPECT_EQ(model->currentAnimation, 1);
  // A second request while one is pending waits in targetName.
  model->setAnimationTarget("GolferDriveFull", true);
  EXPECT_EQ(model->targetPending, 1);
  EXPECT_STREQ(model->targetName, "GolferDriveFull");
  model->animateModel(1.0f);
  EXPECT_EQ(model->currentAnimation, 1);
  model->animateModel(1.5f);  // wraps: the queued change takes over
  EXPECT_EQ(model->currentAnimation, 2);
  EXPECT_EQ(model->targetAnimation, -1);
  // The waiting request is queued by the next step; the one-key animation holds at once, which
  // hands over to it in the same step.
  model->animateModel(0.1f);
  EXPECT_EQ(model->targetPending, 0);
  EXPECT_EQ(model->targetAnimation, -1);
  EXPECT_EQ(model->currentAnimation, 0);
}

TEST_F(Animated, GlobalTimeScaleRoundTrips) {
  model->changeGlobalAnimationTime(1.5f);
  EXPECT_FLOAT_EQ(model->keyTimes[0][2], 3.0f);
  model->changeGlobalAnimationTime(1.0f);
  EXPECT_NEAR(model->keyTimes[0][1], 1.0f, 1e-6);
  EXPECT_NEAR(model->keyTimes[1][1], 2.0f, 1e-6);
  model->changeGlobalAnimationTime(0.0f);  // refused: would lose the key times
  EXPECT_NEAR(model->keyTimes[1][1], 2.0f, 1e-6);
}

TEST_F(Animated, TransitionBlendsTowardTheTargetsFirstKey) {
  model->setAnimationTarget("GolferIronFull", true);
  model->transitionFraction = 0.5f;
  model->interpolateTransition();
  EXPECT_FLOAT_EQ(x2(), 50.0f);
}

// ---------------------------------------------------------------------------------------------

class Transforms : public ResourceFolder {
 protected:
  void SetUp() override {
    ResourceFolder::SetUp();
    put("Cube0.obj",
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
        "f 1 3 2\nf 1 4 3\nf 5 6 7\nf 5 7 8\nf 1 2 6\nf 1 6 5\nf 4 8 7\nf 4 7 3\nf 1 5 8\nf 1 8 4\nf 2 3 7\nf 2 7 6\n");
    cube = std::make_unique<ZvModelOBJ>("Cube", 0, 0, true);
    ASSERT_TRUE(cube->isLoaded());
  }
  std::unique_ptr<ZvModelOBJ> cube;
};

TEST_F(Transforms, CentreBoundsAndScaling) {
  const VECTOR cog = cube->calculateCOG();
  EXPECT_FLOAT_EQ(cog.x, 0.5f);
  EXPECT_FLOAT_EQ(cog.z, 0.5f);
  EXPECT_FLOAT_EQ(cube->boundsMax.y, 1.0f);

  cube->changeGlobalScale(ZvVector(1, -1, -1), true, true);
  EXPECT_FLOAT_EQ(cube->boundsMin.y, -1.0f);
  EXPECT_FLOAT_EQ(cube->boundsMax.y, 0.0f);
  EXPECT_FLOAT_EQ(cube->boundsMin.x, 0.0f);
  EXPECT_FLOAT_EQ(cube->boundsMax.z, 0.0f);
  EXPECT_FLOAT_EQ(cube->vertices[7].y, -1.0f);

  cube->changeGlobalScale(ZvVector(2, 2, 2), true, true);
  EXPECT_FLOAT_EQ(cube->boundsMin.y, -2.0f);
  EXPECT_FLOAT_EQ(cube->centreOfGravity.x, 1.0f);
  const VECTOR n = cube->keyNormals[0][0][1];
  EXPECT_NEAR(ZvMagnitude(n), 1.0f, 1e-5);

  // Moving only the mesh keeps the old bounds.
  cube->changeGlobalTranslate(ZvVector(0, 5, 0), true, false);
  EXPECT_FLOAT_EQ(cube->boundsMin.y, -2.0f);
  EXPECT_FLOAT_EQ(cube->vertices[1].y, 5.0f);
  VECTOR low = ZvVector(-100, -100, -100), high = ZvVector(100, 100, 100);
  cube->findBounds(low, high, false);
  EXPECT_FLOAT_EQ(low.x, -100);
  EXPECT_FLOAT_EQ(high.y, 100);
}

TEST_F(Transforms, RotationAndWinding) {
  cube->changeGlobalRotate(ZvVector(0, 0, 90), true, true);
  EXPECT_NEAR(cube->vertices[2].x, 0, 1e-5);  // (1, 0, 0) turns to (0, 1, 0)
  EXPECT_NEAR(cube->vertices[2].y, 1, 1e-5);
  EXPECT_NEAR(cube->boundsMin.x, -1, 1e-5);

  const std::vector<int> before(cube->triangles, cube->triangles + 36);
  const VECTOR normalBefore = cube->keyNormals[0][0][3];
  cube->changeTriangleWinding(true, false);
  EXPECT_NE(std::vector<int>(cube->triangles, cube->triangles + 36), before);
  EXPECT_FLOAT_EQ(cube->keyNormals[0][0][3].x, -normalBefore.x);
  cube->changeTriangleWinding(true, false);
  EXPECT_EQ(std::vector<int>(cube->triangles, cube->triangles + 36), before);
  EXPECT_FLOAT_EQ(cube->keyNormals[0][0][3].x, normalBefore.x);
}

// A large upward face (y = 0, wound to face +y) for the collision tests.
class Collisions : public ResourceFolder {
 protected:
  void SetUp() override {
    ResourceFolder::SetUp();
    put("Floor0.obj", "v -10 0 -10\nv 10 0 -10\nv 10 0 10\nv -10 0 10\nf 1 3 2\nf 1 4 3\n");
    floor = std::make_unique<ZvModelOBJ>("Floor", 0, 0, true);
    ASSERT_TRUE(floor->isLoaded());
    ASSERT_NEAR(floor->collisionNormals[0][0][0].y, 1, 1e-6);
  }
  std::unique_ptr<ZvModelOBJ> floor;
};

TEST_F(Collisions, SphereAgainstFaces) {
  struct Case {
    const char* name;
    VECTOR centre;
    float incoming;
    bool hit;
  } cases[] = {
      {"above the middle", ZvVector(1, 0.5f, 1), 10, true},
      {"incoming distance too short", ZvVector(1, 0.5f, 1), 0.3f, false},
      {"behind the face", ZvVector(1, -0.5f, 1), 10, false},
      {"too far above", ZvVector(1, 1.5f, 1), 10, false},
      {"only a corner within reach", ZvVector(-10.5f, 0.3f, -10.5f), 10, true},
      {"outside, corner out of reach", ZvVector(-11.5f, 0.3f, -11.5f), 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float distance = c.incoming, speed = -1;
    VECTOR position = ZvVector(9, 9, 9), normal = ZvVector(9, 9, 9), push = ZvVector(9, 9, 9);
    const bool hit = floor->checkSphereCollisions(1, c.centre, nullptr, distance, &position, &normal, &push, speed);
    EXPECT_EQ(hit, c.hit);
    if (hit && c.centre.x == 1) {
      EXPECT_FLOAT_EQ(distance, 0.5f);
      EXPECT_FLOAT_EQ(normal.y, 1.0f);
      EXPECT_FLOAT_EQ(position.y, 1.0f);
    }
    if (!hit) {
      EXPECT_FLOAT_EQ(position.x, 9.0f);  // outputs untouched on a miss
    }
  }
  floor->collisionOff = true;
  float distance = 10, speed = 0;
  VECTOR p, n, push;
  EXPECT_FALSE(floor->checkSphereCollisions(1, ZvVector(1, 0.5f, 1), nullptr, distance, &p, &n, &push, speed));
}

TEST_F(Collisions, LineAgainstFaces) {
  float distance = 1000;
  VECTOR hit = ZvVector(0, 0, 0), normal = ZvVector(0, 0, 0);
  // Going down meets the upward face only from its back side: never reported.
  EXPECT_FALSE(floor->checkCollisions(ZvVector(1, 5, 1), ZvVector(0, -1, 0), ZvVector(1, 5, 1), ZvVector(0, 0, 0), 1,
                                      ZvVector(0, 0, 0), distance, &hit, &normal));
  // Going up enters it from behind as wound.
  EXPECT_TRUE(floor->checkCollisions(ZvVector(1, -5, 1), ZvVector(0, 1, 0), ZvVector(1, -5, 1), ZvVector(0, 0, 0), 1,
                                     ZvVector(0, 0, 0), distance, &hit, &normal));
  EXPECT_NEAR(distance, 5.0f, 1e-4);
  EXPECT_NEAR(hit.y, 0.0f, 1e-5);
  EXPECT_NEAR(normal.y, 1.0f, 1e-5);
  // A line that misses the box entirely.
  distance = 1000;
  EXPECT_FALSE(floor->checkCollisions(ZvVector(50, -5, 50), ZvVector(0, 1, 0), ZvVector(50, -5, 50), ZvVector(0, 0, 0),
                                      1, ZvVector(0, 0, 0), distance, &hit, &normal));
}

}  // namespace
