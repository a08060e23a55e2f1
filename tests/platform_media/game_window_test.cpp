// The game window under Xvfb with Mesa: format, full screen on the same context, the ImGui frame
// with an alert, and the event pump fed with SDL events pushed into its queue.
#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>

#include "platform/media/game_window.h"

namespace {

using platform::GameWindow;
using platform::PixelFormatObtained;
using platform::PixelFormatRequest;

struct Recorded {
  std::string what;
  int a = 0, b = 0;
  unsigned mods = 0;
  double x = 0, y = 0;
  bool operator==(const Recorded&) const = default;
};
void PrintTo(const Recorded& r, std::ostream* os) {
  *os << r.what << "(" << r.a << ", " << r.b << ", " << r.mods << ", " << r.x << ", " << r.y << ")";
}

class RecordingSink final : public platform::InputSink {
 public:
  std::vector<Recorded> got;
  void keyDown(int c, int code, unsigned m) override { got.push_back({"down", c, code, m}); }
  void keyUp(int c, int code, unsigned m) override { got.push_back({"up", c, code, m}); }
  void mouseDown(int b, double x, double y) override { got.push_back({"mouseDown", b, 0, 0, x, y}); }
  void mouseUp(int b, double x, double y) override { got.push_back({"mouseUp", b, 0, 0, x, y}); }
  void mouseMoved(double x, double y, double dx, double dy) override {
    if (dx == 0 && dy == 0) return;  // the X server's own pointer notices
    got.push_back({"moved", static_cast<int>(dx), static_cast<int>(dy), 0, x, y});
  }
  void scrollWheel(double dx, double dy) override { got.push_back({"wheel", 0, 0, 0, dx, dy}); }
  void focusLost() override { got.push_back({"focusLost"}); }
};

class GameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PixelFormatRequest wanted;  // what every game view asks for: depth 32 with a stencil
    wanted.width = 640;
    wanted.height = 400;
    wanted.samples = 4;
    wanted.title = "Tarnwick test";
    std::string error;
    window = GameWindow::open(wanted, &got, &error);
    ASSERT_NE(window, nullptr) << error;
    id = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    // Let the X server's own events for the new window pass before the test pushes its own.
    RecordingSink drain;
    for (int i = 0; i < 5; ++i) {
      window->pumpEvents(drain);
      SDL_Delay(10);
    }
  }

  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void key(Uint32 type, SDL_Keycode sym, SDL_Scancode sc, Uint16 mod = 0, const char* text = nullptr,
           bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = id;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    push(e);
    if (text) {
      SDL_Event t{};
      t.type = SDL_TEXTINPUT;
      t.text.windowID = id;
      std::strncpy(t.text.text, text, sizeof t.text.text - 1);
      push(t);
    }
  }
  void button(Uint32 type, Uint8 b, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = id;
    e.button.button = b;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }
  void frame() {
    window->beginUi();
    window->endUi();
    window->swap();
  }

  std::unique_ptr<GameWindow> window;
  PixelFormatObtained got;
  Uint32 id = 0;
};

TEST_F(GameWindowTest, OpensWindowedWithADepthBufferAndAStencil) {
  EXPECT_FALSE(window->isFullScreen());
  EXPECT_GE(got.depthBits, 16);
  EXPECT_GE(got.stencilBits, 1);
  EXPECT_FALSE(got.fullScreen);
  EXPECT_EQ(window->obtained().depthBits, got.depthBits);
  std::printf("obtained: %s\n", platform::describePixelFormat(got).c_str());
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  int w = 0, h = 0;
  window->drawableSize(w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 400);
  window->setSwapInterval(1);
  window->setTitle("Tarnwick: hole 1");
  window->showCursor(false);
  window->showCursor(true);
  EXPECT_FALSE(window->isMinimized());
}

