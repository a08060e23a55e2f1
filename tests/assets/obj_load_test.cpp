// Loading of OBJ key files, collision meshes and description files.
#include <gtest/gtest.h>

#include <random>

#include "assets/ZvModelOBJ.h"
#include "tests/assets/asset_fixture.h"

namespace {

// Resets the global switches ZvModelOBJShadow and ZvModelOBJExtraSmoothing before and after every
// test, so a test that turns shadows on cannot change how the next test's models load.
class ObjLoad : public ResourceFolder {
 protected:
  void SetUp() override {
    ResourceFolder::SetUp();
    ZvModelOBJShadow = false;
    ZvModelOBJExtraSmoothing = true;
  }
  // The switches are restored before the base fixture tears down its folder, so the next SetUp
  // starts from the same settings.
  void TearDown() override {
    ZvModelOBJShadow = false;
    ZvModelOBJExtraSmoothing = true;
    ResourceFolder::TearDown();
  }
};

// Four corners and four texture coordinates with no faces; each case appends its own f lines, so
// the same corners can be wound and numbered differently.
const char* kSquare =
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";

// Copies the 1-based vertex numbers, three per triangle, into a vector so whole index lists
// compare in one EXPECT_EQ.
std::vector<int> trianglesOf(const ZvModelOBJ& m) {
  return std::vector<int>(m.triangles, m.triangles + m.triangleCount * 3);
}
// The same for the texture-coordinate numbers of each corner.
std::vector<int> texNumbersOf(const ZvModelOBJ& m) {
  return std::vector<int>(m.triangleTexCoords, m.triangleTexCoords + m.triangleCount * 3);
}

// Each case gives OBJ text, the face form the loader should detect, and the expected triangles and
// texture numbers; a polygon is split into a fan from its first corner, so the quad 1 2 3 4
// becomes 1 2 3 and 1 3 4.
TEST_F(ObjLoad, FaceFormsFansAndTextureNumbers) {
  struct Case {
    const char* name;
    std::string text;
    int form;
    std::vector<int> tris;
    std::vector<int> tex;
  };
  // Nine positions and nine coordinates, so the ninth group on the face line names a real vertex
  // and is dropped, not rejected.
  std::string octagon = "v 1 0 0\nv 2 0 0\nv 3 1 0\nv 3 2 0\nv 2 3 0\nv 1 3 0\nv 0 2 0\nv 0 1 0\nv 0 0 1\n";
  for (int i = 0; i < 9; ++i) octagon += "vt 0 0\n";
  std::string tenCoordinates = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
  // Ten coordinates, so the relative numbers −1, −2 and −3 count back from the last one and
  // resolve to 10, 9 and 8.
  for (int i = 0; i < 10; ++i) tenCoordinates += "vt 0." + std::to_string(i) + " 0\n";
  const Case cases[] = {
      {"quad, form 0", std::string(kSquare) + "f 1/1 2/2 3/3 4/4\n", 0, {1, 2, 3, 1, 3, 4}, {1, 2, 3, 1, 3, 4}},
      {"form 2 takes texture numbers from positions", std::string(kSquare) + "f 1 2 3\n", 2, {1, 2, 3}, {1, 2, 3}},
      {"with normals, form 0", std::string(kSquare) + "vn 0 0 1\nf 1/4/1 2/3/1 3/2/1\n", 0, {1, 2, 3}, {4, 3, 2}},
      {"with normals, form 1", std::string(kSquare) + "vn 0 0 1\nf 1/4/1/ 2/3/1/ 3/2/1/\n", 1, {1, 2, 3}, {4, 3, 2}},
      {"eight groups make six triangles, a ninth is ignored",
       octagon + "f 1/1 2/2 3/3 4/4 5/5 6/6 7/7 8/8 9/9\n", 0,
       {1, 2, 3, 1, 3, 4, 1, 4, 5, 1, 5, 6, 1, 6, 7, 1, 7, 8}, {1, 2, 3, 1, 3, 4, 1, 4, 5, 1, 5, 6, 1, 6, 7, 1, 7, 8}},
      {"relative texture numbers", tenCoordinates + "f 1/-1 2/-2 3/-3\n", 0, {1, 2, 3}, {10, 9, 8}},
      {"comments, groups and a trailing space line", std::string("# c\n/ c\ng a\n") + kSquare + "s 1\nf 1/1 2/2 3/3\n o\nf 1/1 3/3 4/4\n",
       0, {1, 2, 3}, {1, 2, 3}},
  };
  // Each case overwrites M0.obj, and the model named M reads that file as its key 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put("M0.obj", c.text);
    ZvModelOBJ m("M", 0, 0, false);
    ASSERT_TRUE(m.isLoaded());
    EXPECT_EQ(m.faceFormat, c.form);
    EXPECT_EQ(trianglesOf(m), c.tris);
    EXPECT_EQ(texNumbersOf(m), c.tex);
  }
}

