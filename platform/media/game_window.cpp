// The SDL2 window with its OpenGL compatibility context, the event pump and the Dear ImGui frame.
#include "platform/media/game_window.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "platform/media/ui_fonts.h"
#include "platform/media/ui_text_capture.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Pixel formats

std::vector<PixelFormatRequest> pixelFormatLadder(const PixelFormatRequest& wanted) {
  std::vector<int> samples{wanted.samples};
  if (wanted.samples >= 2) {
    for (int s : {8, 4, 2})
      if (s < wanted.samples) samples.push_back(s);
    samples.push_back(0);
  }
  std::vector<int> depths{wanted.depthBits};
  for (int d : {24, 16})
    if (d < wanted.depthBits) depths.push_back(d);
  std::vector<PixelFormatRequest> ladder;
  for (int s : samples) {
    for (int d : depths) {
      PixelFormatRequest r = wanted;
      r.samples = s;
      r.depthBits = d;
      ladder.push_back(r);
    }
  }
  return ladder;
}

PixelFormatChoice openFirstPixelFormat(const PixelFormatRequest& wanted, const PixelFormatAttempt& attempt) {
  PixelFormatChoice choice;
  for (const PixelFormatRequest& rung : pixelFormatLadder(wanted)) {
    ++choice.attempts;
    PixelFormatObtained got;
    std::string error;
    if (attempt(rung, &got, &error)) {
      choice.opened = true;
      choice.used = rung;
      choice.obtained = got;
      return choice;
    }
    choice.failures.push_back(describePixelFormat(rung) + ": " + (error.empty() ? "refused" : error));
  }
  return choice;
}

namespace {
std::string samplesText(int samples) {
  return samples >= 2 ? std::to_string(samples) + " samples" : std::string("no multisampling");
}
}  // namespace

std::string describePixelFormat(const PixelFormatObtained& got) {
  return "depth " + std::to_string(got.depthBits) + ", stencil " + std::to_string(got.stencilBits) + ", " +
         samplesText(got.samples) + ", " + (got.fullScreen ? "full screen" : "windowed");
}

std::string describePixelFormat(const PixelFormatRequest& format) {
  return "depth " + std::to_string(format.depthBits) + (format.stencil ? ", stencil" : ", no stencil") + ", " +
         samplesText(format.samples) + ", " + (format.fullScreen ? "full screen" : "windowed");
}

// ---------------------------------------------------------------------------------------------
// Keys

namespace {

// The clipboard and the interface's boxes: what is pasted goes to the box past the interface
// library (pasteForBox), which cuts it as it cuts typed text and keeps its characters beyond
// U+FFFF; what is copied gives back those the box held as stand-ins (typedText).
void holdClipboardText() {
  ImGuiIO& io = ImGui::GetIO();
  io.GetClipboardTextFn = [](void*) -> const char* {
    char* text = SDL_GetClipboardText();
    const char* handed = pasteForBox(text ? text : "");
    SDL_free(text);
    return handed;
  };
  io.SetClipboardTextFn = [](void*, const char* text) { SDL_SetClipboardText(typedText(text ? text : "").c_str()); };
  io.ClipboardUserData = nullptr;
}

unsigned modifierBits(Uint16 mod) {
  unsigned m = 0;
  if (mod & KMOD_SHIFT) m |= kModifierShift;
  if (mod & KMOD_CAPS) m |= kModifierCapsLock;
  if (mod & (KMOD_CTRL | KMOD_GUI)) m |= kModifierCommand;
  if (mod & KMOD_ALT) m |= kModifierOption;
  return m;
}

// The character of a key that types none (arrows, Esc, function keys...), 0 for the others.
int specialCharacter(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_UP: return kCharUpArrow;
    case SDLK_DOWN: return kCharDownArrow;
    case SDLK_LEFT: return kCharLeftArrow;
    case SDLK_RIGHT: return kCharRightArrow;
    case SDLK_ESCAPE: return kCharEscape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_RETURN2: return kCharReturn;
    case SDLK_TAB: return kCharTab;
    case SDLK_BACKSPACE: return kCharBackspace;
    case SDLK_DELETE: return kCharDelete;
    case SDLK_INSERT: return kCharInsert;
    case SDLK_HOME: return kCharHome;
    case SDLK_END: return kCharEnd;
    case SDLK_PAGEUP: return kCharPageUp;
    case SDLK_PAGEDOWN: return kCharPageDown;
    default: break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return kCharF1 + (sym - SDLK_F1);
  return 0;
}

// The character a key types when no text arrives with it (Ctrl held, say): the key's own
// character, upper case for a letter with Shift or Caps Lock; keypad keys like the main keys.
int fallbackCharacter(SDL_Keycode sym, Uint16 mod) {
  switch (sym) {
    case SDLK_KP_PLUS: return '+';
    case SDLK_KP_MINUS: return '-';
    case SDLK_KP_MULTIPLY: return '*';
    case SDLK_KP_DIVIDE: return '/';
    case SDLK_KP_PERIOD: return '.';
    case SDLK_KP_EQUALS: return '=';
    default: break;
  }
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return '1' + (sym - SDLK_KP_1);
  if (sym == SDLK_KP_0) return '0';
  if (sym >= 0x20 && sym < 0x7F) {
    bool upper = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
    if (sym >= 'a' && sym <= 'z' && upper) return sym - 'a' + 'A';
    return sym;
  }
  return 0;
}

// The first character of UTF-8 text as one 16-bit code (0 when there is none or it is beyond).
int firstCharacter(const char* text) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  if (!s[0]) return 0;
  if (s[0] < 0x80) return s[0];
  if ((s[0] & 0xE0) == 0xC0 && (s[1] & 0xC0) == 0x80) return ((s[0] & 0x1F) << 6) | (s[1] & 0x3F);
  if ((s[0] & 0xF0) == 0xE0 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80)
    return ((s[0] & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F);
  return 0;
}

int mouseButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return sdlButton - 1;
  }
}

