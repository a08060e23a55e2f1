#include "platform/media/game_window.h"

namespace platform {

struct GameWindow::Impl {
  ImGuiAlerts alerts;
  PixelFormatObtained obtained;
};

std::vector<PixelFormatRequest> pixelFormatLadder(const PixelFormatRequest& wanted) { return {wanted}; }

PixelFormatChoice openFirstPixelFormat(const PixelFormatRequest& wanted, const PixelFormatAttempt& attempt) {
  PixelFormatChoice c;
  for (const PixelFormatRequest& r : pixelFormatLadder(wanted)) {
    ++c.attempts;
    std::string err;
    if (attempt(r, &c.obtained, &err)) {
      c.opened = true;
      c.used = r;
      return c;
    }
    c.failures.push_back(err);
  }
  return c;
}

std::string describePixelFormat(const PixelFormatObtained&) { return {}; }
std::string describePixelFormat(const PixelFormatRequest&) { return {}; }

GameWindow::GameWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GameWindow::~GameWindow() = default;

std::unique_ptr<GameWindow> GameWindow::open(const PixelFormatRequest&, PixelFormatObtained*, std::string* error) {
  if (error) *error = "not built yet";
  return nullptr;
}
bool GameWindow::setFullScreen(bool) { return false; }
bool GameWindow::isFullScreen() const { return false; }
void GameWindow::drawableSize(int& w, int& h) const { w = h = 1; }
void GameWindow::setSwapInterval(int) {}
void GameWindow::makeCurrent() {}
void GameWindow::swap() {}
void GameWindow::showCursor(bool) {}
void GameWindow::setTitle(const std::string&) {}
bool GameWindow::pumpEvents(InputSink&) { return true; }
void GameWindow::beginUi() {}
void GameWindow::endUi() {}
AlertProvider& GameWindow::alerts() { return impl_->alerts; }
void GameWindow::addPanel(const std::string&, std::function<void()>) {}
void GameWindow::removePanel(const std::string&) {}
bool GameWindow::isMinimized() const { return false; }
unsigned GameWindow::modifiers() const { return 0; }
bool GameWindow::hasPanel(const std::string&) const { return false; }
bool GameWindow::uiWantsKeyboard() const { return false; }
bool GameWindow::uiWantsMouse() const { return false; }
const PixelFormatObtained& GameWindow::obtained() const { return impl_->obtained; }
void GameWindow::setKeyRepeat(bool) {}

}  // namespace platform
