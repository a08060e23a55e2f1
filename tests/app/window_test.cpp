// The tarnwick program in a real window under Xvfb: it starts into the main window, the new-game
// panel starts a round whose hole opens in the window, and the close button quits with the round
// saved and the preferences written. Pictures of the main window, the new-game panel and the
// round are left in the build's picture folder for people to look at.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "app/application.h"
#include "app/controller.h"
#include "tests/app/frame_picture.h"
#include "tests/support/test_support.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// The next finished picture, written as a PNG; the share of its pixels that differ from the
// main menu's background.
double pictureAndInk(app::Application& a, const std::string& name) {
  return testsupport::writeFrameAndInk(a, std::filesystem::path(TW_PICTURE_DIR) / name);
}

void steps(app::Application& a, int n) {
  for (int i = 0; i < n; ++i) {
    ASSERT_TRUE(a.step());
    SDL_Delay(16);
  }
}

}  // namespace

TEST(TarnwickWindow, StartsIntoTheMainWindowPlaysARoundAndQuitsWithTheRoundSaved) {
  const std::filesystem::path file = testsupport::freshDir("app-window") / "UserDefaults.json";
  {
    platform::UserDefaults store(file);
    std::string error;
    auto a = app::Application::open(store, &error);
    ASSERT_TRUE(a) << error;
    steps(*a, 5);
    app::controller& c = a->golf();
    EXPECT_TRUE(c.mainWindow.visible);
    EXPECT_FALSE(c.gameView);
    const double menuInk = pictureAndInk(*a, "tarnwick-main-window.png");
    EXPECT_GT(menuInk, 0.9);  // the main window and the menu bar over the front screen's picture

    // The main window's New Game opens the panel; its Start button starts the round.
    c.newGamePanel.show();
    steps(*a, 5);
    EXPECT_GT(pictureAndInk(*a, "tarnwick-new-game-panel.png"), 0.9);
    c.newGameType.selectCellWithTag(3);
    c.changeMode();
    ASSERT_TRUE(c.newGame());
    ASSERT_TRUE(c.gameView);
    EXPECT_TRUE(c.gameView->levelLoaded);
    steps(*a, 30);
    EXPECT_GT(c.framesStepped, 10);
    EXPECT_TRUE(c.renderTimer);
    EXPECT_EQ(c.windowTitle.rfind("Breaker's Coast - Hole", 0), 0u) << c.windowTitle;
    EXPECT_GT(pictureAndInk(*a, "tarnwick-round.png"), 0.5);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Full screen and back on the same window while the round runs.
    c.goFullScreen();
    steps(*a, 3);
    EXPECT_TRUE(a->window().isFullScreen());
    c.goFullScreen();
    steps(*a, 3);
    EXPECT_FALSE(a->window().isFullScreen());

    // The window's close button is Quit.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    bool more = true;
    for (int i = 0; i < 5 && more; ++i) more = a->step();
    EXPECT_FALSE(more);
    EXPECT_TRUE(a->ended());
  }
  platform::UserDefaults reread(file);
  EXPECT_EQ(reread.integerForKey("sgGameSaved"), 1);
  EXPECT_EQ(reread.integerForKey("sgCourse"), 2);
  EXPECT_EQ(reread.integerForKey("quality"), 1);
  EXPECT_EQ(reread.integerForKey("resX"), 1280);
}

TEST(TarnwickWindow, TheMainMenuLeavesFullScreenFirst) {
  platform::UserDefaults store(testsupport::freshDir("app-window-menu") / "UserDefaults.json");
  std::string error;
  auto a = app::Application::open(store, &error);
  ASSERT_TRUE(a) << error;
  app::controller& c = a->golf();
  steps(*a, 2);
  c.showNewGamePanel();
  ASSERT_TRUE(c.newGame());
  steps(*a, 5);
  c.goFullScreen();
  steps(*a, 2);
  ASSERT_TRUE(a->window().isFullScreen());
  c.gotoMainMenu();
  steps(*a, 2);
  EXPECT_FALSE(a->window().isFullScreen());
  EXPECT_FALSE(c.gameView);
  EXPECT_TRUE(c.mainWindow.visible);
  EXPECT_GT(pictureAndInk(*a, "tarnwick-main-window-after-round.png"), 0.02);
  a->quit();
}

extern char** environ;

