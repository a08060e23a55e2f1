// Shared helpers for the test programs.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace testsupport {

// The temporary folder this test program got for itself at start-up; XDG_CONFIG_HOME and
// XDG_DATA_HOME point below it, so no test touches the user's own files.
const std::filesystem::path& scratchDir();

// A fresh, empty folder below scratchDir().
std::filesystem::path freshDir(const std::string& name);

// Writes bytes to a file, creating its folder; returns the path.
std::filesystem::path writeFile(const std::filesystem::path& path, const std::string& bytes);

// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// Sets an environment variable (TARNWICK_RESOURCES, say) for the life of the object, then puts
// back the old value, or unsets it when it had none.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// The source tree (for committed fixtures) and the build's resource folders.
std::filesystem::path sourceDir();
std::filesystem::path tarnwickResources();
std::filesystem::path varnoltResources();

}  // namespace testsupport
