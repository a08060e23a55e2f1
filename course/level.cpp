// The course object: life cycle, loading of the course file and its tree lists, and the
// geometry derived after loading.
#include "course/level.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/atomic_file.h"
#include "platform/log.h"
#include "platform/resources.h"

int level::outsideDetail = 13;
// Computed once, at static initialisation: 13 / 2 is integer division and gives 6, so (6 + 0.5) *
// 13 = 84.5, which is truncated to 84 in the int.
int level::outsideDetailMax = (level::outsideDetail / 2 + 0.5) * level::outsideDetail;
// Shared by every level object. loadLevelData reads it as the default step and writes a new value
// only when a load succeeds.
float level::skyRotAdd = 2.5f;

namespace {

// Stands in for a missing game view: default settings, call-backs that do nothing.
class DefaultView final : public CourseView {
 public:
  void sPlaySound(CourseSound) override {}
  void makeAutolook() override {}
};

// A function-local static, so view() can always return a reference. A level without a sender reads
// CourseView's default settings, and its call-backs do nothing.
DefaultView& defaultView() {
  static DefaultView v;
  return v;
}

// Reads one value of w bytes (big-endian when 2).
bool readValue(const uint8_t*& p, const uint8_t* end, int w, int& out) {
  // Fails without moving p when fewer than w bytes remain. Values are unsigned, 0-255 or 0-65535:
  // for example, the two bytes 0x01 0x2C read as 300.
  if (end - p < w) return false;
  out = w == 2 ? (p[0] << 8) | p[1] : p[0];
  p += w;
  return true;
}

// Empties a container and gives its memory back.
template <class C>
void release(C& c) {
  // Swapping with an empty temporary also frees the capacity, which clear() would keep.
  C().swap(c);
}

}  // namespace

level::~level() { dealloc(); }

CourseView& level::view() const { return superClass ? *superClass : defaultView(); }

bool level::divotsHidden() const { return view().showDivots; }
bool level::pitchMarksHidden() const { return view().showPitchMarks; }

// Returns the object to its empty state. Each load calls it first, and each failing load calls it
// again, so a failed load leaves nothing of the previous hole or of the half-built one.
void level::dealloc() {
  for (auto* m : {&lowTree1pp, &lowTree2pp, &lowTree3pp, &lowTree4pp, &lowTree5pp, &lowTree6pp, &lowTree7pp,
                  &lowTree8pp, &lowTree9pp, &lowTree10pp, &lowTree11pp, &lowTree12pp})
    m->reset();
  grasspp.reset();
  fgrasspp.reset();
  divot.reset();
  pitchmark.reset();
  release(triangles);
  for (auto* t : {&trees, &trees2, &trees3, &trees4, &trees5, &trees6}) release(*t);
  treeCount = treeCount2 = treeCount3 = treeCount4 = treeCount5 = treeCount6 = 0;
  release(mm);
  for (auto& m : mTex) release(m);
  for (auto& m : mPer) release(m);
  for (auto& m : mRnd) release(m);
  for (auto& m : mRndT) release(m);
  // Each name is zeroed after deletion, so a later dealloc, such as the destructor's after a
  // failed load, deletes nothing twice.
  for (unsigned* l : {&list, &list1, &list2, &listS, &listS2, &listS3, &list0, &list00, &listW, &list2W, &list2S}) {
    if (*l) glDeleteLists(*l, 1);
    *l = 0;
  }
  for (unsigned l : passLists) glDeleteLists(l, 1);
  passLists.clear();
  renderCache.reset();
  release(totalVertex);
  release(vertexCount);
  release(bounds_);
  release(bucketStart_);
  release(bucketItems_);
  release(maxXTree_);
  release(maxXPrefixMin_);
  indexed_ = false;
  scanLimit_ = 0;
  levelx = levely = 0;
}

