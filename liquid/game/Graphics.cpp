#include "liquid/game/Graphics.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "liquid/core/LiquidCore.h"
#include "liquid/game/Font.h"
#include "liquid/game/GameMenu.h"
#include "liquid/game/MeshBuffer.h"
#include "liquid/game/Program.h"
#include "liquid/game/ShadowEnvelope.h"
#include "liquid/game/ShadowMesh.h"
#include "platform/paths.h"

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif

namespace {

constexpr double kZeroGravityBand = 0.01;

bool zeroGravity(const Gameplay& g) { return g.gravityFactor > -kZeroGravityBand && g.gravityFactor < kZeroGravityBand; }

void setMaterial(float diffuse, float ambient) {
  const float d[4] = {diffuse, diffuse, diffuse, 1};
  const float a[4] = {ambient, ambient, ambient, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, d);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, a);
}

void setMaterialColour(float r, float g, float b, float ar, float ag, float ab) {
  const float d[4] = {r, g, b, 1};
  const float a[4] = {ar, ag, ab, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, d);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, a);
}

// The state the shadow passes change (pushed and popped around them).
constexpr GLbitfield kShadowAttribs = GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT |
                                      GL_STENCIL_BUFFER_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT | GL_LIGHTING_BIT;

// Both matrices saved and set to identity, for drawing in the window's -1..1 coordinates; the
// pop restores them and leaves the model-view matrix current.
void pushScreenMatrices() {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
}

void popScreenMatrices() {
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

// A file of the running game's resource folder (the platform's before the game exists).
std::filesystem::path gameFile(const std::string& fileName) {
  return gameplay != nullptr ? gameplay->resourceFile(fileName)
                             : platform::resourceDir(platform::Game::Varnolt) / fileName;
}

bool isPowerOfTwo(unsigned long n) { return n != 0 && (n & (n - 1)) == 0; }

}  // namespace

Graphics::Graphics() = default;

// ---- Textures ----

bool loadTexture(const std::string& fileName, unsigned texture, int size, int mode, bool alpha) {
  if (mode == 0 || fileName.empty()) return false;
  const std::filesystem::path path = gameFile(fileName);
  std::vector<unsigned char> bytes;
  loadFile(bytes, path.string());
  if (bytes.empty()) {
    std::printf("Texture \"%s\": cannot be read\n", path.string().c_str());
    return false;
  }
  std::vector<unsigned char> pixels;
  unsigned long w = 0, h = 0;
  const unsigned error = decodePNG(pixels, w, h, bytes.data(), bytes.size());
  if (error != 0) {
    std::printf("Texture \"%s\": not a PNG the game can read (error %u)\n", path.string().c_str(), error);
    return false;
  }
  if (!isPowerOfTwo(w) || (mode != 11 && w != h) || (mode == 11 && h * 2 != w) || w > 4096) {
    std::printf("Texture \"%s\": %lux%lu is not a square power of two\n", path.string().c_str(), w, h);
    return false;
  }
  if (static_cast<int>(w) != size) {
    std::printf("Texture \"%s\": %lux%lu, the table says %d; using the picture's size\n",
                path.string().c_str(), w, h, size);
  }
  // The decoder gives RGBA; without the alpha flag the alpha channel is dropped on upload.
  std::vector<unsigned char> upload;
  const unsigned char* data = pixels.data();
  GLenum format = GL_RGBA;
  if (!alpha) {
    upload.resize(w * h * 3);
    for (size_t i = 0; i < w * h; ++i) {
      upload[3 * i] = pixels[4 * i];
      upload[3 * i + 1] = pixels[4 * i + 1];
      upload[3 * i + 2] = pixels[4 * i + 2];
    }
    data = upload.data();
    format = GL_RGB;
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_2D, texture);
  const GLint internal = alpha ? GL_RGBA : GL_RGB;
  const GLsizei gw = static_cast<GLsizei>(w), gh = static_cast<GLsizei>(h);
  switch (mode) {
    case 1:
    case 3:
    case 11: {
      const GLint filter = mode == 3 ? GL_NEAREST : GL_LINEAR;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
      glTexImage2D(GL_TEXTURE_2D, 0, internal, gw, gh, 0, format, GL_UNSIGNED_BYTE, data);
      break;
    }
    case 2:
    case 4:
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mode == 2 ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      // Trilinear, without anisotropic filtering: the level is seen nearly face-on, where it
      // changes nothing visible, and a software renderer paid for it on every textured pixel
      // (two thirds of a frame's work at two rasteriser threads).
      glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
      gluBuild2DMipmaps(GL_TEXTURE_2D, internal, gw, gh, format, GL_UNSIGNED_BYTE, data);
      break;
    case 10:
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      break;
    default:
      break;
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  while (glGetError() != GL_NO_ERROR) {
  }
  return true;
}

std::string backgroundName(int zone, float gravityFactor) {
  if (gravityFactor > -kZeroGravityBand && gravityFactor < kZeroGravityBand) return "BackgroundSpace.png";
  return "Background" + std::to_string(zone + 1) + ".png";
}

void loadTextures(Gameplay& g) {
  static const char* const kTerrain[40] = {
      "00Rock.png", "01Mud.png", "02Water.png", "03Sand.png", "04Metal.png", "05Brick.png", "06Mud2.png",
      "07Rock.png", "08Rock.png", "09Tree.png", "10Grass.png", "11Grass.png", "12Ice.png", "13Sand.png",
      "14Metal.png", "15Tile.png", "16Straw.png", "17Grass.png", "18ForestGround.png", "19Tree.png",
      "20LightmapG.png", "22Lightmap.png", "21Lightmap.png", "23LightmapG.png", "21Lightmap.png",
      "21Lightmap.png", "23LightmapG.png", "22Lightmap.png", "21Lightmap.png", "22Lightmap.png",
      "30Lightmap.png", "30Lightmap.png", "31AlmostBlank.png", "32Lightmap.png", "30Lightmap.png",
      "30Lightmap.png", "32Lightmap.png", "32Lightmap.png", "32Lightmap.png", "30Lightmap.png"};
  for (int i = 0; i < 40; ++i) {
    g.terrainTextureNames[i] = kTerrain[i];
    g.terrainTextureSizes[i] = i < 20 ? 256 : 128;
  }
  glGenTextures(40, g.terrainTextures);
  for (int i = 0; i < 40; ++i) {
    loadTexture(g.terrainTextureNames[i], g.terrainTextures[i], g.terrainTextureSizes[i], 2, true);
  }
  const struct {
    int slot;
    const char* file;
    int size, mode;
  } images[] = {{0, "Background1.png", 512, 1}, {1, "Message.png", 256, 1}, {2, "Locked.png", 128, 1},
                {4, "NotFinished.png", 128, 1},  {6, "UIBackground.png", 512, 1}, {7, "Boarder.png", 128, 2}};
  for (int i = 0; i < 8; ++i) {
    g.imageTextureNames[i].clear();
    g.imageTextureSizes[i] = 0;
    g.imageTextureModes[i] = 0;
    g.imageTextureAlpha[i] = 0;
  }
  for (const auto& image : images) {
    g.imageTextureNames[image.slot] = image.file;
    g.imageTextureSizes[image.slot] = image.size;
    g.imageTextureModes[image.slot] = image.mode;
    g.imageTextureAlpha[image.slot] = 1;
  }
  glGenTextures(8, g.imageTextures);
  for (int i = 0; i < 8; ++i) {
    loadTexture(g.imageTextureNames[i], g.imageTextures[i], g.imageTextureSizes[i], g.imageTextureModes[i],
                g.imageTextureAlpha[i] != 0);
  }
}

void loadBackground(Gameplay& g, int zone) {
  g.imageTextureNames[0] = backgroundName(zone, g.gravityFactor);
  g.imageTextureSizes[0] = 512;
  g.imageTextureModes[0] = 1;
  g.imageTextureAlpha[0] = 1;
  if (windowReady) loadTexture(g.imageTextureNames[0], g.imageTextures[0], 512, 1, true);
  if (g.graphics != nullptr) g.graphics->stillKept = false;
}

// ---- Models ----

namespace {
std::map<std::pair<std::string, float>, std::unique_ptr<ShadowMesh>>& modelCache() {
  static std::map<std::pair<std::string, float>, std::unique_ptr<ShadowMesh>> cache;
  return cache;
}
}  // namespace

ShadowMesh* structureModel(const std::string& fileName, float scale) {
  // Keyed by the file's full path: two resource folders may hold different files of one name.
  const std::filesystem::path path = gameFile(fileName);
  auto key = std::make_pair(path.string(), scale);
  auto& cache = modelCache();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  auto mesh = std::make_unique<ShadowMesh>();
  loadMesh(*mesh, nullptr, path.string(), 1.0f, 1.0f, 1.0f, scale);
  ShadowMesh* result = mesh.get();
  cache.emplace(key, std::move(mesh));
  return result;
}

void reloadStructureModels() {
  for (auto& entry : modelCache()) {
    entry.second->listBuilt = false;
    entry.second->displayList = 0;
  }
}

namespace {

// Extents a structure's mesh is drawn at: its kind's, whatever growth did to the record (the
// grown look is the large model).
void kindExtents(Gameplay& g, const Structure& s, float& w, float& h, float& d) {
  const Structure* k = findStructureKind(*g.objectTemplates, s.kind, s.level);
  const Structure& src = k != nullptr ? *k : s;
  w = src.width;
  h = src.height;
  d = src.depth;
}

}  // namespace

void drawStructure(Graphics& graphics, Structure& s, float alpha, float grow) {
  if (s.model == nullptr || s.body == nullptr) return;
  float w, h, d;
  kindExtents(*graphics.game, s, w, h, d);
  const cpVect p = cpBodyGetPosition(s.body);
  float colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  glColor4f(colour[0], colour[1], colour[2], alpha);
  drawMesh(*static_cast<ShadowMesh*>(s.model), static_cast<float>(p.x), static_cast<float>(p.y),
           static_cast<float>(cpBodyGetAngle(s.body)), w * grow, h * grow, d + (grow != 1.0f ? 0.001f : 0.0f),
           s.texture, s.valueG);
}

// ---- Set-up ----

void buildDisplayLists(Graphics& gr) {
  // Objects of a replaced context are gone with it.
  gr.panelFramebuffer = gr.panelTexture = gr.panelShownTexture = 0;
  gr.panelWidth = gr.panelHeight = 0;
  gr.panelKey = 0;
  // The terrain's front faces mark pixels with the stencil's top bit; the volumes count below it.
  GLint stencilBits = 0;
  glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
  gr.terrainShadowBit = stencilBits >= 2 ? 1u << (std::min(stencilBits, 8) - 1) : 0u;
  gr.terrainBandBit = stencilBits >= 3 ? gr.terrainShadowBit >> 1 : 0u;
  gr.structureShadeBit = stencilBits >= 3 ? 1u : 0u;
  gr.ballQuadric = gluNewQuadric();
  gr.ballQuadric2 = gluNewQuadric();
  for (GLUquadric* q : {gr.ballQuadric, gr.ballQuadric2}) {
    gluQuadricNormals(q, GLU_SMOOTH);
    gluQuadricTexture(q, GL_TRUE);
  }
  gr.ballList = glGenLists(1);
  glNewList(gr.ballList, GL_COMPILE);
  gluSphere(gr.ballQuadric, 1.0, 7, 5);
  glEndList();
  gr.ballList2 = glGenLists(1);
  glNewList(gr.ballList2, GL_COMPILE);
  gluSphere(gr.ballQuadric2, 1.0, 7, 5);
  glEndList();
  gr.quadList = glGenLists(1);
  glNewList(gr.quadList, GL_COMPILE);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 1);
  glVertex2f(0, -1);
  glTexCoord2f(1, 1);
  glVertex2f(1, -1);
  glTexCoord2f(1, 0);
  glVertex2f(1, 0);
  glTexCoord2f(0, 0);
  glVertex2f(0, 0);
  glEnd();
  glEndList();
  gr.shapeQuadric = gluNewQuadric();
  gr.cubeList = glGenLists(1);
  glNewList(gr.cubeList, GL_COMPILE);
  glBegin(GL_QUADS);
  const float faces[6][3] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  for (const auto& n : faces) {
    // Two axes spanning the face, chosen so the corners run counter-clockwise seen from outside.
    float u[3] = {n[1] != 0 ? 1.0f : 0.0f, 0, 0};
    if (n[0] != 0) u[1] = n[0] > 0 ? 1.0f : -1.0f;
    if (n[2] != 0) u[0] = n[2] > 0 ? 1.0f : -1.0f;
    if (n[1] != 0) {
      u[0] = 0;
      u[2] = n[1] > 0 ? 1.0f : -1.0f;
    }
    const float v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const float tex[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glNormal3fv(n);
    for (int c = 0; c < 4; ++c) {
      glTexCoord2fv(tex[c]);
      glVertex3f(n[0] + corners[c][0] * u[0] + corners[c][1] * v[0], n[1] + corners[c][0] * u[1] + corners[c][1] * v[1],
                 n[2] + corners[c][0] * u[2] + corners[c][1] * v[2]);
    }
  }
  glEnd();
  glEndList();
  static const char* const kSprites[5] = {"DropSprite.png", "RockSprite.png", "SteamSprite.png", "FlameSprite.png",
                                          "GlowSprite.png"};
  glGenTextures(5, gr.spriteTextures);
  for (int i = 0; i < 5; ++i) {
    if (!loadTexture(kSprites[i], gr.spriteTextures[i], 64, 2, true)) gr.spriteTextures[i] = 0;
  }
  buildTerrainMeshes(gr);
}

void setupGraphics(Graphics& gr, Gameplay* game, const char* argument) {
  gr.game = game;
  gr.argument = argument != nullptr ? argument : "";
}


void setOrthoView() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void setPerspectiveView() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45.0, 1.0, 0.01, 20.0);
  glMatrixMode(GL_MODELVIEW);
}

