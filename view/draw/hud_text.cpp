#include "view/draw/hud_text.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>

#include "assets/FontRaster.h"
#include "platform/utf8.h"
#include "view/panels/name_box.h"
#include "view/state/glViewState.h"
#include "view/state/hole_plan.h"

namespace view::draw {

namespace {

// Where the notes above the meter start: right of the wind arrow (centred at x -1.78, 0.11 wide
// each way), so that the arrow never covers their first words.
constexpr float kNoteX = -1.62f;

std::string format(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* f, ...) {
  char buf[256];
  va_list args;
  va_start(args, f);
  std::vsnprintf(buf, sizeof buf, f, args);
  va_end(args);
  return buf;
}

int trunc(double v) {
  if (!std::isfinite(v)) return 0;
  if (v > 2e9) return 2000000000;
  if (v < -2e9) return -2000000000;
  return static_cast<int>(v);
}

HudLine line(float x, float y, const float* colour, std::string text, bool big = false) {
  HudLine l;
  l.x = x;
  l.y = y;
  for (int k = 0; k < 3; ++k) l.colour[k] = colour[k];
  l.big = big;
  l.text = std::move(text);
  return l;
}

// With the information panel shown, the lines on it and under it are made to read against it.
void legibleWhereThePanelIs(const glViewState& v, std::vector<HudLine>& lines) {
  if (!v.showCard) return;
  for (HudLine& l : lines)
    if (l.y < -0.6f) {
      const float given[3] = {l.colour[0], l.colour[1], l.colour[2]};
      legibleOnPanel(given, l.colour);
    }
}

const tagCLUB* clubInHand(const glViewState& v) {
  if (v.currentClub < 0 || v.currentClub >= static_cast<int>(v.clubs.size())) return nullptr;
  return &v.clubs[v.currentClub];
}

int onTurn(const glViewState& v) { return v.playerOn >= 0 && v.playerOn < 4 ? v.playerOn : 0; }

// "Distance %d , Backspin ..." on the range, "Distance %d, Backspin ..." on a hole.
std::string distanceLine(bool range, bool hidden, int d, const glViewState& v, int kind) {
  const int spin = trunc(v.bspin * -10);
  const char* sep = range ? " ," : ",";
  const std::string head = hidden ? std::string("Distance ?") : format("Distance %d", d);
  if (v.hook > 0) return head + format("%s Backspin %d, Draw %d", sep, spin, trunc(v.hook));
  if (v.hook < 0) return head + format("%s Backspin %d, Fade %d", sep, spin, trunc(-v.hook));
  if (kind != 3) return head + format("%s Backspin %d, Draw/Fade %d", sep, spin, trunc(-v.hook));
  return head;
}

std::string clubLine(const glViewState& v, bool putterVariant) {
  const tagCLUB* c = clubInHand(v);
  const std::string n = c ? printable(c->name.c_str()) : "";
  const int y = c ? c->yards : 0;
  if (v.loftpunch > 0.01f) return format("%s - %d Yards, Punch %d", n.c_str(), y, trunc(v.loftpunch * 10));
  if (v.loftpunch < -0.01f) return format("%s - %d Yards, Loft %d", n.c_str(), y, trunc(v.loftpunch * -10));
  if (putterVariant && c && c->kind == 3) return format("%s - %d Yards", n.c_str(), y);
  return format("%s - %d Yards, Loft/Punch %d", n.c_str(), y, trunc(v.loftpunch * 10));
}

}  // namespace

ShownHole shownHole(const glViewState& v) {
  ShownHole s;
  if (v.levelNumberLoaded > 0) {
    s.course = v.courseLoaded;
    s.hole = v.levelNumberLoaded;
  } else {
    s.course = v.course;
    s.hole = v.levelNumber;
  }
  s.number = s.hole;
  if (v.type == 20) {
    const int place = view::returnIndex(v.randomLevels, v.randomCourses, s.hole, s.course);
    if (place > 0) s.number = place;
  }
  return s;
}

std::string golferName(const glViewState& v, int place) {
  if (place < 0 || place >= 4) return std::string();
  const std::string& name = v.names[place];
  return name.empty() ? "Player " + std::to_string(place + 1) : name;
}

std::string printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t from = at;
    const char32_t c = platform::nextCharacter(text, at);
    if (c < 32 || (c >= 127 && c < 160)) continue;  // controls draw nothing
    if (c == platform::kReplacementCharacter && text.compare(from, at - from, "\xEF\xBF\xBD") != 0)
      out += "\xEF\xBF\xBD";  // a broken sequence: the missing mark
    else
      out.append(text, from, at - from);
  }
  return out;
}