// Texture coordinates pack as s = u × 256 and t = (1 − v) × 256, so (0.5, 0.5) gives 128, 128 and
// (1, 0) gives 256, 256; vertex indices here are 1-based, matching the f lines.
TEST_F(ObjLoad, TextureCoordinatesSeamsAndNormals) {
  put("M0.obj",
      "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"
      "vt 0.25 0.75\nvt 1 0\nvt 0 0\nvt 0.5 0.5\n"
      "f 1/1 2/2 3/3\nf 1/4 3/3 4/4\n");
  ZvModelOBJ m("M", 0, 0, false);
  ASSERT_TRUE(m.isLoaded());
  EXPECT_EQ(m.vertexCount, 4);
  EXPECT_EQ(m.vertexRecordCount, 4);
  // Vertex 1 is used with coordinates 1 and then 4: the later corner wins.
  EXPECT_EQ(m.vertices[1].s, 128);
  EXPECT_EQ(m.vertices[1].t, 128);
  EXPECT_EQ(m.vertices[2].s, 256);
  EXPECT_EQ(m.vertices[2].t, 256);
  // (0.25, 0.75) packs as (64, 64) when it is the coordinate that stays.
  put("M0.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.25 0.75\nvt 0 0\nvt 0 0\nf 1/1 2/2 3/3\n");
  ZvModelOBJ one("M", 0, 0, false);
  EXPECT_EQ(one.vertices[1].s, 64);
  EXPECT_EQ(one.vertices[1].t, 64);
  // A counter-clockwise triangle in the xy plane faces +z; packed as 32512.
  EXPECT_EQ(one.vertices[1].nz, 32512);
  EXPECT_EQ(one.vertices[2].nx, 0);
  // Two faces sharing vertex 1: the normal is the mean of (0,0,1) and (1,0,0).
  const VECTOR n = m.keyNormals[0][0][1];
  EXPECT_NEAR(n.z, 0.7071, 1e-4);
  EXPECT_NEAR(n.y, 0, 1e-6);
  EXPECT_NEAR(n.x, 0.7071, 1e-4);
}

