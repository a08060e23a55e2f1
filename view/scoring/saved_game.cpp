#include "view/scoring/saved_game.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>
#include <utility>

#include "course/catalogue/catalogue.h"
#include "names/player_name.h"

namespace view {

namespace {

std::string key(const char* format, int a) {
  char k[64];
  std::snprintf(k, sizeof k, format, a);
  return k;
}
std::string key(const char* format, int a, int b) {
  char k[64];
  std::snprintf(k, sizeof k, format, a, b);
  return k;
}

// Player fields in their order of writing.
template <class Visitor>
void visitPlayer(SavedPlayer& s, int p, Visitor&& v) {
  v.i(key("sgreplayWindM-%d", p), s.replayWindM);
  v.i(key("sgreplayWindT-%d", p), s.replayWindT);
  v.i(key("sgreplayWindM2-%d", p), s.replayWindM2);
  v.i(key("sgreplayWindT2-%d", p), s.replayWindT2);
  v.i(key("sgreplayClub-%d", p), s.replayClub);
  v.f(key("sgreplayBallVectorx-%d", p), s.replayBallVector.x);
  v.f(key("sgreplayBallVectory-%d", p), s.replayBallVector.y);
  v.f(key("sgreplayBallVectorz-%d", p), s.replayBallVector.z);
  v.f(key("sgreplayBallLocationx-%d", p), s.replayBallLocation.x);
  v.f(key("sgreplayBallLocationy-%d", p), s.replayBallLocation.y);
  v.f(key("sgreplayBallLocationz-%d", p), s.replayBallLocation.z);
  v.f(key("sgreplaySpin-%d", p), s.replaySpin);
  v.f(key("sgreplayLoftpunch-%d", p), s.replayLoftpunch);
  v.f(key("sgreplayHook-%d", p), s.replayHook);
  v.f(key("sgreplayHookm-%d", p), s.replayHookm);
  v.f(key("sgreplayHookt-%d", p), s.replayHookt);
  v.f(key("sgreplayRandX-%d", p), s.replayRandX);
  v.f(key("sgreplayRandY-%d", p), s.replayRandY);
  v.f(key("sgreplayRandPoleX-%d", p), s.replayRandPoleX);
  v.f(key("sgreplayRandPoleY-%d", p), s.replayRandPoleY);
  v.f(key("sgreplayShotPowerMarkSpot-%d", p), s.replayShotPowerMarkSpot);
  v.f(key("sgreplayShotPowerMarkSpot2-%d", p), s.replayShotPowerMarkSpot2);
  v.f(key("sgBallx-%d", p), s.ball.x);
  v.f(key("sgBally-%d", p), s.ball.y);
  v.f(key("sgBallz-%d", p), s.ball.z);
  v.i(key("sgScoreCurrent-%d", p), s.swings);
  v.f(key("sgYrot-%d", p), s.yrot);
  v.i(key("sgOverallScore-%d", p), s.overallScore);
  v.i(key("sgOverallScoreMatch-%d", p), s.overallScoreMatch);
  v.i(key("sgOverallPar-%d", p), s.overallPar);
  for (int h = 0; h < 19; ++h) v.i(key("sgScore-%d-%d", p, h), s.scScore[h]);
  v.i(key("sgMulligan-%d", p), s.mulligan);
  v.f(key("sgLastMulliganx-%d", p), s.lastMulligan.x);
  v.f(key("sgLastMulligany-%d", p), s.lastMulligan.y);
  v.f(key("sgLastMulliganz-%d", p), s.lastMulligan.z);
  v.f(key("sgLastMulliganLook-%d", p), s.lastMulliganLook);
  v.i(key("sgLastMulliganScore-%d", p), s.lastMulliganScore);
  v.b(key("sgFinished-%d", p), s.finished);
  v.b(key("sgDrawBall-%d", p), s.drawBall);
}

template <class Visitor>
void visitGame(SavedGame& g, Visitor&& v) {
  v.i("sgPlayers", g.players);
  v.i("sgCourse", g.course);
  v.i("sgType", g.type);
  v.i("sgMode", g.gameMode);
  v.i("sgClub", g.currentClub);
  v.i("sgHoleOn", g.levelNumber);
  v.i("sgPlayerOn", g.playerOn);
  v.wind("sgWindm", g.windm);
  v.wind("sgWindt", g.windt);
  v.wind("sgHoleWindm", g.holeWindm);
  v.wind("sgHoleWindt", g.holeWindt);
  v.i("sgTev", g.tev);
  v.i("sgTod", g.tod);
  v.i("sgHardestType", g.hardestType);
  v.i("sgHardestType2", g.hardestType2);
  v.i("sgHoleOn2", g.holeOn);
  v.i("sgStartOn2", g.startOn);
  v.i("sgMatchStroke", g.matchstroke);
  v.b("sgTourn", g.tourn);
  v.b("sgGURinsteadGIR", g.GURinsteadGIR);
  v.b("sgcheckedGIRthisHole", g.checkedGIRthisHole);
  v.i("sgMainFog", g.mainFog);
  for (int p = 0; p < 4; ++p) visitPlayer(g.player[p], p, v);
  for (int p = 0; p < 4; ++p)
    for (int s = 0; s < 19; ++s) v.f(key("sgreplayRandSkip-%d-%d", p, s), g.replayRandSkip[p][s]);
  for (int i = 0; i < 20; ++i) {
    v.i(key("sgRandomLevels-%d", i), g.randomLevels[i]);
    v.i(key("sgRandomCourses-%d", i), g.randomCourses[i]);
  }
  for (int i = 0; i < 21; ++i) v.i(key("sgClubs-%d", i), g.usableClubs[i]);
  for (int i = 0; i < 4; ++i) v.i(key("sgOrder-%d", i), g.lastOrder[i]);
  v.i("sgMulliganMax", g.mulliganMax);
  v.b("sgRoundOver", g.roundOver);
  v.s("sgRoundId", g.roundId);
  for (int p = 0; p < 4; ++p) v.s(key("sgName-%d", p), g.names[p]);
  v.b("sgCustomNames", g.customNames);
}

struct Writer {
  platform::UserDefaults& d;
  void i(const std::string& k, int& x) { d.setInteger(k, x); }
  void f(const std::string& k, float& x) { d.setFloat(k, x); }
  void b(const std::string& k, bool& x) { d.setInteger(k, x ? 1 : 0); }
  void wind(const std::string& k, int& x) { d.setFloat(k, static_cast<float>(x)); }
  void s(const std::string& k, std::string& x) { d.setString(k, x); }
};

struct Reader {
  const platform::UserDefaults& d;
  bool finiteFloats = true;
  std::string badFloat;
  void i(const std::string& k, int& x) { x = d.integerForKey(k); }
  void f(const std::string& k, float& x) {
    x = d.floatForKey(k);
    if (!std::isfinite(x) || std::fabs(x) > 1e7f) {
      if (finiteFloats) badFloat = k;
      finiteFloats = false;
      x = 0;
    }
  }
  void b(const std::string& k, bool& x) { x = d.integerForKey(k) != 0; }
  void wind(const std::string& k, int& x) {
    const float w = d.floatForKey(k);
    x = std::isfinite(w) && std::fabs(w) < 1e6f ? static_cast<int>(w) : 0;
  }
  void s(const std::string& k, std::string& x) { x = d.stringForKey(k); }
};

bool playableCourse(int course) {
  const catalogue::CourseEntry* e = catalogue::findCourse(course);
  return e && e->hasHoleFiles;
}

// The widest mulligan counts a round can hold: "Unlimited" is 10000, practice gives 1000, the
// driving range 0, and the bag's mulligan club takes one from each (so -1 on the range).
constexpr int kFewestMulligans = -1;
constexpr int kMostMulligans = 10000;
// Strokes and totals: any count a player could reach in a lifetime of play.
constexpr int kMaxCount = 10000000;

bool fail(std::string* problem, const std::string& why) {
  if (problem) *problem = why;
  return false;
}

}  // namespace

std::string newRoundId() {
  static std::mutex lock;
  static std::mt19937_64 generator{std::random_device{}()};
  std::lock_guard guard(lock);
  char id[17];
  std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(generator()));
  return id;
}

