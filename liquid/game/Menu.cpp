/*
 * Runs the game's menu pages: the main page, About, level choice and Options, each built as a set
 * of buttons that name menu items and hold window-unit rectangles. Keys and the pointer move the
 * focus and change values. A pressed button starts a timed transition; menuStep counts it down,
 * calls activateButton, then draws the page and returns the menu's result. Picture items are drawn
 * as textured quads, and text rows (mode 5) are placed by layoutOptionRow, which both drawMenu and
 * hitValue use. readPreferences copies the stored options into the Options rows, and
 * applyPreferences reads them back, changes the window and saves them.
 */
#include "liquid/game/Menu.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "liquid/game/Font.h"
#include "liquid/game/Graphics.h"
#include "liquid/game/PreferencesFile.h"
#include "liquid/game/Program.h"
#include "liquid/game/Sound.h"
#include "math/ZvSystem.h"

// Quit and Escape on the main page call this with status 0; since it is a pointer, another
// function can be set in place of exit.
void (*menuQuit)(int status) = std::exit;

Menu::Menu() = default;

namespace {

// Indexed by a level entry's difficulty; drawMenu clamps that value to 0..5 first.
const char* const kDifficulty[6] = {"Tutorial", "Easy", "Medium", "Hard", "Expert", "Insane"};

// A menu with no game plays no sound.
void cue(Menu& menu, int n) {
  if (menu.game != nullptr) playSound(*menu.game, n);
}

// Items 18 to 24 are treated as level rows when focus moves or a transition starts, while
// activation and drawing take only 18 to 23 as zone rows (item - 18 is the zone).
bool isLevelRow(int item) { return item >= 18 && item <= 24; }

// The options are reset as well, so a button rebuilt for a new page keeps no value from the page
// before.
void setButton(Menu& m, int k, int item, float x, float y, float w, float h, bool visible = true) {
  m.buttons[k] = {x, y, w, h};
  m.buttonItems[k] = item;
  m.buttonVisible[k] = visible;
  m.buttonOptions[k] = MenuButtonOptions();
}

// Centre of value j of button k, in window units.
void valueCentre(const Menu& m, int k, int j, float& cx, float& cy) {
  const MenuRect& r = m.buttons[k];
  const int item = m.buttonItems[k];
  cy = r.y;
  if (m.itemModes[item] != 5) {
    cx = r.x + 2 * r.w * j;
    return;
  }
  // Text rows: a margin of 30 characters, then for each earlier label its length plus 3, at 10
  // screen units per character. For labels "No" and "Yes", value 1 gets c = 30 + 2 + 3 = 35, so cx
  // = r.x + 2 * 350 / 1024 + r.w / 2.
  int c = 30;
  const std::vector<std::string>& labels = m.itemTexts[item];
  for (int i = 0; i < j && i < static_cast<int>(labels.size()); ++i) c += static_cast<int>(labels[i].size()) + 3;
  cx = r.x + 2 * (c * 10.0f / 1024.0f) + r.w / 2;
}

// A row's value counts from 0 and the level from 1.
int levelOf(const Menu& m, int k) { return m.buttonOptions[k].value + 1; }

// Text of the option rows: the font at 1.2 x the window's height over 768.
float textScale(const Menu& m) { return m.game != nullptr ? static_cast<float>(m.game->windowSize.y) / 768.0f * 1.2f : 1.2f; }

}  // namespace

NoticeLayout layoutNotice(int background, float ww, float wh, const std::string& text, const TextMetrics& metrics) {
  // The free space of each page, in screen units (left, bottom, right, top): on the main page
  // the band between the title and the buttons; on the about page between its two buttons,
  // under the help text; on the level page between Main Menu, the last zone's tiles and the
  // words "Choose a level"; on the options page right of the rows below Resolution, above the
  // page's line on saving and clear of Save.
  struct Region {
    float left, bottom, right, top;
  };
  // The main page's band is the default; the About, level and Options pages, named by their
  // background item, replace it.
  Region r = {40, 272, 984, 442};
  if (background == 6) r = {205, 10, 819, 185};
  if (background == 15) r = {205, 8, 578, 150};
  if (background == 27) r = {690, 238, 1004, 620};
  const float pad = 8;
  // Converts window pixels to 1024 x 768 screen units. The usable width is kept in pixels because
  // fitLines and textWidth measure pixels.
  const float toUnitsX = 1024 / ww, toUnitsY = 768 / wh;
  const float width = (r.right - r.left - 2 * pad) / toUnitsX;  // pixels
  NoticeLayout out;
  // The text takes the size of the page's other small text (the level descriptions), and
  // smaller steps down to 0.7 of it when the space cannot hold it otherwise.
  const float full = wh / 768;
  // Seven sizes are tried: 1.0, 0.95 … 0.70 of the full size. The loop stops at the first size
  // that fits, and at step 6 it takes 0.70 whether it fits or not.
  for (int step = 0; step <= 6; ++step) {
    const float scale = full * (1 - 0.05f * static_cast<float>(step));
    std::vector<std::string> lines = fitLines(metrics, text, scale, width);
    const float pitch = metrics.lineHeight() * scale * toUnitsY;
    const float ascent = metrics.ascent * scale * toUnitsY, descent = metrics.descent * scale * toUnitsY;
    // The first line's ascent, one pitch for each further line, the last line's descent, and the
    // padding above and below.
    const float height = ascent + pitch * static_cast<float>(lines.size() - 1) + descent + 2 * pad;
    const bool fits = height <= r.top - r.bottom;
    if (!fits && step < 6) continue;
    out.scale = scale;
    out.pitch = pitch;
    out.whole = fits;
    if (!fits) {
      // Only what the space holds, the last line marked as cut.
      const size_t room = static_cast<size_t>(std::max(1.0f, (r.top - r.bottom - 2 * pad - ascent - descent) / pitch + 1));
      lines.resize(std::min(lines.size(), room));
      std::string& last = lines.back();
      while (!last.empty() && textWidth(metrics, last + "...", scale) > width) last.pop_back();
      last += "...";
    }
    float widest = 0;
    for (const std::string& l : lines) widest = std::max(widest, textWidth(metrics, l, scale) * toUnitsX);
    // The box shrinks to the widest line plus padding, but is never wider than the region.
    const float boxWidth = std::min(r.right - r.left, widest + 2 * pad);
    // Centred in the space, hanging from its top.
    out.left = r.left + (r.right - r.left - boxWidth) / 2;
    out.right = out.left + boxWidth;
    out.top = r.top;
    // As tall as the text, but never reaching below the region's bottom.
    out.bottom = r.top - std::min(r.top - r.bottom, ascent + pitch * static_cast<float>(lines.size() - 1) + descent + 2 * pad);
    out.x = out.left + pad;
    // The first line's baseline: one pad and one ascent below the box's top.
    out.y = out.top - pad - ascent;
    out.lines = std::move(lines);
    break;
  }
  return out;
}

