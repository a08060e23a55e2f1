// The generated golfer, club and swing models load through the game's own loaders, with the
// animations round play asks for, and have sensible sizes.
#include <gtest/gtest.h>

#include <memory>

#include "assets/ImageDecode.h"
#include "assets/ZvModelOBJ.h"
#include "assets/ZvTexture.h"
#include "assets/animatedModel.h"
#include "platform/resources.h"

namespace {

struct ClubNames {
  const char* model;
  const char* texture;
  const char* golferFull;
  const char* golferHalf;
  const char* clubFull;
  const char* clubHalf;
};

const ClubNames kClubs[4] = {
    {"ClubDriver", "Driver.png", "GolferDriveFull", "GolferDriveHalf", "ClubDriverFull", "ClubDriverHalf"},
    {"ClubIron", "Iron.png", "GolferIronFull", "GolferIronHalf", "ClubIronFull", "ClubIronHalf"},
    {"ClubWedge", "Wedge.png", "GolferWedgeFull", "GolferWedgeHalf", "ClubWedgeFull", "ClubWedgeHalf"},
    {"ClubPutter", "Putter.png", "GolferPuttFull", "GolferPuttHalf", "ClubPutterFull", "ClubPutterHalf"},
};

int findAnimation(const ZvModelOBJ& m, const char* name) {
  for (int a = 0; a < m.animationCount; ++a) {
    if (std::string(m.animationNames[a]) == name) return a;
  }
  return -1;
}

TEST(GeneratedModels, GolferAndClubsLoadWithTheirSwings) {
  ZvModelOBJShadow = true;
  ZvModelOBJ golfer("Golfer", 0, "Golfer.png", false, false);
  ASSERT_TRUE(golfer.isLoaded());
  EXPECT_EQ(golfer.textureCount, 1);
  // Without a graphics context the texture waits for the first draw.
  EXPECT_EQ(golfer.textureName, 0);
  EXPECT_TRUE(golfer.textures[0]->uploadPending());
  EXPECT_EQ(golfer.animationCount, 8);
  EXPECT_STREQ(golfer.animationNames[golfer.currentAnimation], "GolferDriveFull");
  // A person about 1.85 units tall standing on y = 0, clear of the ball at the origin.
  EXPECT_NEAR(golfer.boundsMin.y, 0.0f, 0.02f);
  EXPECT_GT(golfer.boundsMax.y, 1.7f);
  EXPECT_LT(golfer.boundsMax.y, 2.4f);  // arms raised at the finish
  EXPECT_GT(golfer.vertexCount, 200);
  EXPECT_LT(golfer.triangleCount, 3000);
  for (const ClubNames& c : kClubs) {
    SCOPED_TRACE(c.model);
    ZvModelOBJ club(c.model, 1, c.texture, true, false);
    ASSERT_TRUE(club.isLoaded());
    for (const auto& [golferAnim, clubAnim] : {std::pair{c.golferFull, c.clubFull}, std::pair{c.golferHalf, c.clubHalf}}) {
      const int g = findAnimation(golfer, golferAnim);
      const int k = findAnimation(club, clubAnim);
      ASSERT_GE(g, 0) << golferAnim;
      ASSERT_GE(k, 0) << clubAnim;
      ASSERT_EQ(golfer.keyCounts[g], club.keyCounts[k]);
      for (int key = 0; key < club.keyCounts[k]; ++key) EXPECT_FLOAT_EQ(golfer.keyTimes[g][key], club.keyTimes[k][key]);
      EXPECT_FALSE(golfer.loops[g]);
    }
    // The club selected by its model name is its full swing; the rest pose is its address.
    EXPECT_TRUE(club.checkAnimationTarget(c.clubFull));
    club.animateModel(-100);
    EXPECT_FLOAT_EQ(club.animationTime, 0.0f);
    // At address the club head rests at the ball, near the ground.
    bool nearBall = false;
    for (int v = 1; v <= club.vertexCount; ++v) {
      const VERTEX& p = club.vertices[v];
      nearBall = nearBall || (std::fabs(p.x) < 0.1f && std::fabs(p.z) < 0.1f && p.y < 0.1f);
    }
    EXPECT_TRUE(nearBall);
  }
  // Every key of every swing keeps the shadow volume within its capacity.
  golfer.changeGlobalScale(ZvVector(3.25f, -3.25f, -3.25f), true, false);
  for (int a = 0; a < golfer.animationCount; ++a) {
    golfer.setAnimationTarget(golfer.animationNames[a], false);
    for (int step = 0; step < 30; ++step) {
      golfer.animateModel(0.05f);
      for (int t = 0; t < golfer.triangleCount; ++t) {
        const auto& p = golfer.vertices;
        const int i = golfer.triangles[3 * t], j = golfer.triangles[3 * t + 1], k = golfer.triangles[3 * t + 2];
        golfer.shadowPlanes[t] = ZvPlaneOfTriangle(ZvVector(p[i].x, p[i].y, p[i].z), ZvVector(p[j].x, p[j].y, p[j].z),
                                                   ZvVector(p[k].x, p[k].y, p[k].z));
        const VECTOR4& q = golfer.shadowPlanes[t];
        golfer.shadowLit[t] = q.x * 0 + q.y * -2000 + q.z * 500 + q.w >= 0;
      }
      EXPECT_TRUE(golfer.buildShadowVolume(ZvVector(0, -2000, 500), 0)) << golfer.animationNames[a];
    }
  }
  ZvModelOBJShadow = false;
}

TEST(GeneratedModels, SwingModelsAndTextures) {
  for (const auto& [name, frame] : {std::pair{"Putter", 0.33f}, std::pair{"Iron", 0.33f}, std::pair{"Driver", 0.245f}}) {
    SCOPED_TRACE(name);
    animatedModel m;
    const auto path = platform::resourcePath(platform::Game::Tarnwick, name, "txt");
    ASSERT_TRUE(m.loadModel(path.c_str(), frame));
    EXPECT_GE(m.frames, 6);
    EXPECT_LE(m.types, 5);
    for (int g = 0; g < m.types; ++g) EXPECT_TRUE(m.tused[g] == 1 || m.tused[g] == 2 || m.tused[g] == 3 ||
                                                  m.tused[g] == 4 || m.tused[g] == 12);
    for (int i = 0; i < m.numVertice; ++i) EXPECT_GT(m.vertice[0][i].ncount, 0) << "vertex " << i << " unused";
  }
  for (const char* image : {"Golfer.png", "Driver.png", "Wood.png", "Iron.png", "Wedge.png", "Putter.png"}) {
    SCOPED_TRACE(image);
    assets::Image img;
    ASSERT_TRUE(assets::loadImageResource(image, img));
    EXPECT_EQ(img.width, img.height);
    EXPECT_EQ(img.width & (img.width - 1), 0);  // a power of two
  }
}

}  // namespace
