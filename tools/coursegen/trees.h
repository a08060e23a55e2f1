// The six low-detail tree and bush models and the pictures they are drawn with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace coursegen {

struct TreeModelFile {
  std::string name;  // resource name, type "txt"
  std::string text;  // the model file
};

struct TreePicture {
  std::string name;  // resource name
  std::string type;  // "png" or "tif"
  int size = 0;
  std::vector<uint8_t> rgba;
};

// "Tree Old Rotated", "NewPine", "Tree New", "Tree New2", "Bush", "Bush2".
std::vector<TreeModelFile> treeModels();
// The same, cut to the given pictures (those of treePictures()), so a caller that writes both
// paints them once.
std::vector<TreeModelFile> treeModels(const std::vector<TreePicture>& pictures);

// The tree and bush pictures of every season: "Tree1-TE1", "Tree3-TE1", "Bush1-TE1",
// "Tree4-TE1", "Tree5-TE1", "Tree6-TE1" (png) and "Low Tree", "Low Tree2" (tif).
std::vector<TreePicture> treePictures();

}  // namespace coursegen
