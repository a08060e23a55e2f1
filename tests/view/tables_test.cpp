// The view's tables: texture slots by season, time of day and reflections; fog; projection.
#include <gtest/gtest.h>

#include <cmath>

#include "view/gl/Renderer.h"
#include "view/state/environment.h"
#include "view/state/texture_slots.h"

using view::textureSlot;

namespace {

// Fills the four seasons' texture environments once per test, indexed 0 to 3 as the cases below
// pass them to textureSlot.
struct Tables {
  Tables() { view::setupTextureEnvironment(TE); }
  tagTEXTUREENVIROMENT TE[4];
};

}  // namespace

// Each case fixes slot, season index, time of day and the reflection flag: times 1 and 2 swap the
// sky and detail images regardless of season, as slots 20, 33 and 42 show, and a false flag moves
// slot 4 from Water1 at 256 to Water2 at 512.
TEST(TextureSlots, SeasonTimeOfDayAndReflectionsChooseTheImages) {
  Tables t;
  struct Case {
    int slot, tev, tod;
    bool r2;
    const char* file;
    int size, channels;
  };
  const Case cases[] = {
      {0, 0, 0, true, "Grass1-TE1.jpg", 512, 3},
      {0, 1, 0, true, "Grass1-TE2.jpg", 512, 3},
      {2, 3, 0, true, "Grass3-TE4.jpg", 512, 3},
      {3, 2, 0, true, "Sand1-TE3.jpg", 512, 3},
      {19, 1, 0, true, "GrassGrid3-TE2.jpg", 512, 3},
      {4, 0, 0, true, "Water1-TE1.jpg", 256, 3},
      {4, 0, 0, false, "Water2-TE1.jpg", 512, 3},
      {20, 2, 0, true, "Skybox-TE3.png", 512, 4},
      {20, 2, 1, true, "Skybox-SS1.png", 1024, 4},
      {20, 2, 2, true, "Skybox-SS2.png", 512, 4},
      {33, 3, 0, true, "grassdetail-TE4.png", 256, 4},
      {33, 3, 1, true, "grassdetail-1.png", 256, 4},
      {42, 0, 2, true, "fgrassdetail-1.png", 256, 4},
      {42, 0, 0, true, "fgrassdetail.png", 256, 4},
      {23, 1, 0, true, "Tree1-TE1.png", 512, 4},
      {53, 3, 0, true, "Tree3-TE1.png", 512, 4},
      {54, 2, 0, true, "Bush1-TE1.png", 256, 4},
      {46, 1, 0, true, "Sand Effect-TE2.png", 128, 4},
      {46, 2, 0, true, "Sand Effect.png", 128, 4},
      {48, 3, 0, true, "Water Effect-TE4.png", 128, 4},
      {36, 0, 0, true, "Reflection3.jpg", 128, 3},  // cube faces go up as RGB
      {40, 2, 0, true, "Reflection3-TE3.jpg", 128, 3},
      {41, 0, 0, true, "Reflection6.jpg", 128, 3},
      {38, 3, 0, false, "Reflection3a-TE4.jpg", 128, 3},
      {41, 1, 0, false, "Reflection6a.jpg", 128, 3},
      {35, 0, 0, true, "1-1.png", 128, 4},
      {28, 0, 0, true, "ball1.png", 64, 3},
      {43, 0, 0, true, "ball5.png", 64, 3},
      {12, 0, 0, true, "Flag Pole.png", 64, 4},
      {13, 0, 0, true, "Info.jpg", 256, 3},
      {73, 0, 0, true, "Tee Sphere.png", 128, 4},
  };
  // The streamed slot, season and time name the failing row, since one test runs every case.
  for (const Case& c : cases) {
    const view::TextureSlot s = textureSlot(c.slot, t.TE[c.tev], c.tod, c.r2);
    EXPECT_EQ(s.fileName(), c.file) << "slot " << c.slot << " season " << c.tev << " time " << c.tod;
    EXPECT_EQ(s.size, c.size) << "slot " << c.slot;
    EXPECT_EQ(s.uploadChannels(), c.channels) << "slot " << c.slot;
  }
}