std::vector<HudLine> shotLines(const glViewState& v, const ParOf& parOf) {
  std::vector<HudLine> out;
  const int p = onTurn(v);
  const tagCLUB* c = clubInHand(v);
  const int kind = c ? c->kind : 0;
  const float* colour = v.textColor;
  const VECTOR ball = v.ball[p];
  const double vert = static_cast<double>(ball.y) - v.holey;
  // A golfer who has holed out has no distance left to tell: the hole's own length instead.
  const bool holed = v.type != 10 && v.finished[p];
  if (!v.showCard) {
    const float dt = textDrop(false);
    out.push_back(line(-2.16f, -0.86f - dt, colour,
                       holed ? format("Holed, %d Yards", trunc(v.levelYards))
                             : format("%d/%d Yards, Vert %d, Spins %d/%d", trunc(v.levelCurrentYards[p]),
                                      trunc(v.levelYards), trunc(vert), trunc(v.bspin * -10), trunc(-v.hook))));
    out.push_back(line(-2.16f, -0.95f - dt, colour, clubLine(v, false)));
    return out;
  }
  const ShownHole shown = shownHole(v);
  const int hole = shown.number;
  const int par = parOf ? parOf(shown.hole) : 0;
  if (holed) {
    out.push_back(line(-2.1f, -0.9f, colour, format("Hole %d, %d Yards, Par %d, Holed", hole, trunc(v.levelYards), par)));
  } else if (v.type == 10) {
    const float dx = v.tee.x - ball.x, dz = v.tee.z - ball.z;
    out.push_back(line(-2.1f, -0.9f, colour, distanceLine(true, false, trunc(std::sqrt(dx * dx + dz * dz)), v, kind)));
  } else {
    if (v.gameMode == 1 || v.gameMode == 2) {
      const float yf = v.levelCurrentYards[p];
      const double y = yf;
      std::string text;
      if (yf > 0.4f && yf < 10) {
        const int t = trunc((y - trunc(y)) * 10);
        const int vi = trunc(vert), vt = trunc((vert - vi) * 10);
        if (vi == 0 && vt < 0)
          text = format("Hole %d, %d.%d/%d Yards, Par %d, Vert -%d.%d", hole, trunc(y), t, trunc(v.levelYards), par, 0,
                        -vt);
        else
          text = format("Hole %d, %d.%d/%d Yards, Par %d, Vert %d.%d", hole, trunc(y), t, trunc(v.levelYards), par, vi,
                        vt < 0 ? -vt : vt);
      } else {
        text = format("Hole %d, %d/%d Yards, Par %d, Vert %d", hole, trunc(y), trunc(v.levelYards), par, trunc(vert));
      }
      out.push_back(line(-2.1f, -0.9f, colour, text));
    } else if (v.gameMode == 3) {
      out.push_back(line(-2.1f, -0.9f, colour, format("Hole %d, ?/%d Yards, Par %d, Vert ?", hole, trunc(v.levelYards), par)));
    }
    if (v.gameMode == 1 || v.gameMode == 2 || v.gameMode == 3) {
      const float dx = v.lastMulligan[p].x - ball.x, dz = v.lastMulligan[p].z - ball.z;
      out.push_back(line(-2.1f, -1.0f, colour,
                         distanceLine(false, v.gameMode == 3, trunc(std::sqrt(dx * dx + dz * dz)), v, kind)));
    }
  }
  out.push_back(line(-2.1f, -1.09f, colour, clubLine(v, true)));
  legibleWhereThePanelIs(v, out);
  return out;
}

