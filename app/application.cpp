#include "app/application.h"

#include <GL/gl.h>
#include <imgui.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <thread>

#include "app/ui/panels.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "view/gl/GLRenderer.h"
#include "view/input/ViewInput.h"

namespace app {

namespace {

std::atomic<bool> quitRequested{false};

// The view's input while a round runs; Ctrl+Q quits from anywhere, also while a panel or an
// alert holds the keyboard.
class GameInput final : public platform::InputSink {
 public:
  GameInput(controller& c, bool& quit) : c_(c), quit_(quit) {}
  bool shortcut(int character, int, unsigned modifiers) override {
    if (!isQuitShortcut(character, modifiers)) return false;
    quit_ = true;
    return true;
  }
  void keyDown(int character, int keyCode, unsigned modifiers) override {
    if (auto* in = input()) in->keyDown(character, keyCode, modifiers);
  }
  void keyUp(int character, int keyCode, unsigned modifiers) override {
    if (auto* in = input()) in->keyUp(character, keyCode, modifiers);
  }
  void mouseDown(int button, double x, double y) override {
    if (auto* in = input()) in->mouseDown(button, x, y);
  }
  void mouseUp(int button, double x, double y) override {
    if (auto* in = input()) in->mouseUp(button, x, y);
  }
  void mouseMoved(double x, double y, double dx, double dy) override {
    if (auto* in = input()) in->mouseMoved(x, y, dx, dy);
  }
  void scrollWheel(double dx, double dy) override {
    if (auto* in = input()) in->scrollWheel(dx, dy);
  }
  void focusLost() override {
    if (auto* in = input()) in->focusLost();
  }

