/*
 * Loads the in-game button panel from "Button.txt", runs the action of whichever button is
 * clicked, and turns GLUT mouse and key events into game state. The GLUT callbacks at the end fill
 * `Gameplay` fields: pointer, button flags, `keys` and `keysTapped`. `selectBuilding` and
 * `handleGameKeys` consume those fields once per frame. The panel's mode and selection live in
 * `game->buildMenu` and are shared with the core. Mode 1 is placing a new structure with
 * `preview`, mode 2 is a built structure selected, and mode 4 is a left-button drag that tilts the
 * view. Button actions are picked by the numeric id read from the table, not by position.
 */
#include "liquid/game/GameMenu.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "liquid/core/LiquidCore.h"
#include "liquid/game/DataLines.h"
#include "liquid/game/Graphics.h"
#include "liquid/game/Program.h"
#include "liquid/game/ShadowMesh.h"
#include "liquid/game/Sound.h"
#include "math/ZvScalar.h"
#include "platform/atomic_file.h"

namespace {

// Flagged structures cannot be sold, upgraded, downgraded or turned through the panel or the arrow
// keys.
bool structureFlagged(const Structure& s) { return s.invincible || s.unsellable; }

}  // namespace

// `preview` is allocated first, so the destructor has a structure to delete even when the table
// cannot be read and the panel is left with no buttons.
GameMenu::GameMenu(Gameplay* g) : game(g) {
  preview = new Structure(g);
  std::string text;
  const std::filesystem::path path = g->resourceFile("Button.txt");
  if (!platform::readWholeFile(path, text)) {
    std::printf("\"%s\": cannot be read; the panel has no buttons\n", path.string().c_str());
    return;
  }
  std::string error;
  // A damaged table still keeps the buttons read before the fault, so `tableLoaded` false does not
  // mean `buttonCount` is 0.
  tableLoaded = parseButtonTable(*this, text, &error);
  if (!tableLoaded) std::printf("\"%s\": %s\n", path.string().c_str(), error.c_str());
  // Textures are generated only when a window exists; until `reloadButtonTextures` runs, each
  // button keeps texture 0.
  if (windowReady) reloadButtonTextures(*this);
}

GameMenu::~GameMenu() { delete preview; }

// The first data line holds the count, then each button has one line of eleven
// whitespace-separated fields: name, id, x, y, width, height, image, texture mode, size, alpha and
// frame.
bool parseButtons(std::string_view text, std::vector<Button>& buttons, std::string* error) {
  // A frame outside the table draws no frame (also in what a damaged table leaves).
  auto checkFrames = [&] {
    for (Button& b : buttons) {
      // `frame` indexes another button in the finished table, with -1 for none; checking after all
      // parsing means the bound is the final size.
      if (b.frame < -1 || b.frame >= static_cast<int>(buttons.size())) b.frame = -1;
    }
  };
  auto fail = [&](const char* why) {
    if (error != nullptr) *error = why;
    checkFrames();
    return false;
  };
  buttons.clear();
  const std::vector<std::string> lines = dataLines(text);
  int count = 0;
  if (lines.empty() || std::sscanf(lines[0].c_str(), "%d", &count) != 1) return fail("no button count");
  if (count < 0 || count > kMaxButtons) return fail("the button count is outside 0 to 500");
  for (int i = 0; i < count; ++i) {
    // Button i sits on line i + 1, so a count of 3 needs at least 4 data lines.
    if (static_cast<size_t>(i) + 1 >= lines.size()) return fail("fewer button lines than the count");
    Button b;
    char name[1000] = "";
    char image[1000] = "";
    // `%999s` stops at the first blank, so names are written with '_' for blanks and converted
    // below; sscanf returns EOF, which is below 11, for an empty line.
    const int n = std::sscanf(lines[i + 1].c_str(), "%999s\t%d\t%f\t%f\t%f\t%f\t%999s\t%d\t%d\t%d\t%d", name,
                              &b.id, &b.x, &b.y, &b.width, &b.height, image, &b.textureMode,
                              &b.textureSize, &b.textureAlpha, &b.frame);
    if (n < 11) return fail("a button line does not have its eleven fields");
    // Non-finite rectangles are rejected because every hit-test comparison with NaN is false, so
    // such a button could never be clicked.
    if (!std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(b.width) || !std::isfinite(b.height)) {
      return fail("a button rectangle is not a number");
    }
    b.name = name;
    for (char& c : b.name) {
      if (c == '_') c = ' ';
    }
    b.imageFile = image;
    b.visible = true;
    buttons.push_back(b);
  }
  checkFrames();
  return true;
}