// Courses 9 and 50 reuse the files of holes 1-9 for holes 10-18. Course 50 hole 12 reads file hole
// 3, while course 1 hole 12 stays 12.
int level::fileHoleNumber(int course, int hole) {
  return ((course == 9 || course == 50) && hole > 9) ? hole - 9 : hole;
}

// For example, course 50 hole 12 gives "BLevel50-3", and callers add ".bin".
std::string level::courseFileName(int course, int hole) {
  return "BLevel" + std::to_string(course) + "-" + std::to_string(fileHoleNumber(course, hole));
}

std::string level::blendFileName(int course, int hole) {
  return std::to_string(course) + "-" + std::to_string(fileHoleNumber(course, hole));
}

// The first argument is ignored, because the file name always comes from course and levelNumber. A
// file missing from the resource folder clears the object, just as a failing load does.
bool level::loadLevel(const char*, int format, int grass, CourseView* sender, int type_, int start_, int hole_,
                      int course, int levelNumber) {
  LevelLoadRequest r;
  r.format = format;
  r.grass = grass;
  r.sender = sender;
  r.type = type_;
  r.start = start_;
  r.hole = hole_;
  r.course = course;
  r.level = levelNumber;
  const std::string name = courseFileName(course, levelNumber);
  const auto path = platform::resourcePath(platform::Game::Tarnwick, name, "bin");
  if (path.empty()) {
    dealloc();
    platform::logLine("Course file \"%s.bin\": not found in the resource folder", name.c_str());
    return false;
  }
  return loadLevelFile(path, r);
}

bool level::loadLevelFile(const std::filesystem::path& courseFile, const LevelLoadRequest& request) {
  std::string bytes;
  if (!platform::readWholeFile(courseFile, bytes)) {
    dealloc();
    platform::logLine("Course file \"%s\": cannot be read", courseFile.c_str());
    return false;
  }
  return loadLevelData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), courseFile.string(), request);
}

