// The main of every test program: sends the user's folders to a scratch folder, points the
// games at the build's resources and puts audio on the dummy drivers before any test runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <system_error>

#include "tests/support/test_support.h"

namespace {

class ScratchEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    if (std::getenv("TW_KEEP_SCRATCH") == nullptr) {
      std::error_code ec;
      std::filesystem::remove_all(testsupport::scratchDir(), ec);
    }
  }
};

void setDefault(const char* name, const std::string& value) {
  const char* current = std::getenv(name);
  if (current == nullptr || *current == '\0') setenv(name, value.c_str(), 1);
}

}  // namespace

// Under the leak checker: the system's font configuration library keeps caches it frees only in
// FcFini, which nothing calls while faces found through it may still be in use.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  const auto& scratch = testsupport::scratchDir();
  setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
  setenv("HOME", (scratch / "home").c_str(), 1);
  setDefault("TARNWICK_RESOURCES", testsupport::tarnwickResources().string());
  setDefault("VARNOLT_RESOURCES", testsupport::varnoltResources().string());
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("ALSOFT_DRIVERS", "null", 1);
  setDefault("SDL_VIDEODRIVER", "x11");
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new ScratchEnvironment);
  return RUN_ALL_TESTS();
}
