// Static tree models: the file, normals, groups, edge neighbours and batches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "assets/static/staticModelpp.h"

namespace {

// Hands the text's bytes and length to loadModelText under the name model.txt, which BadFilesFail
// looks for in the error output; n and shadow pass straight through.
bool loadText(staticModelpp& m, const std::string& text, int n = 1, bool shadow = false) {
  return m.loadModelText(text.data(), text.size(), "model.txt", n, shadow);
}

}  // namespace

// Unlike the swing models' reader, this one skips any number of empty lines in a row.
TEST(StaticModel, SkipsLongRunsOfEmptyLines) {
  staticModelpp m;
  const std::string gap(7, '\n');
  ASSERT_TRUE(loadText(m, "1 3 0 1\n" + gap + "0 0 0 0 0\n1 0 0 1 0\n0 0 1 0 1\n" + gap + "0 1 2 5\n"));
  EXPECT_EQ(m.numTriangles, 1);
  // Coordinates are scaled by 0.8 on loading, so vertex 1's x of 1 reads back as 0.8.
  EXPECT_FLOAT_EQ(m.vertice[0][1].x, 0.8f);
}

TEST(StaticModel, ReadsCommentsHeaderVerticesAndTriangles) {
  staticModelpp m;
  // The header here reads as one frame, three vertices and one triangle; each vertex line is x y z
  // u v, and the triangle line is three vertex indices and a group.
  ASSERT_TRUE(loadText(m, "/ a comment\n\n1 3 0 1\n10 20 30 0.5 0.25\n0 0 0 0 0\n0 0 10 1 1\n0 1 2 5\n", 7));
  EXPECT_EQ(m.frames, 1);
  EXPECT_EQ(m.numVertice, 3);
  EXPECT_EQ(m.numTriangles, 1);
  EXPECT_EQ(m.types, 1);
  EXPECT_EQ(m.tused[0], 5);
  EXPECT_EQ(m.tused[1], 0);
  EXPECT_EQ(m.tsep[0], 0);
  EXPECT_EQ(m.tsep[1], 0);
  EXPECT_FLOAT_EQ(m.vertice[0][0].x, 8);
  EXPECT_FLOAT_EQ(m.vertice[0][0].y, 16);
  EXPECT_FLOAT_EQ(m.vertice[0][0].z, 24);
  EXPECT_FLOAT_EQ(m.vertice[0][0].u, 0.5f);
  EXPECT_FLOAT_EQ(m.vertice[0][0].v, 0.25f);
  // maxInstances is n + 2: n = 7 gives 9 here, and n = 0 gives 2 in
  // BatchCopiesAreReversedScaledAndBounded.
  EXPECT_EQ(m.maxInstances, 9);
  EXPECT_EQ(m.instance, -1);
  EXPECT_FLOAT_EQ(m.TIMEFRAME, 0.32f);
  // Normals are unit length; flipping twice restores them.
  const float n = m.vertice[0][1].n, mm = m.vertice[0][1].m, o = m.vertice[0][1].o;
  EXPECT_NEAR(n * n + mm * mm + o * o, 1, 1e-5);
  m.flipNormal();
  EXPECT_EQ(m.vertice[0][1].m, -mm);
  m.flipNormal();
  EXPECT_EQ(m.vertice[0][1].m, mm);
}

TEST(StaticModel, GroupsSortInOrderOfFirstAppearance) {
  staticModelpp m;
  // Groups 7, 3, 7 give two types; group 7, seen first, owns triangles 0 and 2, so stria lists
  // them before triangle 1, and tsep holds the counts 2 and 1 in that order.
  ASSERT_TRUE(loadText(m, "1 4 0 3\n0 0 0 0 0\n1 0 0 0 0\n0 1 0 0 0\n1 1 0 0 0\n0 1 2 7\n1 2 3 3\n0 2 3 7\n"));
  EXPECT_EQ(m.types, 2);
  const uint16_t want[9] = {0, 1, 2, 0, 2, 3, 1, 2, 3};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m.stria[i], want[i]);
  EXPECT_EQ(m.tsep[1], 2);
  EXPECT_EQ(m.tsep[2], 1);
}

