// The round log ("lg" keys) and the hole-in-one log ("hio" keys) in the user defaults, and the
// one text format of the dates stored in them and in the local high-score lists.
#pragma once

#include <cstdint>
#include <string>

#include "platform/user_defaults.h"

namespace view {

constexpr float kProgramVersion = 2.36f;

// "2026-12-12 13:46:18 +0000": the date in UTC, always in this form.
std::string dateText(std::int64_t wallSeconds);

struct RoundLogRecord {
  std::string date, name;
  int course = 0, mulligans = 0, season = 0, difficulty = 0, score = 0, par = 0;
};
struct HoleInOneRecord {
  std::string date;
  int hole = 0, course = 0, season = 0, difficulty = 0, type = 0, par = 0;
};

// Appends a record: its field keys under number n = counter + 1, then the counter n. A counter
// read back below 0 counts as 0. Returns n.
int appendRoundLog(platform::UserDefaults& d, const RoundLogRecord& r);
int appendHoleInOne(platform::UserDefaults& d, const HoleInOneRecord& r);

}  // namespace view
