// The preference keys: seeded on first start, read back into the controller's options and the
// menus' check marks. Every stored value used as a size, index or count is checked here, where
// it is read: a value out of range falls back to its first-start value and is reported once.
#include <cmath>
#include <string>

#include "app/controller.h"
#include "platform/log.h"

namespace app {

namespace {

// Formats two numbers into a key of at most 63 characters. For example, key("%d-%d-", 3, 7) gives
// "3-7-", and seedEntry then appends "1", "2" or "3" to it.
std::string key(const char* format, int a, int b) {
  char k[64];
  std::snprintf(k, sizeof k, format, a, b);
  return k;
}
// The same with three numbers: key3("%d-%d-%d-", 0, 11, 1) gives "0-11-1-", the prefix of a harder
// level's entry.
std::string key3(const char* format, int a, int b, int c) {
  char k[64];
  std::snprintf(k, sizeof k, format, a, b, c);
  return k;
}

// Writes the first-start entry of the local best rounds: score, name and/or date.
void seedEntry(platform::UserDefaults& d, const std::string& prefix, bool score, bool name, bool date) {
  // An entry keeps its score under the prefix plus "1", its name under "2" and its date under "3".
  // The flags let a pass write only the fields an earlier pass left out, as localScoreSet3 does
  // with dates.
  if (score) d.setInteger(prefix + "1", 100);
  if (name) d.setString(prefix + "2", "No Game Played");
  if (date) d.setString(prefix + "3", "1/1/1900");
}

// A normal entry is keyed "<course>-<place>-".
void seedNormal(platform::UserDefaults& d, int course, int place, bool score, bool name, bool date) {
  seedEntry(d, key("%d-%d-", course, place), score, name, date);
}

// A harder entry is keyed "<course>-<place>-<level>-" for levels 1 and 2, always with all three
// fields.
void seedHarder(platform::UserDefaults& d, int course, int place) {
  for (int level = 1; level <= 2; ++level) seedEntry(d, key3("%d-%d-%d-", course, place, level), true, true, true);
}

// Checks the item of a volume group whose value lies within 0.01 of `value`.
void checkVolume(std::array<Item, 6>& items, const float (&values)[6], float value) {
  // Every item whose step lies within 0.01 of the value is ticked and the rest are cleared. A
  // stored value between steps, such as 0.5 for music, ticks none.
  for (size_t i = 0; i < 6; ++i) items[i].state = std::fabs(values[i] - value) < 0.01f ? 1 : 0;
}

}  // namespace

void controller::seedLocalScores() {
  platform::UserDefaults& d = env_.defaults;
  // A pass runs only while its flag key does not read 1. The guard sets the flag before the pass,
  // so each pass runs once per profile.
  auto guard = [&](const char* k) {
    if (d.integerForKey(k) == 1) return false;
    d.setInteger(k, 1);
    return true;
  };
  if (guard("localScoreSet"))
    for (int c = 0; c <= 9; ++c)
      for (int p = 0; p <= 9; ++p) seedNormal(d, c, p, true, true, false);
  if (guard("localScoreSet2"))
    for (int c = 10; c <= 19; ++c)
      for (int p = 0; p <= 9; ++p) seedNormal(d, c, p, true, true, false);
  if (guard("localScoreSet3"))
    for (int c = 0; c <= 19; ++c)
      for (int p = 0; p <= 9; ++p) seedNormal(d, c, p, false, false, true);
  // Runs `each` for courses 0 to 33, then for course 99.
  auto courses0to33and99 = [](auto each) {
    for (int c = 0; c <= 33; ++c) each(c);
    each(99);
  };
  if (guard("localScoreSet4")) {
    for (int c = 20; c <= 33; ++c)
      for (int p = 0; p <= 9; ++p) seedNormal(d, c, p, true, true, true);
    for (int p = 0; p <= 9; ++p) seedNormal(d, 99, p, true, true, true);
  }
  if (guard("localScoreSet5"))
    courses0to33and99([&](int c) {
      for (int p = 10; p <= 19; ++p) seedNormal(d, c, p, true, true, true);
    });
  if (guard("localScoreSet6"))
    courses0to33and99([&](int c) {
      for (int p = 0; p <= 19; ++p) seedHarder(d, c, p);
    });
  // For places from..to inclusive, seeds both harder levels and the normal entry with all fields.
  auto allThree = [&](int c, int from, int to) {
    for (int p = from; p <= to; ++p) {
      seedHarder(d, c, p);
      seedNormal(d, c, p, true, true, true);
    }
  };
  if (guard("localScoreSet7")) allThree(50, 0, 19);
  if (guard("localScoreSet8"))
    for (int c = 80; c <= 82; ++c) allThree(c, 0, 19);
  if (guard("localScoreSet9")) {
    for (int c = 34; c <= 49; ++c) allThree(c, 0, 19);
    for (int c = 51; c <= 54; ++c) allThree(c, 0, 19);
  }
  // Has no flag of its own: it runs whenever course 0, place 11's normal score reads 0. It then
  // seeds course 0, places 10-19, after which that score reads 100 and the step does not repeat.
  if (d.integerForKey("0-11-1") == 0) allThree(0, 10, 19);
}

// Reads every stored preference into the controller's fields and menu items, seeding missing keys
// first. `frequency` only picks first-start values: above 1,499,999,999 the rough multitexture
// starts on, and above 2,139,999,999 anisotropic filtering falls back to 4 instead of 1.
void controller::readPreferences(std::uint64_t frequency) {
  platform::UserDefaults& d = env_.defaults;

  // On first start, quality 1 is stored here; the next line then reads it back from the store.
  if (d.integerForKey("qualitySet") == 0) {
    d.setInteger("quality", 1);
    d.setFloat("lastVersionCheck", kVersion);
    d.setInteger("qualitySet", 1);
    quality = 1;
  }
  quality = d.integerForKey("quality");
  if (quality != 0 && quality != 1) {
    platform::logLine("Stored quality %d is not 0 or 1; 1 is used", quality);
    quality = 1;
  }
  // q0 is ticked for quality 1 and q1 for quality 0.
  q0.state = quality == 1 ? 1 : 0;
  q1.state = quality == 0 ? 1 : 0;

  seedLocalScores();

  if (d.integerForKey("lastgolferSet") != 1) {
    d.setString("lastgolfer", "nobodyyet");
    d.setInteger("lastgolferSet", 1);
  }

  if (d.integerForKey("newsoundset") != 1) {
    d.setInteger("ssound", 1);
    d.setInteger("smusic", 1);
    d.setInteger("newsoundset", 1);
  }
  // The older combined key, converted once.
  if (!d.hasKey("sound")) d.setInteger("sound", -1);
  // A value of -1 means there is nothing to convert. 0 turns sound and music on, 1 turns sound on
  // and music off, and 2 turns both off. Any other value leaves both unchanged, yet "sound" is
  // still reset to -1, so no value is converted twice.
  const int oldSound = d.integerForKey("sound");
  if (oldSound != -1) {
    if (oldSound == 0) { d.setInteger("ssound", 1); d.setInteger("smusic", 1); }
    if (oldSound == 1) { d.setInteger("ssound", 1); d.setInteger("smusic", 0); }
    if (oldSound == 2) { d.setInteger("ssound", 0); d.setInteger("smusic", 0); }
    d.setInteger("sound", -1);
  }

  // Club sets.
  if (!d.hasKey("defaultclubs") || d.integerForKey("defaultclubs") != -1) {
    // Stores the current 21 cells of newGameClubs as "defaultcubs-<k>" once. On later starts,
    // those keys fill the cells only while newGameDiff has tag 1 selected.
    for (int k = 0; k < 21; ++k) d.setInteger("defaultcubs-" + std::to_string(k), newGameClubs.intValueOfTag(k));
    d.setInteger("defaultclubs", -1);
  } else if (newGameDiff.selectedTag() == 1) {
    fillClubCells("defaultcubs-");
  }
  // Two fixed 21-club patterns, where 1 means the club is in the set; each is written once under
  // its own family.
  static const int kSet2[21] = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0};
  static const int kSet3[21] = {1, 0, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0};
  if (!d.hasKey("defaultclubs2") || d.integerForKey("defaultclubs2") != -1) {
    for (int k = 0; k < 21; ++k) d.setInteger("defaultcubs2-" + std::to_string(k), kSet2[k]);
    d.setInteger("defaultclubs2", -1);
  }
  if (!d.hasKey("defaultclubs3") || d.integerForKey("defaultclubs3") != -1) {
    for (int k = 0; k < 21; ++k) d.setInteger("defaultcubs3-" + std::to_string(k), kSet3[k]);
    d.setInteger("defaultclubs3", -1);
  }

