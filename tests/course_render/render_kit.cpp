#include "tests/course_render/render_kit.h"

#include <GL/gl.h>
#include <GL/glext.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "assets/ImageDecode.h"
#include "course/render/CoursePasses.h"
#include "course/render/FixedState.h"

namespace renderkit {

// Four and three entries, matching the four environment rows and three time-of-day rows that the
// tables below are clamped to.
const char* const kSeasonNames[4] = {"Summer", "Winter", "Spring", "Fall"};
const char* const kTimeNames[3] = {"day", "dusk", "night"};

namespace {

// The season table's names (paths 0-19) per environment, and its texture scales.
const char* const kPaths[4][20] = {
    {"Grass1-TE1", "Grass2-TE1", "Grass3-TE1", "GrassGrid3-TE1", "Water1-TE1", "Water2-TE1", "Sand1-TE1", "Tree1-TE1",
     "Bush1-TE1", "Tree3-TE1", "Skybox-TE1", "Sand Effect", "Grass Effect-TE1", "Water Effect", "Reflection3",
     "Reflection6", "Reflection3a", "Reflection6a", "grassdetail", "fgrassdetail"},
    {"Grass1-TE2", "Grass2-TE2", "Grass3-TE2", "GrassGrid3-TE2", "Water1-TE2", "Water2-TE2", "Sand1-TE2", "Tree1-TE1",
     "Bush1-TE1", "Tree3-TE1", "Skybox-TE2", "Sand Effect-TE2", "Grass Effect-TE1", "Water Effect-TE2", "Reflection3",
     "Reflection6", "Reflection3a", "Reflection6a", "grassdetail", "fgrassdetail"},
    {"Grass1-TE3", "Grass2-TE3", "Grass3-TE3", "GrassGrid3-TE3", "Water1-TE3", "Water2-TE3", "Sand1-TE3", "Tree1-TE1",
     "Bush1-TE1", "Tree3-TE1", "Skybox-TE3", "Sand Effect", "Grass Effect-TE1", "Water Effect", "Reflection3-TE3",
     "Reflection6-TE3", "Reflection3a-TE3", "Reflection6a-TE3", "grassdetail", "fgrassdetail"},
    {"Grass1-TE4", "Grass2-TE4", "Grass3-TE4", "GrassGrid3-TE4", "Water1-TE4", "Water2-TE4", "Sand1-TE4", "Tree1-TE1",
     "Bush1-TE1", "Tree3-TE1", "Skybox-TE4", "Sand Effect", "Grass Effect-TE1", "Water Effect-TE4", "Reflection3-TE4",
     "Reflection6-TE4", "Reflection3a-TE4", "Reflection6a-TE4", "grassdetail-TE4", "fgrassdetail"},
};
// Column 3 is 0 and the constructor copies only columns 0, 1, 2, 4, 5 and 6, so the view's
// scale[3] is left as it was.
const float kScale[4][7] = {
    // 0, 1, 2, -, 4, 5, 6
    {7.5f, 12.0f, 3.0f, 0, 9.0f, 14.0f, 5.3f},
    {12.0f, 17.0f, 4.0f, 0, 9.0f, 14.0f, 4.9f},
    {5.0f, 19.0f, 4.1f, 0, 9.0f, 14.0f, 5.3f},
    {5.0f, 17.0f, 5.5f, 0, 9.0f, 14.0f, 3.9f},
};
// The first four values of a row are what glFogfv reads as the fog colour in initGl; the
// constructor copies all six into the view.
const float kFog[4][6] = {
    {0.57f, 0.57f, 0.61f, 1, 0.35f, 1.05f},
    {0.94f, 0.999f, 0.999f, 1, 0.7f, 0.7f},
    {0.5f, 0.66f, 0.61f, 1, 0.6f, 0.8f},
    {0.65f, 0.55f, 0.45f, 1, 0.4f, 1.3f},
};
// Sun per time of day: start ambient, diffuse, position; target ambient, diffuse, position.
const float kSun[3][6][4] = {
    {{0.9f, 0.9f, 0.9f, 1}, {1, 1, 1, 1}, {-92, -300, 700, 1}, {0.9f, 0.9f, 0.9f, 1}, {1, 1, 1, 1}, {-92, -300, 700, 1}},
    {{0.42f, 0.42f, 0.42f, 1},
     {0.72f, 0.72f, 0.72f, 1},
     {-400, -300, 400, 1},
     {0.043f, 0.043f, 0.043f, 1},
     {0.31f, 0.31f, 0.31f, 1},
     {-900, -300, 0, 1}},
    {{0.07f, 0.07f, 0.07f, 1},
     {0.4f, 0.4f, 0.4f, 1},
     {600, -300, -200, 1},
     {0.37f, 0.37f, 0.37f, 1},
     {0.84f, 0.84f, 0.84f, 1},
     {220, -300, 270, 1}},
};

// A slot the passes read: its picture name and type, mipmapped or not.
struct Slot {
  // Index into the view's texture array.
  int slot;
  // Resource name with its extension, as passed to loadImageResource.
  std::string name;
  // Passed to initWithImage; only the four ball slots 28-31 are not mipmapped.
  bool mipmap;
};

// tev is clamped, so an out-of-range environment uses the nearest row (tev 7 uses row 3). Slot 3
// takes path 6 and slot 19 takes path 3; the water slot takes path 4 when reflection2 is set, else
// path 5.
std::vector<Slot> slotsFor(const CourseViewSettings& v) {
  const auto& P = kPaths[std::clamp(v.tev, 0, 3)];
  // tod is not clamped here: any value other than 1 or 2 gets the environment's own sky and
  // grass-detail pictures, while 1 and 2 get fixed names whatever the environment.
  const int tod = v.tod;
  std::vector<Slot> s = {
      {0, std::string(P[0]) + ".jpg", true},
      {1, std::string(P[1]) + ".jpg", true},
      {2, std::string(P[2]) + ".jpg", true},
      {3, std::string(P[6]) + ".jpg", true},
      {4, std::string(v.reflection2 ? P[4] : P[5]) + ".jpg", true},
      {19, std::string(P[3]) + ".jpg", true},
      {20, tod == 1 ? "Skybox-SS1.png" : tod == 2 ? "Skybox-SS2.png" : std::string(P[10]) + ".png", true},
      {23, std::string(P[7]) + ".png", true},
      {28, "ball1.png", false},
      {29, "ball2.png", false},
      {30, "ball3.png", false},
      {31, "ball4.png", false},
      {33, (tod == 1 || tod == 2) ? "grassdetail-1.png" : std::string(P[18]) + ".png", true},
      {42, (tod == 1 || tod == 2) ? "fgrassdetail-1.png" : std::string(P[19]) + ".png", true},
      {53, std::string(P[9]) + ".png", true},
      {54, std::string(P[8]) + ".png", true},
      {56, "Divot.png", true},
      {67, "Grass Shade.png", true},
      {68, "Tree4-TE1.png", true},
      {69, "Tree5-TE1.png", true},
      {70, "Tree6-TE1.png", true},
      {71, "Grass Shade2.png", true},
      {72, "Grass Shade3.png", true},
  };
  return s;
}

// A made-up picture for a slot whose file is not there yet: the slot's kind of colour with a
// little texture, so that the passes' blends and repeats still show.
assets::Image madeUpPicture(int slot) {
  assets::Image im;
  im.width = im.height = 64;
  // Every slot from 53 up gets four channels, so 53, 54, 56 and 67-72 carry alpha, while the ball
  // slots 28-31 get three.
  const bool alpha = slot == 20 || slot == 23 || slot == 33 || slot == 42 || slot >= 53;
  im.channels = alpha ? 4 : 3;
  im.pixels.resize(64 * 64 * im.channels);
  // Slots without a case stay mid-grey and opaque, for example 23, 28-31, 53 and 54.
  int r = 128, g = 128, b = 128, a = 255;
  switch (slot) {
    case 0: r = 52, g = 96, b = 38; break;
    case 1: r = 78, g = 146, b = 56; break;
    case 2: case 19: r = 96, g = 178, b = 74; break;
    case 3: r = 214, g = 196, b = 146; break;
    case 4: r = 46, g = 78, b = 120; break;
    case 33: case 42: r = 70, g = 130, b = 50, a = 140; break;
    case 56: r = 90, g = 70, b = 40, a = 200; break;
    case 67: case 71: case 72: r = 20, g = 30, b = 10, a = 255; break;
    default: break;
  }
  // Seeded from the slot number, so each slot's noise is the same on every run; slot 0 starts from
  // seed 0.
  unsigned seed = static_cast<unsigned>(slot) * 2654435761u;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Linear congruential step; unsigned overflow wraps, which is defined behaviour.
      seed = seed * 1103515245u + 12345u;
      // Takes the bits from 16 up, modulo 21, minus 10, giving noise from -10 to 10 that is added
      // equally to red, green and blue.
      const int n = static_cast<int>((seed >> 16) % 21) - 10;
      int pr = r + n, pg = g + n, pb = b + n, pa = a;
      if (slot == 20) {  // sky: blue at the top, pale at the horizon
        // f runs from 0 on row 0 to 1 on row 63, so the colour goes from (70, 120, 230) to (220,
        // 230, 230), with no noise.
        const float f = y / 63.0f;
        pr = static_cast<int>(70 + 150 * f), pg = static_cast<int>(120 + 110 * f), pb = 230;
      }
      // Light lines on every sixteenth row and column (0, 16, 32, 48) draw a 4 × 4 grid over each
      // 64-texel tile.
      if (slot == 19 && (x % 16 == 0 || y % 16 == 0)) pr = pg = pb = 230;
      unsigned char* px = &im.pixels[(y * 64 + x) * im.channels];
      px[0] = static_cast<unsigned char>(std::clamp(pr, 0, 255));
      px[1] = static_cast<unsigned char>(std::clamp(pg, 0, 255));
      px[2] = static_cast<unsigned char>(std::clamp(pb, 0, 255));
      // Alpha takes the case's value with no noise.
      if (alpha) px[3] = static_cast<unsigned char>(pa);
    }
  return im;
}

}  // namespace

