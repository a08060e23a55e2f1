// The course drawn as the game draws it, on a catalogue hole with every ground class, water and
// trees: pictures for every season and time of day at each quality (saved in the build tree for
// people to look at), and pixel checks that can fail.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "course/render/CoursePasses.h"
#include "tests/course_render/render_kit.h"
#include "tests/support/gl_context.h"

using namespace renderkit;

namespace {

constexpr int kWidth = 800, kHeight = 500;
constexpr int kCourse = 1, kHole = 14;  // rough, fairway, green, sand, water and 400 trees

struct Mode {
  const char* name;
  int quality;
  bool reflectionsOff;
};
const Mode kModes[3] = {{"q0", 0, true}, {"q1", 1, true}, {"q1-reflect", 1, false}};

class CoursePictures : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gl_.open(kWidth, kHeight)) GTEST_SKIP() << "no GL context: " << testsupport::GlContext::error();
    view_.initGl();
    ASSERT_TRUE(loadHole(course_, view_, kCourse, kHole));
    ASSERT_TRUE(waterCentre(course_, water_));
  }
  void TearDown() override {
    course_.resetListMade();
    view_.releaseTextures();
  }

  void setMode(const Mode& m) {
    view_.quality = m.quality;
    view_.reflection = m.reflectionsOff;
    course_.resetListMade();
  }
  // The tee looking at the pin, and a point back from the water looking at it.
  courserender::PlayCamera teeCamera() const {
    return cameraLookingAt(view_.ball[0], ZvVector(view_.holex, view_.holey, view_.holez));
  }
  courserender::PlayCamera waterCamera() const {
    const VECTOR tee = view_.ball[0];
    VECTOR from = tee;
    const float dx = tee.x - water_.x, dz = tee.z - water_.z, d = std::sqrt(dx * dx + dz * dz);
    const float back = std::min(d, 70.0f);
    from.x = water_.x + dx / d * back;
    from.z = water_.z + dz / d * back;
    from.y = water_.y + 6;  // view coordinates: y up
    return cameraLookingAt(from, water_);
  }
  // Every frame starts from the same water ripples, sky turn and flag, so that two pictures differ
  // only by what the test changed.
  std::vector<unsigned char> draw(const courserender::PlayCamera& cam, bool grid = false) {
    if (frozen_.mRnd[0].size() != course_.mRnd[0].size()) {
      for (int k = 0; k < 2; ++k) {
        frozen_.mRnd[k] = course_.mRnd[k];
        frozen_.mRndT[k] = course_.mRndT[k];
      }
    }
    for (int k = 0; k < 2; ++k) {
      course_.mRnd[k] = frozen_.mRnd[k];
      course_.mRndT[k] = frozen_.mRndT[k];
    }
    course_.otheranimate = 0;
    course_.skyRot = 0;
    view_.flagAt = 0;
    std::srand(7);
    drawFrame(course_, view_, cam, kWidth, kHeight, kCourse, kHole, grid);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return readPixels(kWidth, kHeight);
  }
  // A picture in which only the given slots are white (unlit parts stay black), and what the
  // slots of `clear` draw is left out.
  std::vector<unsigned char> mask(const courserender::PlayCamera& cam, const std::vector<int>& slots,
                                  const std::vector<int>& clear = {}) {
    view_.loadMaskTextures(slots, clear);
    const bool shade = view_.roughShade;
    view_.roughShade = false;
    const int todWas = view_.tod;
    course_.resetListMade();
    glDisable(GL_LIGHTING);
    auto px = draw(cam);
    view_.roughShade = shade;
    view_.tod = todWas;
    course_.resetListMade();
    return px;
  }
  // The green's ground as the course data has it: every cell of the walk with class 2 among its
  // classes or at one of its corners, drawn white over the course drawn black.
  std::vector<unsigned char> greenGroundMask(const courserender::PlayCamera& cam) {
    view_.loadMaskTextures({});
    course_.resetListMade();
    drawFrame(course_, view_, cam, kWidth, kHeight, kCourse, kHole, false);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_FOG);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -4);
    glColor4f(1, 1, 1, 1);
    const level& c = course_;
    auto isGreen = [&](int p, int q) { return c.mPer[3][p][q] == 2.0f; };
    // Recorded into a list like the terrain, so that the GL splits each quad the same way.
    const unsigned list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
    for (int i = 1; i <= c.levelx - 2; ++i)
      for (int j = 0; j <= c.levely - 2; ++j) {
        if (c.mTex[0][i][j] != 2 && c.mTex[1][i][j] != 2 && !isGreen(i, j) && !isGreen(i + 1, j) &&
            !isGreen(i + 1, j + 1) && !isGreen(i, j + 1))
          continue;
        for (auto [p, q] : {std::pair{i, j}, std::pair{i + 1, j}, std::pair{i + 1, j + 1}, std::pair{i, j + 1}})
          glVertex3f(static_cast<float>(-(p + 1) * 5), c.mPer[2][p][q] * 5, static_cast<float>((q + 1) * 5));
      }
    glEnd();
    glEndList();
    glCallList(list);
    glDeleteLists(list, 1);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    auto px = readPixels(kWidth, kHeight);
    course_.resetListMade();
    return px;
  }
  static int brightness(const std::vector<unsigned char>& px, size_t i) { return px[3 * i] + px[3 * i + 1] + px[3 * i + 2]; }
  // Pixels where a mask picture shows its slots, grown by `grow` pixels.
  static std::vector<bool> region(const std::vector<unsigned char>& m, int grow) {
    std::vector<bool> in(kWidth * kHeight, false);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (brightness(m, static_cast<size_t>(y) * kWidth + x) < 30) continue;
        for (int yy = std::max(0, y - grow); yy <= std::min(kHeight - 1, y + grow); ++yy)
          for (int xx = std::max(0, x - grow); xx <= std::min(kWidth - 1, x + grow); ++xx) in[yy * kWidth + xx] = true;
      }
    return in;
  }
  static int differ(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, size_t i) {
    return std::abs(a[3 * i] - b[3 * i]) + std::abs(a[3 * i + 1] - b[3 * i + 1]) + std::abs(a[3 * i + 2] - b[3 * i + 2]);
  }

  testsupport::GlContext gl_;
  FakeRenderView view_;
  level course_;
  VECTOR water_{};
  struct {
    std::vector<std::vector<float>> mRnd[2], mRndT[2];
  } frozen_;
};

