// The view's GL context: projection, full screen, the first set-up of GL and resources, the
// graphics reload, text printing and the loading line.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/log.h"
#include "platform/resources.h"
#include "view/draw/hud_text.h"
#include "view/glView.h"
#include "view/state/environment.h"
#include "view/state/hole_plan.h"

namespace view {

// --- Projection and full screen ---------------------------------------------------------------

void glView::reshape() {
  int w = frameWidth, h = frameHeight;
  if (s_.window) s_.window->drawableSize(w, h);
  s_.renderer.setProjection(frustumFor(w, h, course));
  // The text is sized for the window's height (draw::hudFontPoints): a new height makes the
  // fonts again, once they were made at all.
  if (h != fontHeight_) {
    fontHeight_ = h;
    if (glResources_) {
      buildFont();
      buildFont2();
    }
  }
}

bool glView::setFullScreen(bool fullScreen, int width, int height) {
  frameWidth = width;
  frameHeight = height;
  bool ok = true;
  if (s_.window) ok = s_.window->setFullScreen(fullScreen);
  if (ok) runningFullScreen = fullScreen;
  // The window keeps its context, so every GL object stays valid: only the viewport changes.
  reshape();
  return ok;
}

void glView::reloadGraphicsFSAA(int width, int height) {
  frameWidth = width;
  frameHeight = height;
  reshape();
  initGLAgain();
  if (currentLevel) currentLevel->clearDisplayLists();
}

void glView::switchToOriginalDisplayMode() {
  if (s_.window) {
    if (s_.window->isFullScreen()) s_.window->setFullScreen(false);
    s_.window->showCursor(true);
  }
  runningFullScreen = false;
}

// --- GL initialisation --------------------------------------------------------------------------

bool glView::initGL() {
  Renderer& r = s_.renderer;
  // Fixed state, quadrics, light, cube-map coordinates.
  r.setFixedState(0.1f);
  r.makeQuadrics();
  glResources_ = true;
  // Fog.
  fogOn = false;
  r.setFogFixed(TE[tev].fog);  // the first four: the colour
  makeFog();
  loadingBar(1.0f);
  rightMouseIsDown = false;
  drawFlag = true;
  shootingFor = false;
  loading = true;
  // The round's random numbers start from the clock.
  srand(static_cast<unsigned>(s_.clock.wallSeconds()));
  for (int k = 0; k < 3; ++k) (void)rand();
  songOn = s_.controller.musicIsOn();
  soundOn = s_.controller.soundIsOn();
  iTunesScriptRunning = false;
  // Textures, sounds, fonts.
  progress = 10;
  loadTextures(3);
  progress = 50;
  loadSounds();
  progress = 70;
  buildFont();
  buildFont2();
  progress = 80;
  // Clubs.
  clubPath = platform::resourcePath(platform::Game::Tarnwick, "clubs", "txt").string();
  loadClubs(clubPath);
  // The golfer's swing animations.
  struct Animation {
    const char* name;
    float timeFrame, TIMEFRAME, steps;
  };
  static const Animation kAnimations[3] = {
      {"Putter", 0.33f, 0.32f, 3.125f}, {"Iron", 0.33f, 0.32f, 3.125f}, {"Driver", 0.245f, 0.24f, 4.17f}};
  for (golferOn = 0; golferOn < 3; ++golferOn) {
    const Animation& a = kAnimations[golferOn];
    modelPath[golferOn] = platform::resourcePath(platform::Game::Tarnwick, a.name, "txt").string();
    golfer[golferOn] = std::make_unique<animatedModel>();
    golfer[golferOn]->loadModel(modelPath[golferOn].c_str(), a.timeFrame);
    TIMEFRAME[golferOn] = a.TIMEFRAME;
    steps[golferOn] = a.steps;
  }
  golferOn = 2;
  // The round's fog.
  progress = 90;
  time3index = 0;
  for (int k = 0; k < 100; ++k) fog[k] = fod[k] = 0;
  mainFog = rand() % 14 + 5;
  makeFog();
  // The holes to play.
  inputUp = 0;
  levelLoaded = false;
  const HolePlan plan = holesToPlay(type, practiceHole);
  levelNumber = plan.levelNumber;
  levelEnd = plan.levelEnd;
  if (type == kHoleList) drawRandomHoleList(s_.controller.maxCourses(), randomLevels, randomCourses);
  for (auto& row : scScore)
    for (int& e : row) e = 0;
  if (type == kHoleList) {
    course = randomCourses[0];
    levelNumber = randomLevels[0];
    levelEnd = 100;
  }
  if (hardestType || hardestType2) {
    if (hardestType)
      hardestHoleList(randomLevels, randomCourses);
    else
      firstHolesList(randomLevels, randomCourses);
    course = randomCourses[0];
    levelNumber = randomLevels[0];
    levelEnd = 100;
    type = kHoleList;
  }
  // Models, markers, the first hole. The golfer's shadows depend on the system version, so it is
  // known before the models are made (it was read only afterwards, and shadows never came on).
  playerOn = 0;
  osversion = ZvOSVersion();
  loadGolfer();
  loadMarkers();
  newLevel();
  for (int& p : overallPar) p = 0;
  if (tourn) {
    overallPar[0] = tournPar * (tournRound - 1);
    overallScore[0] = tournScore;
  }
  s_.sounds.play(sFalseSound);
  loading = false;
  // What the renderer can take.
  maxTexelUnits = 1;
  maxTexelUnits = r.maxTextureUnits();
  osversion = ZvOSVersion();
  if (quality == 1) {
    if (osversion < 1030) {
      platform::logLine("10.2 - No longer supported");
      osxversion = 2;
      quality = 0;
    } else {
      osxversion = 3;
      if (maxTexelUnits == 1) quality = 0;
    }
  }
  rendererChecks();
  hideMouseTimer = sizeIdle;
  hideMouse = false;
  return true;
}

void glView::setQuality(int value) {
  platform::logLine("setQuality=%d", value);
  rendererChecks();
}

void glView::rendererChecks() {
  const std::string name = s_.renderer.rendererName();
  if (name == "Intel GMA 950 OpenGL Engine") {
    quality = 0;
    platform::logLine("Reverting to old mode because of the intel 950");
  } else if (name == "Intel GMA X3100 OpenGL Engine") {
    quality = 0;
    platform::logLine("Reverting to old mode because of the intel x3100");
  }
  // No reflections below the multi-texture quality.
  if (quality != 1) reflection = true;
}

bool glView::initGLAgain() {
  Renderer& r = s_.renderer;
  // The old context's objects go first: a reload makes every one of them anew.
  freeGLResources();
  r.setFixedState(0.5f);
  r.makeQuadrics();
  glResources_ = true;
  loadGolfer();
  listMade = false;
  fogOn = false;
  r.setFogFixed(TE[tev].fog);  // the first four: the colour
  makeFog();
  // The hole's fog as the hole's set-up chose it: the fog option and the evening keep it off.
  applyHoleFog(true);
  if (currentLevel) currentLevel->resetListMade();
  listMade = false;
  loadTextures(3);
  buildFont();
  buildFont2();
  drawFlag = true;
  loading = false;
  uploadHoleMap();
  return true;
}

void glView::reloadGraphics() {
  initGLAgain();
  if (currentLevel) currentLevel->clearDisplayLists();
}

// --- Fonts, text and the loading line -----------------------------------------------------------

void glView::buildFont() {
  s_.renderer.deleteLists(base, 95);
  base = s_.renderer.buildFont("Courier-Bold", draw::hudFontPoints(15, fontHeight_));
}

void glView::buildFont2() {
  s_.renderer.deleteLists(base2, 95);
  s_.renderer.deleteLists(base3, 95);
  base2 = s_.renderer.buildFont("Courier-Bold", draw::hudFontPoints(36, fontHeight_));
  base3 = s_.renderer.buildFont("Courier-Bold", draw::hudFontPoints(36, fontHeight_));
}

void glView::vprint(unsigned fontBase, const char* format, va_list args) {
  if (!format || !*format) return;
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return;
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(n));
  // Control characters are dropped; the rest is UTF-8, drawn by the renderer as far as its font
  // and the system's faces have the characters.
  std::string printable;
  printable.reserve(text.size());
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) != 127) printable.push_back(c);
  s_.renderer.print(fontBase, printable);
}

void glView::glPrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprint(base, format, args);
  va_end(args);
}

void glView::glPrint2(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprint(base2, format, args);
  va_end(args);
}

void glView::loadingBar(float percent) {
  loadingTimer = percent;
  s_.renderer.clearBuffers();
  reshape();
  char line[64];
  // The flicker of the last digit comes from the drawing's own numbers, not the round's.
  std::snprintf(line, sizeof line, "Loading...%d%c", static_cast<int>(percent) + drawingRand() % 2 - 1, 37);
  loadingLine = line;
  s_.renderer.drawLoadingLine(base2, loadingLine);
  s_.renderer.flush();
  if (s_.window) s_.window->swap();
}

int glView::drawingRand() { return static_cast<int>(drawingRandom_() % (static_cast<unsigned>(RAND_MAX) + 1u)); }

}  // namespace view