// All four environments are filled, so TE serves whatever tev a test sets later.
FakeRenderView::FakeRenderView() {
  for (int e = 0; e < 4; ++e) {
    for (int k = 0; k < 20; ++k) TE[e].path[k] = kPaths[e][k];
    for (int k : {0, 1, 2, 4, 5, 6}) TE[e].scale[k] = kScale[e][k];
    for (int k = 0; k < 6; ++k) TE[e].fog[k] = kFog[e][k];
  }
  quality = 1;
  tod = 0;
  gameMode = 1;
  reflection2 = true;
  reflection = false;
  reflection3 = true;
  roughShade = true;
  time3 = 1.0 / 63;
  windm = 3;
  players = 1;
}

FakeRenderView::~FakeRenderView() = default;

void FakeRenderView::initGl() {
  courserender::applyFixedState(0.1f);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  // tev is clamped as in slotsFor; only the fog start is set here, not the end.
  glFogfv(GL_FOG_COLOR, TE[std::clamp(tev, 0, 3)].fog);
  glHint(GL_FOG_HINT, GL_DONT_CARE);
  glFogf(GL_FOG_START, 1.0f);
}

// Clearing owned_ destroys the textures that loadSlotTextures made, and made_ holds the names that
// loadMaskTextures generated. Resetting every slot to 0 leaves no slot holding a deleted name.
// Calling this with nothing loaded does nothing harmful.
void FakeRenderView::releaseTextures() {
  owned_.clear();
  if (!made_.empty()) glDeleteTextures(static_cast<GLsizei>(made_.size()), made_.data());
  made_.clear();
  for (unsigned& t : texture) t = 0;
}

