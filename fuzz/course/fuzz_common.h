// Shared set-up of the course fuzz harnesses: tree models in a temporary folder.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "course/level.h"

namespace coursefuzz {

inline const std::filesystem::path& modelDir() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tw-course-fuzz-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    std::filesystem::path d = made ? made : std::filesystem::temp_directory_path();
    const char* text = "1 4 0 2\n-1 0 0 0 0\n1 0 0 1 0\n1 -5 0 1 1\n-1 -5 0 0 1\n0 1 2 1\n0 2 3 1\n";
    for (const char* name : {"Tree Old Rotated", "NewPine", "Tree New", "Tree New2", "Bush", "Bush2"}) {
      std::FILE* f = std::fopen((d / (std::string(name) + ".txt")).c_str(), "wb");
      if (f) {
        std::fputs(text, f);
        std::fclose(f);
      }
    }
    return d;
  }();
  return dir;
}

inline LevelLoadRequest request(int course) {
  LevelLoadRequest r;
  r.course = course;
  r.treeModelPath = [](std::string_view name) { return modelDir() / (std::string(name) + ".txt"); };
  return r;
}

}  // namespace coursefuzz