TEST(TextureSlots, ModesOfTheTable) {
  Tables t;
  // Slots are counted by their mode value used as an index, so the table's modes are expected to
  // lie in 0 to 4.
  int counts[5] = {};
  for (int slot = 0; slot < kTextureSlots; ++slot) ++counts[textureSlot(slot, t.TE[0], 0, true).mode];
  EXPECT_EQ(counts[view::kModeNone], 11);  // 5-10, 21, 22, 24, 27, 34
  EXPECT_EQ(counts[view::kModeNearest], 0);
  EXPECT_EQ(counts[view::kModeCubeFace], 6);
  EXPECT_EQ(textureSlot(27, t.TE[0], 0, true).fileName(), "");
  // Slots just past either end of the table, 74 and -1, come back with no mode.
  EXPECT_EQ(textureSlot(74, t.TE[0], 0, true).mode, view::kModeNone);
  EXPECT_EQ(textureSlot(-1, t.TE[0], 0, true).mode, view::kModeNone);
  // Every season, time of day and reflection choice names a picture for every slot that reads one.
  for (int e = 0; e < 4; ++e)
    for (int tod = 0; tod < 3; ++tod)
      for (bool r2 : {true, false})
        for (int slot = 0; slot < kTextureSlots; ++slot) {
          // Sweeps 4 seasons by 3 times of day by both reflection choices, 24 combinations, over
          // every slot.
          const view::TextureSlot s = textureSlot(slot, t.TE[e], tod, r2);
          if (s.mode != view::kModeNone) {
            EXPECT_FALSE(s.name.empty()) << slot;
            // A slot that reads a picture must give a power-of-two size from 64 to 1024.
            EXPECT_TRUE(s.size == 64 || s.size == 128 || s.size == 256 || s.size == 512 || s.size == 1024) << slot;
          }
        }
  // Every file a season can ask for is listed once with its shape.
  const auto files = view::everyTextureFile();
  int skyboxes = 0;
  for (const auto& f : files)
    if (f.name.rfind("Skybox", 0) == 0) ++skyboxes;
  EXPECT_EQ(skyboxes, 6);  // four seasons and the two times of day
}

// Index 4 of bounce2 and roll, index 5 of scale, index 3 of bounce2 and fog index 3 hold the same
// value in every season, while bounce2 index 6 differs between seasons 0 and 1.
TEST(Seasons, SurfaceValuesAndFogOfEachSeason) {
  Tables t;
  EXPECT_FLOAT_EQ(t.TE[1].bounce2[6], 5.0f);
  EXPECT_FLOAT_EQ(t.TE[1].roll[6], 0.2f);
  EXPECT_FLOAT_EQ(t.TE[0].bounce2[6], 2.8f);
  for (int e = 0; e < 4; ++e) {
    EXPECT_FLOAT_EQ(t.TE[e].bounce2[4], 0.001f);
    EXPECT_FLOAT_EQ(t.TE[e].roll[4], 0.001f);
    EXPECT_FLOAT_EQ(t.TE[e].scale[5], 14.0f);
    EXPECT_FLOAT_EQ(t.TE[e].bounce2[3], 0.0f);
    EXPECT_FLOAT_EQ(t.TE[e].fog[3], 1.0f);
  }
  EXPECT_FLOAT_EQ(t.TE[1].fog[0], 0.94f);
  EXPECT_FLOAT_EQ(t.TE[1].fog[1], 0.999f);
  EXPECT_FLOAT_EQ(t.TE[3].scale[6], 3.9f);
  EXPECT_EQ(t.TE[0].path[14], "Reflection3");
  EXPECT_EQ(t.TE[1].path[14], "Reflection3");
  EXPECT_EQ(t.TE[3].path[18], "grassdetail-TE4");
}

TEST(Fog, HolesAroundTheMainFogByMode) {
  struct Case {
    int mainFog, mode;
    std::vector<int> holes;
  };
  // Mode 1 marks two holes each side of the main one (5 gives 3 to 7) but none above 18, mode 2
  // one below and two above (2 gives 1 to 4); mode 0, main fog 0 and main fog 40 mark none.
  const Case cases[] = {
      {18, 1, {16, 17, 18}}, {5, 1, {3, 4, 5, 6, 7}}, {2, 2, {1, 2, 3, 4}}, {10, 0, {}}, {0, 1, {}}, {40, 1, {}},
  };
  for (const Case& c : cases) {
    // Both arrays start zeroed so only holes that makeFog writes count as fogged.
    float fog[100] = {}, fod[100] = {};
    view::makeFog(fog, fod, c.mainFog, c.mode);
    std::vector<int> got;
    for (int h = 0; h < 100; ++h)
      if (fog[h] != 0) got.push_back(h);
    EXPECT_EQ(got, c.holes) << "main fog " << c.mainFog << " mode " << c.mode;
  }
  float fog[100] = {}, fod[100] = {};
  // Hole 10 in mode 1 gets density 1.1 and distance 350, its neighbour 8 a farther 1200; mode 3
  // shortens hole 10 to 220 and gives hole 12 1050.
  view::makeFog(fog, fod, 10, 1);
  EXPECT_FLOAT_EQ(fog[10], 1.1f);
  EXPECT_FLOAT_EQ(fod[10], 350);
  EXPECT_FLOAT_EQ(fod[8], 1200);
  view::makeFog(fog, fod, 10, 3);
  EXPECT_FLOAT_EQ(fod[10], 220);
  EXPECT_FLOAT_EQ(fod[12], 1050);
}