// Works out where each value label of text row k starts, how wide it is and at what scale it is
// drawn, in screen units, so that the labels stay clear of the caption and of the right edge.
OptionRowLayout layoutOptionRow(const Menu& m, int k, float ww, float wh, const TextMetrics* metrics) {
  OptionRowLayout out;
  const MenuRect& r = m.buttons[k];
  const std::vector<std::string>& labels = m.itemTexts[m.buttonItems[k]];
  // The caption is the last entry of the item's texts (setupMenuImages appends it), so it is not
  // counted as a value.
  const int count = std::max(0, std::min(m.buttonOptions[k].valueCount, static_cast<int>(labels.size()) - 1));
  const float units = 1024 / ww;
  const float fontHeight =
      metrics != nullptr ? metrics->h : (m.game != nullptr && m.game->font.h > 0 ? m.game->font.h : 12.0f);
  auto width = [&](const std::string& text, float scale) {
    const float pixels = metrics != nullptr ? textWidth(*metrics, text, scale)
                                            : static_cast<float>(text.size()) * 0.62f * fontHeight * 96 / 72 * scale;
    return pixels * units;
  };
  const float full = wh / 768 * 1.2f;
  // The caption starts at the button's left edge (window units turned into screen units) and is
  // measured at full size.
  const float captionEnd = (r.x + 1) / 2 * 1024 + (labels.empty() ? 0 : width(labels.back(), full));
  // Labels must end 10 screen units inside the right edge.
  const float right = 1024 - 10;
  out.starts.resize(static_cast<size_t>(count));
  out.widths.resize(static_cast<size_t>(count));
  // Each pass shrinks the labels by another 5 % of the full size.
  for (int step = 0;; ++step) {
    const float scale = full * (1 - 0.05f * static_cast<float>(step));
    // Half the font's height between two labels: about two blanks.
    const float gap = fontHeight * 96 / 72 * scale * units * 0.5f;
    out.scale = scale;
    out.gap = gap;
    int c = 30;
    float end = captionEnd;
    for (int j = 0; j < count; ++j) {
      const size_t i = static_cast<size_t>(j);
      // The label's usual place from its character count, matching valueCentre, turned into screen
      // units. A label never starts before the end of the previous one plus the gap.
      const float usual = (r.x + 2 * (static_cast<float>(c) * 10 / 1024) + r.w / 2 + 1) / 2 * 1024;
      out.widths[i] = width(labels[i], scale);
      out.starts[i] = std::max(usual, end + gap);
      end = out.starts[i] + out.widths[i];
      c += static_cast<int>(labels[i].size()) + 3;
    }
    // Done as soon as the last label ends inside the right edge (or the row has no values).
    if (count == 0 || end <= right) return out;
    // Back from the right edge, each label as far right as the next one leaves it.
    float limit = right;
    // Otherwise the labels are pushed back from the right edge, each one ending a gap before the
    // next starts.
    for (int j = count - 1; j >= 0; --j) {
      const size_t i = static_cast<size_t>(j);
      out.starts[i] = std::min(out.starts[i], limit - out.widths[i]);
      limit = out.starts[i] - gap;
    }
    // Kept if the first label still clears the caption. After step 8 (0.6 of full size) the
    // placing is returned as it stands.
    if (out.starts[0] >= captionEnd + gap || step >= 8) return out;
  }
}

// Zones 0..9 and levels 1..10. Any nonzero entry in the progress table opens a level.
bool levelOpen(const Preferences& prefs, int zone, int level) {
  if (zone < 0 || zone >= 10 || level < 1 || level > 10) return false;
  return prefs.levels[zone][level - 1] != 0;
}

// Clears every item's picture, mode and texts, then fills the picture items and the text rows from
// the two tables below.
void setupMenuImages(Menu& m) {
  for (int i = 0; i < kMenuItems; ++i) {
    m.itemImages[i].clear();
    m.itemSizes[i] = 0;
    m.itemModes[i] = 0;
    m.itemAlpha[i] = true;
    m.itemTexts[i].clear();
    m.itemValueCounts[i] = 0;
  }
  const struct {
    int item;
    const char* image;
    int size, mode;
  } images[] = {{0, "BGMainMenu.png", 512, 1}, {2, "newgame.png", 128, 1},   {3, "about.png", 128, 1},
                {4, "exit.png", 128, 1},       {5, "options.png", 128, 1},   {6, "BGHelp.png", 512, 1},
                {7, "mainmenu.png", 128, 1},   {11, "new.png", 128, 1},      {12, "load.png", 128, 1},
                {13, "loadlast.png", 128, 1},  {14, "na.png", 512, 0},       {15, "BGNewGame.png", 512, 1},
                {16, "play.png", 128, 1},      {17, "Preview1-1.png", 128, 1}, {18, "store.png", 128, 1},
                {19, "store.png", 128, 1},     {20, "store.png", 128, 1},    {21, "store.png", 128, 1},
                {22, "store.png", 128, 1},     {23, "store.png", 128, 1},    {24, "store.png", 128, 1},
                {25, "saveprefs.png", 128, 1}, {27, "BGPreferences.png", 512, 1}};
  for (const auto& im : images) {
    m.itemImages[im.item] = im.image;
    m.itemSizes[im.item] = im.size;
    m.itemModes[im.item] = im.mode;
  }
  const struct {
    int item;
    const char* caption;
    std::vector<std::string> labels;
  } options[] = {{28, "Fullscreen:", {"No", "Yes"}},
                 {29, "Resolution:", {"1024x768", "1280x800", "1440x900", "1600x1200", "1920x1200"}},
                 {31, "Music Volume:", {"Off", "1", "2", "3", "4", "Max"}},
                 {32, "Sound Volume:", {"Off", "1", "2", "3", "4", "Max"}},
                 {33, "FSAA:", {"None", "2x", "4x", "8x"}},
                 {34, "VBL Sync:", {"No", "Yes"}},
                 {35, "Shadows:", {"Yes", "No"}}};
  // Items 28 to 35 become text rows, except item 30, which has no labels and is set back to 0.
  for (int item = 28; item <= 35; ++item) m.itemModes[item] = 5;
  m.itemModes[30] = 0;
  for (const auto& o : options) {
    m.itemTexts[o.item] = o.labels;
    // The caption goes after the labels, so labels.back() is the caption and the value count
    // covers only the labels.
    m.itemTexts[o.item].push_back(o.caption);
    m.itemValueCounts[o.item] = static_cast<int>(o.labels.size());
  }
  // Without a window only the tables are filled; no texture is created.
  if (!windowReady) return;
  glGenTextures(kMenuItems, m.itemTextures);
  for (int k = 0; k < kMenuItems; ++k) {
    // Text rows have no picture. An item without a table entry keeps an empty name and mode 0,
    // which, by loadTexture's rule, loads nothing.
    if (m.itemModes[k] != 5) loadTexture(m.itemImages[k], m.itemTextures[k], m.itemSizes[k], m.itemModes[k], m.itemAlpha[k]);
  }
  // Preview pictures for zones 0..5, levels 1..5; zones 0 and 1 have no fifth level, matching the
  // level page's four values for them.
  for (int z = 0; z < 6; ++z) {
    for (int l = 1; l <= 5; ++l) {
      if (z < 2 && l == 5) continue;
      glGenTextures(1, &m.previewTextures[z][l - 1]);
      loadTexture("Preview" + std::to_string(z) + "-" + std::to_string(l) + ".png", m.previewTextures[z][l - 1], 128,
                  1, true);
    }
  }
}