bool parseButtonTable(GameMenu& menu, std::string_view text, std::string* error) {
  std::vector<Button> buttons;
  const bool ok = parseButtons(text, buttons, error);
  // `parseButtons` caps the count at `kMaxButtons`, so `buttons.size()` always fits the fixed
  // array.
  menu.buttonCount = static_cast<int>(buttons.size());
  for (int i = 0; i < menu.buttonCount; ++i) menu.buttons[i] = buttons[i];
  return ok;
}

void reloadButtonTextures(GameMenu& menu) {
  for (int i = 0; i < menu.buttonCount; ++i) {
    Button& b = menu.buttons[i];
    // Each button gets a fresh texture name, then its image is loaded into it with the table's
    // mode and size; any nonzero alpha field enables alpha.
    glGenTextures(1, &b.texture);
    loadTexture(b.imageFile, b.texture, b.textureSize, b.textureMode, b.textureAlpha != 0);
  }
}

// Linear search in table order; with duplicate ids the first wins, and -1 means no button has that
// id.
int findButton(const GameMenu& menu, int id) {
  for (int i = 0; i < menu.buttonCount; ++i) {
    if (menu.buttons[i].id == id) return i;
  }
  return -1;
}

int endOfLevelRings(const GameMenu& menu, int verdict, cpVect pos[2], cpVect size[2]) {
  // The buttons the closing message names: Next Level and Main Menu after a win, the two
  // restart buttons after a loss.
  const int ids[2] = {verdict == 1 ? 509 : 507, verdict == 1 ? 500 : 508};
  int count = 0;
  for (int id : ids) {
    const int i = findButton(menu, id);
    if (i < 0) continue;
    const Button& b = menu.buttons[i];
    // Button rectangles are fractions of the window from its top left; rings are drawn in
    // clip space (-1 to 1, y up), wide enough that the ring's inner edge clears the button.
    pos[count] = cpv((b.x + b.width / 2) * 2 - 1, 1 - (b.y + b.height / 2) * 2);
    size[count] = cpv(b.width * 1.6f, b.height * 1.6f);
    ++count;
  }
  return count;
}

bool isButtonVisible(const GameMenu& menu, int id) {
  const int i = findButton(menu, id);
  return i >= 0 && menu.buttons[i].visible;
}

void setButtonVisible(GameMenu& menu, int id, bool visible) {
  const int i = findButton(menu, id);
  if (i >= 0) menu.buttons[i].visible = visible;
}

namespace {

// Takes the last index holding id 503 and the last holding 504; a missing id leaves index 0, so
// with neither present both point at button 0 and a swap changes nothing.
void lastPausePair(GameMenu& menu, int& a, int& b) {
  a = 0;
  b = 0;
  for (int i = 0; i < menu.buttonCount; ++i) {
    if (menu.buttons[i].id == 503) a = i;
    if (menu.buttons[i].id == 504) b = i;
  }
}

}  // namespace

// Exchanging the two y positions moves each pause button to where the other stood; it runs on
// every pause toggle.
void swapPauseButtons(GameMenu& menu) {
  if (menu.buttonCount == 0) return;
  int a, b;
  lastPausePair(menu, a, b);
  std::swap(menu.buttons[a].y, menu.buttons[b].y);
  std::printf("A=%d-%f\t\tb=%d-%f\n", menu.buttons[a].id, menu.buttons[a].y, menu.buttons[b].id,
              menu.buttons[b].y);
}