namespace {
// The gap kept between a line and the panel's right edge, in pixels.
constexpr int kPanelGap = 3;

// The room in pixels a line starting at `x` (heads-up units at the text's depth) has before the
// panel's right edge, the gap short of it.
int panelRoom(float x, int height) {
  const float edge = kInfoPanelRight * hudQuadPixelsPerUnit(height);
  return static_cast<int>(std::floor(edge - x * hudTextPixelsPerUnit(height))) - kPanelGap;
}
}  // namespace

void fitNamesToPanel(std::vector<HudLine>& lines, int height, const TextWidth& width) {
  for (HudLine& l : lines) {
    if (l.nameBytes == 0 || l.nameAt + l.nameBytes > l.text.size()) continue;
    const int room = panelRoom(l.x, height);
    const int whole = width(l.text);
    if (whole < 0 || whole <= room) continue;
    const std::string head = l.text.substr(0, l.nameAt), tail = l.text.substr(l.nameAt + l.nameBytes);
    const std::string shown = cutWithEllipsis(l.text.substr(l.nameAt, l.nameBytes), [&](const std::string& name) {
      return width(head + name + tail) <= room;
    });
    l.text = head + shown + tail;
    l.nameBytes = shown.size();
  }
}

void PanelNameFitter::fit(std::vector<HudLine>& lines, int height, const TextWidth& width) {
  // The lines change with the figures in them: the kept ones start again when many.
  constexpr std::size_t kKeptLines = 256;
  for (HudLine& l : lines) {
    if (l.nameBytes == 0) continue;
    std::string key = std::to_string(height) + '\n' + l.text;
    if (const auto it = kept_.find(key); it != kept_.end()) {
      l.text = it->second.text;
      l.nameBytes = it->second.nameBytes;
      continue;
    }
    if (width(l.text) < 0) continue;  // nothing to measure with yet: fitted once there is
    std::vector<HudLine> one{l};
    fitNamesToPanel(one, height, width);
    if (kept_.size() >= kKeptLines) kept_.clear();
    kept_.emplace(std::move(key), Fitted{one[0].text, one[0].nameBytes});
    l.text = std::move(one[0].text);
    l.nameBytes = one[0].nameBytes;
  }
}

std::string soundLine(int songOn, int soundOn) {
  static const char* const kMusic[4] = {"[M]-(Music Off)      ", "[M]-(Music On)       ", "[M]-(iTunes On)      ",
                                        "[M]-(iTunes Off)     "};
  if (songOn < 0 || songOn > 3 || soundOn < 0 || soundOn > 1) return {};
  return std::string(kMusic[songOn]) + (soundOn == 1 ? "[N]-(Effects On)" : "[N]-(Effects Off)");
}

bool bannerLive(const glViewState& v) {
  const int p = onTurn(v);
  return v.shootingFor && v.waitingForKey == 0 && v.swingPhase == 0 && v.levelCurrentYards[p] < 70;
}