// The header holds the animation count and a scale; each animation line holds a name, a key count
// and a loop flag, followed by one line per key with a time and a texture offset. Each listed time
// is added to the previous key's time, so walk's 0.0, 0.5, 0.25 become 0, 0.5, 0.75 and wave's
// 0.1, 0.2 reach 0.3 at its second key.
TEST_F(ObjLoad, ScaleAndDescriptionWithTwoAnimations) {
  const std::string tri = "vt 0 0\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n";
  put("Thing.txt",
      "/ two animations\n2\t2.0\nwalk 3 1\n0.0 0\n0.5 1\n0.25 0\nwave 2 0\n0.1 0\n0.2 0\n");
  // The scale 2.0 doubles every key: walk key 2 has x = 4, which becomes 8, and key 0's delta runs
  // from x 4 to x 6, which is 2.
  for (int k = 0; k < 3; ++k) {
    const std::string v = "v 1 2 3\nv " + std::to_string(2 + k) + " 0 0\nv 0 1 0\n";
    put("walk" + std::to_string(k) + ".obj", k == 0 ? v + tri : v);  // later keys: positions only
  }
  put("wave0.obj", "v 1 2 3\nv 0 0 0\nv 0 1 0\n" + tri);
  put("wave1.obj", "v 1 2 3\nv 0 0 0\nv 0 1 0\n" + tri);
  // The second constructor argument ends up as modelNumber.
  ZvModelOBJ m("Thing", 3, 0, false);
  ASSERT_TRUE(m.isLoaded());
  EXPECT_EQ(m.modelNumber, 3);
  EXPECT_EQ(m.animationCount, 2);
  EXPECT_STREQ(m.animationNames[0], "walk");
  EXPECT_STREQ(m.animationNames[1], "wave");
  EXPECT_EQ(m.keyCounts[0], 3);
  EXPECT_EQ(m.loops[0], 1);
  EXPECT_FLOAT_EQ(m.keyTimes[0][0], 0.0f);
  EXPECT_FLOAT_EQ(m.keyTimes[0][1], 0.5f);
  EXPECT_FLOAT_EQ(m.keyTimes[0][2], 0.75f);
  EXPECT_FLOAT_EQ(m.keyTimes[1][1], 0.3f);
  EXPECT_EQ(m.keyTextures[0][1], 1);
  // The scale applies to every key; deltas run to the next key, the last key's stay zero.
  EXPECT_FLOAT_EQ(m.keyPositions[0][0][1].y, 4.0f);
  EXPECT_FLOAT_EQ(m.keyPositions[0][2][2].x, 8.0f);
  EXPECT_FLOAT_EQ(m.keyDeltas[0][0][2].x, 2.0f);
  EXPECT_FLOAT_EQ(m.keyDeltas[0][2][2].x, 0.0f);
  // A positions-only key gets its normals from the first file's triangles.
  const VECTOR face = ZvGetNormalTriangle(m.keyPositions[0][2][1], m.keyPositions[0][2][2], m.keyPositions[0][2][3], 0);
  EXPECT_NEAR(m.keyNormals[0][2][3].x, face.x, 1e-5);
  EXPECT_NEAR(m.keyNormals[0][2][3].z, face.z, 1e-5);
  EXPECT_GT(ZvMagnitude(face), 0.99f);
  // No animation is named after the model: the first one plays.
  EXPECT_EQ(m.currentAnimation, 0);
}

// Without Solo.txt the model gets one key at time 0, an animation named after the model, and
// animationCount 0.
TEST_F(ObjLoad, ModelWithoutDescriptionHasOneKey) {
  put("Solo0.obj", std::string(kSquare) + "f 1/1 2/2 3/3\n");
  ZvModelOBJ m("Solo", 0, 0, false);
  ASSERT_TRUE(m.isLoaded());
  EXPECT_EQ(m.animationCount, 0);
  EXPECT_EQ(m.keyCounts[0], 1);
  EXPECT_FLOAT_EQ(m.keyTimes[0][0], 0.0f);
  EXPECT_STREQ(m.animationNames[0], "Solo");
  EXPECT_TRUE(m.noCollision);
  EXPECT_EQ(m.collisionVertexCount, 0);
  EXPECT_EQ(m.shadowPlanes, nullptr);
}

// Vertex 4 is a copy of vertex 1 moved along x; moved by 0.0005 it is merged and both corners
// share one normal, but moved by 0.002 it stays separate.
TEST_F(ObjLoad, ExtraSmoothingMergesOnlyNearlyCoincidentVertices) {
  for (const auto& [offset, shared] : {std::pair{"1.0005", true}, std::pair{"1.002", false}}) {
    SCOPED_TRACE(offset);
    // Two triangles meeting at an edge, each with its own copy of the shared corner.
    put("M0.obj", std::string("v 1 1 1\nv 2 1 1\nv 1 2 1\nv ") + offset + " 1 1\nv 1 2 1\nv 1 1 2\n" +
                      "f 1 2 3\nf 4 6 5\n");
    ZvModelOBJ m("M", 0, 0, false);
    ASSERT_TRUE(m.isLoaded());
    const VECTOR a = m.keyNormals[0][0][1], b = m.keyNormals[0][0][4];
    const bool same = std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6 && std::fabs(a.z - b.z) < 1e-6;
    EXPECT_EQ(same, shared);
  }
}

