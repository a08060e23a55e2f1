// The seasons' table, the times of day and the per-hole fog: plain tables and the arithmetic on
// them, with no GL.
#pragma once

#include "course/ViewServices.h"
#include "view/state/glViewState.h"

namespace view {

constexpr int kSeasons = 4;     // 0 Summer, 1 Winter, 2 Spring, 3 Fall
constexpr int kTimesOfDay = 3;  // 0 day, 1 evening, 2 morning

// Fills the four seasons: image names, bounce, roll and texture scales, fog.
void setupTextureEnvironment(tagTEXTUREENVIROMENT (&TE)[4]);
// Fills the three times of day.
void setupTimeOfDay(tagTIMEOFDAY (&TO)[3]);

// Writes the fog entries of the holes around `mainFog` for the game mode (1 Normal, 2 Expert,
// 3 Pro; any other mode writes nothing). A `mainFog` outside 1-18 writes nothing.
void makeFog(float (&fog)[100], float (&fod)[100], int mainFog, int gameMode);

// The fog of one hole, as the hole set-up applies it.
struct HoleFog {
  bool on = false;      // fog is drawn on the hole
  bool setGL = false;   // density and end are given to GL (the table has fog for the hole)
  float density = 0;
  float end = 0;
  bool disabledByOption = false;  // the player switched fog off ("Disable Fog")
};
// `applyOptions` false gives the reload's form (no time-of-day or option rule).
HoleFog holeFog(const float (&fog)[100], const float (&fod)[100], int levelNumber, const tagTEXTUREENVIROMENT& te,
                int tod, bool fogOnOption, bool applyOptions = true);

// The light of a hole: start + (target - start) x hole / 18 for each of the twelve components.
void currentLight(tagTIMEOFDAY& t, int levelNumber);

}  // namespace view