TEST(TarnwickProgram, StartsAndEndsOnSIGTERMWithThePreferencesWritten) {
  const std::filesystem::path config = testsupport::freshDir("app-program");
  const std::string xdg = "XDG_CONFIG_HOME=" + config.string();
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("XDG_CONFIG_HOME=", 0) != 0) env.emplace_back(*e);
  env.push_back(xdg);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = TW_TARNWICK_PROGRAM;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  const std::filesystem::path store = config / "Tarnwick" / "UserDefaults.json";
  // Start-up writes the first-start preferences once the main window is up.
  for (int i = 0; i < 200 && !std::filesystem::exists(store); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  platform::UserDefaults reread(store);
  EXPECT_EQ(reread.integerForKey("quality"), 1);
  // The first player is named after the desktop's user, the others as before.
  EXPECT_EQ(reread.stringForKey("name-0"), app::desktopPlayerName());
  EXPECT_EQ(reread.stringForKey("name-1"), "Player 2");
}

// A second copy started on the profile of a running one (a double click does it) says so and
// ends at once, before it reads or writes anything of the profile; the first plays on and ends
// as usual. The second copy runs without a display, so its message box cannot wait for a click:
// the console line tells it.
TEST(TarnwickProgram, ASecondCopyOnTheSameProfileSaysSoAndEnds) {
  const std::filesystem::path config = testsupport::freshDir("app-program-twice");
  auto environment = [&](bool display) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry(*e);
      if (entry.rfind("XDG_CONFIG_HOME=", 0) == 0 || entry.rfind("XDG_DATA_HOME=", 0) == 0) continue;
      if (!display && (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0)) continue;
      env.push_back(entry);
    }
    env.push_back("XDG_CONFIG_HOME=" + config.string());
    env.push_back("XDG_DATA_HOME=" + (config / "data").string());
    return env;
  };
  auto spawn = [](std::vector<std::string> env, const std::filesystem::path& errors) {
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = TW_TARNWICK_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : pid_t(-1);
  };
  const std::filesystem::path store = config / "Tarnwick" / "UserDefaults.json";
  const pid_t first = spawn(environment(true), config / "first.txt");
  ASSERT_GT(first, 0);
  for (int i = 0; i < 200 && !std::filesystem::exists(store); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(std::filesystem::exists(store)) << "the first copy is up";
  const auto written = std::filesystem::last_write_time(store);

  const pid_t second = spawn(environment(false), config / "second.txt");
  ASSERT_GT(second, 0);
  int status = 0;
  pid_t ended = 0;
  for (int i = 0; i < 400 && ended == 0; ++i) {
    ended = waitpid(second, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  if (ended == 0) kill(second, SIGKILL);
  ASSERT_EQ(ended, second) << "the second copy ends by itself";
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string said = testsupport::readFile(config / "second.txt");
  EXPECT_NE(said.find("Tarnwick is already running"), std::string::npos) << said;
  EXPECT_NE(said.find((config / "Tarnwick").string()), std::string::npos) << said;
  EXPECT_EQ(std::filesystem::last_write_time(store), written) << "the second copy wrote nothing";

  ASSERT_EQ(kill(first, SIGTERM), 0);
  ASSERT_EQ(waitpid(first, &status, 0), first);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

namespace {

TEST(TarnwickWindow, AStoreThatCannotBeReadIsToldAtStartUp) {
  const auto dir = testsupport::freshDir("app-window-broken-store");
  const auto file = testsupport::writeFile(dir / "UserDefaults.json", "{\"resX\": 1280, \"sgGameSa");
  platform::UserDefaults store(file);
  ASSERT_FALSE(store.setAsidePath().empty());
  std::string error;
  auto a = app::Application::open(store, &error);
  ASSERT_TRUE(a) << error;
  auto& alerts = dynamic_cast<platform::ImGuiAlerts&>(a->window().alerts());
  EXPECT_EQ(alerts.waiting(), 1u);
  steps(*a, 3);
  pictureAndInk(*a, "tarnwick-store-set-aside.png");
  EXPECT_TRUE(alerts.press(0));
  steps(*a, 3);
  EXPECT_EQ(alerts.waiting(), 0u);
  a.reset();
  // A readable store says nothing.
  platform::UserDefaults fine(dir / "fine.json");
  auto b = app::Application::open(fine, &error);
  ASSERT_TRUE(b) << error;
  EXPECT_EQ(dynamic_cast<platform::ImGuiAlerts&>(b->window().alerts()).waiting(), 0u);
}

}  // namespace