void drawQuad(Graphics& gr, float x, float y, float sx, float sy) {
  glPushMatrix();
  glTranslatef(x, y, 0);
  glScalef(sx, sy, 1);
  glCallList(gr.quadList);
  glPopMatrix();
}

ParticleLook particleLook(const Particle& p, float size) {
  float r = p.colour[0], g = p.colour[1], b = p.colour[2], a = p.auxC;
  const float t = p.temperature, boil = p.boilPoint != 0 ? p.boilPoint : 100.0f;
  switch (p.kind) {
    case 230:
      a = p.auxB;
      size *= 1.0f / std::max(0.2f, p.auxB);
      break;
    case 0:
      r += (t - 20) / boil * 0.02f * 23;
      b += (t - 20) / boil * -0.01f * 23;
      size *= 1.17f;
      break;
    case 10: {
      const float grey = b + ((t - 20) / boil) / -255.0f * 23;
      r = g = b = grey;
      break;
    }
    case 20:
      a += std::max(0.0f, (t - 20) / boil * 0.28f) + 0.13f;
      break;
    case 100:
      size *= 2.7f;
      break;
    default:
      break;
  }
  if (p.freezePoint > t) {
    const float lift = std::min(0.0672f, (p.freezePoint - t) * 0.00084f) * 23;
    r += lift;
    g += lift;
    b += lift;
  }
  return {std::clamp(r, 0.0f, 1.0f), std::clamp(g, 0.0f, 1.0f), std::clamp(b, 0.0f, 1.0f), std::clamp(a, 0.0f, 1.0f),
          size};
}

void drawCircle(Graphics& gr, float x, float y, float size, unsigned list, int index, bool) {
  const Particle& p = *gr.game->particles[index];
  const ParticleLook look = particleLook(p, size);
  glColor4f(look.r, look.g, look.b, look.a);
  glPushMatrix();
  glTranslatef(x, y, static_cast<float>((7 * index) % 10 - 5) / 125.0f);
  glScalef(look.size * 2.05f, look.size * 2.05f, look.size * 2.05f);
  glCallList(list);
  glPopMatrix();
}

// ---- Triangulation of a terrain piece's front face ----

std::vector<int> triangulatePolygon(const std::vector<float>& xy) {
  const int n = static_cast<int>(xy.size() / 2);
  std::vector<int> out;
  if (n < 3) return out;
  auto X = [&](int i) { return xy[2 * i]; };
  auto Y = [&](int i) { return xy[2 * i + 1]; };
  double area = 0;
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    area += static_cast<double>(X(i)) * Y(j) - static_cast<double>(X(j)) * Y(i);
  }
  std::vector<int> idx(n);
  for (int i = 0; i < n; ++i) idx[i] = area >= 0 ? i : n - 1 - i;
  auto cross = [&](int a, int b, int c) {
    return (static_cast<double>(X(b)) - X(a)) * (static_cast<double>(Y(c)) - Y(a)) -
           (static_cast<double>(Y(b)) - Y(a)) * (static_cast<double>(X(c)) - X(a));
  };
  auto inside = [&](int p, int a, int b, int c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
  };
  int guard = 0;
  while (idx.size() > 3 && guard < 4 * n * n + 16) {
    bool clipped = false;
    const int m = static_cast<int>(idx.size());
    for (int i = 0; i < m; ++i) {
      const int a = idx[(i + m - 1) % m], b = idx[i], c = idx[(i + 1) % m];
      ++guard;
      if (cross(a, b, c) <= 1e-12) continue;
      bool blocked = false;
      for (int k = 0; k < m && !blocked; ++k) {
        const int p = idx[k];
        if (p == a || p == b || p == c) continue;
        if ((X(p) == X(a) && Y(p) == Y(a)) || (X(p) == X(b) && Y(p) == Y(b)) || (X(p) == X(c) && Y(p) == Y(c))) continue;
        blocked = inside(p, a, b, c);
      }
      if (blocked) continue;
      out.insert(out.end(), {a, b, c});
      idx.erase(idx.begin() + i);
      clipped = true;
      break;
    }
    if (!clipped) {
      // Degenerate rest (collinear points): drop the flattest corner.
      int flattest = 0;
      double best = 1e300;
      for (int i = 0; i < m; ++i) {
        const double c = std::fabs(cross(idx[(i + m - 1) % m], idx[i], idx[(i + 1) % m]));
        if (c < best) {
          best = c;
          flattest = i;
        }
      }
      idx.erase(idx.begin() + flattest);
    }
  }
  if (idx.size() == 3 && cross(idx[0], idx[1], idx[2]) > 0) out.insert(out.end(), {idx[0], idx[1], idx[2]});
  return out;
}

