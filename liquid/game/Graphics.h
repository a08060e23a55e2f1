// Drawing of the liquid game: the Graphics record, textures, the scene of a level, and the
// switch between the window and full screen.
#pragma once

#include <string>
#include <vector>

#include "liquid/core/Gameplay.h"
#include "liquid/game/ShadowEnvelope.h"
#include "liquid/game/ShadowReach.h"

class MeshBuffer;
struct GLUquadric;
struct ShadowMesh;

constexpr int kPieceMeshes = 256;

// A structure's shadow in the plane of the window, for the model, place and extents it was made
// for: the spans of the region under its casting edges, and how far the model reaches toward
// the viewer and away (the shadow's front and back planes).
struct CastShadow {
  void* model = nullptr;
  double x = 0, y = 0, angle = 0;
  float w = 0, h = 0, d = 0;
  std::vector<ShadowSpan> spans;
  float front = 0;
  // The drawn model's box in the world (x, y, z least, then greatest).
  float box[6] = {};
};

struct Graphics {
  Graphics();
  Gameplay* game = nullptr;
  std::string argument;
  GLUquadric* ballQuadric = nullptr;
  GLUquadric* ballQuadric2 = nullptr;
  GLUquadric* shapeQuadric = nullptr;
  unsigned ballList = 0, quadList = 0, ballList2 = 0, cubeList = 0;
  // A piece's side, as the band in front of any structure and the rest behind it.
  MeshBuffer* pieceSideFrontMeshes[kPieceMeshes] = {};
  MeshBuffer* pieceSideMeshes[kPieceMeshes] = {};
  MeshBuffer* pieceFaceMeshes[kPieceMeshes] = {};
  float fadeAlpha = 0;
  float shadowOffsetFactor = 0.34f;
  float shadowOffsetUnits = 0.588f;
  bool fullscreen = false;
  int needToReload = 0;
  bool shadowPassDrawn = false;
  // Pictures the particles are drawn with (see kSprite*); 0 where a picture could not be read.
  unsigned spriteTextures[5] = {};
  // The level's terrain shadow, made with its meshes: the region under the casting edges, a
  // quad per stretch of their envelope (x, y, z of four corners each).
  std::vector<float> terrainShadowQuads;
  // The panel's picture and buttons, kept in a texture and drawn again only when they change
  // (see beginPanelLayer): the framebuffer, its texture, its size and the key of what it holds.
  // The layer is shown from a copy that was never a render target: the software renderer
  // finishes every queued draw before it samples a texture that was drawn into.
  unsigned panelFramebuffer = 0, panelTexture = 0, panelShownTexture = 0;
  int panelWidth = 0, panelHeight = 0;
  unsigned long long panelKey = 0;
  // Stencil bits: the terrain's front faces, the front band of its sides, and the pixels a
  // structure's shadow has darkened (0 where the stencil buffer is too small).
  unsigned terrainShadowBit = 0, terrainBandBit = 0, structureShadeBit = 0;
  // The structures' shadows by slot, and the preview's.
  std::vector<CastShadow> castShadows;
  CastShadow previewShadow;
  // The window rows the structures' shadows can darken (see ShadowReach): the terrain's part is
  // made again when the level or the view changes. Without `trimShadows` the regions are drawn
  // whole.
  ShadowReach shadowReach;
  WindowProjection reachView;
  bool reachStale = true;
  bool trimShadows = true;
  // The level's still layer (the background and the terrain over it) as last drawn, a texel
  // per window pixel, shown instead of drawn again while nothing it depends on changes (see
  // drawStillLayer); the terrain then only sets its depth and stencil marks. Without
  // `keepStillLayer` it is drawn every frame.
  unsigned stillTexture = 0;
  int stillWidth = 0, stillHeight = 0;
  std::vector<double> stillKey, lastStillKey;
  bool stillKept = false;
  bool keepStillLayer = true;
  // Told the name of each part of a level's scene as drawScene begins it, and nullptr after the
  // last: lets a measuring tool count or time the parts. Nothing by default.
  void (*scenePart)(const char* name) = nullptr;
};