TEST_F(GameWindowTest, FullScreenAndBackKeepTheContextAndItsDisplayLists) {
  SDL_GLContext before = SDL_GL_GetCurrentContext();
  GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
  glEndList();
  ASSERT_TRUE(window->setFullScreen(true));
  EXPECT_TRUE(window->isFullScreen());
  RecordingSink sink;
  window->pumpEvents(sink);
  int w = 0, h = 0;
  window->drawableSize(w, h);
  SDL_DisplayMode desktop{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  EXPECT_EQ(w, desktop.w);  // the whole screen
  EXPECT_EQ(h, desktop.h);
  frame();
  ASSERT_TRUE(window->setFullScreen(false));
  EXPECT_FALSE(window->isFullScreen());
  window->pumpEvents(sink);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), before);
  for (int i = 0; i < 50; ++i) {  // the X server answers the resize a moment later
    window->drawableSize(w, h);
    if (w == 640) break;
    SDL_Delay(10);
    window->pumpEvents(sink);
  }
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 400);
  EXPECT_TRUE(glIsList(list));
  glCallList(list);
  GLfloat clear[4] = {};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_FLOAT_EQ(clear[2], 0.75f);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  glDeleteLists(list, 1);
}

// Waits for the X server to answer a resize; the drawable size then.
static void settledSize(platform::GameWindow& window, int wantW, int& w, int& h) {
  RecordingSink sink;
  for (int i = 0; i < 50; ++i) {
    window.pumpEvents(sink);
    window.drawableSize(w, h);
    if (w == wantW) return;
    SDL_Delay(10);
  }
}

TEST_F(GameWindowTest, ANewSizeIsTakenAtOnceWindowedAndOnLeavingFullScreen) {
  int w = 0, h = 0;
  window->setSize(800, 500);
  settledSize(*window, 800, w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 500);
  ASSERT_TRUE(window->setFullScreen(true));
  window->setSize(720, 450);  // kept for the way back
  ASSERT_TRUE(window->setFullScreen(false));
  settledSize(*window, 720, w, h);
  EXPECT_EQ(w, 720);
  EXPECT_EQ(h, 450);
  window->setSize(0, 300);  // refused: the size stays
  settledSize(*window, 720, w, h);
  EXPECT_EQ(w, 720);
}

TEST_F(GameWindowTest, KeysArriveWithTheirCharacterCaseAndModifiers) {
  key(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W, KMOD_LSHIFT, "W");
  key(SDL_KEYUP, SDLK_w, SDL_SCANCODE_W, 0);  // Shift let go first: the key-up still says 'W'
  key(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W, 0, "w");
  key(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W, 0, "w", true);  // auto-repeat: dropped
  key(SDL_KEYUP, SDLK_w, SDL_SCANCODE_W);
  key(SDL_KEYDOWN, SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS);  // keypad without text
  key(SDL_KEYDOWN, SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 0, "-");
  key(SDL_KEYDOWN, SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY);
  key(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LSHIFT);
  key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  key(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL);  // Ctrl is Command; no text comes with it
  key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_CAPS, "A");
  key(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);  // types nothing
  key(SDL_KEYUP, SDLK_UP, SDL_SCANCODE_UP);                         // never went down
  RecordingSink sink;
  EXPECT_TRUE(window->pumpEvents(sink));
  using platform::kModifierCapsLock;
  using platform::kModifierCommand;
  using platform::kModifierShift;
  std::vector<Recorded> want = {
      {"down", 'W', SDLK_w, kModifierShift},
      {"up", 'W', SDLK_w, 0},
      {"down", 'w', SDLK_w, 0},
      {"up", 'w', SDLK_w, 0},
      {"down", '+', SDLK_KP_PLUS, 0},
      {"down", '-', SDLK_KP_MINUS, 0},
      {"down", '*', SDLK_KP_MULTIPLY, 0},
      {"down", platform::kCharLeftArrow, SDLK_LEFT, kModifierShift},
      {"down", 0x1B, SDLK_ESCAPE, 0},
      {"down", 'q', SDLK_q, kModifierCommand},
      {"down", 'A', SDLK_a, kModifierCapsLock},
  };
  EXPECT_EQ(sink.got, want);

  // Keys held when the window loses focus are released once; their key-ups come to nothing.
  sink.got.clear();
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.windowID = id;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(focus);
  key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A);
  key(SDL_KEYUP, SDLK_LEFT, SDL_SCANCODE_LEFT);
  EXPECT_TRUE(window->pumpEvents(sink));
  EXPECT_EQ(sink.got, (std::vector<Recorded>{{"focusLost"}}));
}