// Validates the request, copies this hole's settings from the view, reads the header and triangle
// grid, stretches the border, then loads the trees and derives UVs and vertex normals.
bool level::loadLevelData(const uint8_t* data, size_t size, const std::string& fileName,
                          const LevelLoadRequest& request) {
  dealloc();
  // Logs with the file name, clears everything read so far and yields false, so each check can
  // simply return fail(...).
  auto fail = [&](const std::string& problem) {
    platform::logLine("Course file \"%s\": %s", fileName.c_str(), problem.c_str());
    dealloc();
    return false;
  };
  // Tees are 0-3. Pin positions are 0-3, and 4 means a random one of them.
  if (request.start < 0 || request.start > 3) return fail("tee number out of range");
  if (request.hole < 0 || request.hole > 4) return fail("hole position out of range");
  // A null pointer passes only with size 0, and then the length checks below fail.
  if (!data && size) return fail("no data");

  const int format = request.format;
  hheight = 0;
  boardx = 565;
  boardy = 575;
  skyScale = 800;
  levelScale = 5;
  levelScaleZ = 5;
  const int w = request.course == 27 ? 2 : 1;
  // Set before view(), so the settings below come from the sender, or from the default view when
  // the sender is null.
  superClass = request.sender;
  const CourseView& v = view();

  // The new step is chosen now but stored only at the end, so a failed load keeps the old one.
  // gameMode 1-3 picks 2.5, 3.75 or 5, and other modes keep the current value. tod 1 and tod 2
  // stop the rotation, and tod 2 also turns the sky to -90.
  float newSkyRotAdd = skyRotAdd;
  float newSkyRot = 0;
  if (v.gameMode == 1) newSkyRotAdd = 2.5f;
  if (v.gameMode == 2) newSkyRotAdd = 3.75f;
  if (v.gameMode == 3) newSkyRotAdd = 5;
  if (v.tod == 1) newSkyRotAdd = 0;
  if (v.tod == 2) {
    newSkyRotAdd = 0;
    newSkyRot = -90;
  }
  skyRot = newSkyRot;
  // Course 27's sky is three times as large, 2400, and file hole 12 of course 31 gets 800 * 1.08 =
  // 864.
  if (request.course == 27) skyScale = 3 * 800;
  if (request.course == 31 && fileHoleNumber(request.course, request.level) == 12)
    skyScale = static_cast<int>(800 * 1.08);
  greenShade = true;
  grassLevel = request.grass;
  type = request.type;

  const int tev = (v.tev >= 0 && v.tev < 4) ? v.tev : 0;
  const tagTEXTUREENVIROMENT& te = v.TE[tev];
  // Ground classes 0-4 take their bounce, roll and texture scale from environment slots 0, 1, 2, 6
  // and 4, so class 3 uses slot 6.
  const int slot[5] = {0, 1, 2, 6, 4};
  for (int k = 0; k < 5; ++k) {
    bounce2[k] = te.bounce2[slot[k]];
    roll[k] = te.roll[slot[k]];
    textureSizes[k] = te.scale[slot[k]];
  }
  // Without reflections, class 4 takes its texture scale from slot 5, but its bounce and roll
  // still come from slot 4.
  if (!v.reflection2) textureSizes[4] = te.scale[5];

  // Each load builds its four detail layers anew. dealloc has just set levelx and levely to 0, so
  // the origin passed here is 0, 0.
  auto makeLayer = [&](float f) {
    auto layer = std::make_unique<levelDetailpp>();
    layer->init(0, f, -levelx * levelScale, levely * levelScale, this);
    return layer;
  };
  grasspp = makeLayer(50);
  fgrasspp = makeLayer(50);
  divot = makeLayer(150);
  pitchmark = makeLayer(150);

  holeOn = request.hole;
  if (holeOn == 4) holeOn = static_cast<int>(ZvRandP() * 4);
  startOn = request.start;

  const uint8_t* p = data;
  const uint8_t* end = data + size;
  // Formats before 4 have no header, so every tee and pin stays at the origin and the grid size
  // starts at 0.
  for (auto& s : start) s = ZvVector(0, 0, 0);
  for (auto& h : hole) h = ZvVector(0, 0, 0);
  // Sixteen values: the grid size, pin 0, tees 0-2, then pins 1-3. Each position holds its grid x
  // and z in the vector's x and y, and its z, the height, is filled in from the triangles below.
  if (format >= 4) {
    int hv[16];
    for (int& x : hv)
      if (!readValue(p, end, w, x)) return fail("file ends inside the header");
    levelx = hv[0];
    levely = hv[1];
    hole[0] = ZvVector(static_cast<float>(hv[2]), static_cast<float>(hv[3]), 0);
    start[0] = ZvVector(static_cast<float>(hv[4]), static_cast<float>(hv[5]), 0);
    start[1] = ZvVector(static_cast<float>(hv[6]), static_cast<float>(hv[7]), 0);
    start[2] = ZvVector(static_cast<float>(hv[8]), static_cast<float>(hv[9]), 0);
    hole[1] = ZvVector(static_cast<float>(hv[10]), static_cast<float>(hv[11]), 0);
    hole[2] = ZvVector(static_cast<float>(hv[12]), static_cast<float>(hv[13]), 0);
    hole[3] = ZvVector(static_cast<float>(hv[14]), static_cast<float>(hv[15]), 0);
  }
  // Grid sizes are stored one less than used. A header of 100 x 80 gives 101 x 81 cells, two
  // triangles each, so 2 * 101 * 81 = 16362 triangles.
  levelx += 1;
  levely += 1;
  const long count = 2L * levelx * levely;
  if (count > kWorkArea) {
    return fail("grid of " + std::to_string(levelx) + " x " + std::to_string(levely) +
                " cells is larger than the work area");
  }
  // Refuse a file that cannot hold all its triangle records before allocating for them.
  if (static_cast<long>(end - p) < count * 11 * w) return fail("file ends inside the triangle records");
  triangles.assign(static_cast<size_t>(count), tagTRIANGLE{});

  const int quality = v.quality;
  // An offset code against the base coordinate: 1 means base + 1, 2 means base - 1, and any other
  // value means the base itself. For example, base 10 with code 2 gives 9.
  auto code = [](int c, int base) { return c == 1 ? base + 1 : (c == 2 ? base - 1 : base); };
  // Each record holds 11 values: a flag; vertex 0's base x, height and base z; for vertices 1 and
  // 2, an x code, a height and a z code; and last the ground class. A flag of 1 means an extra
  // 11-value record follows, which is skipped.
  for (long i = 0; i < count; ++i) {
    int r[11];
    for (int& x : r)
      if (!readValue(p, end, w, x)) return fail("file ends inside the triangle records");
    if (r[0] == 1) {
      if (end - p < 11 * w) return fail("file ends inside an extra record");
      p += 11 * w;
    }
    // The class indexes the five-entry per-class tables, so a value outside 0-4 is refused.
    if (r[10] < 0 || r[10] > 4) {
      return fail("ground class " + std::to_string(r[10]) + " of triangle " + std::to_string(i) + " is outside 0-4");
    }
    const int gx[3] = {r[1], code(r[4], r[1]), code(r[7], r[1])};
    const int gz[3] = {r[3], code(r[6], r[3]), code(r[9], r[3])};
    double h[3] = {double(r[2]), double(r[5]), double(r[8])};
    tagTRIANGLE& tri = triangles[static_cast<size_t>(i)];
    for (int k = 0; k < 3; ++k) {
      float hk = static_cast<float>(h[k]);
      // Format 5 rescales heights. A stored 255 becomes 255 * 257 / 255 / 24 + 10.5 ≈ 21.21, which
      // is then multiplied by levelScaleZ (5) to give about 106.
      if (format >= 5) hk = static_cast<float>(h[k] * 257 / 255 / 24 + 10.5);
      VERTEXTARNWICK& vx = tri.vertex[k];
      vx.x = static_cast<float>(-gx[k] * levelScale);
      vx.y = static_cast<float>(levelScaleZ) * hk;
      vx.z = static_cast<float>(gz[k] * levelScale);
    }
    tri.t = r[10];
    // The first non-zero height seen becomes the level that quality -1 flattens moved vertices to.
    if (hheight == 0) hheight = tri.vertex[0].y;

    auto move = [&](VERTEXTARNWICK& vx) {
      vx.edge = true;
      if (quality == -1) vx.y = hheight;
    };
    const long ly = levely, lx = levelx;
    // Triangles come in columns of 2 * levely, and this range is column 1; with levely 81 that is
    // triangles 162-323. The column's vertices with the largest x are pushed out by boardx (565)
    // and marked as edge.
    if (i >= 2 * ly && i < 4 * ly) {
      int m = static_cast<int>(tri.vertex[0].x);
      for (int k = 1; k < 3; ++k)
        if (tri.vertex[k].x > m) m = static_cast<int>(tri.vertex[k].x);
      for (auto& vx : tri.vertex)
        if (vx.x == static_cast<float>(m)) {
          vx.x += static_cast<float>(boardx);
          move(vx);
        }
    }
    // Column levelx - 3 gets the same treatment, except that its smallest-x vertices move the
    // other way.
    if (i >= ly * (2 * lx - 6) && i < ly * (2 * lx - 4)) {
      int m = static_cast<int>(tri.vertex[0].x);
      for (int k = 1; k < 3; ++k)
        if (tri.vertex[k].x < m) m = static_cast<int>(tri.vertex[k].x);
      for (auto& vx : tri.vertex)
        if (vx.x == static_cast<float>(m)) {
          vx.x -= static_cast<float>(boardx);
          move(vx);
        }
    }
    // Across these columns, vertices on grid row 1 (z equal to levelScale) move down by boardy
    // (575), and those on row levely + 1 move up by it. The exact compares hold because every
    // coordinate here is a whole number.
    if (i >= 2 * ly && i <= ly * (2 * lx - 4)) {
      for (auto& vx : tri.vertex)
        if (vx.z == static_cast<float>(levelScale)) {
          vx.z -= static_cast<float>(boardy);
          move(vx);
        }
      for (auto& vx : tri.vertex)
        if (vx.z == static_cast<float>((levely + 1) * levelScale)) {
          vx.z += static_cast<float>(boardy);
          move(vx);
        }
    }
    const VECTOR V0 = ZvVector(tri.vertex[0].x, tri.vertex[0].y, tri.vertex[0].z);
    const VECTOR V1 = ZvVector(tri.vertex[1].x, tri.vertex[1].y, tri.vertex[1].z);
    const VECTOR V2 = ZvVector(tri.vertex[2].x, tri.vertex[2].y, tri.vertex[2].z);
    VECTOR n = ZvGetNormal(V0 - V1, V2 - V1, -1);
    if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z)) n = ZvVector(0, -1, 0);  // degenerate
    tri.normal = n;
    const float x0 = V0.x, y0 = V0.y, z0 = V0.z, x1 = V1.x, y1 = V1.y, z1 = V1.z, x2 = V2.x, y2 = V2.y, z2 = V2.z;
    // Coefficients a, b, c, d with a*x + b*y + c*z + d = 0 at all three moved corners. Unlike the
    // normal, the plane is not flipped below.
    tri.plane.x = y0 * (z1 - z2) + y1 * (z2 - z0) + y2 * (z0 - z1);
    tri.plane.y = z0 * (x1 - x2) + z1 * (x2 - x0) + z2 * (x0 - x1);
    tri.plane.z = x0 * (y1 - y2) + x1 * (y2 - y0) + x2 * (y0 - y1);
    tri.plane.w = -(x0 * (y1 * z2 - y2 * z1) + x1 * (y2 * z0 - y0 * z2) + x2 * (y0 * z1 - y1 * z0));
    if (tri.normal.y > 0) tri.normal = ZvVector(-tri.normal.x, -tri.normal.y, -tri.normal.z);
    for (int k = 0; k < 4; ++k) {
      // Header positions are in grid units, so they are matched against vertex 0's unscaled grid
      // coordinates. The matching vertex's height becomes the position's z, and the last match
      // wins.
      if (start[k].x == static_cast<float>(gx[0]) && start[k].y == static_cast<float>(gz[0])) start[k].z = V0.y;
      if (hole[k].x == static_cast<float>(gx[0]) && hole[k].y == static_cast<float>(gz[0])) hole[k].z = V0.y;
    }
  }

  buildLookupIndex();  // the tree placement below already asks for the ground under each tree
  // Formats before 2 have no tree lists. loadTrees only logs its failures, so the object is
  // cleared here.
  if (format >= 2 && !loadTrees(p, end, w, format, fileName, request)) {
    dealloc();
    return false;
  }
  makeUVCoordinates();
  getVertexNormals();
  skyRotAdd = newSkyRotAdd;
  return true;
}

