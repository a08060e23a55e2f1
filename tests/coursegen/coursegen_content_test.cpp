// The validator of the generated golf courses: every hole of the catalogue in the build's
// resource folder is loaded through the game's own loaders and checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "course/level.h"
#include "hole_checks.h"
#include "tests/support/test_support.h"
#include "tools/coursegen/catalogue.h"
#include "tools/coursegen/hole.h"
#include "tools/coursegen/trees.h"
#include "tools/coursegen/writers.h"

using namespace coursegen;

namespace {

// Every path is resolved in the folder the test support names as the build's resources, so each
// check reads the files the build produced.
std::filesystem::path res(const std::string& name) { return testsupport::tarnwickResources() / name; }

// Reads the whole file as raw bytes. A missing or unreadable file gives an empty vector, not an
// error, so callers see a failed comparison or a failed PNG check.
std::vector<uint8_t> readBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Formats a name from two integers. For example, "BLevel%d-%d.bin" with 3 and 14 gives
// "BLevel3-14.bin". snprintf cuts results longer than 63 characters.
std::string fileName(const char* fmt, int a, int b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, a, b);
  return buf;
}

// "Yard Markers.txt" read the way the game reads it: comment and empty lines skipped, the
// place of a data line deciding its course and hole.
std::map<std::pair<int, int>, coursechecks::HoleMarkers> readMarkers(int* lines) {
  std::map<std::pair<int, int>, coursechecks::HoleMarkers> out;
  FILE* f = std::fopen(res("Yard Markers.txt").c_str(), "r");
  *lines = 0;
  // If the file cannot be opened, the map comes back empty and the count stays 0, so the count
  // check fails instead of the test crashing.
  if (!f) return out;
  // The n-th data line is keyed by the n-th entry of markerOrder. The course and hole numbers
  // written in the line are parsed but never used as keys.
  const auto order = markerOrder();
  char buf[255];
  while (std::fgets(buf, sizeof buf, f)) {
    if (buf[0] == '/' || buf[0] == '\n') continue;
    coursechecks::HoleMarkers m;
    int c = 0, h = 0;
    // Reading stops at the first data line that does not give all nine fields, so the count covers
    // only the well-formed lines before it.
    if (std::sscanf(buf, "%d %d %f %f %f %f %f %f %d", &c, &h, &m.points[0][0], &m.points[0][1], &m.points[1][0],
                    &m.points[1][1], &m.points[2][0], &m.points[2][1], &m.yards) != 9)
      break;
    // Lines beyond the marker order are still counted but not stored. This lets the count check
    // catch a file that is too long as well as one that is short.
    if (size_t(*lines) < order.size()) out[order[size_t(*lines)]] = m;
    ++*lines;
  }
  std::fclose(f);
  return out;
}

bool isRgbaPng(const std::vector<uint8_t>& b, int size) {
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // 33 bytes is the 8-byte signature, the first chunk's length and type, the 13 IHDR data bytes
  // and their CRC. The type sits at offset 12 because the 4-byte length comes first.
  if (b.size() < 33 || std::memcmp(b.data(), sig, 8) != 0 || std::memcmp(&b[12], "IHDR", 4) != 0) return false;
  auto be32 = [&](size_t i) { return (uint32_t(b[i]) << 24) | (uint32_t(b[i + 1]) << 16) | (uint32_t(b[i + 2]) << 8) | b[i + 3]; };
  // Width and height are big-endian at offsets 16 and 20. Bit depth 8 with colour type 6 means
  // 8-bit RGBA. Both must equal size, so 512 demands a 512 × 512 picture.
  return be32(16) == uint32_t(size) && be32(20) == uint32_t(size) && b[24] == 8 && b[25] == 6;
}

// The parameter is a course number, giving one test instance for each value in the list at the end
// of the file.
class GeneratedCourse : public ::testing::TestWithParam<int> {};

}  // namespace

