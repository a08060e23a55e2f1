// The golf game's window: an SDL2 window with an OpenGL compatibility context, full screen on the
// same window and context, the event pump that hands keys and the mouse to the game, and the Dear
// ImGui frame that panels and alerts draw in.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/alerts.h"
#include "platform/media/desktop_room.h"

namespace platform {

class UiFonts;

struct PixelFormatRequest {
  int colorBits = 32;
  int depthBits = 32;
  int samples = 0;
  bool stencil = true;
  bool fullScreen = false;
  int width = 1280;
  int height = 800;
  // Where the window's inside stands on the screen; kCentred: in the middle of the screen.
  static constexpr int kCentred = -0x7fff;
  int x = kCentred, y = kCentred;
  std::string title;
};
struct PixelFormatObtained {
  int depthBits = 0;
  int stencilBits = 0;
  int samples = 0;
  bool fullScreen = false;
};

// The formats to try, best first: the wanted one, then the depth stepped down 32->24->16 (stencil
// kept), and once every depth failed, the samples stepped down 8->4->2->0 with every depth again.
// Only steps at or below what was wanted appear; the rest of the request is copied unchanged.
std::vector<PixelFormatRequest> pixelFormatLadder(const PixelFormatRequest& wanted);  // depth 32->24->16 (stencil kept), samples 8->4->2->0

// One attempt at opening a format: true and *got filled when it opened; false and *error set when
// not. The real one creates the window and context; tests give a fake display.
using PixelFormatAttempt =
    std::function<bool(const PixelFormatRequest& format, PixelFormatObtained* got, std::string* error)>;
struct PixelFormatChoice {
  bool opened = false;
  PixelFormatRequest used;            // the rung that opened
  PixelFormatObtained obtained;       // what the display gave for it
  int attempts = 0;                   // rungs tried, the successful one included
  std::vector<std::string> failures;  // one line per failed rung: the format and the display's error
};
// Walks the ladder of `wanted` through `attempt` and stops at the first rung that opens.
PixelFormatChoice openFirstPixelFormat(const PixelFormatRequest& wanted, const PixelFormatAttempt& attempt);
// "depth 24, stencil 8, 4 samples, windowed": the report line for an obtained format.
std::string describePixelFormat(const PixelFormatObtained& got);
std::string describePixelFormat(const PixelFormatRequest& format);

// Modifier bits as the game reads them: one bit a modifier above the 16 bits of a key code, the
// layout the key handling and its tests use ("bit 17" is Shift). Ctrl is reported as the Command
// modifier, the one the game's shortcuts (Ctrl+Q) test.
constexpr unsigned kModifierCapsLock = 1u << 16;
constexpr unsigned kModifierShift = 1u << 17;
constexpr unsigned kModifierControl = 1u << 18;  // not produced: Ctrl is reported as Command
constexpr unsigned kModifierOption = 1u << 19;   // Alt
constexpr unsigned kModifierCommand = 1u << 20;  // Ctrl (or the Super/Windows key)

// Characters for keys that type none (arrows, function keys): codes from a private-use block of
// Unicode, so they never collide with a typed character.
constexpr int kCharUpArrow = 0xF700;
constexpr int kCharDownArrow = 0xF701;
constexpr int kCharLeftArrow = 0xF702;
constexpr int kCharRightArrow = 0xF703;
constexpr int kCharF1 = 0xF704;  // F1..F12 follow on: kCharF1 + n - 1
constexpr int kCharInsert = 0xF727;
constexpr int kCharDelete = 0xF728;  // forward delete
constexpr int kCharHome = 0xF729;
constexpr int kCharEnd = 0xF72B;
constexpr int kCharPageUp = 0xF72C;
constexpr int kCharPageDown = 0xF72D;
constexpr int kCharEscape = 0x1B;
constexpr int kCharReturn = 0x0D;
constexpr int kCharTab = 0x09;
constexpr int kCharBackspace = 0x7F;

// Mouse buttons: 0 left, 1 right, 2 middle, 3.. others.
class InputSink {  // what the window's event pump delivers to the game; only when no UI panel wants the input
 public:
  virtual ~InputSink() = default;
  // character: the typed character, case kept ('W' vs 'w'); keypad + - * map like the main keys;
  // keyCode: the SDL key code (SDL_Keycode) of the key; modifiers: the kModifier bits.
  virtual void keyDown(int character, int keyCode, unsigned modifiers) = 0;
  virtual void keyUp(int character, int keyCode, unsigned modifiers) = 0;
  virtual void mouseDown(int button, double x, double y) = 0;  // window points, origin top left
  virtual void mouseUp(int button, double x, double y) = 0;
  virtual void mouseMoved(double x, double y, double dx, double dy) = 0;  // also while dragging
  virtual void scrollWheel(double dx, double dy) = 0;  // dy > 0: wheel turned away from the player
  virtual void focusLost() = 0;  // release held keys
  // A key pressed with Ctrl (the Command modifier) held: offered first, whatever holds the
  // keyboard (a panel, an alert), so that the program's shortcuts work from anywhere. True when
  // it was taken; otherwise the key goes on as any other key.
  virtual bool shortcut(int character, int keyCode, unsigned modifiers) {
    (void)character;
    (void)keyCode;
    (void)modifiers;
    return false;
  }
};

// Esc and the panels: a panel tells, while it draws (between its Begin and End), what closes
// it. An Esc that no text field takes then closes what is in front: an open list or menu first,
// else the front-most panel that told its closing in the last frame. True when something closed
// (the key goes no further).
void escapeCloses(std::function<void()> close);
bool closeFrontWithEscape();

// Before the Begin of the panel `name`: keeps it within the game's window, at most the window's
// size less `margin` on each side (what it holds scrolls beyond that), and centres it when it
// first shows and whenever the window no longer holds it whole (the window was made smaller).
void fitNextPanel(const char* name, float margin = 8.0f);

class GameWindow {
 public:
  // The room a window has on the main screen (the whole screen, or the window manager's work
  // area less the frame); unknown when there is no display.
  static ScreenRoom screenRoom();
  // Opens the window walking the pixel-format ladder of `wanted`; reports the format obtained in
  // *got (when given) and the reason of a failure in *error. A failed open leaves nothing behind:
  // no window, no captured display, the cursor shown.
  static std::unique_ptr<GameWindow> open(const PixelFormatRequest& wanted, PixelFormatObtained* got,
                                          std::string* error);
  // The same, trying only the rungs `allow` lets through (tests: a display that refuses formats).
  static std::unique_ptr<GameWindow> open(const PixelFormatRequest& wanted, PixelFormatObtained* got,
                                          std::string* error,
                                          const std::function<bool(const PixelFormatRequest&)>& allow);
  // Full screen on the desktop's own mode, same window and context (display lists and textures
  // stay). Entering hides the cursor, leaving shows it and gives the window its size back; false
  // (and still windowed) when the display refuses.
  bool setFullScreen(bool on);  // same window and context
  // Multisampling with `samples` (below 2: none) from now on. A count other than the one asked
  // for last makes a new window and context at the same size and place; the new context shares
  // the old one's textures and display lists. False (and the window as it was) when no format
  // could be opened; *error then says why.
  bool useSamples(int samples, std::string* error = nullptr);
  bool isFullScreen() const;
  void drawableSize(int& w, int& h) const;  // never below 1 x 1, also while minimised
  void setSwapInterval(int interval);
  void makeCurrent();
  void swap();
  void showCursor(bool show);
  void setTitle(const std::string& title);
  // The window's size in points; afterwards the window stands centred in the screen's room, whole
  // when it fits. In full screen it becomes the size the window gets back when it leaves full
  // screen.
  void setSize(int width, int height);
  // Hands every waiting event to ImGui, and to `sink` what ImGui does not want: characters with
  // their case (the text typed with the key, else the key's own character), one key-down per
  // press, the key-up with the character of its key-down, and focusLost() when the window loses
  // focus or a panel or alert takes the keyboard. An Esc first closes the list, menu or panel in
  // front (closeFrontWithEscape) and reaches the game only when none is open. Keys with Ctrl go
  // to sink.shortcut() first, also while a panel or an alert holds the keyboard. While an alert
  // is up, Return and Esc answer it (ImGuiAlerts::keyPressed); only presses made after it came
  // up count, so the press that opened an alert never answers it, and a held key's repeats never
  // do. A mouse button pressed for the game is released to the game, wherever and however late
  // the release comes (over a panel, outside the window, after a panel took the input); a press
  // a panel took is released to no one. False when the close button was pressed.
  bool pumpEvents(InputSink& sink);  // false when the window's close button was pressed
  void beginUi();
  // Draws the panels (in the order added), then the alert in front, renders it all over the scene
  // and last runs the callbacks of alerts answered in this frame.
  void endUi();  // the Dear ImGui frame: begin before panels draw, end after (renders over the scene)
  AlertProvider& alerts();  // an ImGuiAlerts
  // A panel of the same name is replaced. Panels may add and remove panels while they draw.
  void addPanel(const std::string& name, std::function<void()> draw);  // drawn every frame between beginUi/endUi
  void removePanel(const std::string& name);
  ~GameWindow();  // gives the display back, shows the cursor

  // Additions.
  bool isMinimized() const;      // the game may skip drawing while true
  unsigned modifiers() const;    // the kModifier bits held now
  bool hasPanel(const std::string& name) const;
  bool uiWantsKeyboard() const;  // what the last pump saw of ImGui
  bool uiWantsMouse() const;
  const PixelFormatObtained& obtained() const;
  // Key-down events repeated by the keyboard are dropped unless this is set.
  void setKeyRepeat(bool on);
  // Drops the keys, buttons and pointer moves waiting to be pumped (those made while the program
  // could not answer, which would land where the pointer is now).
  void dropWaitingInput();
  // The interface's fonts: which face each character drawn came from.
  const UiFonts& uiFonts() const;

  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  struct Impl;

 private:
  explicit GameWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
