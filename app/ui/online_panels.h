// Plain models of the high-score window, the tournament panel, the statistics window, the
// score-card preview and the help, about and update panels. The controller fills them; the
// drawing code (online_panels_imgui.cpp) only shows them and sends the controller's actions.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/ui/controls.h"

namespace app {
class controller;
}

namespace app::ui {

// One row of a high-score table: name, date, score text; bold when it is the last golfer's.
struct ScoreRow {
  std::string name, date, score;
  bool bold = false;
};

// One pane of the high-score window: its 20 rows, its busy spinner and its status text.
struct ScorePane {
  std::array<ScoreRow, 20> rows{};
  bool busy = false;
  std::string status;
};

struct HighScoreWindow {
  TextField courseLabel, difficultyLabel;
  TextField submissionNote;  // what became of the last round sent (also shown on the tournament panel)
  ScorePane local, allTime, recent;  // hsprogress3/hstext3, hsprogress/hstext, hsprogress2/hstext2
  // A game window too narrow for the three panes side by side shows one at a time under tabs:
  // the one shown (0 local, 1 all-time, 2 recent), and one to bring to the front (-1: none).
  int shownPane = 0;
  int askPane = -1;
};

// The tournament panel: the two status lines, the spinner and the 100 places in two matrices of
// 50 rows and four columns (name, word, rounds, score).
struct TournamentPanel {
  Window window;
  TextField tournamentStatus, tournamentInternetStatus;
  TextField tournamentInfo;  // the course, its par, the difficulty and the closing date
  bool busy = false;         // tournprogress
  std::array<std::array<std::string, 4>, 50> scores{}, scores2{};
  // The name the player's rounds are sent under, checked against the standings before a round.
  std::string playerName;
};

struct StatsWindow {
  Window window;
  TextField quickStats, quickStats2;
  std::string statsText1, statsText2;  // the round log and the hole-in-one log
};

// The score-card preview: 2 x 9 pictures (resource names, "" for none) and the card's rows 1
// (yardage) and 2 (par) of 21 columns.
struct ScorePreview {
  Window window;
  std::array<std::array<std::string, 9>, 2> pictures{};
  std::array<std::array<std::string, 21>, 3> card{};
};

struct TextPanel {
  Window window;
  std::string title;
  std::string text;
};

struct UpdatePanel {
  Window window;
  std::string text;
  std::string title = "What's New";
  float titleColor[4] = {0, 0, 0, 1};
  bool downloadEnabled = true;
};

struct OnlineWindows {
  HighScoreWindow highScores;
  TournamentPanel tournament;
  StatsWindow stats;
  ScorePreview preview;
  TextPanel help, about;
  UpdatePanel update;
  Window input;  // the input panel, closed by releaseInput
};

// The small busy spinner drawn next to a pane's status; the angle of its moving dot for a time
// in seconds (one turn a second).
float spinnerAngle(double seconds);

// A statistics log (a line a record, its fields parted by fifteen blanks) as rows of cells, so
// that the window can give every field a column as wide as its longest text. Blanks that end a
// line make no cell.
std::vector<std::vector<std::string>> logColumns(const std::string& log);

// How many fields of a log record go on one line of the statistics window, so that the fields
// stand in columns and every column is whole within `available` pixels: the most (up to all of
// them) for which the columns fit. Field i goes on line i / k, in column i % k, and a column is
// as wide as its widest field plus `cellPadding`. At least one.
int logFieldsPerLine(const std::vector<float>& fieldWidths, float cellPadding, float available);
// The widths of the columns when the fields stand `perLine` to a line.
std::vector<float> logColumnWidths(const std::vector<float>& fieldWidths, int perLine);

// Drawing (online_panels_imgui.cpp, inside an ImGui frame): the Records and Help menus, added to
// the main menu bar, and every open panel of this file; true when the high-score window was drawn.
void onlineMenus(controller& c);
bool drawOnlinePanels(controller& c);
// During a round: only the help, about and update panels.
void drawOnlineRoundPanels(controller& c);

}  // namespace app::ui