std::filesystem::path pictureDir() {
  const std::filesystem::path dir = TW_PICTURE_DIR;
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace

TEST_F(CoursePictures, EverySeasonTimeOfDayAndQualityDrawsTheCourseUnderASky) {
  const std::filesystem::path dir = pictureDir();
  for (int tev = 0; tev < 4; ++tev)
    for (int tod = 0; tod < 3; ++tod) {
      view_.tev = tev;
      view_.tod = tod;
      ASSERT_TRUE(loadHole(course_, view_, kCourse, kHole));  // texture scales of the season
      view_.initGl();
      view_.loadSlotTextures();
      for (const Mode& m : kModes) {
        setMode(m);
        for (int shot = 0; shot < 2; ++shot) {
          const auto cam = shot == 0 ? teeCamera() : waterCamera();
          draw(cam);  // the first frame after a reset has no mirrored sky yet
          const auto px = draw(cam);
          const std::string name = std::string(m.name) + "-" + kSeasonNames[tev] + "-" + kTimeNames[tod] +
                                   (shot == 0 ? "-tee" : "-water") + ".png";
          EXPECT_TRUE(savePng((dir / name).string(), px, kWidth, kHeight)) << name;
          // The sky fills the top of the picture: not the black of the clear colour.
          int black = 0, n = 0;
          for (int y = 0; y < kHeight / 12; ++y)
            for (int x = 0; x < kWidth; ++x, ++n) black += brightness(px, static_cast<size_t>(y) * kWidth + x) < 6;
          EXPECT_LT(black, n / 100) << name << ": black pixels in the sky";
          // Something of the course is drawn in the lower half.
          int lit = 0;
          for (int y = kHeight / 2; y < kHeight; ++y)
            for (int x = 0; x < kWidth; x += 7) lit += brightness(px, static_cast<size_t>(y) * kWidth + x) > 12;
          EXPECT_GT(lit, (kWidth / 7) * (kHeight / 2) / 2) << name << ": the ground is dark";
        }
      }
      if (tev == 0 && tod == 0 && !view_.madeUp.empty()) {
        std::string names;
        for (const auto& s : view_.madeUp) names += " \"" + s + "\"";
        std::printf("slot pictures not in the resources yet (made up):%s\n", names.c_str());
      }
    }
}

TEST_F(CoursePictures, HoldingTheGridKeysChangesOnlyPixelsOfTheGreen) {
  view_.loadSlotTextures();
  const auto cam = cameraLookingAt(ZvVector(view_.holex + 20, view_.holey + 3, view_.holez + 20),
                                   ZvVector(view_.holex, view_.holey, view_.holez));
  for (const Mode& m : kModes) {
    setMode(m);
    const auto greenMask = greenGroundMask(cam);
    savePng((pictureDir() / (std::string("check-green-mask-") + m.name + ".png")).string(), greenMask, kWidth, kHeight);
    const auto inGreen = region(greenMask, 2);
    int greenPixels = 0;
    for (bool b : inGreen) greenPixels += b;
    EXPECT_GT(greenPixels, 2000) << m.name << ": the camera does not see the green";
    view_.loadSlotTextures();
    course_.resetListMade();
    draw(cam);
    const auto plain = draw(cam);
    savePng((pictureDir() / (std::string("check-green-") + m.name + ".png")).string(), plain, kWidth, kHeight);
    // The Z key (held-key slot 25) shows the green's contours on the multi-texture passes; the
    // putter's grid image shows on every pass.
    for (int which = 0; which < 2; ++which) {
      if (which == 0 && m.quality == 0) continue;
      view_.keysDown[25] = which == 0;
      const auto held = draw(cam, which == 1);
      view_.keysDown[25] = false;
      int changed = 0, outside = 0;
      for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i) {
        if (differ(plain, held, i) <= 6) continue;
        ++changed;
        if (!inGreen[i]) ++outside;
      }
      if (outside > 0) {
        std::vector<unsigned char> d(held.size());
        for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i) {
          const bool ch = differ(plain, held, i) > 6;
          d[3 * i] = ch && !inGreen[i] ? 255 : 0;
          d[3 * i + 1] = ch && inGreen[i] ? 255 : 0;
          d[3 * i + 2] = inGreen[i] ? 80 : 0;
        }
        savePng((pictureDir() / (std::string("check-diff-") + m.name + (which ? "-grid" : "-z") + ".png")).string(), d, kWidth, kHeight);
        savePng((pictureDir() / (std::string("check-held-") + m.name + (which ? "-grid" : "-z") + ".png")).string(), held, kWidth, kHeight);
      }
      EXPECT_GT(changed, 500) << m.name << (which ? " grid" : " Z key") << ": the green does not change";
      EXPECT_EQ(outside, 0) << m.name << (which ? " grid" : " Z key") << ": pixels changed off the green";
    }
  }
}