// ---- Full screen ----

void toggleFullscreen(Graphics& gr) { setFullscreen(gr, !gr.fullscreen); }

void setFullscreen(Graphics& gr, bool on) {
  Gameplay* g = gr.game;
  if (on) {
    // Full screen on the same window and context (no new context, nothing to rebuild); without
    // a screen size to fill, the window stays as it is.
    if (windowReady && (glutGet(GLUT_SCREEN_WIDTH) <= 0 || glutGet(GLUT_SCREEN_HEIGHT) <= 0)) {
      std::printf("The select mode is not available\n");
      return;
    }
    std::printf("Entering fullscreen mode\n");
    if (windowReady) glutFullScreen();
    gr.fullscreen = true;
  } else {
    std::printf("Exiting fullscreen mode!!!\n");
    if (gr.fullscreen && windowReady) glutLeaveFullScreen();
    gr.fullscreen = false;
    if (g != nullptr && windowReady) glutReshapeWindow(g->preferences.windowSize[0], g->preferences.windowSize[1]);
  }
  // The options follow the window, however it was switched: the Options page shows what the
  // window is.
  if (g != nullptr) g->preferences.fullScreen = gr.fullscreen ? 1 : 0;
  if (g != nullptr && g->gameMenu != nullptr) {
    g->buildMenu.mode = 0;
    g->buildMenu.selection = 0;
  }
}

// ---- The scene ----

namespace {

// The frame's starting state: no depth test, stencil, blending or lighting, plain texturing on
// unit 0.
void resetSceneState() {
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glActiveTexture(GL_TEXTURE1);
  glDisable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glColor4f(1, 1, 1, 1);
}

// The left edge of the background in window units: the panel covers the window left of it.
constexpr float kBackgroundLeft = -0.495f;

// The picture behind the world, over the whole of the level's part of the window, first: the
// opaque terrain is drawn over it. Neither depth nor lighting: its texels as they are (the
// colour would only multiply them by one), which a software renderer shades at about three
// quarters of the cost of a depth-tested, modulated picture drawn behind the terrain.
void drawBackground(Graphics& gr) {
  Gameplay& g = *gr.game;
  resetSceneState();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glDepthMask(GL_FALSE);
  glBindTexture(GL_TEXTURE_2D, g.imageTextures[0]);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const float shift = zeroGravity(g) ? g.wallClock / 150.0f : 0.0f;
  const float far = 0.9999f;
  glBegin(GL_QUADS);
  glTexCoord2f(0, 1 + shift);
  glVertex3f(kBackgroundLeft, -1, far);
  glTexCoord2f(1, 1 + shift);
  glVertex3f(1, -1, far);
  glTexCoord2f(1, shift);
  glVertex3f(1, 1, far);
  glTexCoord2f(0, shift);
  glVertex3f(kBackgroundLeft, 1, far);
  glEnd();
  setPerspectiveView();
  glPopMatrix();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glDepthMask(GL_TRUE);
}

}  // namespace

cpVect drawnTerrainPoint(cpVect p) {
  // Border pixels of the picture: the first and last column and row.
  const double left = -0.5, right = -0.5 + (kImageSide - 1) / 160.0;
  const double top = 1.0, bottom = 1.0 - (kImageSide - 1) / 120.0;
  const double eps = 1e-4, out = kTerrainBeyondView;
  if (p.x >= right - eps) p.x += out;
  if (p.x <= left + eps) p.x -= out;
  if (p.y <= bottom + eps) p.y -= out;
  if (p.y >= top - eps) p.y += out;
  return p;
}

namespace {

void pointNormal(const Region& r, int k, float& nx, float& ny) {
  const int n = r.pointCount;
  const cpVect p = r.points[k];
  const cpVect prev = r.points[(k + n - 1) % n], next = r.points[(k + 1) % n];
  // Outward normals of the two edges of a counter-clockwise outline, averaged.
  double ax = p.y - prev.y, ay = -(p.x - prev.x);
  double bx = next.y - p.y, by = -(next.x - p.x);
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  if (la > 0) ax /= la, ay /= la;
  if (lb > 0) bx /= lb, by /= lb;
  double x = ax + bx, y = ay + by;
  const double l = std::hypot(x, y);
  if (l > 0) x /= l, y /= l;
  nx = static_cast<float>(x);
  ny = static_cast<float>(y);
}

void bindPair(Gameplay& g, int material, int lightmap) {
  glActiveTexture(GL_TEXTURE1);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, g.terrainTextures[lightmap]);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, g.terrainTextures[material]);
}

// How far the deepest structure model reaches toward the viewer (and away): the terrain's sides
// in front of that are never in a structure's shadow.
constexpr float kStructureReach = 0.042f;

// Records the side wall of a piece: from its front edge (z, 0.012 below the outline) to its back
// edge (-z, 0.012 above), as the band in front of kStructureReach and the rest.
void buildSideMesh(MeshBuffer& front, MeshBuffer& back, const Region& r, int i) {
  const float z = 0.08f + 0.001f * i / 255.0f;
  const float cut = (z - kStructureReach) / (2 * z);
  for (MeshBuffer* side : {&front, &back}) {
    const float t0 = side == &front ? 0.0f : cut, t1 = side == &front ? cut : 1.0f;
    side->begin(GL_TRIANGLE_STRIP);
    for (int k = 0; k < r.pointCount; ++k) {
      float nx, ny;
      pointNormal(r, k, nx, ny);
      const cpVect d = drawnTerrainPoint(r.points[k]);
      const float x = static_cast<float>(d.x), y = static_cast<float>(d.y);
      const float u = r.lengths[k];
      for (const float t : {t0, t1}) {
        side->normal(nx, ny, 0);
        side->multiTexCoord(0, 6 * u, t);
        side->multiTexCoord(1, 2 * u, 0.5f * t);
        side->vertex(x, y - 0.012f + 0.024f * t, z - 2 * z * t);
      }
    }
    side->end();
  }
}

void buildFaceMesh(MeshBuffer& face, const Region& r, int i) {
  const float z = 0.08f + 0.001f * i / 255.0f;
  // The face: triangles of the outline (without its closing point).
  int count = r.pointCount;
  if (count > 1 && r.points[count - 1].x == r.points[0].x && r.points[count - 1].y == r.points[0].y) --count;
  std::vector<float> xy;
  for (int k = 0; k < count; ++k) {
    const cpVect d = drawnTerrainPoint(r.points[k]);
    xy.push_back(static_cast<float>(d.x));
    xy.push_back(static_cast<float>(d.y));
  }
  const std::vector<int> tris = triangulatePolygon(xy);
  face.begin(GL_TRIANGLES);
  for (int v : tris) {
    const float x = xy[2 * v], y = xy[2 * v + 1];
    face.normal(0, 0.7071f, 0.7071f);
    face.multiTexCoord(0, 3 * x, 3 * (0.5f - 0.5f * y));
    face.multiTexCoord(1, x, 0.5f - 0.5f * y);
    face.vertex(x, y - 0.012f, z);
  }
  face.end();
}

// What is drawn next sets `bit` of the stencil where it lands (nothing when the stencil buffer
// had no room for the bit).
void markStencil(unsigned bit) {
  if (bit == 0) return;
  glEnable(GL_STENCIL_TEST);
  glStencilMask(bit);
  glStencilFunc(GL_ALWAYS, bit, bit);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
}

