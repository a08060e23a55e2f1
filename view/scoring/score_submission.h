// Where a finished round's score goes to be sent to the score server. The online layer
// implements it; the end of a round hands the score over and never waits for an answer.
#pragma once

#include <string>

namespace view {

struct ScoreSubmissionRequest {
  std::string name;  // as the course list takes it ("Nobody" when empty, blanks made "_")
  int score = 0;     // the player's round total
  int number = 0;    // the player's slot 0-3
  int course = 0;
  int gameMode = 1;  // 1 Normal, 2 Expert, 3 Pro
  int type = 0;      // round type (20: a list of holes from several courses)
  bool tourn = false;
  int tournId = 0, tournRound = 0;
  int strokes[18] = {};  // the card, holes 1-18
  int pars[18] = {};
  // The round's identity, the same through every save and resume of the round (empty: none). A
  // round's player is sent once under it, however often the round's end is reached.
  std::string roundId;
};

class ScoreSubmission {
 public:
  virtual ~ScoreSubmission() = default;
  // Must return at once; the work (and any failure) is the submission's own.
  virtual void submit(const ScoreSubmissionRequest& request) = 0;
};

}  // namespace view
