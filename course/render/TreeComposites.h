// The pictures the far trees' plane forms show: each tree kind's whole model drawn once along
// each of its planes' normals (see TreePlanes::Frame) into a texture of its own, as the solid
// batch draws it (its texture, alpha test at 0.1) but unlit and white: a plane form is lit and
// coloured as the plane it is. Needs GL.
#pragma once

#include <utility>

#include "course/render/ObjectGeometry.h"

namespace courserender {

class TreeComposites {
 public:
  TreeComposites() = default;
  ~TreeComposites();
  TreeComposites(const TreeComposites&) = delete;
  TreeComposites& operator=(const TreeComposites&) = delete;

  // The pictures' size in texels.
  static constexpr int kSize = 256;

  // Draws the pictures of the kinds whose forms or texture changed since (`textures`: each
  // kind's texture name; one loaded anew under the same name is told by its size), or whose
  // pictures went with their context, points the forms' texture coordinates at them and marks those kinds
  // `pictured`. A kind whose pictures cannot be made, or for one of whose planes the whole
  // model reaches outside the plane's cut-out (what lay there would be lost), keeps its model's
  // own texture points. Leaves the GL state as it was.
  void update(FarTreeForms& far, const TreeKind kinds[6], const unsigned textures[6]);
  // Whether update would draw any picture.
  bool needsUpdate(const FarTreeForms& far, const unsigned textures[6]) const;
  // The texture a kind's plane is drawn with: its picture, or `fallback` without one.
  unsigned texture(int kind, int plane, unsigned fallback) const;

 private:
  void release(int kind);
  // Draws the kind's pictures; false (and a console line when the model overflows) if not all.
  bool draw(TreePlanes& planes, staticModelpp& model, unsigned texture, int kind);
  unsigned pictures_[6][4] = {};
  const staticModelpp* madeFrom_[6] = {};
  const TreePlanes* formsOf_[6] = {};
  unsigned textureOf_[6] = {};
  int formCount_[6] = {};
  std::pair<int, int> sizeOf_[6] = {};
};

}  // namespace courserender
