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

// The yards of the card's hole at `position` (1-18), which is hole `holeNumber` of course
// `holeCourse`: the marker table's length, else the length measured when the hole was set up.
int cardYards(const glView& view, int position, int holeCourse, int holeNumber);

// The help text of the game's resources ("Help.txt"); a short line when it is missing.
std::string helpText();

// Text written with line breaks inside its paragraphs, as one line a paragraph, so that the
// panel wraps it at its own width. Blank lines, indented lines (tables) and headings in capitals
// keep their own lines; a list item ("- ") starts a line, and the indented lines under it
// continue it.
std::string reflowParagraphs(const std::string& text);

// Opens the panel on the view's game window (nothing headless), or closes it when it is open:
// the key that opens a panel closes it. The panels also close with their own close box.
void openHelpPanel(glView& view);
void openScoreCardPanel(glView& view);
// The help or the card is over the scene: no shot starts while one is.
bool playPanelOpen(const glView& view);

}  // namespace view
