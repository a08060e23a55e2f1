// Key-frame animated triangle model read from OBJ text files, with a description file, an
// optional collision mesh, stencil shadow tables and textures of its own.
//
// Loading, animation, transforms, bounds and collisions need no graphics context: the vertex
// and index buffers are created on the first draw. A model that fails to load is empty (no
// vertices, nothing drawn, no collisions) and isLoaded() says so; the load printed a line
// naming the file and the problem.
#pragma once

#include <cstdint>
#include <string>

#include "math/Zv.h"

class ZvTexture;

// One element of the drawing buffer (stride 24 bytes).
struct VERTEX {
  float x, y, z;
  int16_t s, t;
  int16_t nx, ny, nz;
  int16_t pad;
};
static_assert(sizeof(VERTEX) == 24, "VERTEX must stay 24 bytes");

class ZvModelOBJ {
 public:
  static constexpr int kMaxAnimations = 100;
  static constexpr int kMaxKeys = 50;
  static constexpr int kMaxTextures = 50;
  static constexpr int kNameLength = 100;
  static constexpr int kMaxVertices = 65535;
  static constexpr int kShadowVolumeCapacity = 3000;  // triangles per shadow pass
  static float INF;  // extrusion factor of the shadow-volume walls

  ZvModelOBJ(char const* name, int number, char const* textureFile, bool mipMapped, bool collision);
  ZvModelOBJ(char const* name, int number, int texture, bool collision);
  ~ZvModelOBJ();
  ZvModelOBJ(const ZvModelOBJ&) = delete;
  ZvModelOBJ& operator=(const ZvModelOBJ&) = delete;

  // Set-up (also run by the constructors). Returns false, with a console line naming the file,
  // when a file is missing or malformed; the model is then left empty.
  bool init(char const* name, int number, bool collision);
  bool isLoaded() const { return loaded; }

  // Loaders of one key (used by init; public for tests). False on a malformed or missing file.
  bool loadObj(char const* path, int animation, int key);
  bool loadObjCol(char const* path, int animation, int key);
  bool copyObjCol(int animation, int key);

  // Animation.
  void setAnimationTarget(char const* name, bool queue);
  bool checkAnimationTarget(char const* name);
  void animateModel(float step, bool updateMesh, bool updateCollision);
  void animateModel(float step) { animateModel(step, true, true); }
  float currentAnimationMaxTime();
  void changeGlobalAnimationTime(float scale);
  void interpolate(bool updateMesh, bool updateCollision);
  void interpolate() { interpolate(true, true); }
  void interpolateTransition();

  // Transforms and bounds.
  void changeGlobalTranslate(VECTOR offset, bool mesh, bool collision);
  void changeGlobalRotate(VECTOR angles, bool mesh, bool collision);
  void changeGlobalScale(VECTOR factor, bool mesh, bool collision);
  void changeTriangleWinding(bool mesh, bool collision);
  VECTOR calculateCOG();
  void findBounds(VECTOR& low, VECTOR& high, bool fresh);

  // Textures and materials.
  bool loadOwnTexture(char const* imageName, bool mipMapped);
  bool reloadOwnTexture(char const* imageName, bool mipMapped);
  bool loadOwnNormalMap(char const* imageName, bool mipMapped);
  void setEmission(VECTOR4 colour);
  void setSpecular(float level, float exponent);
  void setShader(int number);

  // Drawing (needs a current GL context).
  void renderModel(bool mirrored, bool tinted);
  void renderCollision(bool mirrored, bool tinted);
  void renderPrep(bool tinted);
  void renderCleanup(bool tinted);

  // Shadow volumes (needs a current GL context).
  void shadowPrep();
  void renderShadow();
  void doShadowPass(float* light, int pass);
  void shadowFinish();
  void setCustomShadowSource(VECTOR source);
  // Builds the silhouette walls of one pass into shadowVolume without drawing; returns false
  // when the volume would exceed its capacity (the pass is then left empty).
  bool buildShadowVolume(const VECTOR& light, int pass);

  // Collisions.
  bool checkSphereCollisions(float radius, VECTOR centre, VECTOR* velocity, float& distance,
                             VECTOR* position, VECTOR* normal, VECTOR* push, float& pushSpeed);
  bool checkCollisions(VECTOR start, VECTOR direction, VECTOR reference, VECTOR offset, float scale,
                       VECTOR angles, float& distance, VECTOR* hit, VECTOR* normal);

  // The GL name of texture i of this model (uploads the model's textures on first use).
  unsigned int ownTextureName(int i);

