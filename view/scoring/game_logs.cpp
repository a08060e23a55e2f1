/*
 * Writes numbered records of finished rounds and holes in one into the user defaults, and formats
 * their dates. Each append takes the next number from its counter key, writes every field under
 * that number, then stores the counter.
 */
#include "view/scoring/game_logs.h"

#include <cstdio>
#include <ctime>

namespace view {

namespace {
// Builds a field key from a prefix and a record number: key("lgScore", 3) gives "lgScore-3".
std::string key(const char* prefix, int n) { return std::string(prefix) + "-" + std::to_string(n); }

int nextRecord(platform::UserDefaults& d, const char* counter) {
  const int n = d.integerForKey(counter);
  // A counter of 5 gives record 6; a negative counter gives record 1.
  return (n < 0 ? 0 : n) + 1;
}
}  // namespace

std::string dateText(std::int64_t wallSeconds) {
  const std::time_t t = static_cast<std::time_t>(wallSeconds);
  std::tm tm{};
  // The time is broken down in UTC, so the fixed "+0000" suffix always holds.
  gmtime_r(&t, &tm);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &tm);
  return text;
}

int appendRoundLog(platform::UserDefaults& d, const RoundLogRecord& r) {
  const int n = nextRecord(d, "lgGames");
  d.setString(key("lgDateTime", n), r.date);
  d.setInteger(key("lgCourse", n), r.course);
  d.setInteger(key("lgMulligans", n), r.mulligans);
  d.setInteger(key("lgSeason", n), r.season);
  d.setFloat(key("lgVersion", n), kProgramVersion);
  d.setInteger(key("lgDifficulty", n), r.difficulty);
  d.setInteger(key("lgScore", n), r.score);
  d.setInteger(key("lgPar", n), r.par);
  d.setString(key("lgName", n), r.name);
  // The counter is written only after all of the record's fields.
  d.setInteger("lgGames", n);
  return n;
}

int appendHoleInOne(platform::UserDefaults& d, const HoleInOneRecord& r) {
  const int n = nextRecord(d, "hioHoles");
  d.setString(key("hioDateTime", n), r.date);
  d.setInteger(key("hioHole", n), r.hole);
  d.setInteger(key("hioCourse", n), r.course);
  d.setInteger(key("hioSeason", n), r.season);
  d.setFloat(key("hioVersion", n), kProgramVersion);
  d.setInteger(key("hioDifficulty", n), r.difficulty);
  d.setInteger(key("hioType", n), r.type);
  d.setInteger(key("hioPar", n), r.par);
  d.setInteger("hioHoles", n);
  return n;
}

}  // namespace view