TEST_F(CoursePictures, WithReflectionsTheWaterShowsTheMirroredTreesAndSky) {
  view_.loadSlotTextures();
  const auto cam = waterCamera();
  setMode(kModes[1]);  // the plain pass shows the water cells as they are
  // The trees left out: their leaves' gaps show the water, which a tree drawn solid would hide.
  const auto waterMask = mask(cam, {kSlotWater}, {kSlotTree1, kSlotTree3, kSlotBush1, kSlotTree4, kSlotTree5, kSlotTree6});
  setMode(kModes[2]);
  const auto inWater = region(waterMask, 0);
  const auto nearWater = region(waterMask, 3);
  int waterPixels = 0;
  for (bool b : inWater) waterPixels += b;
  ASSERT_GT(waterPixels, 5000) << "the camera does not see the water";

  view_.loadSlotTextures();
  // The mirror path with and without its mirror images: they show only in the water.
  course_.resetListMade();
  view_.reflection3 = true;
  draw(cam);
  const auto mirrored = draw(cam);
  view_.reflection3 = false;
  const auto unmirrored = draw(cam);
  view_.reflection3 = true;
  int inside = 0, outside = 0;
  for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i) {
    if (differ(mirrored, unmirrored, i) <= 6) continue;
    if (inWater[i]) ++inside;
    if (!nearWater[i]) ++outside;
  }
  EXPECT_GT(inside, waterPixels / 3) << "the mirror images barely show in the water";
  EXPECT_EQ(outside, 0) << "mirror images drawn outside the water";

  // Against the plain multi-texture pass (lists reset in between: the two record different
  // terrain, sky and overlays): inside the water the pictures differ.
  setMode(kModes[1]);
  draw(cam);
  const auto plain = draw(cam);
  long sum = 0;
  for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i)
    if (inWater[i]) sum += differ(mirrored, plain, i);
  EXPECT_GT(sum / waterPixels, 30) << "the reflecting water looks like the plain water";
  const std::filesystem::path dir = pictureDir();
  savePng((dir / "check-water-mirrored.png").string(), mirrored, kWidth, kHeight);
  savePng((dir / "check-water-unmirrored.png").string(), unmirrored, kWidth, kHeight);
  savePng((dir / "check-water-mask.png").string(), waterMask, kWidth, kHeight);
}