  // Volumes.
  if (d.integerForKey("setVolume") != 1) {
    // A stored volume that is not finite or lies outside 0-1 becomes 1.0 in memory only; the
    // stored value is left as it is.
    volumeMusic_ = volumeSound_ = 1.0f;
    d.setFloat("volumeMusic", 1.0f);
    d.setFloat("volumeSound", 1.0f);
    d.setInteger("setVolume", 1);
  } else {
    volumeMusic_ = d.floatForKey("volumeMusic");
    volumeSound_ = d.floatForKey("volumeSound");
    auto normal = [](const char* what, float& v) {
      if (std::isfinite(v) && v >= 0.0f && v <= 1.0f) return;
      platform::logLine("Stored %s %f is not within 0-1; 1.0 is used", what, static_cast<double>(v));
      v = 1.0f;
    };
    normal("volumeMusic", volumeMusic_);
    normal("volumeSound", volumeSound_);
  }
  static const float kMusicVolumes[6] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
  static const float kSoundVolumes[6] = {0.0f, 0.15f, 0.35f, 0.55f, 0.8f, 1.0f};
  // For example, a stored sound volume of 0.55 ticks vs[3].
  checkVolume(vm, kMusicVolumes, volumeMusic_);
  checkVolume(vs, kSoundVolumes, volumeSound_);