// The terrain pieces: lit and textured, or with `colour` off only their depth and stencil marks
// (the same pixels, as the same geometry covers them).
void drawTerrainPieces(Graphics& gr, bool colour) {
  Gameplay& g = *gr.game;
  if (g.level->regions == nullptr) return;
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  setMaterial(1.0f, 0.24f);
  glEnable(GL_LIGHTING);
  glEnable(GL_NORMALIZE);
  if (!colour) {
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  }
  for (int i = 0; i < 255 && i < kMaxRegions; ++i) {
    const Region& r = g.level->regions[i];
    if (!r.present || r.pointCount < 3 || gr.pieceSideMeshes[i] == nullptr) continue;
    glColor4f(0.86f, 0.86f, 0.86f, 1);
    const int pair = std::min(i / 10, 9);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (colour) bindPair(g, 10 + pair, 30 + pair);
    gr.pieceSideMeshes[i]->draw();
    markStencil(gr.terrainBandBit);
    gr.pieceSideFrontMeshes[i]->draw();
    glDisable(GL_CULL_FACE);
    if (colour) bindPair(g, pair, 20 + pair);
    // The front faces mark the stencil: the terrain's shadow falls behind them, never on them.
    markStencil(gr.terrainShadowBit);
    gr.pieceFaceMeshes[i]->draw();
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xFFFFFFFFu);
  }
  glActiveTexture(GL_TEXTURE1);
  glDisable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_COLOR_MATERIAL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void drawStructures(Graphics& gr) {
  Gameplay& g = *gr.game;
  glEnable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  setMaterial(0.95f, 0.65f);
  glDisable(GL_BLEND);
  const GameMenu* menu = g.gameMenu;
  for (int i = 0; i < kStructureSlots; ++i) {
    Structure& s = *g.structures[i];
    if (!s.active) continue;
    if (menu != nullptr && g.buildMenu.mode != 1 && g.buildMenu.selection == i) {
      glColor4f(0.32f, 0.32f, 0.75f, 1);
      setMaterialColour(0.32f, 0.32f, 0.75f, 0.25f, 0.25f, 0.6f);
      drawStructure(gr, s, 1.0f);
      setMaterial(0.95f, 0.65f);
    } else {
      glColor4f(1, 1, 1, 1);
      drawStructure(gr, s, 1.0f);
    }
  }
}

// The first window column right of the panel, which covers the window from x −1 to −0.495.
int panelRightPixels(const Gameplay& g) {
  return static_cast<int>(std::ceil((1 - 0.495) / 2 * static_cast<int>(g.windowSize.x)));
}

// The level's part of the window (right of the panel), for what belongs in the level only.
void clipToLevel(const Gameplay& g) {
  const int w = static_cast<int>(g.windowSize.x), h = static_cast<int>(g.windowSize.y);
  const int left = panelRightPixels(g);
  glEnable(GL_SCISSOR_TEST);
  glScissor(left, 0, std::max(0, w - left), h);
}

void drawPreview(Graphics& gr, PreviewLook look) {
  Gameplay& g = *gr.game;
  if (look == PreviewLook::Hidden) return;
  Structure& p = *g.gameMenu->preview;
  clipToLevel(g);
  glEnable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (look == PreviewLook::Blocked) {
    // Red whatever the model's picture: no texture under the warning colour; and in front of
    // what blocks it (a preview exactly on a structure would otherwise sit inside it, hidden).
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    setMaterialColour(1.0f, 0.01f, 0.01f, 1.0f, 0.01f, 0.01f);
  } else if (look == PreviewLook::Poor) {
    glDisable(GL_TEXTURE_2D);
    setMaterialColour(0.01f, 1.0f, 0.01f, 0.01f, 1.0f, 0.01f);
  } else {
    setMaterial(0.95f, 0.65f);
  }
  glColor4f(1, 1, 1, 0.3f);
  drawStructure(gr, p, 0.55f, 1.1f);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  setMaterial(0.95f, 0.65f);
}

// Quads of one picture, gathered for the frame and drawn with one call from client arrays.
struct SpriteBatch {
  std::vector<float> xyz;
  std::vector<float> st;
  std::vector<unsigned char> rgba;
  // Camera-facing axes of the frame (the model-view matrix's rows), set before filling.
  static inline float right[3] = {1, 0, 0}, up[3] = {0, 1, 0};
  void clear() {
    xyz.clear();
    st.clear();
    rgba.clear();
  }
  // A quad centred on (x, y, z), half `w` along `ax` and half `h` along `ay` (unit vectors).
  void quad(float x, float y, float z, const float* ax, float w, const float* ay, float h, const ParticleLook& c) {
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const unsigned char col[4] = {static_cast<unsigned char>(c.r * 255 + 0.5f), static_cast<unsigned char>(c.g * 255 + 0.5f),
                                  static_cast<unsigned char>(c.b * 255 + 0.5f), static_cast<unsigned char>(c.a * 255 + 0.5f)};
    for (const auto& k : corners) {
      xyz.push_back(x + k[0] * w * ax[0] + k[1] * h * ay[0]);
      xyz.push_back(y + k[0] * w * ax[1] + k[1] * h * ay[1]);
      xyz.push_back(z + k[0] * w * ax[2] + k[1] * h * ay[2]);
      st.push_back((k[0] + 1) / 2);
      st.push_back((1 - k[1]) / 2);
      rgba.insert(rgba.end(), col, col + 4);
    }
  }
  void billboard(float x, float y, float z, float half, const ParticleLook& c) { quad(x, y, z, right, half, up, half, c); }
  void draw(unsigned texture) const {
    if (xyz.empty()) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    glVertexPointer(3, GL_FLOAT, 0, xyz.data());
    glTexCoordPointer(2, GL_FLOAT, 0, st.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, rgba.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(xyz.size() / 3));
  }
};

// The camera's right and up directions in world coordinates, from the model-view matrix.
void takeCameraAxes() {
  float m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  for (int i = 0; i < 3; ++i) {
    SpriteBatch::right[i] = m[4 * i];
    SpriteBatch::up[i] = m[4 * i + 1];
  }
  for (float* v : {SpriteBatch::right, SpriteBatch::up}) {
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0) v[0] /= l, v[1] /= l, v[2] /= l;
  }
}

void beginSprites() {
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glDisable(GL_COLOR_MATERIAL);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);  // soft edges must not hide the drops behind them
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
}

void endSprites() {
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDepthMask(GL_TRUE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, 1);
}

// Drawn size of a drop's picture against its ball: the soft edge reaches past the ball, so
// that touching drops run together.
constexpr float kSpriteSpread = 2.05f * 1.3f;

float particleDepth(int index) { return static_cast<float>((7 * index) % 10 - 5) / 125.0f; }

// The liquids and rocks: one batch per kind of picture. (Lit balls before; soft pictures now.)
void drawParticles(Graphics& gr) {
  Gameplay& g = *gr.game;
  static SpriteBatch liquids[3], rocks;
  for (SpriteBatch& b : liquids) b.clear();
  rocks.clear();
  takeCameraAxes();
  gr.shadowPassDrawn = true;
  for (int i = 0; i < kParticleSlots; ++i) {
    Particle& p = *g.particles[i];
    if (!p.alive || p.body == nullptr || p.shape == nullptr) continue;
    if (p.kind == 100 || p.kind == 200 || p.kind == 210 || p.kind == 230) continue;
    const cpVect pos = cpBodyGetPosition(p.body);
    const ParticleLook look = particleLook(p, static_cast<float>(cpCircleShapeGetRadius(p.shape)));
    const float x = static_cast<float>(pos.x), y = static_cast<float>(pos.y), z = particleDepth(i);
    if (p.kind == 30) {
      rocks.billboard(x, y, z, look.size * 2.05f, look);
    } else {
      // Water, oil and the third liquid each in a batch of their own (other kinds with water).
      liquids[p.kind == 10 ? 1 : p.kind == 20 ? 2 : 0].billboard(x, y, z, look.size * kSpriteSpread, look);
    }
  }
  beginSprites();
  rocks.draw(gr.spriteTextures[kSpriteRock]);
  // The drop picture is added to the drop's colour less a half: its greys shade the colour
  // darker or lighter and its highlight turns white; its alpha shapes the soft edge.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD_SIGNED);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PRIMARY_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
  for (const SpriteBatch& b : liquids) b.draw(gr.spriteTextures[kSpriteDrop]);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  endSprites();
}