// With reflections the water still reads as water and the sky above it is the sky the plain
// pass draws, at every time of day: the water mirrors the sky and trees over its own colour
// (it is no pale sheet: blue above red, darker than the sky, and not far brighter than the
// plain water), and the sky keeps its clouds (the spread of its brightness stays the plain pass's).
TEST_F(CoursePictures, WithReflectionsTheWaterKeepsItsColourAndTheSkyItsClouds) {
  view_.loadSlotTextures();
  const auto waterCam = waterCamera(), teeCam = teeCamera();
  setMode(kModes[1]);
  const auto waterMask = mask(waterCam, {kSlotWater}, {kSlotTree1, kSlotTree3, kSlotBush1, kSlotTree4, kSlotTree5, kSlotTree6});
  const auto inWater = region(waterMask, 0);
  struct Mean {
    double rgb[3] = {0, 0, 0};
    double spread = 0;  // the standard deviation of the brightness
  };
  auto measure = [](const std::vector<unsigned char>& px, const std::vector<bool>& in) {
    Mean m;
    double n = 0, sum = 0, sum2 = 0;
    for (size_t i = 0; i < in.size(); ++i) {
      if (!in[i]) continue;
      for (int k = 0; k < 3; ++k) m.rgb[k] += px[3 * i + k];
      const double b = (px[3 * i] + px[3 * i + 1] + px[3 * i + 2]) / 3.0;
      sum += b, sum2 += b * b, n += 1;
    }
    if (n > 0) {
      for (double& c : m.rgb) c /= n;
      m.spread = std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n)));
    }
    return m;
  };
  // The sky: the top sixth of the tee's picture.
  std::vector<bool> inSky(static_cast<size_t>(kWidth) * kHeight, false);
  for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight / 6; ++i) inSky[i] = true;
  int waterPixels = 0;
  for (bool b : inWater) waterPixels += b;
  ASSERT_GT(waterPixels, 5000) << "the camera does not see the water";
  const std::filesystem::path dir = pictureDir();
  for (int tod = 0; tod < 3; ++tod) {
    view_.tod = tod;
    view_.initGl();
    view_.loadSlotTextures();
    Mean water[2], sky[2];
    for (int reflect = 0; reflect < 2; ++reflect) {
      setMode(kModes[1 + reflect]);
      draw(waterCam);  // the first frame after a reset has no mirrored sky yet
      const auto px = draw(waterCam);
      water[reflect] = measure(px, inWater);
      draw(teeCam);
      sky[reflect] = measure(draw(teeCam), inSky);
      savePng((dir / ("check-water-" + std::string(kTimeNames[tod]) + (reflect ? "-reflect" : "-plain") + ".png")).string(),
              px, kWidth, kHeight);
    }
    const std::string what = kTimeNames[tod];
    std::printf("%s: water (%.0f, %.0f, %.0f) plain, (%.0f, %.0f, %.0f) with reflections; sky spread %.1f, %.1f\n",
                what.c_str(), water[0].rgb[0], water[0].rgb[1], water[0].rgb[2], water[1].rgb[0], water[1].rgb[1],
                water[1].rgb[2], sky[0].spread, sky[1].spread);
    const double* w = water[1].rgb;
    // Blue above red (by day clearly; an evening's orange sky mirrored in it warms it).
    EXPECT_GT(w[2], w[0] + (tod == 0 ? 10 : 0)) << what << ": the reflecting water is not blue";
    // Not a sheet as pale as the sky it mirrors, nor far brighter than the water's own colour.
    const double plain = water[0].rgb[0] + water[0].rgb[1] + water[0].rgb[2];
    EXPECT_LT(w[0] + w[1] + w[2], 0.8 * (sky[1].rgb[0] + sky[1].rgb[1] + sky[1].rgb[2])) << what << ": the water is as pale as the sky";
    EXPECT_LT(w[0] + w[1] + w[2], 2.2 * plain + 60) << what << ": the reflecting water is a pale sheet";
    EXPECT_NEAR(sky[1].spread, sky[0].spread, 0.2 * sky[0].spread + 1) << what << ": the sky's clouds differ";
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(sky[1].rgb[k], sky[0].rgb[k], 8) << what << ": the sky's colour differs";
  }
}

