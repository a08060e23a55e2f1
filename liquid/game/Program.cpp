#include "liquid/game/Program.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <SDL2/SDL.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "liquid/core/LiquidCore.h"
#include "liquid/game/Font.h"
#include "liquid/game/GameMenu.h"
#include "liquid/game/Graphics.h"
#include "liquid/game/Menu.h"
#include "liquid/game/PreferencesFile.h"
#include "liquid/game/ShadowMesh.h"
#include "liquid/game/Sound.h"
#include "platform/paths.h"
#include "platform/resources.h"

Gameplay* gameplay = nullptr;
Menu* menu = nullptr;
Graphics* graphics = nullptr;
bool inMenu = true;
bool running = false;
float framesPerSecond = 60.0f;
bool windowReady = false;
double lastFrameWorkMs = 0;
FramePhases lastFramePhases;

namespace {

const float kLightAmbient[4] = {0.82f, 0.82f, 0.82f, 0.0f};
const float kLightDiffuse[4] = {0.47f, 0.47f, 0.47f, 0.82f};
const float kLightPosition[4] = {0.0f, 1.0f, 0.1f, 0.0f};

FILE* frameLog = nullptr;
// The desktop the window was made for (see usableScreenArea).
DesktopInfo desktopShown;
// When the next frame is due on screen (seconds of elapsedSeconds()).
double nextSwap = 0;
// The window's size as the window system last reported it (0 before any report).
int reportedWidth = 0, reportedHeight = 0;

// Set by SIGINT or SIGTERM; the frame loop ends the game at its next turn, so that a
// preferences write under way finishes first.
volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int signal) { stopSignal = signal; }

double nowSeconds() {
  using clock = std::chrono::steady_clock;
  static const clock::time_point start = clock::now();
  return std::chrono::duration<double>(clock::now() - start).count();
}

}  // namespace

double elapsedSeconds() { return nowSeconds(); }

WindowSize reshapeSize(int width, int height) {
  const int w = std::max(width, 800);
  float ratio = static_cast<float>(w) / static_cast<float>(std::max(height, 600));
  if (ratio > 2.0f) ratio = 2.0f;
  const int h = static_cast<int>(static_cast<float>(w) / std::max(ratio, 1.2f));
  return {w, h};
}

