/*
 * Fills the four seasons' and three times of day's tables from constant tables, and works out each
 * hole's fog and light without GL. The two set-up calls reset their arrays and fill every entry.
 * makeFog writes fog for up to five holes around the main fog hole into the view's `fog` and `fod`
 * arrays. holeFog then reads one hole's entries together with the season's fog factors, and
 * currentLight blends a time of day's start and target light by hole number.
 */
#include "view/state/environment.h"

#include <cstring>
#include <string>

namespace view {

namespace {

void set4(float (&v)[4], float a, float b, float c, float d) {
  v[0] = a;
  v[1] = b;
  v[2] = c;
  v[3] = d;
}

}  // namespace

// Season `e` takes column `e` of every row. The surface rows set only slots 0, 1, 2, 4, 5 and 6,
// so Winter (e = 1) gets grass slot 0 bounce 2.5, roll 1.024 and scale 12.
void setupTextureEnvironment(tagTEXTUREENVIROMENT (&TE)[4]) {
  // Names per environment slot: the four seasons' spellings.
  static const char* const kNames[20][4] = {
      {"Grass1-TE1", "Grass1-TE2", "Grass1-TE3", "Grass1-TE4"},
      {"Grass2-TE1", "Grass2-TE2", "Grass2-TE3", "Grass2-TE4"},
      {"Grass3-TE1", "Grass3-TE2", "Grass3-TE3", "Grass3-TE4"},
      {"GrassGrid3-TE1", "GrassGrid3-TE2", "GrassGrid3-TE3", "GrassGrid3-TE4"},
      {"Water1-TE1", "Water1-TE2", "Water1-TE3", "Water1-TE4"},
      {"Water2-TE1", "Water2-TE2", "Water2-TE3", "Water2-TE4"},
      {"Sand1-TE1", "Sand1-TE2", "Sand1-TE3", "Sand1-TE4"},
      {"Tree1-TE1", "Tree1-TE1", "Tree1-TE1", "Tree1-TE1"},
      {"Bush1-TE1", "Bush1-TE1", "Bush1-TE1", "Bush1-TE1"},
      {"Tree3-TE1", "Tree3-TE1", "Tree3-TE1", "Tree3-TE1"},
      {"Skybox-TE1", "Skybox-TE2", "Skybox-TE3", "Skybox-TE4"},
      {"Sand Effect", "Sand Effect-TE2", "Sand Effect", "Sand Effect"},
      {"Grass Effect-TE1", "Grass Effect-TE1", "Grass Effect-TE1", "Grass Effect-TE1"},
      {"Water Effect", "Water Effect-TE2", "Water Effect", "Water Effect-TE4"},
      {"Reflection3", "Reflection3", "Reflection3-TE3", "Reflection3-TE4"},
      {"Reflection6", "Reflection6", "Reflection6-TE3", "Reflection6-TE4"},
      {"Reflection3a", "Reflection3a", "Reflection3a-TE3", "Reflection3a-TE4"},
      {"Reflection6a", "Reflection6a", "Reflection6a-TE3", "Reflection6a-TE4"},
      {"grassdetail", "grassdetail", "grassdetail", "grassdetail-TE4"},
      {"fgrassdetail", "fgrassdetail", "fgrassdetail", "fgrassdetail"},
  };
  struct Surface {
    int slot;
    float bounce[4], roll[4], scale[4];
  };
  static const Surface kSurfaces[] = {
      {0, {1.95f, 2.5f, 2.04f, 1.83f}, {1.06f, 1.024f, 1.044f, 1.125f}, {7.5f, 12.0f, 5.0f, 5.0f}},
      {1, {1.76f, 2.12f, 1.81f, 1.69f}, {1.2f, 1.072f, 1.14f, 1.28f}, {12.0f, 17.0f, 19.0f, 17.0f}},
      {2, {1.9f, 2.2f, 2.02f, 1.74f}, {1.5f, 1.24f, 1.35f, 1.7f}, {3.0f, 4.0f, 4.1f, 5.5f}},
      {4, {0.001f, 0.001f, 0.001f, 0.001f}, {0.001f, 0.001f, 0.001f, 0.001f}, {9.0f, 9.0f, 9.0f, 9.0f}},
      {5, {0, 0, 0, 0}, {0, 0, 0, 0}, {14.0f, 14.0f, 14.0f, 14.0f}},
      {6, {2.8f, 5.0f, 2.8f, 2.8f}, {0.29f, 0.2f, 0.29f, 0.29f}, {5.3f, 4.9f, 5.3f, 3.9f}},
  };
  static const float kFog[6][4] = {
      {0.57f, 0.94f, 0.5f, 0.65f},   {0.57f, 0.999f, 0.66f, 0.55f}, {0.61f, 0.999f, 0.61f, 0.45f},
      {1.0f, 1.0f, 1.0f, 1.0f},      {0.35f, 0.7f, 0.6f, 0.4f},     {1.05f, 0.7f, 0.8f, 1.3f},
  };
  for (int e = 0; e < 4; ++e) {
    tagTEXTUREENVIROMENT& te = TE[e];
    // The reset leaves every slot that no surface row names at zero, rather than keeping an
    // earlier call's values.
    te = tagTEXTUREENVIROMENT{};
    for (int k = 0; k < 20; ++k) te.path[k] = kNames[k][e];
    for (const Surface& s : kSurfaces) {
      te.bounce2[s.slot] = s.bounce[e];
      te.roll[s.slot] = s.roll[e];
      te.scale[s.slot] = s.scale[e];
    }
    // holeFog takes fog[4] as the density and fog[5] as the factor on a hole's fog end.
    for (int k = 0; k < 6; ++k) te.fog[k] = kFog[k][e];
  }
}

// The day's target equals its start, so its light stays the same on every hole. The evening's
// target is darker than its start and the morning's is brighter.
void setupTimeOfDay(tagTIMEOFDAY (&TO)[3]) {
  for (tagTIMEOFDAY& t : TO) t = tagTIMEOFDAY{};
  set4(TO[0].lightAmbient, 0.9f, 0.9f, 0.9f, 1);
  set4(TO[0].lightDiffuse, 1, 1, 1, 1);
  set4(TO[0].lightPosition, -92, -300, 700, 1);
  // The targets are copied from the start values so that currentLight's blend changes nothing for
  // the day.
  std::memcpy(TO[0].lightAmbientTarget, TO[0].lightAmbient, sizeof TO[0].lightAmbient);
  std::memcpy(TO[0].lightDiffuseTarget, TO[0].lightDiffuse, sizeof TO[0].lightDiffuse);
  std::memcpy(TO[0].lightPositionTarget, TO[0].lightPosition, sizeof TO[0].lightPosition);

  set4(TO[1].lightAmbient, 0.42f, 0.42f, 0.42f, 1);
  set4(TO[1].lightDiffuse, 0.72f, 0.72f, 0.72f, 1);
  set4(TO[1].lightPosition, -400, -300, 400, 1);
  set4(TO[1].lightAmbientTarget, 0.043f, 0.043f, 0.043f, 1);
  set4(TO[1].lightDiffuseTarget, 0.31f, 0.31f, 0.31f, 1);
  set4(TO[1].lightPositionTarget, -900, -300, 0, 1);

  set4(TO[2].lightAmbient, 0.07f, 0.07f, 0.07f, 1);
  set4(TO[2].lightDiffuse, 0.4f, 0.4f, 0.4f, 1);
  set4(TO[2].lightPosition, 600, -300, -200, 1);
  set4(TO[2].lightAmbientTarget, 0.37f, 0.37f, 0.37f, 1);
  set4(TO[2].lightDiffuseTarget, 0.84f, 0.84f, 0.84f, 1);
  set4(TO[2].lightPositionTarget, 220, -300, 270, 1);
}

void makeFog(float (&fog)[100], float (&fod)[100], int m, int gameMode) {
  if (m < 1 || m > 18) return;  // a restored value out of range touches nothing
  struct Entry {
    int offset;
    float fog[2], fod[2];  // [0] Normal, [1] Expert and Pro
  };
  // Each entry is an offset from `m`. With m = 1 on Normal, offsets -2 and -1 fall on holes -1 and
  // 0 and are skipped. Hole 1 gets 1.1 and 350, hole 2 gets 0.17 and 900, and hole 3 gets 0.13 and
  // 1400.
  static const Entry kEntries[] = {
      {-2, {0.14f, 0.18f}, {1200, 800}}, {-1, {0.26f, 0.33f}, {700, 340}}, {0, {1.1f, 0.8f}, {350, 220}},
      {1, {0.17f, 0.2f}, {900, 500}},    {2, {0.13f, 0.15f}, {1400, 1050}},
  };
  int column;
  if (gameMode == 1)
    column = 0;
  else if (gameMode == 2 || gameMode == 3)
    column = 1;
  else
    return;
  for (const Entry& e : kEntries) {
    const int hole = m + e.offset;
    // Skipping holes outside 1-18 keeps writes inside the arrays, so a main fog hole near either
    // end fogs fewer holes.
    if (hole < 1 || hole > 18) continue;
    fog[hole] = e.fog[column];
    fod[hole] = e.fod[column];
  }
}

HoleFog holeFog(const float (&fog)[100], const float (&fod)[100], int levelNumber, const tagTEXTUREENVIROMENT& te,
                int tod, bool fogOnOption, bool applyOptions) {
  HoleFog r;
  // An index outside the 100-entry arrays gives the default: no fog and nothing for GL.
  if (levelNumber < 0 || levelNumber >= 100) return r;
  // A zero entry means the hole has no fog. Example: fod 350 in Winter (fog[5] 0.7) gives end 245.
  if (fog[levelNumber] != 0) {
    r.on = true;
    r.setGL = true;
    r.density = te.fog[4];
    r.end = fod[levelNumber] * te.fog[5];
  }
  if (!applyOptions) return r;
  // The evening hides the fog but keeps setGL, density and end, so GL is still given the values.
  if (tod == 1) r.on = false;
  if (!fogOnOption) {
    r.on = false;
    r.disabledByOption = true;
  }
  return r;
}

void currentLight(tagTIMEOFDAY& t, int levelNumber) {
  // Hole 0 gives the start light and hole 18 the target. Example: the evening's ambient on hole 9
  // is 0.42 + (0.043 - 0.42) × 0.5 = 0.2315.
  const float f = static_cast<float>(levelNumber) / 18.0f;
  for (int k = 0; k < 4; ++k) {
    t.lightAmbientCurrent[k] = t.lightAmbient[k] + (t.lightAmbientTarget[k] - t.lightAmbient[k]) * f;
    t.lightDiffuseCurrent[k] = t.lightDiffuse[k] + (t.lightDiffuseTarget[k] - t.lightDiffuse[k]) * f;
    t.lightPositionCurrent[k] = t.lightPosition[k] + (t.lightPositionTarget[k] - t.lightPosition[k]) * f;
  }
}

}  // namespace view