void resetPauseButtons(GameMenu& menu) {
  if (menu.buttonCount == 0) return;
  int a, b;
  lastPausePair(menu, a, b);
  // Restores the layout where button 503 has the non-negative y, so a restart never begins with
  // the pair exchanged.
  if (menu.buttons[a].y < 0) std::swap(menu.buttons[a].y, menu.buttons[b].y);
}

// Zones 0 and 1 have four levels and later zones have five; (5, 5) maps to itself. For example (1,
// 4) gives (2, 1) and (3, 2) gives (3, 3).
void nextLevelOf(int zone, int level, int& nextZone, int& nextLevel) {
  if (zone == 5 && level == 5) {
    nextZone = 5;
    nextLevel = 5;
  } else if ((zone <= 1 && level == 4) || (zone >= 2 && level == 5)) {
    nextZone = zone + 1;
    nextLevel = 1;
  } else {
    nextZone = zone;
    nextLevel = level + 1;
  }
}

void hitTestButtons(GameMenu& menu) {
  Gameplay& g = *menu.game;
  // Pixels become fractions of the window from its top left, the units of the button rectangles;
  // the first match in table order wins, and edges are outside.
  const float mx = static_cast<float>(g.mouse.x / g.windowSize.x);
  const float my = static_cast<float>(g.mouse.y / g.windowSize.y);
  for (int i = 0; i < menu.buttonCount; ++i) {
    const Button& b = menu.buttons[i];
    if (b.x < mx && mx < b.x + b.width && b.y < my && my < b.y + b.height) {
      menu.pressedId = b.id;
      menu.pressedIndex = i;
      return;
    }
  }
  // -1 means nothing was under the pointer.
  menu.pressedId = -1;
  menu.pressedIndex = -1;
}

namespace {

// Hides cancel (510), sell (521), downgrade (522) and upgrade (520).
void hideStructureButtons(GameMenu& menu) {
  setButtonVisible(menu, 510, false);
  setButtonVisible(menu, 521, false);
  setButtonVisible(menu, 522, false);
  setButtonVisible(menu, 520, false);
}

// Refuses a kind that cannot be drawn, saying so on the panel and the console.
bool refuseUndrawable(GameMenu& menu, const Structure& kind) {
  if (kindDrawable(kind)) return false;
  const std::string file = kind.modelFile.empty() ? std::string("(none named)") : kind.modelFile;
  menu.notice = kind.name + " cannot be built: its model " + file + " is missing or damaged";
  // The notice stays on the panel for 6 seconds.
  menu.noticeTimer = 6;
  std::printf("%s\n", menu.notice.c_str());
  playSound(*menu.game, 24);
  return true;
}

void chooseKind(GameMenu& menu, int id) {
  Gameplay& g = *menu.game;
  AllowedStructure& a = g.entry().allowed[id];
  // Refuses a kind whose built count has reached its limit, or that has no level-1 template.
  if (a.built >= a.limit) return;
  Structure* kind = findStructureKind(*g.objectTemplates, id, 1);
  if (kind == nullptr) return;
  // For kind 1030 the drawability check uses its level-2 template instead of the level-1 one.
  if (const Structure* built = kind->kind == 1030 ? findStructureKind(*g.objectTemplates, id, 2) : kind;
      built != nullptr && refuseUndrawable(menu, *built)) {
    return;
  }
  std::printf("Building %d selected \n", id);
  menu.mode() = 1;
  menu.selected() = id;
  // The preview's shapes are built without a slot (-1), and its angle is reset, so each placement
  // starts unrotated.
  copyStructure(*menu.preview, *kind);
  if (menu.preview->body != nullptr) {
    buildStructureShapes(g, *menu.preview, -1);
    cpBodySetAngle(menu.preview->body, 0);
  }
  setButtonVisible(menu, 510, true);
  setButtonVisible(menu, 521, false);
  setButtonVisible(menu, 522, false);
  setButtonVisible(menu, 520, false);
  playSound(g, 15);
}

void showUpgradeButtons(GameMenu& menu, int slot) {
  Gameplay& g = *menu.game;
  // Slot 0 and out-of-range slots are ignored. Downgrade shows when a level-1-lower template
  // exists; upgrade shows when a higher template exists and the level is below the entry's
  // maximum.
  if (slot <= 0 || slot >= kStructureSlots) return;
  Structure& s = *g.structures[slot];
  setButtonVisible(menu, 522, findStructureKind(*g.objectTemplates, s.kind, s.level - 1) != nullptr);
  setButtonVisible(menu, 520, findStructureKind(*g.objectTemplates, s.kind, s.level + 1) != nullptr &&
                                  s.level < g.entry().maxUpgradeLevel);
}

}  // namespace