// The particle pictures, by their index in Graphics::spriteTextures.
enum SpriteIndex { kSpriteDrop, kSpriteRock, kSpriteSteam, kSpriteFlame, kSpriteGlow };

// A particle's drawn colour and size (the kind and temperature rules of the drawing).
struct ParticleLook {
  float r, g, b, a, size;
};
ParticleLook particleLook(const Particle& p, float radius);

// Needs a current GL context.
void buildDisplayLists(Graphics& graphics);
void setupGraphics(Graphics& graphics, Gameplay* game, const char* argument);
void drawScene(Graphics& graphics);
void setOrthoView();
void setPerspectiveView();
void drawCircle(Graphics& graphics, float x, float y, float size, unsigned list, int index,
                bool plainColour);
void drawQuad(Graphics& graphics, float x, float y, float sx, float sy);
// A layer of the window's left part (the panel, from x = -1 to `right` in window units) that is
// drawn into a texture when `key` changes and otherwise only shown again. When it returns true
// the caller draws the layer now, as it would straight into the window; endPanelLayer then shows
// it. Where the renderer has no framebuffer objects the layer is simply drawn every time.
bool beginPanelLayer(Graphics& graphics, unsigned long long key, float right);
void endPanelLayer(Graphics& graphics, float right);

// Records the terrain pieces of the level just loaded into display lists (dropping those of the
// level before), so that the level's first frame only draws them. Needs a current GL context.
void buildTerrainMeshes(Graphics& graphics);

// Decodes a PNG of the resource folder and uploads it to `texture` by the mode (0 loads
// nothing). The decoded size is used, whatever the table says; a size that is not a power of two
// or not square is reported and the texture left as it was. Returns false on any failure.
bool loadTexture(const std::string& fileName, unsigned texture, int size, int mode, bool alpha);

// The terrain and image texture tables of the game state, and the level background.
void loadTextures(Gameplay& game);
void loadBackground(Gameplay& game, int zone);
// File name of a zone's background (space when the gravity factor is within +-0.01).
std::string backgroundName(int zone, float gravityFactor);

// Structure models, shared by kinds that name the same file: unit-sized meshes, scaled to the
// kind's extents when drawn.
ShadowMesh* structureModel(const std::string& fileName, float scale);
void reloadStructureModels();
void drawStructure(Graphics& graphics, Structure& s, float alpha, float grow = 1.0f);

struct TextMetrics;

// The message box of a level (its lessons and its verdict) and the text in it, in screen units
// (1024 x 768 from the bottom left) of a window of the given pixel size. The text is broken into
// lines by the width of the words as drawn, so that every line ends inside the box's frame; a
// text too long for the box is drawn smaller, down to 0.7 of its size.
struct MessageLayout {
  float left = 0, bottom = 0, right = 0, top = 0;   // the box
  float textLeft = 0, textRight = 0, textBottom = 0;  // where the text may stand
  float scale = 1;
  float x = 0, y = 0, pitch = 0;  // the first line's start and the spacing of the lines
  std::vector<std::string> lines;
  bool whole = true;  // false when even the smallest text could not hold it all
};
MessageLayout layoutMessage(const std::string& text, float windowWidth, float windowHeight,
                            const TextMetrics& metrics);

// Full screen through the toolkit's game mode; a refused mode keeps the window.
void toggleFullscreen(Graphics& graphics);
void setFullscreen(Graphics& graphics, bool on);

// A terrain outline point as it is drawn: points on the border of the level picture are carried
// this far outward, so that terrain touching the border fills the view to the window's edge
// (the view shows a little more than the picture). The physics keeps the real outline.
constexpr double kTerrainBeyondView = 0.3;
cpVect drawnTerrainPoint(cpVect point);

// Ear-clipping triangulation of a simple polygon (counter-clockwise or clockwise); indices into
// the points, three per triangle.
std::vector<int> triangulatePolygon(const std::vector<float>& xy);