// The triangles (1,2,3) and (3,2,4) share the edge 2–3, walked in opposite directions. Entries are
// indexed as triangle × 3 + edge and hold the neighbouring triangle, or −1 where there is none.
TEST_F(ObjLoad, ShadowTablesAndNeighbours) {
  ZvModelOBJShadow = true;
  put("M0.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\nf 3 2 4\n");
  ZvModelOBJ m("M", 0, 0, false);
  ASSERT_TRUE(m.isLoaded());
  ASSERT_NE(m.shadowNeighbours, nullptr);
  EXPECT_EQ(m.shadowNeighbours[1], 1);   // edge 1 of triangle 0: vertices 2 to 3
  EXPECT_EQ(m.shadowNeighbours[3], 0);   // edge 0 of triangle 1: vertices 3 to 2
  EXPECT_EQ(m.shadowNeighbours[0], -1);
  EXPECT_FLOAT_EQ(m.shadowPlanes[0].z, 1.0f);
}

TEST_F(ObjLoad, FixedLimits) {
  // 65,536 positions do not fit the 16-bit vertex numbers.
  std::string big;
  big.reserve(65536 * 8);
  // 65,536 position lines of eight characters each, which matches the reserve above.
  for (int i = 0; i < 65536; ++i) big += "v 0 0 0\n";
  put("Big0.obj", big + "f 1 2 3\n");
  std::unique_ptr<ZvModelOBJ> tooBig;
  const std::string err = stderrOf([&] { tooBig = std::make_unique<ZvModelOBJ>("Big", 0, 0, false); });
  EXPECT_FALSE(tooBig->isLoaded());
  EXPECT_NE(err.find("65535"), std::string::npos) << err;

  // A silhouette of more than 3,000 wall triangles casts no shadow instead of overrunning the volume.
  ZvModelOBJShadow = true;
  std::string loose;
  // Every triangle has three vertices of its own, so no edge is shared and every edge of a lit
  // triangle is on the silhouette, giving two wall triangles per edge.
  for (int t = 0; t < 600; ++t) {
    loose += "v " + std::to_string(t) + " 0 0\nv " + std::to_string(t) + ".5 0 0\nv " + std::to_string(t) + " 0 1\n";
  }
  for (int t = 0; t < 600; ++t) {
    loose += "f " + std::to_string(3 * t + 1) + " " + std::to_string(3 * t + 3) + " " + std::to_string(3 * t + 2) + "\n";
  }
  put("Loose0.obj", loose);
  ZvModelOBJ m("Loose", 0, 0, false);
  ASSERT_TRUE(m.isLoaded());
  // shadowLit is set by hand to control the count, and the second argument of buildShadowVolume
  // selects the slot of shadowVolumeTriangles that is checked.
  for (int t = 0; t < m.triangleCount; ++t) m.shadowLit[t] = true;
  EXPECT_FALSE(m.buildShadowVolume(ZvVector(0, 100, 0), 0));  // 600 x 3 edges x 2 = 3,600 triangles
  EXPECT_EQ(m.shadowVolumeTriangles[0], 0);
  // 500 lit triangles × 3 edges × 2 gives exactly 3,000 wall triangles, the largest count
  // accepted.
  for (int t = 0; t < m.triangleCount; ++t) m.shadowLit[t] = t < 500;
  EXPECT_TRUE(m.buildShadowVolume(ZvVector(0, 100, 0), 1));  // 3,000 fit exactly
  EXPECT_EQ(m.shadowVolumeTriangles[1], 3000);

  // At most 50 textures a model.
  put("Tex0.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  const unsigned char png[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                               0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
                               0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08,
                               0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xDD, 0x8D,
                               0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  // The byte table is written out as One.png and serves as the texture file for the rest of this
  // test.
  put("One.png", std::string(reinterpret_cast<const char*>(png), sizeof png));
  // The constructor loads one texture by name, and the loop adds kMaxTextures − 1 more to reach
  // the limit of 50; the next load is refused, and its message names the model.
  ZvModelOBJ textured("Tex", 0, "One.png", false, false);
  EXPECT_EQ(textured.textureCount, 1);
  for (int i = 1; i < ZvModelOBJ::kMaxTextures; ++i) ASSERT_TRUE(textured.loadOwnTexture("One.png", false));
  const std::string full = stderrOf([&] { EXPECT_FALSE(textured.loadOwnTexture("One.png", false)); });
  EXPECT_EQ(textured.textureCount, 50);
  EXPECT_NE(full.find("Tex"), std::string::npos);
  EXPECT_FALSE(textured.loadOwnTexture("Missing.png", false));
}

// A fixed seed keeps failures repeatable. Vertex numbers are drawn from 1 to the vertex count, and
// the triangle count grows from 10 to 770, so shared, repeated and degenerate edges all occur.
TEST(EdgeNeighbours, FastSearchMatchesThePairwiseOne) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    const int vertices = 4 + round * 3;
    const int count = 10 + round * 40;
    std::vector<uint16_t> tris(count * 3);
    std::uniform_int_distribution<int> pick(1, vertices);
    for (auto& v : tris) v = static_cast<uint16_t>(pick(rng));  // duplicates and degenerate edges too
    std::vector<int> fast(count * 3), slow(count * 3);
    // Both searches fill one int per edge, three per triangle, so their outputs compare element by
    // element.
    ZvBuildEdgeNeighbours(tris.data(), count, fast.data());
    ZvBuildEdgeNeighboursPairwise(tris.data(), count, slow.data());
    ASSERT_EQ(fast, slow) << "round " << round;
  }
}