int selectBuilding(GameMenu& menu) {
  Gameplay& g = *menu.game;
  // Only a `pressedId` of 0 makes this call hit test the pointer. Any other value is used as it
  // stands, which is how `trigger` names a button directly.
  if (menu.pressedId == 0) {
    hitTestButtons(menu);
    if (menu.pressedId == -1) {
      menu.clickLatched = false;
      return 1;
    }
  }
  // The latch is cleared on every call, so one press can fire through it at most once.
  const bool clicked = g.leftButton || menu.clickLatched;
  menu.clickLatched = false;
  // Mode 4 is a drag, so letting go of a view tilt over a button does not press it.
  if (menu.pressedId == -1 || menu.mode() == 4) return 1;
  if (!clicked) return 1;
  const int index = findButton(menu, menu.pressedId);
  if (index < 0 || !menu.buttons[index].visible) return 1;
  // Whether the button is still down: a click shorter than a frame has been let go already.
  const bool held = g.leftButton;
  // Clearing the flag keeps a held button from repeating the action on the next frame.
  g.leftButton = false;
  const int id = menu.pressedId;
  // Ids 1 to 255 are structure kinds to build; 0 does nothing.
  if (id >= 0 && id <= 255) {
    if (id >= 1) chooseKind(menu, id);
    return 1;
  }
  if (id == 551) {
    std::printf("sound change\n");
    toggleSound();
    return 1;
  }
  if (id == 550) {
    std::printf("music change\n");
    toggleMusic();
    return 1;
  }
  // Ids outside 500 to 522 have no action.
  if (id < 500 || id > 522) return 1;
  switch (id) {
    case 500:
      // The menu opens once the button is let go (at once if it was).
      g.menuRequested = true;
      g.leftButton = held;
      menu.mode() = 0;
      menu.selected() = 0;
      playSound(g, 2);
      break;
    case 501:
      std::printf("save\n");
      menu.mode() = 0;
      menu.selected() = 0;
      playSound(g, 32);
      break;
    case 502:
      std::printf("quiting\n");
      std::fflush(stdout);
      // The process exits here, so this case needs no break.
      std::exit(0);
    case 503:
    case 504:
      // Pause works only after play has started; particle collisions follow the pause flag.
      if (!g.started) break;
      g.paused = !g.paused;
      setParticleCollisions(g, g.paused);
      if (g.paused) {
        std::printf("paused = %d\n", 1);
      } else {
        std::printf("unpaused = %d\n", 0);
      }
      setButtonVisible(menu, 503, true);
      setButtonVisible(menu, 504, true);
      swapPauseButtons(menu);
      playSound(g, 18);
      break;
    case 505:
      // If play cannot start, the buttons stay as they were.
      if (!startPlay(g)) break;
      setButtonVisible(menu, 501, true);
      setButtonVisible(menu, 503, true);
      setButtonVisible(menu, 504, true);
      setButtonVisible(menu, 507, true);
      setButtonVisible(menu, 508, true);
      setButtonVisible(menu, 505, false);
      // Sound 17 plays only when the level's second event spawns something.
      if (g.entry().eventCount > 1 && g.entry().events[1].spawnCount >= 1) playSound(g, 17);
      break;
    case 507:
      resetPauseButtons(menu);
      g.restartRequested = true;
      std::printf("RESTART FRESH\n");
      playSound(g, 1);
      g.tilt.x = g.tiltLimit.x;
      break;
    case 508:
      resetPauseButtons(menu);
      if (!g.started) break;
      g.restoreRequested = true;
      std::printf("RESTART SAVED\n");
      playSound(g, 1);
      g.tilt.x = g.tiltLimit.x;
      break;
    case 509: {
      int z, l;
      nextLevelOf(g.zone, g.levelNumber, z, l);
      g.tilt.x = g.tiltLimit.x;
      // Refuses with sound 13 when the next level lies outside the 10 x 10 preferences table or
      // its entry there is 0.
      if (z < 0 || z >= 10 || l < 0 || l >= 10 || g.preferences.levels[z][l] == 0) {
        playSound(g, 13);
        break;
      }
      playSound(g, 22);
      resetPauseButtons(menu);
      g.zone = z;
      g.levelNumber = l;
      g.eventIndex = 0;
      g.restartRequested = true;
      // The next step still runs the events before the rebuild: with the new level's table and
      // the old clock it would win the new level at once. Nothing runs until the rebuild.
      g.started = false;
      std::printf("NEXT\n");
      playSound(g, 1);
      break;
    }
    case 510:
      std::printf("cancel\n");
      menu.mode() = 0;
      menu.selected() = 0;
      hideStructureButtons(menu);
      playSound(g, 13);
      break;
    case 520:
    case 521:
    case 522: {
      const int slot = menu.selected();
      // Acts only while unpaused, with a built structure selected (mode 2) in a valid nonzero
      // slot.
      if (g.paused || menu.mode() != 2 || slot <= 0 || slot >= kStructureSlots) break;
      if (!structureUsable(g, slot) || structureFlagged(*g.structures[slot])) break;
      if (id == 520) {
        const Structure& s = *g.structures[slot];
        const Structure* next = findStructureKind(*g.objectTemplates, s.kind, s.level + 1);
        if (next != nullptr && refuseUndrawable(menu, *next)) break;
        // Upgrading and downgrading return the structure's slot afterwards, or a negative value on
        // failure; the buttons are then refreshed for that slot.
        const int n = upgradeStructure(g, slot);
        if (n < 0) break;
        setButtonVisible(menu, 522, true);
        showUpgradeButtons(menu, n);
      } else if (id == 522) {
        const int n = downgradeStructure(g, slot);
        if (n < 0) break;
        setButtonVisible(menu, 520, true);
        showUpgradeButtons(menu, n);
        setButtonVisible(menu, 520, true);
      } else {
        if (!sellStructure(g, slot)) break;
        hideStructureButtons(menu);
      }
      break;
    }
    default:
      break;
  }
  return 1;
}

