// A profile's progress in a tournament, name by name. The score server keeps a tournament's rounds
// by name and a player may play under another name from one round to the next, so each name goes
// on from its own rounds and total, never from another's.
//
// The name played under last has its progress under "tournamentMRound-%d" and
// "tournamentMScore-%d", where a round in play reads and writes it; "tournamentMName-%d" (a
// string) names it. The progress of the other names played under in the tournament is kept under
// "tournamentMOtherNames-%d", one line a name: rounds, total and the name, tab-separated. A profile
// written before these two keys holds the progress of the name its tournament panel opens with:
// the callers pass that name as `unnamed`.
//
// Names are compared as the boards keep them (keptName): one name however it was typed.
#pragma once

#include <string>
#include <vector>

#include "app/online/tournament_rules.h"
#include "platform/user_defaults.h"

namespace online {

struct NameProgress {
  int rounds = 0;  // rounds counted under the name, 0-4
  int total = 0;   // their strokes together
  bool operator==(const NameProgress&) const = default;
};

// One line of "tournamentMOtherNames-%d".
struct OtherNameProgress {
  std::string name;
  NameProgress progress;
};
// The lines of a "tournamentMOtherNames-%d" value; lines that do not read as one are left out.
std::vector<OtherNameProgress> parseOtherNames(const std::string& text);
std::string otherNamesText(const std::vector<OtherNameProgress>& names);

// The name the progress keys of tournament `id` count for.
std::string progressName(const platform::UserDefaults& d, int id, const std::string& unnamed);

// The rounds and total the profile holds for `name` in tournament `id` (none: 0 and 0); for the
// name the keys count for, as they stand (a round started counts from its start).
NameProgress heldProgress(const platform::UserDefaults& d, int id, const std::string& name,
                          const std::string& unnamed);

// Sets what the profile holds for `name`, wherever it is held.
void setHeldProgress(platform::UserDefaults& d, int id, const std::string& name, NameProgress progress,
                     const std::string& unnamed);

// Makes `name` the one the progress keys count for, before a round is played under it: the name
// they counted for keeps its progress among the others (without a round it started and did not
// finish), and the keys take what is held for `name`. Nothing changes when `name` is already the
// one (but a profile without "tournamentMName-%d" gets it).
void playUnder(platform::UserDefaults& d, int id, const std::string& name, const std::string& unnamed);

// Renames the progress the keys count for to `name`, as when the score server stored a round under
// another name than the one it was played under; `name`'s own line among the others goes.
void renameProgress(platform::UserDefaults& d, int id, const std::string& name, const std::string& unnamed);

// Where the next round under a name goes on from: what the score server holds under the name when
// its standings were read and hold otherwise than the profile (`check`: Behind, Ahead or
// OtherTotal), else what the profile holds for the name. `check` is null when the standings
// could not be read.
NameProgress roundGoesOnFrom(const NameProgress& held, const NameCheck* check);

}  // namespace online