void FakeRenderView::loadSlotTextures() {
  releaseTextures();
  // Cleared so that it lists only this load's missing pictures, both slot pictures and cube faces.
  madeUp.clear();
  for (const Slot& s : slotsFor(*this)) {
    assets::Image im;
    std::string error;
    const bool found = assets::loadImageResource(s.name.c_str(), im);
    if (!found) {
      madeUp.push_back(s.name);
      // The made-up picture follows the slot number, not the missing name.
      im = madeUpPicture(s.slot);
    }
    auto t = std::make_unique<ZvTexture>();
    t->initWithImage(im, s.mipmap);
    // owned_ keeps the texture object alive for as long as the slot refers to its name.
    texture[s.slot] = t->name();
    owned_.push_back(std::move(t));
  }
  // The reflection cube: faces +X … −Z into the cube-map texture bound now (the default one).
  const auto& P = kPaths[std::clamp(tev, 0, 3)];
  // Faces 0-4 use the side picture and face 5 (−Z) uses the last one; reflection2 chooses between
  // paths 14/15 and 16/17.
  const std::string side = std::string(reflection2 ? P[14] : P[16]) + ".jpg";
  const std::string last = std::string(reflection2 ? P[15] : P[17]) + ".jpg";
  // Binding name 0 writes the faces into the default cube-map texture without generating a name;
  // the cube slots set to 0 at the end refer to it.
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  // Byte alignment lets RGB rows of any width upload; a 5-texel row is 15 bytes and would
  // otherwise be read as padded to 16.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int face = 0; face < 6; ++face) {
    assets::Image im;
    const std::string& name = face == 5 ? last : side;
    if (!assets::loadImageResource(name.c_str(), im)) {
      madeUp.push_back(name);
      // A missing face becomes a 4 × 4 pale blue square of (150, 180, 215).
      im.width = im.height = 4;
      im.channels = 3;
      im.pixels.assign(4 * 4 * 3, 0);
      for (size_t k = 0; k < im.pixels.size(); k += 3) {
        im.pixels[k] = 150;
        im.pixels[k + 1] = 180;
        im.pixels[k + 2] = 215;
      }
    }
    // Faces are RGB; drop an alpha channel.
    std::vector<unsigned char> rgb(static_cast<size_t>(im.width) * im.height * 3);
    // Copies the first three channels of each pixel, so a three-channel image passes through
    // unchanged and a four-channel one loses its alpha.
    for (int i = 0; i < im.width * im.height; ++i)
      for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = im.pixels[static_cast<size_t>(i) * im.channels + c];
    // The six face targets are consecutive from POSITIVE_X, so face 0-5 gives +X, −X, +Y, −Y, +Z,
    // −Z; only level 0 is uploaded.
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGB, im.width, im.height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 rgb.data());
  }
  for (int k = 0; k < 6; ++k) texture[kSlotCubeFirst + k] = 0;
}