TEST(StaticModel, EdgeNeighbours) {
  staticModelpp m;
  // Triangles (0,1,2) and (2,1,3) share the edge between vertices 1 and 2, walked in opposite
  // directions; entry 3*i + e is the edge from corner e to corner e+1, so only entries 1 and 3
  // find a neighbour.
  ASSERT_TRUE(loadText(m, "1 4 0 2\n0 0 0 0 0\n1 0 0 0 0\n0 1 0 0 0\n1 1 0 0 0\n0 1 2 1\n2 1 3 1\n"));
  const int want[6] = {-1, 1, -1, 0, -1, -1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(m.neighbourIndices[i], want[i]) << i;
}

// The neighbour table must equal the pairwise scan in which later matches overwrite earlier ones.
TEST(StaticModel, EdgeNeighboursMatchThePairwiseScan) {
  // A fixed seed keeps the twenty random models the same on every run; freely drawn indices give
  // repeated and degenerate triangles, so edges are often shared by more than two.
  srand(3);
  for (int round = 0; round < 20; ++round) {
    const int nv = 6 + rand() % 6, nt = 5 + rand() % 25;
    std::string text = "1 " + std::to_string(nv) + " 0 " + std::to_string(nt) + "\n";
    for (int v = 0; v < nv; ++v) text += std::to_string(rand() % 9) + " " + std::to_string(rand() % 9) + " 1 0 0\n";
    for (int t = 0; t < nt; ++t)
      text += std::to_string(rand() % nv) + " " + std::to_string(rand() % nv) + " " + std::to_string(rand() % nv) + " 1\n";
    staticModelpp m;
    ASSERT_TRUE(loadText(m, text));
    std::vector<int> ref(3 * nt, -1);
    const auto& s = m.stria;
    for (int i = 0; i < nt; ++i)
      for (int e = 0; e < 3; ++e)
        for (int j = 0; j < nt; ++j) {
          if (j == i) continue;
          for (int f = 0; f < 3; ++f) {
            // An edge matches another in either direction; each match writes both sides, so a
            // later pair replaces an earlier answer, and edges with no match keep -1.
            const int a = s[3 * i + e], b = s[3 * i + (e + 1) % 3], c = s[3 * j + f], d = s[3 * j + (f + 1) % 3];
            if ((a == c && b == d) || (a == d && b == c)) {
              ref[3 * i + e] = j;
              ref[3 * j + f] = i;
            }
          }
        }
    for (int k = 0; k < 3 * nt; ++k) ASSERT_EQ(m.neighbourIndices[k], ref[k]) << "round " << round << " entry " << k;
  }
}

TEST(StaticModel, BadFilesFail) {
  struct Case {
    const char* what;
    const char* text;
  } cases[] = {
      {"empty", ""},
      {"bad header", "one two\n"},
      {"no vertices", "1 0 0 1\n"},
      {"short vertices", "1 3 0 1\n0 0 0 0 0\n"},
      {"bad vertex line", "1 3 0 1\n0 0 0 0 0\nx\n0 0 0 0 0\n0 1 2 1\n"},
      {"short triangles", "1 3 0 2\n0 0 0 0 0\n1 0 0 0 0\n0 1 0 0 0\n0 1 2 1\n"},
      {"vertex out of range", "1 3 0 1\n0 0 0 0 0\n1 0 0 0 0\n0 1 0 0 0\n0 1 3 1\n"},
      {"negative vertex", "1 3 0 1\n0 0 0 0 0\n1 0 0 0 0\n0 1 0 0 0\n0 -1 2 1\n"},
      {"group 0", "1 3 0 1\n0 0 0 0 0\n1 0 0 0 0\n0 1 0 0 0\n0 1 2 0\n"},
      {"six groups", "1 3 0 6\n0 0 0 0 0\n1 0 0 0 0\n0 1 0 0 0\n0 1 2 1\n0 1 2 2\n0 1 2 3\n0 1 2 4\n0 1 2 5\n0 1 2 6\n"},
      {"huge", "1000 1000000 0 1\n"},
  };
  // Every bad text must fail, name model.txt on stderr, leave the model unloaded and make render
  // refuse a copy.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    staticModelpp m;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loadText(m, c.text));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("model.txt"), std::string::npos);
    EXPECT_FALSE(m.loaded());
    EXPECT_FALSE(m.render(0, 0, 0, 0, 1, 0, ZvVector(1, 1, 1)));
  }
  staticModelpp m;
  testing::internal::CaptureStderr();
  // A file that cannot be opened fails the same way, naming the file in the error.
  EXPECT_FALSE(m.loadModel("/nonexistent/Bush.txt", 1, false));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Bush.txt"), std::string::npos);
}