// With no BoxCol0.obj, the collision mesh is copied from the render triangles, and the corners of
// its bounding box come out of the same ±1 extents.
TEST_F(ObjLoad, CollisionMeshesFromFilesOrCopies) {
  const std::string cube =
      "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
      "f 1 3 2\nf 1 4 3\nf 5 6 7\nf 5 7 8\nf 1 2 6\nf 1 6 5\nf 4 8 7\nf 4 7 3\nf 1 5 8\nf 1 8 4\nf 2 3 7\nf 2 7 6\n";
  put("Box0.obj", cube);
  ZvModelOBJ copied("Box", 0, 0, true);
  ASSERT_TRUE(copied.isLoaded());
  EXPECT_TRUE(copied.collisionFromMesh);
  EXPECT_FALSE(copied.noCollision);
  EXPECT_EQ(copied.collisionTriangleCount, 12);
  EXPECT_EQ(std::vector<int>(copied.collisionTriangles, copied.collisionTriangles + 36), trianglesOf(copied));
  const VECTOR* box = copied.collisionBoxes[0][0];
  EXPECT_FLOAT_EQ(box[0].x, 1);
  EXPECT_FLOAT_EQ(box[3].x, -1);
  EXPECT_FLOAT_EQ(box[3].y, -1);
  EXPECT_FLOAT_EQ(box[3].z, 1);
  EXPECT_FLOAT_EQ(box[7].z, -1);

  // A collision file of its own, away from the origin, with normals: five groups keep four.
  put("BoxCol0.obj", "v 2 2 2\nv 3 2 2\nv 3 3 2\nv 2 3 2\nv 2 2 3\nvn 0 0 1\nf 1/1/1 2/2/1 3/3/1 4/4/1 5/5/1\n");
  // The same name now finds BoxCol0.obj and uses it instead of a copy; the five-group face gives
  // the fan 1 2 3 and 1 3 4, and its fifth group is dropped.
  ZvModelOBJ own("Box", 0, 0, true);
  ASSERT_TRUE(own.isLoaded());
  EXPECT_FALSE(own.collisionFromMesh);
  EXPECT_EQ(own.collisionTriangleCount, 2);
  EXPECT_FLOAT_EQ(own.collisionBoxes[0][0][7].x, 2);
  EXPECT_FLOAT_EQ(own.collisionBoxes[0][0][0].z, 3);
  EXPECT_NEAR(own.collisionNormals[0][0][0].z, 1, 1e-6);
}