TEST_F(GameWindowTest, MouseAndWheelArriveAndTheCloseButtonIsReported) {
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 11, 21);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 6);
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.windowID = id;
  m.motion.x = 30;
  m.motion.y = 40;
  m.motion.xrel = -3;
  m.motion.yrel = 2;
  push(m);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 6);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 2);
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.windowID = id;
  w.wheel.y = 1;
  w.wheel.preciseY = 1.0f;
  push(w);
  w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  push(w);
  RecordingSink sink;
  EXPECT_TRUE(window->pumpEvents(sink));
  std::vector<Recorded> want = {
      {"mouseDown", 0, 0, 0, 10, 20}, {"mouseUp", 0, 0, 0, 11, 21}, {"mouseDown", 1, 0, 0, 5, 6},
      {"moved", -3, 2, 0, 30, 40},    {"mouseUp", 1, 0, 0, 5, 6},   {"mouseDown", 2, 0, 0, 1, 2},
      {"wheel", 0, 0, 0, 0, 1},       {"wheel", 0, 0, 0, 0, -1},
  };
  EXPECT_EQ(sink.got, want);

  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.windowID = id;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  push(close);
  EXPECT_FALSE(window->pumpEvents(sink));
  EXPECT_TRUE(window->pumpEvents(sink));
}

// A press the game had owns its release: it reaches the game however late it comes, also
// once a modal alert holds the input (after the game was told to let go), and when it is made
// outside the window. A press a panel took is released to no one.
TEST_F(GameWindowTest, APressTheGameHadOwnsItsRelease) {
  RecordingSink sink;
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100);
  window->pumpEvents(sink);
  frame();
  window->pumpEvents(sink);
  frame();
  window->alerts().show("Paused", "The game is paused.", {"Continue"}, [](int) {});
  frame();
  frame();
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 320, 200);
  window->pumpEvents(sink);
  ASSERT_TRUE(window->uiWantsMouse());
  EXPECT_EQ(sink.got, (std::vector<Recorded>{
                          {"mouseDown", 0, 0, 0, 100, 100}, {"focusLost"}, {"mouseUp", 0, 0, 0, 320, 200}}));

  // The alert's own click is not the game's, press nor release.
  sink.got.clear();
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 320, 200);
  window->pumpEvents(sink);
  frame();
  auto* ui = dynamic_cast<platform::ImGuiAlerts*>(&window->alerts());
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(ui->press(0));
  for (int i = 0; i < 3; ++i) frame();
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 320, 200);
  window->pumpEvents(sink);
  EXPECT_TRUE(sink.got.empty());

  // Released outside the window, many frames on.
  frame();
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 600, 380);
  window->pumpEvents(sink);
  for (int i = 0; i < 10; ++i) {
    frame();
    window->pumpEvents(sink);
  }
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 700, -30);
  window->pumpEvents(sink);
  EXPECT_EQ(sink.got,
            (std::vector<Recorded>{{"mouseDown", 1, 0, 0, 600, 380}, {"mouseUp", 1, 0, 0, 700, -30}}));
}