  // ---- fields ----
  VECTOR rotation{};
  VECTOR translation{};
  VECTOR loadScale{1, 1, 1};
  VECTOR axisRotation{};
  float axisAngle = 0;
  char modelName[kNameLength] = {};
  int modelNumber = 0;
  int faceFormat = 0;
  int collisionFaceFormat = 0;
  int textureName = 0;
  bool lighting = true;
  bool shadowCaster = false;
  int cullMode = 1;
  bool transparent = false;
  bool drawMirrored = true;
  bool visible = true;
  bool meshActive = true;
  bool collisionVisible = true;
  bool emissionOn = false;
  VECTOR4 emission{};
  bool specularOn = false;
  float specular = 0;
  float shininess = 0;
  VECTOR4 tint{1, 1, 1, 1};
  bool ownTextures = false;
  int textureCount = 0;
  ZvTexture* textures[kMaxTextures] = {};
  bool customShadowSource = false;
  VECTOR shadowSource{};
  VECTOR lastShadowSource{};
  int shader = 0;
  bool hasNormalMap = false;
  ZvTexture* normalMap = nullptr;
  int normalMapName = 0;
  bool collisionFromMesh = false;
  bool noCollision = true;
  VECTOR boundsMin{};
  VECTOR boundsMax{};
  VECTOR centreOfGravity{};
  int animationCount = 0;
  int currentAnimation = 0;
  float animationTime = 0;
  float previousAnimationTime = 0;
  float renderedTime = 0;
  float renderedTime2 = 0;
  float renderedTime3 = 0;
  float globalTimeScale = 1;
  int currentKey = 0;
  int nextKey = 0;
  float keyFraction = 0;
  float lastFraction = -10000;
  float transitionFraction = 0;
  double lastStep = 0;
  bool animationRunning = true;
  int targetAnimation = -1;
  int transitionKey = 0;
  float transitionTime = 0;
  float transitionStart = 0;
  int targetPending = 0;
  char targetName[kNameLength] = "NULL";
  char animationNames[kMaxAnimations][kNameLength] = {};
  int keyCounts[kMaxAnimations] = {};
  int loops[kMaxAnimations] = {};
  float keyTimes[kMaxAnimations][kMaxKeys] = {};
  int keyTextures[kMaxAnimations][kMaxKeys] = {};
  bool stopOnCollision = false;
  bool collisionOff = false;
  unsigned int vertexBuffer = 0;
  unsigned int indexBuffer = 0;
  bool bufferDirty = true;
  int bufferFrame = -1;
  bool useBuffer = false;
  int vertexCount = 0;
  int vertexRecordCount = 0;
  int triangleCount = 0;
  int collisionVertexCount = 0;
  int collisionTriangleCount = 0;
  VERTEX* vertices = nullptr;
  VECTOR*** keyPositions = nullptr;
  VECTOR*** keyDeltas = nullptr;
  VECTOR*** keyNormals = nullptr;
  VECTOR*** keyNormalSums = nullptr;
  uint16_t* triangles = nullptr;
  uint16_t* triangleTexCoords = nullptr;
  VECTOR*** collisionPositions = nullptr;
  VECTOR*** collisionDeltas = nullptr;
  VECTOR*** collisionNormals = nullptr;
  VECTOR* collisionCurrent = nullptr;
  uint16_t* collisionTriangles = nullptr;
  VECTOR*** collisionBoxes = nullptr;
  VECTOR4* shadowPlanes = nullptr;
  int* shadowNeighbours = nullptr;
  bool* shadowLit = nullptr;
  bool shadowCached[2] = {false, false};
  float shadowVolume[2][kShadowVolumeCapacity * 9] = {};
  int shadowVolumeTriangles[2] = {0, 0};
  // The modelview matrix the last renderShadow drew its volume with (column-major), so the scene
  // can bound the screen area the volume can mark.
  float shadowModelview[16] = {};

  // Our own bookkeeping.
  bool loaded = false;
  bool indexBufferDirty = true;   // the index buffer must be (re)filled on the next draw
  bool texturesUploaded = false;  // textures get their GL names on the first draw
  int tableAnimations = 0;        // animations the key tables were allocated for
  int tableKeys[kMaxAnimations] = {};  // keys allocated per animation

 private:
  void freeAll();
  void buildShadowTables();
  void resolveTextures();
  bool loadKeyFile(char const* path, int animation, int key, bool collisionMesh);
  void allocateCollisionKey(int animation, int key, VECTOR*& pos, VECTOR*& nrm, VECTOR*& box);
  void applyPlacement() const;
  // Scratch of the key-0 counting pass.
  bool useNormals = false;
  bool collisionUseNormals = false;
};

// Class-wide settings shared by all models.
extern bool ZvModelOBJShadow;
extern VECTOR ZvModelOBJShadowSource;
extern bool ZvModelOBJExtraSmoothing;
extern int ZvModelOBJFrameOn;
extern ZvModelOBJ* ZvModelOBJLastRender;
extern int ZvModelOBJLastTransparent;
extern int ZvModelOBJShadowFace1;
extern int ZvModelOBJShadowFace2;
extern bool TexturesScaled;

void ZvModelOBJUnscaleTextures();

// Plane (a, b, c, d) through three points, as the shadow code uses it.
VECTOR4 ZvPlaneOfTriangle(const VECTOR& p1, const VECTOR& p2, const VECTOR& p3);

// Builds the edge-neighbour table of a triangle list (three entries per triangle: the triangle
// sharing edge e, or -1), with the same result as comparing every pair of triangles in order
// (a later match overwrites an earlier one) but in near-linear time.
void ZvBuildEdgeNeighbours(const uint16_t* tris, int triangleCount, int* neighbours);
// The plain pairwise search, kept for tests that compare the two.
void ZvBuildEdgeNeighboursPairwise(const uint16_t* tris, int triangleCount, int* neighbours);