void waitSeconds(float seconds) {
  if (seconds <= 0) return;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void initOpenGL() {
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_LINE_SMOOTH);
  glEnable(GL_POINT_SMOOTH);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glHint(GL_LINE_SMOOTH_HINT, GL_DONT_CARE);
  glHint(GL_POINT_SMOOTH_HINT, GL_DONT_CARE);
  glLineWidth(1.0f);
  glClearDepth(1.0);
  glDepthRange(0.01, 1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glShadeModel(GL_SMOOTH);
  int w = 1024, h = 768;
  if (gameplay != nullptr && gameplay->preferences.windowSize[0] >= 1) {
    w = static_cast<int>(gameplay->windowSize.x);
    h = static_cast<int>(gameplay->windowSize.y);
  }
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45.0, 1.0, 0.01, 20.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glLightfv(GL_LIGHT1, GL_AMBIENT, kLightAmbient);
  glLightfv(GL_LIGHT1, GL_DIFFUSE, kLightDiffuse);
  glLightfv(GL_LIGHT1, GL_POSITION, kLightPosition);
  glEnable(GL_LIGHT1);
  glEnable(GL_LIGHTING);
  glutReshapeFunc(reshape);
  setInputCallbacks();
}

void reshape(int width, int height) {
  reportedWidth = width;
  reportedHeight = height;
  if (graphics != nullptr && graphics->fullscreen) {
    // Full screen takes the screen's size as it is.
    if (gameplay != nullptr) gameplay->windowSize = cpv(width, height);
    glViewport(0, 0, width, std::max(1, height));
    return;
  }
  const WindowSize s = reshapeSize(width, height);
  if (s.h != height || s.w != width) glutReshapeWindow(s.w, s.h);
  std::printf("Changing Window\t%d\t%d\n", s.w, s.h);
  if (gameplay != nullptr) {
    gameplay->windowSize = cpv(s.w, s.h);
    gameplay->preferences.windowSize[0] = s.w;
    gameplay->preferences.windowSize[1] = s.h;
  }
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glViewport(0, 0, s.w, s.h == 0 ? 1 : s.h);
}

void setInputCallbacks() {
  if (inMenu) {
    glutMouseFunc(menuClick);
    glutPassiveMotionFunc(menuMotion);
    glutMotionFunc(menuMotion);
    glutKeyboardFunc(menuKey);
    glutSpecialFunc(menuSpecialKey);
  } else {
    glutMouseFunc(gameMouse);
    glutPassiveMotionFunc(gamePassiveMotion);
    glutMotionFunc(gameMotion);
    glutKeyboardFunc(gameKeyDown);
    glutKeyboardUpFunc(gameKeyUp);
    glutSpecialFunc(gameSpecialDown);
    glutSpecialUpFunc(gameSpecialUp);
  }
}

void reinitWindow() {
  glutIgnoreKeyRepeat(1);
  std::printf("initagain\n");
  setInputCallbacks();
  glutDisplayFunc(display);
  glutReshapeFunc(reshape);
  if (graphics != nullptr) buildDisplayLists(*graphics);
  if (gameplay != nullptr) {
    loadTextures(*gameplay);
    reloadStructureModels();
    reloadStructureGraphics(*gameplay->objectTemplates);
    if (gameplay->gameMenu != nullptr) reloadButtonTextures(*gameplay->gameMenu);
    refreshStructureKinds(*gameplay);
    if (menu != nullptr) setupMenuImages(*menu);
    reshape(gameplay->preferences.windowSize[0], gameplay->preferences.windowSize[1]);
  }
  initOpenGL();
}

void installStopSignals() {
  // SDL's own handlers would turn the signals into a quit event that nothing here reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool stopRequested() { return stopSignal != 0; }

void endOnStopSignal() {
  if (stopSignal == 0) return;
  std::printf("Stopped by signal %d\n", static_cast<int>(stopSignal));
  std::fflush(stdout);
  shutdownSound();
  std::exit(0);
}

void timer(int) {
  endOnStopSignal();
  glutTimerFunc(0, timer, 0);
  glutPostRedisplay();
}

void setLevelView(const Gameplay& g) {
  glTranslatef(0, 0, -2.5f);
  glRotatef(static_cast<float>(g.tilt.x) + 2.4f, 1, 0, 0);
  glRotatef(static_cast<float>(g.tilt.y) + 1.0f, 0, 1, 0);
  glLightfv(GL_LIGHT1, GL_POSITION, kLightPosition);
}

void followWindowSize(Gameplay& g) {
  // The window's real size wins over the size last asked for: a reshape that was asked for but
  // never came (leaving full screen, a refused size) would otherwise leave the picture drawn
  // off by the difference. The size is the one the window system last reported; asking the
  // display server for it every frame would wait on a round trip, which on a loaded two-core
  // machine can cost milliseconds.
  if (reportedWidth <= 0 || reportedHeight <= 0) {
    reportedWidth = glutGet(GLUT_WINDOW_WIDTH);
    reportedHeight = glutGet(GLUT_WINDOW_HEIGHT);
  }
  const int w = reportedWidth, h = reportedHeight;
  if (w <= 0 || h <= 0) return;
  if (w == static_cast<int>(g.windowSize.x) && h == static_cast<int>(g.windowSize.y)) return;
  g.windowSize = cpv(w, h);
  glViewport(0, 0, w, h);
}

namespace {

// The frame the window manager put round the window is looked at a few times after the window
// is shown (a manager may frame it only then, or differently from what it said): when it is
// not the one the room was made with, the room is made again and the window fitted to it.
void checkWindowFrame(Gameplay& g) {
  static int frames = 0;
  ++frames;
  if (frames != 5 && frames != 60 && frames != 300) return;
  // In full screen the window has no frame: nothing to learn of the frame a window gets.
  if (!desktopShown.managed || (graphics != nullptr && graphics->fullscreen)) return;
  FrameExtents frame;
  if (!currentWindowFrame(frame) || frame == desktopShown.frame) return;
  desktopShown.frame = frame;
  std::printf("Window frame\t%d\t%d\t%d\t%d\n", frame.left, frame.right, frame.top, frame.bottom);
  const ScreenArea room = desktopRoom(desktopShown.workWidth, desktopShown.workHeight, frame);
  screenArea() = room;
  std::printf("Screen room for the window\t%d\t%d\n", room.w, room.h);
  const StartWindow s = startWindowSize(room, g.preferences.resolution);
  if (s.w == g.preferences.windowSize[0] && s.h == g.preferences.windowSize[1]) return;
  g.preferences.windowSize[0] = s.w;
  g.preferences.windowSize[1] = s.h;
  glutReshapeWindow(s.w, s.h);
}

}  // namespace

void display() {
  if (!running) return;
  Gameplay& g = *gameplay;
  checkWindowFrame(g);
  pumpSound();
  followWindowSize(g);
  g.frameStart = elapsedSeconds();
  FramePhases& phases = lastFramePhases;
  phases = {};
  phases.start = g.frameStart;
  const float gameTimeBefore = g.gameTime;
  glColor4f(0, 0, 0, 1);
  glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glLoadIdentity();
  if (inMenu) {
    glClear(GL_COLOR_BUFFER_BIT);
    setOrthoView();
    const int r = menuStep(*menu, 0.01f);
    if (r == -1 && inMenu) {
      inMenu = false;
      graphics->fadeAlpha = 1.0f;
      g.tilt.x = g.tiltLimit.x;
      std::printf("Set\n");
      setInputCallbacks();
      menu->menuResult = 1;
      enterGameMusic();
    }
    setPerspectiveView();
  } else {
    glClear(GL_COLOR_BUFFER_BIT);
    setLevelView(g);
    prepareLevelObjects(g);
    const int r = gameStep(g);
    if (r == -1 && !inMenu) {
      if (!g.loadProblem.empty()) noticeLevelProblem(*menu, g.zone, g.levelNumber, g.loadProblem);
      inMenu = true;
      setInputCallbacks();
      g.stepResult = 1;
      returnToMenuMusic();
    }
  }
  g.frameEnd = elapsedSeconds();
  phases.stepped = g.frameEnd;
  phases.ticks = static_cast<int>(std::lround((g.gameTime - gameTimeBefore) * 60));
  const double elapsed = g.frameEnd - g.frameStart;
  lastFrameWorkMs = elapsed * 1000.0;
  if (frameLog != nullptr && !inMenu) {
    std::fprintf(frameLog, "%d\t%d\t%d\t%.3f\n", g.zone, g.levelNumber, g.particleCount, lastFrameWorkMs);
    std::fflush(frameLog);
  }
  // The drawing goes to the renderer before the wait: a software renderer rasterises while
  // this thread sleeps instead of after it. Frames are paced on a steady deadline, so the
  // drawing and the swap are inside the 1/60 s, not added to it.
  glFlush();
  const double budget = 1.0 / framesPerSecond;
  const double now = elapsedSeconds();
  if (now - nextSwap > budget || nextSwap - now > budget) nextSwap = now;  // far off: start again
  if (nextSwap > now) waitSeconds(static_cast<float>(nextSwap - now));
  nextSwap += budget;
  phases.woke = elapsedSeconds();
  if (graphics->needToReload == 0) glutSwapBuffers();
  phases.swapped = elapsedSeconds();
  if (graphics->needToReload == -1) graphics->needToReload = 0;
}

namespace {

// The options of the preferences file the window is made with, read before it exists: the
// anti-aliasing and the resolution (the defaults' when the file holds none).
Preferences storedWindowOptions() {
  Preferences prefs;
  if (loadPreferencesFile(prefs, preferencesPath()) != PrefsLoad::Loaded || prefs.defaultsSet == 0) {
    applyPreferenceDefaults(prefs);
  }
  return prefs;
}

}  // namespace

ScreenArea usableScreenArea(int screenWidth, int screenHeight) {
  // Without a window manager the window sits undecorated at the top left and may fill the
  // screen; with one, it keeps within the manager's work area (the screen less its panels) less
  // the frame the manager puts round it.
  desktopShown = askDesktop(screenWidth, screenHeight);
  if (!desktopShown.managed) return ScreenArea{screenWidth, screenHeight, false};
  const FrameExtents& f = desktopShown.frame;
  if (!desktopShown.frameTold) {
    std::printf("The window manager did not say what frame it puts round a window; %d, %d, %d, %d assumed\n", f.left,
                f.right, f.top, f.bottom);
  }
  std::printf("Window frame\t%d\t%d\t%d\t%d\n", f.left, f.right, f.top, f.bottom);
  return desktopRoom(desktopShown.workWidth, desktopShown.workHeight, f);
}

void initWindow(int argc, char** argv) {
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL | GLUT_MULTISAMPLE | GLUT_RGBA);
  // The window must fit the screen: the sizes it may take are those the screen has room for.
  ScreenArea& area = screenArea();
  area = usableScreenArea(glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT));
  // Without a window manager nothing places the window: it goes to the top left corner, whole
  // on the screen (left to itself it would stand a pixel off it).
  if (!area.desktop) glutInitWindowPosition(0, 0);
  std::printf("Screen room for the window\t%d\t%d\n", area.w, area.h);
  const Preferences stored = storedWindowOptions();
  // Multisampling is chosen with the window's pixel format, from the stored anti-aliasing
  // option (it takes effect at the next start). Mesa's software renderer loses draws when
  // GL_MULTISAMPLE is switched off on a multisampled window, so "None" asks for no samples.
  const int fsaa = stored.fsaa;
  if (fsaa > 0) {
    const int samples[4] = {0, 2, 4, 8};
    glutInitDisplayString(("rgba double depth>=16 stencil=2 samples=" + std::to_string(samples[fsaa])).c_str());
  } else {
    glutInitDisplayString("rgba double depth>=16 stencil=2");
  }
  const StartWindow start = startWindowSize(area, stored.resolution);
  glutInitWindowSize(start.w, start.h);
  glutCreateWindow("Varnolt");
  windowReady = true;
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_EXIT);
  initOpenGL();
  glutDisplayFunc(display);
  glutTimerFunc(0, timer, 0);
}