TEST(StaticModel, BatchCopiesAreReversedScaledAndBounded) {
  staticModelpp m;
  ASSERT_TRUE(loadText(m, "1 3 0 1\n1 2 3 0 0\n0 0 0 0 0\n5 0 0 1 1\n0 1 2 1\n", 0, true));
  EXPECT_EQ(m.maxInstances, 2);
  m.interpolate(0);
  ASSERT_TRUE(m.render(0, 0, 0, 0, 1, 0, ZvVector(1, 0.5f, 0)));
  ASSERT_TRUE(m.render(10, 0, 0, 0, 2, 0, ZvVector(1, 1, 1)));
  // Vertex 0, (1, 2, 3) scaled to (0.8, 1.6, 2.4), comes out negated for the copy at the origin
  // with scale 1; the second copy, at x = 10 with scale 2, starts at slot 3 with x = 10 - 1.6 and
  // z = -4.8.
  EXPECT_FLOAT_EQ(m.batchVert1[0].x, -0.8f);
  EXPECT_FLOAT_EQ(m.batchVert1[0].y, -1.6f);
  EXPECT_FLOAT_EQ(m.batchVert1[0].z, -2.4f);
  EXPECT_FLOAT_EQ(m.batchVert1[3].x, 10 - 1.6f);
  EXPECT_FLOAT_EQ(m.batchVert1[3].z, -4.8f);
  // The second copy's indices are offset by numVertice, here 3.
  EXPECT_EQ(m.batchStria[3], m.batchStria[0] + 3u);
  // The colour (1, 0.5, 0) is stored with an alpha of 1.
  EXPECT_FLOAT_EQ(m.batchColor[0].y, 0.5f);
  EXPECT_FLOAT_EQ(m.batchColor[0].w, 1);
  // The batch is full: further copies are refused instead of written past it.
  EXPECT_FALSE(m.render(20, 0, 0, 0, 1, 0, ZvVector(1, 1, 1)));
  // instance counts from -1, so 1 means the two copies that fit.
  EXPECT_EQ(m.instance, 1);
  m.setColor(ZvVector4(0, 0, 1, 0.5f));
  // setColor recolours only the newest copy: slot 4 is the second copy's vertex 1, slot 1 the
  // first copy's.
  EXPECT_FLOAT_EQ(m.batchColor[4].z, 1);
  EXPECT_FLOAT_EQ(m.batchColor[1].z, 0);
  m.prepare();
  EXPECT_EQ(m.instance, -1);
  // A normal stored as (n, m, o) is posed as (m, n, o).
  m.vertice[0][0].n = 0.6f;
  m.vertice[0][0].m = 0.8f;
  m.vertice[0][0].o = 0;
  m.interpolate(0);
  EXPECT_FLOAT_EQ(m.vert3[0].x, 0.8f);
  EXPECT_FLOAT_EQ(m.vert3[0].y, 0.6f);
}

TEST(StaticModel, ManyCopiesNeverWrapTheIndices) {
  std::string text = "1 300 0 1\n";
  for (int i = 0; i < 300; ++i) text += "0 0 0 0 0\n";
  text += "297 298 299 1\n";
  staticModelpp m;
  // With n = 400 the batch holds 402 copies of the 300 vertices.
  ASSERT_TRUE(loadText(m, text, 400));
  m.interpolate(0);
  for (int k = 0; k < 402; ++k) ASSERT_TRUE(m.render(0, 0, 0, 0, 1, 0, ZvVector(1, 1, 1)));
  // Copy 401's last index is 401 × 300 + 299 = 120599, more than 16 bits can hold.
  EXPECT_EQ(m.batchStria[3 * 401 + 2], 401u * 300 + 299);  // past 65,535
}

TEST(StaticModel, KeyFramesPose) {
  staticModelpp m;
  ASSERT_TRUE(loadText(m, "2 3 0 1\n0 0 0 0 0\n1 0 0 0 0\n0 1 0 0 0\n0 0 5 0 0\n1 0 5 0 0\n0 1 5 0 0\n0 1 2 1\n"));
  // TIMEFRAME is 0.32, so 0.33 seconds lies in frame 1, whose z of 5 reads as 4.
  m.interpolate(0.33f);  // frame 1
  EXPECT_FLOAT_EQ(m.vert1[0].z, 4);
  m.totalTime = 0;
  m.interpolate(0.64f);  // exactly TIMEFRAME·frames: no wrap, the work frame keeps its positions
  EXPECT_FLOAT_EQ(m.vert1[0].z, 4);
  m.interpolate(0.1f);  // wraps to 0.1: frame 0
  EXPECT_FLOAT_EQ(m.vert1[0].z, 0);
}
