// What a tree shows seen from above. Its model is a few upright picture planes crossed at the
// trunk: from a steep view they turn edge-on and the tree becomes a star of slivers. A tree seen
// steeply therefore also gets a cap: a level square through its crown showing the crown as it
// looks from above, made from the model's own picture. Headless: the picture and the cap model;
// CoursePasses makes the textures.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "assets/static/staticModelpp.h"

namespace courserender {

// The crown of a model seen from above, as an RGBA picture of `size` × `size` texels (row 0 at
// t = 0) over the square of half-width `halfWidth` round the trunk, and the height (in the
// model's own coordinates, as loaded) of the level through its crown where the cap lies.
struct TreeTopPicture {
  int size = 0;
  std::vector<uint8_t> rgba;
  float halfWidth = 0;
  float capHeight = 0;
  bool ok() const { return size > 0 && halfWidth > 0; }
};

// The model (its first frame) seen from the side with its texture (w × h RGBA, row 0 at t = 0;
// a texel shows where its alpha passes the trees' alpha test), turned into the view from above:
// the crown taken as round about the trunk, each point at distance r from the trunk shows the
// crown where the side view's column at r has its top, a little way into the leaves. Empty for
// a model with no triangles or nothing opaque.
TreeTopPicture makeTreeTopPicture(const staticModelpp& model, const uint8_t* texture, int w, int h, int size);

// The cap of a picture as a model of one level square (two triangles) at its height, textured
// with the whole picture, lit as ground facing up, for `instances` copies per batch like the
// tree's own model. Null for an empty picture.
std::unique_ptr<staticModelpp> makeTreeCap(const TreeTopPicture& picture, int instances);

// Whether a copy whose middle stands `rise` units above or below the eye, at `across` units
// from it along the ground, is seen steeply enough for its cap (more than 35 degrees down or
// up), or too steeply for a single picture plane to stand for it (more than 25 degrees).
bool treeSeenSteeply(float rise, float across);
bool treeTooSteepForPlane(float rise, float across);

}  // namespace courserender
