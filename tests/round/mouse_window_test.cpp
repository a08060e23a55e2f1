// The mouse plays a shot through the game window's real event pump, as the program runs it: each
// frame pumps the window's events into a new ViewInput (the program makes one per pump), runs one
// pass of the round and the interface's frame. The button swings exactly as the space bar does,
// however many frames lie between press and release; a release over a panel, outside the window
// or after a panel took the input lets go of the swing; nothing starts a swing by itself.
#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <cstring>

#include "platform/media/game_window.h"
#include "tests/round/round_fixture.h"
#include "view/input/ViewInput.h"
#include "view/round/round_constants.h"

using roundtest::Round;
using view::kSwingSpaceKey;

namespace {

constexpr int kSceneX = 200, kSceneY = 200;  // a place on the scene, away from every panel
constexpr int kPanelX = 500, kPanelY = 320;  // inside the panel the tests put up
constexpr int kFramesBeforePower = 30;       // between the first click's release and the second press

enum class Control { Mouse, SpaceBar };

class MouseThroughThePump : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::PixelFormatRequest wanted;
    wanted.width = 640;
    wanted.height = 400;
    wanted.title = "Tarnwick mouse test";
    std::string error;
    window = platform::GameWindow::open(wanted, nullptr, &error);
    ASSERT_NE(window, nullptr) << error;
    id = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    // The X server's own events for the new window pass before the test pushes its own.
    Round drain(0, 1, "mouse-pump-drain");
    for (int i = 0; i < 5; ++i) {
      pump(drain);
      SDL_Delay(10);
    }
  }

  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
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
  void motion(int x, int y, int dx, Uint32 state = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.state = state;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    push(e);
  }
  void space(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = id;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLK_SPACE;
    e.key.keysym.scancode = SDL_SCANCODE_SPACE;
    push(e);
    if (type != SDL_KEYDOWN) return;
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    t.text.windowID = id;
    std::strcpy(t.text.text, " ");
    push(t);
  }
  void press(Control c, int x = kSceneX, int y = kSceneY) {
    if (c == Control::Mouse)
      button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y);
    else
      space(SDL_KEYDOWN);
  }
  void release(Control c, int x = kSceneX, int y = kSceneY) {
    if (c == Control::Mouse)
      button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y);
    else
      space(SDL_KEYUP);
  }

  // The program's input for one pump: made afresh, as the program makes it.
  void pump(Round& r) {
    view::ViewInput input(*r.v);
    window->pumpEvents(input);
  }
  void frame(Round& r, int n = 1) {
    for (int i = 0; i < n; ++i) {
      pump(r);
      r.tick();
      window->beginUi();
      window->endUi();
    }
  }
  // A click: the press, `held` frames, the release; the frames run with the press waiting or
  // held (0: press and release reach the same pump).
  void click(Round& r, Control c, int held, int x = kSceneX, int y = kSceneY) {
    press(c, x, y);
    frame(r, held);
    release(c, x, y);
  }

  // A round on a flat course, mouse control on, no fly-by, at rest before its first swing.
  static std::unique_ptr<Round> round(const std::string& name) {
    std::srand(11);
    auto r = std::make_unique<Round>(0, 1, name);
    r->flatCourse(1);
    r->v->mouseControl = true;
    r->v->flyByOn = false;
    return r;
  }

  // Frames until the ball has left and come to rest (false when it never did).
  bool playOut(Round& r) {
    bool flew = false;
    for (int i = 0; i < 60 * 60; ++i) {
      pump(r);  // the ball's flight: no interface frames, which cost more than the passes
      r.tick();
      flew = flew || r.v->swingPhase == 3;
      if (flew && r.v->swingPhase == 0) return true;
    }
    return false;
  }

  // Nothing starts a swing by itself: `n` frames at rest with nothing pressed.
  void expectStaysAtRest(Round& r, int n) {
    for (int i = 0; i < n; ++i) {
      frame(r);
      ASSERT_EQ(r.v->swingPhase, 0) << "a swing started by itself " << i << " frames on";
      ASSERT_FALSE(r.v->keysDown[kSwingSpaceKey]);
    }
  }

  std::unique_ptr<platform::GameWindow> window;
  Uint32 id = 0;
};

struct Shot {
  float power = 0;
  VECTOR rest{};
  int swings = 0;
  std::string note;
};

}  // namespace

TEST_F(MouseThroughThePump, TheButtonSwingsAsTheSpaceBarDoesWhateverTheFramesBetweenPressAndRelease) {
  for (int held : {0, 1, 10, 60}) {
    Shot shots[2];
    for (Control c : {Control::SpaceBar, Control::Mouse}) {
      SCOPED_TRACE(std::string(c == Control::Mouse ? "mouse" : "space bar") + ", held " + std::to_string(held) +
                   " frames");
      auto r = round("mouse-pump-swing");
      frame(*r);
      click(*r, c, held);
      frame(*r);
      EXPECT_TRUE(r->v->inSwing);
      EXPECT_EQ(r->v->swingPhase, 1);
      EXPECT_FALSE(r->v->keysDown[kSwingSpaceKey]) << "the first click's release was lost";
      frame(*r, kFramesBeforePower);
      click(*r, c, held);
      frame(*r);
      EXPECT_GE(r->v->swingPhase, 2) << "the second click set no power";
      if (!playOut(*r)) {
        ADD_FAILURE() << "no shot was played";
        continue;
      }
      Shot& s = shots[c == Control::Mouse];
      s.power = r->v->shotPower;
      s.rest = r->v->ball[0];
      s.swings = r->v->swings[0];
      s.note = r->v->swingNote;
      EXPECT_EQ(s.swings, 1);
      EXPECT_GT(r->flat(s.rest, r->v->tee), 5.0f) << "the ball never went";
      expectStaysAtRest(*r, 150);
    }
    SCOPED_TRACE("held " + std::to_string(held) + " frames");
    EXPECT_GT(shots[1].power, 0.0f);
    EXPECT_FLOAT_EQ(shots[1].power, shots[0].power);
    EXPECT_FLOAT_EQ(shots[1].rest.x, shots[0].rest.x);
    EXPECT_FLOAT_EQ(shots[1].rest.z, shots[0].rest.z);
    EXPECT_EQ(shots[1].note, "");
  }
}