  // Mulligans.
  if (!d.hasKey("setmulligan") || d.integerForKey("setmulligan") != -1) {
    // "setmulligan" set to -1 marks the seeding as done, so mulligan starts at 1 only once.
    d.setInteger("setmulligan", -1);
    d.setInteger("mulliganset", 1);
    d.setInteger("mulligan", 1);
  }
  {
    const int mulligan = d.integerForKey("mulligan");
    // l[1] is the fallback when no item of l[1..8] carries the stored tag. Because `on` is a
    // single pointer, exactly one of the eight items ends up ticked.
    Item* on = &l[1];
    for (size_t i = 1; i <= 8; ++i)
      if (l[i].tag == mulligan) on = &l[i];
    for (size_t i = 1; i <= 8; ++i) l[i].state = (&l[i] == on) ? 1 : 0;
    newGameMulligan.selectItemWithTag(on->tag);
  }

  // Sound and music.
  {
    const int ssound = d.integerForKey("ssound");
    // An ssound of 1 ticks m[1] and 0 ticks m[2]; any other value ticks neither.
    m[1].state = ssound == 1 ? 1 : 0;
    m[2].state = ssound == 0 ? 1 : 0;
    int smusic = d.integerForKey("smusic");
    if (smusic < 0 || smusic > 3) {
      platform::logLine("Stored smusic %d is no music choice; the game's music is used", smusic);
      smusic = 1;
      d.setInteger("smusic", 1);
    }
    // smusic maps 1 to m[3], 2 to m[4], 0 to m[5] and 3 to m[6]. An out-of-range value was stored
    // back as 1 above.
    m[3].state = smusic == 1 ? 1 : 0;
    m[4].state = smusic == 2 ? 1 : 0;
    m[5].state = smusic == 0 ? 1 : 0;
    m[6].state = smusic == 3 ? 1 : 0;
    // When choice 2 is stored, the first playing check holds and the second does not, the choice
    // moves to 3, both in the menu and in the store.
    if (smusic == 2 && iTunesPlaying() && !iTunesPlaying2()) {
      m[4].state = 0;
      m[6].state = 1;
      d.setInteger("smusic", 3);
    }
  }

