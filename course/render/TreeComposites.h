// The pictures the far trees' plane forms show: each tree kind's whole model drawn once along
// each of its planes' normals (see TreePlanes::Frame) into a texture of its own, as the solid
// batch draws it (its texture, alpha test at 0.1) but unlit and white: a plane form is lit and
// coloured as the plane it is. Needs GL.
#pragma once

#include <utility>

#include "course/render/ObjectGeometry.h"

namespace courserender {

// The lights the trees are lit by, as GL's vertex lighting applies them to a white material, in
// world coordinates, and the place they are seen from.
struct TreeLighting {
  struct Light {
    float position[4];  // w = 0: a direction towards the light
    float ambient[3], diffuse[3];
    float constant = 1, linear = 0;
  };
  float sceneAmbient[3] = {0.2f, 0.2f, 0.2f};
  Light lights[8];
  int count = 0;
  float at[3] = {0, 0, 0};
  // What the lights give a white material of unit normal n at `at`, per colour channel, before
  // GL clamps it to 1.
  void factor(const float n[3], float out[3]) const;
};
// The enabled lights of the GL (the modelview is the camera's: the lights were placed under it)
// seen from `at`. A light that fades with the square of the distance (the ball's glow) lights
// only what stands near it, never a far tree, and is left out.
TreeLighting currentTreeLighting(const float modelview[16], const float at[3]);

class TreeComposites {
 public:
  TreeComposites() = default;
  ~TreeComposites();
  TreeComposites(const TreeComposites&) = delete;
  TreeComposites& operator=(const TreeComposites&) = delete;

  // The pictures' size in texels: a copy in its plane form stands at most 60 pixels tall (its
  // mirror image, faint over the water, up to 200).
  static constexpr int kSize = 128;

  // Draws the pictures of the kinds whose forms or texture changed since (`textures`: each
  // kind's texture name; one loaded anew under the same name is told by its size), or whose
  // pictures went with their context, points the forms' texture coordinates at them and marks those kinds
  // `pictured`. A kind whose pictures cannot be made, or for one of whose planes the whole
  // model reaches outside the plane's cut-out (what lay there would be lost), keeps its model's
  // own texture points. Leaves the GL state as it was.
  // Each picture comes with a shade: how much more or less light each layer gets than the
  // plane's own vertex there, lit with `lighting` for a copy the eye (at `lighting.at`) sees
  // along the plane.
  void update(FarTreeForms& far, const TreeKind kinds[6], const unsigned textures[6], const TreeLighting& lighting);
  // Whether update would draw any picture.
  bool needsUpdate(const FarTreeForms& far, const unsigned textures[6]) const;
  // The texture a kind's plane shows from the front: its picture, or `fallback` without one.
  unsigned texture(int kind, int plane, unsigned fallback) const;
  // Draws the batch of a kind's plane form (its front or its back) with that side's picture and
  // shade, as drawRect draws a batch (lit, with the copies' colours or the current one); false,
  // drawing nothing, without them.
  bool drawPlane(int kind, int plane, bool back, staticModelpp& form, bool colors) const;

 private:
  void release(int kind);
  // Draws the kind's pictures; false (and a console line when the model overflows) if not all.
  bool draw(TreePlanes& planes, staticModelpp& model, unsigned texture, int kind, const TreeLighting& lighting);
  // The shade is kept at 1 / kShadeScale; a shaded copy is lit from kShadeDistance away.
  static constexpr float kShadeScale = 4, kShadeDistance = 200;
  unsigned pictures_[6][4][2] = {}, shades_[6][4][2] = {};  // by kind, plane and side
  const staticModelpp* madeFrom_[6] = {};
  const TreePlanes* formsOf_[6] = {};
  unsigned textureOf_[6] = {};
  int formCount_[6] = {};
  std::pair<int, int> sizeOf_[6] = {};
};

}  // namespace courserender