// Reads the three tree lists that follow the triangles and loads each list's models. p advances
// past every value read.
bool level::loadTrees(const uint8_t*& p, const uint8_t* end, int w, int format, const std::string& fileName,
                      const LevelLoadRequest& request) {
  auto fail = [&](const std::string& problem) {
    platform::logLine("Course file \"%s\": %s", fileName.c_str(), problem.c_str());
    return false;
  };
  // When request.treeModelPath is set, it supplies each model's path; otherwise the path is a .txt
  // resource lookup, which is empty when the file is not found.
  auto modelPath = [&](std::string_view name) -> std::string {
    std::filesystem::path path = request.treeModelPath ? request.treeModelPath(name)
                                                       : platform::resourcePath(platform::Game::Tarnwick, name, "txt");
    return path.string();
  };
  const int tod = view().tod;
  // Rows are the time of day and columns are the list: tod 0 flips only the bush models, tod 1
  // flips none and tod 2 flips all. Any other tod uses row 0.
  const bool flip[3][3] = {{false, false, true}, {false, false, false}, {true, true, true}};
  const int todRow = (tod >= 0 && tod <= 2) ? tod : 0;
  const bool shadow = view().shadowStatic;

  // Both models of a pair come from one file with the same count n. On failure the pair is left
  // part-built, and dealloc removes it.
  auto loadPair = [&](std::unique_ptr<staticModelpp>& a, std::unique_ptr<staticModelpp>& b, const std::string& path,
                      std::string_view name, int n, int list) {
    for (auto* m : {&a, &b}) {
      *m = std::make_unique<staticModelpp>();
      if (path.empty()) return fail("tree model \"" + std::string(name) + ".txt\" not found");
      if (!(*m)->loadModel(path, n, shadow)) return fail("tree model \"" + std::string(name) + ".txt\" is unusable");
      if (flip[todRow][list]) (*m)->flipNormal();
    }
    return true;
  };
  // Reads a list's count and checks that all its entries are there.
  auto readCount = [&](int& n) {
    if (!readValue(p, end, w, n)) return fail("file ends inside the tree lists");
    // Checking for n * 2 * w bytes up front means this list's readEntry calls cannot run out of
    // data, so their results go unchecked.
    if (end - p < static_cast<long>(n) * 2 * w) return fail("tree list of " + std::to_string(n) + " entries is cut short");
    return true;
  };
  auto readEntry = [&](int& a, int& b) { return readValue(p, end, w, a) && readValue(p, end, w, b); };

  // List 1: large trees.
  int n1 = 0;
  if (!readCount(n1)) return false;
  // Entries alternate between the two models: even ones fill trees and odd ones fill trees4. For
  // n1 = 7, treeCount4 is 3 and treeCount is 4, and entry 6 fills trees[3].
  treeCount4 = n1 / 2;
  treeCount = n1 - treeCount4;
  lowTreePath1 = modelPath("Tree Old Rotated");
  lowTreePath4 = modelPath("NewPine");
  if (!loadPair(lowTree1pp, lowTree2pp, lowTreePath1, "Tree Old Rotated", treeCount, 0)) return false;
  trees.assign(static_cast<size_t>(treeCount), tagTREE{});
  if (!loadPair(lowTree7pp, lowTree8pp, lowTreePath4, "NewPine", treeCount, 0)) return false;
  // Sized treeCount, which is at least treeCount4, so each odd entry's index e / 2 fits.
  trees4.assign(static_cast<size_t>(treeCount), tagTREE{});
  // The trees are placed from a seed of the hole's own; the round's numbers then go on from a
  // value drawn from its own sequence (seeded from the game's clock), so a seeded round repeats.
  unsigned resumeSeed = static_cast<unsigned>(rand());
  srand(static_cast<unsigned>(levely));
  for (int e = 0; e < n1; ++e) {
    int a = 0, b = 0;
    readEntry(a, b);
    tagTREE& t = (e % 2 == 0 ? trees : trees4)[static_cast<size_t>(e / 2)];
    placeTree(t, a, b);
    // rand() % 200 - 100 spans -100 to 99, so scales run from 0.675 to 1.32175, and each tint
    // channel runs from 0 to 0.99.
    t.scale = static_cast<float>(((rand() % 200) - 100) / 100.0 * 0.325 + 1.0);
    t.tint.x = static_cast<float>((rand() % 100) / 100.0);
    t.tint.y = static_cast<float>((rand() % 100) / 100.0);
    t.tint.z = static_cast<float>((rand() % 100) / 100.0);
  }
  srand(resumeSeed);

  // Lists 2 and 3: newer trees and bushes.
  int n2 = 0;
  // Before format 3, the counts of lists 2 and 3 stay 0 and their vectors end up empty, but their
  // models are still loaded.
  if (format >= 3 && !readCount(n2)) return false;
  treeCount5 = n2 / 2;
  treeCount2 = n2 - treeCount5;
  lowTreePath2 = modelPath("Tree New");
  lowTreePath3 = modelPath("Bush");
  lowTreePath5 = modelPath("Tree New2");
  lowTreePath6 = modelPath("Bush2");
  if (!loadPair(lowTree3pp, lowTree4pp, lowTreePath2, "Tree New", treeCount2, 1)) return false;
  trees2.assign(static_cast<size_t>(treeCount2), tagTREE{});
  if (!loadPair(lowTree9pp, lowTree10pp, lowTreePath5, "Tree New2", treeCount2, 1)) return false;
  trees5.assign(static_cast<size_t>(treeCount2), tagTREE{});
  // Entries of lists 2 and 3: tint, then placement, then size.
  auto placeList = [&](int n, std::vector<tagTREE>& even, std::vector<tagTREE>& odd, bool paleOdd, double variance,
                       double base) {
    for (int e = 0; e < n; ++e) {
      int a = 0, b = 0;
      readEntry(a, b);
      const bool isEven = e % 2 == 0;
      tagTREE& t = (isEven ? even : odd)[static_cast<size_t>(e / 2)];
      // With paleOdd set, odd entries get tints of 0.25-0.74.
      for (float* c : {&t.tint.x, &t.tint.y, &t.tint.z})
        *c = (isEven || !paleOdd) ? static_cast<float>((rand() % 100) / 100.0)
                                  : static_cast<float>((rand() % 50) / 100.0 + 0.25);
      placeTree(t, a, b);
      t.scale = static_cast<float>(((rand() % 200) - 100) / 100.0 * variance + base);
    }
  };
  // Lists 2 and 3 share one reseeding, so list 3 carries on the sequence where list 2 ends. List
  // 2's scales run from 0.985 to 1.67155, and list 3's from 0.905 to 1.65125.
  resumeSeed = static_cast<unsigned>(rand());
  srand(static_cast<unsigned>(levely));
  placeList(n2, trees2, trees5, true, 0.345, 1.33);
  int n3 = 0;
  if (format >= 3 && !readCount(n3)) return false;
  treeCount6 = n3 / 2;
  treeCount3 = n3 - treeCount6;
  // The bush models are loaded only after list 3's count is read, because that count is passed to
  // loadModel.
  if (!loadPair(lowTree5pp, lowTree6pp, lowTreePath3, "Bush", treeCount3, 2)) return false;
  trees3.assign(static_cast<size_t>(treeCount3), tagTREE{});
  if (!loadPair(lowTree11pp, lowTree12pp, lowTreePath6, "Bush2", treeCount3, 2)) return false;
  trees6.assign(static_cast<size_t>(treeCount3), tagTREE{});
  placeList(n3, trees3, trees6, false, 0.375, 1.28);
  srand(resumeSeed);
  return true;
}

