// The display over the world: side panel, buttons with build counters, status texts, the
// hovered button's name and the building information panel.
#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "liquid/core/LiquidCore.h"
#include "liquid/game/Font.h"
#include "liquid/game/GameMenu.h"
#include "liquid/game/Graphics.h"
#include "liquid/game/Program.h"

namespace {

// The lines of the information panel, gathered first and laid out below the buttons.
struct Printer {
  int wrap;
  std::vector<HudLine> lines;
  void line(bool red, const std::string& text) { lines.push_back({red, text}); }
  void description(const std::string& text) {
    for (const std::string& l : wrapLines(text, wrap)) lines.push_back({false, l});
  }
};

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = formatText(fmt, args);
  va_end(args);
  return text;
}

// A figure shown as an integer (x 10000 for strengths); kinds that never break have huge
// strengths, kept within what the text can show.
int shown(double v) { return static_cast<int>(std::clamp(v, -999999999.0, 999999999.0)); }
int breakX(Structure& s) { return shown(s.breakLimitA * 10000.0); }
int breakY(Structure& s) { return shown(s.breakLimitB * 10000.0); }
int speed(const Structure& s) { return s.energyPerUse > 0 ? shown(10.0 / s.energyPerUse) : 0; }

void withAngleOf(Structure& k, Structure& s) {
  if (k.body != nullptr && s.body != nullptr) cpBodySetAngle(k.body, cpBodyGetAngle(s.body));
  if (k.body != nullptr) computeBreakLimits(k);
}

void flags(Printer& p, Structure& s) {
  if (s.invincible) p.line(true, "Invincible");
  if (s.unsellable) p.line(true, "Can't Sell");
}

// Kinds made to never break carry strengths far past anything the liquid can push; they show
// no strength at all.
bool unbreakable(const Structure& s) {
  return s.invincible || std::fmin(s.factorA, s.factorB) * 10000.0 >= 1e7;
}

// The lower of the two strengths (across and along the structure, at its angle).
int strength(Structure& s) { return std::min(breakX(s), breakY(s)); }

// How close the structure is to breaking: the larger share of either strength its pressure has
// reached, in per cent.
int loadPercent(const Structure& s) {
  const double x = s.breakLimitA > 0 ? std::fabs(s.pressure.x) / s.breakLimitA : 0;
  const double y = s.breakLimitB > 0 ? std::fabs(s.pressure.y) / s.breakLimitB : 0;
  return static_cast<int>(std::lround(std::clamp(std::fmax(x, y), 0.0, 9.99) * 100));
}

void infoPanel(GameMenu& menu, int hovered, Printer& p) {
  Gameplay& g = *menu.game;
  ObjectTemplate& t = *g.objectTemplates;
  const int mode = menu.mode();
  if (mode == 2 && structureUsable(g, menu.selected())) {
    Structure& s = *g.structures[menu.selected()];
    Structure* P = findStructureKind(t, s.kind, s.level);
    if (P == nullptr) return;
    Structure* N = findStructureKind(t, s.kind, s.level + 1);
    Structure* L = findStructureKind(t, s.kind, s.level - 1);
    // What the player gets back: the whole price before Start, half of it (or the sale value)
    // once the level runs.
    const int sale = g.started ? P->saleValue : P->price;
    const int refund = g.started ? P->price / 2 : P->price;
    if ((hovered == 520 && N != nullptr) || (hovered == 522 && L != nullptr)) {
      const bool up = hovered == 520;
      Structure& O = up ? *N : *L;
      flags(p, s);
      p.line(false, format("%s, Lv %d", P->name.c_str(), P->level));
      if ((up ? O.heatPerContact : P->heatPerContact) > 0) {
        p.line(false, format("Attack Damage: %d / %d", shown(P->heatPerContact), shown(O.heatPerContact)));
        p.line(false, format("Attack Speed: %d / %d", speed(*P), speed(O)));
      }
      withAngleOf(*P, s);
      withAngleOf(O, s);
      if (!unbreakable(*P) || !unbreakable(O)) {
        p.line(false, format("Strength: %s / %s", unbreakable(*P) ? "-" : std::to_string(strength(*P)).c_str(),
                             unbreakable(O) ? "-" : std::to_string(strength(O)).c_str()));
      }
      if (!unbreakable(s)) p.line(loadPercent(s) >= 75, format("Load: %d%% of breaking", loadPercent(s)));
      if (!s.unsellable) p.line(false, format("Sell: +$%d", sale));
      if (up) {
        p.line(g.money < O.price, format("Upgrade: -$%d", O.price));
      } else {
        p.line(false, format("Downgrade: +$%d", refund));
      }
      p.description(P->description);
      return;
    }
    flags(p, s);
    p.line(false, format("%s, Lv %d", P->name.c_str(), P->level));
    if (P->heatPerContact > 0) {
      p.line(false, format("Attack Damage: %d", shown(P->heatPerContact)));
      p.line(false, format("Attack Speed: %d", speed(*P)));
    }
    withAngleOf(*P, s);
    if (s.body != nullptr) computeBreakLimits(s);
    if (!unbreakable(s)) {
      p.line(false, format("Strength: %d", strength(s)));
      p.line(loadPercent(s) >= 75, format("Load: %d%% of breaking", loadPercent(s)));
    }
    if (!s.unsellable) p.line(false, format("Sell: +$%d", sale));
    if (L != nullptr) p.line(false, format("Downgrade: +$%d", refund));
    if (N != nullptr) p.line(g.money < N->price, format("Upgrade: -$%d", N->price));
    p.description(P->description);
    return;
  }
  const bool hoverKind = hovered >= 1 && hovered <= 255;
  if (mode == 1 || (mode == 0 && hoverKind)) {
    Structure* T = findStructureKind(t, hoverKind ? hovered : menu.selected(), 1);
    if (T == nullptr) return;
    p.line(false, format("%s, Lv %d", T->name.c_str(), T->level));
    if (T->heatPerContact > 0) {
      p.line(false, format("Attack Damage: %d", shown(T->heatPerContact)));
      p.line(false, format("Attack Speed: %d", speed(*T)));
    }
    if (g.entry().mode == 1) {
      p.line(true, format("Strength: %d", 300));
    } else if (!unbreakable(*T)) {
      p.line(false, format("Strength: %d", shown(std::fmin(T->factorA, T->factorB) * 10000.0)));
    }
    p.line(g.money < T->price, format("Cost: %d", T->price));
    p.description(T->description);
  }
}

}  // namespace