TEST_F(GameWindowTest, AnAlertTakesTheInputReleasesHeldKeysAndAnswersOnTheMainThread) {
  RecordingSink sink;
  key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, 0, "a");
  window->pumpEvents(sink);
  frame();
  ASSERT_EQ(sink.got.size(), 1u);

  int answer = -1;
  window->alerts().show("Paused", "The game is paused.", {"Continue", "Quit"}, [&](int b) { answer = b; });
  int drawn = 0;
  window->addPanel("score", [&] {
    ImGui::Begin("Score");
    ImGui::TextUnformatted("Par 72");
    ImGui::End();
    ++drawn;
  });
  frame();  // the alert is up from this frame on
  frame();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(drawn, 2);
  sink.got.clear();
  key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A);
  key(SDL_KEYDOWN, SDLK_s, SDL_SCANCODE_S, 0, "s");
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10);
  window->pumpEvents(sink);
  EXPECT_TRUE(window->uiWantsKeyboard());
  EXPECT_TRUE(window->uiWantsMouse());
  EXPECT_EQ(sink.got, (std::vector<Recorded>{{"focusLost"}}));  // nothing else reached the game
  EXPECT_EQ(answer, -1);

  // Enter answers with the first button, from the frame, on this thread.
  key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN);
  window->pumpEvents(sink);
  frame();
  key(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN);
  window->pumpEvents(sink);
  frame();
  EXPECT_EQ(answer, 0);
  frame();
  window->removePanel("score");
  EXPECT_FALSE(window->hasPanel("score"));
  frame();
  frame();
  EXPECT_EQ(drawn, 5);
  sink.got.clear();
  key(SDL_KEYDOWN, SDLK_d, SDL_SCANCODE_D, 0, "d");
  window->pumpEvents(sink);
  EXPECT_EQ(sink.got, (std::vector<Recorded>{{"down", 'd', SDLK_d, 0}}));

  // An alert answered from code closes its popup too: the mouse comes back to the game.
  auto* ui = dynamic_cast<platform::ImGuiAlerts*>(&window->alerts());
  ASSERT_NE(ui, nullptr);
  window->alerts().show("Quit?", "Save the round?", {"Save", "Don't save"}, [&](int b) { answer = b; });
  frame();
  EXPECT_TRUE(ui->press(1));
  frame();
  EXPECT_EQ(answer, 1);
  EXPECT_FALSE(ui->active());
  frame();
  frame();  // ImGui's hover lags one frame behind a window that closed
  sink.got.clear();
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 600, 380);  // away from the score panel, which is gone
  window->pumpEvents(sink);
  EXPECT_FALSE(window->uiWantsMouse());
  ASSERT_FALSE(sink.got.empty());
  EXPECT_EQ(sink.got.back().what, "mouseDown");
}

// The game's answer to Esc: the pause alert, shown from inside the key's own delivery, as the
// round does it; Ctrl+Q is offered as a shortcut.
class PausingSink final : public platform::InputSink {
 public:
  explicit PausingSink(GameWindow& w) : window_(w) {}
  int answer = -1, shown = 0, quits = 0, keys = 0;
  void keyDown(int c, int, unsigned) override {
    ++keys;
    if (c != platform::kCharEscape) return;
    ++shown;
    answer = -1;
    window_.alerts().show("Tarnwick", "What would you like to do?", {"Resume", "Quit", "Main Menu"},
                          [this](int b) { answer = b; });
  }
  void keyUp(int, int, unsigned) override {}
  void mouseDown(int, double, double) override {}
  void mouseUp(int, double, double) override {}
  void mouseMoved(double, double, double, double) override {}
  void scrollWheel(double, double) override {}
  void focusLost() override {}
  bool shortcut(int c, int, unsigned m) override {
    if (!(m & platform::kModifierCommand) || (c != 'q' && c != 'Q')) return false;
    ++quits;
    return true;
  }

 private:
  GameWindow& window_;
};