// Steam, flames, bolts and glows, drawn after the shadows.
void drawSpecialParticles(Graphics& gr) {
  Gameplay& g = *gr.game;
  static SpriteBatch steam, flames, glows;
  steam.clear();
  flames.clear();
  glows.clear();
  takeCameraAxes();
  for (int i = 0; i < kParticleSlots; ++i) {
    Particle& p = *g.particles[i];
    if (!p.alive || p.body == nullptr || p.shape == nullptr) continue;
    if (p.kind != 100 && p.kind != 200 && p.kind != 210 && p.kind != 230) continue;
    const cpVect pos = cpBodyGetPosition(p.body);
    const float radius = static_cast<float>(cpCircleShapeGetRadius(p.shape));
    const float x = static_cast<float>(pos.x), y = static_cast<float>(pos.y);
    if (p.kind == 210) {
      // A bolt: a red streak along its flight.
      const cpVect v = cpBodyGetVelocity(p.body);
      const float a = static_cast<float>(std::atan2(v.y, v.x));
      const float along[3] = {std::cos(a), std::sin(a), 0}, across[3] = {-std::sin(a), std::cos(a), 0};
      glows.quad(x, y, 0, along, 14 * radius, across, 1.5f * radius * 2, {1, 0.15f, 0.1f, 0.9f, radius});
      continue;
    }
    const ParticleLook look = particleLook(p, radius);
    if (p.kind == 100) {
      steam.billboard(x, y, particleDepth(i), look.size * 2.05f * 1.2f, look);
    } else if (p.kind == 230) {
      glows.billboard(x, y, particleDepth(i), look.size * 2.05f * 1.4f, look);
    } else {
      flames.billboard(x, y, 0.005f, look.size * 2.05f * 1.3f, {1, 0.9f, 0.7f, std::max(0.6f, look.a), look.size});
      for (int s = 0; s < 8; ++s) {
        float* o = p.sparkOffsets[s];
        o[0] = (o[0] + (static_cast<float>(std::rand() % 10000) / 10000 - 0.5f) * 2 * 0.01f) * 0.82f;
        o[1] = (o[1] + (static_cast<float>(std::rand() % 10000) / 10000 - 0.5f) * 2 * 0.01f) * 0.82f;
        const ParticleLook spark{1.0f, 0.45f + 0.4f * (s % 3) / 2.0f, 0.1f, 0.7f, radius};
        flames.billboard(x + o[0], y + o[1], 0.01f, 1.1f * radius * 2.05f * 1.2f, spark);
      }
    }
  }
  beginSprites();
  steam.draw(gr.spriteTextures[kSpriteSteam]);
  // Fire and glows light up what lies behind them.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  flames.draw(gr.spriteTextures[kSpriteFlame]);
  glows.draw(gr.spriteTextures[kSpriteGlow]);
  endSprites();
  glEnable(GL_TEXTURE_2D);
}

// The eye in world coordinates, from the current model-view matrix (a rotation and a
// translation): minus the translation turned back.
void eyePosition(double eye[3]) {
  double m[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  for (int i = 0; i < 3; ++i) eye[i] = -(m[4 * i] * m[12] + m[4 * i + 1] * m[13] + m[4 * i + 2] * m[14]);
}

// A structure's shadow in the plane of the window, kept while the structure stays where it is,
// as it is; and the box its model is drawn in at `grow` times the kind's extents.
void updateCastShadow(Graphics& gr, Structure& s, CastShadow& c, float grow) {
  float w, h, d;
  kindExtents(*gr.game, s, w, h, d);
  const cpVect p = cpBodyGetPosition(s.body);
  const CastShadow key{s.model, p.x, p.y, cpBodyGetAngle(s.body), w, h, d, {}, 0};
  if (c.model == key.model && c.x == key.x && c.y == key.y && c.angle == key.angle && c.w == key.w &&
      c.h == key.h && c.d == key.d) {
    return;
  }
  c = key;
  const ShadowMesh& mesh = *static_cast<ShadowMesh*>(s.model);
  c.spans = structureShadowSpans(mesh, static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(c.angle),
                                 w * 1.02f, h * 1.02f, d * 1.02f, c.front);
  // As drawMesh places it, give or take the few thousandths it shifts the model by.
  const double cs = std::cos(c.angle), sn = std::sin(c.angle), jitter = 0.004;
  const double sx = w * grow, sy = h * grow, sz = d + 0.001;
  double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
  for (int v = 1; v <= mesh.vertexCount && v < static_cast<int>(mesh.vertices.size()); ++v) {
    const MeshVec3& m = mesh.vertices[v];
    const double q[3] = {p.x + cs * m.x * sx - sn * m.y * sy, p.y + sn * m.x * sx + cs * m.y * sy, m.z * sz};
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], q[k]), hi[k] = std::max(hi[k], q[k]);
  }
  for (int k = 0; k < 3; ++k) {
    c.box[k] = static_cast<float>(lo[k] - jitter);
    c.box[k + 3] = static_cast<float>(hi[k] + jitter);
  }
}

// The region under the spans at the front plane z = front, down past the view's bottom, carried
// along the lines of sight onto the back plane z = -front (a scaling about the eye): drawn there
// with the depth test GL_GREATER it covers what lies in front of the back plane on those lines.
void addShadowRegion(const CastShadow& c, const double eye[3], std::vector<float>& quads) {
  if (c.spans.empty() || !(eye[2] > c.front)) return;
  const double scale = (eye[2] + c.front) / (eye[2] - c.front);
  auto put = [&](double x, double y) {
    quads.push_back(static_cast<float>(eye[0] + (x - eye[0]) * scale));
    quads.push_back(static_cast<float>(eye[1] + (y - eye[1]) * scale));
    quads.push_back(-c.front);
  };
  for (const ShadowSpan& sp : c.spans) {
    put(sp.x0, -100);
    put(sp.x1, -100);
    put(sp.x1, sp.y1);
    put(sp.x0, sp.y0);
  }
}

// A part of the quads drawn inside a window box (pixels, inclusive).
struct ShadowPiece {
  int first, count;
  int x0, y0, x1, y1;
};

// The current view as GL maps vertices to window pixels.
WindowProjection currentProjection() {
  double mv[16], pr[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  return WindowProjection::of(mv, pr, vp);
}

// The terrain's sides, front to back, as the pieces' side meshes draw them (see buildSideMesh),
// in the reach for the view; false where a side has no place in the window.
bool addTerrainSides(Graphics& gr, const WindowProjection& view) {
  const Gameplay& g = *gr.game;
  if (g.level == nullptr || g.level->regions == nullptr) return true;
  for (int i = 0; i < 255 && i < kMaxRegions; ++i) {
    const Region& r = g.level->regions[i];
    if (!r.present || r.pointCount < 3 || gr.pieceSideMeshes[i] == nullptr) continue;
    const double z = 0.08f + 0.001f * i / 255.0f;
    double prev[2][2] = {};
    for (int k = 0; k < r.pointCount; ++k) {
      const cpVect d = drawnTerrainPoint(r.points[k]);
      double cur[2][2];
      for (int t = 0; t < 2; ++t) {
        if (!view.project(d.x, d.y - 0.012 + 0.024 * t, z - 2 * z * t, cur[t][0], cur[t][1])) return false;
      }
      if (k > 0) {
        gr.shadowReach.addTriangle(prev[0], prev[1], cur[0]);
        gr.shadowReach.addTriangle(prev[1], cur[0], cur[1]);
      }
      std::copy(&cur[0][0], &cur[0][0] + 4, &prev[0][0]);
    }
  }
  return true;
}

// Makes the reach ready for this frame: the terrain's part again if the level or the view
// changed, and the boxes of the structures drawn (the preview's too). False where it cannot
// be told, and the regions are then drawn whole.
bool prepareShadowReach(Graphics& gr, const WindowProjection& view, const CastShadow* preview) {
  const bool moved = !(view == gr.reachView);
  if (gr.reachStale || moved) {
    gr.reachView = view;
    gr.reachStale = true;
    gr.shadowReach.reset(static_cast<int>(view.viewport[0] + view.viewport[2]),
                         static_cast<int>(view.viewport[1] + view.viewport[3]));
    if (!addTerrainSides(gr, view)) return false;
    gr.reachStale = false;
  }
  gr.shadowReach.clearBoxes();
  auto addBox = [&](const CastShadow& c) {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int k = 0; k < 8; ++k) {
      double wx, wy;
      if (!view.project(c.box[(k & 1) ? 3 : 0], c.box[(k & 2) ? 4 : 1], c.box[(k & 4) ? 5 : 2], wx, wy)) return false;
      x0 = std::min(x0, wx), x1 = std::max(x1, wx), y0 = std::min(y0, wy), y1 = std::max(y1, wy);
    }
    gr.shadowReach.addBox(x0, y0, x1, y1);
    return true;
  };
  const Gameplay& g = *gr.game;
  for (int i = 0; i < kStructureSlots && i < static_cast<int>(gr.castShadows.size()); ++i) {
    const Structure& s = *g.structures[i];
    if (!s.active || s.model == nullptr || s.body == nullptr) continue;
    if (!addBox(gr.castShadows[i])) return false;
  }
  return preview == nullptr || addBox(*preview);
}