int savedRoundStrokes(const SavedGame& g, int p, int carriedIn) {
  if (p < 0 || p >= 4) return 0;
  const SavedPlayer& s = g.player[p];
  const long long strokes =
      static_cast<long long>(s.overallScore) - carriedIn + (s.finished || g.roundOver ? 0 : s.swings);
  return strokes < 0 ? 0 : static_cast<int>(strokes);
}

bool savedGamePresent(const platform::UserDefaults& d) { return d.integerForKey("sgGameSaved") == 1; }

bool writeSavedGame(platform::UserDefaults& d, const SavedGame& g) {
  SavedGame copy = g;
  visitGame(copy, Writer{d});
  d.setInteger("sgGameSaved", 1);
  return d.synchronize();
}

bool validateSavedGame(const SavedGame& g, std::string* problem) {
  char why[160];
  auto bad = [&](const char* what, int value) {
    std::snprintf(why, sizeof why, "The saved %s (%d) cannot belong to a round.", what, value);
    return fail(problem, why);
  };
  if (g.players < 1 || g.players > 4) return bad("number of players", g.players);
  if (g.playerOn < 0 || g.playerOn >= g.players) return bad("golfer on turn", g.playerOn);
  const int types[] = {0, 1, 2, 3, 10, 20};
  bool typeKnown = false;
  for (int t : types) typeKnown = typeKnown || t == g.type;
  if (!typeKnown) return bad("round type", g.type);
  if (g.gameMode < 1 || g.gameMode > 3) return bad("difficulty", g.gameMode);
  if (g.levelNumber < 1 || g.levelNumber > 18) return bad("hole", g.levelNumber);
  if (g.type == 10) {
    if (g.course != 99 && !playableCourse(g.course)) return bad("course", g.course);
  } else if (!playableCourse(g.course)) {
    return bad("course", g.course);
  }
  if (g.currentClub < 0 || g.currentClub > 23) return bad("club", g.currentClub);
  if (g.tev < 0 || g.tev > 3) return bad("season", g.tev);
  if (g.tod < 0 || g.tod > 2) return bad("time of day", g.tod);
  if (g.mainFog < 0 || g.mainFog > 18) return bad("fog", g.mainFog);
  for (int i = 0; i < 21; ++i)
    if (g.usableClubs[i] != 0 && g.usableClubs[i] != 1) return bad("club selection", g.usableClubs[i]);
  if (g.type == 20) {
    // The hole list: 18 distinct playable pairs, the current hole among them.
    std::set<std::pair<int, int>> seen;
    bool current = false;
    for (int i = 0; i < 18; ++i) {
      const int h = g.randomLevels[i], c = g.randomCourses[i];
      if (h < 1 || h > 18 || !playableCourse(c)) return bad("hole list entry", i);
      if (!seen.insert({h, c}).second) return bad("hole list entry (repeated)", i);
      current = current || (h == g.levelNumber && c == g.course);
    }
    if (!current) return bad("hole (not in the hole list)", g.levelNumber);
  }
  for (int i = 0; i < 4; ++i)
    if (g.lastOrder[i] < 0 || g.lastOrder[i] > 3) return bad("order of play", g.lastOrder[i]);
  if (g.mulliganMax < -1 || g.mulliganMax > kMostMulligans) return bad("mulligan setting", g.mulliganMax);
  for (int p = 0; p < 4; ++p) {
    const SavedPlayer& s = g.player[p];
    // Counts are only bounded where a damaged value could not be told from a round: strokes
    // and totals have no limit in play (a practice hole can be played on for ever), so they
    // are refused only when negative or beyond any count a player could reach.
    if (s.swings < 0 || s.swings > kMaxCount) return bad("strokes on the hole", s.swings);
    if (s.replayClub < 0 || s.replayClub > 23) return bad("replayed club", s.replayClub);
    if (s.mulligan < kFewestMulligans || s.mulligan > kMostMulligans) return bad("mulligans left", s.mulligan);
    for (int h = 0; h < 19; ++h)
      if (s.scScore[h] < 0 || s.scScore[h] > kMaxCount) return bad("card entry", s.scScore[h]);
    if (s.overallScore < 0 || s.overallScore > kMaxCount) return bad("total", s.overallScore);
    if (s.overallPar < 0 || s.overallPar > kMaxCount) return bad("par total", s.overallPar);
    if (s.overallScoreMatch < 0 || s.overallScoreMatch > 18) return bad("holes won", s.overallScoreMatch);
  }
  for (int p = 0; p < g.players; ++p)
    if (g.player[p].finished && g.player[p].swings < 1) return bad("strokes of a golfer who holed out", 0);
  if (g.roundOver) {
    // A round at its card: every golfer holed out on the round's last hole.
    const int lastHole = g.type == 1 ? 9 : 18;
    if (g.type != 0 && g.type != 1 && g.type != 2 && g.type != 20) return bad("round type of a finished round", g.type);
    if (g.type != 20 && g.levelNumber != lastHole) return bad("last hole of a finished round", g.levelNumber);
    if (g.type == 20 && (g.levelNumber != g.randomLevels[17] || g.course != g.randomCourses[17]))
      return bad("last hole of a finished round", g.levelNumber);
    for (int p = 0; p < g.players; ++p)
      if (!g.player[p].finished) return bad("golfer still playing in a finished round", p + 1);
  }
  return true;
}