// ---- Game-mode input ----

void updateMouseView(Gameplay& g) {
  // Maps the pointer to -1..1 on both axes with y up, then stretches by 1.035. A pointer three
  // quarters across gives (0.75 - 0.5) * 2 * 1.035 = 0.5175.
  const double x = (g.mouse.x / g.windowSize.x - 0.5) * 2 * 1.035;
  const double y = (0.5 - g.mouse.y / g.windowSize.y) * 2 * 1.035;
  g.mouseView = cpv(x, y);
  if (g.keys[static_cast<unsigned char>('u')]) std::printf("Now %f,\t\t%f\n", x, y);
}

bool kindDrawable(const Structure& kind) {
  // A model with no faces counts as undrawable, the same as no model at all.
  const auto* mesh = static_cast<const ShadowMesh*>(kind.model);
  return mesh != nullptr && mesh->faceCount > 0;
}

PreviewLook previewLook(Gameplay& g) {
  GameMenu* menu = g.gameMenu;
  if (menu == nullptr || g.buildMenu.mode != 1 || menu->preview->body == nullptr) return PreviewLook::Hidden;
  // Written as a negation so that a NaN ratio, from a pointer at 0 in a zero-width window, also
  // hides the preview.
  if (!(g.mouse.x / g.windowSize.x > 0.25)) return PreviewLook::Hidden;
  Structure& p = *menu->preview;
  cpBodySetPosition(p.body, g.mouseView);
  p.position = g.mouseView;
  const float x = static_cast<float>(g.mouseView.x), y = static_cast<float>(g.mouseView.y);
  // Probes the centre and four points 0.003 away, so terrain just beside the pointer also blocks.
  const float probes[5][2] = {{0, 0}, {0.003f, 0}, {-0.003f, 0}, {0, 0.003f}, {0, -0.003f}};
  bool blocked = false;
  for (const auto& d : probes) blocked = blocked || pointInTerrain(*g.level, x + d[0], y + d[1]);
  // The cached bounding boxes are refreshed at the new position before the overlap tests run.
  if (p.shape != nullptr) cpShapeCacheBB(p.shape);
  for (int i = 0; i < p.extraShapeCount; ++i) cpShapeCacheBB(p.extraShapes[i]);
  if (blocked || shapeInTerrain(*g.level, p) || structureOverlaps(g, p)) return PreviewLook::Blocked;
  const Structure* kind = findStructureKind(*g.objectTemplates, g.buildMenu.selection, 1);
  // Money is checked after placement, so Blocked takes precedence over Poor.
  if (kind != nullptr && g.money < kind->price) return PreviewLook::Poor;
  return PreviewLook::Plain;
}

