// The clubs file: which of its 24 club lines go into the bag for the new-game panel's club
// choice, the difficulty and the kind of game, and how each line is read.
//
// One club a line, "name power loft kind yards scale"; lines starting with "/" (or "#") and
// empty lines are not club lines. The lines stand in a fixed order tied to the 21 selection
// flags, and a line that is not taken is still read, so the positions never shift.
//
// The reader checks what it reads: a line that does not give all six fields, a name longer than
// 19 characters, a kind other than 1 (wood), 2 (iron or wedge) or 3 (putter), a line longer than
// 254 characters, a missing file or one that ends before the last taken line. Such a line is
// left out of the bag (never a club of zeros) and each problem is reported.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "view/state/glViewState.h"

namespace view {

constexpr int kClubSelectionFlags = 21;  // the new-game panel's club boxes
constexpr int kClubLines = 24;           // club lines of the file
constexpr int kClubNameLength = 19;      // longest club name
constexpr int kClubLineLength = 254;     // longest line the game reads

// The selection flag each club line (0-based) belongs to.
int clubLineFlag(int line);

struct ClubsFileResult {
  std::vector<tagCLUB> clubs;         // the bag, in file order
  int expectedCount = 0;              // the count the difficulty and the flags call for
  std::vector<std::string> problems;  // one line per problem, naming the file line
  bool opened = true;                 // false: the file could not be read at all
};

// Builds the bag from the file's text. `flags` points at the 21 selection flags; on the driving
// range (type 10) they are all set to 1 here (as the round keeps them). On the range and a practice
// hole (type 3) the bag is every line the flags take, with no limit by difficulty.
// `currentCount` is the bag size before (kept as the expected count for an unknown difficulty).
ClubsFileResult readClubsText(std::string_view text, int* flags, int gameMode, int type, int currentCount);
// The same from a file; a file that cannot be read gives an empty bag, opened = false and a
// problem line.
ClubsFileResult readClubsFile(const std::string& path, int* flags, int gameMode, int type, int currentCount);

}  // namespace view