// SDL video is started once per program and stopped at exit: starting it again after it was
// stopped does not always find the X display.
bool startVideo(std::string* error) {
  static const bool started = [] {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    std::atexit(SDL_Quit);
    return true;
  }();
  if (!started && error) *error = std::string("no display: ") + SDL_GetError();
  return started;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Esc and the panels

namespace {

struct EscapeClosing {
  ImGuiContext* context = nullptr;
  ImGuiID window = 0;  // the panel's root window
  int frame = 0;       // the frame it was drawn in
  std::function<void()> close;
};

std::vector<EscapeClosing>& escapeClosings() {
  static std::vector<EscapeClosing> closings;
  return closings;
}

}  // namespace

void escapeCloses(std::function<void()> close) {
  ImGuiContext* context = ImGui::GetCurrentContext();
  if (context == nullptr || ImGui::GetCurrentWindowRead() == nullptr) return;
  const ImGuiID window = ImGui::GetCurrentWindowRead()->RootWindow->ID;
  const int frame = context->FrameCount;
  auto& all = escapeClosings();
  // Only what was drawn in this frame or the last one is kept (a later frame than this one is
  // of an earlier interface made at the same address).
  all.erase(std::remove_if(all.begin(), all.end(),
                           [&](const EscapeClosing& e) {
                             return e.context == context &&
                                    (e.window == window || e.frame < frame - 1 || e.frame > frame);
                           }),
            all.end());
  all.push_back(EscapeClosing{context, window, frame, std::move(close)});
}

bool closeFrontWithEscape() {
  ImGuiContext* context = ImGui::GetCurrentContext();
  if (context == nullptr) return false;
  ImGuiContext& g = *context;
  // A list or a menu (with its submenus) closes first; an alert's modal is answered elsewhere.
  for (int level = 0; level < g.OpenPopupStack.Size; ++level) {
    const ImGuiWindow* popup = g.OpenPopupStack[level].Window;
    if (popup != nullptr && (popup->Flags & ImGuiWindowFlags_Modal)) continue;
    ImGui::ClosePopupToLevel(level, true);
    return true;
  }
  // Then the front-most panel drawn in the last frame that told what closes it.
  std::vector<EscapeClosing>& all = escapeClosings();
  for (int i = g.Windows.Size - 1; i >= 0; --i) {
    const ImGuiWindow* w = g.Windows[i];
    if (!w->Active || w->Hidden || w->RootWindow != w) continue;
    for (const EscapeClosing& e : all) {
      if (e.context != context || e.window != w->ID || e.frame != g.FrameCount || !e.close) continue;
      const std::function<void()> close = e.close;  // the closing may tell a new one
      close();
      return true;
    }
  }
  return false;
}

void fitNextPanel(const char* name, float margin) {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  const ImVec2 room(std::max(vp->WorkSize.x - 2 * margin, 1.0f), std::max(vp->WorkSize.y - 2 * margin, 1.0f));
  ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), room);
  const ImGuiWindow* w = ImGui::FindWindowByName(name);
  const bool whole = w != nullptr && w->WasActive && w->Pos.x >= vp->WorkPos.x && w->Pos.y >= vp->WorkPos.y &&
                     w->Pos.x + w->Size.x <= vp->WorkPos.x + vp->WorkSize.x &&
                     w->Pos.y + w->Size.y <= vp->WorkPos.y + vp->WorkSize.y;
  if (!whole)
    ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x + vp->WorkSize.x * 0.5f, vp->WorkPos.y + vp->WorkSize.y * 0.5f),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
}

