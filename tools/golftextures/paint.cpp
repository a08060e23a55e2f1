// Which painter makes which file.
#include <cstring>

#include "tools/golftextures/pictures.h"
#include "tools/modelgen/club_pictures.h"

namespace golftextures {
namespace {

// Prefix match that compares only as many characters as the prefix has, so "Grass1-" matches
// "Grass1-TE3"; an empty prefix would match every name.
bool named(const PictureEntry& e, const char* prefix) { return std::strncmp(e.name, prefix, std::strlen(prefix)) == 0; }
bool is(const PictureEntry& e, const char* name) { return std::strcmp(e.name, name) == 0; }

// Expects px to hold size × size RGB byte triples row by row; pixel (x, y) starts at byte (y ×
// size + x) × 3, e.g. (2, 1) at size 64 starts at byte 198. A shorter vector is read past its end.
Canvas fromRgb(const std::vector<uint8_t>& px, int size) {
  Canvas c(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * 3];
      c.set(x, y, rgb(p[0], p[1], p[2]));
    }
  return c;
}

// The swing models' club pictures: one part of a club drawn as a whole picture, in the layout
// modelgen gives the club meshes.
bool clubPicture(const PictureEntry& e, Canvas& out) {
  using clubpics::Part;
  // Ties one manifest name to the club part to draw and the finish to draw it in.
  struct Club {
    const char* name;
    Part part;
    clubpics::Finish finish;
  };
  // The three wedge grips share the wedge finish and differ only in the accent colour set below.
  clubpics::Finish hard = clubpics::wedgeFinish(), soft = hard, sand = hard;
  hard.accent = {200, 40, 40};
  soft.accent = {60, 110, 200};
  sand.accent = {214, 176, 80};
  const Club clubs[] = {
      {"M1-Club Face", Part::Face, clubpics::ironFinish()},
      {"M1-Club Back", Part::Head, clubpics::ironFinish()},
      {"M1-Club Shaft", Part::Shaft, clubpics::ironFinish()},
      {"M1-Club Handle", Part::Grip, clubpics::ironFinish()},
      {"M2-Club Face", Part::Face, clubpics::woodFinish()},
      {"M3-Club Face", Part::Face, clubpics::putterFinish()},
      {"M2-Club Handle WedgeHard", Part::Grip, hard},
      {"M2-Club Handle WedgeSoft", Part::Grip, soft},
      {"M2-Club Handle WedgeSand", Part::Grip, sand},
      {"M3-Club Handle PutterHard", Part::Grip, clubpics::putterFinish()},
      {"M2-Club Face Driver", Part::Face, clubpics::driverFinish()},
  };
  // Linear search by exact name; the first match paints a square of e.size and wins. With no
  // match, out is left untouched and the caller gets false.
  for (const Club& c : clubs) {
    if (is(e, c.name)) {
      out = fromRgb(clubpics::partPicture(c.part, c.finish, e.size), e.size);
      return true;
    }
  }
  return false;
}

}  // namespace

// Tries "-TE1" to "-TE4" at the end of the name and returns the zero-based index, so "Grass1-TE3"
// gives 2 (spring). Names shorter than a suffix skip the compare.
int seasonOf(const std::string& name, int fallback) {
  for (int s = 0; s < 4; ++s) {
    const std::string suffix = "-TE" + std::to_string(s + 1);
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) return s;
  }
  return fallback;
}