// A tree the eye stands next to is drawn as a tree (opaque where its leaves are) or not at all:
// never as a see-through wash over the picture. Translucent pixels are the ones where the
// trees cover the course (the picture differs from the one without trees) and yet the course
// shows through them (the picture differs when everything but the trees is drawn black instead
// of white).
TEST_F(CoursePictures, ATreeNextToTheEyeLeavesNoSeeThroughWash) {
  view_.loadSlotTextures();
  setMode(kModes[1]);  // no mirror images: those are faint on purpose
  const int treeSlots[6] = {kSlotTree1, kSlotTree3, kSlotBush1, kSlotTree4, kSlotTree5, kSlotTree6};
  GLuint backdrop[2] = {0, 0};
  glGenTextures(2, backdrop);
  for (int k = 0; k < 2; ++k) {
    const unsigned char c = k == 0 ? 0 : 255, texel[4] = {c, c, c, 255};
    glBindTexture(GL_TEXTURE_2D, backdrop[k]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  }
  unsigned own[kTextureSlots];
  std::copy(std::begin(view_.texture), std::end(view_.texture), own);
  auto useBackdrop = [&](int k) {
    for (int s = 0; s < kTextureSlots; ++s)
      if (std::find(std::begin(treeSlots), std::end(treeSlots), s) == std::end(treeSlots)) view_.texture[s] = backdrop[k];
    course_.resetListMade();
  };
  ASSERT_FALSE(course_.trees.empty());
  const tagTREE tree = course_.trees[0];
  const staticModelpp& model = *course_.lowTree1pp;
  float reach = 0, height = 0;
  ASSERT_FALSE(model.vertice.empty());
  for (const VERTEXTARNWICK& p : model.vertice[0]) {
    reach = std::max({reach, std::fabs(p.x), std::fabs(p.z)});
    height = std::max(height, std::fabs(p.y));
  }
  reach *= tree.scale;
  height *= tree.scale;
  ASSERT_GT(reach, 1.0f);
  const int counts[6] = {course_.treeCount, course_.treeCount2, course_.treeCount3,
                         course_.treeCount4, course_.treeCount5, course_.treeCount6};
  auto setTrees = [&](bool on) {
    int* fields[6] = {&course_.treeCount, &course_.treeCount2, &course_.treeCount3,
                      &course_.treeCount4, &course_.treeCount5, &course_.treeCount6};
    for (int k = 0; k < 6; ++k) *fields[k] = on ? counts[k] : 0;
  };
  // The trunk's place in view coordinates (y up); the eye at a man's height beside it, looking
  // past it so that the tree stands to one side of the picture.
  const VECTOR trunk = ZvVector(-tree.x, -tree.y, -tree.z);
  int worst = 0;
  for (float apart : {0.5f, 0.9f, 1.05f, 1.2f, 1.4f, 1.7f, 2.0f, 2.5f, 3.0f}) {
    const float d = apart * reach;
    const VECTOR eye = ZvVector(trunk.x - d, trunk.y + std::min(1.7f, 0.3f * height), trunk.z);
    const float turn = 0.6f;  // radians off the trunk
    const VECTOR at = ZvVector(eye.x + 50 * std::cos(turn), eye.y + 2, eye.z + 50 * std::sin(turn));
    const auto cam = cameraLookingAt(eye, at);
    std::vector<unsigned char> px[2][2];  // [trees][backdrop]
    for (int trees = 0; trees < 2; ++trees)
      for (int k = 0; k < 2; ++k) {
        setTrees(trees == 1);
        useBackdrop(k);
        draw(cam);
        px[trees][k] = draw(cam);
      }
    setTrees(true);
    int seeThrough = 0, covered = 0;
    for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i) {
      const bool drawn = differ(px[1][1], px[0][1], i) > 12;
      covered += drawn;
      seeThrough += drawn && differ(px[1][1], px[1][0], i) > 12;
    }
    std::printf("eye %.2f reaches from the trunk: trees cover %d pixels, %d of them see-through\n", apart, covered, seeThrough);
    worst = std::max(worst, seeThrough);
    if (seeThrough > kWidth * kHeight / 50)
      savePng((pictureDir() / ("check-near-tree-" + std::to_string(apart) + ".png")).string(), px[1][1], kWidth, kHeight);
  }
  std::copy(own, own + kTextureSlots, std::begin(view_.texture));
  glDeleteTextures(2, backdrop);
  course_.resetListMade();
  EXPECT_LT(worst, kWidth * kHeight / 50) << "a near tree washes over the picture";
}

