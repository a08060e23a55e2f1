// The course of the hole being played: terrain, tees and holes, trees, ground details, blend
// maps, and the ball's collisions with terrain, pin and trees.
//
// Loading and every query run without a GL context; only the display-list fields and
// `resetListMade` touch GL (the rendering passes build the lists).
//
// Setting up a hole (the game view, which derives from CourseView):
//   auto course = std::make_unique<level>();
//   if (!course->loadLevel(nullptr, 5, grass, view, type, startOn, holeOn, courseNumber, hole)) ...
//   course->clearTreeCollisions();
//   course->loadMixResource(courseNumber, hole, view);
// Checking a course file made elsewhere (a content tool): loadLevelFile(path, request) with
// request.course = 27 for 16-bit values and request.treeModelPath pointing at the tree models,
// then loadMix(blendPath, nullptr). Every loader returns false after a console line that names
// the file and the problem; a failed course load leaves the course empty, a failed blend load
// leaves zero-filled maps and no tufts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/static/LargeBlockAllocator.h"
#include "assets/static/levelDetailpp.h"
#include "assets/static/staticModelpp.h"
#include "assets/static/staticRecords.h"
#include "course/ViewServices.h"
#include "math/Zv.h"

// One terrain triangle.
struct tagTRIANGLE {
  VERTEXTARNWICK vertex[3];
  int t;            // ground class 0-4
  int lastSign;     // side of the plane at the previous collision test
  int currentSign;  // side of the plane at the latest collision test
  VECTOR normal;    // unit face normal, y <= 0
  VECTOR4 plane;    // a, b, c, d of a·x + b·y + c·z + d = 0
};

// One tree or bush. The drawing passes know `near` as `nearViewer` and `tint` as `color`.
struct tagTREE {
  float x, y, z;
  float scale;
  bool inView;
  union {
    bool near;
    bool nearViewer;
  };
  bool hit;
  union {
    VECTOR tint;
    VECTOR color;
  };
};

// How a hole is to be loaded, for the entry points that take a file or bytes directly.
struct LevelLoadRequest {
  int format = 5;
  int grass = 1;
  CourseView* sender = nullptr;  // may be null: default settings, no call-backs
  int type = 0;
  int start = 0;
  int hole = 0;  // 4: a random hole position
  int course = 1;
  int level = 1;
  // Finds a tree model file by resource name (type "txt"); empty path = missing.
  // Default: the game's resource folder.
  std::function<std::filesystem::path(std::string_view name)> treeModelPath;
};

class level : public DetailTerrain {
 public:
  // Ground classes.
  enum { kRough = 0, kFairway = 1, kGreen = 2, kSand = 3, kWater = 4 };
  static constexpr int kWorkArea = 400000;  // terrain triangles a course may have

  level() = default;
  ~level() override;
  level(const level&) = delete;
  level& operator=(const level&) = delete;

  // --- Loading -------------------------------------------------------------------------------
  // Names of a hole's files: course file "BLevel%d-%d" and blend file "%d-%d" (both type "bin").
  // Courses 9 and 50 reuse files 1-9 for holes 10-18.
  static int fileHoleNumber(int course, int hole);
  static std::string courseFileName(int course, int hole);
  static std::string blendFileName(int course, int hole);

  // Loads the hole from the game's resource folder. Returns false, after a console line naming
  // the file and the problem, when a file is missing or malformed; the course is then empty.
  bool loadLevel(const char* unused, int format, int grass, CourseView* sender, int type, int start, int hole,
                 int course, int levelNumber);
  // The same from a given course file (values are 16-bit when course is 27).
  bool loadLevelFile(const std::filesystem::path& courseFile, const LevelLoadRequest& request);
  // The same from bytes in memory; `fileName` names the data in messages.
  bool loadLevelData(const uint8_t* data, size_t size, const std::string& fileName, const LevelLoadRequest& request);

  // Blend maps, ripple seeds and grass tufts, after a successful load. On a missing, short or
  // malformed file it prints a line, fills the maps with zeros, adds no tufts and returns false.
  bool loadMix(const std::filesystem::path& path, CourseView* sender);
  // The same for the hole's blend file in the game's resource folder.
  bool loadMixResource(int course, int hole, CourseView* sender);
  bool loadMixData(const uint8_t* data, size_t size, const std::string& fileName);

  // Releases everything (also done by the destructor); the course is then empty.
  void dealloc();
  bool isLoaded() const { return !triangles.empty(); }
  int triangleCount() const { return static_cast<int>(triangles.size()); }

  // --- Derived geometry ----------------------------------------------------------------------
  void makeUVCoordinates();
  void getVertexNormals();
  void resetListMade();  // needs the GL context
  int vertexSlot(float x, float z) const;

  // --- Terrain queries (course coordinates) ---------------------------------------------------
  int whichTria(int x, int z) const;
  int checkOutOfBounds(float x, float y) const;
  float getY(VECTOR p, int t) const;
  float findHeight(VECTOR ball, VECTOR ballVect, float time, int t1, int t2, float bs) override;
  VECTOR getNormal(int t) const;
  float returnY(int t) const;
  bool edge(int t) const;
  float dot(VECTOR a, VECTOR b) const;
  VECTOR normalize(VECTOR v) const;
  VECTOR getNormalplus(VECTOR a, VECTOR b) const;

  // --- Ground class at a point ----------------------------------------------------------------
  int textureOnNew(float x, float z);
  int textureOn(float x, float z) override;
  int textureOn2() const { return textureOn3; }
  // The plain scan over the triangle array that the lookup above is an index for; same result.
  int textureOnScan(float x, float z);