// Converts grid to world: a = 10 and b = 100 give x = 150 and z = 300, and a = b = 40 gives the
// origin. The first findHeight probe starts at y = 400. Each later probe starts a shrinking margin
// above the previous result, and the last starts 0.5 above.
void level::placeTree(tagTREE& tree, int a, int b) {
  tree.x = static_cast<float>((40 - a) * 5);
  tree.z = static_cast<float>(5 * b - 200);
  const int k = textureOn(tree.x, tree.z);
  VECTOR p = ZvVector(tree.x, 400, tree.z);
  const VECTOR zero = ZvVector(0, 0, 0);
  for (float margin : {40.0f, 30.0f, 20.0f, 10.0f, 5.0f, 3.0f, 1.5f, 0.5f}) {
    const float h = findHeight(p, zero, 0.001f, k, k, 0);
    p.y = h + margin;
  }
  tree.y = findHeight(p, zero, 0.001f, k, k, 0);
}

// ---------------------------------------------------------------------------------------------
// Derived geometry

void level::makeUVCoordinates() {
  // A planar mapping scaled per ground class. With a scale of 100, x -50 and z 300 give u -0.5 and
  // v 3.
  for (tagTRIANGLE& tri : triangles) {
    const float size = textureSizes[tri.t];
    for (VERTEXTARNWICK& v : tri.vertex) {
      v.u = v.x / size;
      v.v = v.z / size;
    }
  }
}