void FakeRenderView::loadMaskTextures(const std::vector<int>& whiteSlots, const std::vector<int>& clearSlots) {
  releaseTextures();
  // made_[0] is opaque black, made_[1] opaque white and made_[2] fully clear.
  made_.resize(3);
  glGenTextures(3, made_.data());
  const unsigned char colours[3][4] = {{0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 0}};
  for (int k = 0; k < 3; ++k) {
    glBindTexture(GL_TEXTURE_2D, made_[k]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, colours[k]);
  }
  // Slots are set in order black, then white, then clear, so a slot named in both lists ends up
  // clear.
  for (unsigned& t : texture) t = made_[0];
  for (int s : whiteSlots) texture[s] = made_[1];
  for (int s : clearSlots) texture[s] = made_[2];
  // The default cube map gets six 1 × 1 black faces, so the reflection adds nothing to a mask.
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  const unsigned char face[3] = {0, 0, 0};
  for (int f = 0; f < 6; ++f)
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, face);
}

// tod is clamped to 0-2; the row's six vectors are split into start and target lights and handed
// to sunForHole with the hole number.
courserender::SunLight FakeRenderView::sunFor(int levelNumber) const {
  const auto& t = kSun[std::clamp(tod, 0, 2)];
  courserender::SunLight start, target;
  for (int k = 0; k < 4; ++k) {
    start.ambient[k] = t[0][k];
    start.diffuse[k] = t[1][k];
    start.position[k] = t[2][k];
    target.ambient[k] = t[3][k];
    target.diffuse[k] = t[4][k];
    target.position[k] = t[5][k];
  }
  return courserender::sunForHole(start, target, levelNumber);
}

