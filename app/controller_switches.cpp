// The options menus' switches: each changes the check mark, the stored key and the controller's
// field together, and a running round follows at once where it can.
#include <cmath>

#include "app/controller.h"

namespace app {


// The on/off pattern: a checked item (on) becomes unchecked and stores 1; an unchecked one
// becomes checked and stores 0; a running view's flag is inverted.
#define TW_ON_OFF(name, itemField, key, field, flag)                 \
  void controller::name() {                                          \
    [[maybe_unused]] const bool wasOn = flipSwitch(itemField, key);  \
    field;                                                           \
    if (renderTimer && gameView) gameView->flag = !gameView->flag;   \
    afterSwitch();                                                   \
  }

// Every switch ends here, so the store is synced at once only when no round is running.
void controller::afterSwitch() {
  if (!renderTimer) syncStore();
}

// Stores storedWhenWasOn when the item was checked and 1 minus it when it was not; clubGolfer
// passes 0, so unticking it stores 0 and ticking it stores 1. Returns the state before the flip.
bool controller::flipSwitch(Item& item, const char* key, int storedWhenWasOn) {
  const bool wasOn = item.state != 0;
  item.state = wasOn ? 0 : 1;
  env_.defaults.setInteger(key, wasOn ? storedWhenWasOn : 1 - storedWhenWasOn);
  return wasOn;
}

// Each line expands to one switch method. A field argument of (void)0, as for flyby and
// computerGolfers, leaves the controller's fields alone. The running view's flag is inverted
// rather than set from wasOn, so it follows only while it matches the check mark.
TW_ON_OFF(changePitchMarks, showPitchMarks, "showPitchMarks", pitchMarks = wasOn, showPitchMarks)
TW_ON_OFF(changeDivots, showDivots, "showDivots", divots = wasOn, showDivots)
TW_ON_OFF(changeMouseControl, mouseControl, "mouseControl", mousec = wasOn ? 1 : 0, mouseControl)
TW_ON_OFF(changeFlyBy, flyby_, "flyby", (void)0, autoflyby)
TW_ON_OFF(changeAutoAim2, autoAim2, "autoAim2", aim2 = wasOn ? 1 : 0, autoAim2)
TW_ON_OFF(changeAutoAim, autoAim, "autoAim", aim = wasOn ? 1 : 0, autoAim)
TW_ON_OFF(changeCard, showCard, "showCard", card = wasOn ? 1 : 0, showCard)
TW_ON_OFF(changeClap, clap, "clap", CLAP = wasOn, clap)
TW_ON_OFF(changeVBL, vbl, "vbl", VBL = wasOn, VBL)
TW_ON_OFF(changeMarkers, showMarkers, "showMarkers", markers = wasOn ? 1 : 0, showMarkers)
TW_ON_OFF(changeMinimapBig, showMinimapBig, "showMinimapBig", minimapbig = wasOn ? 1 : 0, showMinimapBig)
TW_ON_OFF(changeMinimap, showMinimap, "showMinimap", minimap = wasOn ? 1 : 0, showMinimap)
TW_ON_OFF(changeClubShadow, clubShadow, "clubShadow", shadc_ = wasOn ? 1 : 0, shadowAnimated)
TW_ON_OFF(changeShadow, ballShadow, "ballShadow", shadl = wasOn ? 1 : 0, shadow)
TW_ON_OFF(changeComputerGolfer, computerGolfers_, "computerGolfers", (void)0, computerGolfers)

#undef TW_ON_OFF

void controller::changeFogOn() {
  // Fog has no live view flag; only the store and the submit-eligibility text change.
  flipSwitch(fogon_, "fogon");
  setCantSubmitText();
  afterSwitch();
}

void controller::changeSlowDown() {
  const bool wasOn = flipSwitch(slowDown, "slowDown");
  slow = wasOn ? 1 : 0;
  setCantSubmitText();
  // The running round takes the box as it now stands: ticked, the half-speed meter (0).
  if (renderTimer && gameView) gameView->slowDown = slow == 0 ? 0 : 1;
  afterSwitch();
}

void controller::changeAimingArc() {
  const bool wasOn = flipSwitch(showAimingArc, "showAimingArc");
  aimingarc = wasOn ? 1 : 0;
  if (renderTimer && gameView) {
    gameView->showAimingArc = !gameView->showAimingArc;
    // In game modes 2 and 3 the arc stays off whatever the toggle gave.
    if (gameView->gameMode == 2 || gameView->gameMode == 3) gameView->showAimingArc = false;
  }
  afterSwitch();
}

void controller::changeAiming() {
  const bool wasOn = flipSwitch(showAiming, "showAiming");
  aiming = wasOn ? 1 : 0;
  if (renderTimer && gameView) {
    gameView->showAiming = !gameView->showAiming;
    if (gameView->gameMode == 2 || gameView->gameMode == 3) gameView->showAiming = false;
  }
  afterSwitch();
}

void controller::changeMultiTextureRough() {
  flipSwitch(multiTextureRough_, "multiTextureRough");
  if (renderTimer && gameView) {
    gameView->roughShade = !gameView->roughShade;
    // Rough shading affects loaded graphics, so the view reloads them to show the change.
    gameView->reloadGraphics();
  }
  afterSwitch();
}

void controller::changeReflection() {
  const bool wasOn = flipSwitch(reflection_, "reflection");
  refl = wasOn ? 1 : 0;
  if (renderTimer && gameView) {
    gameView->reflection = refl != 0;  // the view's flag means "no reflecting water"
    gameView->reloadGraphics();
  }
  afterSwitch();
}

void controller::changeClubGolfer() {
  // Stored with the inverted convention: see flipSwitch.
  flipSwitch(clubGolfer_, "clubGolfer", 0);
  afterSwitch();
}

void controller::changeAnisotropic(int tag) {
  const int values[4] = {1, 4, 8, 16};
  // The tag must be one of 1, 4, 8 or 16; tag 8, for example, checks a[2]. Any other tag leaves
  // every item unchecked and stores the previous value again.
  for (size_t i = 0; i < 4; ++i) a[i].state = 0;
  for (size_t i = 0; i < 4; ++i)
    if (values[i] == tag) {
      a[i].state = 1;
      anisotropic = tag;
    }
  env_.defaults.setInteger("anisotropic", anisotropic);
  if (renderTimer && gameView) {
    gameView->anisotropic = anisotropic;
    gameView->reloadGraphics();
  }
  afterSwitch();
}

void controller::changeFSAA(int tag) {
  // Same matching as changeAnisotropic, but a running view is not updated here.
  const int values[4] = {1, 2, 4, 8};
  for (size_t i = 0; i < 4; ++i) f[i].state = 0;
  for (size_t i = 0; i < 4; ++i)
    if (values[i] == tag) {
      f[i].state = 1;
      FSAA = tag;
    }
  env_.defaults.setInteger("FSAA", FSAA);
  afterSwitch();
}

void controller::changeGrass(int tag) {
  for (size_t i = 0; i < 4; ++i) g[i].state = 0;
  // Tags 0 to 3 give grass levels 1 to 4. Any other tag clears all checks and keeps the old level.
  if (tag >= 0 && tag <= 3) {
    g[static_cast<size_t>(tag)].state = 1;
    grassLevel = tag + 1;
  }
  env_.defaults.setInteger("grass", grassLevel);
  if (renderTimer && gameView) gameView->grassLevel = grassLevel;
  afterSwitch();
}

void controller::changeRenderMode(int tag) {
  q0.state = q1.state = 0;
  if (tag == 0 || tag == 1) {
    // The stored quality is the inverse of the tag: tag 0 checks q0 and stores 1.
    quality = tag == 0 ? 1 : 0;
    (tag == 0 ? q0 : q1).state = 1;
    env_.defaults.setInteger("quality", quality);
  }
  if (renderTimer && gameView) {
    gameView->quality = quality;
    gameView->setQuality(quality);
    gameView->reloadGraphics();
  }
  afterSwitch();
}

void controller::changeMulligan() {
  const int tag = newGameMulligan.selectedTag();
  // Index 0 of l is never touched; each other item is checked only when its tag equals the
  // selected one.
  for (size_t i = 1; i < l.size(); ++i) l[i].state = l[i].tag == tag ? 1 : 0;
  env_.defaults.setInteger("mulligan", tag);
  setCantSubmitText();
  afterSwitch();
}

void controller::changeLaugh() {
  // The check mark is the inverse of laugh: laugh 0 shows it ticked. The view is told even when no
  // round is running.
  if (laugh != 0) {
    laugh = 0;
    newGameLaugh.state = 1;
    env_.defaults.setInteger("laugh", 0);
  } else {
    laugh = 1;
    newGameLaugh.state = 0;
    env_.defaults.setInteger("laugh", 1);
  }
  if (gameView) gameView->setLaugh(laugh);
  afterSwitch();
}

void controller::changeTextColor2(float red, float green, float blue) {
  const float rgb[3] = {red, green, blue};
  for (int i = 0; i < 3; ++i) {
    float v = rgb[i];
    // Non-finite values become 0 and the rest are clamped to 0..1: 1.5 gives 1, and -0.2 gives 0.
    if (!std::isfinite(v)) v = 0.0f;
    textColor[i] = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
  }
  if (renderTimer && gameView)
    for (int i = 0; i < 3; ++i) gameView->textColor[i] = textColor[i];
  for (int i = 0; i < 3; ++i) env_.defaults.setFloat("textColor" + std::to_string(i), textColor[i]);
  afterSwitch();
}

void controller::changeResolution(int tag) {
  for (Item& i : r) i.state = 0;
  rc.state = 0;
  // Tag 7 and any out-of-range tag leave all size items and rc unchecked, and keep the previous
  // resX and resY.
  if (tag >= 0 && tag < kWindowSizeTags && tag != 7) {
    r[static_cast<size_t>(tag)].state = 1;
    resX = windowSizeOfTag(tag).w;
    resY = windowSizeOfTag(tag).h;
  }
  env_.defaults.setInteger("resX", resX);
  env_.defaults.setInteger("resY", resY);
  // The window takes the new size at once, also during a round, and stands whole on the screen:
  // a size the screen has no room for is kept, and the window is shown at the largest that fits.
  const ShownWindow shown = shownWindowSize(screenRoom, {resX, resY});
  if (env_.window) env_.window->setSize(shown.size.w, shown.size.h);
  afterSwitch();
}

void controller::setFullScreen() {
  if (!gameView) return;
  // Toggles between full screen and window at the stored size; when the view reports failure,
  // createFailed handles it.
  if (!gameView->setFullScreen(!gameView->isFullScreen(), resX, resY)) createFailed();
}

}  // namespace app
