// Writes the whole course catalogue into a resource folder.
#pragma once

#include <filesystem>

namespace coursegen {

struct GenerateOptions {
  std::filesystem::path out;    // the golf game's resource folder
  std::filesystem::path sheet;  // where to put contact sheets of all hole maps (empty: none)
  std::filesystem::path views;  // where to put pictures of the holes seen from the tee (empty: none)
  int jobs = 0;                 // worker threads, 0 = as many as the machine has
};

// Generates every hole, the tree models and pictures and "Yard Markers.txt"; false when a file
// could not be written.
bool generateAll(const GenerateOptions& options);

}  // namespace coursegen
