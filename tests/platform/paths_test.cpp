/*
 * Checks where per-game settings, data and resources are looked up: XDG_CONFIG_HOME and
 * XDG_DATA_HOME are followed and the game's folder is created under them, a relative XDG value
 * falls back to HOME/.config, and a resource is found only by its exact name and type in the
 * folder TARNWICK_RESOURCES names. ScopedEnv sets one variable for the length of a test and then
 * puts back what was there before, so each test's environment stays its own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/paths.h"
#include "platform/resources.h"
#include "tests/support/test_support.h"

namespace {

// Sets an environment variable for its own lifetime and restores the earlier state when destroyed.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // Whether the variable existed is kept apart from its value, so a variable that was unset
    // before is unset again rather than left set to an empty string.
    if (const char* old = std::getenv(name)) old_ = old, hadOld_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (hadOld_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Holds the caller's pointer, not a copy, so the name must outlive the guard; the tests pass
  // string literals.
  const char* name_;
  std::string old_;
  bool hadOld_ = false;
};

TEST(Paths, FollowXdgVariablesAndCreateTheFolders) {
  auto base = testsupport::freshDir("xdg");
  ScopedEnv config("XDG_CONFIG_HOME", (base / "cfg").string());
  ScopedEnv data("XDG_DATA_HOME", (base / "share").string());

  EXPECT_EQ(platform::configDir(platform::Game::Tarnwick), base / "cfg" / "Tarnwick");
  EXPECT_EQ(platform::configDir(platform::Game::Varnolt), base / "cfg" / "Varnolt");
  EXPECT_EQ(platform::dataDir(platform::Game::Tarnwick), base / "share" / "Tarnwick");
  // Only the two configDir/dataDir calls above touch these folders, so asking for a directory is
  // what creates it.
  EXPECT_TRUE(std::filesystem::is_directory(base / "cfg" / "Varnolt"));
  EXPECT_TRUE(std::filesystem::is_directory(base / "share" / "Tarnwick"));
}

TEST(Paths, RelativeXdgValueFallsBackToHome) {
  auto base = testsupport::freshDir("home-fallback");
  ScopedEnv home("HOME", base.string());
  ScopedEnv config("XDG_CONFIG_HOME", "relative/path");
  // The relative XDG_CONFIG_HOME is ignored, so the path is built from HOME instead.
  EXPECT_EQ(platform::configDir(platform::Game::Tarnwick), base / ".config" / "Tarnwick");
}

TEST(Resources, FindsFilesByNameAndTypeOnly) {
  auto dir = testsupport::freshDir("res");
  ScopedEnv res("TARNWICK_RESOURCES", dir.string());
  testsupport::writeFile(dir / "Yard Markers.txt", "1\n");
  testsupport::writeFile(dir / "BLevel1-1.bin", "x");

  EXPECT_EQ(platform::resourcePath(platform::Game::Tarnwick, "Yard Markers", "txt"), dir / "Yard Markers.txt");
  EXPECT_EQ(platform::resourcePath(platform::Game::Tarnwick, "BLevel1-1", "bin"), dir / "BLevel1-1.bin");

  struct Case { const char* name; const char* type; };
  // Each case must give an empty path: an absent file, a name or type whose letter case differs, a
  // name climbing out of the folder through "..", and an empty name.
  const Case missing[] = {
      {"BLevel1-2", "bin"},       // no such file
      {"blevel1-1", "bin"},       // case matters
      {"BLevel1-1", "BIN"},
      {"../res/BLevel1-1", "bin"},  // never leaves the folder
      {"", "bin"},
  };
  for (const auto& c : missing) {
    EXPECT_TRUE(platform::resourcePath(platform::Game::Tarnwick, c.name, c.type).empty()) << c.name;
  }
}

}  // namespace