std::vector<HudLine> standingsLines(const glViewState& v, const ParOf& parOf) {
  std::vector<HudLine> out;
  static const float kSlot[4][3] = {{1, 1, 1}, {0.27f, 0.27f, 1}, {1, 0, 0}, {1, 1, 0}};
  const float* colour = v.textColor;
  const int p = onTurn(v);
  if (v.showCard) {
    for (int i = 0; i < 4; ++i) {
      // Computer golfers play rounds, not the driving range.
      if (!(i < v.players || (i >= 1 && v.computerGolfers && v.type != 10))) continue;
      int d = v.overallPar[i] - v.overallScore[i];
      std::string word = d > 0 ? "-" : d < 0 ? "+" : "+-";
      if (v.matchstroke == 1 && v.players > 1) {
        word = "Holes:";
        d = v.overallScoreMatch[i];
      }
      const int number = d < 0 ? -d : d;
      const float y = -1.18f - 0.09f * i;
      const std::string name = printable(golferName(v, i));
      // The name goes in whole, whatever its bytes; the figures after it are formatted apart.
      std::string head, tail;
      if (i < v.players && (v.playerOn == i || (v.players == 1 && i == 0))) {
        head = "*** ";
        tail = format(" %d, Overall %d %s %d ***", v.swings[i], v.overallScore[i], word.c_str(), number);
      } else if (i < v.players) {
        tail = format(" %d, Overall %d %s %d", v.swings[i], v.overallScore[i], word.c_str(), number);
      } else {
        tail = format(" Overall %d %s %d", v.overallScore[i], word.c_str(), number);
      }
      HudLine l = line(-2.1f, y, kSlot[i], head + name + tail);
      l.nameAt = head.size();
      l.nameBytes = name.size();
      out.push_back(std::move(l));
    }
    const std::string sound = soundLine(v.songOn, v.soundOn);
    if (!sound.empty()) out.push_back(line(-2.12f, -1.54f, colour, sound));
    out.push_back(line(-2.04f, -1.62f, colour, "Press H for Controls, P for Scores"));
  }
  const float dt = textDrop(v.showCard);
  if (v.windm > 0)
    out.push_back(line(-1.85f, -0.48f - dt, colour, format("%d MPH wind", trunc(v.windm * 1.5))));
  else
    out.push_back(line(-2.14f, -0.48f - dt, colour, "No wind"));
  if (v.mulligan[p] > 0 && v.swings[p] != 0 && v.swingPhase == 0 && !v.finished[p] && v.waitingForKey == 0) {
    out.push_back(line(-1.4f, -0.48f - dt, colour,
                       v.mulligan[p] > 19 ? std::string("Press U for a mulligan")
                                          : format("Press U for a mulligan (%d)", v.mulligan[p])));
  }
  if (bannerLive(v)) {
    const int par = parOf ? parOf(shownHole(v).hole) : 0;
    const int s = v.swings[p];
    float c[3] = {colour[0], colour[1], colour[2]};
    auto pulse = [&](float k0, float k1, float k2) {
      const float k[3] = {k0, k1, k2};
      for (int j = 0; j < 3; ++j) c[j] = colour[j] + std::sin(-k[j] * v.screenTextTimer) * (1 - colour[j]);
    };
    if (s == par - 2) pulse(1.5f, 2, 2.5f);
    if (s == par - 3 || s == par - 4) pulse(3, 4, 5);
    const char* text = s == par - 2 ? "For Birdie" : s == par - 3 ? "For Eagle" : s == par - 4 ? "For Double Eagle" : "";
    out.push_back(line(-0.5f, 0.33f, c, text, true));
  }
  // A swing just called off says why, above the meter and right of the wind arrow, until the ball
  // is struck; a Main Menu waiting for the ball to stop says so in the same place.
  if (v.mainMenuPending)
    out.push_back(line(kNoteX, -0.39f - dt, colour, "Main Menu: the round is saved and left once the ball is at rest"));
  else if (v.swingNoteTimer > 0 && !v.swingNote.empty() && v.swingPhase < 3 && v.waitingForKey == 0)
    out.push_back(line(kNoteX, -0.39f - dt, colour, printable(v.swingNote)));
  if (v.waitingForKey == 1) {
    // Every wait for a key says so, on every hole and whoever holed out.
    out.push_back(line(-0.44f, 0.27f, colour, "Press any key to continue"));
    out.push_back(line(-0.6f, 0.33f, colour, printable(v.holeMessage), true));
    out.push_back(line(-0.52f, 0.19f, colour, printable(v.holeMessage2)));
  }
  legibleWhereThePanelIs(v, out);
  return out;
}