TEST(Fog, HoleFogEndAndTheRulesOfTimeAndOption) {
  Tables t;
  float fog[100] = {}, fod[100] = {};
  view::makeFog(fog, fod, 10, 1);
  // With season 0, time 0 and the option on, the fog end of 367.5 is 1.05 times the hole's 350.
  view::HoleFog f = view::holeFog(fog, fod, 10, t.TE[0], 0, true);
  EXPECT_TRUE(f.on);
  EXPECT_FLOAT_EQ(f.end, 367.5f);
  EXPECT_FLOAT_EQ(f.density, 0.35f);
  float fog2[100] = {}, fod2[100] = {};
  view::makeFog(fog2, fod2, 10, 2);
  EXPECT_FLOAT_EQ(view::holeFog(fog2, fod2, 10, t.TE[1], 0, true).end, 154.0f);
  // Time of day 1 turns hole fog off yet still reports that GL fog state must be set.
  f = view::holeFog(fog, fod, 10, t.TE[0], 1, true);
  EXPECT_FALSE(f.on);
  EXPECT_TRUE(f.setGL);
  // A false option turns fog off and marks the option as the reason.
  f = view::holeFog(fog, fod, 10, t.TE[0], 0, false);
  EXPECT_FALSE(f.on);
  EXPECT_TRUE(f.disabledByOption);
  // Hole 1 carries no fog in this table, so fog stays off and GL is left alone; hole 200 also
  // yields no fog.
  f = view::holeFog(fog, fod, 1, t.TE[0], 0, true);
  EXPECT_FALSE(f.on);
  EXPECT_FALSE(f.setGL);
  EXPECT_FALSE(view::holeFog(fog, fod, 200, t.TE[0], 0, true).on);
}

TEST(TimeOfDay, LightMovesFromStartToTargetOverTheRound) {
  tagTIMEOFDAY TO[3];
  view::setupTimeOfDay(TO);
  // Holes 1, 18 and 9 sample the round's start, end and middle: at 9 the diffuse green of TO[2]
  // sits halfway from 0.4 to 0.84, at 0.62.
  view::currentLight(TO[0], 1);
  EXPECT_FLOAT_EQ(TO[0].lightPositionCurrent[2], 700);
  view::currentLight(TO[1], 18);
  EXPECT_FLOAT_EQ(TO[1].lightAmbientCurrent[0], 0.043f);
  EXPECT_FLOAT_EQ(TO[1].lightPositionCurrent[0], -900);
  view::currentLight(TO[2], 9);
  EXPECT_NEAR(TO[2].lightDiffuseCurrent[1], 0.4f + (0.84f - 0.4f) / 2, 1e-6);
}

TEST(Projection, FrustumForTheWindowAndTheFarCourse) {
  const struct {
    int w, h, course;
    float aspect, farPlane;
  } cases[] = {{800, 600, 1, 1.3333333f, 1800}, {800, 600, 27, 1.3333333f, 5400}, {1280, 800, 5, 1.6f, 1800},
               {800, 0, 1, 800.0f, 1800}, {0, 0, 1, 1.0f, 1800}};
  for (const auto& c : cases) {
    const view::Frustum f = view::frustumFor(c.w, c.h, c.course);
    EXPECT_GE(f.viewportHeight, 1);
    EXPECT_GE(f.viewportWidth, 1);
    EXPECT_TRUE(std::isfinite(f.right));
    EXPECT_FLOAT_EQ(f.farPlane, c.farPlane);
    // Top is the near distance 0.1 times the tangent of half a field of view of about pi over 4
    // radians, and right over top gives the aspect.
    EXPECT_NEAR(f.top, std::tan(0.7853975f / 2) * 0.1f, 1e-7);
    EXPECT_NEAR(f.right / f.top, c.aspect, 1e-4) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(f.left, -f.right);
  }
}
