// The in-game button panel ("Button.txt"), its actions, and the game-mode input: mouse, keys,
// building at the pointer and selecting a built structure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "liquid/core/Gameplay.h"

constexpr int kMaxButtons = 500;

struct Button {
  std::string name;
  float x = 0, y = 0, width = 0, height = 0;
  bool visible = true;
  int id = 0;
  int frame = -1;
  unsigned texture = 0;
  std::string imageFile;
  int textureMode = 0, textureSize = 0, textureAlpha = 0;
};

struct GameMenu {
  // Reads "Button.txt" from the game's resource folder; loads the button pictures when a
  // window exists.
  explicit GameMenu(Gameplay* game);
  ~GameMenu();
  GameMenu(const GameMenu&) = delete;
  GameMenu& operator=(const GameMenu&) = delete;

  Gameplay* game = nullptr;
  // Mode and selection are shared with the core: game->buildMenu.mode / .selection.
  int& mode() { return game->buildMenu.mode; }
  int& selected() { return game->buildMenu.selection; }
  Button buttons[kMaxButtons];
  int buttonCount = 0;
  bool tableLoaded = false;
  Structure* preview = nullptr;
  int pressedId = 0;
  int pressedIndex = 0;
  // A press of the left button since the last panel step: a click shorter than a frame still
  // counts.
  bool clickLatched = false;
  // A refusal the player must read (a structure whose model is missing), shown in red at the
  // head of the panel's information for `noticeTimer` seconds.
  std::string notice;
  float noticeTimer = 0;
};

// Whether a structure kind can be drawn: its model was read and has faces. A kind that cannot
// be drawn is not built or upgraded to (it would cost money and stay invisible).
bool kindDrawable(const Structure& kind);

// Parses the text of "Button.txt" (names get blanks for "_"). False, with the problem in
// `error`, when the text is not a usable table; `buttons` then holds the buttons read before it.
bool parseButtons(std::string_view text, std::vector<Button>& buttons, std::string* error);
// The same into the panel's table (names get blanks for "_"). False, with the
// problem in `error`, when the text is not a usable table; the table then holds the buttons read.
bool parseButtonTable(GameMenu& menu, std::string_view text, std::string* error);
void reloadButtonTextures(GameMenu& menu);

// Once per game frame (and directly for the keyboard shortcuts): hit test, then the clicked
// button's action. Always 1.
int selectBuilding(GameMenu& menu);
void hitTestButtons(GameMenu& menu);
int findButton(const GameMenu& menu, int id);
bool isButtonVisible(const GameMenu& menu, int id);
// The rings of the end of a level, in clip space: around the buttons the closing message names
// (verdict 1: Next Level and Main Menu; otherwise the two restart buttons). Returns how many
// of them the panel has (0 to 2).
int endOfLevelRings(const GameMenu& menu, int verdict, cpVect pos[2], cpVect size[2]);
void setButtonVisible(GameMenu& menu, int id, bool visible);
void swapPauseButtons(GameMenu& menu);
void resetPauseButtons(GameMenu& menu);
// The next (zone, level) after the given one.
void nextLevelOf(int zone, int level, int& nextZone, int& nextLevel);

// The display over the world: panel, buttons, status texts, information panel.
void drawHUD(GameMenu& menu, int hoveredId);

// Where the panel's hover text and information lines go: below the lowest button, in text
// units (1024 x 768 from the bottom left, as the print routines take them), whatever the
// window's size. The first line's baseline is `top`, each next one `pitch` lower, drawn at
// `scale` times the panel's text size (smaller when many lines must fit, down to a readable
// size); `shown` lines fit above the bottom edge.
constexpr float kHudTextAscent = 14;   // height of a line's tallest glyphs above its baseline
constexpr float kHudTextDescent = 4;   // depth of its descenders below it
constexpr float kHudSmallestScale = 0.72f;
struct HudLine {
  bool red = false;
  std::string text;
};
struct HudTextBlock {
  float top = 0, pitch = 18, scale = 1;
  int shown = 0;
};
HudTextBlock hudTextBlock(const GameMenu& menu, int lineCount);

// ---- Game-mode input ----
void gameMouse(int button, int state, int x, int y);
void gamePassiveMotion(int x, int y);
void gameMotion(int x, int y);
void gameKeyDown(unsigned char key, int x, int y);
void gameKeyUp(unsigned char key, int x, int y);
void gameSpecialDown(int key, int x, int y);
void gameSpecialUp(int key, int x, int y);
// The same handlers on an explicit game state (tests); `alt` is the Alt modifier.
void handleMouse(Gameplay& g, int button, bool down, int x, int y);
void handleMotion(Gameplay& g, int x, int y);
void handleKey(Gameplay& g, unsigned char key, bool down, bool alt);
void handleSpecialKey(Gameplay& g, int key, bool down);

void updateMouseView(Gameplay& g);

// How the preview of the structure being placed is drawn: not at all (not placing, or the
// pointer is over the panel: the preview belongs in the level), red where the click would be
// refused (terrain or another structure under it), green without the money for it, else plain.
// Moves the preview to the pointer.
enum class PreviewLook { Hidden, Plain, Poor, Blocked };
PreviewLook previewLook(Gameplay& g);
void handleGameKeys(Gameplay& g);
void placeAtMouse(Gameplay& g, float scale);
void selectStructureAt(Gameplay& g);
