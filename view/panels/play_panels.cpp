// The help text (H) and the score card (P) during play: the card filled from the round, both
// drawn by Dear ImGui on the game window's panels layer while the frames go on under them. The
// key that opens a panel closes it again.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/media/game_window.h"
#include "platform/media/panel_text.h"
#include "platform/resources.h"
#include "view/draw/hud_text.h"
#include "view/glView.h"
#include "view/input/play_panels.h"
#include "view/state/hole_plan.h"

namespace view {

namespace {
// The keys under which the panels are added to, looked up in and removed from the game window; the
// ImGui titles inside the draw callbacks repeat the same text as literals.
const char* kHelpPanel = "Help";
const char* kCardPanel = "Score Card";

// Closes the panel `name` when it is open and answers true; the key then does nothing more.
bool closeIfOpen(platform::GameWindow& window, const char* name) {
  if (!window.hasPanel(name)) return false;
  window.removePanel(name);
  return true;
}
}  // namespace

// Prefers the marker length of the hole actually played, indexed by its course and hole number;
// when that is absent or not positive, falls back to scYards at the card position (1-18), and to 0
// when that position is out of range too.
int cardYards(const glView& v, int position, int holeCourse, int holeNumber) {
  // The bounds check keeps a course or hole taken from a random list from indexing outside
  // markersYards.
  const bool known = holeCourse >= 0 && holeCourse < kCourseSlots && holeNumber >= 0 && holeNumber < kHoleSlots;
  const int marked = known ? v.markersYards[holeCourse][holeNumber] : 0;
  if (marked > 0) return marked;
  // No marker line for the hole: its length as measured when it was set up, if it was.
  return position >= 0 && position < kScoreHoles ? v.scYards[position] : 0;
}

void fillScoreCard(const glView& v, PlayScoreCard& card) {
  // Resetting first leaves no text or colour from an earlier fill, and it keeps player rows past
  // `rows` blank.
  card = PlayScoreCard{};
  const ControllerServices& controller = v.services().controller;
  // Computer golfers fill all four rows; otherwise the player count is clamped to 1-4, so 0
  // players gives one row and 6 give four.
  const int rows = v.computerGolfers ? 4 : std::min(std::max(v.players, 1), 4);
  for (int i = 0; i < 4; ++i) {
    card.names[i] = i < rows ? draw::golferName(v, i) : "";
  }
  // Column of hole h (1-18): 0-8 and 10-18.
  auto column = [](int h) { return h <= 9 ? h - 1 : h; };
  const bool random = v.type == kHoleList;
  // In a hole-list round the card position of the hole now playing comes from returnIndex,
  // otherwise from levelNumber; holes after it may get the "question" picture.
  const int current = random ? v.returnIndex() : v.levelNumber;
  card.card[0][9].text = "Out";
  card.card[0][19].text = "In";
  card.card[0][20].text = "Total";
  int yardsSum[2] = {}, parSum[2] = {};
  int scoreSum[4][2] = {};
  bool played[4][2] = {};
  for (int h = 1; h <= 18; ++h) {
    int course = v.course, hole = h;
    if (random) {
      course = v.randomCourses[h - 1];
      hole = v.randomLevels[h - 1];
    }
    card.card[0][column(h)].text = std::to_string(h);
    char picture[32];
    std::snprintf(picture, sizeof picture, "%d-%d", course, hole);
    // A picture is named "course-hole", e.g. "2-7". In a random list with hardestType 0, every
    // card position after the current one gets "question" instead.
    card.holePicture[(h - 1) / 9][(h - 1) % 9] = random && v.hardestType == 0 && h > current ? "question" : picture;
    const int yards = cardYards(v, h, course, hole);
    const int par = controller.pars(hole, course);
    const int half = h <= 9 ? 0 : 1;
    yardsSum[half] += yards;
    parSum[half] += par;
    card.card[1][column(h)].text = std::to_string(yards);
    card.card[2][column(h)].text = std::to_string(par);
    for (int p = 0; p < rows; ++p) {
      // scScore is indexed by hole number 1-18, not by h - 1.
      const int strokes = v.scScore[p][h];
      ScoreCardCell& cell = card.card[3 + p][column(h)];
      if (strokes <= 0) continue;  // not played yet: blank
      scoreSum[p][half] += strokes;
      // played keeps a half's sum cell blank for a player with no strokes in it, rather than
      // showing 0.
      played[p][half] = true;
      cell.text = std::to_string(strokes);
      cell.coloured = scoreCellColour(strokes, par, cell.rgba);
    }
  }
  for (int half = 0; half < 2; ++half) {
    // Column 9 holds the front nine (Out) and column 19 the back nine (In).
    const int c = half == 0 ? 9 : 19;
    card.card[1][c].text = std::to_string(yardsSum[half]);
    card.card[2][c].text = std::to_string(parSum[half]);
    for (int p = 0; p < rows; ++p)
      if (played[p][half]) card.card[3 + p][c].text = std::to_string(scoreSum[p][half]);
  }
  card.card[1][20].text = std::to_string(yardsSum[0] + yardsSum[1]);
  card.card[2][20].text = std::to_string(parSum[0] + parSum[1]);
  for (int p = 0; p < rows; ++p)
    if (played[p][0] || played[p][1]) card.card[3 + p][20].text = std::to_string(scoreSum[p][0] + scoreSum[p][1]);
}

// Reads the whole Help.txt resource as one string, or returns a message saying it is missing when
// the path is empty or the file does not open.
std::string helpText() {
  const auto path = platform::resourcePath(platform::Game::Tarnwick, "Help", "txt");
  std::ifstream in(path);
  if (path.empty() || !in) return "The help text (Help.txt) is missing from the game's resources.";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Joins hard-wrapped lines into paragraphs so that the panel can wrap them to its own width. Blank
// lines stay as breaks, and a heading (no lowercase letter) stands alone. An indented line keeps
// its own line unless it continues a "- " item. For example, "KEYS\nThe ball\nflies far.\n\n-
// one\n  two" becomes "KEYS\nThe ball flies far.\n\n- one two".
std::string reflowParagraphs(const std::string& text) {
  std::string out;
  std::string previous;  // the line before, as written
  bool joinable = false;  // the line before is running text that the next one may continue
  bool inItem = false;    // the line being built is a list item ("- "), which indented lines continue
  size_t at = 0;
  // Testing with <= lets a text that ends in '\n' yield a final empty line, which keeps that
  // trailing break. The break below ends the loop after the last line. An empty text returns "".
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    // Strips CR so that CRLF files reflow the same way.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    at = end + 1;
    const bool blank = line.find_first_not_of(" \t") == std::string::npos;
    const bool indented = !line.empty() && (line[0] == ' ' || line[0] == '\t');
    bool heading = !blank;
    for (char ch : line)
      if (ch >= 'a' && ch <= 'z') heading = false;
    const bool item = line.size() > 2 && line[0] == '-' && line[1] == ' ';
    const bool continuesItem = inItem && indented && !blank;
    if (continuesItem) {
      out += ' ';
      out += line.substr(line.find_first_not_of(" \t"));
    } else if (joinable && !blank && !indented && !heading && !item) {
      out += ' ';
      out += line;
    } else {
      // A newline is added only after something came before, so leading blank lines are dropped.
      if (!previous.empty() || !out.empty()) out += '\n';
      out += line;
    }
    previous = line;
    joinable = !blank && (!indented || continuesItem) && !heading;
    // An item stays open across joined running lines, indented or not, until a blank line, a
    // heading or another unjoinable line.
    inItem = item || continuesItem || (inItem && joinable);
    if (end == text.size()) break;
  }
  return out;
}

// False when the view has no game window.
bool playPanelOpen(const glView& v) {
  const platform::GameWindow* window = v.services().window;
  return window && (window->hasPanel(kHelpPanel) || window->hasPanel(kCardPanel));
}

void openHelpPanel(glView& v) {
  platform::GameWindow* window = v.services().window;
  // A second press of the key only closes the panel.
  if (!window || closeIfOpen(*window, kHelpPanel)) return;
  // The close box clears this flag; the callback holds a shared copy, so the bool lives as long as
  // the panel does.
  auto open = std::make_shared<bool>(true);
  // The help text is read and reflowed once, when the panel opens, and each frame draws the
  // captured copy.
  window->addPanel(kHelpPanel, [window, open, text = reflowParagraphs(helpText())] {
    if (!*open) {
      // The close box cleared *open during the previous frame's Begin, so removal happens one
      // frame later.
      window->removePanel(kHelpPanel);  // closed with its close box
      return;
    }
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // Sized only when it appears: at most 640x520 and 40 pixels inside the work area, so a
    // 600-wide area gives 560.
    ImGui::SetNextWindowSize(ImVec2(std::min(640.0f, vp->WorkSize.x - 40), std::min(520.0f, vp->WorkSize.y - 40)),
                             ImGuiCond_Appearing);
    platform::fitNextPanel("Help");
    if (ImGui::Begin("Help", open.get(), ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
      platform::escapeCloses([window] { window->removePanel(kHelpPanel); });
      ImGui::TextDisabled("H closes this help.");
      platform::flowingText(text);
    }
    ImGui::End();
  });
}

void openScoreCardPanel(glView& v) {
  platform::GameWindow* window = v.services().window;
  if (!window || closeIfOpen(*window, kCardPanel)) return;
  // The card is filled once, on opening; strokes played while it stays open do not show until it
  // is opened again.
  auto card = std::make_shared<PlayScoreCard>();
  fillScoreCard(v, *card);
  auto open = std::make_shared<bool>(true);
  window->addPanel(kCardPanel, [window, open, card] {
    if (!*open) {
      window->removePanel(kCardPanel);  // closed with its close box
      return;
    }
    platform::fitNextPanel("Score Card");
    if (ImGui::Begin("Score Card", open.get(),
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_HorizontalScrollbar |
                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
      platform::escapeCloses([window] { window->removePanel(kCardPanel); });
      ImGui::TextDisabled("P closes the card.");
      // Empty golfer names make drawScoreCardTable leave those player rows out.
      const std::string rowNames[PlayScoreCard::kRows] = {"Hole", "Yards", "Par", card->names[0], card->names[1],
                                                          card->names[2], card->names[3]};
      drawScoreCardTable(card->card, rowNames);
    }
    ImGui::End();
  });
}

}  // namespace view