// Every malformed file fails its load with a line naming the file, and leaves the model empty.
TEST_F(ObjLoad, BadFilesFailWithTheFileNamed) {
  const std::string good = std::string(kSquare) + "f 1/1 2/2 3/3\n";
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    const char* blamed;  // file named in the message
    const char* problem;
  };
  // The limits shown by these cases: 101 animations, 51 keys, a name of 120 characters and a
  // texture offset of 50 are all refused.
  const Case cases[] = {
      {"face vertex out of range", {{"M0.obj", std::string(kSquare) + "f 1/1 2/2 9/3\n"}}, "M0.obj", "out of range"},
      {"face naming vertex 0", {{"M0.obj", std::string(kSquare) + "f 0 1 2\n"}}, "M0.obj", "face"},
      {"texture number out of range", {{"M0.obj", std::string(kSquare) + "f 1/1 2/2 3/9\n"}}, "M0.obj", "texture"},
      {"texture coordinate too large", {{"M0.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 200 0\nf 1/1 2/1 3/1\n"}}, "M0.obj", "texture coordinate"},
      {"not a number", {{"M0.obj", "v nan 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"}}, "M0.obj", "position"},
      {"no faces", {{"M0.obj", "v 0 0 0\n"}}, "M0.obj", "no positions or no faces"},
      {"missing key file", {}, "M0.obj", "missing"},
      {"later key with other vertex count",
       {{"M.txt", "1 1.0\nrun 2 0\n0 0\n0.5 0\n"}, {"run0.obj", good}, {"run1.obj", "v 0 0 0\n"}}, "run1.obj", "positions"},
      {"later key with other faces",
       {{"M.txt", "1 1.0\nrun 2 0\n0 0\n0.5 0\n"}, {"run0.obj", good}, {"run1.obj", std::string(kSquare) + "f 1/1 3/3 4/4\n"}},
       "run1.obj", "faces"},
      {"too many animations", {{"M.txt", "101 1.0\n"}}, "M.txt", "animation count"},
      {"too many keys", {{"M.txt", "1 1.0\nrun 51 0\n"}}, "M.txt", "key count"},
      {"over-long animation name", {{"M.txt", "1 1.0\n" + std::string(120, 'a') + " 1 0\n"}}, "M.txt", "longer than 99"},
      {"animation name with a folder", {{"M.txt", "1 1.0\n../x 1 0\n"}}, "M.txt", "folder"},
      {"malformed header", {{"M.txt", "two animations\n"}}, "M.txt", "header"},
      {"missing animation line", {{"M.txt", "2 1.0\nrun 1 0\n0 0\n"}, {"run0.obj", good}}, "M.txt", "animation 2"},
      {"negative key time", {{"M.txt", "1 1.0\nrun 1 0\n-1 0\n"}, {"run0.obj", good}}, "M.txt", "key time"},
      {"texture offset out of the table", {{"M.txt", "1 1.0\nrun 1 0\n0 50\n"}, {"run0.obj", good}}, "M.txt", "texture offset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder is emptied between cases, so an M.txt or run file left over from one case cannot
    // satisfy or break the next.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    for (const auto& [name, text] : c.files) put(name, text);
    std::unique_ptr<ZvModelOBJ> m;
    // stderrOf captures what the constructor prints while it fails, so the message can be searched
    // for the file it blames.
    const std::string err = stderrOf([&] { m = std::make_unique<ZvModelOBJ>("M", 0, 0, false); });
    EXPECT_FALSE(m->isLoaded());
    EXPECT_EQ(m->vertexCount, 0);
    EXPECT_EQ(m->triangles, nullptr);
    EXPECT_NE(err.find(c.blamed), std::string::npos) << err;
    EXPECT_NE(err.find(c.problem), std::string::npos) << err;
    // An empty model stays safe to use.
    m->animateModel(0.1f);
    m->interpolate();
    float d = 10, speed = 0;
    VECTOR pos, nrm, push;
    EXPECT_FALSE(m->checkSphereCollisions(1, ZvVector(0, 0, 0), nullptr, d, &pos, &nrm, &push, speed));
  }
}

}  // namespace