// ---------------------------------------------------------------------------------------------
// The window

struct GameWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // Contexts replaced when the sample count changed. They stay until the window closes: a
  // software renderer's shared textures keep waiting on the context that last drew with them,
  // and an upload into one hangs for good once that context is deleted.
  std::vector<SDL_GLContext> retired;
  ImGuiContext* ui = nullptr;
  std::unique_ptr<UiFonts> fonts;  // of ui's atlas
  bool uiBackendsUp = false;
  bool inFrame = false;
  bool fullScreen = false;
  int windowedWidth = 0, windowedHeight = 0;  // the size to go back to from full screen
  bool keyRepeat = false;
  bool uiHadKeyboard = false;
  bool uiHadMouse = false;
  PixelFormatObtained obtained;
  PixelFormatRequest request;  // what was asked for when the window was (last) made
  ImGuiAlerts alerts;
  std::vector<std::pair<std::string, std::function<void()>>> panels;
  std::map<SDL_Scancode, int> heldKeys;  // key -> character given with its key-down
  unsigned mouseButtonsToGame = 0;       // buttons whose press reached the game
  // Where the pointer is, from the window's own pointer events. The interface takes it from
  // here: the backend asks the system only while the window holds the keyboard or the pointer
  // focus, and sees no pointer at all otherwise (no hover, so no submenu opens and a click can
  // fall on nothing).
  bool pointerKnown = false;
  float pointerX = 0, pointerY = 0;

  ~Impl() {
    fonts.reset();
    if (ui) {
      ImGui::SetCurrentContext(ui);
      if (uiBackendsUp) {
        if (window && context) SDL_GL_MakeCurrent(window, context);
        ImGui_ImplOpenGL2_Shutdown();
        ImGui_ImplSDL2_Shutdown();
      }
      ImGui::DestroyContext(ui);
    }
    if (context) {
      SDL_GL_MakeCurrent(window, nullptr);
      SDL_GL_DeleteContext(context);
    }
    for (SDL_GLContext old : retired) SDL_GL_DeleteContext(old);
    retired.clear();
    if (window) {
      if (fullScreen) SDL_SetWindowFullscreen(window, 0);
      SDL_DestroyWindow(window);
    }
    SDL_ShowCursor(SDL_ENABLE);
  }

  void useUi() const {
    if (ui) ImGui::SetCurrentContext(ui);
  }

  bool ours(Uint32 windowId) const { return windowId == 0 || windowId == SDL_GetWindowID(window); }
  void notePointer(int x, int y) {
    pointerKnown = true;
    pointerX = static_cast<float>(x);
    pointerY = static_cast<float>(y);
  }
};

namespace {

// The real attempt: sets SDL's GL attributes for the format, creates the window and its context.
// `share`: the new context shares textures and display lists with the one current now.
bool tryFormat(const PixelFormatRequest& f, GameWindow::Impl& impl, PixelFormatObtained* got, std::string* error,
               bool share = false) {
  SDL_GL_ResetAttributes();
  if (share) SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  int channel = f.colorBits >= 24 ? 8 : 5;
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, f.colorBits >= 24 ? 8 : 6);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, f.depthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, f.stencil ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, f.samples >= 2 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, f.samples >= 2 ? f.samples : 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (f.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int w = std::max(f.width, 1), h = std::max(f.height, 1);
  const int x = f.x == PixelFormatRequest::kCentred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : f.x;
  const int y = f.y == PixelFormatRequest::kCentred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : f.y;
  SDL_Window* window = SDL_CreateWindow(f.title.c_str(), x, y, w, h, flags);
  if (!window) {
    *error = SDL_GetError();
    return false;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    *error = SDL_GetError();
    SDL_DestroyWindow(window);
    return false;
  }
  if (SDL_GL_MakeCurrent(window, context) != 0) {
    *error = SDL_GetError();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    return false;
  }
  int depth = 0, stencil = 0, samples = 0, buffers = 0;
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
  SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
  SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
  SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
  got->depthBits = depth;
  got->stencilBits = stencil;
  got->samples = buffers > 0 ? samples : 0;
  got->fullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  impl.window = window;
  impl.context = context;
  return true;
}

}  // namespace