// Focus on button 2 with item 7 makes activateButton build the main page. menuResult 1 keeps the
// menu running, and activateButton sets -1 when a level starts.
void initMenu(Menu& m, Gameplay* game) {
  m.game = game;
  m.previewCode = 101;
  setupMenuImages(m);
  m.selectedButton = 2;
  readPreferences(m);
  m.buttonItems[m.selectedButton] = 7;
  activateButton(m);
  m.transitionActive = false;
  m.transitionToLevelPage = false;
  m.transitionAlpha = 1.0f;
  m.transitionTimer = 0;
  m.menuResult = 1;
}

// The items are About (3), the level page (2), Options (5) and Quit (4), going by activateButton;
// the focus starts on the level-page button.
void buildMainPage(Menu& m) {
  m.background = 0;
  m.buttonCount = 4;
  setButton(m, 0, 3, -0.8f, -0.7f, 0.15f, 0.15f);
  setButton(m, 1, 2, 0.0f, -0.5f, 0.15f, 0.15f);
  setButton(m, 2, 5, 0.4f, -0.6f, 0.15f, 0.15f);
  setButton(m, 3, 4, 0.8f, -0.7f, 0.15f, 0.15f);
  m.selectedButton = 1;
}

void buildAboutPage(Menu& m) {
  m.background = 6;
  m.buttonCount = 2;
  setButton(m, 0, 7, -0.8f, -0.7f, 0.15f, 0.15f);
  setButton(m, 1, 4, 0.8f, -0.7f, 0.15f, 0.15f);
  m.selectedButton = 0;
}

void buildLevelPage(Menu& m) {
  m.background = 15;
  m.buttonCount = 8;
  setButton(m, 0, 7, -0.8f, -0.8f, 0.15f, 0.15f);
  // The preview button is invisible, so moveFocus passes over it and hitValue never hits it;
  // drawMenu still draws it in full colour.
  setButton(m, 1, 17, 0.59f, 0.58f, 0.34f, 0.34f, false);
  const float ys[6] = {0.78f, 0.53f, 0.28f, 0.03f, -0.22f, -0.47f};
  for (int z = 0; z < 6; ++z) {
    // Six zone rows: value j means level j + 1, with four levels for zones 0 and 1 and five for
    // the rest.
    setButton(m, 2 + z, 18 + z, -0.723f, ys[z], 0.09f, 0.09f);
    m.buttonOptions[2 + z].isOption = 1;
    m.buttonOptions[2 + z].value = 0;
    m.buttonOptions[2 + z].valueCount = z < 2 ? 4 : 5;
  }
  m.selectedButton = 2;
}

void buildOptionsPage(Menu& m) {
  m.background = 27;
  m.buttonCount = 9;
  setButton(m, 0, 7, -0.8f, -0.8f, 0.15f, 0.15f);
  setButton(m, 1, 25, 0.8f, -0.8f, 0.15f, 0.15f);
  // Buttons 2..8 follow this order, which copyOptionsToButtons and applyPreferences also use when
  // they index buttonOptions[2 + r].
  const int items[7] = {28, 29, 33, 34, 31, 32, 35};
  const float ys[7] = {0.8f, 0.69f, 0.58f, 0.47f, 0.36f, 0.25f, 0.14f};
  // The rows get their values only when a game exists; each stored value is clamped to its labels.
  if (m.game != nullptr) {
    const Preferences& p = m.game->preferences;
    const int values[7] = {p.fullScreen, p.resolution, p.fsaa, p.vbl, p.music, p.soundEffects, p.shadows};
    for (int r = 0; r < 7; ++r) {
      setButton(m, 2 + r, items[r], -0.85f, ys[r], 0.1f, 0.05f);
      m.buttonOptions[2 + r].isOption = 1;
      m.buttonOptions[2 + r].valueCount = m.itemValueCounts[items[r]];
      m.buttonOptions[2 + r].value = std::clamp(values[r], 0, m.itemValueCounts[items[r]] - 1);
      m.buttonOptions[2 + r].shownValue = m.buttonOptions[2 + r].value;
    }
  }
  m.selectedButton = 0;
}

// Acts on the focused button's item: 25 saves the options and goes back to the main page, 7 goes
// to the main page, 2 opens the level page, 3 opens About, 5 reads the preferences again and opens
// Options, and 4 flushes output and quits.
void activateButton(Menu& m) {
  if (m.selectedButton < 0 || m.selectedButton >= kMenuButtons) return;
  const int item = m.buttonItems[m.selectedButton];
  switch (item) {
    case 25:
      applyPreferences(m);
      buildMainPage(m);
      break;
    case 7:
      buildMainPage(m);
      break;
    case 2:
      buildLevelPage(m);
      break;
    case 3:
      buildAboutPage(m);
      break;
    case 5:
      readPreferences(m);
      buildOptionsPage(m);
      break;
    case 4:
      std::fflush(stdout);
      menuQuit(0);
      break;
    default:
      if (item >= 18 && item <= 23 && m.game != nullptr) {
        const int z = item - 18, l = levelOf(m, m.selectedButton);
        std::string why;
        // An open level whose data is incomplete gets a notice and a sound instead of starting. A
        // closed level only prints a line.
        if (levelOpen(m.game->preferences, z, l) && !levelFilesPresent(*m.game, z, l, why)) {
          std::printf("Not Starting: %s\n", why.c_str());
          noticeLevelProblem(m, z, l, why);
          playSound(*m.game, 24);
        } else if (levelOpen(m.game->preferences, z, l)) {
          std::printf("Starting\n");
          // A result of -1 ends the menu; the zone, level and restart flag hand the choice to the
          // game.
          m.menuResult = -1;
          m.game->zone = z;
          m.game->levelNumber = l;
          m.game->restartRequested = true;
        } else {
          std::printf("Not Starting\n");
        }
      }
      break;
  }
}