  // Laughter and reflections.
  {
    const int v = d.integerForKey("laugh");
    // A stored 0 turns laughter off and ticks the box; 1 turns it on and clears the box. Any other
    // value turns laughter on and leaves the box's state as it was.
    if (v == 0) { laugh = 0; newGameLaugh.state = 1; }
    else if (v == 1) { laugh = 1; newGameLaugh.state = 0; }
    else laugh = 1;
  }
  // Only a stored 0 turns reflections off; the box is ticked exactly then.
  refl = d.integerForKey("reflection") == 0 ? 0 : 1;
  reflection_.state = refl == 0 ? 1 : 0;
  refl2 = 0;

  if (!d.hasKey("multiTextureRoughset") || d.integerForKey("multiTextureRoughset") != -1) {
    d.setInteger("multiTextureRoughset", -1);
    // For example, a frequency of 2,000,000,000 stores 0, which ticks the box.
    const int v = frequency > 1499999999ull ? 0 : 1;
    d.setInteger("multiTextureRough", v);
    multiTextureRough_.state = v == 0 ? 1 : 0;
  } else {
    multiTextureRough_.state = d.integerForKey("multiTextureRough") == 0 ? 1 : 0;
  }

  // "slowDown" is 0 while the box "Slow Power Bar" is ticked (the half-speed meter, rounds kept
  // off the boards), 1 while it is not. A profile that never had the key (the box was never
  // changed) starts unticked, with the normal meter.
  if (!d.hasKey("slowDown")) d.setInteger("slowDown", 1);
  // The on/off keys of one pattern: 0 (or missing) on.
  struct OnOff {
    const char* key;
    // `field` receives 0 when the key is on and 1 when it is off.
    int* field;
    Item* box;
  };
  // These four take the loop's 0/1 result and are turned into the bools below.
  int vblField = 0, clapField = 0, divotsField = 0, pitchField = 0;
  const OnOff onOff[] = {{"ballShadow", &shadl, &ballShadow},      {"clubShadow", &shadc_, &clubShadow},
                         {"showMinimap", &minimap, &showMinimap},  {"showMarkers", &markers, &showMarkers},
                         {"showAiming", &aiming, &showAiming},     {"showAimingArc", &aimingarc, &showAimingArc},
                         {"showCard", &card, &showCard},           {"autoAim", &aim, &autoAim},
                         {"autoAim2", &aim2, &autoAim2},           {"slowDown", &slow, &slowDown},
                         {"vbl", &vblField, &vbl},                 {"clap", &clapField, &clap},
                         {"showDivots", &divotsField, &showDivots}, {"showPitchMarks", &pitchField, &showPitchMarks},
                         {"mouseControl", &mousec, &mouseControl}};
  for (const OnOff& o : onOff) {
    const bool on = d.integerForKey(o.key) == 0;
    *o.field = on ? 0 : 1;
    o.box->state = on ? 1 : 0;
  }
  // A flag is true when its key is nonzero, i.e. when its box is unticked. For example, a stored
  // vbl of 1 gives vblField 1, so VBL is true and the vbl box is clear.
  VBL = vblField != 0;
  CLAP = clapField != 0;
  divots = divotsField != 0;
  pitchMarks = pitchField != 0;

