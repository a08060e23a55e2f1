// The end-of-round score panel and its name entry, as plain data: the eligibility and course
// lines, each human player's result line and name field, the whole score card with its coloured
// cells and the hole pictures. The view fills it (loadEnterScore), the Dear ImGui drawing shows
// it and edits the names, and the view's releaseInput / releaseInputSkip close it.
#pragma once

#include <string>

#include "view/panels/name_box.h"

namespace view {

class glView;

struct ScoreCardCell {
  std::string text;
  bool coloured = false;
  float rgba[4] = {0, 0, 0, 0};
};

class ScorePanelModel {
 public:
  static constexpr int kCardRows = 7;     // 0 hole numbers, 1 lengths, 2 pars, 3-6 players 1-4
  static constexpr int kCardColumns = 21; // holes 1-9, front sum, holes 10-18, back sum, total

  bool open = false;
  bool focusNext = true;     // the panel takes the keyboard focus the next time it is drawn
  int settlingFrames = 3;    // first frames, placed in the middle of the window while sizing
  std::string eligibility;   // why the round will not be saved as a best round, or empty
  std::string description;   // "Course : ...\nDifficulty : ..."
  std::string buttonTitle;   // "Submit Score and View List" or "View List"
  int players = 1;
  std::string names[4];      // the name fields (edited by the panel), of up to names::kMaxNameCharacters
  bool nameEnabled[4] = {};
  // A tournament round is sent under the name checked with the score server before it started.
  bool nameLocked = false;
  // Why the name in box i will not be taken by the score server ("" when it will, or when the
  // box is not shown), judged on the name as the boards carry it.
  const std::string& nameRefusal(int i);
  // Every shown box holds a name the score server takes: the names may be kept and sent.
  bool namesTaken();
  // A locked box is opened again when its name would not be taken, so that the round can still
  // be sent under another.
  bool nameEditable(int i) { return !nameLocked || !nameRefusal(i).empty(); }
  std::string resultLines[4];
  ScoreCardCell card[kCardRows][kCardColumns];
  std::string cardNames[4];  // the card's player rows: the round's names (empty: no row)
  std::string holePicture[2][9];  // file of each hole's picture (row 0 holes 1-9, row 1 10-18)
  bool pictureFound[2][9] = {};
  unsigned pictureTexture[2][9] = {};  // GL names once uploaded for drawing (0: none)
  std::string cardPictureMessage;      // where the last picture of the card was written

 private:
  NameVerdict nameVerdicts_[4];
};

// The colour of a card cell by strokes against par; false when the cell keeps its own colour
// (no strokes).
bool scoreCellColour(int strokes, int par, float (&rgba)[4]);

// The colour of a cell's text on its cell colour: black on light cells, white on dark ones,
// whichever has the higher contrast.
void cellTextColour(const float (&rgba)[4], float (&text)[4]);

// The result line of player i (from 0): place from 1, match play when holesWon >= 0.
std::string scoreResultLine(int player, int place, int score, int par, int holesWon);
// The same line for a golfer called `who` ("Player 1" in the line above).
std::string scoreResultLine(const std::string& who, int place, int score, int par, int holesWon);

// Places by the ranking of the round: order[k] is the player in place k + 1. Match play (more
// holes won first) when `match`, else fewest strokes first; ties keep the lower slot ahead.
void rankPlayers(int players, const int* values, bool match, int (&order)[4]);

// Draws a card (hole numbers, yards, par, the players' rows) as a table in the current Dear
// ImGui frame: the row names first, the coloured cells with legible text. A player's row whose
// name is empty is left out.
void drawScoreCardTable(const ScoreCardCell (&card)[ScorePanelModel::kCardRows][ScorePanelModel::kCardColumns],
                        const std::string (&rowNames)[ScorePanelModel::kCardRows]);

// Draws the panel in the current Dear ImGui frame (the game window's panels layer).
void drawScorePanel(glView& view, ScorePanelModel& model);

// Writes a picture of the card (PNG) to `path`. False when it could not be written.
bool writeCardPicture(const ScorePanelModel& model, const std::string& path);

}  // namespace view
