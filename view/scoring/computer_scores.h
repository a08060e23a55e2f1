// The score of a computer opponent on a hole, from how the human golfers have played so far.
#pragma once

namespace view {

// The holes the human golfers have played in this round, summed: strokes and the par of each
// of those holes (each hole with its own par).
struct PlayedSums {
  int strokes = 0;
  int par = 0;
  int holes = 0;  // card positions with an entry
};

// par: the hole's par; r: -1, 0 or +1 (drawn by the caller). With 3 or more holes played the
// opponent plays par x (strokes / par) + r, rounded half up; before that (or with a par sum of 0)
// par + r. Kept within 1-10. The draws of the rare scores (a 1, or a 2 on a par 5) are made
// through `draw`, which returns rand() % 9.
template <class Draw>
int computerScore(int par, int r, const PlayedSums& played, Draw&& draw) {
  int score;
  if (played.holes >= 3 && played.par > 0) {
    const float x = static_cast<float>(par) * (static_cast<float>(played.strokes) / static_cast<float>(played.par)) +
                    static_cast<float>(r);
    const int t = static_cast<int>(x);
    score = x - static_cast<float>(t) < 0.5f ? t : static_cast<int>(x + 1);
  } else {
    score = par + r;
  }
  if (score < 1) score = 1;
  if (score > 10) score = 10;
  if (score == 1 && draw() != 1) score = 2;
  if (score == 2 && par == 5 && draw() != 1) score = 3;
  return score;
}

}  // namespace view