  // --- Drop spot and accessors ----------------------------------------------------------------
  VECTOR returnPosition(int t);
  VECTOR returnBallPosition();
  float returnBallDistance() const { return newBallDistance; }
  bool lastCollidedMethod() const { return lastCollided; }
  float ballx() const;
  float bally() const;
  float ballz() const;
  float holex() const;
  float holey() const;
  float holez() const;

  // --- Collisions -----------------------------------------------------------------------------
  VECTOR checkCollisions(VECTOR ball, VECTOR ballVect, float time, int t1, int t2, float bs, VECTOR* normal);
  float getYNew(VECTOR p, int t);
  VECTOR checkPoleCollisions(VECTOR ball, VECTOR ballVect, float time, VECTOR flag, int h);
  VECTOR checkTreeCollisions(VECTOR ball, VECTOR ballVect, float time);
  void clearTreeCollisions();
  void sortTrees(float heading, float x, float z);

  // --- Blend maps and water -------------------------------------------------------------------
  VECTOR makeRnd();
  VECTOR getTc(VECTOR unused, int x, int z) const;
  void animateWater(CourseView* sender);
  void clearDisplayLists();

  // DetailTerrain
  bool divotsHidden() const override;
  bool pitchMarksHidden() const override;

  // --- Fields --------------------------------------------------------------------------------
  int levelx = 0, levely = 0;
  int levelScale = 0, levelScaleZ = 0;
  float hheight = 0;
  int boardx = 0, boardy = 0;

  VECTOR start[4] = {};
  VECTOR hole[4] = {};
  int startOn = 0, holeOn = 0;

  std::vector<tagTRIANGLE, LargeBlockAllocator<tagTRIANGLE>> triangles;
  float textureSizes[5] = {};
  float bounce2[5] = {};
  float roll[5] = {};
  std::vector<int, LargeBlockAllocator<int>> totalVertex;        // work area of the smoothed normals
  std::vector<VECTOR, LargeBlockAllocator<VECTOR>> vertexCount;  // smoothed normal per slot (index from whichTria)

  std::vector<tagTREE> trees, trees2, trees3, trees4, trees5, trees6;
  int treeCount = 0, treeCount2 = 0, treeCount3 = 0, treeCount4 = 0, treeCount5 = 0, treeCount6 = 0;
  std::unique_ptr<staticModelpp> lowTree1pp, lowTree2pp, lowTree3pp, lowTree4pp, lowTree5pp, lowTree6pp,
      lowTree7pp, lowTree8pp, lowTree9pp, lowTree10pp, lowTree11pp, lowTree12pp;
  std::string lowTreePath1, lowTreePath2, lowTreePath3, lowTreePath4, lowTreePath5, lowTreePath6;
  bool lowTree2Render = false;
  float escapeTree = 0;

  std::unique_ptr<levelDetailpp> grasspp, fgrasspp, divot, pitchmark;

  std::vector<uint8_t> mm;
  std::vector<std::vector<int>> mTex[2];
  std::vector<std::vector<float>> mPer[4];
  std::vector<std::vector<float>> mRnd[2];
  std::vector<std::vector<float>> mRndT[2];

  int skyScale = 0;
  float skyRot = 0;
  bool greenShade = false;

  unsigned list = 0, listW = 0, list0 = 0, list1 = 0, list2 = 0, list2W = 0, list2S = 0, listS = 0, listS2 = 0,
           listS3 = 0, list00 = 0;
  bool listMade = false, listMadeW = false, listMade0 = false, listMadeS = false, listMadeS2 = false,
       listMadeS3 = false, listMade00 = false;
  bool animatereflection = false;
  double tttime = 0;
  // Arrays the drawing passes (course/render) keep for this course, made on their first draw;
  // dropped with the course.
  std::shared_ptr<void> renderCache;
  // Further display lists the passes record (pieces of the terrain and overlay lists); deleted
  // with the named lists above.
  std::vector<unsigned> passLists;
  int otheranimate = 0;

  int type = 0;
  int grassLevel = 0;
  int textureOn3 = 0;
  VECTOR newBallSpot = {};
  float newBallDistance = 0;
  VECTOR newBallNormal = {};
  bool lastCollided = false;
  float lastBall = 0;

  CourseView* superClass = nullptr;  // not owned

  static int outsideDetail;
  static int outsideDetailMax;
  static float skyRotAdd;

 private:
  CourseView& view() const;
  bool loadTrees(const uint8_t*& p, const uint8_t* end, int w, int format, const std::string& fileName,
                 const LevelLoadRequest& request);
  void placeTree(tagTREE& tree, int a, int b);
  void buildLookupIndex();
  int lookupIndexed(float x, float z) const;
  int firstJump(int from, int end, float x) const;
  int chooseHalf(int i, float x, float z);
  void fillZeroMaps();
  void addTufts(levelDetailpp* layer, int gx, int gz, int n, float last);

  // Index for the point lookup: per-triangle bounds, a bucket grid of the bounds and a min-tree
  // of the bounds' largest x.
  struct Bounds {
    float minX, maxX, minZ, maxZ;
  };
  std::vector<Bounds, LargeBlockAllocator<Bounds>> bounds_;
  int scanLimit_ = 0;
  bool indexed_ = false;
  double bucketOriginX_ = 0, bucketOriginZ_ = 0, bucketSize_ = 5;
  float boundsMinX_ = 0, boundsMaxX_ = 0, boundsMinZ_ = 0, boundsMaxZ_ = 0;
  int bucketsX_ = 0, bucketsZ_ = 0;
  std::vector<uint32_t> bucketStart_;
  std::vector<int, LargeBlockAllocator<int>> bucketItems_;
  std::vector<float, LargeBlockAllocator<float>> maxXTree_;
  std::vector<float> maxXPrefixMin_;  // entry i: smallest largest-x of triangles 0 .. i-1
  int treeLeaves_ = 0;
};