// The window boxes that one structure's quads (from `first`, four vertices each) need to be drawn
// in: its columns, and the bands of rows over them that anything can be darkened in. False where
// the region's place in the window cannot be told.
bool addShadowPieces(const Graphics& gr, const WindowProjection& view, const std::vector<float>& quads, int first,
                     int left, std::vector<ShadowPiece>& pieces) {
  const int count = static_cast<int>(quads.size() / 3) - first;
  if (count <= 0) return true;
  // The region's lower corners lie far below the view; a point a little below it stands for
  // them (the sides are straight, so the columns they reach in the window are the same).
  constexpr double kBelowView = -3.0;
  double x0 = INFINITY, x1 = -INFINITY, top = -INFINITY;
  for (int v = first; v < first + count; ++v) {
    const float* q = &quads[3 * static_cast<size_t>(v)];
    const bool lower = (v - first) % 4 < 2;
    double wx, wy;
    if (!view.project(q[0], lower ? kBelowView : q[1], q[2], wx, wy)) return false;
    if (lower && wy > -1) return false;  // the view reaches further down than the stand-in
    x0 = std::min(x0, wx), x1 = std::max(x1, wx);
    if (!lower) top = std::max(top, wy);
  }
  static std::vector<std::pair<int, int>> bands;
  const int c0 = std::max(left, static_cast<int>(std::floor(x0)) - 1);
  const int c1 = static_cast<int>(std::ceil(x1)) + 1;
  gr.shadowReach.bands(c0, c1, 0, static_cast<int>(std::ceil(top)) + 1, bands);
  for (const auto& b : bands) pieces.push_back({first, count, c0, b.first, c1, b.second});
  return true;
}

// Darkens what lies in the quads' regions in front of their back planes, except the terrain's
// front faces and the front band of its sides (which lie in front of any structure), and, with
// `once`, each pixel only once (marking it for the terrain's shadow too). With pieces, only the
// pieces are drawn, each in its window box (the caller sets the scissor box back).
void drawShadowRegions(Graphics& gr, const std::vector<float>& quads, float alpha, bool once,
                       const std::vector<ShadowPiece>* pieces) {
  if (quads.empty() || (pieces != nullptr && pieces->empty())) return;
  const unsigned terrainMarks = gr.terrainShadowBit | gr.terrainBandBit;
  glPushAttrib(kShadowAttribs);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_GREATER);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(gr.shadowOffsetFactor, gr.shadowOffsetUnits);
  glEnable(GL_STENCIL_TEST);
  if (once && gr.structureShadeBit != 0) {
    glStencilFunc(GL_EQUAL, 0, terrainMarks | gr.structureShadeBit);
    glStencilMask(gr.structureShadeBit);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
  } else {
    glStencilFunc(GL_EQUAL, 0, terrainMarks);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  }
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(0, 0, 0, alpha);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, quads.data());
  if (pieces == nullptr) {
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads.size() / 3));
  } else {
    glEnable(GL_SCISSOR_TEST);
    for (const ShadowPiece& p : *pieces) {
      glScissor(p.x0, p.y0, p.x1 - p.x0 + 1, p.y1 - p.y0 + 1);
      glDrawArrays(GL_QUADS, p.first, p.count);
    }
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glPopAttrib();
}

// The shadows' part of the frame before they are drawn: each structure's shadow (the preview's
// too) where it has moved, and the rows the shadows can darken. False where the regions are to
// be drawn whole.
bool prepareShadows(Graphics& gr, PreviewLook look) {
  Gameplay& g = *gr.game;
  const bool previewShown = look != PreviewLook::Hidden && g.gameMenu->preview->model != nullptr &&
                            g.gameMenu->preview->body != nullptr;
  if (previewShown) updateCastShadow(gr, *g.gameMenu->preview, gr.previewShadow, 1.1f);
  gr.castShadows.resize(kStructureSlots);
  for (int i = 0; i < kStructureSlots; ++i) {
    Structure& s = *g.structures[i];
    if (s.active && s.model != nullptr && s.body != nullptr) updateCastShadow(gr, s, gr.castShadows[i], 1.0f);
  }
  return gr.trimShadows && prepareShadowReach(gr, currentProjection(), previewShown ? &gr.previewShadow : nullptr);
}

// The structures' shadows: light falls straight down, so what lies under a structure's outline
// within its depth is in shade, in one pass over the union of their regions. The preview's
// shadow is darker and drawn first, on its own. With the terrain's shadows on, the structures'
// shadows are darkened as by both (0.28, then 0.28 again) and the terrain's shadow skips them.
// With `trim` each region is drawn only over the rows that can be darkened (see ShadowReach).
void drawStructureShadows(Graphics& gr, PreviewLook look, bool trim) {
  Gameplay& g = *gr.game;
  if (!(g.structureShadows || g.particleShadows || g.terrainShadows) || gr.terrainShadowBit == 0) return;
  double eye[3];
  eyePosition(eye);
  static std::vector<float> quads;
  static std::vector<ShadowPiece> pieces;
  const WindowProjection view = currentProjection();
  const int left = panelRightPixels(g);
  if (look != PreviewLook::Hidden) {
    quads.clear();
    pieces.clear();
    if (g.gameMenu->preview->model != nullptr && g.gameMenu->preview->body != nullptr) {
      addShadowRegion(gr.previewShadow, eye, quads);
    }
    trim = trim && addShadowPieces(gr, view, quads, 0, left, pieces);
    clipToLevel(g);
    drawShadowRegions(gr, quads, 0.45f, false, trim ? &pieces : nullptr);
    clipToLevel(g);
  }
  const bool twice = g.terrainShadows && !zeroGravity(g);
  quads.clear();
  pieces.clear();
  for (int i = 0; i < kStructureSlots; ++i) {
    Structure& s = *g.structures[i];
    if (!s.active || s.model == nullptr || s.body == nullptr) continue;
    const int first = static_cast<int>(quads.size() / 3);
    addShadowRegion(gr.castShadows[i], eye, quads);
    trim = trim && addShadowPieces(gr, view, quads, first, left, pieces);
  }
  drawShadowRegions(gr, quads, twice ? 1.0f - 0.72f * 0.72f : 0.28f, true, trim ? &pieces : nullptr);
  clipToLevel(g);
}

// The terrain's casting edges (between neighbouring outline points that both cast), as drawn.
std::vector<ShadowEdge> terrainCastingEdges(const Level& level) {
  std::vector<ShadowEdge> edges;
  for (int i = 0; i < 255 && i < kMaxRegions; ++i) {
    const Region& r = level.regions[i];
    if (!r.present || r.pointCount < 2) continue;
    for (int k = 0; k + 1 < r.pointCount; ++k) {
      if (!r.pointFlags[k] || !r.pointFlags[k + 1]) continue;
      const cpVect a = drawnTerrainPoint(r.points[k]), b = drawnTerrainPoint(r.points[k + 1]);
      edges.push_back({a.x, a.y, b.x, b.y});
    }
  }
  return edges;
}

// The terrain's shadow: light falls straight down, so what lies under the casting edges, between
// the pieces' front and back (z = +-kTerrainShadowDepth), is in shade: structures, and terrain
// under higher terrain. The background lies far behind, and the drops are soft pictures that
// write no depth, so they take the shade of what lies behind them, as under the structures'
// shadows.
constexpr float kTerrainShadowDepth = 0.0795f;

// The region under the envelope at the front plane, down past the view's bottom; the casting
// edges are drawn 0.012 lower at the front (the pieces' bevel).
void recordTerrainShadows(Graphics& gr, const Level& level) {
  const std::vector<ShadowSpan> spans = shadowEnvelope(terrainCastingEdges(level));
  const float z = kTerrainShadowDepth, lip = -0.012f;
  gr.terrainShadowQuads.clear();
  for (const ShadowSpan& s : spans) {
    const float x0 = static_cast<float>(s.x0), x1 = static_cast<float>(s.x1);
    gr.terrainShadowQuads.insert(gr.terrainShadowQuads.end(), {x0, -100, z, x1, -100, z, x1, static_cast<float>(s.y1) + lip,
                                                               z, x0, static_cast<float>(s.y0) + lip, z});
  }
}

// One pass, each shaded pixel once: the region as seen at the front plane is pushed along the
// lines of sight onto the back plane (a scaling about the eye), and there it darkens what lies
// in front of it (the background, far behind, stays lit) unless a terrain front face marked the
// pixel. Pixels the structures' shadows counted are left to their darkening (which is then
// stronger), so that the two shadows do not add up where they meet. The region is drawn whole:
// most of it lies over the background, where the depth test ends each pixel before any shading,
// and on a software renderer that costs less than cutting it into many scissored draws (about
// 20 us each).
void drawTerrainShadows(Graphics& gr) {
  Gameplay& g = *gr.game;
  if (g.level->regions == nullptr || gr.terrainShadowQuads.empty()) return;
  const bool any = g.structureShadows || g.particleShadows || g.terrainShadows;
  if (gr.terrainShadowBit != 0 && any) {
    double eye[3];
    eyePosition(eye);
    if (eye[2] > kTerrainShadowDepth) {
      const double scale = (eye[2] + kTerrainShadowDepth) / (eye[2] - kTerrainShadowDepth);
      glPushAttrib(kShadowAttribs);
      glDisable(GL_LIGHTING);
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_CULL_FACE);
      glDepthMask(GL_FALSE);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_GREATER);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(gr.shadowOffsetFactor, gr.shadowOffsetUnits);
      glEnable(GL_STENCIL_TEST);
      // Not on the terrain's front faces, nor where a structure's shadow has darkened.
      glStencilFunc(GL_EQUAL, 0, ~gr.terrainBandBit);
      glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glColor4f(0, 0, 0, 0.28f);
      glPushMatrix();
      glTranslated(eye[0], eye[1], eye[2]);
      glScaled(scale, scale, scale);
      glTranslated(-eye[0], -eye[1], -eye[2]);
      glEnableClientState(GL_VERTEX_ARRAY);
      glVertexPointer(3, GL_FLOAT, 0, gr.terrainShadowQuads.data());
      glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(gr.terrainShadowQuads.size() / 3));
      glDisableClientState(GL_VERTEX_ARRAY);
      glPopMatrix();
      glPopAttrib();
      clipToLevel(g);
    }
  }
}