 private:
  view::ViewInput* input() {
    view::glView* v = c_.renderTimer ? c_.gameView.get() : nullptr;
    if (v != bound_) {
      bound_ = v;
      input_ = v ? std::make_unique<view::ViewInput>(*v) : nullptr;
    }
    return input_.get();
  }
  controller& c_;
  bool& quit_;
  view::glView* bound_ = nullptr;
  std::unique_ptr<view::ViewInput> input_;
};

}  // namespace

void requestQuit() { quitRequested = true; }

bool isQuitShortcut(int character, unsigned modifiers) {
  return (modifiers & platform::kModifierCommand) && (character == 'q' || character == 'Q' || character == 17);
}

std::unique_ptr<Application> Application::open(platform::UserDefaults& defaults, std::string* error) {
  std::unique_ptr<Application> app(new Application());
  app->sounds_ = platform::openSoundBank();
  app->music_ = platform::openMusicPlayer();
  // The window is opened at the stored size with the stored anti-aliasing (checked here too),
  // whole on the screen: a fresh profile takes the largest size the screen has room for, and a
  // stored size without room is shown at that size (the setting is kept).
  const platform::ScreenRoom room = platform::GameWindow::screenRoom();
  view::GameOptions o;
  const WindowSize stored{defaults.integerForKey("resX"), defaults.integerForKey("resY")};
  const WindowSize shown = usableWindowSize(stored.w, stored.h) ? shownWindowSize(room, stored).size
                                                                  : largestFittingWindowSize(room);
  o.frameWidth = shown.w;
  o.frameHeight = shown.h;
  const int fsaa = defaults.integerForKey("FSAA");
  o.FSAA = (fsaa == 2 || fsaa == 4 || fsaa == 8) ? fsaa : 1;
  platform::PixelFormatRequest request = view::glView::createPixelFormat(o);
  request.title = "Tarnwick";
  if (room.known()) placeInRoom(room, shown.w, shown.h, request.x, request.y);
  platform::logLine("Screen room for the window: %d x %d%s; the window is %d x %d", room.w, room.h,
                    room.managed ? " (work area)" : "", shown.w, shown.h);
  platform::PixelFormatObtained got;
  app->window_ = platform::GameWindow::open(request, &got, error);
  if (!app->window_) return nullptr;
  platform::logLine("Pixel format: %s", platform::describePixelFormat(got).c_str());
  app->renderer_ = std::make_unique<view::GLRenderer>();
  ui::applyGameStyle();
  Application* self = app.get();
  ControllerEnvironment env{defaults,      app->clock_,   *app->sounds_,
                            *app->music_,  app->window_->alerts(), *app->renderer_,
                            app->window_.get(), platform::resourceDir(platform::Game::Tarnwick),
                            UINT64_MAX, 0, nullptr};
  env.terminate = [self] { self->quitAsked_ = true; };
  app->controller_ = std::make_unique<controller>(env);
  app->controller_->screenRoom = room;
  app->front_ = std::make_unique<FrontScreen>(platform::dataDir(platform::Game::Tarnwick) / "Front Screen.png");
  app->controller_->awakeFromNib();
  app->controller_->mainWindow.show();
  app->tellSetAsideStore(defaults);
  app->nextTick_ = app->clock_.seconds();
  return app;
}

void Application::tellSetAsideStore(const platform::UserDefaults& defaults) {
  if (defaults.unusableReason().empty()) return;
  const std::string file = defaults.path().string();
  std::string message = "Your settings file " + file + " could not be used (" + defaults.unusableReason() + ").\n\n";
  if (!defaults.setAsidePath().empty()) {
    message += "It was moved aside unchanged as " + defaults.setAsidePath().string() +
               ", and the game started with its default settings. Until it is back, your options, player "
               "names, statistics, round logs, local high scores and any saved round are not shown.\n\n"
               "To get them back: quit the game, mend that file (or restore it from a backup) and rename it to " +
               defaults.path().filename().string() + ", replacing the new one.";
  } else {
    message += "It could not be moved aside either, and the game started with its default settings: your "
               "options, player names, statistics, local high scores and any saved round are not shown. The "
               "file is left where it is; make it readable again and restart the game to get them back.";
  }
  window_->alerts().show("Your settings were set aside", message, {"OK"}, nullptr);
}

Application::~Application() {
  if (!ended_) quit();
  // The views and the renderer go while the context is still there.
  controller_.reset();
  if (window_) window_->makeCurrent();
  front_.reset();
  renderer_.reset();
}

void Application::quit() {
  if (ended_) return;
  ended_ = true;
  controller_->applicationWillTerminate();
  controller_->finishOnline();
}

bool Application::quitOrTell(bool fromSignal) {
  // A signal asks for an end without a person at the screen, and a player who was told chose to
  // quit: the console says what could not be saved.
  if (fromSignal || quitConfirmed_ || quitAlertUp_) {
    quit();
    if (!controller_->quitSaveProblem.empty()) std::fprintf(stderr, "%s\n", controller_->quitSaveProblem.c_str());
    return true;
  }
  // The round is saved first while everything still runs, so that a failure can be told and
  // the player can choose to play on (and free the disk) rather than lose the round.
  if (controller_->saveForQuit()) {
    quit();
    return true;
  }
  quitAsked_ = false;
  quitAlertUp_ = true;
  window_->alerts().show(controller_->quitSaveTitle,
                         controller_->quitSaveProblem + "\n\nQuitting now loses what was not saved.",
                         {"Keep Playing", "Quit Anyway"}, [this](int button) {
                           quitAlertUp_ = false;
                           if (button == 1) {
                             quitConfirmed_ = true;
                             quitAsked_ = true;
                           }
                         });
  return false;
}

void Application::drawBackground() {
  int w = 1, h = 1;
  window_->drawableSize(w, h);
  glViewport(0, 0, w, h);
  glClearColor(0.09f, 0.25f, 0.12f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // The first time the main menu shows, its picture is loaded, or drawn when there is none yet.
  if (!front_->tried() && controller_->mainWindow.visible) {
    front_->prepare(*window_, *renderer_);
    window_->dropWaitingInput();  // what was pressed while the picture was drawn is not the menu's
    glViewport(0, 0, w, h);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
  front_->draw(w, h);
}

bool Application::step() {
  if (ended_) return false;
  controller& c = *controller_;
  GameInput sink(c, quitAsked_);
  if (!window_->pumpEvents(sink)) quitAsked_ = true;  // the close button is Quit
  if (quitRequested) quitAsked_ = true;
  if (quitAsked_ && quitOrTell(quitRequested)) return false;
  window_->makeCurrent();
  const double now = clock_.seconds();
  c.onlineTick();  // answers of the score server, on the main thread
  c.keepTryingStore();  // a finished round that could not be written yet
  const bool inRound = c.renderTimer && c.gameView;
  if (now >= nextTick_) {
    nextTick_ += kRenderInterval;
    if (nextTick_ < now) nextTick_ = now + kRenderInterval;  // late: no burst of catch-up ticks
    c.updateGLView();
    c.releasePendingView();
  }
  if (!inRound || !c.gameView) drawBackground();
  window_->beginUi();
  // Where the pointer is in this frame: a click that lands at the top edge together with the
  // pointer finds the menu bar there.
  const float mouseY = ImGui::GetCurrentContext() ? ImGui::GetIO().MousePos.y : -1.0f;
  ui::PanelActions actions;
  ui::drawPanels(c, actions, mouseY >= 0.0f && mouseY < static_cast<float>(view::kMenuBarStrip));
  if (!c.gameView) drawRoundNameBox(c);  // a round the score server refused for its name
  window_->endUi();
  // The pause alert's "Quit" (answered in this frame) takes the same way as Ctrl+Q: the round is
  // saved first.
  if (c.gameView && c.gameView->quitRequested) {
    c.gameView->quitRequested = false;
    quitAsked_ = true;
  }
  if (observer_) observer_();
  window_->swap();
  c.releasePendingView();
  if ((actions.quit || quitAsked_) && quitOrTell(quitRequested)) return false;
  return true;
}

int Application::run() {
  while (step()) {
    const double wait = nextTick_ - clock_.seconds();
    if (wait > 0.0005) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
  return 0;
}

}  // namespace app