HudLine flyByCaption(const glViewState& v, int par) {
  HudLine l;
  for (int k = 0; k < 3; ++k) l.colour[k] = v.textColor[k];
  l.big = true;
  if (v.screenTextX) {
    l.x = std::sin(v.screenTextTimer) * 0.35f - 1.4f;
    l.y = 0;
  } else {
    l.x = -1.4f;
    l.y = std::sin(v.screenTextTimer) * 0.22f;
  }
  if (v.flyByGreen || v.flyByOverhead) return l;
  if (v.type == 10)
    l.text = "Driving Range";
  else
    l.text = format("Hole %d - %d Yards, Par %d", shownHole(v).number, trunc(v.levelYards), par);
  return l;
}

namespace {
float linear(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float luminance(const float c[3]) {
  return 0.2126f * linear(c[0]) + 0.7152f * linear(c[1]) + 0.0722f * linear(c[2]);
}
constexpr float kLegible = 4.5f;
}  // namespace

void infoPanelBackground(float out[3]) {
  for (int k = 0; k < 3; ++k) out[k] = kInfoPanelAlpha * kInfoPanelBrightest[k] + (1 - kInfoPanelAlpha);
}

float contrastRatio(const float a[3], const float b[3]) {
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

void legibleOnPanel(const float colour[3], float out[3]) {
  float back[3];
  infoPanelBackground(back);
  // Mixing towards white only brightens, so the first step that reads is the nearest colour.
  for (int step = 0; step <= 100; ++step) {
    const float t = step / 100.0f;
    for (int k = 0; k < 3; ++k) out[k] = std::clamp(colour[k], 0.0f, 1.0f) * (1 - t) + t;
    if (contrastRatio(out, back) >= kLegible) return;
  }
}

namespace {
// The character cell (advance x line height, in pixels) of the game's font at a size in quarter
// points; 0 x 0 without a font. Kept, as sizes recur with each window size.
struct Cell {
  int width = 0, height = 0;
};
Cell cellAt(int quarterPoints) {
  static std::map<int, Cell> kept;
  if (const auto it = kept.find(quarterPoints); it != kept.end()) return it->second;
  Cell c;
  if (std::unique_ptr<ZvFont> font = ZvFont::fontWithName("Courier-Bold", quarterPoints / 4.0)) {
    ZvGlyphImage g;
    if (font->glyphImage('M', g)) c = {g.width, g.height};
  }
  kept[quarterPoints] = c;
  return c;
}
}  // namespace

float hudFontPoints(float designPoints, int drawableHeight) {
  if (drawableHeight <= 0 || drawableHeight == kHudDesignHeight) return designPoints;
  const float scale = static_cast<float>(drawableHeight) / static_cast<float>(kHudDesignHeight);
  const Cell design = cellAt(static_cast<int>(std::lround(designPoints * 4)));
  int q = static_cast<int>(std::floor(designPoints * scale * 4));
  if (design.width == 0) return q / 4.0f;  // no font to measure: in proportion
  // A pixel font's cells are whole pixels, rounded either way: the largest size whose cell is
  // no larger, in proportion, than the design size's, so that no line grows past its place.
  const float most = 1e-3f;
  for (; q > 16; --q) {
    const Cell c = cellAt(q);
    if (c.width <= design.width * scale + most && c.height <= design.height * scale + most) break;
  }
  return q / 4.0f;
}

namespace {
// tan(22.5 degrees): half the perspective's field of view.
constexpr double kHalfFov = 0.41421356237309503;
float pixelsPerUnitAt(double depth, int height) {
  return static_cast<float>(static_cast<double>(std::max(height, 1)) * 0.5 / (depth * kHalfFov));
}
}  // namespace

float hudTextPixelsPerUnit(int height) { return pixelsPerUnitAt(4.0, height); }
float hudQuadPixelsPerUnit(int height) { return pixelsPerUnitAt(3.5, height); }

HudLine flyByPrompt(const glViewState& v) {
  HudLine l;
  for (int k = 0; k < 3; ++k) l.colour[k] = v.textColor[k];
  l.x = -0.62f;
  l.y = -0.5f;
  if (v.flyByOn && v.flyByAtRest && !v.flyByGreen && !v.flyByOverhead)
    l.text = "Press Return to play";
  return l;
}

}  // namespace view::draw
