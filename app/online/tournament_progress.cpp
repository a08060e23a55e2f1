/*
 * Keeps a profile's tournament progress name by name in the user-defaults store. The keys
 * "tournamentMRound-%d" and "tournamentMScore-%d" hold the name played under last. Every other
 * name is one tab-separated line of the "tournamentMOtherNames-%d" text, read by parseOtherNames
 * and written by otherNamesText. Every reader and writer finds a name through progressName and
 * sameKeptName, and counts taken from the store pass through clean. playUnder and renameProgress
 * move progress between the keys and the list, while roundGoesOnFrom picks between the profile's
 * progress and the server's.
 */
#include "app/online/tournament_progress.h"

#include <algorithm>
#include <charconv>

#include "app/online/parsers.h"

namespace online {

namespace {

// key("tournamentMRound-", 7) gives "tournamentMRound-7".
std::string key(const char* stem, int id) { return stem + std::to_string(id); }

// A count read from the store as a number of rounds or strokes: never below 0.
NameProgress clean(NameProgress p) {
  // Rounds are held to the four of a tournament: 6 becomes 4 and -1 becomes 0. The total is only
  // floored at 0.
  p.rounds = std::clamp(p.rounds, 0, 4);
  p.total = std::max(p.total, 0);
  return p;
}

NameProgress keysProgress(const platform::UserDefaults& d, int id) {
  return clean({d.integerForKey(key("tournamentMRound-", id)), d.integerForKey(key("tournamentMScore-", id))});
}

std::vector<OtherNameProgress> otherNames(const platform::UserDefaults& d, int id) {
  return parseOtherNames(d.stringForKey(key("tournamentMOtherNames-", id)));
}

void setOtherNames(platform::UserDefaults& d, int id, const std::vector<OtherNameProgress>& names) {
  if (names.empty())
    d.removeObjectForKey(key("tournamentMOtherNames-", id));
  else
    d.setString(key("tournamentMOtherNames-", id), otherNamesText(names));
}

// Succeeds only when the whole text is one decimal number: "12a" and "" fail. "-3" reads, and
// clean later makes it 0.
bool readNumber(std::string_view text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::vector<OtherNameProgress> parseOtherNames(const std::string& text) {
  std::vector<OtherNameProgress> names;
  std::string_view rest = text;
  // A line "2\t150\tAnn" gives 2 rounds, 150 strokes and the name "Ann". The name is everything
  // after the second tab. A line with fewer than two tabs is skipped.
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // A last line without "\n" is still read. A trailing "\n" leaves nothing, which ends the loop.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const size_t first = line.find('\t');
    const size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos) continue;
    OtherNameProgress entry;
    entry.name = std::string(line.substr(second + 1));
    // A line is skipped when either count does not read or the name is nothing but blanks and
    // tabs.
    if (!readNumber(line.substr(0, first), entry.progress.rounds) ||
        !readNumber(line.substr(first + 1, second - first - 1), entry.progress.total) ||
        entry.name.find_first_not_of(" \t") == std::string::npos)
      continue;
    entry.progress = clean(entry.progress);
    // A name held twice: the first line holds it.
    if (std::none_of(names.begin(), names.end(),
                     [&](const OtherNameProgress& n) { return sameKeptName(n.name, entry.name); }))
      names.push_back(std::move(entry));
  }
  return names;
}

std::string otherNamesText(const std::vector<OtherNameProgress>& names) {
  std::string text;
  for (const OtherNameProgress& n : names)
    text += std::to_string(n.progress.rounds) + "\t" + std::to_string(n.progress.total) + "\t" + n.name + "\n";
  return text;
}

// A missing or blank name key falls back to `unnamed`, the name a profile written before the key
// holds progress for.
std::string progressName(const platform::UserDefaults& d, int id, const std::string& unnamed) {
  const std::string name = d.stringForKey(key("tournamentMName-", id));
  return name.find_first_not_of(" \t") == std::string::npos ? unnamed : name;
}

NameProgress heldProgress(const platform::UserDefaults& d, int id, const std::string& name,
                          const std::string& unnamed) {
  // A name held neither by the keys nor in the list gets 0 rounds and 0 strokes.
  if (sameKeptName(name, progressName(d, id, unnamed))) {
    return keysProgress(d, id);
  }
  for (const OtherNameProgress& n : otherNames(d, id))
    if (sameKeptName(n.name, name)) return n.progress;
  return {};
}

void setHeldProgress(platform::UserDefaults& d, int id, const std::string& name, NameProgress progress,
                     const std::string& unnamed) {
  progress = clean(progress);
  if (sameKeptName(name, progressName(d, id, unnamed))) {
    d.setInteger(key("tournamentMRound-", id), progress.rounds);
    d.setInteger(key("tournamentMScore-", id), progress.total);
    return;
  }
  std::vector<OtherNameProgress> names = otherNames(d, id);
  auto held =
      std::find_if(names.begin(), names.end(), [&](const OtherNameProgress& n) { return sameKeptName(n.name, name); });
  // A name not yet listed is appended. setOtherNames removes the key outright when the list ends
  // up empty.
  if (held == names.end())
    names.push_back({name, progress});
  else
    held->progress = progress;
  setOtherNames(d, id, names);
}

void playUnder(platform::UserDefaults& d, int id, const std::string& name, const std::string& unnamed) {
  const std::string current = progressName(d, id, unnamed);
  if (sameKeptName(name, current)) {
    // Writes the name key only when the stored text differs, which gives a profile that relied on
    // `unnamed` its key.
    if (d.stringForKey(key("tournamentMName-", id)) != current) d.setString(key("tournamentMName-", id), current);
    return;
  }
  // A round started under the name and not finished (its saved game lost) is not among its rounds.
  NameProgress left = keysProgress(d, id);
  // The keys may count a round that was started and never finished. For example, 3 rounds with
  // "tournamentMInGame-%d" at 1 leave the outgoing name 2 rounds, with its total unchanged.
  if (d.integerForKey(key("tournamentMInGame-", id)) == 1 && left.rounds > 0) --left.rounds;
  std::vector<OtherNameProgress> names = otherNames(d, id);
  NameProgress taken;
  // The new name's line leaves the list because its progress moves into the keys. A name held
  // nowhere starts the keys at 0 and 0.
  std::erase_if(names, [&](const OtherNameProgress& n) {
    if (!sameKeptName(n.name, name)) return false;
    taken = n.progress;
    return true;
  });
  // An outgoing name with 0 rounds and 0 strokes is not kept in the list.
  if (left.rounds > 0 || left.total > 0) names.push_back({current, left});
  setOtherNames(d, id, names);
  d.setString(key("tournamentMName-", id), name);
  d.setInteger(key("tournamentMRound-", id), taken.rounds);
  d.setInteger(key("tournamentMScore-", id), taken.total);
}

void renameProgress(platform::UserDefaults& d, int id, const std::string& name, const std::string& unnamed) {
  std::vector<OtherNameProgress> names = otherNames(d, id);
  // The name the keys counted for keeps nothing: its progress is the one renamed.
  const std::string current = progressName(d, id, unnamed);
  // Both the new name's line and any stray line for the current name go. The round and score keys
  // are left as they are and now count for `name`.
  std::erase_if(names, [&](const OtherNameProgress& n) {
    return sameKeptName(n.name, name) || sameKeptName(n.name, current);
  });
  setOtherNames(d, id, names);
  if (d.stringForKey(key("tournamentMName-", id)) != name) d.setString(key("tournamentMName-", id), name);
}

// A null check (standings unread) keeps the profile's progress, and so do Play and Taken. Behind
// with 2 rounds and 140 strokes on the server gives {2, 140}, cleaned like stored counts.
NameProgress roundGoesOnFrom(const NameProgress& held, const NameCheck* check) {
  if (!check) return held;
  switch (check->outcome) {
    case NameCheck::Outcome::Behind:
    case NameCheck::Outcome::Ahead:
    case NameCheck::Outcome::OtherTotal: return clean({check->serverRounds, check->serverTotal});
    default: return held;
  }
}

}  // namespace online
