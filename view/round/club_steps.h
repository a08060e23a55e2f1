// Stepping through the bag: the club rules of the automatic choice, the keys and the wheel all
// move the club in hand over the clubs a rule leaves out, in one direction and wrapping round.
#pragma once

#include <vector>

#include "view/state/glViewState.h"

namespace view {

// From `from`, steps by `direction` (wrapping inside the first `n` clubs) while `skip` accepts the
// club, looking at every club at most once; when every club would be skipped the club stays
// where the step began.
template <class Skip>
int stepOverClubs(const std::vector<tagCLUB>& clubs, int n, int from, int direction, Skip skip) {
  int i = from;
  for (int k = 0; k < n; ++k) {
    if (!skip(clubs[i])) return i;
    i = ((i + direction) % n + n) % n;
  }
  return from;
}

// A wood or a putter: the game's own choice hands neither over in sand.
inline bool notFromSand(const tagCLUB& c) { return c.kind == 1 || c.kind == 3; }

// A wood: the arrow keys and the wheel step over these in sand (a player may still putt out).
inline bool woodInSand(const tagCLUB& c) { return c.kind == 1; }

}  // namespace view