TEST_F(GameWindowTest, TheKeyThatOpensAnAlertNeverAnswersItAndReturnOrEscResumes) {
  // Each case: how the presses arrive (the opening Esc down and up in one pump or two, held so
  // that it repeats), then the key that answers, and the answer it gives.
  const struct {
    const char* name;
    bool upInSamePump, repeats;
    SDL_Keycode answerKey;
    SDL_Scancode answerCode;
    int answer;
  } cases[] = {
      {"tap, then Return", true, false, SDLK_RETURN, SDL_SCANCODE_RETURN, 0},
      {"press over two frames, then Esc", false, false, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0},
      {"held with repeats, then Esc", false, true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0},
      {"tap, then keypad Enter", true, false, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0},
  };
  auto* ui = dynamic_cast<platform::ImGuiAlerts*>(&window->alerts());
  ASSERT_NE(ui, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PausingSink sink(*window);
    key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    if (c.upInSamePump) key(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    window->pumpEvents(sink);
    frame();
    ASSERT_EQ(sink.shown, 1);
    if (c.repeats) {
      for (int i = 0; i < 3; ++i) {
        key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, nullptr, true);
        window->pumpEvents(sink);
        frame();
      }
    }
    if (!c.upInSamePump) {
      key(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
      window->pumpEvents(sink);
      frame();
    }
    frame();
    EXPECT_TRUE(ui->active()) << "the opening press answered the alert with " << sink.answer;
    EXPECT_EQ(sink.answer, -1);
    EXPECT_EQ(sink.shown, 1);  // and no key under the alert reached the game
    key(SDL_KEYDOWN, c.answerKey, c.answerCode);
    key(SDL_KEYUP, c.answerKey, c.answerCode);
    window->pumpEvents(sink);
    frame();
    EXPECT_EQ(sink.answer, c.answer);
    EXPECT_FALSE(ui->active());
    frame();
  }
}

TEST_F(GameWindowTest, EscAnswersWhatCancelsAndCtrlQReachesTheGameUnderAnAlert) {
  EXPECT_EQ(platform::ImGuiAlerts::cancelButton({"Resume", "Quit", "Main Menu"}), 0);
  EXPECT_EQ(platform::ImGuiAlerts::cancelButton({"No", "Yes"}), 0);
  EXPECT_EQ(platform::ImGuiAlerts::cancelButton({"View Website", "Close"}), 1);
  EXPECT_EQ(platform::ImGuiAlerts::cancelButton({"Keep Playing", "Quit Anyway"}), 0);
  EXPECT_EQ(platform::ImGuiAlerts::cancelButton({"OK"}), 0);

  PausingSink sink(*window);
  int answer = -1;
  window->alerts().show("Your settings were set aside", "...", {"OK"}, [&](int b) { answer = b; });
  frame();
  frame();
  key(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL);
  key(SDL_KEYUP, SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL);
  key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, 0, "a");
  window->pumpEvents(sink);
  frame();
  EXPECT_EQ(sink.quits, 1);
  EXPECT_EQ(sink.keys, 0);  // other keys stay with the alert
  EXPECT_EQ(answer, -1);
  key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A);
  key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  window->pumpEvents(sink);
  frame();
  EXPECT_EQ(answer, 0);
  // With nothing over the game, Ctrl+Q is still taken as the shortcut, not as a key.
  key(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  key(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL);
  window->pumpEvents(sink);
  EXPECT_EQ(sink.quits, 2);
  EXPECT_EQ(sink.keys, 0);
}