void drawRings(Graphics& gr) {
  Gameplay& g = *gr.game;
  if (!(g.messageTimer > 0) || (g.zone != 0 && g.zone != 1)) return;
  const LevelEntry& e = g.entry();
  const cpVect* pos = nullptr;
  const cpVect* size = nullptr;
  int count = 0;
  cpVect endPos[2], endSize[2];
  if (g.levelOver) {
    count = g.gameMenu != nullptr ? endOfLevelRings(*g.gameMenu, g.lastVerdict, endPos, endSize) : 0;
    pos = endPos;
    size = endSize;
    if (count == 0) {
      count = g.endHighlightCount;
      pos = &g.endHighlightPos;
      size = &g.endHighlightSize;
    }
  } else if (g.eventIndex >= 0 && g.eventIndex < e.eventCount && g.eventIndex < kMaxEvents) {
    const LevelEvent& ev = e.events[g.eventIndex];
    count = std::min(ev.highlightCount, kMaxHighlights);
    pos = ev.highlightPos;
    size = ev.highlightSize;
  }
  if (count <= 0) return;
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const float a = std::min(1.0f, g.messageTimer);
  for (int m = 0; m < count; ++m) {
    const float x = static_cast<float>(pos[m].x), y = static_cast<float>(pos[m].y);
    const float w = static_cast<float>(size[m].x), h = static_cast<float>(size[m].y);
    glPushMatrix();
    if (x < -0.5f) {
      glMatrixMode(GL_PROJECTION);
      glPushMatrix();
      glLoadIdentity();
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      glColor4f(0.5f, 0, 0, 0.4f * a);
    } else {
      glColor4f(0, 0, 0, a);
      glEnable(GL_CULL_FACE);
    }
    glTranslatef(x, y, -0.03f);
    glScalef(w, h, 0.06f);
    glScalef(1 + 0.1f * std::cos(2 * g.wallClock), 1 + 0.1f * std::sin(2 * g.wallClock), 1);
    gluCylinder(gr.shapeQuadric, 1.0, 1.0, 1.0, 32, 1);
    gluCylinder(gr.shapeQuadric, 0.7, 0.7, 1.0, 32, 1);
    glTranslatef(0, 0, 1);
    gluPartialDisk(gr.shapeQuadric, 0.7, 1.0, 32, 2, 0, 360);
    glTranslatef(0, 0, -1);
    gluPartialDisk(gr.shapeQuadric, 0.7, 1.0, 32, 2, 0, 360);
    if (x < -0.5f) {
      glMatrixMode(GL_PROJECTION);
      glPopMatrix();
      glMatrixMode(GL_MODELVIEW);
    }
    glPopMatrix();
    glDisable(GL_CULL_FACE);
  }
  glDisable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
}

}  // namespace

MessageLayout layoutMessage(const std::string& text, float ww, float wh, const TextMetrics& metrics) {
  MessageLayout out;
  // The box stands at +-0.45 of the window across and +-0.33 up; its frame is drawn inside it.
  // The text keeps the same margin on the right as on the left, and above the box's lower edge.
  out.left = 0.55f * 512;
  out.right = 1.45f * 512;
  out.bottom = 0.67f * 384;
  out.top = 1.33f * 384;
  const float margin = 302 - out.left;
  out.textLeft = out.left + margin;
  out.textRight = out.right - margin;
  out.textBottom = out.bottom + margin;
  out.x = out.textLeft;
  out.y = 468;
  const float toUnitsY = 768 / wh;
  const float width = (out.textRight - out.textLeft) * ww / 1024;  // pixels
  const float full = wh * 0.93f / 768;
  for (int step = 0; step <= 6; ++step) {
    const float scale = full * (1 - 0.05f * static_cast<float>(step));
    std::vector<std::string> lines = fitLines(metrics, text, scale, width);
    const float pitch = metrics.lineHeight() * scale * toUnitsY;
    const float descent = metrics.descent * scale * toUnitsY;
    const size_t room = static_cast<size_t>(std::max(1.0f, (out.y - descent - out.textBottom) / pitch + 1));
    const bool fits = lines.size() <= room;
    if (!fits && step < 6) continue;
    out.scale = scale;
    out.pitch = pitch;
    out.whole = fits;
    if (!fits) {
      // Only what the box holds, the last line marked as cut.
      lines.resize(room);
      std::string& last = lines.back();
      while (!last.empty() && textWidth(metrics, last + "...", scale) > width) last.pop_back();
      last += "...";
    }
    out.lines = std::move(lines);
    break;
  }
  return out;
}

namespace {

void drawMessage(Graphics& gr) {
  Gameplay& g = *gr.game;
  if (!g.messageShown) return;
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 0.9f);
  glBindTexture(GL_TEXTURE_2D, g.imageTextures[1]);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glBegin(GL_QUADS);
  glTexCoord2f(0, 1);
  glVertex3f(-0.45f, -0.33f, -1);
  glTexCoord2f(1, 1);
  glVertex3f(0.45f, -0.33f, -1);
  glTexCoord2f(1, 0);
  glVertex3f(0.45f, 0.33f, -1);
  glTexCoord2f(0, 0);
  glVertex3f(-0.45f, 0.33f, -1);
  glEnd();
  glColor4f(1, 1, 1, 1);
  // Hand the scene so far to the renderer before the text: a software renderer otherwise bins a
  // run of glyph quads, each with its own texture, on top of the whole world, and the frames
  // showing the message cost three times a normal one.
  glFlush();
  const float ww = static_cast<float>(g.windowSize.x), wh = static_cast<float>(g.windowSize.y);
  if (const TextMetrics* metrics = fontMetrics(g.font)) {
    const MessageLayout m = layoutMessage(g.message, ww, wh, *metrics);
    for (size_t i = 0; i < m.lines.size(); ++i) {
      printText(g.font, m.x, m.y - m.pitch * static_cast<float>(i), m.scale, ww, wh, "%s", m.lines[i].c_str());
    }
  }
  glPopMatrix();
  setPerspectiveView();
  glEnable(GL_DEPTH_TEST);
}

void drawFade(Graphics& gr) {
  if (!(gr.fadeAlpha > 0)) return;
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(0, 0, 0, std::min(1.0f, gr.fadeAlpha));
  pushScreenMatrices();
  glBegin(GL_QUADS);
  glVertex3f(-2, -2, 0);
  glVertex3f(2, -2, 0);
  glVertex3f(2, 2, 0);
  glVertex3f(-2, 2, 0);
  glEnd();
  popScreenMatrices();
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 1);
}

}  // namespace

bool beginPanelLayer(Graphics& gr, unsigned long long key, float right) {
  GLint view[4];
  glGetIntegerv(GL_VIEWPORT, view);
  const int w = static_cast<int>(std::ceil((right + 1) / 2 * view[2])), h = view[3];
  if (w <= 0 || h <= 0) return true;
  if (gr.panelTexture == 0 || gr.panelWidth != w || gr.panelHeight != h) {
    if (gr.panelTexture == 0) glGenTextures(1, &gr.panelTexture);
    if (gr.panelShownTexture == 0) glGenTextures(1, &gr.panelShownTexture);
    if (gr.panelFramebuffer == 0) glGenFramebuffers(1, &gr.panelFramebuffer);
    for (const unsigned texture : {gr.panelShownTexture, gr.panelTexture}) {
      glBindTexture(GL_TEXTURE_2D, texture);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, gr.panelFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gr.panelTexture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      glDeleteFramebuffers(1, &gr.panelFramebuffer);
      glDeleteTextures(1, &gr.panelTexture);
      glDeleteTextures(1, &gr.panelShownTexture);
      gr.panelFramebuffer = gr.panelTexture = gr.panelShownTexture = 0;
      return true;
    }
    gr.panelWidth = w, gr.panelHeight = h;
    gr.panelKey = ~key;
  }
  if (key == gr.panelKey) return false;
  // Drawn with the window's viewport: what falls right of the texture is cut off.
  glBindFramebuffer(GL_FRAMEBUFFER, gr.panelFramebuffer);
  gr.panelKey = key;
  return true;
}

