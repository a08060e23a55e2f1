// Geometry of the course objects: the sky dome and which tree goes into which batch. Headless.
#pragma once

#include <memory>
#include <vector>

#include "course/level.h"
#include "course/render/RenderSink.h"

namespace courserender {

// The sky dome of unit radius: a triangle strip per latitude band (begin()/end() around each),
// 65 columns of two vertices, texture coordinate on unit 0. The partial dome of the main and
// single-texture passes has 19 bands, the full sphere of the reflecting twin 32.
void emitSkyDome(bool fullSphere, VertexSink& sink);

// The sky texture's t at latitude `phi` of the dome (0 at the bottom pole, 1 at the top, as the
// bands run). The partial dome spans the texture's height over phi 0.3 … 0.8; the full sphere
// shows the same rows wherever the partial dome reaches (so the sky above the course looks the
// same on every pass, clouds included) and holds the partial dome's first and last rows beyond
// it, towards the poles.
double skyDomeT(double phi, bool fullSphere);
constexpr double kSkyDomeLowestT = -0.1, kSkyDomeHighestT = 1.0875;

// The x offset of the sky: −skyScale / 6, truncated toward zero.
inline int skyOffsetX(int skyScale) { return -skyScale / 6; }

// Tree kinds 1-6: the list and count of each, its solid and see-through models, its texture
// slot and its see-through alpha.
struct TreeKind {
  const std::vector<tagTREE>* trees;
  int count;  // the course's count, never more than the list holds
  staticModelpp* solid;
  staticModelpp* seeThrough;
  int textureSlot;
  float seeThroughAlpha;
};
constexpr float kTreeAlpha1 = 0.36f, kTreeAlpha2 = 0.3f, kTreeAlpha3 = 0.18f;
void treeKinds(level& course, TreeKind out[6]);

// Where a tree goes in the objects pass.
enum class TreeBatch { None, Solid, SeeThrough };
inline TreeBatch treeBatchFor(const tagTREE& t) {
  if (!t.inView) return TreeBatch::None;
  return t.nearViewer ? TreeBatch::SeeThrough : TreeBatch::Solid;
}

// The camera a batch is made for: the column-major modelview and projection matrices the trees
// are drawn with. A tree whose model box lies wholly off one side of the view is left out of the
// batch: the GL would clip all of it, so the picture is the same with less vertex work.
struct TreeCamera {
  float modelview[16];
  float projection[16];
};

// Whether a tree whose trunk stands `distance` units from the eye (along the ground, and past
// the copy's top or foot for an eye above or below it) and whose crown reaches `reach` units from it is left out: with the eye inside its crown or
// within half a crown (and kNearTreeMargin units) of its edge. Such a tree would cover much of
// the screen with its leaves' texture seen from too close, and drawn faint it washed the picture
// in grey: a tree is drawn whole and opaque, or not at all.
constexpr float kNearTreeMargin = 2.0f;
bool nearTreeHidden(float distance, float reach);

// The cheaper form of a far tree: of the upright picture planes its model is made of, only the
// one that faces the eye most, showing a picture of the whole model seen along its normal (see
// TreePlanes::Frame). Seen from afar, the other planes of a crossed-plane tree stand inside that
// plane's outline (each is the same picture, narrowed more about the trunk), so the outline
// stays and about half the tree's fragments go.
class TreePlanes {
 public:
  // Splits a one-frame model into its planes, each triangle to the upright plane it lies in; a
  // copy of each plane keeps the model's vertices as they are (normals too) and takes as many
  // copies per batch as the model. Leaves no planes when the model is not 2 to 4 upright planes.
  void build(const staticModelpp& model);
  int count() const { return static_cast<int>(planes_.size()); }
  staticModelpp& plane(int k) { return *planes_[static_cast<size_t>(k)]; }
  // The same plane for the eye on its other side, the side its picture's back is seen from
  // (a batch of its own, so that each side can show its own picture).
  staticModelpp& back(int k) { return *backs_[static_cast<size_t>(k)]; }
  // The plane that faces most along (dx, dz), the world direction from the eye to a copy.
  int facing(float dx, float dz) const;
  // Whether an eye looking along (dx, dz) sees plane k's back.
  bool seesBack(int k, float dx, float dz) const;
  // The model's height (of a copy of scale 1).
  float height() const { return height_; }

  // The orthographic view of a plane's picture, in the model's own coordinates (the vertex
  // positions as loaded): a point p lies at u = p·across (the horizontal in the plane), h = p.y
  // and depth d = p·toward (the plane's normal: the greater d, the nearer the eye; for its back,
  // the smaller). The
  // rectangle u0…u1 × h0…h1 is the plane's outline with a margin, mapped onto the whole
  // picture (s = 0…1 along u, t = 0…1 along h); d0…d1 holds the whole model's depths.
  struct Frame {
    float acrossX = 1, acrossZ = 0, towardX = 0, towardZ = 1;
    float u0 = 0, u1 = 1, h0 = 0, h1 = 1, d0 = 0, d1 = 0;
  };
  // A margin of kFrameMargin of the outline's size on each side keeps the outline off the
  // picture's edge.
  static constexpr float kFrameMargin = 1.0f / 64;
  const Frame& frame(int k) const { return frames_[static_cast<size_t>(k)]; }
  // The texture points of the planes' vertices: their places in their planes' pictures (on), or
  // the model's own (off, as built).
  void usePictures(bool on);