// Esc closes what is in front, one thing a press: the open list first, then the front-most of
// two panels, then the other; only with nothing open does it reach the game (which pauses).
TEST_F(GameWindowTest, EscClosesTheListOrPanelInFrontBeforeTheGameSeesIt) {
  RecordingSink sink;
  bool listWanted = true;
  for (const char* name : {"Back Panel", "Front Panel"}) {
    window->addPanel(name, [this, name, &listWanted] {
      ImGui::SetNextWindowSize(ImVec2(200, 120), ImGuiCond_Always);
      if (ImGui::Begin(name)) {
        platform::escapeCloses([this, name] { window->removePanel(name); });
        if (listWanted && std::strcmp(name, "Front Panel") == 0) {
          ImGui::OpenPopup("list");
          listWanted = false;
        }
        if (ImGui::BeginPopup("list")) {
          ImGui::TextUnformatted("an item");
          ImGui::EndPopup();
        }
      }
      ImGui::End();
    });
  }
  frame();
  frame();
  auto esc = [&] {
    key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    key(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    window->pumpEvents(sink);
    frame();
  };
  ASSERT_TRUE(ImGui::IsPopupOpen("list", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel));
  esc();
  EXPECT_FALSE(ImGui::IsPopupOpen("list", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel));
  EXPECT_TRUE(window->hasPanel("Front Panel"));
  esc();
  EXPECT_FALSE(window->hasPanel("Front Panel"));
  EXPECT_TRUE(window->hasPanel("Back Panel"));
  esc();
  EXPECT_FALSE(window->hasPanel("Back Panel"));
  EXPECT_TRUE(sink.got.empty()) << "no Esc reached the game while something was open";
  esc();
  ASSERT_EQ(sink.got.size(), 2u);
  EXPECT_EQ(sink.got[0], (Recorded{"down", 0x1B, SDLK_ESCAPE, 0}));
  EXPECT_EQ(sink.got[1], (Recorded{"up", 0x1B, SDLK_ESCAPE, 0}));
}

TEST_F(GameWindowTest, TheInterfaceSeesThePointerWhereItsEventsPutIt) {
  // A pointer that moved over a menu item hovers it, focus or not: the item's submenu opens on
  // hover only when the interface knows where the pointer is.
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.windowID = id;
  m.motion.x = 123;
  m.motion.y = 45;
  push(m);
  RecordingSink sink;
  window->pumpEvents(sink);
  window->beginUi();
  EXPECT_FLOAT_EQ(ImGui::GetIO().MousePos.x, 123.0f);
  EXPECT_FLOAT_EQ(ImGui::GetIO().MousePos.y, 45.0f);
  window->endUi();
}

TEST_F(GameWindowTest, AnAlertAnswerMayCloseTheWindow) {
  window->alerts().show("Error", "The course could not be loaded.", {"OK"}, [&](int) { window.reset(); });
  frame();
  key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN);
  RecordingSink sink;
  for (int i = 0; i < 5 && window; ++i) {
    window->pumpEvents(sink);
    window->beginUi();
    window->endUi();
  }
  EXPECT_EQ(window, nullptr);
}

TEST_F(GameWindowTest, AMinimisedWindowNeverReportsAZeroSize) {
  SDL_MinimizeWindow(SDL_GL_GetCurrentWindow());
  RecordingSink sink;
  for (int i = 0; i < 3; ++i) {
    window->pumpEvents(sink);
    frame();
  }
  int w = 0, h = 0;
  window->drawableSize(w, h);
  EXPECT_GE(w, 1);
  EXPECT_GE(h, 1);
  SDL_RestoreWindow(SDL_GL_GetCurrentWindow());
}

TEST(GameWindow, RepeatedWindowsOpenAndCloseCleanly) {
  for (int i = 0; i < 3; ++i) {
    PixelFormatRequest wanted;
    wanted.width = 320;
    wanted.height = 200;
    wanted.fullScreen = i == 1;
    PixelFormatObtained got;
    std::string error;
    auto window = GameWindow::open(wanted, &got, &error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_EQ(got.fullScreen, wanted.fullScreen);
    EXPECT_EQ(window->isFullScreen(), wanted.fullScreen);
    window->beginUi();
    window->endUi();
    window->swap();
  }
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST(GameWindow, AnOpenThatFindsNoFormatLeavesNothingBehindAndTheCursorShown) {
  PixelFormatRequest wanted;
  wanted.fullScreen = true;
  wanted.samples = 2;
  int tried = 0;
  PixelFormatObtained got;
  std::string error;
  SDL_ShowCursor(SDL_DISABLE);
  auto window = GameWindow::open(wanted, &got, &error, [&](const PixelFormatRequest&) {
    ++tried;
    return false;
  });
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(tried, 6);
  EXPECT_NE(error.find("depth 16, stencil, no multisampling, full screen: refused"), std::string::npos) << error;
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
}

TEST(GameWindow, ClosingAFullScreenWindowWithTheCursorHiddenGivesBothBack) {
  PixelFormatRequest wanted;
  wanted.depthBits = 24;
  std::string error;
  PixelFormatObtained got;
  // Only a format with depth 16 is let through: the window still opens, one rung down.
  auto window = GameWindow::open(wanted, &got, &error, [](const PixelFormatRequest& f) { return f.depthBits == 16; });
  ASSERT_NE(window, nullptr) << error;
  EXPECT_GE(got.depthBits, 16);
  ASSERT_TRUE(window->setFullScreen(true));
  window->showCursor(false);
  window.reset();
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
}

}  // namespace
