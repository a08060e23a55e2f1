/*
 * Scratch-folder, file and environment helpers for the tests. scratchDir makes one temporary
 * folder per process on its first call. freshDir builds below that folder, and the resource
 * lookups prefer a non-empty environment variable over the path fixed at build time.
 */
#include "tests/support/test_support.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace testsupport {

namespace {
std::filesystem::path makeScratch() {
  std::string templ = (std::filesystem::temp_directory_path() / "twtest-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place; if it fails, the pid-named path is returned without
  // being created.
  if (mkdtemp(templ.data()) == nullptr) {
    return std::filesystem::temp_directory_path() / ("twtest-" + std::to_string(getpid()));
  }
  return templ;
}
}  // namespace

const std::filesystem::path& scratchDir() {
  // Made on the first call only, so every later caller gets the same folder.
  static const std::filesystem::path dir = makeScratch();
  return dir;
}

std::filesystem::path freshDir(const std::string& name) {
  auto dir = scratchDir() / name;
  std::error_code ec;
  // Errors go to ec and are ignored; a folder that cannot be made still has its path returned.
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  return dir;
}

std::filesystem::path writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  // old_ stays empty when the variable was unset, which makes the destructor unset it.
  if (const char* old = std::getenv(name)) old_ = old;
  setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    setenv(name_.c_str(), old_->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

std::filesystem::path sourceDir() { return TW_SOURCE_DIR; }

std::filesystem::path tarnwickResources() {
  const char* env = std::getenv("TARNWICK_RESOURCES");
  // An empty value counts as unset.
  return env && *env ? std::filesystem::path(env) : std::filesystem::path(TW_TARNWICK_RESOURCES);
}

std::filesystem::path varnoltResources() {
  const char* env = std::getenv("VARNOLT_RESOURCES");
  return env && *env ? std::filesystem::path(env) : std::filesystem::path(TW_VARNOLT_RESOURCES);
}

}  // namespace testsupport