TEST_F(MouseThroughThePump, AReleaseAnywhereLetsGoOfTheSwingAndAPanelsClickNeverReachesTheRound) {
  window->addPanel("panel", [] {
    ImGui::SetNextWindowPos(ImVec2(420, 260));
    ImGui::SetNextWindowSize(ImVec2(180, 120));
    ImGui::Begin("Panel", nullptr, ImGuiWindowFlags_NoSavedSettings);
    ImGui::TextUnformatted("Par 4");
    ImGui::End();
  });
  struct Case {
    const char* where;
    int x, y;
  } cases[] = {
      {"over a panel", kPanelX, kPanelY},
      {"outside the window, left", -40, 200},
      {"outside the window, below", 300, 460},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.where);
    auto r = round("mouse-pump-release");
    frame(*r);
    press(Control::Mouse);
    frame(*r, 3);
    motion(k.x, k.y, k.x - kSceneX, SDL_BUTTON_LMASK);
    frame(*r, 3);
    release(Control::Mouse, k.x, k.y);
    frame(*r);
    EXPECT_EQ(r->v->swingPhase, 1);
    EXPECT_FALSE(r->v->keysDown[kSwingSpaceKey]) << "the release was lost";
    motion(kSceneX, kSceneY, kSceneX - k.x);
    frame(*r, kFramesBeforePower);
    click(*r, Control::Mouse, 2);
    frame(*r);
    EXPECT_GE(r->v->swingPhase, 2) << "the second click set no power";
    if (!playOut(*r)) {
      ADD_FAILURE() << "no shot was played";
      continue;
    }
    EXPECT_EQ(r->v->swings[0], 1);
    expectStaysAtRest(*r, 150);
  }

  // A click on the panel is the panel's: no swing starts, and its release is not the round's.
  auto r = round("mouse-pump-panel-click");
  motion(kPanelX, kPanelY, 0);
  frame(*r, 3);
  ASSERT_TRUE(window->uiWantsMouse());
  for (int held : {0, 2}) {
    click(*r, Control::Mouse, held, kPanelX, kPanelY);
    frame(*r, 2);
    EXPECT_FALSE(r->v->inSwing);
    EXPECT_FALSE(r->v->keysDown[kSwingSpaceKey]);
  }
}

TEST_F(MouseThroughThePump, AnAlertUpWhileTheButtonIsHeldLetsGoOfTheSwing) {
  auto r = round("mouse-pump-alert");
  frame(*r);
  press(Control::Mouse);
  frame(*r, 5);
  ASSERT_TRUE(r->v->inSwing);
  ASSERT_TRUE(r->v->keysDown[kSwingSpaceKey]);
  int answer = -1;
  window->alerts().show("Tarnwick", "What would you like to do?", {"Resume"}, [&](int b) { answer = b; });
  frame(*r, 3);
  EXPECT_FALSE(r->v->keysDown[kSwingSpaceKey]) << "the alert left the swing's button held";
  release(Control::Mouse);
  frame(*r, 2);
  auto* ui = dynamic_cast<platform::ImGuiAlerts*>(&window->alerts());
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(ui->press(0));
  frame(*r, 3);
  EXPECT_EQ(answer, 0);
  // The swing runs out (no power press came) and no other starts.
  for (int i = 0; i < 60 * 4 && r->v->inSwing; ++i) frame(*r);
  EXPECT_FALSE(r->v->inSwing);
  expectStaysAtRest(*r, 90);
}

TEST_F(MouseThroughThePump, RightDragAimsAndTheWheelChangesClubAcrossPumps) {
  auto r = round("mouse-pump-aim");
  frame(*r);
  r->v->yrot[0] = 0;
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, kSceneX, kSceneY);
  frame(*r, 2);
  motion(kSceneX + 10, kSceneY, 10, SDL_BUTTON_RMASK);
  frame(*r);
  const float turned = r->v->yrot[0];
  EXPECT_NE(turned, 0.0f);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, kSceneX + 10, kSceneY);
  frame(*r);
  EXPECT_FALSE(r->v->rightMouseIsDown);
  motion(kSceneX + 20, kSceneY, 10);
  frame(*r);
  EXPECT_FLOAT_EQ(r->v->yrot[0], turned) << "a move after the release still turned the aim";
  EXPECT_FALSE(r->v->inSwing);

  const int club = r->v->currentClub;
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.windowID = id;
  w.wheel.y = 1;
  w.wheel.preciseY = 1.0f;
  push(w);
  frame(*r);
  EXPECT_EQ(r->v->currentClub, (club + 1) % r->v->numberOfClubs);
}