TEST(GeneratedContentFiles, YardMarkerFileHasEveryHoleInOrder) {
  int lines = 0;
  const auto markers = readMarkers(&lines);
  EXPECT_EQ(lines, 631);
  // Courses that reuse their front nine give holes 10-18 the markers of holes 1-9.
  for (int c : {9, 50})
    for (int h = 1; h <= 9; ++h) {
      // at() throws when a pair is missing, which fails the test instead of comparing default
      // markers.
      const auto& a = markers.at({c, h});
      const auto& b = markers.at({c, h + 9});
      EXPECT_EQ(a.yards, b.yards);
      EXPECT_EQ(a.points[1][0], b.points[1][0]);
    }
}

TEST(GeneratedContentFiles, TreeModelsAndPictures) {
  for (const char* name : {"Tree Old Rotated", "NewPine", "Tree New", "Tree New2", "Bush", "Bush2"}) {
    staticModelpp m;
    EXPECT_TRUE(m.loadModel(res(std::string(name) + ".txt").string(), 255, false)) << name;
    EXPECT_GT(m.numTriangles, 0) << name;
    EXPECT_EQ(m.types, 1) << name;
  }
  // Each size is the width and height that the picture must have.
  const std::pair<const char*, int> pictures[] = {{"Tree1-TE1", 512}, {"Tree3-TE1", 512}, {"Bush1-TE1", 256},
                                                  {"Tree4-TE1", 512}, {"Tree5-TE1", 512}, {"Tree6-TE1", 512}};
  for (const auto& [name, size] : pictures) EXPECT_TRUE(isRgbaPng(readBytes(res(std::string(name) + ".png")), size)) << name;
  // The TIF pictures are only checked to exist and be non-empty. Their contents are not parsed.
  for (const char* name : {"Low Tree", "Low Tree2"}) EXPECT_FALSE(readBytes(res(std::string(name) + ".tif")).empty()) << name;
}

TEST(GeneratedContentFiles, TreeModelsShowEveryTexelOfTheirPictures) {
  // Each model's planes are cut to its own picture: a texel the picture shows that no triangle
  // reaches would be missing from every tree of the kind.
  const std::pair<const char*, const char*> drawnWith[] = {{"Tree Old Rotated", "Tree1-TE1"}, {"NewPine", "Tree4-TE1"},
                                                           {"Tree New", "Tree3-TE1"},         {"Tree New2", "Tree5-TE1"},
                                                           {"Bush", "Bush1-TE1"},             {"Bush2", "Tree6-TE1"}};
  // The pictures come from the generator's in-memory table. The model files on disk are therefore
  // checked against those pixels, not against the PNG files.
  const std::vector<TreePicture> pictures = treePictures();
  for (const auto& [model, picture] : drawnWith) {
    staticModelpp m;
    ASSERT_TRUE(m.loadModel(res(std::string(model) + ".txt").string(), 1, false)) << model;
    const std::vector<VERTEXTARNWICK>& v = m.vertice[0];
    const TreePicture* pic = nullptr;
    // Keeps the last picture whose name matches. With no match the pointer stays null and the
    // assertion below ends the test.
    for (const TreePicture& p : pictures) pic = p.name == picture ? &p : pic;
    ASSERT_NE(pic, nullptr) << picture;
    int missed = 0;
    for (int y = 0; y < pic->size; ++y)
      for (int x = 0; x < pic->size; ++x) {
        // Each RGBA texel takes four bytes in row-major order. A texel with alpha 0 is transparent
        // and needs no triangle.
        if (pic->rgba[(size_t(y) * size_t(pic->size) + size_t(x)) * 4 + 3] == 0) continue;
        // Texel centres are tested. For example, texel (0, 0) of a 512 picture becomes (0.5/512,
        // 0.5/512).
        const double u = (x + 0.5) / pic->size, w = (y + 0.5) / pic->size;
        bool in = false;
        for (const tagTRIANGLES& t : m.triangle) {
          double side[3];
          for (int k = 0; k < 3; ++k) {
            const VERTEXTARNWICK& a = v[t.vertex[k]];
            const VERTEXTARNWICK& b = v[t.vertex[(k + 1) % 3]];
            // Cross product of edge k with the vector from its start to the sample. Its sign tells
            // which side of that edge the texel centre lies on in texture space.
            side[k] = (b.u - a.u) * (w - a.v) - (b.v - a.v) * (u - a.u);
          }
          // A point counts as inside when all three signs agree within 1e-6, for either winding.
          // Points on an edge are covered.
          constexpr double e = 1e-6;
          in = (side[0] >= -e && side[1] >= -e && side[2] >= -e) || (side[0] <= e && side[1] <= e && side[2] <= e);
          if (in) break;
        }
        missed += !in;
      }
    EXPECT_EQ(missed, 0) << model << " drawn with " << picture;
  }
}

