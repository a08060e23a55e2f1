// Shared set-up of the course fuzz harnesses: tree models in a temporary folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "course/level.h"
#include "tests/course/course_fixture.h"

namespace coursefuzz {

inline const std::filesystem::path& modelDir() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tw-course-fuzz-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of the mutable pattern to make a fresh folder; if it fails, the
    // models go into the temp directory itself.
    const char* made = mkdtemp(pattern.data());
    std::filesystem::path d = made ? made : std::filesystem::temp_directory_path();
    coursefixture::writeTreeModels(d);
    return d;
  }();
  return dir;
}

inline LevelLoadRequest request(int course) {
  LevelLoadRequest r;
  r.course = course;
  // The folder is resolved when the loader asks for a model, so a name x maps to x.txt inside it.
  r.treeModelPath = [](std::string_view name) { return modelDir() / (std::string(name) + ".txt"); };
  return r;
}

}  // namespace coursefuzz
