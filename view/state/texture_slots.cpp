/*
 * Maps each texture slot to the image it loads. Most slots come straight from a fixed table. Slots
 * with a null name keep the table's type, mode and alpha but take their name, and sometimes their
 * size, from the season's environment record, the time of day and the reflection choice.
 * everyTextureFile fills the four season records with setupTextureEnvironment, walks every slot
 * under each combination and keeps the first entry of each distinct file, size and channel count,
 * in the order first met.
 */
#include "view/state/texture_slots.h"

#include <set>

#include "view/state/environment.h"

namespace view {

namespace {

// One table row: resource name, file extension, texture size, upload mode and whether the image
// carries alpha.
struct Fixed {
  const char* name;
  const char* type;
  int size;
  int mode;
  bool alpha;
};

// Slots whose image does not depend on the season, time of day or reflections. A null name
// marks a slot worked out in textureSlot().
const Fixed kFixed[kTextureSlots] = {
    /* 0 */ {nullptr, "jpg", 512, 2, false},
    /* 1 */ {nullptr, "jpg", 512, 2, false},
    /* 2 */ {nullptr, "jpg", 512, 2, false},
    /* 3 */ {nullptr, "jpg", 512, 2, false},
    /* 4 */ {nullptr, "jpg", 0, 2, false},
    /* 5 */ {"ball", "png", 64, 0, false},
    /* 6 */ {"Bounding Box 1", "png", 256, 0, false},
    /* 7 */ {"Bounding Box 2", "png", 256, 0, false},
    /* 8 */ {"Bounding Box 3", "png", 256, 0, false},
    /* 9 */ {"Bounding Box 4", "png", 256, 0, false},
    /* 10 */ {"Bounding Box 5", "png", 256, 0, false},
    /* 11 */ {"ball1", "png", 64, 1, false},
    /* 12 */ {"Flag Pole", "png", 64, 2, true},
    /* 13 */ {"Info", "jpg", 256, 1, false},
    /* 14 */ {"M1-Club Face", "png", 64, 1, false},
    /* 15 */ {"M1-Club Back", "png", 128, 1, false},
    /* 16 */ {"M1-Club Shaft", "png", 64, 2, false},
    /* 17 */ {"M1-Club Handle", "png", 128, 1, false},
    /* 18 */ {"Shot Power", "png", 64, 1, true},
    /* 19 */ {nullptr, "jpg", 512, 2, false},
    /* 20 */ {nullptr, "png", 512, 2, true},
    /* 21 */ {"Low Tree", "tif", 256, 0, true},
    /* 22 */ {"Low Tree2", "tif", 256, 0, true},
    /* 23 */ {nullptr, "png", 512, 2, true},
    /* 24 */ {"WoodDoor", "png", 256, 0, true},
    /* 25 */ {"M2-Club Face", "png", 128, 1, false},
    /* 26 */ {"M3-Club Face", "png", 128, 1, false},
    /* 27 */ {"", "", 0, 0, false},
    /* 28 */ {"ball1", "png", 64, 1, false},
    /* 29 */ {"ball2", "png", 64, 1, false},
    /* 30 */ {"ball3", "png", 64, 1, false},
    /* 31 */ {"ball4", "png", 64, 1, false},
    /* 32 */ {"detail1", "jpg", 128, 2, false},
    /* 33 */ {nullptr, "png", 256, 2, true},
    /* 34 */ {"Mini Frame", "png", 256, 0, true},
    /* 35 */ {"1-1", "png", 128, 1, true},
    /* 36 */ {nullptr, "jpg", 128, 4, true},
    /* 37 */ {nullptr, "jpg", 128, 4, true},
    /* 38 */ {nullptr, "jpg", 128, 4, true},
    /* 39 */ {nullptr, "jpg", 128, 4, true},
    /* 40 */ {nullptr, "jpg", 128, 4, true},
    /* 41 */ {nullptr, "jpg", 128, 4, true},
    /* 42 */ {nullptr, "png", 256, 2, true},
    /* 43 */ {"ball5", "png", 64, 1, false},
    /* 44 */ {"Shot Power 92", "png", 64, 1, true},
    /* 45 */ {"Shot Power 80", "png", 64, 1, true},
    /* 46 */ {nullptr, "png", 128, 1, true},
    /* 47 */ {nullptr, "png", 128, 1, true},
    /* 48 */ {nullptr, "png", 128, 1, true},
    /* 49 */ {"ballpreview1", "png", 128, 1, true},
    /* 50 */ {"ballpreview2", "png", 128, 1, true},
    /* 51 */ {"ballpreview3", "png", 128, 1, true},
    /* 52 */ {"ballpreview4", "png", 128, 1, true},
    /* 53 */ {nullptr, "png", 512, 2, true},
    /* 54 */ {nullptr, "png", 256, 2, true},
    /* 55 */ {"Flags", "png", 512, 2, true},
    /* 56 */ {"Divot", "png", 128, 2, true},
    /* 57 */ {"detail2", "jpg", 128, 2, false},
    /* 58 */ {"detail3", "jpg", 128, 2, false},
    /* 59 */ {"aiming", "png", 256, 1, false},
    /* 60 */ {"Shot Power Arc", "png", 128, 1, true},
    /* 61 */ {"M2-Club Handle WedgeHard", "png", 64, 1, false},
    /* 62 */ {"M2-Club Handle WedgeSoft", "png", 64, 1, false},
    /* 63 */ {"M2-Club Handle WedgeSand", "png", 64, 1, false},
    /* 64 */ {"M3-Club Handle PutterHard", "png", 64, 1, false},
    /* 65 */ {"Exclimation", "png", 64, 1, true},
    /* 66 */ {"M2-Club Face Driver", "png", 64, 1, false},
    /* 67 */ {"Grass Shade", "png", 256, 2, true},
    /* 68 */ {"Tree4-TE1", "png", 512, 2, true},
    /* 69 */ {"Tree5-TE1", "png", 512, 2, true},
    /* 70 */ {"Tree6-TE1", "png", 512, 2, true},
    /* 71 */ {"Grass Shade2", "png", 128, 2, true},
    /* 72 */ {"Grass Shade3", "png", 256, 2, true},
    /* 73 */ {"Tee Sphere", "png", 128, 2, true},
};

}  // namespace

TextureSlot textureSlot(int slot, const tagTEXTUREENVIROMENT& te, int tod, bool reflection2) {
  TextureSlot s;
  // Out-of-range slots return the default: empty name, mode kModeNone, size 0.
  if (slot < 0 || slot >= kTextureSlots) return s;
  const Fixed& f = kFixed[slot];
  s.type = f.type;
  s.size = f.size;
  s.mode = f.mode;
  s.alpha = f.alpha;
  // A named row is complete, so season, time of day and reflection are ignored for it.
  if (f.name) {
    s.name = f.name;
    return s;
  }
  // tod 1 and 2 swap the sky and grass detail images for fixed ones; other tod values use the
  // season's paths.
  const bool dusk = tod == 1 || tod == 2;
  switch (slot) {
    case 0: s.name = te.path[0]; break;
    case 1: s.name = te.path[1]; break;
    case 2: s.name = te.path[2]; break;
    case 3: s.name = te.path[6]; break;
    // The table's size 0 is always replaced: 256 for the second reflection, 512 otherwise.
    case 4:
      s.name = reflection2 ? te.path[4] : te.path[5];
      s.size = reflection2 ? 256 : 512;
      break;
    case 19: s.name = te.path[3]; break;
    case 20:
      // Only the tod 1 skybox grows to 1024; tod 2 keeps the table's 512.
      if (tod == 1) {
        s.name = "Skybox-SS1";
        s.size = 1024;
      } else if (tod == 2) {
        s.name = "Skybox-SS2";
      } else {
        s.name = te.path[10];
      }
      break;
    case 23: s.name = te.path[7]; break;
    case 33: s.name = dusk ? "grassdetail-1" : te.path[18]; break;
    case 42: s.name = dusk ? "fgrassdetail-1" : te.path[19]; break;
    case 46: s.name = te.path[11]; break;
    case 47: s.name = te.path[12]; break;
    case 48: s.name = te.path[13]; break;
    case 53: s.name = te.path[9]; break;
    case 54: s.name = te.path[8]; break;
    // Slot 41 takes a different pair of paths from 36-40.
    case 41: s.name = reflection2 ? te.path[15] : te.path[17]; break;
    default:  // 36-40: the same image on five faces
      // For 36-40, reflection2 picks path 14, otherwise path 16; the five faces share one file, so
      // everyTextureFile lists it once per size and channels.
      s.name = reflection2 ? te.path[14] : te.path[16];
      break;
  }
  return s;
}

std::vector<TextureSlot> everyTextureFile() {
  tagTEXTUREENVIROMENT TE[4];
  setupTextureEnvironment(TE);
  std::vector<TextureSlot> out;
  std::set<std::string> seen;
  // 4 seasons × 3 times of day × 2 reflection choices gives 24 passes over the 74 slots.
  for (int e = 0; e < 4; ++e)
    for (int tod = 0; tod < 3; ++tod)
      for (bool r2 : {true, false})
        for (int slot = 0; slot < kTextureSlots; ++slot) {
          TextureSlot s = textureSlot(slot, TE[e], tod, r2);
          // Rows with mode 0 (ball, the bounding boxes, the low trees, slot 27 and others) and
          // empty paths drop out here.
          if (s.mode == kModeNone || s.name.empty()) continue;
          // The key separates one file read at two sizes or channel counts, so it can appear
          // twice; a path shared by seasons or times of day appears once.
          const std::string key = s.fileName() + "/" + std::to_string(s.size) + "/" +
                                  std::to_string(s.uploadChannels());
          // insert().second is true only for a new key. Each entry therefore comes from the
          // earliest season, then time of day, then reflection choice (second reflection first)
          // that yields its key.
          if (seen.insert(key).second) out.push_back(s);
        }
  return out;
}

}  // namespace view
