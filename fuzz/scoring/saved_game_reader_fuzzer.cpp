// The saved-game reader on stored values of any kind: the input sets "sg" keys of a store to
// integers, floats and strings (the golfers' names up to twice the bound of a kept name); reading
// either refuses the record or gives one whose indices and counts are all in range, and whose
// names are within the bound.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "names/player_name.h"
#include "platform/user_defaults.h"
#include "view/scoring/saved_game.h"

namespace {
const char* kKeys[] = {"sgPlayers", "sgCourse", "sgType", "sgMode", "sgClub", "sgHoleOn", "sgPlayerOn", "sgWindm",
                       "sgTev", "sgTod", "sgMainFog", "sgBallx-0", "sgScoreCurrent-1", "sgScore-2-5", "sgFinished-0",
                       "sgFinished-1", "sgDrawBall-0", "sgRandomLevels-3", "sgRandomCourses-3", "sgClubs-19",
                       "sgOrder-2", "sgreplayClub-3", "sgOverallScore-0", "sgMulligan-1", "sgTourn",
                       "sgName-0", "sgName-3", "sgCustomNames"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::UserDefaults* store = new platform::UserDefaults("/nonexistent-saved-game-fuzz/store.json");
  platform::UserDefaults& d = *store;
  // A round that reads back as valid, then the input's changes (the store stays in memory).
  for (const char* k : kKeys) d.removeObjectForKey(k);
  d.setInteger("sgPlayers", 2);
  d.setInteger("sgCourse", 1);
  d.setInteger("sgMode", 1);
  d.setInteger("sgHoleOn", 3);
  size_t i = 0;
  while (i + 6 <= size) {
    const char* key = kKeys[data[i] % (sizeof kKeys / sizeof kKeys[0])];
    const int kind = data[i + 1] % 4;
    int32_t v;
    std::memcpy(&v, data + i + 2, 4);
    if (kind == 0) {
      d.setInteger(key, v);
    } else if (kind == 1) {
      float f;
      std::memcpy(&f, &v, 4);
      d.setFloat(key, f);
    } else if (kind == 2) {
      d.setString(key, std::string(reinterpret_cast<const char*>(data + i + 2), 4));
    } else {
      // A long text around the bound of a kept name.
      const size_t length = static_cast<uint32_t>(v) % (2 * static_cast<size_t>(names::kMaxKeptNameBytes) + 2);
      d.setString(key, std::string(length, static_cast<char>(data[i + 2])));
    }
    i += 6;
  }
  view::SavedGame g;
  std::string problem;
  if (view::readSavedGame(d, g, &problem)) {
    if (g.players < 1 || g.players > 4 || g.playerOn < 0 || g.playerOn >= g.players) std::abort();
    if (g.levelNumber < 1 || g.levelNumber > 18 || g.tev < 0 || g.tev > 3 || g.tod < 0 || g.tod > 2) std::abort();
    for (const view::SavedPlayer& s : g.player)
      if (!std::isfinite(s.ball.x) || s.swings < 0) std::abort();
    for (const std::string& name : g.names)
      if (name.size() > static_cast<size_t>(names::kMaxKeptNameBytes) || (!g.namesKept && !name.empty())) std::abort();
  } else if (problem.empty()) {
    std::abort();
  }
  return 0;
}