TEST(GeneratedContentFiles, GenerationIsReproducible) {
  // The build's files are what a fresh generation gives, whatever thread made them.
  for (const auto& [c, h] : std::vector<std::pair<int, int>>{{3, 14}, {27, 18}, {50, 2}}) {
    // Regenerated in this process with the catalogue's par and compared byte for byte with the
    // build's course and blend files. Any change to generation means the resources must be
    // rebuilt.
    const Hole hole = generateHole({c, h, parOf(c, h)});
    EXPECT_EQ(readBytes(res(fileName("BLevel%d-%d.bin", c, h))), encodeCourseFile(hole)) << c << "-" << h;
    EXPECT_EQ(readBytes(res(fileName("%d-%d.bin", c, h))), encodeBlendFile(hole)) << c << "-" << h;
  }
}

TEST_P(GeneratedCourse, EveryHoleLoadsAndPassesTheValidator) {
  const int course = GetParam();
  int lines = 0;
  // Static, so the file is read once and shared by every course instance. The line count goes
  // unused here.
  static const auto markers = readMarkers(&lines);
  const int holes = course == kRangeCourse ? 1 : 18;
  for (int h = 1; h <= holes; ++h) {
    SCOPED_TRACE(fileName("course %d hole %d", course, h));
    // The picture and text file are checked for every hole. Only holes that have files of their
    // own go on to the loader and validator.
    const int fileHole = level::fileHoleNumber(course, h);
    EXPECT_TRUE(isRgbaPng(readBytes(res(fileName("%d-%d.png", course, h))), 128));
    EXPECT_TRUE(std::filesystem::exists(res(fileName("Level%d-%d.txt", course, h))));
    if (fileHole != h) continue;  // the file was checked with hole h - 9

    level c;
    // ASSERT returns from the whole test, so a hole the loader refuses skips the course's
    // remaining holes.
    ASSERT_TRUE(c.loadLevel(nullptr, 5, 1, nullptr, 0, 0, 0, course, h));
    const std::vector<uint8_t> blend = readBytes(res(fileName("%d-%d.bin", course, h)));
    EXPECT_TRUE(c.loadMix(res(fileName("%d-%d.bin", course, h)), nullptr));
    // wideValues decides whether the course file's values take two bytes.
    const auto info = coursechecks::readCourseFile(readBytes(res(fileName("BLevel%d-%d.bin", course, h))), wideValues(course));
    const auto it = markers.find({course, h});
    ASSERT_TRUE(it != markers.end());
    // Each problem becomes its own failure under the scoped trace.
    for (const std::string& p : coursechecks::checkHole(c, info, blend, it->second)) ADD_FAILURE() << p;
    // Lengths by par (one course unit is one yard).
    const int par = parOf(course, h);
    const int yards = it->second.yards;
    if (course == kRangeCourse) continue;
    // Indexed by par. For example, a par 4 must measure 290 to 475 yards.
    const int lo[] = {0, 0, 0, 110, 290, 460, 0, 680, 800}, hi[] = {0, 0, 0, 235, 475, 610, 0, 800, 930};
    EXPECT_GE(yards, lo[par]) << "par " << par;
    EXPECT_LE(yards, hi[par]) << "par " << par;
  }
}

// Each course runs as its own instance, so one broken course does not hide the others.
INSTANTIATE_TEST_SUITE_P(Catalogue, GeneratedCourse,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                           23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 50, 99));
