// A private resource folder for the harnesses, made once per process.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fuzzsupport {

// Made once per process and named after its process id, so concurrent fuzzing processes keep
// separate files; the environment variable is overwritten to point here.
inline const std::filesystem::path& resourceFolder() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("tw-assets-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    setenv("TARNWICK_RESOURCES", d.c_str(), 1);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(resourceFolder(), ec);
    });
    return d;
  }();
  return dir;
}

// Truncates, so each call replaces the file's earlier contents; calling it also creates the folder
// and sets the variable first.
inline void writeFile(const std::string& name, const char* data, std::size_t size) {
  std::ofstream out(resourceFolder() / name, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
}

}  // namespace fuzzsupport