 private:
  float height_ = 0;
  std::vector<std::unique_ptr<staticModelpp>> planes_, backs_;
  std::vector<float> normals_;  // (x, z) per plane, in the world (render() turns the model over)
  std::vector<Frame> frames_;
  std::vector<std::vector<std::pair<float, float>>> own_;  // the model's texture point per vertex
};


// The six tree kinds' plane forms and the screen height (in normalised device units, 2 = the
// view's height) under which a copy is drawn in that form: `height` for a kind whose planes show
// pictures of the whole model (`pictured`), `plainHeight` for one whose planes show only their
// own part of it.
struct FarTreeForms {
  TreePlanes kinds[6];
  const staticModelpp* builtFrom[6] = {};
  bool pictured[6] = {};
  float height = 0, plainHeight = 0;
  // Each kind's cap for copies seen steeply (see TreeTops.h; null: none), owned elsewhere.
  staticModelpp* caps[6] = {};
  // Builds the forms of the kinds whose models changed since.
  void update(level& course);
};

// Empties all twelve batches (models 1 to 12) and fills the solid models with the trees in view
// for the objects pass. With a camera, only the trees it can see, nearest first, and not those it
// stands too close to (nearTreeHidden). With far forms as well, a copy whose height on the
// screen stays under theirs goes to its plane form that faces the eye, unless the eye sees it
// too steeply for one plane to stand for it; and a copy seen steeply also goes to its kind's
// cap (treeSeenSteeply).
// With a focus (the world x and z of what the player watches, the ball), a tree near the eye
// that stands across the way from the eye to it is left out as well: it would hide the ball.
void batchCourseTrees(level& course, const TreeCamera* camera = nullptr, FarTreeForms* far = nullptr,
                      const float* focus = nullptr);
// The part of the window the mirror images can show in: tiles of `tile` pixels, counted from the
// viewport's corner, that the stencil may mark, seen with the mirrored camera (not narrowed to a
// scissor box).
class MirrorTiles {
 public:
  // No tile marked.
  void reset(const TreeCamera& mirrored, const int viewport[4], int tile);
  // Marks the tiles a window rectangle (x, y, width, height) reaches.
  void mark(int x, int y, int width, int height);
  // Whether a model copy at (x, y, z) of scale s, placed as staticModelpp::render places it, can
  // reach a marked tile (a copy reaching behind the eye always can).
  bool reaches(const staticModelpp& model, float x, float y, float z, float s) const;
  int tile() const { return tile_; }

 private:
  friend void batchReflectedTrees(level&, const TreeCamera*, const MirrorTiles*, FarTreeForms*);
  bool boxReaches(const float lo[3], const float hi[3], float x, float y, float z, float s) const;
  float clip_[16] = {};
  int viewport_[4] = {0, 0, 0, 0};
  int tile_ = 8, columns_ = 0, rows_ = 0;
  std::vector<uint8_t> marked_;
};

// Empties all twelve batches and fills the solid models with every tree in view, mirrored about
// its base (placed at −y; the caller's scale of −1 on y turns it back). With a camera (the
// mirrored one), only the trees it can see; with tiles, only those whose image reaches one of
// them (the others would be shaded only for the stencil to drop every fragment). With far forms
// as well (and a camera), a copy small on the screen goes to its plane form, as in
// batchCourseTrees; drawn with kMirroredPlaneAlpha, it lays about as much colour over the water
// as the two layers its crossed planes lay over most of its pixels.
constexpr float kMirroredTreeAlpha = 0.26f;
constexpr float kMirroredPlaneAlpha = 1 - (1 - kMirroredTreeAlpha) * (1 - kMirroredTreeAlpha);
void batchReflectedTrees(level& course, const TreeCamera* camera = nullptr, const MirrorTiles* tiles = nullptr,
                         FarTreeForms* far = nullptr);

// The camera narrowed to a rectangle of the window (x, y, width, height, as glScissor takes it)
// inside the viewport: a copy it leaves out lies wholly outside the rectangle, so drawing with
// that scissor box would show nothing of it. An empty rectangle leaves every copy out.
TreeCamera confinedTreeCamera(const TreeCamera& camera, const int viewport[4], const int box[4]);

// Whether a model copy at (x, y, z) of scale s, placed as staticModelpp::render places it, can
// reach the view.
bool treeCopyVisible(const staticModelpp& model, float x, float y, float z, float s, const TreeCamera& camera);

}  // namespace courserender
