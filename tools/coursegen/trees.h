// The six low-detail tree and bush models and the pictures they are drawn with.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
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

// One convex piece of a picture's outline: its corners in texture coordinates (u to the right,
// v down, both 0 to 1), counter-clockwise as the picture is seen upright.
using OutlinePiece = std::vector<std::pair<double, double>>;

// The outline of the texels of a size × size RGBA picture (rows top-down) that have any alpha,
// each texel widened by `margin` texels on every side (the smaller mipmap levels blur the edges
// outwards, and the alpha test still keeps some of that blur): convex pieces of at most
// `maxCorners` corners, one per horizontal band. A software rasteriser shades every 4 × 4 pixel
// block a triangle touches, so the bands and corners are chosen for the fewest blocks with the
// picture `seenAt` these sizes on the screen (pixels across): tight pieces pay for large
// pictures, few triangles for small ones. Every widened texel lies inside the pieces, and the
// pieces inside the picture; they do not overlap.
std::vector<OutlinePiece> pictureOutline(const std::vector<uint8_t>& rgba, int size,
                                         const std::vector<double>& seenAt = {40, 160}, int margin = 3,
                                         int maxCorners = 8);

// "Tree Old Rotated", "NewPine", "Tree New", "Tree New2", "Bush", "Bush2".
std::vector<TreeModelFile> treeModels();
// The same, cut to the given pictures (those of treePictures()), so a caller that writes both
// paints them once.
std::vector<TreeModelFile> treeModels(const std::vector<TreePicture>& pictures);

// The tree and bush pictures of every season: "Tree1-TE1", "Tree3-TE1", "Bush1-TE1",
// "Tree4-TE1", "Tree5-TE1", "Tree6-TE1" (png) and "Low Tree", "Low Tree2" (tif).
std::vector<TreePicture> treePictures();

}  // namespace coursegen