bool paintPicture(const PictureEntry& e, Canvas& out) {
  const int n = e.size;
  const int season = seasonOf(e.name, 0);
  // Order matters where a prefix also covers a later case: "Skybox-SS1" and "Skybox-SS2" are
  // tested before "Skybox-" (they have no season suffix and would paint the summer sky), and
  // "ball" and "ballpreview" come before the "ball" prefix, whose digit sits at name[4]. Names
  // without a suffix get season 0 from seasonOf.
  if (named(e, "GrassGrid3-")) out = greenPicture(season, n, true);
  else if (named(e, "Grass1-")) out = roughPicture(season, n);
  else if (named(e, "Grass2-")) out = fairwayPicture(season, n);
  else if (named(e, "Grass3-")) out = greenPicture(season, n, false);
  else if (named(e, "Water1-")) out = waterPicture(season, n, true);
  else if (named(e, "Water2-")) out = waterPicture(season, n, false);
  else if (named(e, "Sand1-")) out = sandPicture(season, n);
  else if (is(e, "Skybox-SS1")) out = skyPicture(4, n);
  else if (is(e, "Skybox-SS2")) out = skyPicture(5, n);
  else if (named(e, "Skybox-")) out = skyPicture(season, n);
  else if (named(e, "Sand Effect")) out = splashPicture(0, seasonOf(e.name, 0), n);
  else if (named(e, "Grass Effect")) out = splashPicture(1, 0, n);
  else if (named(e, "Water Effect")) out = splashPicture(2, seasonOf(e.name, 0), n);
  else if (named(e, "Reflection")) {
    // "Reflection6" names the cube's -Z face, which gets the horizon band.
    const bool last = named(e, "Reflection6");
    // Only the "a" variants contain an 'a', since "Reflection" and the "-TE" suffixes have none;
    // unsuffixed names fall to season 0 and serve summer and winter.
    const bool strong = std::strchr(e.name, 'a') == nullptr;  // "Reflection3a": without reflections
    out = reflectionPicture(seasonOf(e.name, 0), last, strong, n);
  } else if (is(e, "grassdetail")) out = tuftPicture(false, 0, false, n);
  else if (is(e, "grassdetail-TE4")) out = tuftPicture(false, 3, false, n);
  else if (is(e, "grassdetail-1")) out = tuftPicture(false, 0, true, n);
  else if (is(e, "fgrassdetail")) out = tuftPicture(true, 0, false, n);
  else if (is(e, "fgrassdetail-1")) out = tuftPicture(true, 0, true, n);
  else if (is(e, "ball")) out = ballPicture(0, n);
  else if (named(e, "ballpreview")) out = ballBadgePicture(e.name[11] - '1', n);
  else if (named(e, "ball")) out = ballPicture(e.name[4] - '1', n);
  else if (named(e, "Bounding Box ")) out = boundingBoxPicture(e.name[13] - '1', n);
  else if (is(e, "WoodDoor")) out = woodDoorPicture(n);
  else if (is(e, "Mini Frame")) out = miniFramePicture(n);
  else if (is(e, "Flag Pole")) out = flagPolePicture(n);
  else if (is(e, "Flags")) out = flagsPicture(n);
  else if (named(e, "detail")) out = markerPostPicture(e.name[6] - '1', n);
  else if (is(e, "Divot")) out = divotPicture(n);
  else if (is(e, "Grass Shade")) out = slopeShadePicture(0, n);
  else if (is(e, "Grass Shade2")) out = slopeShadePicture(1, n);
  else if (is(e, "Grass Shade3")) out = slopeShadePicture(2, n);
  else if (is(e, "Tee Sphere")) out = teeSpherePicture(n);
  else if (is(e, "Info")) out = infoPanelPicture(n);
  else if (is(e, "Shot Power")) out = powerMeterPicture(100, n);
  else if (is(e, "Shot Power 92")) out = powerMeterPicture(92, n);
  else if (is(e, "Shot Power 80")) out = powerMeterPicture(80, n);
  else if (is(e, "Shot Power Arc")) out = rangeSectorPicture(n);
  else if (is(e, "aiming")) out = aimingArcPicture(n);
  else if (is(e, "Exclimation")) out = exclamationPicture(n);
  else if (is(e, "question")) out = questionPicture(n);
  else if (!clubPicture(e, out)) return false;
  // A painter that returns a canvas of the wrong size makes the whole call fail, not just write a
  // bad picture.
  return out.width() == n && out.height() == n;
}

}  // namespace golftextures
