// Bodies, copies, life cycle, collision rules, level flow and building actions on small worlds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "liquid/core/detail.h"
#include "tests/liquid_core/fixture.h"

using namespace liquidtest;

namespace {

// Drives the gameplay core on small worlds. The World fixture writes a level book and an optional
// terrain image, constructs Gameplay with a playSound hook that appends each cue number to the
// file-level cues list, prepares level 1 of the chosen zone, and clears the cues. Tests then place
// structures, drop particles with drop(), and advance time either by one physics sub-step
// (substep) or by a whole frame (advanceFrame), checking slots, removal queues, temperatures,
// money, lives, verdicts and messages. Because cues outlives each world, load() empties it and
// tests that count cues inside a loop empty it again. One test runs the same scene twice, with and
// without moving contact and tree memory, and compares the two traces bit for bit.
std::vector<int> cues;
void recordCue(Gameplay&, int cue) { cues.push_back(cue); }
int cueCount(int cue) { return static_cast<int>(std::count(cues.begin(), cues.end(), cue)); }

// An empty level (no terrain) in zone 2, or with the given image and book.
struct World : ::testing::Test {
  // Replaced on every load(), so a test that loads twice gets a fresh Gameplay and the previous
  // one is destroyed.
  std::unique_ptr<Gameplay> g;
  void load(const Image& img = Image(), const std::string& book = "", int zone = 2) {
    // With no book given, one record for the zone that lists kinds 50, 105 and 10, the kinds the
    // tests place.
    std::string b = book.empty() ? levelBook({record(zone, 1, 5, 1000, 10, "\t50\t5\n\t105\t5\n\t10\t5\n", simpleEvents())}) : book;
    // Files go into a directory named after the running test, with the terrain image under the
    // name Level<zone>-1.raw.
    auto dir = resources(::testing::UnitTest::GetInstance()->current_test_info()->name(), b,
                         {{"Level" + std::to_string(zone) + "-1.raw", img}});
    // Seeds rand so each run repeats; the twin-run comparison and the flame counts depend on the
    // same sequence.
    std::srand(1);
    GameHooks hooks;
    hooks.playSound = recordCue;
    g = std::make_unique<Gameplay>(dir, hooks);
    g->zone = zone;
    g->levelNumber = 1;
    ASSERT_TRUE(prepareLevelObjects(*g));
    cues.clear();
  }
  // Spawns a level 1 particle at a pixel position, gives it a starting temperature, and calls
  // setShapeLayers with 65535 while keeping the shape's own filter group.
  Particle& drop(int kind, double px, double py, float temperature = 20) {
    int slot = spawnParticle(*g, kind, 1, pixel(*g, px, py), cpvzero);
    EXPECT_GT(slot, 0);
    Particle& p = *g->particles[slot];
    p.temperature = temperature;
    setShapeLayers(p.shape, 65535, static_cast<unsigned>(cpShapeGetFilter(p.shape).group));
    return p;
  }
  // One 1/180 s space step marked as the last sub-step, then flushDeferred, run after the step has
  // returned.
  void substep() {
    g->lastSubstep = true;
    cpSpaceStep(g->space, 1.0 / 180);
    flushDeferred(*g);
  }
};

// The captureless lambda converts to the plain callback Chipmunk expects and counts through the
// int passed as data.
int countConstraints(cpSpace* space) {
  int n = 0;
  cpSpaceEachConstraint(space, [](cpConstraint*, void* data) { ++*static_cast<int*>(data); }, &n);
  return n;
}

}  // namespace

// ---- bodies and slots ----

TEST_F(World, SlatStructureHasSevenShapesAndSlotZeroIsNeverHandedOut) {
  // Kind 105 takes slot 1 and adds 6 extra shapes to its main one; slot 0 is skipped by both
  // finders, so the next free slots are 2 and 1.
  load();
  int slot = placeStructure(*g, 105, pixel(*g, 120, 120), 0);
  ASSERT_EQ(slot, 1);
  EXPECT_EQ(g->structures[slot]->extraShapeCount, 6);
  EXPECT_EQ(findFreeStructureSlot(*g), 2);
  EXPECT_EQ(findFreeParticleSlot(*g), 1);
}

TEST_F(World, FullTablesRefuseInsteadOfWritingPastThem) {
  load();
  // Filling slots 1 onward is enough for -1, so slot 0 is never offered. The flags are cleared
  // again so the rest of the test and the teardown see empty tables.
  for (int i = 1; i < kStructureSlots; ++i) g->structures[i]->active = true;
  EXPECT_EQ(findFreeStructureSlot(*g), -1);
  EXPECT_EQ(placeStructure(*g, 50, pixel(*g, 120, 120), 0), -1);
  for (int i = 1; i < kStructureSlots; ++i) g->structures[i]->active = false;
  for (int i = 1; i < kParticleSlots; ++i) g->particles[i]->alive = true;
  EXPECT_EQ(findFreeParticleSlot(*g), -1);
  EXPECT_EQ(spawnParticle(*g, 0, 1, cpvzero, cpvzero), -1);
  for (int i = 1; i < kParticleSlots; ++i) g->particles[i]->alive = false;
}

TEST_F(World, RemovalQueuesAreBoundedAndTakeNoDuplicates) {
  load();
  // A second request for slot 5, kParticleSlots itself and -1 are all refused, so the count stays
  // at 1.
  EXPECT_TRUE(queueParticleRemoval(*g, 5));
  EXPECT_FALSE(queueParticleRemoval(*g, 5));
  EXPECT_FALSE(queueParticleRemoval(*g, kParticleSlots));
  EXPECT_FALSE(queueParticleRemoval(*g, -1));
  EXPECT_EQ(g->particleRemovalCount, 1);
  EXPECT_TRUE(queueStructureRemoval(*g, 7));
  EXPECT_FALSE(queueStructureRemoval(*g, 7));
  EXPECT_FALSE(queueStructureRemoval(*g, kStructureSlots));
  EXPECT_EQ(g->structureRemovalCount, 1);
}

