// The title menus: the Menu record, its pictures, the pages and their buttons, menu input and
// the menu frame; and the preferences page's link to the preferences file.
#pragma once

#include <string>
#include <vector>

#include "liquid/core/Gameplay.h"

constexpr int kMenuItems = 36;
constexpr int kMenuButtons = 100;

struct MenuRect {
  float x = 0, y = 0, w = 0, h = 0;
};

struct MenuButtonOptions {
  int isOption = 0;
  int value = 0;
  int spare = 0;
  int valueCount = 1;
  int shownValue = 0;
};

struct Menu {
  Menu();
  Gameplay* game = nullptr;
  unsigned itemTextures[kMenuItems] = {};
  std::string itemImages[kMenuItems];
  int itemSizes[kMenuItems] = {};
  int itemModes[kMenuItems] = {};
  bool itemAlpha[kMenuItems] = {};
  std::vector<std::string> itemTexts[kMenuItems];  // value labels, then the caption
  int itemValueCounts[kMenuItems] = {};
  unsigned previewTextures[6][10] = {};
  float menuClock = 0;
  MenuRect buttons[kMenuButtons];
  bool buttonVisible[kMenuButtons] = {};
  MenuButtonOptions buttonOptions[kMenuButtons];
  int buttonCount = 0;
  int background = 0;
  int buttonItems[kMenuButtons] = {};
  int selectedButton = 0;
  bool transitionActive = false;
  bool transitionToLevelPage = false;
  float transitionAlpha = 1.0f;
  float transitionTimer = 0;
  int menuResult = 1;
  int previewCode = 101;
  int selectedZone = 1;
  int selectedLevel = 1;
  // A problem the player must be told about (a level that cannot be opened, an options file
  // that could not be read), shown in the free space of the menu pages for `noticeTimer` seconds.
  std::string notice;
  float noticeTimer = 0;
  // The notice is about the file's values (or a size that does not fit the screen): a save that
  // writes the file whole answers it, and it goes.
  bool noticeEndsOnSave = false;
  // The stored resolution whose smaller window the player has been told of (-1: none).
  int smallerToldFor = -1;
};

struct TextMetrics;

// Where a notice stands on a menu page, in screen units (1024 x 768 from the bottom left): the
// dark box behind it, the text's scale, the first line's start and the spacing of its lines.
struct NoticeLayout {
  float left = 0, bottom = 0, right = 0, top = 0;
  float scale = 1;
  float x = 0, y = 0, pitch = 0;
  std::vector<std::string> lines;
  bool whole = true;  // false when even the smallest text could not hold it all
};
// Lays a notice out in the free space of the page with this background (clear of its buttons,
// option rows, level tiles and the words of its picture), for a window of this pixel size.
NoticeLayout layoutNotice(int background, float windowWidth, float windowHeight, const std::string& text,
                          const TextMetrics& metrics);

// Where the value labels of an option row stand in a window of this pixel size, in screen units
// (1024 across): each label's start and width, and the scale they are drawn at. A label keeps
// its usual place while it stands apart from the one before; else it moves right. A row that
// would then run off the window moves its labels back toward its caption, and only when even
// that is not room enough draws them smaller. Without the font's metrics the widths are
// estimated from its height.
struct OptionRowLayout {
  float scale = 1;
  float gap = 0;  // the least room between two labels
  std::vector<float> starts, widths;
};
OptionRowLayout layoutOptionRow(const Menu& menu, int button, float windowWidth, float windowHeight,
                                const TextMetrics* metrics);

// Fills the item table; loads the pictures when a window exists.
void setupMenuImages(Menu& menu);
void initMenu(Menu& menu, Gameplay* game);

int menuStep(Menu& menu, float dt);
void activateButton(Menu& menu);
void pressButton(Menu& menu, float t);
void buildMainPage(Menu& menu);
void buildAboutPage(Menu& menu);
void buildLevelPage(Menu& menu);
void buildOptionsPage(Menu& menu);
void loadPreview(Menu& menu, int zoneArg, int level);
// Whether level l (1-based) of zone z can be started: its cell levels[z][l - 1] (the cell a win
// marks completed) is open or completed.
bool levelOpen(const Preferences& prefs, int zone, int level);
// Whether the level's picture is there to be loaded: false, with the reason in `why`, when
// "Level<z>-<l>.raw" is missing, unreadable or of the wrong size, or Level.txt has no record.
bool levelFilesPresent(Gameplay& game, int zone, int level, std::string& why);
// Tells the player on the menu pages that a level could not be opened.
void noticeLevelProblem(Menu& menu, int zone, int level, const std::string& why);
// Shows a problem the player must know about on the menu pages for `seconds`; one that
// `endsOnSave` goes as soon as the preferences file is written whole.
void noticeProblem(Menu& menu, const std::string& text, float seconds, bool endsOnSave = false);

// Input on an explicit menu (tests) and the toolkit callbacks on the global one.
void menuKeyOn(Menu& menu, unsigned char key, bool alt = false);
void menuSpecialKeyOn(Menu& menu, int key);
void menuMotionOn(Menu& menu, int x, int y);
void menuClickOn(Menu& menu, int x, int y);
void menuKey(unsigned char key, int x, int y);
void menuSpecialKey(int key, int x, int y);
void menuMotion(int x, int y);
void menuClick(int button, int state, int x, int y);

// How the process ends from the menus (tests replace it).
extern void (*menuQuit)(int status);

// ---- Preferences file, applied ----
void readPreferences(Menu& menu);
void writePreferences();
void applyPreferences(Menu& menu);
// Opens the zones the completed levels earn and writes the file; false (nothing written) when
// no zone opened.
bool unlockZones();
