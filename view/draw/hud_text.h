// The heads-up display's text: which lines, where, in which colour and font, for the view's
// state. Pure decisions; the frame drawing prints them.
#pragma once

#include <functional>
#include <string>
#include <vector>

class glViewState;

namespace view::draw {

struct HudLine {
  float x = 0, y = 0;
  float colour[3] = {1, 1, 1};
  bool big = false;      // the 36-point font
  std::string text;
};

using ParOf = std::function<int(int hole)>;

// Printable text: characters outside 32-126 become "?" (the fonts have lists for 32-126 only).
std::string printable(const std::string& text);

// The shot and hole lines (club, distances, spin, draw or fade, loft or punch, the hole).
std::vector<HudLine> shotLines(const glViewState& v, const ParOf& parOf);
// Standings (panel shown), the sound and help lines, the wind, the mulligan prompt, the banner
// and the hole message. `bannerLive` says whether the banner's conditions hold this frame.
std::vector<HudLine> standingsLines(const glViewState& v, const ParOf& parOf);
// The sound line for the music and effects switches; empty for other values.
std::string soundLine(int songOn, int soundOn);
// Whether the banner is drawn (and its timer runs) in this frame.
bool bannerLive(const glViewState& v);
// The fly-by caption (empty text in the green and overhead views).
HudLine flyByCaption(const glViewState& v, int par);

// Vertical drops with the information panel hidden: text, wind arrow, meter.
inline float textDrop(bool showCard) { return showCard ? 0.0f : 0.66f; }
inline float arrowDrop(bool showCard) { return showCard ? 0.0f : 0.57f; }
inline float meterDrop(bool showCard) { return showCard ? 0.0f : 0.6f; }

}  // namespace view::draw