namespace {

void hookPlaySound(Gameplay&, int cue) { playSound(cue); }

unsigned hookLoadTexture(Gameplay&, const std::string& file, int size, int mode, int alpha) {
  if (!windowReady) return 0;
  unsigned name = 0;
  glGenTextures(1, &name);
  loadTexture(file, name, size, mode, alpha != 0);
  return name;
}

void* hookLoadModel(Gameplay&, const std::string& file, float scale) { return structureModel(file, scale); }

void hookDrawScene(Gameplay&) {
  if (!windowReady || graphics == nullptr) return;
  drawScene(*graphics);
  // The renderer starts on the frame now, while the game step goes on with the simulation.
  glFlush();
  lastFramePhases.drawn = elapsedSeconds();
}

void hookSetButtonVisible(Gameplay& g, int id, bool visible) {
  if (g.gameMenu != nullptr) setButtonVisible(*g.gameMenu, id, visible);
}

void hookCreateGameMenu(Gameplay& g) {
  if (g.gameMenu == nullptr) g.gameMenu = new GameMenu(&g);
}

void hookSelectBuilding(Gameplay& g) {
  if (g.gameMenu == nullptr) return;
  g.gameMenu->pressedId = 0;
  selectBuilding(*g.gameMenu);
}

void hookLevelWon(Gameplay&) {
  // Opening a zone writes the file already; one write a win is enough.
  if (!unlockZones()) writePreferences();
}

void hookLevelLoaded(Gameplay& g) {
  if (graphics != nullptr && windowReady) buildTerrainMeshes(*graphics);
  loadBackground(g, g.zone);
}

std::filesystem::path fontPath() {
  std::filesystem::path p = platform::resourcePath(platform::Game::Varnolt, "DejaVuSans-Bold", "ttf");
  if (p.empty() && std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")) {
    p = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  }
  return p;
}

}  // namespace