// Fog is off for every hole, so drawFrame always passes false.
bool FakeRenderView::fogFor(int) const { return false; }

// Stops at the first failing step. Tree collisions are cleared after the level loads and before
// its mix is read. A tee at (10, 2, 30) gives ball[0] = (10, −2, −30), and the cup is stored the
// same way.
bool loadHole(level& course, FakeRenderView& view, int courseNumber, int hole) {
  if (!course.loadLevel(nullptr, 5, 1, &view, 0, 0, 0, courseNumber, hole)) return false;
  course.clearTreeCollisions();
  if (!course.loadMixResource(courseNumber, hole, &view)) return false;
  view.ball[0] = ZvVector(course.ballx(), -course.bally(), -course.ballz());
  view.holex = course.holex();
  view.holey = -course.holey();
  view.holez = -course.holez();
  return true;
}

// The heading from `from` towards `at` chooses which way the camera behind `from` faces.
courserender::PlayCamera cameraLookingAt(VECTOR from, VECTOR at) {
  const float heading = courserender::headingToHole(from, at);
  return courserender::cameraBehindBall(from, at, heading);
}

// Averages the grid points whose first texture layer is water with a share of exactly 1. For
// example, two such points at p = 3 and p = 5 with levelScale 5 give x = (20 + 30) / 2 = 25. When
// there are none, the function returns false and leaves centre untouched.
bool waterCentre(const level& c, VECTOR& centre) {
  double sx = 0, sy = 0, sz = 0;
  int n = 0;
  for (int p = 1; p + 1 < c.levelx; ++p)
    for (int q = 0; q + 1 < c.levely; ++q)
      if (c.mTex[0][p][q] == level::kWater && c.mPer[0][p][q] == 1.0f) {
        sx += (p + 1) * c.levelScale;
        sy += c.mPer[2][p][q] * c.levelScaleZ;
        sz += (q + 1) * c.levelScale;
        ++n;
      }
  if (n == 0) return false;
  // Drawn at (−x, −y, −z) of the view's point.
  centre = ZvVector(static_cast<float>(sx / n), static_cast<float>(-sy / n), static_cast<float>(-sz / n));
  return true;
}

void drawFrame(level& course, FakeRenderView& view, const courserender::PlayCamera& camera, int width, int height,
               int courseNumber, int levelNumber, bool grid) {
  // The stencil buffer is cleared together with colour and depth.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  courserender::applyViewProjection(width, height, courseNumber == 27);
  glLoadIdentity();
  courserender::applyPlayCamera(camera);
  courserender::applySun(view.sunFor(levelNumber));
  float glow[4] = {1, 1, 1, 1}, glowPos[4] = {0, 0, 0, 1};
  courserender::applyBallGlow(view, view.tod, view.playerOn, glow, glowPos);
  courserender::drawCourseFrame(course, view, camera, view.fogFor(levelNumber), grid);
}

std::vector<unsigned char> readPixels(int width, int height) {
  // raw receives the rows bottom first; out gets them flipped.
  std::vector<unsigned char> raw(static_cast<size_t>(width) * height * 3), out(raw.size());
  // Byte packing keeps each row exactly width × 3 bytes, matching the row size the flip below
  // uses.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
  const size_t row = static_cast<size_t>(width) * 3;
  // Output row y comes from GL row height − 1 − y, so the top of the picture comes first.
  for (int y = 0; y < height; ++y) std::copy_n(&raw[(height - 1 - y) * row], row, &out[y * row]);
  return out;
}

bool savePng(const std::string& path, const std::vector<unsigned char>& rgb, int width, int height) {
  // The row stride is width × 3 with no padding, matching readPixels; a zero return from stb means
  // the write failed.
  return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

}  // namespace renderkit
