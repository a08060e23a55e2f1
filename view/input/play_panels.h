// The two panels the keys open during play: the help text (H) and the score card (P). Each is
// plain data filled from the view, drawn by Dear ImGui on the game window's panels layer while
// the frames go on under it.
#pragma once

#include <string>

#include "view/panels/score_panel.h"

namespace view {

class glView;

struct PlayScoreCard {
  static constexpr int kRows = 7;     // 0 hole numbers, 1 yards, 2 par, 3-6 players 1-4
  static constexpr int kColumns = 21; // holes 1-9, front sums, holes 10-18, back sums, totals
  std::string names[4];               // row names of the players (empty: the row is blank)
  ScoreCardCell card[kRows][kColumns];
  std::string holePicture[2][9];      // picture name of each hole ("%d-%d" or "question"), type png
};

// Fills the card from the round: names, yards, pars and strokes of each hole with the sums, the
// cells coloured by strokes against par, the hole pictures.
void fillScoreCard(const glView& view, PlayScoreCard& card);

// The help text of the game's resources ("Help.txt"); a short line when it is missing.
std::string helpText();

// Opens the panel on the view's game window (nothing headless). The panels close with their own
// close box; a panel of a view that is gone draws nothing.
void openHelpPanel(glView& view);
void openScoreCardPanel(glView& view);

}  // namespace view
