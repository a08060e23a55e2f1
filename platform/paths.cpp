/*
 * Works out the folders each game uses: settings and saved data go under the XDG base folders, and
 * read-only resources come from an environment override or from folders beside the executable.
 * Without HOME, or with HOME empty, the fallbacks sit in the temporary folder instead. The
 * settings and data folders are created on every call and any error is ignored, so a caller always
 * gets a path back, even one that could not be made.
 */
#include "platform/paths.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <system_error>

namespace platform {

namespace {

// A variable that is unset and one set to the empty string both give an empty path, so callers
// only test empty().
std::filesystem::path envPath(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  return value;
}

std::filesystem::path homeDir() {
  auto home = envPath("HOME");
  return home.empty() ? std::filesystem::temp_directory_path() : home;
}

// A failure to create the folder stays in ec and the path is still returned; the error shows up
// later, when a file in it is opened.
std::filesystem::path ensure(std::filesystem::path dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

std::filesystem::path xdgBase(const char* variable, const char* fallback) {
  auto base = envPath(variable);
  // The XDG rules say a relative value is to be ignored.
  if (base.empty() || base.is_relative()) base = homeDir() / fallback;
  return base;
}

// /proc/self/exe is the link to the running binary. When it cannot be read, the current folder is
// used in its place (empty if that fails too).
std::filesystem::path executableDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec);
  return exe.parent_path();
}

}  // namespace

const char* gameName(Game game) { return game == Game::Tarnwick ? "Tarnwick" : "Varnolt"; }

std::filesystem::path configDir(Game game) {
  return ensure(xdgBase("XDG_CONFIG_HOME", ".config") / gameName(game));
}

std::filesystem::path dataDir(Game game) {
  return ensure(xdgBase("XDG_DATA_HOME", ".local/share") / gameName(game));
}

// A path from the environment is returned as given, without checking that it exists. Otherwise the
// candidates are tried in order and the first existing folder wins; with none, the first is
// returned. For an executable in /opt/g/bin, the second candidate is /opt/g/share/<lower-case
// name>.
std::filesystem::path resourceDir(Game game) {
  auto fromEnv = envPath(game == Game::Tarnwick ? "TARNWICK_RESOURCES" : "VARNOLT_RESOURCES");
  if (!fromEnv.empty()) return fromEnv;

  const auto exeDir = executableDir();
  std::string lower = gameName(game);
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::filesystem::path candidates[] = {
      exeDir / ".." / "resources" / gameName(game),
      exeDir / ".." / "share" / lower,
      exeDir / "resources" / gameName(game),
  };
  std::error_code ec;
  for (const auto& candidate : candidates) {
    if (std::filesystem::is_directory(candidate, ec)) return candidate.lexically_normal();
  }
  return candidates[0].lexically_normal();
}

}  // namespace platform