// A t of 0 or more starts the transition with its timer set to t, and menuStep activates the
// button when the timer falls below 1. A negative t moves the timer by t and activates at once if
// it falls below 1.
void pressButton(Menu& m, float t) {
  const int item = m.selectedButton >= 0 && m.selectedButton < kMenuButtons ? m.buttonItems[m.selectedButton] : -1;
  if (t < 0) {
    m.transitionTimer += t;
    if (m.transitionTimer < 1.0f) activateButton(m);
  } else {
    m.transitionActive = true;
    m.transitionTimer = t;
    // Leaving from a level row also fades the page to black (see drawMenu).
    if (isLevelRow(item)) m.transitionToLevelPage = true;
  }
  // The sound follows the item whichever branch ran; a zone row's sound depends on whether the
  // level is open.
  if (item == 2 || item == 3 || item == 5) {
    cue(m, 14);
  } else if (item == 7) {
    cue(m, 2);
  } else if (item == 25) {
    cue(m, 16);
  } else if (item >= 18 && item <= 23 && m.game != nullptr) {
    cue(m, levelOpen(m.game->preferences, item - 18, levelOf(m, m.selectedButton)) ? 22 : 13);
  }
}

void loadPreview(Menu& m, int zoneArg, int level) {
  // zoneArg counts zones from 1 (item - 17), while file names count from 0. Item 19 at level 3
  // gives code 3 + 200 - 200 = 3 and the file "Preview1-3.png". The same code as last time loads
  // nothing.
  const int code = level + 100 * zoneArg - 200;
  if (code == m.previewCode) return;
  if (windowReady) {
    // The picture goes into the preview button's texture. Without a window only the code changes.
    loadTexture("Preview" + std::to_string(zoneArg - 1) + "-" + std::to_string(level) + ".png", m.itemTextures[17],
                m.itemSizes[17], m.itemModes[17], m.itemAlpha[17]);
  }
  m.previewCode = code;
}

// ---- Input ----

namespace {

void moveFocus(Menu& m, int direction) {
  int k = m.selectedButton + direction;
  while (k >= 0 && k < m.buttonCount && !m.buttonVisible[k]) k += direction;
  if (k < 0 || k >= m.buttonCount) return;
  m.selectedButton = k;
  // A level row gets its first level whenever it gains focus, and the highlighted value is set to
  // the chosen one.
  if (isLevelRow(m.buttonItems[k])) m.buttonOptions[k].value = 0;
  m.buttonOptions[k].shownValue = m.buttonOptions[k].value;
}

// A window size chosen on the Options page that the screen has no room for is told at once
// (unless a notice about something else is up).
void tellResolutionChoice(Menu& m, int k) {
  // Acts only on the Resolution row (item 29). Full screen counts as chosen when the Options
  // page's row 2 is Fullscreen and set to Yes.
  const int v = m.buttonOptions[k].value;
  if (m.buttonItems[k] != 29) return;
  const bool fullScreen = m.background == 27 && m.buttonItems[2] == 28 && m.buttonOptions[2].value == 1;
  const std::string text = largerChoiceNotice(screenArea(), v, fullScreen);
  if (text.empty()) {
    // A size that fits answers what was said of the one before.
    if (m.noticeEndsOnSave && m.notice.find(" is larger than ") != std::string::npos) noticeProblem(m, "", 0);
    return;
  }
  // A different notice that is showing and does not end on save is not replaced. Otherwise the
  // warning stays 10 seconds and ends on save.
  if (m.noticeTimer > 0 && !m.notice.empty() && !m.noticeEndsOnSave) return;
  noticeProblem(m, text, 10, true);
}

// Alt+F: the window goes to full screen or back, on any page; the Options page's Fullscreen row
// shows what it now is.
void switchFullScreen(Menu& m) {
  // Uses the global graphics record; without one nothing happens.
  if (graphics == nullptr) return;
  toggleFullscreen(*graphics);
  if (m.background == 27 && m.buttonItems[2] == 28) {
    m.buttonOptions[2].value = graphics->fullscreen ? 1 : 0;
    m.buttonOptions[2].shownValue = m.buttonOptions[2].value;
    // What was said of the chosen size follows: in full screen it is the window's size after it.
    if (m.noticeEndsOnSave && m.notice.find(" is larger than ") != std::string::npos) tellResolutionChoice(m, 3);
  }
}

void changeValue(Menu& m, int delta) {
  const int k = m.selectedButton;
  if (k < 0 || k >= m.buttonCount) return;
  MenuButtonOptions& o = m.buttonOptions[k];
  if (o.isOption) {
    // Clamped to 0..valueCount - 1. A button that is not an option only sets its highlighted value
    // to its chosen one.
    o.value = std::clamp(o.value + delta, 0, std::max(0, o.valueCount - 1));
    // A level row shows the preview of its new level at once.
    if (isLevelRow(m.buttonItems[k])) loadPreview(m, m.buttonItems[k] - 17, o.value + 1);
    tellResolutionChoice(m, k);
    cue(m, 4);
  }
  o.shownValue = o.value;
}

}  // namespace

void menuKeyOn(Menu& m, unsigned char key, bool alt) {
  // Alt+F works even while a transition runs; every other key waits for it to end.
  if (alt && (key == 'f' || key == 'F')) {
    switchFullScreen(m);
    return;
  }
  if (m.transitionActive) return;
  switch (key) {
    case 'w':
    case 'W':
      moveFocus(m, -1);
      break;
    case 's':
    case 'S':
      moveFocus(m, 1);
      break;
    case 'a':
    case 'A':
      changeValue(m, -1);
      break;
    case 'd':
    case 'D':
      changeValue(m, 1);
      break;
    case 13:
    case 10:
    // Enter, line feed and space press the button with a timer of 1.4, which menuStep counts down
    // below 1, about 0.4 s later.
    case 32:
      pressButton(m, 1.4f);
      break;
    case 27:
      // Escape quits from the main page and goes back to the main page from any other.
      if (m.background == 0) {
        std::fflush(stdout);
        menuQuit(0);
      } else {
        buildMainPage(m);
      }
      break;
    default:
      break;
  }
}

void menuSpecialKeyOn(Menu& m, int key) {
  // Arrows become the matching WASD keys; menuKeyOn checks the transition again.
  if (m.transitionActive) return;
  switch (key) {
    case GLUT_KEY_LEFT: menuKeyOn(m, 'a'); break;
    case GLUT_KEY_UP: menuKeyOn(m, 'w'); break;
    case GLUT_KEY_RIGHT: menuKeyOn(m, 'd'); break;
    case GLUT_KEY_DOWN: menuKeyOn(m, 's'); break;
    default: break;
  }
}