GameHooks programHooks() {
  GameHooks h;
  h.playSound = hookPlaySound;
  h.loadTexture = hookLoadTexture;
  h.loadModel = hookLoadModel;
  h.drawScene = hookDrawScene;
  h.setButtonVisible = hookSetButtonVisible;
  h.createGameMenu = hookCreateGameMenu;
  h.selectBuilding = hookSelectBuilding;
  h.handleGameKeys = handleGameKeys;
  h.levelWon = hookLevelWon;
  h.levelLoaded = hookLevelLoaded;
  h.elapsedSeconds = elapsedSeconds;
  return h;
}

int varnoltMain(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  installStopSignals();
  if (const char* log = std::getenv("VARNOLT_FRAME_LOG")) frameLog = std::fopen(log, "w");
  initWindow(argc, argv);
  graphics = new Graphics();
  buildDisplayLists(*graphics);
  menu = new Menu();
  gameplay = new Gameplay({}, programHooks());
  if (!gameplay->tablesLoaded) {
    std::printf("The game's tables in \"%s\" could not be read; stopping\n", gameplay->resourceDir.string().c_str());
    return 1;
  }
  gameplay->graphics = graphics;
  gameplay->windowSize = cpv(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
  loadTextures(*gameplay);
  const std::filesystem::path font = fontPath();
  if (font.empty() || !initFont(gameplay->font, font.string().c_str(), 12)) {
    std::printf("The game font (DejaVuSans-Bold.ttf) could not be loaded; stopping\n");
    return 1;
  }
  initMenu(*menu, gameplay);
  loadPreview(*menu, 1, 1);
  setupGraphics(*graphics, gameplay, argc >= 2 ? argv[1] : "");
  gameplay->menu = menu;
  initSound();
  running = true;
  glutMainLoop();
  return 0;
}
