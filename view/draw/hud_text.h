// The heads-up display's text: which lines, where, in which colour and font, for the view's
// state. Pure decisions; the frame drawing prints them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class glViewState;

namespace view::draw {

struct HudLine {
  float x = 0, y = 0;
  float colour[3] = {1, 1, 1};
  bool big = false;      // the 36-point font
  std::string text;
  // A line that names a golfer: where the name stands in `text` (nameBytes from nameAt). The
  // name is what gives way when the line is too long for its place (fitNamesToPanel).
  std::size_t nameAt = 0, nameBytes = 0;
};

// The par of a hole of the course on the screen (see `shownHole`).
using ParOf = std::function<int(int hole)>;

// The hole on the screen: the course and hole whose ground is loaded (the round counts the next
// hole as soon as the last golfer holes out, while the played one stays on the screen until a key
// is pressed), and the number the player is told: its place in a round of random holes, else
// its hole number. Before any hole is loaded, the round's present course and hole.
struct ShownHole {
  int number = 0, course = 0, hole = 0;
};
ShownHole shownHole(const glViewState& v);

// The name the golfer in `place` (0-3) goes by on the screen, the same on the heads-up lines and
// the cards: the round's name for the place, or "Player N" (N the place counted from 1) when it
// was left empty.
std::string golferName(const glViewState& v, int place);

// Printable text: UTF-8 without its control characters; a byte that starts no valid sequence
// becomes U+FFFD, which the heads-up font draws as its missing mark.
std::string printable(const std::string& text);

// The shot and hole lines (club, distances, spin, draw or fade, loft or punch, the hole).
std::vector<HudLine> shotLines(const glViewState& v, const ParOf& parOf);
// Standings (panel shown), the sound and help lines, the wind, the mulligan prompt, the note of
// a swing called off, the banner and the hole message with its "Press any key to continue". `bannerLive` says whether the banner's conditions hold this frame.
std::vector<HudLine> standingsLines(const glViewState& v, const ParOf& parOf);
// The width in pixels of a line as the heads-up font draws it; -1 when it cannot be measured.
using TextWidth = std::function<int(std::string_view text)>;
// The lines that name a golfer kept on the information panel of a drawable `height` pixels high:
// a line that would run past the panel's right edge has its name cut to as many whole characters
// (as the name rule counts them) as leave it inside with an ellipsis after them, the strokes and
// scores after the name kept whole. Lines that cannot be measured are left as they are.
void fitNamesToPanel(std::vector<HudLine>& lines, int height, const TextWidth& width);
// fitNamesToPanel for every frame: a line fitted once (its text at a window height) is a look-up
// in the frames after, not the measuring of its cuts again.
class PanelNameFitter {
 public:
  void fit(std::vector<HudLine>& lines, int height, const TextWidth& width);

 private:
  struct Fitted {
    std::string text;
    std::size_t nameBytes = 0;
  };
  std::unordered_map<std::string, Fitted> kept_;  // by the height and the line's text
};
// The sound line for the music and effects switches; empty for other values.
std::string soundLine(int songOn, int soundOn);
// Whether the banner is drawn (and its timer runs) in this frame.
bool bannerLive(const glViewState& v);
// The fly-by caption (empty text in the green and overhead views; the range's name on the
// driving range). `par` is the par of the hole shown.
HudLine flyByCaption(const glViewState& v, int par);

// The line under a fly-by (the plain one or the tee markers') that has flown its path and stands
// still: which key goes on to the shot (Return ends the fly-by and does nothing else; Space would
// also start the swing). Empty while the camera still moves and in the views that circle or look
// down.
HudLine flyByPrompt(const glViewState& v);

// --- Legibility on the information panel -------------------------------------------------------
// The panel is drawn this opaque over the scene, so a bright sky behind it cannot wash it out.
constexpr float kInfoPanelAlpha = 0.92f;
// The panel's brightest colour (its picture's top band), in 0..1.
constexpr float kInfoPanelBrightest[3] = {41 / 255.0f, 78 / 255.0f, 54 / 255.0f};
// The brightest the panel can look: drawn at kInfoPanelAlpha over a white scene.
void infoPanelBackground(float out[3]);
// The contrast ratio of two colours (relative luminance of sRGB colours, 1 to 21).
float contrastRatio(const float a[3], const float b[3]);
// The colour itself when it stands out from the panel by 4.5 : 1 or more, else the colour
// mixed towards white just far enough that it does.
void legibleOnPanel(const float colour[3], float out[3]);

// --- Sizes on the screen -----------------------------------------------------------------------
// The heads-up frame grows and shrinks with the window's height (the perspective's 45 degrees),
// while the fonts draw in pixels. So that the text keeps its place on the panel at every size,
// the fonts are made at their point size for a drawable kHudDesignHeight pixels high and, for
// any other height, at the largest size whose character cell is no larger in proportion (the
// design size when the height is unknown).
constexpr int kHudDesignHeight = 800;
float hudFontPoints(float designPoints, int drawableHeight);
// Pixels per heads-up unit for a drawable `height` pixels high: at the text's raster depth (4
// units in front of the eye) and at the depth of the panel, meter and badge quads (3.5).
float hudTextPixelsPerUnit(int height);
float hudQuadPixelsPerUnit(int height);
// The information panel's quad, in heads-up units at the quads' depth.
constexpr float kInfoPanelLeft = -1.9f, kInfoPanelRight = -0.5f, kInfoPanelBottom = -1.44f, kInfoPanelTop = -0.7f;

// Vertical drops with the information panel hidden: text, wind arrow, meter.
inline float textDrop(bool showCard) { return showCard ? 0.0f : 0.66f; }
inline float arrowDrop(bool showCard) { return showCard ? 0.0f : 0.57f; }
inline float meterDrop(bool showCard) { return showCard ? 0.0f : 0.6f; }

}  // namespace view::draw