namespace {

// The button and value under a window pixel; false when none.
bool hitValue(Menu& m, int x, int y, int& button, int& value) {
  if (m.game == nullptr) return false;
  // Pixels become window units from -1 to 1, with y flipped because window rows count from the
  // top.
  const float nx = static_cast<float>((x / m.game->windowSize.x - 0.5) * 2);
  const float ny = static_cast<float>((y / m.game->windowSize.y - 0.5) * -2);
  const float ww = static_cast<float>(m.game->windowSize.x), wh = static_cast<float>(m.game->windowSize.y);
  for (int k = 0; k < m.buttonCount; ++k) {
    // Picture buttons with no values are still tested once, as value 0.
    const int count = std::max(1, m.buttonOptions[k].valueCount);
    const int item = m.buttonItems[k];
    OptionRowLayout row;
    if (m.itemModes[item] == 5) row = layoutOptionRow(m, k, ww, wh, fontMetrics(m.game->font));
    for (int j = 0; j < count; ++j) {
      float cx, cy;
      valueCentre(m, k, j, cx, cy);
      float w = m.buttons[k].w;
      if (m.itemModes[item] == 5) {
        // A text value is where its label is drawn, and as wide, with half the room to the
        // next label on either side.
        if (j >= static_cast<int>(row.starts.size())) continue;
        const size_t i = static_cast<size_t>(j);
        // The layout is in screen units 0..1024, so dividing by 512 and taking 1 gives window
        // units. Dividing by 1024 gives half the label's width plus half the gap, in window units.
        cx = (row.starts[i] + row.widths[i] / 2) / 512 - 1;
        w = (row.widths[i] + row.gap) / 1024;
      }
      // The first visible button and value in order that contains the point wins.
      if (std::fabs(nx - cx) < w && std::fabs(ny - cy) < m.buttons[k].h && m.buttonVisible[k]) {
        button = k;
        value = j;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

void menuMotionOn(Menu& m, int x, int y) {
  if (m.transitionActive || m.buttonCount == 0) return;
  int k, j;
  if (!hitValue(m, x, y, k, j)) return;
  const int focus = m.selectedButton;
  const MenuButtonOptions before = m.buttonOptions[k];
  m.selectedButton = k;
  const int item = m.buttonItems[k];
  MenuButtonOptions& o = m.buttonOptions[k];
  // Hovering a picture row chooses its value at once. On a text row it only moves the highlight,
  // and the value waits for a click.
  if (m.itemModes[item] != 5) {
    if (o.isOption) o.value = j;
  } else {
    o.shownValue = j;
  }
  // Level rows load the hovered level's preview and record the zone counted from 1.
  if (isLevelRow(item)) {
    loadPreview(m, item - 17, o.value + 1);
    m.selectedZone = item - 17;
    m.selectedLevel = o.value + 1;
  }
  // A sound plays only if the focus, the value or the highlight changed.
  if (focus != k || before.value != o.value || before.shownValue != o.shownValue) cue(m, 3);
}

void menuClickOn(Menu& m, int x, int y) {
  // The motion handler runs first, so the focus and highlight follow the pointer before the click
  // acts.
  menuMotionOn(m, x, y);
  if (m.transitionActive) return;
  int k, j;
  if (!hitValue(m, x, y, k, j)) return;
  m.selectedButton = k;
  const int item = m.buttonItems[k];
  if (m.itemModes[item] != 5) {
    pressButton(m, 1.4f);
  } else {
    MenuButtonOptions& o = m.buttonOptions[k];
    const int before = o.value;
    o.value = j;
    // Clicking the value that is already chosen plays no sound and tells nothing.
    if (before != o.value) {
      tellResolutionChoice(m, k);
      cue(m, 4);
    }
  }
}

void menuKey(unsigned char key, int, int) {
  // GLUT callbacks forward to the global menu while it exists; only a press of the left button
  // counts as a click.
  if (menu != nullptr) menuKeyOn(*menu, key, (glutGetModifiers() & GLUT_ACTIVE_ALT) != 0);
}
void menuSpecialKey(int key, int, int) {
  if (menu != nullptr) menuSpecialKeyOn(*menu, key);
}
void menuMotion(int x, int y) {
  if (menu != nullptr) menuMotionOn(*menu, x, y);
}
void menuClick(int button, int state, int x, int y) {
  if (menu != nullptr && button == GLUT_LEFT_BUTTON && state == GLUT_DOWN) menuClickOn(*menu, x, y);
}

// ---- The menu frame ----

namespace {

// Texture rows are flipped: v = 1 at the quad's bottom edge and 0 at its top.
void quad(float x0, float y0, float x1, float y1) {
  glBegin(GL_QUADS);
  glTexCoord2f(0, 1);
  glVertex2f(x0, y0);
  glTexCoord2f(1, 1);
  glVertex2f(x1, y0);
  glTexCoord2f(1, 0);
  glVertex2f(x1, y1);
  glTexCoord2f(0, 0);
  glVertex2f(x0, y1);
  glEnd();
}

void drawMenu(Menu& m) {
  Gameplay& g = *m.game;
  const float ww = static_cast<float>(g.windowSize.x), wh = static_cast<float>(g.windowSize.y);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 1);
  // The background is drawn without blending, then blending is turned on for the buttons.
  glDisable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, m.itemTextures[m.background]);
  quad(-1, -1, 1, 1);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (int k = 0; k < m.buttonCount; ++k) {
    const int item = m.buttonItems[k];
    if (m.itemModes[item] == 5) continue;
    const MenuButtonOptions& o = m.buttonOptions[k];
    const bool row = item >= 18 && item <= 23;
    for (int j = 0; j < std::max(1, o.valueCount); ++j) {
      float cx, cy;
      valueCentre(m, k, j, cx, cy);
      float w = m.buttons[k].w, h = m.buttons[k].h;
      float alpha = 1;
      if (k == m.selectedButton && j == o.value) {
        // The focused value pulses by up to 1/33 window unit with a period of 2π × 0.35, about 2.2
        // s. During a transition the pulse is scaled by transitionAlpha cubed, and alpha falls
        // from 1 as transitionAlpha grows: at 1.2 it is 0.5.
        float bw = std::sin(m.menuClock / 0.35f) / 33, bh = std::cos(m.menuClock / 0.35f) / 33;
        if (m.transitionActive) {
          const float t3 = m.transitionAlpha * m.transitionAlpha * m.transitionAlpha;
          bw *= t3;
          bh *= t3;
          alpha = 1 - (m.transitionAlpha - 1) / 0.4f;
        }
        w += bw;
        h += bh;
      }
      if (!m.buttonVisible[k] && item != 17) {
        glColor4f(0.5f, 0.5f, 0.5f, 0.8f);
      } else {
        glColor4f(1, 1, 1, alpha);
      }
      // A zone row draws each level's own preview. It also draws a frame 8 % larger, and an
      // overlay for a closed level or for a progress entry equal to 1.
      const unsigned texture = row ? m.previewTextures[item - 18][j] : m.itemTextures[item];
      glBindTexture(GL_TEXTURE_2D, texture);
      quad(cx - w, cy - h, cx + w, cy + h);
      if (row || item == 17) {
        glColor4f(1, 1, 1, 1);
        glBindTexture(GL_TEXTURE_2D, g.imageTextures[7]);
        quad(cx - w * 1.08f, cy - h * 1.08f, cx + w * 1.08f, cy + h * 1.08f);
        if (row) {
          const int z = item - 18;
          if (!levelOpen(g.preferences, z, j + 1)) {
            glBindTexture(GL_TEXTURE_2D, g.imageTextures[2]);
            quad(cx - w, cy - h, cx + w, cy + h);
          } else if (g.preferences.levels[z][j] == 1) {
            glBindTexture(GL_TEXTURE_2D, g.imageTextures[4]);
            quad(cx - w, cy - h, cx + w, cy + h);
          }
        }
      }
    }
  }
  const float scale = textScale(m);
  for (int k = 0; k < m.buttonCount; ++k) {
    const int item = m.buttonItems[k];
    if (m.itemModes[item] != 5) continue;
    const MenuButtonOptions& o = m.buttonOptions[k];
    const std::vector<std::string>& labels = m.itemTexts[item];
    const float grey = m.buttonVisible[k] ? 1.0f : 0.5f;
    // The caption is placed at the button's left edge, 6 screen units below its centre, in screen
    // units.
    const float tx = (m.buttons[k].x + 1) / 2 * 1024, ty = (m.buttons[k].y + 1) / 2 * 768 - 6;
    glColor4f(grey, grey, grey, m.buttonVisible[k] ? 1.0f : 0.8f);
    if (!labels.empty()) printText(g.font, tx, ty, scale, ww, wh, "%s", labels.back().c_str());
    const OptionRowLayout row = layoutOptionRow(m, k, ww, wh, fontMetrics(g.font));
    for (size_t i = 0; i < row.starts.size(); ++i) {
      const int j = static_cast<int>(i);
      const bool chosen = j == o.value, shown = k == m.selectedButton && j == o.shownValue;
      // A window size larger than the screen is drawn muted, in its colour still when chosen.
      const bool muted = item == 29 && !resolutionFits(j, screenArea());
      // Chosen and highlighted is blue, chosen only is red, highlighted only is green, and all
      // else is grey. Sizes larger than the screen take a muted form of each colour.
      if (chosen && shown) {
        muted ? glColor4f(0.35f, 0.45f, 0.8f, 1) : glColor4f(0.3f, 0.5f, 1, 1);
      } else if (chosen) {
        muted ? glColor4f(0.8f, 0.35f, 0.35f, 1) : glColor4f(1, 0.2f, 0.2f, 1);
      } else if (shown) {
        muted ? glColor4f(0.35f, 0.7f, 0.35f, 1) : glColor4f(0.3f, 1, 0.3f, 1);
      } else {
        glColor4f(grey * (muted ? 0.5f : 1), grey * (muted ? 0.5f : 1), grey * (muted ? 0.5f : 1), 1);
      }
      printText(g.font, row.starts[i], ty, row.scale, ww, wh, "%s", labels[i].c_str());
    }
  }
  // On the level page, the focused zone row shows its zone, level, difficulty and description,
  // read from entries[z][v + 1].
  if (m.background == 15 && m.selectedButton >= 0 && isLevelRow(m.buttonItems[m.selectedButton])) {
    const int z = m.buttonItems[m.selectedButton] - 18, v = m.buttonOptions[m.selectedButton].value;
    glColor4f(1, 1, 1, 1);
    printText(g.font, 630, 400, 1.35f * wh / 768, ww, wh, "Zone: %d, Level: %d", z, v + 1);
    if (z >= 0 && z < 10 && v + 1 < 10) {
      const LevelEntry& e = g.level->entries[z][v + 1];
      printText(g.font, 630, 374, wh / 768, ww, wh, "Difficulty: %s", kDifficulty[std::clamp(e.difficulty, 0, 5)]);
      // Characters that fit right of x = 630 (about 0.8 em a character), less a word's room:
      // a line ends at the first blank past the width.
      const float em = g.font.h * 96.0f / 72.0f * wh / 768;
      // At 1024 x 768 with a 12-point font: em = 16, (394 - 30) / 12.8 = 28, and less 8 gives 20
      // characters per line.
      const int wrap = static_cast<int>((ww * (1 - 630.0f / 1024) - 30) / (0.8f * em)) - 8;
      printWrapped(g.font, 630, 335, wh / 768, ww, wh, std::max(10, wrap), "Description: %s", e.description.c_str());
    }
  }
  const TextMetrics* metrics = fontMetrics(g.font);
  // The notice needs font metrics to be laid out. It fades during the last second of its timer,
  // and its box is turned from screen units into window units.
  if (m.noticeTimer > 0 && !m.notice.empty() && metrics != nullptr) {
    // Red on a dark box, so it reads on any picture.
    const NoticeLayout n = layoutNotice(m.background, ww, wh, m.notice, *metrics);
    const float alpha = std::min(1.0f, m.noticeTimer);
    glDisable(GL_TEXTURE_2D);
    glColor4f(0, 0, 0, 0.6f * alpha);
    quad(n.left / 512 - 1, n.bottom / 384 - 1, n.right / 512 - 1, n.top / 384 - 1);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 0.35f, 0.25f, alpha);
    for (size_t i = 0; i < n.lines.size(); ++i) {
      printText(g.font, n.x, n.y - n.pitch * static_cast<float>(i), n.scale, ww, wh, "%s", n.lines[i].c_str());
    }
  }
  if (m.transitionToLevelPage) {
    glDisable(GL_TEXTURE_2D);
    // The black layer over the page grows from 0 at transitionAlpha 1 to full at 1.4.
    glColor4f(0, 0, 0, std::clamp((m.transitionAlpha - 1) / 0.4f, 0.0f, 1.0f));
    quad(-1, -1, 1, 1);
    glEnable(GL_TEXTURE_2D);
  }
  glColor4f(1, 1, 1, 1);
}

}  // namespace

bool levelFilesPresent(Gameplay& game, int zone, int level, std::string& why) {
  // Needs the level record (entries[zone][level]), then a raw picture that exists, can be opened
  // and has exactly kImageBytes. The first failure sets why and returns false.
  if (game.level == nullptr || zone < 0 || zone >= 10 || level < 1 || level >= 10 ||
      !game.level->entries[zone][level].defined) {
    why = "Level.txt has no record for it";
    return false;
  }
  const std::string file = "Level" + std::to_string(zone) + "-" + std::to_string(level) + ".raw";
  std::error_code ec;
  const std::filesystem::path path = game.resourceFile(file);
  if (!std::filesystem::exists(path, ec)) {
    why = "its picture \"" + file + "\" is missing";
    return false;
  }
  const auto size = std::filesystem::file_size(path, ec);
  std::ifstream in(path, std::ios::binary);
  if (ec || !in) {
    why = "its picture \"" + file + "\" cannot be read";
    return false;
  }
  if (size != static_cast<std::uintmax_t>(kImageBytes)) {
    why = "its picture \"" + file + "\" is damaged (" + std::to_string(size) + " bytes, not " +
          std::to_string(kImageBytes) + ")";
    return false;
  }
  return true;
}

void noticeLevelProblem(Menu& m, int zone, int level, const std::string& why) {
  // Shown for 8 seconds.
  noticeProblem(m, "Level " + std::to_string(zone) + "-" + std::to_string(level) + " cannot be opened: " + why + ".", 8);
}

// Replaces any notice that is showing. A notice that ends on save is cleared by fileWrittenWhole
// after a complete write.
void noticeProblem(Menu& m, const std::string& text, float seconds, bool endsOnSave) {
  m.notice = text;
  m.noticeTimer = seconds;
  m.noticeEndsOnSave = endsOnSave;
}

int menuStep(Menu& m, float dt) {
  if (windowReady) glutSetWindowTitle("Varnolt");
  // While needToReload is 1 or more, each frame only counts it down and keeps the menu running. A
  // windowed game that is still above 0 after the step gets a new window at the stored size and
  // the count -1. From 2, windowed, that happens on the first frame; in full screen it takes two
  // frames to reach 0 with no new window.
  if (graphics != nullptr && graphics->needToReload >= 1) {
    std::printf("Need To Reload=%d\t\tneedToReload=%d\n", graphics->fullscreen ? 1 : 0, graphics->needToReload);
    graphics->needToReload -= 1;
    if (!graphics->fullscreen && graphics->needToReload > 0) {
      reinitWindow();
      if (m.game != nullptr) glutReshapeWindow(m.game->preferences.windowSize[0], m.game->preferences.windowSize[1]);
      graphics->needToReload = -1;
    }
    return 1;
  }
  m.menuClock += dt;
  if (m.noticeTimer > 0) m.noticeTimer -= dt;
  if (m.transitionActive) {
    // transitionAlpha grows by 1.1 per second from 1 and ends the transition past 1.5, about 0.45
    // s.
    m.transitionAlpha += dt * 1.1f;
    if (m.transitionAlpha > 1.5f || m.transitionAlpha < 0) {
      m.transitionActive = false;
      m.transitionToLevelPage = false;
      m.transitionAlpha = 1.0f;
    }
  }
  // The press timer counts down by dt. Dropping below 1 activates the focused button. A frame with
  // dt of 0 or less goes to pressButton instead.
  if (m.transitionTimer > 1.0f) {
    if (dt > 0) {
      m.transitionTimer -= dt;
      if (m.transitionTimer < 1.0f) activateButton(m);
    } else {
      pressButton(m, -dt);
    }
  }
  if (windowReady && m.game != nullptr) drawMenu(m);
  glEnable(GL_DEPTH_TEST);
  // When a level starts, the buffers are cleared so the game's first frame starts on an empty
  // picture.
  if (m.menuResult == -1) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return m.menuResult;
}

// ---- Preferences, applied ----

namespace {

// Set while applyPreferences or writePreferences runs; a call made meanwhile returns at once.
bool writing = false;

// Tells the player, once a run for each stored size, that it is shown smaller; along with a
// notice about the file's values when one is up, in place of an older one otherwise.
void tellSmallerWindow(Menu& m, int resolution) {
  const std::string text =
      smallerWindowNotice(screenArea(), resolution, m.game != nullptr && m.game->preferences.fullScreen != 0);
  // Told once per stored size: smallerToldFor holds the last size told.
  if (text.empty() || m.smallerToldFor == resolution) return;
  m.smallerToldFor = resolution;
  // Joined to a notice already showing: it keeps that notice's flag and at least 20 seconds, and
  // is skipped if the text is already in it.
  if (m.noticeTimer > 0 && !m.notice.empty()) {
    if (m.notice.find(text) != std::string::npos) return;
    noticeProblem(m, m.notice + " " + text, std::max(m.noticeTimer, 20.0f), m.noticeEndsOnSave);
  } else {
    noticeProblem(m, text, 20, true);
  }
}

// After the file was written whole: a notice about its values has been answered.
void fileWrittenWhole(Menu* m) {
  // Only a notice marked as ending on save is cleared.
  if (m == nullptr || !m->noticeEndsOnSave) return;
  m->notice.clear();
  m->noticeTimer = 0;
  m->noticeEndsOnSave = false;
}

void copyOptionsToButtons(Menu& m) {
  // The same order as the Options rows, buttons 2..8; nothing is clamped here.
  const Preferences& p = m.game->preferences;
  const int values[7] = {p.fullScreen, p.resolution, p.fsaa, p.vbl, p.music, p.soundEffects, p.shadows};
  for (int r = 0; r < 7; ++r) m.buttonOptions[2 + r].value = values[r];
}

// Multisampling stays on whenever the window has samples (its pixel format follows the option
// at start-up); it is never switched off on a multisampled window.
void setMultisample(int fsaa) {
  if (windowReady && fsaa != 0) glEnable(GL_MULTISAMPLE);
}

// A full-screen window keeps its size.
void resizeWindow(int w, int h) {
  if (windowReady && (graphics == nullptr || !graphics->fullscreen)) glutReshapeWindow(w, h);
}

}  // namespace

// Loads the file, tells the player about any trouble reading it, and brings the window, sound,
// shadows and Options rows in line with what was read.
void readPreferences(Menu& m) {
  if (m.game == nullptr) return;
  Preferences& p = m.game->preferences;
  const PrefsLoad load = loadPreferencesFile(p, preferencesPath());
  // The file may have been set aside by this load or by an earlier one of this run (the window
  // reads the anti-aliasing option before the menus exist): the player is told once.
  SetAsideFile& f = lastSetAside();
  const std::string folder = preferencesPath().parent_path().string();
  // The set-aside record outlives this call, so the player is told once even if the file was set
  // aside before the menu existed.
  if (!f.original.empty() && !f.told) {
    f.told = true;
    const std::string name = f.original.filename().string();
    const std::string kept =
        f.aside.empty() ? "The file is left as it is in \"" + folder +
                              "\" and nothing is written over it: to get them back, quit the game and mend it."
                        : "The file was kept as \"" + f.aside.filename().string() + "\" in \"" + folder +
                              "\": to get them back, quit the game, mend that file and name it " + name + " again.";
    noticeProblem(m,
                  "Your options and level progress could not be read from " + name + " (" + f.reason +
                      "), so the game starts from the first-run settings. " + kept,
                  60);
  } else if (load == PrefsLoad::Unreadable) {
    noticeProblem(m,
                  "Your options and level progress could not be read: \"" + preferencesPath().string() +
                      "\" cannot be read, so the game runs on the first-run settings. The file is left as it is "
                      "and nothing is written over it: make it readable and start the game again to get them back.",
                  60);
  } else if (load == PrefsLoad::Loaded && !lastFallbacks().values.empty() && !lastFallbacks().told) {
    lastFallbacks().told = true;
    noticeProblem(m, fallbackNotice(lastFallbacks().values) + " Save in Options to mend the file.", 30, true);
  }
  // Full screen is what the window is, whatever the file says.
  p.fullScreen = graphics != nullptr && graphics->fullscreen ? 1 : 0;
  // 0 means applyPreferences has never stored these options (it sets 1). Defaults are applied, and
  // two renderer names start with Shadows at 1, the label "No".
  if (p.defaultsSet == 0) {
    applyPreferenceDefaults(p);
    std::printf("Setting defaults...\n");
    std::printf("CPU Speed = %llu\n", static_cast<unsigned long long>(ZvProcessorHertz()));
    const char* renderer = windowReady ? reinterpret_cast<const char*>(glGetString(GL_RENDERER)) : nullptr;
    const std::string name = renderer != nullptr ? renderer : "";
    const int a = name.compare("Intel GMA 950 OpenGL Engine"), b = name.compare("Intel GMA X3100 OpenGL Engine"),
              c = name.compare("NVIDIA GeForce 8600M GT OpenGL Engine");
    std::printf("Renderer = %s\t\t%d,%d,%d\n", name.c_str(), a, b, c);
    if (a == 0 || b == 0) p.shadows = 1;
    copyOptionsToButtons(m);
    applyPreferences(m);
  }
  // The window takes the stored size when the screen has room for it, else a smaller one; the
  // stored size stays what it is until the player saves another.
  const StartWindow window = startWindowSize(screenArea(), p.resolution);
  resizeWindow(window.w, window.h);
  p.windowSize[0] = window.w;
  p.windowSize[1] = window.h;
  tellSmallerWindow(m, p.resolution);
  setMultisample(p.fsaa);
  setVolumes(volumeFromLevel(p.music), volumeFromLevel(p.soundEffects));
  // Shadows value 0 is the label "Yes", so both kinds of shadow are on.
  m.game->structureShadows = m.game->terrainShadows = p.shadows == 0;
  copyOptionsToButtons(m);
}

void writePreferences() {
  // Saves the global game's preferences without reading the Options rows. Sync and multisampling
  // follow the stored values.
  if (gameplay == nullptr || writing) return;
  writing = true;
  Preferences& p = gameplay->preferences;
  if (windowReady) {
    std::printf("Sync=%d\n", p.vbl != 0 ? 1 : 0);
    setSwapInterval(p.vbl);
  }
  setMultisample(p.fsaa);
  applyUnlockRule(p.levels);
  if (savePreferencesFile(p, preferencesPath())) fileWrittenWhole(menu);
  setVolumes(volumeFromLevel(p.music), volumeFromLevel(p.soundEffects));
  writing = false;
}

// Takes the Options rows as the new preferences, sizes the window, switches full screen when the
// row and the window differ, and saves.
void applyPreferences(Menu& m) {
  if (m.game == nullptr || writing) return;
  writing = true;
  Preferences& g = m.game->preferences;
  Preferences chosen = g;
  int* fields[7] = {&chosen.fullScreen, &chosen.resolution, &chosen.fsaa, &chosen.vbl, &chosen.music,
                    &chosen.soundEffects, &chosen.shadows};
  // Field r is row r, button 2 + r, in buildOptionsPage's order.
  for (int r = 0; r < 7; ++r) *fields[r] = m.buttonOptions[2 + r].value;
  // A size the screen has no room for is kept as chosen and shown smaller.
  const StartWindow window = startWindowSize(screenArea(), chosen.resolution);
  const int w = window.w, h = window.h;
  chosen.windowSize[0] = w;
  chosen.windowSize[1] = h;
  resizeWindow(w, h);
  // The Fullscreen row is set against what the window is (Alt+F may have switched it since the
  // file was written).
  const bool windowFull = graphics != nullptr && graphics->fullscreen;
  // If the row already matches the window, only a line is printed. Otherwise the stored size is
  // set and full screen is switched on or off.
  if ((chosen.fullScreen != 0) == windowFull) {
    if (chosen.resolution != g.resolution || chosen.fsaa != g.fsaa) {
      std::printf(chosen.fullScreen ? "Change res/fsaa in fullscreen\n" : "Change res/fsaa out of fullscreen\n");
    }
  } else if (chosen.fullScreen == 0) {
    g.windowSize[0] = w;
    g.windowSize[1] = h;
    std::printf("Go out of Fullscreen\n");
    if (graphics != nullptr) setFullscreen(*graphics, false);
  } else {
    g.windowSize[0] = w;
    g.windowSize[1] = h;
    std::printf("Go into Fullscreen\n");
    if (graphics != nullptr) setFullscreen(*graphics, true);
  }
  // What is stored is what the window became (a refused full screen leaves it a window).
  if (graphics != nullptr) chosen.fullScreen = graphics->fullscreen ? 1 : 0;
  if (windowReady) {
    std::printf("Sync=%d\n", chosen.vbl != 0 ? 1 : 0);
    setSwapInterval(chosen.vbl);
  }
  setMultisample(chosen.fsaa);
  // Marked as set, so a later readPreferences does not apply the defaults.
  chosen.version = 1;
  chosen.defaultsSet = 1;
  applyUnlockRule(chosen.levels);
  // The choices hold in the game from now on; the file keeps them unless the write failed
  // (which is reported and leaves the file as it was).
  g = chosen;
  if (savePreferencesFile(chosen, preferencesPath())) fileWrittenWhole(&m);
  // A size saved larger than the screen is told again: the window is not the size just chosen.
  m.smallerToldFor = -1;
  tellSmallerWindow(m, chosen.resolution);
  setVolumes(volumeFromLevel(chosen.music), volumeFromLevel(chosen.soundEffects));
  m.game->structureShadows = m.game->terrainShadows = chosen.shadows == 0;
  writing = false;
}

// The unlock rule runs on a copy. When applyUnlockRule returns false the table is left as it was
// and nothing is saved; otherwise the table is copied back and written.
bool unlockZones() {
  if (gameplay == nullptr) return false;
  int levels[10][10];
  std::copy(&gameplay->preferences.levels[0][0], &gameplay->preferences.levels[0][0] + 100, &levels[0][0]);
  if (!applyUnlockRule(levels)) return false;
  std::copy(&levels[0][0], &levels[0][0] + 100, &gameplay->preferences.levels[0][0]);
  std::printf("writing from somewhere else\n");
  writePreferences();
  return true;
}