bool validRoundId(const std::string& id) {
  if (id.empty() || id.size() > 16) return false;
  for (const char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool readSavedGame(const platform::UserDefaults& d, SavedGame& g, std::string* problem) {
  Reader r{d, true, {}};
  visitGame(g, r);
  if (!r.finiteFloats) return fail(problem, "The saved value " + r.badFloat + " is not a number a round can hold.");
  // An identity that cannot be one is dropped: the round gets a fresh one (it was never sent
  // under the damaged one, which no submission could carry).
  if (!g.roundId.empty() && !validRoundId(g.roundId)) g.roundId.clear();
  // A record written before the order of play was kept: the slots' own order.
  if (!d.hasKey("sgOrder-0"))
    for (int i = 0; i < 4; ++i) g.lastOrder[i] = i;
  // ... and before the mulligan setting was kept: the resuming view's own.
  if (!d.hasKey("sgMulliganMax")) g.mulliganMax = -1;
  // ... and before the golfers' names were kept: the resuming view names them. A text longer than
  // any name the rule takes cannot be one of the round's: that place is named afresh.
  g.namesKept = d.hasKey("sgName-0") && d.hasKey("sgCustomNames");
  for (std::string& name : g.names)
    if (!g.namesKept || name.size() > static_cast<size_t>(names::kMaxKeptNameBytes)) name.clear();
  if (!g.namesKept) g.customNames = false;
  // ... and before the ball's state was kept: every ball is on the course.
  if (!d.hasKey("sgDrawBall-0"))
    for (SavedPlayer& s : g.player) s.drawBall = !s.finished;
  return validateSavedGame(g, problem);
}

}  // namespace view