void placeAtMouse(Gameplay& g, float scale) {
  if (g.gameMenu == nullptr) return;
  GameMenu& menu = *g.gameMenu;
  // Carries the preview's turn, made with the arrow keys in `handleGameKeys`, to the placed
  // structure.
  const float angle = menu.preview->body != nullptr ? static_cast<float>(cpBodyGetAngle(menu.preview->body)) : 0;
  placeStructure(g, menu.selected(), g.mouseView, angle, scale);
}

void selectStructureAt(Gameplay& g) {
  if (g.gameMenu == nullptr) return;
  GameMenu& menu = *g.gameMenu;
  const double x = g.mouseView.x, y = g.mouseView.y;
  auto holds = [&](cpShape* shape) {
    if (shape == nullptr) return false;
    const cpBB bb = cpShapeGetBB(shape);
    // Tests the shape's bounding box, not its outline; points on the box edges miss.
    return bb.l < x && x < bb.r && bb.b < y && y < bb.t;
  };
  // The first active structure in slot order whose boxes contain the pointer is selected.
  for (int slot = 0; slot < kStructureSlots; ++slot) {
    Structure& s = *g.structures[slot];
    if (!s.active) continue;
    bool hit = holds(s.shape);
    for (int i = 0; i < s.extraShapeCount && !hit; ++i) hit = holds(s.extraShapes[i]);
    if (!hit) continue;
    menu.selected() = slot;
    menu.mode() = 2;
    setButtonVisible(menu, 510, true);
    setButtonVisible(menu, 521, true);
    showUpgradeButtons(menu, slot);
    if (structureFlagged(s)) {
      setButtonVisible(menu, 521, false);
      setButtonVisible(menu, 522, false);
      setButtonVisible(menu, 520, false);
    }
    // A structure already at the entry's maximum level shows no upgrade button.
    if (s.level == g.entry().maxUpgradeLevel) setButtonVisible(menu, 520, false);
    std::printf("Found %d\n", slot);
    playSound(g, 15);
    return;
  }
  // A click that hits no structure clears the selection (-1) and returns to mode 0.
  hideStructureButtons(menu);
  menu.selected() = -1;
  menu.mode() = 0;
}

void handleMouse(Gameplay& g, int button, bool down, int x, int y) {
  g.mouse = cpv(x, y);
  if (g.gameMenu == nullptr) return;
  GameMenu& menu = *g.gameMenu;
  if (button == GLUT_RIGHT_BUTTON) {
    g.rightButton = down;
    if (down) g.rightTapped = true;
  } else if (button == GLUT_MIDDLE_BUTTON) {
    g.middleButton = down;
  } else if (button == GLUT_LEFT_BUTTON) {
    if (!down) {
      g.leftButton = false;
      // Letting go of the left button ends a drag, returning mode 4 to 0.
      if (menu.mode() == 4) menu.mode() = 0;
    } else {
      g.leftButton = true;
      menu.clickLatched = true;
      // While a message is shown, a click only dismisses it. The pointer is stored again after the
      // dismissal.
      if (g.messageShown) {
        dismissMessage(g);
        g.mouse = cpv(x, y);
        return;
      }
      if (g.messageTimer > 10) g.messageTimer = 2.0f;
      updateMouseView(g);
      // Only the area right of the first quarter of the window is the level; the left part is the
      // panel.
      const bool inPlayArea = x / g.windowSize.x > 0.25;
      if (menu.mode() == 1) {
        if (inPlayArea && !g.paused) placeAtMouse(g, 1.22f);
      } else if (menu.mode() <= 4 && inPlayArea) {
        selectStructureAt(g);
      }
    }
  }
  g.mouse = cpv(x, y);
}