GameWindow::GameWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GameWindow::~GameWindow() = default;

std::unique_ptr<GameWindow> GameWindow::open(const PixelFormatRequest& wanted, PixelFormatObtained* got,
                                             std::string* error) {
  return open(wanted, got, error, nullptr);
}

std::unique_ptr<GameWindow> GameWindow::open(const PixelFormatRequest& wanted, PixelFormatObtained* got,
                                             std::string* error,
                                             const std::function<bool(const PixelFormatRequest&)>& allow) {
  std::string why;
  if (!startVideo(&why)) {
    if (error) *error = why;
    SDL_ShowCursor(SDL_ENABLE);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  PixelFormatChoice choice = openFirstPixelFormat(
      wanted, [&](const PixelFormatRequest& f, PixelFormatObtained* o, std::string* e) {
        if (allow && !allow(f)) {
          *e = "refused";
          return false;
        }
        return tryFormat(f, *impl, o, e);
      });
  if (!choice.opened) {
    std::string all = "no pixel format could be opened";
    for (const std::string& f : choice.failures) all += "; " + f;
    if (error) *error = all;
    impl.reset();  // nothing was made; the cursor is shown
    return nullptr;
  }
  for (const std::string& f : choice.failures) logLine("Pixel format refused: %s", f.c_str());
  logLine("Pixel format obtained: %s", describePixelFormat(choice.obtained).c_str());
  impl->obtained = choice.obtained;
  impl->request = wanted;
  impl->fullScreen = choice.obtained.fullScreen;
  impl->windowedWidth = std::max(choice.used.width, 1);
  impl->windowedHeight = std::max(choice.used.height, 1);
  if (impl->fullScreen) SDL_ShowCursor(SDL_DISABLE);

  impl->ui = ImGui::CreateContext();
  ImGui::SetCurrentContext(impl->ui);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // panels place themselves; nothing is written next to the game
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  // The interface's own font, growing with the characters drawn; a large bold face for titles
  // (the second font of the atlas) when the system has one.
  impl->fonts = std::make_unique<UiFonts>(*io.Fonts);
  if (!ImGui_ImplSDL2_InitForOpenGL(impl->window, impl->context) || !ImGui_ImplOpenGL2_Init()) {
    if (error) *error = "the interface could not be set up";
    impl.reset();
    return nullptr;
  }
  impl->uiBackendsUp = true;
  holdClipboardText();
  if (got) *got = choice.obtained;
  return std::unique_ptr<GameWindow>(new GameWindow(std::move(impl)));
}

bool GameWindow::useSamples(int samples, std::string* error) {
  Impl& im = *impl_;
  samples = samples >= 2 ? samples : 0;
  const int asked = im.request.samples >= 2 ? im.request.samples : 0;
  if (samples == asked) return true;
  // The sample count belongs to the window's visual: a new window and context replace the old
  // ones, at the same size and place. The new context shares the old one's textures and display
  // lists, so nothing made so far goes stale, and the interface keeps its state.
  PixelFormatRequest wanted = im.request;
  wanted.samples = samples;
  wanted.fullScreen = im.fullScreen;
  int x = 0, y = 0;
  SDL_GetWindowPosition(im.window, &x, &y);
  if (im.fullScreen) {
    wanted.width = im.windowedWidth;
    wanted.height = im.windowedHeight;
  } else {
    SDL_GetWindowSize(im.window, &wanted.width, &wanted.height);
  }
  wanted.title = SDL_GetWindowTitle(im.window);
  im.useUi();
  SDL_GL_MakeCurrent(im.window, im.context);
  glFinish();
  if (im.uiBackendsUp) {
    ImGui_ImplOpenGL2_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    im.uiBackendsUp = false;
  }
  bool ok = false;
  {
    Impl made;  // holds the new window and context until they take the old ones' place
    PixelFormatChoice choice =
        openFirstPixelFormat(wanted, [&](const PixelFormatRequest& f, PixelFormatObtained* o, std::string* e) {
          SDL_GL_MakeCurrent(im.window, im.context);  // the context to share with
          return tryFormat(f, made, o, e, true);
        });
    ok = choice.opened;
    if (ok) {
      const bool focused = (SDL_GetWindowFlags(im.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
      SDL_GL_MakeCurrent(im.window, nullptr);
      im.retired.push_back(im.context);
      SDL_DestroyWindow(im.window);
      im.window = made.window;
      im.context = made.context;
      made.window = nullptr;
      made.context = nullptr;
      if (!im.fullScreen) SDL_SetWindowPosition(im.window, x, y);
      if (focused) {  // the keyboard stays with the game's window
        SDL_RaiseWindow(im.window);
        SDL_SetWindowInputFocus(im.window);
      }
      im.obtained = choice.obtained;
      im.request = wanted;
      im.heldKeys.clear();
      im.mouseButtonsToGame = 0;
      logLine("Pixel format obtained: %s", describePixelFormat(choice.obtained).c_str());
    } else {
      std::string all = "no pixel format could be opened";
      for (const std::string& f : choice.failures) all += "; " + f;
      logLine("The window keeps its pixel format: %s", all.c_str());
      if (error) *error = all;
    }
  }
  SDL_GL_MakeCurrent(im.window, im.context);
  if (im.fullScreen) SDL_ShowCursor(SDL_DISABLE);
  im.uiBackendsUp = ImGui_ImplSDL2_InitForOpenGL(im.window, im.context) && ImGui_ImplOpenGL2_Init();
  if (im.uiBackendsUp) holdClipboardText();
  return ok;
}

bool GameWindow::setFullScreen(bool on) {
  if (on == impl_->fullScreen) return true;
  if (on) SDL_GetWindowSize(impl_->window, &impl_->windowedWidth, &impl_->windowedHeight);
  if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    logLine("Full screen could not be %s: %s", on ? "entered" : "left", SDL_GetError());
    SDL_ShowCursor(SDL_ENABLE);
    return false;
  }
  impl_->fullScreen = on;
  impl_->obtained.fullScreen = on;
  // Without a window manager nothing gives the window its size back.
  if (!on && impl_->windowedWidth > 0 && impl_->windowedHeight > 0)
    SDL_SetWindowSize(impl_->window, impl_->windowedWidth, impl_->windowedHeight);
  SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  return true;
}

bool GameWindow::isFullScreen() const { return impl_->fullScreen; }

void GameWindow::drawableSize(int& w, int& h) const {
  w = h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  // A minimised window reports 0: the game always gets a size it can divide by.
  w = std::max(w, 1);
  h = std::max(h, 1);
}

void GameWindow::setSwapInterval(int interval) {
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  if (SDL_GL_SetSwapInterval(interval) != 0 && interval < 0) SDL_GL_SetSwapInterval(1);  // no adaptive sync
}

void GameWindow::makeCurrent() { SDL_GL_MakeCurrent(impl_->window, impl_->context); }

void GameWindow::swap() { SDL_GL_SwapWindow(impl_->window); }

void GameWindow::showCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

void GameWindow::setTitle(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }

void GameWindow::setSize(int width, int height) {
  if (width < 1 || height < 1) return;
  impl_->windowedWidth = width;
  impl_->windowedHeight = height;
  if (impl_->fullScreen) return;
  SDL_SetWindowSize(impl_->window, width, height);
  const ScreenRoom room = screenRoom();
  if (!room.known()) {
    SDL_SetWindowPosition(impl_->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return;
  }
  int x = 0, y = 0;
  placeInRoom(room, width, height, x, y);
  SDL_SetWindowPosition(impl_->window, x, y);
}

ScreenRoom GameWindow::screenRoom() {
  if (!startVideo(nullptr)) return ScreenRoom{};
  SDL_Rect screen{};
  if (SDL_GetDisplayBounds(0, &screen) != 0) return ScreenRoom{};
  return platform::screenRoom(screen.x, screen.y, screen.w, screen.h);
}

bool GameWindow::isMinimized() const {
  Uint32 flags = SDL_GetWindowFlags(impl_->window);
  if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return true;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w <= 0 || h <= 0;
}

unsigned GameWindow::modifiers() const { return modifierBits(static_cast<Uint16>(SDL_GetModState())); }

bool GameWindow::uiWantsKeyboard() const { return impl_->uiHadKeyboard; }
bool GameWindow::uiWantsMouse() const { return impl_->uiHadMouse; }
const PixelFormatObtained& GameWindow::obtained() const { return impl_->obtained; }
void GameWindow::setKeyRepeat(bool on) { impl_->keyRepeat = on; }
void GameWindow::dropWaitingInput() {
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
}
AlertProvider& GameWindow::alerts() { return impl_->alerts; }

bool GameWindow::pumpEvents(InputSink& sink) {
  Impl& im = *impl_;
  im.useUi();
  // What ImGui wanted in its last frame decides where this pump's input goes.
  const ImGuiIO& io = ImGui::GetIO();
  bool uiKeyboard = io.WantCaptureKeyboard;
  bool uiMouse = io.WantCaptureMouse;
  if (uiKeyboard && !im.uiHadKeyboard) {
    // A panel took the keyboard: the game lets go of everything it holds, the buttons too. The
    // keys' releases are the panel's from now on; a button's release still goes to the game (a
    // press the game had owns its release), and finds nothing left held there.
    sink.focusLost();
    im.heldKeys.clear();
  }
  im.uiHadKeyboard = uiKeyboard;
  im.uiHadMouse = uiMouse;

  std::vector<SDL_Event> events;
  SDL_Event e;
  // What no box took in the last frame.
  takeTypedForBox();
  takePastedForBox();
  while (SDL_PollEvent(&e)) {
    // Typed text the interface library's boxes cannot hold as it is (characters beyond U+FFFF,
    // private-use characters, bytes that are not UTF-8) goes to the box being typed in past it.
    if (e.type == SDL_TEXTINPUT && keepTypedPastTheLibrary(e.text.text)) e.text.text[0] = '\0';
    events.push_back(e);
  }

  bool open = true;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const SDL_Event& ev = events[i];
    ImGui_ImplSDL2_ProcessEvent(&ev);
    switch (ev.type) {
      case SDL_QUIT: open = false; break;
      case SDL_WINDOWEVENT:
        if (!im.ours(ev.window.windowID)) break;
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        if (ev.window.event == SDL_WINDOWEVENT_LEAVE) im.pointerKnown = false;
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          sink.focusLost();
          im.heldKeys.clear();
        }
        break;
      case SDL_KEYDOWN: {
        if (!im.ours(ev.key.windowID)) break;
        // The text of a typed key follows its key-down; take it along either way.
        const char* text = nullptr;
        if (i + 1 < events.size() && events[i + 1].type == SDL_TEXTINPUT) {
          text = events[i + 1].text.text;
          ImGui_ImplSDL2_ProcessEvent(&events[i + 1]);
          ++i;
        }
        SDL_Keycode sym = ev.key.keysym.sym;
        const unsigned mods = modifierBits(ev.key.keysym.mod);
        int c = specialCharacter(sym);
        if (c == 0 && text) c = firstCharacter(text);
        if (c == 0) c = fallbackCharacter(sym, ev.key.keysym.mod);
        if ((mods & kModifierCommand) && c != 0 && !ev.key.repeat && sink.shortcut(c, sym, mods)) break;
        // An alert shown by an earlier event of this pump (the game's answer to a key) already
        // holds the keyboard; the key that showed it was handed on before it was up.
        if (im.alerts.active()) {
          if (!ev.key.repeat && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER || sym == SDLK_RETURN2))
            im.alerts.keyPressed(ImGuiAlerts::Key::Return);
          else if (!ev.key.repeat && sym == SDLK_ESCAPE)
            im.alerts.keyPressed(ImGuiAlerts::Key::Escape);
          break;
        }
        if (uiKeyboard) break;
        // Esc closes what is in front first; only with nothing open does it reach the game.
        if (sym == SDLK_ESCAPE && !ev.key.repeat && closeFrontWithEscape()) break;
        if (ev.key.repeat && !im.keyRepeat) break;
        if (c == 0) break;  // Shift, Ctrl and other keys that type nothing
        im.heldKeys[ev.key.keysym.scancode] = c;
        sink.keyDown(c, sym, mods);
        break;
      }
      case SDL_KEYUP: {
        if (!im.ours(ev.key.windowID)) break;
        auto it = im.heldKeys.find(ev.key.keysym.scancode);
        if (it == im.heldKeys.end()) break;  // its key-down never reached the game
        int c = it->second;
        im.heldKeys.erase(it);
        sink.keyUp(c, ev.key.keysym.sym, modifierBits(ev.key.keysym.mod));
        break;
      }
      case SDL_MOUSEBUTTONDOWN: {
        if (!im.ours(ev.button.windowID)) break;
        im.notePointer(ev.button.x, ev.button.y);
        int b = mouseButton(ev.button.button);
        const unsigned bit = b >= 0 && b < 32 ? 1u << b : 0u;
        if (uiMouse) {
          im.mouseButtonsToGame &= ~bit;  // a panel's press: its release is the panel's too
          break;
        }
        im.mouseButtonsToGame |= bit;
        sink.mouseDown(b, ev.button.x, ev.button.y);
        break;
      }
      case SDL_MOUSEBUTTONUP: {
        // The release of a press the game had goes to the game wherever it happens: over a
        // panel, outside the window (it arrives there while the button is held), or after a
        // panel has come up and taken the input.
        if (!im.ours(ev.button.windowID)) break;
        im.notePointer(ev.button.x, ev.button.y);
        int b = mouseButton(ev.button.button);
        if (b < 0 || b >= 32 || !(im.mouseButtonsToGame & (1u << b))) break;
        im.mouseButtonsToGame &= ~(1u << b);
        sink.mouseUp(b, ev.button.x, ev.button.y);
        break;
      }
      case SDL_MOUSEMOTION:
        if (!im.ours(ev.motion.windowID)) break;
        im.notePointer(ev.motion.x, ev.motion.y);
        if (uiMouse) break;
        sink.mouseMoved(ev.motion.x, ev.motion.y, ev.motion.xrel, ev.motion.yrel);
        break;
      case SDL_MOUSEWHEEL: {
        if (!im.ours(ev.wheel.windowID) || uiMouse) break;
        double dx = ev.wheel.preciseX, dy = ev.wheel.preciseY;
        if (dx == 0.0 && dy == 0.0) {
          dx = ev.wheel.x;
          dy = ev.wheel.y;
        }
        if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
          dx = -dx;
          dy = -dy;
        }
        sink.scrollWheel(dx, dy);
        break;
      }
      default: break;
    }
  }
  return open;
}