// A tree seen from above (the overhead fly-by) still covers a crown's area, about as much of the
// picture as it covers seen from the side at the same distance: its upright picture planes
// alone are edge-on slivers from there.
TEST_F(CoursePictures, ATreeSeenFromAboveCoversACrown) {
  view_.loadSlotTextures();
  setMode(kModes[1]);
  ASSERT_FALSE(course_.trees.empty());
  // The first tree of the first kind alone.
  const int counts[6] = {course_.treeCount, course_.treeCount2, course_.treeCount3,
                         course_.treeCount4, course_.treeCount5, course_.treeCount6};
  int* fields[6] = {&course_.treeCount, &course_.treeCount2, &course_.treeCount3,
                    &course_.treeCount4, &course_.treeCount5, &course_.treeCount6};
  const tagTREE tree = course_.trees[0];
  const float height = 8 * tree.scale;  // about the middle of the crown
  auto covered = [&](const courserender::PlayCamera& cam, const std::string& name) {
    std::vector<unsigned char> px[2];
    for (int trees = 0; trees < 2; ++trees) {
      for (int k = 0; k < 6; ++k) *fields[k] = trees == 1 && k == 0 ? 1 : 0;
      course_.resetListMade();
      draw(cam);
      px[trees] = draw(cam);
    }
    for (int k = 0; k < 6; ++k) *fields[k] = counts[k];
    savePng((pictureDir() / ("check-tree-" + name + ".png")).string(), px[1], kWidth, kHeight);
    int n = 0;
    for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i) n += differ(px[1], px[0], i) > 12;
    return n;
  };
  // A camera `down` degrees below level (90: straight down) looking at the crown's middle from
  // kDistance away along −x (the GL's up is −y).
  constexpr float kDistance = 60;
  auto looking = [&](float down) {
    const float a = down * 3.14159265f / 180;
    courserender::PlayCamera c;
    c.xrot = 180 + down;
    c.yrot = 90;
    c.cx = -(tree.x + kDistance * std::cos(a));
    c.cy = -(tree.y - height - kDistance * std::sin(a));
    c.cz = -tree.z;
    return c;
  };
  const int side = covered(looking(0), "side");
  const int above = covered(looking(90), "above");
  const int slanted = covered(looking(50), "slanted");
  std::printf("a tree covers %d pixels seen from the side, %d from above, %d at 50 degrees down\n", side, above, slanted);
  ASSERT_GT(side, 500) << "the camera does not see the tree";
  EXPECT_GT(above, side * 2 / 5) << "from above the tree is a few slivers";
  EXPECT_GT(slanted, side * 2 / 5);
  course_.resetListMade();
}