void handleMotion(Gameplay& g, int x, int y) {
  if (g.gameMenu == nullptr) {
    g.mouse = cpv(x, y);
    return;
  }
  GameMenu& menu = *g.gameMenu;
  // Deltas come from the last stored pointer, so they must be taken before it is overwritten.
  const int dx = static_cast<int>(x - g.mouse.x), dy = static_cast<int>(y - g.mouse.y);
  g.mouse = cpv(x, y);
  // Both deltas must be nonzero, so purely horizontal or vertical motion never starts a drag. A dy
  // of 10 adds 1.7 to tilt.x.
  if (g.leftButton && (menu.mode() == 0 || menu.mode() == 4) && dx != 0 && dy != 0) {
    menu.mode() = 4;
    g.tilt.x += dy * 0.17;
    g.tilt.y += dx * 0.17;
  }
  // While placing kind 20 and dragging in the level, some motion events (those where `ZvRandP`
  // exceeds 0.9) drop another copy at a random angle.
  if (menu.mode() == 1 && x / g.windowSize.x > 0.25 && !g.paused && ZvRandP() > 0.9f &&
      menu.selected() == 20) {
    updateMouseView(g);
    const int slot = placeStructure(g, 20, g.mouseView, 0, 1.22f);
    if (slot > 0 && g.structures[slot]->body != nullptr) {
      cpBodySetAngle(g.structures[slot]->body, 2 * 3.14159265 * ZvRandP());
    }
  }
}

void handleKey(Gameplay& g, unsigned char key, bool down, bool alt) {
  g.keys[key] = down;
  // Upper-case letters also set their lower-case slot (+32), and Escape (27) is mirrored at 308.
  // Codes from 300 up are slots that no character uses.
  if (key >= 'A' && key <= 'Z') g.keys[key + 32] = down;
  if (key == 27) g.keys[308] = down;
  if (down) {
    g.keysTapped[key] = true;
    if (key >= 'A' && key <= 'Z') g.keysTapped[key + 32] = true;
    if (key == 27) g.keysTapped[308] = true;
  }
  // The toggles below act only on key-down.
  if (!down || g.gameMenu == nullptr) return;
  if (key == 'c' || key == 'C') g.tiltFrozen = !g.tiltFrozen;
  if ((key == 'f' || key == 'F') && alt && graphics != nullptr) toggleFullscreen(*graphics);
  if (key == 't' || key == 'T') std::printf("FPS = %d\n", g.measuredFps);
}

void handleSpecialKey(Gameplay& g, int key, bool down) {
  int k = 0;
  switch (key) {
    // Arrow keys go to slots 301 to 304, clear of character codes.
    case GLUT_KEY_LEFT: k = 304; break;
    case GLUT_KEY_UP: k = 301; break;
    case GLUT_KEY_RIGHT: k = 303; break;
    case GLUT_KEY_DOWN: k = 302; break;
    default: return;
  }
  g.keys[k] = down;
  if (down) g.keysTapped[k] = true;
}

namespace {

void trigger(Gameplay& g, int id) {
  GameMenu& menu = *g.gameMenu;
  menu.pressedId = id;
  // Setting the left button makes `selectBuilding` treat this as a click; the nonzero `pressedId`
  // skips its hit test.
  g.leftButton = true;
  selectBuilding(menu);
}

void refreshBoxes(Structure& s) {
  if (s.shape != nullptr) cpShapeCacheBB(s.shape);
  for (int i = 0; i < s.extraShapeCount; ++i) {
    if (s.extraShapes[i] != nullptr) cpShapeCacheBB(s.extraShapes[i]);
  }
}

}  // namespace