void endPanelLayer(Graphics& gr, float right) {
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  if (gr.panelTexture == 0 || gr.panelWidth <= 0) {
    if (bound != 0) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  if (bound != 0) {
    // The layer was just drawn: copied through memory into the texture it is shown from.
    static std::vector<unsigned char> pixels;
    pixels.resize(static_cast<size_t>(gr.panelWidth) * gr.panelHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, gr.panelWidth, gr.panelHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, gr.panelShownTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, gr.panelWidth, gr.panelHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  GLint view[4];
  glGetIntegerv(GL_VIEWPORT, view);
  // Texel i shows window column i; the quad ends where the panel's picture ends.
  const float u = (right + 1) / 2 * static_cast<float>(view[2]) / static_cast<float>(gr.panelWidth);
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT);
  glDisable(GL_BLEND);
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, gr.panelShownTexture);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  pushScreenMatrices();
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex3f(-1, -1, -1);
  glTexCoord2f(u, 0);
  glVertex3f(right, -1, -1);
  glTexCoord2f(u, 1);
  glVertex3f(right, 1, -1);
  glTexCoord2f(0, 1);
  glVertex3f(-1, 1, -1);
  glEnd();
  popScreenMatrices();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glPopAttrib();
}

void buildTerrainMeshes(Graphics& gr) {
  for (int i = 0; i < kPieceMeshes; ++i) {
    delete gr.pieceSideFrontMeshes[i];
    delete gr.pieceSideMeshes[i];
    delete gr.pieceFaceMeshes[i];
    gr.pieceSideFrontMeshes[i] = nullptr;
    gr.pieceSideMeshes[i] = nullptr;
    gr.pieceFaceMeshes[i] = nullptr;
  }
  if (gr.game == nullptr || gr.game->level == nullptr || gr.game->level->regions == nullptr) return;
  for (int i = 0; i < 255 && i < kMaxRegions; ++i) {
    const Region& r = gr.game->level->regions[i];
    if (!r.present || r.pointCount < 3) continue;
    gr.pieceSideFrontMeshes[i] = new MeshBuffer();
    gr.pieceSideMeshes[i] = new MeshBuffer();
    buildSideMesh(*gr.pieceSideFrontMeshes[i], *gr.pieceSideMeshes[i], r, i);
    gr.pieceFaceMeshes[i] = new MeshBuffer();
    buildFaceMesh(*gr.pieceFaceMeshes[i], r, i);
  }
  recordTerrainShadows(gr, *gr.game->level);
  gr.reachStale = true;
  gr.stillKept = false;
  gr.lastStillKey.clear();
}

namespace {

// What the still layer's pixels depend on besides the level and its pictures: the view (both
// matrices and the viewport) and whether the terrain is drawn.
std::vector<double> stillLayerKey(const Graphics& gr) {
  std::vector<double> key(37);
  glGetDoublev(GL_MODELVIEW_MATRIX, key.data());
  glGetDoublev(GL_PROJECTION_MATRIX, key.data() + 16);
  GLint view[4];
  glGetIntegerv(GL_VIEWPORT, view);
  for (int i = 0; i < 4; ++i) key[32 + static_cast<size_t>(i)] = view[i];
  key[36] = gr.game->drawTerrain ? 1 : 0;
  return key;
}

// Takes the window's pixels (the still layer just drawn) into the texture it is shown from.
void keepStillLayer(Graphics& gr, int w, int h) {
  if (gr.stillTexture == 0) glGenTextures(1, &gr.stillTexture);
  glBindTexture(GL_TEXTURE_2D, gr.stillTexture);
  if (gr.stillWidth != w || gr.stillHeight != h) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gr.stillWidth = w, gr.stillHeight = h;
  }
  while (glGetError() != GL_NO_ERROR) {
  }
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
  gr.stillKept = glGetError() == GL_NO_ERROR;
}

// The kept still layer, texel for pixel, right of x = `left` (in window units, -1 to 1).
void showStillLayer(const Graphics& gr, float left) {
  const float x = left, u = (left + 1) / 2;
  resetSceneState();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glBindTexture(GL_TEXTURE_2D, gr.stillTexture);
  pushScreenMatrices();
  glBegin(GL_QUADS);
  glTexCoord2f(u, 0);
  glVertex3f(x, -1, 0);
  glTexCoord2f(1, 0);
  glVertex3f(1, -1, 0);
  glTexCoord2f(1, 1);
  glVertex3f(1, 1, 0);
  glTexCoord2f(u, 1);
  glVertex3f(x, 1, 0);
  glEnd();
  popScreenMatrices();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// The background and the terrain over it. The two do not move while the view stays: their
// picture is kept once the view has held still for a frame, and while it still holds it is shown
// from the copy (about half the cost of shading them on a software renderer), and the terrain
// only sets its depth and stencil marks. Weightless levels, whose background drifts, and
// multisampled windows (a copy holds each pixel's resolved colour, not its samples) draw it
// every frame.
void drawStillLayer(Graphics& gr, const std::function<void(const char*)>& part) {
  Gameplay& g = *gr.game;
  const int w = static_cast<int>(g.windowSize.x), h = static_cast<int>(g.windowSize.y);
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLES, &samples);
  const bool keep = gr.keepStillLayer && !zeroGravity(g) && samples == 0 && w > 0 && h > 0;
  std::vector<double> key;
  if (keep) key = stillLayerKey(gr);
  if (keep && gr.stillKept && key == gr.stillKey && gr.stillWidth == w && gr.stillHeight == h) {
    part("kept background and terrain");
    // Where the background was drawn (the panel covers the rest).
    showStillLayer(gr, g.gameMenu != nullptr ? kBackgroundLeft : -1.0f);
    part("terrain marks");
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    if (g.drawTerrain) drawTerrainPieces(gr, false);
    return;
  }
  part("background");
  drawBackground(gr);
  part("terrain");
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  if (g.drawTerrain) drawTerrainPieces(gr, true);
  gr.stillKept = false;
  if (keep && key == gr.lastStillKey) {
    keepStillLayer(gr, w, h);
    gr.stillKey = key;
  }
  gr.lastStillKey = std::move(key);
}

}  // namespace

void drawScene(Graphics& gr) {
  Gameplay& g = *gr.game;
  gr.fadeAlpha -= g.frameTime;
  if (gr.needToReload > 0) {
    std::printf("Need To Reload=%d\t\tneedToReload=%d\n", gr.fullscreen ? 1 : 0, gr.needToReload);
    gr.needToReload -= 1;
    if (!gr.fullscreen && gr.needToReload != 0) {
      reinitWindow();
      gr.needToReload = -1;
      glutReshapeWindow(g.preferences.windowSize[0], g.preferences.windowSize[1]);
    }
    return;
  }
  const std::function<void(const char*)> part = [&gr](const char* name) {
    if (gr.scenePart != nullptr) gr.scenePart(name);
  };
  // The scene goes to the renderer in pieces: a software renderer rasterises one piece while
  // this thread hands over the next, instead of starting only when the whole frame is handed
  // over. The background and terrain, the panel and the drops are most of a frame's pixels.
  setPerspectiveView();
  drawStillLayer(gr, part);
  glFlush();
  // What the rest of the scene starts from.
  resetSceneState();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, g.imageTextures[0]);
  glColor4f(1, 1, 1, 1);
  part("panel");
  if (g.gameMenu != nullptr) {
    glPushMatrix();
    drawHUD(*g.gameMenu, g.gameMenu->pressedId);
    glPopMatrix();
  }
  glFlush();
  const PreviewLook look = previewLook(g);
  // The world is drawn right of the panel only: drops, steam and shadows that pass behind it
  // stay behind it (the panel covers the left 0.2525 of the window, x -1 to -0.495).
  const int panelPixels = panelRightPixels(g);
  glScissor(panelPixels, 0, std::max(0, static_cast<int>(g.windowSize.x) - panelPixels),
            static_cast<int>(g.windowSize.y));
  glEnable(GL_SCISSOR_TEST);
  part("structures");
  if (g.drawStructures) {
    drawStructures(gr);
    drawPreview(gr, look);
  }
  part("drops");
  if (g.drawParticles) drawParticles(gr);
  glFlush();
  part("structure shadows");
  const bool structureShadows = g.structureShadows && !zeroGravity(g);
  const bool terrainShadows = g.terrainShadows && !zeroGravity(g);
  const bool trim = structureShadows && prepareShadows(gr, look);
  if (structureShadows) drawStructureShadows(gr, look, trim);
  part("terrain shadows");
  if (terrainShadows) drawTerrainShadows(gr);
  part("steam and fire");
  if (g.drawParticles) drawSpecialParticles(gr);
  glDisable(GL_SCISSOR_TEST);
  part("rings, message, fade");
  drawRings(gr);
  drawMessage(gr);
  drawFade(gr);
  part(nullptr);
}