TEST_F(World, RemovingAStructureKeepsBuiltCountsAtZeroOrAbove) {
  load();
  int slot = placeStructure(*g, 50, pixel(*g, 120, 120), 0);
  ASSERT_GT(slot, 0);
  // The built counter already at 0 must stay at 0 when the structure is removed.
  g->entry().allowed[50].built = 0;
  removeStructure(*g, slot);
  EXPECT_EQ(g->entry().allowed[50].built, 0);
  EXPECT_FALSE(g->structures[slot]->active);
}

TEST_F(World, ShortLivedKindsPassThroughEachOtherButNotThroughLiquid) {
  load();
  // Kinds 210 and 220 share one point without overlapping by the shape query; water dropped on the
  // same point does overlap the bolt.
  Particle& bolt = drop(210, 120, 120);
  drop(220, 120, 120);
  auto overlaps = [&](Particle& p) {
    int n = 0;
    cpSpaceShapeQuery(g->space, p.shape, [](cpShape*, cpContactPointSet*, void* d) { ++*static_cast<int*>(d); }, &n);
    return n;
  };
  EXPECT_EQ(overlaps(bolt), 0);
  drop(0, 120, 120);
  EXPECT_EQ(overlaps(bolt), 1);
}

// ---- physics copies ----

TEST(PhysicsCopies, CopiesAreBuiltFromTheSourcesValuesAndBehaveAlike) {
  cpBody* body = cpBodyNew(2.0, 3.0);
  cpBodySetPosition(body, cpv(0.3, -0.2));
  cpBodySetAngle(body, 0.7);
  cpBodySetVelocity(body, cpv(1, 2));
  cpBodySetAngularVelocity(body, 0.5);
  cpVect box[4] = {cpv(-0.1, -0.05), cpv(-0.1, 0.05), cpv(0.1, 0.05), cpv(0.1, -0.05)};
  cpShape* shape = cpPolyShapeNewRaw(body, 4, box, 0);
  cpShapeSetCollisionType(shape, 1050);
  cpShapeSetFriction(shape, 0.4);
  cpShapeSetElasticity(shape, 0.2);
  cpShapeSetFilter(shape, cpShapeFilterNew(2, 5, 5));
  cpBody* newBody = nullptr;
  // copyShape creates a new body and hands it back through newBody.
  cpShape* copy = copyShape(shape, &newBody);
  ASSERT_NE(newBody, body);
  EXPECT_EQ(cpShapeGetBody(copy), newBody);
  EXPECT_TRUE(cpveql(cpBodyGetPosition(newBody), cpBodyGetPosition(body)));
  EXPECT_DOUBLE_EQ(cpBodyGetAngle(newBody), cpBodyGetAngle(body));
  EXPECT_TRUE(cpveql(cpBodyGetRotation(newBody), cpBodyGetRotation(body)));
  EXPECT_DOUBLE_EQ(cpBodyGetMass(newBody), 2.0);
  EXPECT_DOUBLE_EQ(cpBodyGetMoment(newBody), 3.0);
  EXPECT_TRUE(cpveql(cpBodyGetVelocity(newBody), cpv(1, 2)));
  EXPECT_EQ(cpShapeGetCollisionType(copy), 1050u);
  EXPECT_EQ(cpShapeGetFilter(copy).group, 2u);
  EXPECT_DOUBLE_EQ(cpShapeGetFriction(copy), 0.4);
  ASSERT_EQ(cpPolyShapeGetCount(copy), 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(cpveql(cpPolyShapeGetVert(copy, i), cpPolyShapeGetVert(shape, i)));
  // The same probe touches both at the same depth.
  cpBody* probeBody = cpBodyNew(1, 1);
  cpBodySetPosition(probeBody, cpv(0.38, -0.15));
  cpShape* probe = cpCircleShapeNew(probeBody, 0.04, cpvzero);
  // The shapes are not in a space, so each is updated by hand with its body's transform before
  // colliding.
  cpShapeUpdate(shape, cpTransformRigid(cpBodyGetPosition(body), cpBodyGetAngle(body)));
  cpShapeUpdate(copy, cpTransformRigid(cpBodyGetPosition(newBody), cpBodyGetAngle(newBody)));
  cpShapeUpdate(probe, cpTransformRigid(cpBodyGetPosition(probeBody), 0));
  // A circle of radius 0.04 at (0.38, -0.15) reaches into the rotated box; both collisions must
  // report the same count and depth.
  cpContactPointSet a = cpShapesCollide(shape, probe), b = cpShapesCollide(copy, probe);
  ASSERT_EQ(a.count, b.count);
  ASSERT_GT(a.count, 0);
  EXPECT_NEAR(a.points[0].distance, b.points[0].distance, 1e-12);
  // copyBody into an existing body.
  cpBody* other = cpBodyNew(1, 1);
  // copyBody writes into a body that already exists, including the angular velocity of 0.5.
  copyBody(other, body);
  EXPECT_DOUBLE_EQ(cpBodyGetAngularVelocity(other), 0.5);
  for (cpShape* s : {shape, copy, probe}) cpShapeFree(s);
  for (cpBody* b2 : {body, newBody, probeBody, other}) cpBodyFree(b2);
}

// ---- life cycle ----

TEST_F(World, FiringNeedsChargeRateAndAFinishedBuild) {
  Image img;
  img.set(120, 20, 200, 255, 150);  // a water source inside the spawn area
  img.set(30, 20, 200, 255, 150);   // one outside every spawn area
  load(img);
  startPlay(*g);
  // The image is scanned row by row from the left: slot 1 holds the source at x 30.
  Structure& inside = *g->structures[2];
  Structure& outside = *g->structures[1];
  ASSERT_EQ(inside.kind, 200);
  g->eventIndex = 1;  // the spawning event
  int before = aliveParticles(*g);
  inside.energy = outside.energy = 1.0f;
  // With full charge, one update fires once and adds one particle.
  updateStructure(inside, 1.0f / 60);
  EXPECT_EQ(aliveParticles(*g), before + 1);
  updateStructure(outside, 1.0f / 60);
  EXPECT_EQ(outside.energy, 0.0f);  // rate 0: the charge is lost
  EXPECT_EQ(aliveParticles(*g), before + 1);
  inside.energy = 1.0f;
  inside.buildCountdown = 5;
  updateStructure(inside, 1.0f / 60);
  EXPECT_EQ(aliveParticles(*g), before + 1);  // still being built
  inside.buildCountdown = 0;
  inside.energyPerUse = 0.01f;
  inside.energy = 1.0f;
  updateStructure(inside, 1.0f / 60);
  // buildCountdown above 0 stops firing, and so does an energyPerUse of 0.01.
  EXPECT_EQ(aliveParticles(*g), before + 1);  // never fires at 0.01 or less
}

TEST_F(World, BuildsCompleteOnlyStrictlyBetweenOneAndFive) {
  load();
  // Only 1.22 lies strictly between 1 and 5, so only it grows a structure and plays cue 29.
  for (float value : {1.0f, 5.0f, 1.22f}) {
    int slot = placeStructure(*g, 50, pixel(*g, 60 + 40 * value, 120), 0);
    ASSERT_GT(slot, 0);
    Structure& s = *g->structures[slot];
    s.buildValue = value;
    cues.clear();
    for (int i = 0; i < 3; ++i) updateStructure(s, 0);
    // Growth shows as internals existing and a removal queued for the placed structure.
    bool grew = g->internals && g->structureRemovalCount > 0;
    EXPECT_EQ(grew, value == 1.22f) << value;
    EXPECT_EQ(cueCount(29), value == 1.22f ? 1 : 0) << value;  // a heater's build sound
    // A frame between values takes the queued removals out before the next placement.
    advanceFrame(*g);
  }
}

TEST_F(World, ShortLivedParticlesAge) {
  load();
  g->paused = false;
  Particle& steam = drop(100, 100, 100);
  // auxB acts as remaining lifetime: 0.01 is used up within 1/60 s, so the steam is queued at
  // once.
  steam.auxB = 0.01f;
  updateParticle(steam, 1.0f / 60);
  EXPECT_EQ(g->particleRemovalCount, 1);
  Particle& bolt = drop(210, 140, 100);
  bolt.auxB = 1.0f;
  // The bolt's 1.0 lasts past 0.5 s and runs out after another 0.6, a total of 1.1.
  updateParticle(bolt, 0.5f);
  EXPECT_EQ(g->particleRemovalCount, 1);
  updateParticle(bolt, 0.6f);
  EXPECT_EQ(g->particleRemovalCount, 2);
}

// ---- collision rules ----

// The space's contact records, the index's pairs of overlapping boxes and its nodes are moved in
// memory between steps; the twin world that never moves them must go on bit for bit the same,
// through drops leaving and arriving (which takes records out of the space's tables and brings
// fresh ones in), freezing links and heat exchange.
TEST_F(World, MovingContactRecordsChangesNothingInTheSimulation) {
  // Each run builds a basin from three terrain regions and drops 12 rows of 40 water drops 4.5 px
  // apart, odd rows shifted by 1 px; the first three rows start at -5 degrees to freeze and the
  // rest at 20 + col so heat flows.
  auto run = [this](bool compact) {
    Image img;
    img.region(0, 0, 200, 239, 239);
    img.region(0, 0, 0, 20, 239);
    img.region(0, 220, 0, 239, 239);
    load(img);
    for (int row = 0; row < 12; ++row)
      for (int col = 0; col < 40; ++col) drop(0, 30 + col * 4.5 + (row % 2), 195 - row * 4.5, row < 3 ? -5.0f : 20.0f + col);
    liquid::ContactScratch scratch;
    liquid::TreeScratch treeScratch;
    std::vector<double> trace;
    bool inOrder = true;
    int moved = 0, pairsMoved = 0, nodesMoved = 0;
    for (int step = 0; step < 240; ++step) {
      substep();
      // Every 20th step removes every 37th slot, starting at 1 + step % 7 (step 19 starts at 6,
      // step 39 at 5), then drops 8 new ones at 30 degrees, so records leave and arrive.
      if (step % 20 == 19) {
        for (int slot = 1 + step % 7; slot < kParticleSlots; slot += 37)
          if (g->particles[slot]->alive) removeParticle(*g, slot);
        for (int k = 0; k < 8; ++k) drop(0, 40 + 20 * k, 60, 30);
      }
      if (compact) {
        liquid::compactContacts(g->space, scratch);
        const cpArray* touching = g->space->arbiters;
        // After compaction the arbiter array's pointers must rise, meaning the records lie in
        // memory in the order the array lists them.
        for (int i = 1; i < touching->num; ++i) inOrder &= touching->arr[i - 1] < touching->arr[i];
        moved += touching->num > 1;
        // The counters record steps where compaction did real work: more pairs moved than half the
        // touching records, more nodes than drops.
        pairsMoved += liquid::compactTreePairs(g->space, treeScratch) > touching->num / 2;
        nodesMoved += liquid::compactTreeNodes(g->space, treeScratch) > g->particleCount;
      }
      for (int i = 0; i < kParticleSlots; ++i) {
        const Particle& p = *g->particles[i];
        if (!p.alive || !p.body) continue;
        cpVect at = cpBodyGetPosition(p.body), v = cpBodyGetVelocity(p.body);
        // Slot, position, velocity and temperature of every live drop, plus the arbiter count
        // after the particles.
        trace.insert(trace.end(), {static_cast<double>(i), at.x, at.y, v.x, v.y, p.temperature});
      }
      trace.push_back(g->space->arbiters->num);
    }
    if (compact) {
      EXPECT_TRUE(inOrder) << "the touching pairs lie in memory in the solver's order";
      EXPECT_GT(moved, 150);
      EXPECT_GT(pairsMoved, 150) << "the tree's pairs were moved (at least one for every two touching pairs)";
      EXPECT_GT(nodesMoved, 150) << "the tree's nodes were moved (a leaf for every drop, and the inner nodes)";
    }
    return trace;
  };
  const std::vector<double> plain = run(false);
  const std::vector<double> compacted = run(true);
  ASSERT_EQ(plain.size(), compacted.size());
  // memcmp compares bit patterns, so a difference in the last bit or in the sign of zero fails as
  // well.
  EXPECT_EQ(0, std::memcmp(plain.data(), compacted.data(), plain.size() * sizeof(double)));
}

TEST_F(World, EqualDropsMixSevenPointTwoPercentTowardTheirMean) {
  load();
  Particle& a = drop(0, 120, 120, 20);
  // 0.4 px apart, so they touch on the first sub-step.
  Particle& b = drop(0, 120.4, 120, 80);
  a.mass = b.mass = 0.001f;
  substep();
  // The mean is 50 and each is 30 away; 7.2% of 30 is 2.16, giving 22.16 and 77.84.
  EXPECT_NEAR(a.temperature, 20 + 0.072 * 30, 1e-3);
  EXPECT_NEAR(b.temperature, 80 - 0.072 * 30, 1e-3);
}

TEST_F(World, HotWaterBoilsIntoRisingSteamAndPays) {
  load();
  int money = g->money;
  Particle& cold = drop(0, 120, 120, 20);
  // The 200 degree drop boils: it vanishes, one removal is queued, and one unit of money is paid.
  Particle& hot = drop(0, 120.4, 120, 200);
  substep();
  EXPECT_TRUE(hot.vanished);
  EXPECT_FALSE(cold.vanished);
  EXPECT_EQ(g->particleRemovalCount, 1);
  EXPECT_EQ(g->money, money + 1);
  Particle* steam = nullptr;
  for (int i = 1; i < kParticleSlots; ++i)
    if (g->particles[i]->alive && g->particles[i]->kind == 100) steam = g->particles[i];
  ASSERT_NE(steam, nullptr);
  // The steam's force must still be upward after the step, so its velocity rises on the next one.
  EXPECT_GT(steam->force.y, 0);  // kept acting on every sub-step
  cpVect v = cpBodyGetVelocity(steam->body);
  substep();
  EXPECT_GT(cpBodyGetVelocity(steam->body).y, v.y);
}

TEST_F(World, HotOilBurstsIntoFlamesWhenAFlameTouchesIt) {
  load();
  int money = g->money;
  Particle& oil = drop(10, 120, 120, 150);
  drop(200, 120.3, 120, 700);
  substep();
  EXPECT_TRUE(oil.vanished);
  // Oil pays 2 where water pays 1.
  EXPECT_EQ(g->money, money + 2);  // oil pays twice
  int flames = 0;
  for (int i = 1; i < kParticleSlots; ++i) {
    Particle& p = *g->particles[i];
    if (p.alive && p.kind == 200 && p.level == 2) {
      ++flames;
      // Each new flame is level 2, with auxB of 0.8 * 2.5 = 2.0; the test accepts three or four of
      // them.
      EXPECT_NEAR(p.auxB, 0.8f * 2.5f, 1e-5);
    }
  }
  EXPECT_GE(flames, 3);
  EXPECT_LE(flames, 4);
}

TEST_F(World, ColdDropsFreezeTogetherButNeverTakeAFifthLink) {
  load();
  Particle& a = drop(0, 120, 120, -10);
  Particle& b = drop(0, 120.4, 120, -10);
  substep();
  // Two drops at -10 degrees link through link slot 0, adding one constraint to the space.
  EXPECT_TRUE(a.bonded[0]);
  EXPECT_TRUE(b.bonded[0]);
  EXPECT_NE(a.joint[0], nullptr);
  EXPECT_EQ(countConstraints(g->space), 1);
  Particle& c = drop(0, 60, 60, -10);
  Particle& d = drop(0, 60.4, 60, -10);
  // All four of c's link slots are marked taken, with partner 2999, so d cannot link to it; they
  // are cleared afterwards.
  for (int j = 0; j < 4; ++j) c.bonded[j] = true, c.bondPartner[j] = 2999;
  substep();
  EXPECT_FALSE(d.bonded[0]);
  for (int j = 0; j < 4; ++j) c.bonded[j] = false;
}

TEST_F(World, WarmerStopsAtNinetyDegrees) {
  Image img;
  img.set(120, 120, 55, 255, 255);
  load(img);
  Structure& warmer = *g->structures[1];
  for (float start : {95.0f, 50.0f}) {
    warmer.energy = 1.0f;
    warmer.used = false;
    // Dropped 6 px above the warmer at (120, 120).
    Particle& p = drop(0, 120, 114, start);
    substep();
    if (start > 90) {
      // At 95 degrees, above 90, the warmer adds nothing; at 50 it adds more than 20 in one
      // sub-step.
      EXPECT_FLOAT_EQ(p.temperature, start);
    } else {
      EXPECT_GT(p.temperature, start + 20);
    }
    // The drop and the removal count are cleared so the second start value runs on a clean state.
    removeParticle(*g, shapeIndex(p.shape));
    g->particleRemovalCount = 0;
  }
}

TEST_F(World, ExitChargesEachDropOnceAndBoltsVanishOnContact) {
  Image img;
  img.set(120, 120, 0, 255, 150);
  img.region(0, 0, 200, 239, 239);
  load(img);
  int lives = g->lives;
  Particle& p = drop(0, 120, 116);
  // Three sub-steps of contact cost one life and play cue 11 once, while the drop stays alive
  // until removals are flushed.
  for (int i = 0; i < 3; ++i) substep();  // touching for three sub-steps
  EXPECT_EQ(g->lives, lives - 1);
  EXPECT_EQ(cueCount(11), 1);
  EXPECT_TRUE(p.alive);  // taken out after the step
  // Terrain starts at row 200, so at 198.8 the bolt lies on it; after one sub-step the last queued
  // removal is the bolt's.
  Particle& bolt = drop(210, 150, 198.8);  // resting on the terrain
  substep();
  EXPECT_EQ(g->particleRemovals[g->particleRemovalCount - 1], shapeIndex(bolt.shape));
}

TEST_F(World, CrusherBreaksAWallAfterSixtyOneHitsWithRocksUnlessModeTwo) {
  // Each mode reloads the world, which also clears the cues.
  for (int mode : {0, 2}) {
    Image img;
    img.set(100, 100, 25, 255, 150);
    img.set(100, 104, 10, 255, 255);
    load(img, levelBook({record(2, 1, 5, 1000, 10, "", simpleEvents(), mode)}));
    startPlay(*g);
    g->paused = false;
    // The image is scanned row by row, so the block at row 100 takes slot 1 and the wall at row
    // 104 slot 2.
    Structure& wall = *g->structures[2];
    ASSERT_EQ(wall.kind, 10);
    int particles = aliveParticles(*g);
    for (int i = 0; i < 60; ++i) substep();
    // Sixty sub-steps give sixty hits without breaking; the 61st breaks the wall.
    EXPECT_EQ(wall.hits, 60);
    EXPECT_EQ(g->structureRemovalCount, 0);
    substep();
    EXPECT_EQ(g->structureRemovalCount, 1);
    EXPECT_EQ(aliveParticles(*g), particles + (mode == 2 ? 0 : wall.level)) << mode;  // level 1 wall: one rock
    EXPECT_EQ(cueCount(12), 1);
  }
}

TEST_F(World, PlacementTouchingSomethingIsTakenBackAndRefunded) {
  Image img;
  img.region(0, 0, 200, 239, 239);
  load(img);
  int money = g->money;
  int free = placeStructure(*g, 50, pixel(*g, 120, 120), 0);
  ASSERT_GT(free, 0);
  advanceFrame(*g);
  EXPECT_TRUE(g->structures[free]->active);
  // A placement costs 40, kept once the frame confirms it.
  EXPECT_EQ(g->money, money - 40);
  // Terrain fills rows 200 and below, so a structure centred at 196 reaches into it.
  int touching = placeStructure(*g, 50, pixel(*g, 60, 196), 0);  // its lower edge sinks into the ground
  ASSERT_GT(touching, 0);
  advanceFrame(*g);
  EXPECT_FALSE(g->structures[touching]->active);
  // The taken-back placement is refunded, leaving money at -40 and playing cue 20 once.
  EXPECT_EQ(g->money, money - 40);
  EXPECT_EQ(cueCount(20), 1);
  // In terrain: refused at once.
  EXPECT_EQ(placeStructure(*g, 50, pixel(*g, 60, 220), 0), -1);
}

// ---- level flow ----

TEST(LevelFlow, VerdictTable) {
  // The record allows 10 liquid particles at the end of the level.
  auto g = loaded(resources("verdict", levelBook({record(2, 1, 5, 100, 10, "", simpleEvents())}),
                            {{"Level2-1.raw", Image()}}),
                  2, 1);
  ASSERT_TRUE(g);
  struct Case {
    int lives, liquid, verdict;
  } cases[] = {{0, 10, 1}, {3, 11, -2}, {-1, 10, -1}, {-1, 11, 0}};
  for (auto c : cases) {
    g->lives = c.lives;
    g->liquidCount = c.liquid;
    EXPECT_EQ(levelVerdict(*g), c.verdict) << c.lives << " " << c.liquid;
  }
}

TEST_F(World, NothingRunsBeforeStartButThePhysicsWithoutGravity) {
  load();
  Particle& p = drop(0, 120, 120);
  cpVect at = cpBodyGetPosition(p.body);
  // Before startPlay frames move no clocks and no events, and the drop does not fall.
  for (int i = 0; i < 30; ++i) advanceFrame(*g);
  EXPECT_EQ(g->gameTime, 0.0f);
  EXPECT_EQ(g->waveClock, 0.0f);
  EXPECT_EQ(g->eventIndex, 0);
  EXPECT_NEAR(cpBodyGetPosition(p.body).y, at.y, 1e-9);
  startPlay(*g);
  for (int i = 0; i < 30; ++i) advanceFrame(*g);
  // After startPlay, 30 frames are half a second and the drop falls.
  EXPECT_NEAR(g->gameTime, 0.5f, 1e-4);
  EXPECT_LT(cpBodyGetPosition(p.body).y, at.y);
}

TEST_F(World, GameTimeFollowsRealTimeInFixedStepsUpToACap) {
  load();
  // Real time between frames -> fixed steps run; a debt below a step waits for the next frame.
  const struct {
    double seconds;
    int ticks;
  } frames[] = {{1.0 / 60, 1}, {1.0 / 120, 0}, {1.0 / 120, 1}, {0.05, 2}, {2.5 / 60, 2},
                {0.5 / 60, 1}, {0, 0},        {-1, 0},        {1.0, 2},  {1.0 / 60, 1}};
  for (const auto& f : frames) EXPECT_EQ(simulationTicksDue(*g, f.seconds), f.ticks) << f.seconds;
  EXPECT_LT(g->tickDebt, 1.0 / 60) << "a frame far too slow leaves no debt behind: the game slows instead";

  // The live loop: frames 1/30 s apart run two steps each, so 30 frames are one second of game.
  load();
  startPlay(*g);
  for (int i = 1; i <= 30; ++i) {
    // gameStep measures real time from frameStart against clockBase, so each frame is placed by
    // hand.
    g->frameStart = g->clockBase + i / 30.0;
    gameStep(*g);
  }
  EXPECT_NEAR(g->gameTime, 1.0f, 1e-3);
  // Frames 0.2 s apart: at most kMaxTicksPerFrame steps a frame.
  for (int i = 1; i <= 5; ++i) {
    g->frameStart = g->clockBase + 1.0 + i * 0.2;
    gameStep(*g);
  }
  // Each 0.2 s frame owes 12 ticks but runs only kMaxTicksPerFrame.
  EXPECT_NEAR(g->gameTime, 1.0f + 5 * kMaxTicksPerFrame / 60.0f, 1e-3);
  // Paused: no game time, and no burst of steps owed on resuming.
  g->paused = true;
  // A second of real time passes while paused.
  g->frameStart += 1.0;
  gameStep(*g);
  const float pausedAt = g->gameTime;
  EXPECT_NEAR(pausedAt, 1.0f + 5 * kMaxTicksPerFrame / 60.0f, 1e-3);
  g->paused = false;
  g->frameStart += 1.0 / 60;
  gameStep(*g);
  // Resuming owes only the one tick of the 1/60 s since the last frame.
  EXPECT_NEAR(g->gameTime, pausedAt + 1 / 60.0f, 1e-4);
}

TEST_F(World, ASingleEventEndsTheLevelAtOnce) {
  // A book with one event, at time 100.
  load(Image(), levelBook({record(2, 1, 5, 100, 10, "", "1\n\t100\t0\n")}));
  startPlay(*g);
  advanceFrame(*g);
  EXPECT_TRUE(g->levelOver);
  EXPECT_EQ(g->lastVerdict, 1);
  EXPECT_EQ(g->preferences.levels[2][0], 2);  // the progress cell of the level before
}

TEST_F(World, LastEventsAtTheSameTimeGiveOneVerdict) {
  // Four events, the last two both at time 3.
  load(Image(), levelBook({record(2, 1, 5, 100, 10, "", "4\n\t0\t0\n\t1\t0\n\t3\t0\n\t3\t0\n")}));
  startPlay(*g);
  testing::internal::CaptureStdout();
  // 300 frames are 5 s of game, past the last event.
  for (int i = 0; i < 300; ++i) advanceFrame(*g);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(g->levelOver);
  EXPECT_EQ(cueCount(0), 1);
  // The first and last match positions must be the same.
  EXPECT_EQ(out.find("You Win/Lose"), out.rfind("You Win/Lose"));
}

TEST_F(World, LostDropsCostLivesOnlyForTheLiquidsThatCount) {
  // The record starts the level with 0 lives.
  load(Image(), levelBook({record(2, 1, 0, 100, 10, "", simpleEvents())}));
  startPlay(*g);
  g->paused = false;
  Particle& rock = drop(30, 120, 120);
  // Kind 30 sent out below the world costs no life and does not count as liquid, but is still
  // taken out.
  cpBodySetPosition(rock.body, cpv(0, -1.5));
  advanceFrame(*g);
  EXPECT_EQ(g->lives, 0);
  EXPECT_EQ(g->liquidCount, 0);
  EXPECT_FALSE(rock.alive);
  Particle& water = drop(0, 120, 120);
  // Water leaving sideways costs a life and plays cues 6 and 23.
  cpBodySetPosition(water.body, cpv(1.2, 0));
  advanceFrame(*g);
  EXPECT_EQ(g->lives, -1);
  EXPECT_EQ(cueCount(6), 1);
  EXPECT_EQ(cueCount(23), 1);
  Particle& more = drop(0, 120, 120);
  cpBodySetPosition(more.body, cpv(0, -1.2));
  advanceFrame(*g);
  EXPECT_EQ(g->lives, -2);
  // A second loss costs another life while cue 23 stays at one.
  EXPECT_EQ(cueCount(23), 1);  // once per level
}

TEST_F(World, AWonLevelChargesNoLifeForLiquidStillLeaving) {
  load(Image(), levelBook({record(2, 1, 0, 100, 10, "", "2\n\t0\t0\n\t1\t0\n")}));
  startPlay(*g);
  // Frames run until the two-event level ends.
  for (int i = 0; i < 120 && !g->levelOver; ++i) advanceFrame(*g);
  ASSERT_EQ(g->lastVerdict, 1);
  Particle& water = drop(0, 120, 120);
  // Water leaving after the win is taken out without costing a life.
  cpBodySetPosition(water.body, cpv(1.2, 0));
  advanceFrame(*g);
  EXPECT_FALSE(water.alive);
  EXPECT_EQ(g->lives, 0);
  EXPECT_EQ(cueCount(23), 0);  // no losing cue after the win
}

TEST_F(World, EveryFinishedLevelShowsItsVerdict) {
  // No message up when the last event passes (zones 2-5 show none during play): the verdict
  // is still said, with its cue once.
  const struct {
    int lives, maxParticles, verdict;
    const char* says;
  } cases[] = {{-1, 10, -1, "You ran out of lives!"}, {-1, -1, 0, "You ran out of lives and have too many"},
               {5, -1, -2, "You have too many particles left!"}, {5, 10, 1, "You won!"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    load(Image(), levelBook({record(2, 1, c.lives, 100, c.maxParticles, "", "2\n\t0\t0\n\t1\t0\n")}));
    startPlay(*g);
    // Cleared so that showing the message can be seen to come from the verdict itself.
    g->messageShown = false;
    for (int i = 0; i < 120 && !g->levelOver; ++i) advanceFrame(*g);
    ASSERT_TRUE(g->levelOver);
    EXPECT_EQ(g->lastVerdict, c.verdict);
    EXPECT_TRUE(g->messageShown);
    EXPECT_EQ(g->message.rfind(c.says, 0), 0u) << g->message;
    // Cue 0 follows a win and cue 10 any other verdict, once each.
    EXPECT_EQ(cueCount(c.verdict == 1 ? 0 : 10), 1);
  }
  // A win in the first zones says why it was won.
  load(Image(), levelBook({record(0, 1, 5, 100, 10, "", "2\n\t0\t0\n\t\t0\n*Go\n\t1\t0\n\t\t0\n*Done\n")}), 0);
  startPlay(*g);
  for (int i = 0; i < 120 && !g->levelOver; ++i) advanceFrame(*g);
  ASSERT_EQ(g->lastVerdict, 1);
  EXPECT_EQ(g->message.rfind("You won because you had more than zero lives", 0), 0u) << g->message;
}

TEST_F(World, TiltDecaysWhileTheButtonIsUp) {
  load();
  // With the button up each frame moves a tilt 20 per second toward 0, 1/3 per frame: 10 becomes
  // 9.6667 and -0.2 becomes 0.1333.
  g->tilt = cpv(10, -0.2);
  advanceFrame(*g);
  EXPECT_NEAR(g->tilt.x, 10 - 20.0 / 60, 1e-5);
  EXPECT_NEAR(g->tilt.y, -0.2 + 20.0 / 60, 1e-5);
  g->tilt = cpv(0.1, 0);
  advanceFrame(*g);
  // 0.1 is smaller than one frame's 1/3 and stays.
  EXPECT_NEAR(g->tilt.x, 0.1, 1e-6);  // smaller than one step's decay: stays
  g->leftButton = true;
  g->tilt = cpv(5, 0);
  advanceFrame(*g);
  // Holding the left button stops the decay.
  EXPECT_NEAR(g->tilt.x, 5, 1e-6);
  g->leftButton = false;
  g->tilt = cpv(90, -90);
  advanceFrame(*g);
  // A tilt of 90 and -90 comes out as exactly 38 and -38 after a frame.
  EXPECT_NEAR(g->tilt.x, 38, 1e-6);
  EXPECT_NEAR(g->tilt.y, -38, 1e-6);
}

TEST_F(World, PressureBreaksAWeakStructure) {
  load();
  // Placed in slot 1; the wall found after the frame is the one that is active.
  int slot = placeStructure(*g, 10, pixel(*g, 120, 120), 0);
  ASSERT_GT(slot, 0);
  advanceFrame(*g);
  int wall = -1;
  for (int i = 1; i < kStructureSlots; ++i)
    if (g->structures[i]->active && g->structures[i]->kind == 10) wall = i;
  ASSERT_GT(wall, 0);
  Structure& s = *g->structures[wall];
  // Pressure equal to factorA + factorB is enough to break the wall on the next frame and play cue
  // 12.
  s.pressure = cpv(0, s.factorA + s.factorB);
  advanceFrame(*g);
  EXPECT_FALSE(s.active);
  EXPECT_EQ(cueCount(12), 1);
}

TEST_F(World, EndMarkStaysInsideAFullEventTable) {
  std::string events = "20\n";
  // Twenty events, the first at 0 and the rest at 101 to 119, filling the table.
  for (int k = 0; k < 20; ++k) events += "\t" + std::to_string(k == 0 ? 0 : 100 + k) + "\t0\n";
  load(Image(), levelBook({record(2, 1, 5, 100, 10, "", events)}));
  startPlay(*g);
  // A wave clock of 1000 passes every event in one frame.
  g->waveClock = 1000;
  advanceFrame(*g);
  ASSERT_TRUE(g->levelOver);
  EXPECT_GE(g->eventIndex, 20);
  EXPECT_EQ(g->endHighlightCount, 1);
  // The one end highlight sits at x -0.86.
  EXPECT_NEAR(g->endHighlightPos.x, -0.86, 1e-6);
}

TEST_F(World, RestartTakesFrozenLinksOutOfTheSpace) {
  load();
  drop(0, 120, 120, -10);
  drop(0, 120.4, 120, -10);
  substep();
  ASSERT_EQ(countConstraints(g->space), 1);
  // Both restart and restore must take the freeze links out of the space.
  g->restartRequested = true;
  advanceFrame(*g);
  EXPECT_EQ(countConstraints(g->space), 0);
  startPlay(*g);
  drop(0, 120, 120, -10);
  drop(0, 120.4, 120, -10);
  substep();
  ASSERT_EQ(countConstraints(g->space), 1);
  g->restoreRequested = true;
  advanceFrame(*g);
  EXPECT_EQ(countConstraints(g->space), 0);
}

TEST_F(World, SnapshotRestoreBringsBackStructuresParticlesAndMoney) {
  load();
  int slot = placeStructure(*g, 50, pixel(*g, 120, 120), 0);
  ASSERT_GT(slot, 0);
  advanceFrame(*g);
  drop(0, 60, 60);
  int money = g->money;
  // The money noted just before startPlay is the money restore must bring back.
  startPlay(*g);
  for (int i = 0; i < 60; ++i) advanceFrame(*g);
  int grown = -1;
  for (int i = 1; i < kStructureSlots; ++i)
    if (g->structures[i]->active) grown = i;
  // A sale before the next step only marks the structure; the frame takes it out.
  ASSERT_TRUE(sellStructure(*g, grown));  // gone after the next step
  advanceFrame(*g);
  ASSERT_EQ(activeStructures(*g), 0);
  g->restoreRequested = true;
  advanceFrame(*g);
  EXPECT_EQ(activeStructures(*g), 1);
  EXPECT_EQ(aliveParticles(*g), 1);
  EXPECT_EQ(g->money, money);
  // Restore also returns to the state before Start.
  EXPECT_FALSE(g->started);
}

// ---- building actions ----

TEST_F(World, UpgradeSellAndDowngradeRules) {
  load();
  int slot = placeStructure(*g, 50, pixel(*g, 120, 120), 0);
  ASSERT_GT(slot, 0);
  advanceFrame(*g);
  // Four frames let the placement grow into the slot of its finished structure.
  for (int i = 0; i < 4; ++i) advanceFrame(*g);  // grown into its own slot
  int heater = -1;
  for (int i = 1; i < kStructureSlots; ++i)
    if (g->structures[i]->active) heater = i;
  ASSERT_GT(heater, 0);
  g->paused = false;
  int money = g->money;
  int up = upgradeStructure(*g, heater);
  ASSERT_GT(up, 0);
  EXPECT_EQ(g->structures[up]->level, 2);
  // An upgrade to level 2 costs 60.
  EXPECT_EQ(g->money, money - 60);
  // The old structure is queued for removal, so a second upgrade on it is refused.
  EXPECT_EQ(upgradeStructure(*g, heater), -1);  // the old one is on its way out
  for (int i = 0; i < 4; ++i) advanceFrame(*g);
  int current = -1;
  for (int i = 1; i < kStructureSlots; ++i)
    if (g->structures[i]->active) current = i;
  ASSERT_GT(current, 0);
  money = g->money;
  int down = downgradeStructure(*g, current);
  ASSERT_GT(down, 0);
  // Before Start a downgrade refunds the full 60 and a sale the full 40.
  EXPECT_EQ(g->money, money + 60);  // before Start: the whole price back
  for (int i = 0; i < 4; ++i) advanceFrame(*g);
  for (int i = 1; i < kStructureSlots; ++i)
    if (g->structures[i]->active) current = i;
  money = g->money;
  EXPECT_TRUE(sellStructure(*g, current));
  EXPECT_EQ(g->money, money + 40);  // before Start: the price
  EXPECT_FALSE(sellStructure(*g, current));  // already sold
  // After Start: a sale pays the sale value, a downgrade half the price.
  startPlay(*g);
  g->paused = false;
  int placed = placeStructure(*g, 50, pixel(*g, 200, 60), 0);
  ASSERT_GT(placed, 0);
  for (int i = 0; i < 5; ++i) advanceFrame(*g);
  for (int i = 1; i < kStructureSlots; ++i)
    if (g->structures[i]->active) current = i;
  g->money = 1000;
  ASSERT_GT(upgradeStructure(*g, current), 0);
  for (int i = 0; i < 5; ++i) advanceFrame(*g);
  for (int i = 1; i < kStructureSlots; ++i)
    if (g->structures[i]->active) current = i;
  money = g->money;
  ASSERT_GT(downgradeStructure(*g, current), 0);
  // After Start a downgrade refunds half of 60, and the sale pays 20.
  EXPECT_EQ(g->money, money + 60 / 2);
  for (int i = 0; i < 5; ++i) advanceFrame(*g);
  for (int i = 1; i < kStructureSlots; ++i)
    if (g->structures[i]->active) current = i;
  money = g->money;
  EXPECT_TRUE(sellStructure(*g, current));
  EXPECT_EQ(g->money, money + 20);  // the heater's sale value
  g->money = 0;
  int poor = placeStructure(*g, 50, pixel(*g, 60, 60), 0);
  // With no money the placement is refused and plays cue 24.
  EXPECT_EQ(poor, -1);
  EXPECT_EQ(cueCount(24), 1);
}

TEST_F(World, AStructureDestroyedWhileSelectedCanNeitherBeSoldNorUpgraded) {
  load();
  int slot = placeStructure(*g, 10, pixel(*g, 120, 120), 0);
  ASSERT_GT(slot, 0);
  for (int i = 0; i < 5; ++i) advanceFrame(*g);
  int wall = -1;
  for (int i = 1; i < kStructureSlots; ++i)
    if (g->structures[i]->active) wall = i;
  ASSERT_GT(wall, 0);
  startPlay(*g);
  g->paused = false;
  g->buildMenu.mode = 2;
  g->buildMenu.selection = wall;
  // A huge pressure breaks the wall on the next frame while the build menu has it selected.
  g->structures[wall]->pressure = cpv(1e9, 1e9);
  int money = g->money;
  advanceFrame(*g);  // breaks and is removed
  // Removing the selected structure clears the selection to -1.
  EXPECT_EQ(g->buildMenu.selection, -1);
  EXPECT_FALSE(sellStructure(*g, wall));
  EXPECT_EQ(upgradeStructure(*g, wall), -1);
  // Neither refused call changed the money.
  EXPECT_EQ(g->money, money);
  // Queued for removal but not yet removed: refused as well.
  int other = placeStructure(*g, 10, pixel(*g, 60, 60), 0);
  ASSERT_GT(other, 0);
  // Queued for removal but still active: the sale is refused as well.
  queueStructureRemoval(*g, other);
  EXPECT_FALSE(sellStructure(*g, other));
}

TEST_F(World, RocksFromABreakWithAFullParticleTableAreSkipped) {
  load();
  int slot = placeStructure(*g, 10, pixel(*g, 120, 120), 0);
  ASSERT_GT(slot, 0);
  for (int i = 0; i < 5; ++i) advanceFrame(*g);
  for (int i = 1; i < kParticleSlots; ++i) g->particles[i]->alive = true;
  // Every active structure gets a breaking pressure while the particle table is full, so the rocks
  // of the break have no slot to go into.
  for (int i = 1; i < kStructureSlots; ++i)
    if (g->structures[i]->active) g->structures[i]->pressure = cpv(1e9, 1e9);
  startPlay(*g);
  g->paused = false;
  for (int i = 1; i < kParticleSlots; ++i) g->particles[i]->alive = false;
  for (int i = 1; i < kParticleSlots; ++i) g->particles[i]->alive = true;
  // Messages printed during the break are captured and dropped.
  testing::internal::CaptureStdout();
  advanceFrame(*g);  // must not write outside the table
  testing::internal::GetCapturedStdout();
  for (int i = 1; i < kParticleSlots; ++i) g->particles[i]->alive = false;
  // All structures still break and are taken out.
  EXPECT_EQ(activeStructures(*g), 0);
}