TEST_F(CoursePictures, ListsRecordedInPiecesDrawTheSamePictureAsWholeLists) {
  view_.loadSlotTextures();
  const courserender::PlayCamera cams[3] = {teeCamera(), waterCamera(),
                                            cameraLookingAt(ZvVector(view_.holex + 20, view_.holey + 3, view_.holez + 20),
                                                            ZvVector(view_.holex, view_.holey, view_.holez))};
  for (const Mode& m : kModes) {
    for (bool grid : {false, true}) {
      for (int ci = 0; ci < 3; ++ci) {
        const auto& cam = cams[ci];
        std::vector<unsigned char> px[2];
        // The pieces in full: the coarse form of the far ones is checked below.
        courserender::setCoarseTerrain(0, 0, 1);
        for (int pieces : {0, 1}) {
          courserender::setListPieceCells(pieces ? 16 : 0);
          setMode(m);
          draw(cam, grid);
          px[pieces] = draw(cam, grid);
        }
        courserender::setListPieceCells(16);
        courserender::setCoarseTerrain(4, 0.12f, 1, 60);
        int different = 0;
        for (size_t i = 0; i < px[0].size(); ++i) different += px[0][i] != px[1][i];
        EXPECT_EQ(different, 0) << m.name << (grid ? " grid" : "");
        if (different) {
          std::vector<unsigned char> d(px[0].size());
          for (size_t i = 0; i < d.size(); ++i) d[i] = px[0][i] != px[1][i] ? 255 : px[0][i] / 3;
          savePng((pictureDir() / (std::string("check-pieces-") + m.name + (grid ? "-grid-" : "-") +
                                   std::to_string(ci) + ".png")).string(), d, kWidth, kHeight);
        }
      }
    }
  }
}

TEST_F(CoursePictures, FarGroundInItsCoarseFormChangesThePictureByAPixelAtMost) {
  view_.loadSlotTextures();
  const VECTOR tee = view_.ball[0], hole = ZvVector(view_.holex, view_.holey, view_.holez);
  const courserender::PlayCamera cams[2] = {teeCamera(), cameraLookingAt(ZvVector(tee.x, tee.y + 40, tee.z), hole)};
  int changed = 0;
  for (const Mode& m : kModes) {
    for (int ci = 0; ci < 2; ++ci) {
      std::vector<unsigned char> px[2];
      for (int coarse : {0, 1}) {
        courserender::setCoarseTerrain(coarse ? 4 : 0, 0.12f, 1, 60);
        setMode(m);
        draw(cams[ci]);
        px[coarse] = draw(cams[ci]);
      }
      courserender::setCoarseTerrain(4, 0.12f, 1, 60);
      // Pixels that change by more than a few colour steps, and pixels that change at all.
      int visible = 0, any = 0;
      for (size_t i = 0; i < px[0].size() / 3; ++i) {
        visible += differ(px[0], px[1], i) > 24;
        any += differ(px[0], px[1], i) > 0;
      }
      changed += any;
      // A far piece moves by at most a pixel: what changes is a thin line along far ridges and
      // the shading inside the merged blocks, a fraction of the picture.
      EXPECT_LT(visible, kWidth * kHeight / 200) << m.name << " camera " << ci;
      if (m.quality == 0) {
        EXPECT_EQ(any, 0) << "the single-texture pass has no coarse form";
      }
      if (visible >= kWidth * kHeight / 200) {
        std::vector<unsigned char> d(px[0].size());
        for (size_t i = 0; i < d.size(); ++i) d[i] = px[0][i] != px[1][i] ? 255 : px[0][i] / 3;
        savePng((pictureDir() / (std::string("check-coarse-") + m.name + "-" + std::to_string(ci) + ".png")).string(), d,
                kWidth, kHeight);
      }
    }
  }
  EXPECT_GT(changed, 0) << "the far pieces are drawn in their coarse form";
}