  // showMinimapBig is seeded to 1 once; its box is ticked when it is 0.
  if (d.integerForKey("showMinimapBigSet") == 0) {
    d.setInteger("showMinimapBig", 1);
    d.setInteger("showMinimapBigSet", 1);
  }
  minimapbig = d.integerForKey("showMinimapBig") == 0 ? 0 : 1;
  showMinimapBig.state = minimapbig == 0 ? 1 : 0;
  // computerGolfers, flyby and fogon are ticked on 0, but clubGolfer and customNames are ticked on
  // any nonzero value.
  computerGolfers_.state = d.integerForKey("computerGolfers") == 0 ? 1 : 0;
  clubGolfer_.state = d.integerForKey("clubGolfer") != 0 ? 1 : 0;
  flyby_.state = d.integerForKey("flyby") == 0 ? 1 : 0;
  fogon_.state = d.integerForKey("fogon") == 0 ? 1 : 0;
  newGameCustomNames.state = d.integerForKey("customNames") != 0 ? 1 : 0;
  setCantSubmitText();

  // Graphics choices: a stored 0 (never set) takes the first-start value; any other value
  // outside the choices is treated the same way.
  auto choice = [&](const char* k, int& field, std::initializer_list<int> allowed, int fallback) {
    field = d.integerForKey(k);
    bool ok = false;
    for (int v : allowed) ok = ok || v == field;
    if (!ok) {
      if (field != 0) platform::logLine("Stored %s %d is not one of its choices; %d is used", k, field, fallback);
      field = fallback;
      d.setInteger(k, field);
    }
  };
  choice("grass", grassLevel, {1, 2, 3, 4}, 3);
  choice("FSAA", FSAA, {1, 2, 4, 8}, 1);
  choice("anisotropic", anisotropic, {1, 4, 8, 16}, frequency > 2139999999ull ? 4 : 1);
  {
    int v = d.integerForKey("internet");
    // Any value but 1 or 2 becomes 1 and is stored without a log line; the box is ticked for 1.
    if (v != 1 && v != 2) {
      v = 1;
      d.setInteger("internet", 1);
    }
    internet.state = v == 1 ? 1 : 0;
  }

  if (d.integerForKey("textColorSet2") == 0) {
    textColor[0] = 1.0f;
    textColor[1] = 0.15f;
    textColor[2] = 0.1f;
    for (int i = 0; i < 3; ++i) d.setFloat("textColor" + std::to_string(i), textColor[i]);
    d.setInteger("textColorSet2", 1);
  } else {
    for (int i = 0; i < 3; ++i) {
      float v = d.floatForKey("textColor" + std::to_string(i));
      // Each channel falls back on its own first-start value, in memory only; the stored value is
      // not replaced.
      if (!std::isfinite(v) || v < 0.0f || v > 1.0f) v = i == 0 ? 1.0f : (i == 1 ? 0.15f : 0.1f);
      textColor[i] = v;
    }
  }

  color = d.integerForKey("color");
  // An out-of-range colour becomes 0 in memory only; the stored value is left as it is.
  if (color < 0 || color > 3) {
    platform::logLine("Stored ball colour %d is not 0-3; 0 is used", color);
    color = 0;
  }
  for (Item& c : newGameColor.cells) c.state = c.tag == color ? 1 : 0;
  newGameColor.selectCellWithTag(color);
}

void controller::fillClubCells(const char* family) {
  // Ticks each of the 21 club cells whose stored value under `family` is nonzero; a tag with no
  // cell is skipped.
  for (int k = 0; k < 21; ++k) {
    Item* c = newGameClubs.cellWithTag(k);
    if (!c) continue;
    c->state = 0;
    c->state = env_.defaults.integerForKey(std::string(family) + std::to_string(k)) != 0 ? 1 : 0;
  }
}

void controller::checkClubCells(const char* family) {
  // The reverse of fillClubCells: stores the value of each of the 21 tags under `family`.
  for (int k = 0; k < 21; ++k)
    env_.defaults.setInteger(std::string(family) + std::to_string(k), newGameClubs.intValueOfTag(k));
}

}  // namespace app