HudTextBlock hudTextBlock(const GameMenu& menu, int lineCount) {
  // The lowest edge of any button on screen, as a fraction of the window from the top.
  float lowest = 0;
  for (int i = 0; i < menu.buttonCount; ++i) {
    const Button& b = menu.buttons[i];
    if (b.y < 0 || b.y >= 1) continue;
    lowest = std::max(lowest, b.y + b.height);
  }
  HudTextBlock block;
  block.top = (1 - lowest) * 768.0f - kHudTextAscent - 4;
  const float room = block.top - kHudTextDescent - 2;
  if (lineCount <= 1 || room <= 0) {
    block.shown = room >= 0 ? std::min(lineCount, 1) : 0;
    return block;
  }
  block.pitch = std::min(18.0f, room / static_cast<float>(lineCount - 1));
  block.pitch = std::max(block.pitch, 18.0f * kHudSmallestScale);
  block.scale = block.pitch / 18.0f;
  block.shown = std::min(lineCount, 1 + static_cast<int>(room / block.pitch));
  return block;
}

void drawHUD(GameMenu& menu, int hovered) {
  Gameplay& g = *menu.game;
  Graphics& gr = *g.graphics;
  const float ww = static_cast<float>(g.windowSize.x), wh = static_cast<float>(g.windowSize.y);
  const float s = wh * 0.93f / 768.0f;
  glPushMatrix();
  setOrthoView();
  glDisable(GL_LIGHTING);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 1);
  // The panel's picture and its buttons change seldom: they are kept as one layer and drawn
  // again only when one of them changes (a software renderer pays for every texture change).
  struct ButtonQuad {
    unsigned texture;
    float c[4], left, top, w, h;
  };
  struct ButtonCount {
    float x, y;
    bool full;
    int built, limit;
  };
  std::vector<ButtonQuad> quads;
  std::vector<ButtonCount> counts;
  LevelEntry& e = g.entry();
  for (int i = 0; i < menu.buttonCount; ++i) {
    const Button& b = menu.buttons[i];
    const int k = b.id;
    const bool kind = k >= 1 && k <= 255;
    const AllowedStructure* A = kind ? &e.allowed[k] : nullptr;
    float w = 2 * b.width, h = 2 * b.height, left = 2 * b.x - 1, top = 1 - 2 * b.y;
    float c[4] = {1, 1, 1, 1};
    auto setc = [&](float r, float gg, float bb, float a) { c[0] = r, c[1] = gg, c[2] = bb, c[3] = a; };
    if (kind && A->limit == 0) setc(0.7f, 0.7f, 0.7f, 0.25f);
    if (!b.visible) setc(0.7f, 0.7f, 0.7f, 0.25f);
    if (kind && A->built >= A->limit && A->limit >= 1) setc(1, 0.63f, 0.63f, 1);
    if (i == menu.pressedIndex) setc(0.55f, 1, 0.55f, 1);
    if (b.frame >= 0 && b.frame < menu.buttonCount) {
      const float w2 = 1.16f * w, h2 = 1.16f * h, left2 = left - 0.08f * w2, top2 = top + 0.08f * h2;
      quads.push_back({menu.buttons[b.frame].texture, {c[0], c[1], c[2], c[3]}, left2, top2, w2, h2});
      left = left2 + 0.08f * w2;
      top = top2 - 0.08f * h2;
      w = 0.862f * w2;
      h = 0.862f * h2;
    }
    quads.push_back({b.texture, {c[0], c[1], c[2], c[3]}, left, top, w, h});
    if (kind && A->limit > 0) {
      counts.push_back({(b.x + 0.002f) * 1024, ((1 - b.y) - 0.038f) * 768, A->built >= A->limit, A->built, A->limit});
    }
  }
  // What the layer shows, as one key (FNV-1a over the picture, the quads and the window size).
  unsigned long long key = 1469598103934665603ull;
  auto mix = [&key](const void* data, size_t n) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) key = (key ^ bytes[i]) * 1099511628211ull;
  };
  mix(&g.imageTextures[6], sizeof g.imageTextures[6]);
  mix(&ww, sizeof ww);
  mix(&wh, sizeof wh);
  for (const ButtonQuad& q : quads) mix(&q, sizeof q);
  if (beginPanelLayer(gr, key, -0.495f)) {
    glBindTexture(GL_TEXTURE_2D, g.imageTextures[6]);
    // The panel's picture is opaque: drawn without blending, which a software renderer would
    // pay for on every pixel of the panel for no change.
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex3f(-1, -1, -1);
    glTexCoord2f(1, 1);
    glVertex3f(-0.495f, -1, -1);
    glTexCoord2f(1, 0);
    glVertex3f(-0.495f, 1, -1);
    glTexCoord2f(0, 0);
    glVertex3f(-1, 1, -1);
    glEnd();
    glEnable(GL_BLEND);
    for (const ButtonQuad& q : quads) {
      glColor4fv(q.c);
      glBindTexture(GL_TEXTURE_2D, q.texture);
      drawQuad(gr, q.left, q.top, q.w, q.h);
    }
  }
  endPanelLayer(gr, -0.495f);
  for (const ButtonCount& n : counts) {
    if (n.full) {
      glColor4f(1, 0.2f, 0.2f, 1);
    } else {
      glColor4f(1, 1, 1, 1);
    }
    printText(g.font, n.x, n.y, s, ww, wh, "%d/%d", n.built, n.limit);
  }
  glColor4f(1, 1, 1, 1);
  char title[128];
  const bool running = g.eventIndex != e.eventCount && !g.levelOver;
  if (running) {
    std::snprintf(title, sizeof title, "Level %d-%d   Phase %d/%d", g.zone, g.levelNumber, g.eventIndex + 1,
                  e.eventCount - 1);
  } else {
    std::snprintf(title, sizeof title, "Level %d-%d Complete", g.zone, g.levelNumber);
  }
  // The title is a request to the window system: sent when it changes, not every frame.
  static std::string shownTitle;
  if (windowReady && shownTitle != title) {
    glutSetWindowTitle(title);
    shownTitle = title;
  }
  const int m = static_cast<int>(g.waveClock / 60), sec = static_cast<int>(g.waveClock - 60 * m);
  printText(g.font, 14, 739, s, ww, wh, running ? (sec < 10 ? "Total Time %d:0%d" : "Total Time %d:%d")
                                                 : (sec < 10 ? "Total %d:0%d" : "Total %d:%d"),
            m, sec);
  const Structure* chosen = menu.mode() == 1 ? findStructureKind(*g.objectTemplates, menu.selected(), 1) : nullptr;
  glColor4f(1, chosen != nullptr && g.money < chosen->price ? 0.0f : 1.0f,
            chosen != nullptr && g.money < chosen->price ? 0.0f : 1.0f, 1);
  printText(g.font, 14, 715, s, ww, wh, "Money : %d", g.money);
  glColor4f(1, g.lives < 0 ? 0.0f : 1.0f, g.lives < 0 ? 0.0f : 1.0f, 1);
  printText(g.font, 14, 691, s, ww, wh, "Lives Left: %d", livesShown(g));
  glColor4f(1, g.liquidCount > g.maxParticles ? 0.0f : 1.0f, g.liquidCount > g.maxParticles ? 0.0f : 1.0f, 1);
  printText(g.font, 14, 667, s, ww, wh, "Particles : %d (Max:%d)", g.liquidCount, g.maxParticles);
  glColor4f(1, 1, 1, 1);
  Printer p{static_cast<int>(14 * ww / (1024 * s)), {}};
  if (menu.noticeTimer > 0 && !menu.notice.empty()) {
    for (const std::string& l : wrapLines(menu.notice, p.wrap)) p.line(true, l);
    menu.noticeTimer -= g.frameTime;
  }
  if (hovered >= 0 && menu.pressedIndex >= 0 && menu.pressedIndex < menu.buttonCount) {
    p.line(false, menu.buttons[menu.pressedIndex].name);
  }
  infoPanel(menu, hovered, p);
  const HudTextBlock block = hudTextBlock(menu, static_cast<int>(p.lines.size()));
  for (int i = 0; i < block.shown; ++i) {
    const HudLine& l = p.lines[static_cast<size_t>(i)];
    const bool cut = i == block.shown - 1 && block.shown < static_cast<int>(p.lines.size());
    glColor4f(1, l.red ? 0.0f : 1.0f, l.red ? 0.0f : 1.0f, 1);
    printText(g.font, 14, block.top - static_cast<float>(i) * block.pitch, s * block.scale, ww, wh, "%s",
              cut ? (l.text + " ...").c_str() : l.text.c_str());
  }
  glColor4f(1, 1, 1, 1);
  glDepthMask(GL_TRUE);
  setPerspectiveView();
  glPopMatrix();
}