void GameWindow::beginUi() {
  Impl& im = *impl_;
  if (im.inFrame) return;
  im.useUi();
  SDL_GL_MakeCurrent(im.window, im.context);
  // Characters the last frames drew that the atlas lacked: a new atlas, and its texture made
  // again by the frame below.
  if (im.fonts && im.fonts->refresh() && im.uiBackendsUp) ImGui_ImplOpenGL2_DestroyFontsTexture();
  ImGui_ImplOpenGL2_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  if (im.pointerKnown) ImGui::GetIO().MousePos = ImVec2(im.pointerX, im.pointerY);
  ImGui::NewFrame();
  im.inFrame = true;
}

void GameWindow::endUi() {
  Impl& im = *impl_;
  if (!im.inFrame) return;
  im.useUi();
  // Panels may add or remove panels while they draw: walk the names as they were.
  std::vector<std::string> names;
  for (const auto& p : im.panels) names.push_back(p.first);
  for (const std::string& name : names) {
    auto it = std::find_if(im.panels.begin(), im.panels.end(), [&](const auto& p) { return p.first == name; });
    if (it == im.panels.end() || !it->second) continue;
    std::function<void()> draw = it->second;
    draw();
  }
  im.alerts.draw();
  ImGui::Render();
  im.inFrame = false;
  ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());  // skips a minimised window's empty frame
  // Last: an answer may close this window.
  im.alerts.deliverAnswers();
}

void GameWindow::addPanel(const std::string& name, std::function<void()> draw) {
  for (auto& p : impl_->panels) {
    if (p.first == name) {
      p.second = std::move(draw);
      return;
    }
  }
  impl_->panels.emplace_back(name, std::move(draw));
}

void GameWindow::removePanel(const std::string& name) {
  auto& v = impl_->panels;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& p) { return p.first == name; }), v.end());
}

const UiFonts& GameWindow::uiFonts() const { return *impl_->fonts; }

bool GameWindow::hasPanel(const std::string& name) const {
  for (const auto& p : impl_->panels)
    if (p.first == name) return true;
  return false;
}

}  // namespace platform
