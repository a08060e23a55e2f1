// The yard-marker file and the placing of a hole's markers on its ground.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "view/state/markers.h"

namespace {

// The file's lines as a FILE*.
struct MemoryFile {
  // fmemopen is handed no buffer for an empty text; if it still gives no stream, an empty
  // temporary file stands in, so readers meet end of file at once rather than a null FILE*.
  explicit MemoryFile(const std::string& text) : data(text) {
    f = fmemopen(data.empty() ? nullptr : data.data(), data.size(), "r");
    if (!f) f = std::tmpfile();
  }
  ~MemoryFile() { std::fclose(f); }
  // The bytes fmemopen reads from; they live as long as the stream.
  std::string data;
  FILE* f;
};

// Each call yields n counted lines, all for course 1, hole 1, three markers and 300 yards.
std::string dataLines(int n, const char* line = "1 1 50 50 60 60 70 70 300") {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::string(line) + "\n";
  return s;
}

// Flat ground at height 12 with one triangle everywhere; counts the questions.
class FlatGround : public view::MarkerGround {
 public:
  // Every point is on triangle 3, which heightAt checks it is handed.
  int triangleAt(float, float) override {
    ++lookups;
    return 3;
  }
  float heightAt(VECTOR p, int t) override {
    ++heights;
    lastY = p.y;
    EXPECT_EQ(t, 3);
    return 12;
  }
  int lookups = 0, heights = 0;
  float lastY = 0;
};

}  // namespace

// Eighteen places to a course up to place 611, e.g. 42 is course 42/18+1 = 3, hole 42%18+1 = 7;
// from 612 the places run through course 50, and 630 starts course 99.
TEST(YardMarkers, PlaceInTheFileDecidesCourseAndHole) {
  const struct {
    int place, course, hole;
  } cases[] = {{0, 1, 1}, {17, 1, 18}, {18, 2, 1}, {42, 3, 7}, {611, 34, 18}, {612, 50, 1}, {629, 50, 18}, {630, 99, 1}};
  for (const auto& c : cases) {
    int course = 0, hole = 0;
    view::markerLineTarget(c.place, course, hole);
    EXPECT_EQ(course, c.course) << c.place;
    EXPECT_EQ(hole, c.hole) << c.place;
  }
}

// 42 + 1 + 587 + 1 = 631 counted lines, so the 3 7 line sits at place 42 and the last at place
// 630.
TEST(YardMarkers, CommentsEmptyAndCarriageReturnLinesDoNotCount) {
  std::string text = "/ yard markers\n\n";
  text += dataLines(42);
  text += "/ course 3, hole 7 next\r\n\r\n   \n";
  text += "3 7 52.5 47 50 52 48 60 412\r\n";
  text += dataLines(630 - 43);
  text += "99 1 41 41 42 42 43 43 250\n";
  MemoryFile file(text);
  auto m = std::make_unique<view::MarkerFields>();
  EXPECT_EQ(view::readYardMarkers(file.f, *m), 631);
  EXPECT_FLOAT_EQ(m->markers[3][7][0][0], 52.5f);
  EXPECT_FLOAT_EQ(m->markers[3][7][2][1], 60);
  EXPECT_EQ(m->markersYards[3][7], 412);
  EXPECT_EQ(m->markersYards[99][1], 250);
  EXPECT_FLOAT_EQ(m->markers[99][1][1][0], 42);

  FlatGround ground;
  // The file's numbers become places on the hole: x (52.5 - 40) * -5 = -62.5, y (47 - 40) * 5 =
  // 35; the height 12 comes from the ground.
  view::placeMarkers(*m, 3, 7, ground);
  EXPECT_FLOAT_EQ(m->markers[3][7][0][0], -62.5f);
  EXPECT_FLOAT_EQ(m->markers[3][7][0][1], 35);
  EXPECT_FLOAT_EQ(m->markers[3][7][1][0], -50);
  EXPECT_FLOAT_EQ(m->markers[3][7][1][1], 60);
  EXPECT_FLOAT_EQ(m->markers[3][7][2][0], -40);
  EXPECT_FLOAT_EQ(m->markers[3][7][2][1], 100);
  EXPECT_FLOAT_EQ(m->markers[3][7][0][2], 12);
  EXPECT_EQ(ground.heights, 27);  // nine heights for each marker
  EXPECT_FLOAT_EQ(ground.lastY, 12.5f);
  EXPECT_TRUE(m->mloaded[3][7]);
}

// The 100th line is place 99 (course 6, hole 10); place 100 (hole 11) is never read, so its yards
// stay 0.
TEST(YardMarkers, FileEndingEarlyStopsAndLeavesTheRestEmpty) {
  MemoryFile file(dataLines(100) + "\n\n\n\n\n\n\n\n");
  auto m = std::make_unique<view::MarkerFields>();
  EXPECT_EQ(view::readYardMarkers(file.f, *m), 100);
  EXPECT_EQ(m->markersYards[6][10], 300);
  EXPECT_EQ(m->markersYards[6][11], 0);
  MemoryFile empty("");
  EXPECT_EQ(view::readYardMarkers(empty.f, *m), 0);
  EXPECT_EQ(view::readYardMarkers(nullptr, *m), 0);
}

// Only the numbers before "oops" are stored, the rest of the hole keeps what it held, and the line
// still counts.
TEST(YardMarkers, PartlyParsedLineKeepsTheRestOfItsHole) {
  auto m = std::make_unique<view::MarkerFields>();
  m->markersYards[1][1] = 77;
  m->markers[1][1][2][1] = 5;
  MemoryFile file("1 1 45 46 47 oops\n");
  EXPECT_EQ(view::readYardMarkers(file.f, *m), 1);
  EXPECT_FLOAT_EQ(m->markers[1][1][0][0], 45);
  EXPECT_FLOAT_EQ(m->markers[1][1][1][0], 47);
  EXPECT_FLOAT_EQ(m->markers[1][1][2][1], 5);
  EXPECT_EQ(m->markersYards[1][1], 77);
}

// A marker with a 0 or 1 among its numbers is sent to 10000 with no height search, while 1.5 is
// placed as usual; so only the third marker's nine heights are asked for.
TEST(YardMarkers, MissingMarkersGoFarAwayWithoutAHeightSearch) {
  auto m = std::make_unique<view::MarkerFields>();
  m->markers[5][2][0][0] = 0;
  m->markers[5][2][0][1] = 0;
  m->markers[5][2][1][0] = 50;
  m->markers[5][2][1][1] = 1;
  m->markers[5][2][2][0] = 1.5f;
  m->markers[5][2][2][1] = 60;
  FlatGround ground;
  view::placeMarkers(*m, 5, 2, ground);
  EXPECT_FLOAT_EQ(m->markers[5][2][0][0], 10000);
  EXPECT_FLOAT_EQ(m->markers[5][2][1][1], 10000);
  EXPECT_FLOAT_EQ(m->markers[5][2][2][0], (1.5f - 40) * -5);
  EXPECT_EQ(ground.heights, 9);
  view::placeMarkers(*m, 100, 2, ground);  // outside the table: nothing
  view::placeMarkers(*m, 5, 20, ground);
  EXPECT_EQ(ground.heights, 9);
}