// Mirrors x back to grid space and clamps both axes, then computes 2 * (gx / levelScale * levely +
// gz / levelScale), truncated. With levelScale 5 and levely 81, x -50 and z 100 give 2 * (10 * 81
// + 20) = 1660.
int level::vertexSlot(float x, float z) const {
  float gx = -x;
  if (gx < 0) gx = static_cast<float>(levelScale);
  if (gx > static_cast<float>(levelx * (levelScale - 1))) gx = static_cast<float>(levelx * (levelScale - 1));
  float gz = z;
  if (gz < static_cast<float>(levelScale)) gz = static_cast<float>(levelScale);
  if (gz > static_cast<float>(levely * levelScale)) gz = static_cast<float>(levely * levelScale);
  const float ls = static_cast<float>(levelScale);
  return static_cast<int>(((gx / ls) * static_cast<float>(levely)) * 2 + (gz / ls) * 2);
}

// Averages the normals of every triangle corner that falls into the same slot, giving one smoothed
// normal per slot.
void level::getVertexNormals() {
  // Slots reach at most 2·levely past the triangle count (the clamps above), so size for that.
  const size_t n = triangles.size() + 2 * static_cast<size_t>(levely) + 2;
  totalVertex.assign(n, 0);
  vertexCount.assign(n, ZvVector(0, 0, 0));
  for (const tagTRIANGLE& tri : triangles) {
    for (const VERTEXTARNWICK& v : tri.vertex) {
      const int s = vertexSlot(v.x, v.z);
      if (s < 0 || static_cast<size_t>(s) >= n) continue;
      totalVertex[static_cast<size_t>(s)] += 1;
      vertexCount[static_cast<size_t>(s)] += tri.normal;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    if (totalVertex[i] == 0) continue;  // no vertex here: keep the zero vector
    const float c = static_cast<float>(totalVertex[i]);
    vertexCount[i].x /= c;
    vertexCount[i].y /= c;
    vertexCount[i].z /= c;
  }
}

// Clears every made-flag as well: a pass whose flag stayed set would call a deleted list.
void level::resetListMade() {
  // The made-flags are cleared and each list name is zeroed, so the next build allocates new
  // lists.
  clearDisplayLists();
  for (unsigned* l : {&list, &list1, &list2, &listS, &listS2, &listS3, &list0, &list00, &listW, &list2W, &list2S}) {
    if (*l) glDeleteLists(*l, 1);
    *l = 0;
  }
  for (unsigned l : passLists) glDeleteLists(l, 1);
  passLists.clear();
  // The detail layers hold lists of their own and are reset too. Layers not yet created are
  // skipped.
  for (levelDetailpp* layer : {grasspp.get(), fgrasspp.get(), pitchmark.get(), divot.get()})
    if (layer) layer->resetLists();
}

// Every made-flag is cleared, not only those of the terrain, water and first overlay lists:
// resetListMade has deleted all the lists, and a pass whose flag stayed set would call a list
// name of 0 and draw nothing after the graphics are rebuilt.
void level::clearDisplayLists() {
  listMade = false;
  listMadeW = false;
  listMade0 = false;
  listMadeS = false;
  listMadeS2 = false;
  listMadeS3 = false;
  listMade00 = false;
}