void handleGameKeys(Gameplay& g) {
  updateMouseView(g);
  if (g.gameMenu == nullptr) return;
  GameMenu& menu = *g.gameMenu;
  // Held now, or tapped since the last frame.
  bool down[500];
  // Merging held and tapped keys lets a key pressed and released between frames still act once;
  // taps are cleared for the next frame.
  for (int k = 0; k < 500; ++k) down[k] = g.keys[k] || g.keysTapped[k];
  std::fill(std::begin(g.keysTapped), std::end(g.keysTapped), false);
  if (down[301]) g.tilt.x += 1.0;
  if (down[302]) g.tilt.x -= 1.0;
  // Up and down always tilt. Left and right tilt only outside modes 1 and 2, where they turn
  // instead.
  if (menu.mode() != 1 && menu.mode() != 2) {
    if (down[304]) g.tilt.y += 1.0;
    if (down[303]) g.tilt.y -= 1.0;
  }
  double turn = 0;
  // Both arrows together, the middle button or a pause give no turn; otherwise the turn is 0.025
  // radians per frame.
  if (down[303] && !down[304] && !g.middleButton && !g.paused) turn = 0.025;
  if (down[304] && !down[303] && !g.middleButton && !g.paused) turn = -0.025;
  if (turn != 0) {
    if (menu.mode() == 1 && menu.preview->body != nullptr) {
      cpBodySetAngle(menu.preview->body, cpBodyGetAngle(menu.preview->body) + turn);
    } else if (menu.mode() == 2 && structureUsable(g, menu.selected())) {
      Structure& s = *g.structures[menu.selected()];
      if (!structureFlagged(s) && s.body != nullptr) {
        // Records the angle before the turn, and the slot, in the game state ahead of turning the
        // body.
        g.rotationChanged = 1;
        g.rotationAngle = static_cast<float>(cpBodyGetAngle(s.body));
        g.selectedStructure = static_cast<unsigned>(menu.selected());
        cpBodySetAngle(s.body, cpBodyGetAngle(s.body) + turn);
        refreshBoxes(s);
      }
    }
  }
  // Escape or the right button, held or tapped, presses cancel; clearing key 308 makes a held
  // Escape act once.
  const bool cancel = down[308] || g.rightButton || g.rightTapped;
  g.rightTapped = false;
  if (cancel) {
    trigger(g, 510);
    g.keys[308] = false;
  }
  // In mode 2, u, d and s press upgrade, downgrade and sell; each key is cleared so a held key
  // acts only once.
  if (menu.mode() == 2) {
    const struct {
      unsigned char key;
      int id;
    } shortcuts[] = {{'u', 520}, {'d', 522}, {'s', 521}};
    for (const auto& k : shortcuts) {
      if (down[k.key]) {
        trigger(g, k.id);
        g.keys[k.key] = false;
      }
    }
  }
}

// GLUT callbacks forward to the handlers on the global game state and do nothing while it is null.
// Passive motion only records the pointer.
void gameMouse(int button, int state, int x, int y) {
  if (gameplay != nullptr) handleMouse(*gameplay, button, state == GLUT_DOWN, x, y);
}
void gamePassiveMotion(int x, int y) {
  if (gameplay != nullptr) gameplay->mouse = cpv(x, y);
}
void gameMotion(int x, int y) {
  if (gameplay != nullptr) handleMotion(*gameplay, x, y);
}
void gameKeyDown(unsigned char key, int, int) {
  if (gameplay != nullptr) handleKey(*gameplay, key, true, (glutGetModifiers() & GLUT_ACTIVE_ALT) != 0);
}
void gameKeyUp(unsigned char key, int, int) {
  if (gameplay != nullptr) handleKey(*gameplay, key, false, false);
}
void gameSpecialDown(int key, int, int) {
  if (gameplay != nullptr) handleSpecialKey(*gameplay, key, true);
}
void gameSpecialUp(int key, int, int) {
  if (gameplay != nullptr) handleSpecialKey(*gameplay, key, false);
}
