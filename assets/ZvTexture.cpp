/*
 * Turns decoded images or raw pixel buffers into OpenGL texture names and draws them as textured
 * quads. Image textures keep their pixels and a pending flag until a context is current, and then
 * upload() sends them once and drops the pixel copy; name() is the later upload point, so drawing
 * always goes through it. Raw-pixel textures upload inside initWithData and need a current context
 * at call time. One anisotropy level, shared by every texture in the file, is read at upload time.
 */
#include "assets/ZvTexture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>

#include "platform/log.h"

namespace {
// Anisotropy level for later uploads; it is only applied when above 1, so the default 1 leaves the
// texture parameter untouched.
int gAnisotropic = 1;
constexpr GLenum kMaxAnisotropy = 0x84FE;
}  // namespace

// glGetString yields null when no context is current, so this works as a cheap context probe.
bool ZvGLContextCurrent() { return glGetString(GL_VERSION) != nullptr; }

// Only affects textures uploaded after the call; textures already uploaded keep the level they
// were made with.
void ZvTexture::setAnisotropicFiltering(int level) { gAnisotropic = level; }
int ZvTexture::anisotropicFiltering() { return gAnisotropic; }

ZvTexture::~ZvTexture() {
  if (_name != 0) glDeleteTextures(1, &_name);
}

// The flags must be set before the shared initWithImage, because it may upload at once and
// upload() reads them.
ZvTexture* ZvTexture::initWithImage(const assets::Image& image, bool mipMapped) {
  cubeMap = false;
  mipped = mipMapped;
  initWithImage(image);
  return this;
}

ZvTexture* ZvTexture::initCubeMapWithImage(const assets::Image& image, int cubeFace) {
  cubeMap = true;
  cubeOn = cubeFace;
  initWithImage(image);
  return this;
}

// Copies the image so the upload can happen later. The size check keeps glTexImage2D from reading
// past the buffer: a 64x32 RGB image needs exactly 6144 bytes. An image that fails the check is
// never uploaded, and name() then stays 0.
ZvTexture* ZvTexture::initWithImage(const assets::Image& image) {
  image_ = image;
  aalpha = image.channels == 4;
  _width = image.width;
  _height = image.height;
  _size = {static_cast<double>(image.width), static_cast<double>(image.height)};
  _maxS = _maxT = image.width > 0 ? 1.0f : 0.0f;
  pending = image.width > 0 && image.height > 0 && (image.channels == 3 || image.channels == 4) &&
            image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * image.channels;
  if (pending && ZvGLContextCurrent()) upload();
  return this;
}

// The returned texture is allocated with new and owned by the caller; a null result means no
// texture was made.
ZvTexture* ZvTexture::textureWithImageNamed(const char* name, bool mipMapped) {
  assets::Image image;
  if (!assets::loadImageResource(name, image)) return nullptr;
  auto* texture = new ZvTexture;
  texture->initWithImage(image, mipMapped);
  return texture;
}

// pending is cleared first, so a second name() call never generates a second texture name. The
// client pixel-store state is pushed so the unpack settings below do not leak to other uploads.
void ZvTexture::upload() {
  pending = false;
  glGenTextures(1, &_name);
  glBindTexture(GL_TEXTURE_2D, _name);
  glEnable(GL_TEXTURE_2D);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  const int w = image_.width, h = image_.height;
  if (!cubeMap) {
    if (gAnisotropic > 1) glTexParameterf(GL_TEXTURE_2D, kMaxAnisotropy, static_cast<float>(gAnisotropic));
    const GLenum format = aalpha ? GL_RGBA : GL_RGB;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (!mipped) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, format, GL_UNSIGNED_BYTE,
                   image_.pixels.data());
    } else {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      // gluBuild2DMipmaps builds the whole chain from the base image, so mipmapped images need no
      // GL_GENERATE_MIPMAP.
      gluBuild2DMipmaps(GL_TEXTURE_2D, aalpha ? 4 : 3, w, h, format, GL_UNSIGNED_BYTE, image_.pixels.data());
    }
  } else {
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // Cube faces are always RGBA: an RGB image gets an opaque alpha channel.
    std::vector<uint8_t> rgba;
    const uint8_t* data = image_.pixels.data();
    if (!aalpha) {
      rgba.resize(static_cast<std::size_t>(w) * h * 4);
      for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i) {
        rgba[i * 4] = data[i * 3];
        rgba[i * 4 + 1] = data[i * 3 + 1];
        rgba[i * 4 + 2] = data[i * 3 + 2];
        rgba[i * 4 + 3] = 255;
      }
      data = rgba.data();
    }
    // cubeOn is passed straight through as the upload target, so it must hold a cube-face target
    // enum.
    glTexImage2D(static_cast<GLenum>(cubeOn), 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
  }
  glPopClientAttrib();
  // The decoded pixels are no longer needed once GL has them, so the memory is released.
  image_ = assets::Image{};
}

// The lazy upload point: every draw call fetches the name through here.
unsigned int ZvTexture::name() {
  if (pending && ZvGLContextCurrent()) upload();
  return _name;
}

// The mipped field is read here, so it must be set before the call. The current 2D binding is
// saved and restored around the upload, so the caller's bound texture is unchanged afterwards.
ZvTexture* ZvTexture::initWithData(const void* data, int pixelFormat, int width, int height, CGSize contentSize) {
  GLenum format = 0, type = 0;
  int bytesPerPixel = 0;
  switch (pixelFormat) {
    case 1: format = GL_RGBA; type = GL_UNSIGNED_BYTE; bytesPerPixel = 4; break;
    case 2: format = GL_RGB; type = GL_UNSIGNED_SHORT_5_6_5; bytesPerPixel = 2; break;
    case 3: format = GL_ALPHA; type = GL_UNSIGNED_BYTE; bytesPerPixel = 1; break;
    default:
      platform::logLine("ZvTexture: unknown pixel format code %d", pixelFormat);
      return nullptr;
  }
  if (width <= 0 || height <= 0 || width > assets::kMaxImageSide || height > assets::kMaxImageSide || !data) {
    platform::logLine("ZvTexture: raw texture size %dx%d out of range", width, height);
    return nullptr;
  }
  (void)bytesPerPixel;
  glGenTextures(1, &_name);
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, _name);
  if (!mipped) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
  }
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, type, data);
  glPopClientAttrib();
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  _size = contentSize;
  _width = width;
  _height = height;
  _format = pixelFormat;
  // The content may fill only part of the buffer: 100 content pixels in a 128-wide buffer give
  // maxS = 0.78125.
  _maxS = static_cast<float>(contentSize.width / width);
  _maxT = static_cast<float>(contentSize.height / height);
  return this;
}

ZvTexture* ZvTexture::initWithString(const char*, CGSize, int, const char*, double) { return this; }

namespace {
// Strip order is lower-left, lower-right, upper-left, upper-right. t runs from maxT at y down to 0
// at y + h, so the image appears flipped vertically relative to the vertex y. This relies on the
// caller having enabled the vertex and texture-coordinate arrays.
void drawQuad(const float (&vertices)[12], float maxS, float maxT, GLuint name) {
  const float coordinates[8] = {0, maxT, maxS, maxT, 0, 0, maxS, 0};
  glBindTexture(GL_TEXTURE_2D, name);
  glVertexPointer(3, GL_FLOAT, 0, vertices);
  glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}
}  // namespace

void ZvTexture::drawInRect(CGRect r) {
  const float x = static_cast<float>(r.x), y = static_cast<float>(r.y);
  const float w = static_cast<float>(r.width), h = static_cast<float>(r.height);
  const float v[12] = {x, y, 0, x + w, y, 0, x, y + h, 0, x + w, y + h, 0};
  drawQuad(v, _maxS, _maxT, name());
}

// Centres a quad the size of the content area on the point. A width of 128 with maxS 0.78125 gives
// a quad 100 units wide, spanning px - 50 to px + 50.
void ZvTexture::drawAtPoint(double px, double py) {
  const float w = static_cast<float>(_width) * _maxS;
  const float h = static_cast<float>(_height) * _maxT;
  const float v[12] = {static_cast<float>(px - w / 2.0), static_cast<float>(py - h / 2.0), 0,
                       static_cast<float>(px + w / 2.0), static_cast<float>(py - h / 2.0), 0,
                       static_cast<float>(px - w / 2.0), static_cast<float>(py + h / 2.0), 0,
                       static_cast<float>(px + w / 2.0), static_cast<float>(py + h / 2.0), 0};
  drawQuad(v, _maxS, _maxT, name());
}

std::string ZvTexture::description() const {
  char buf[160];
  std::snprintf(buf, sizeof buf, "<%s = %08X | Name = %i | Dimensions = %ix%i | Coordinates = (%.2f, %.2f)>",
                "ZvTexture", static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), static_cast<int>(_name), _width,
                _height, _maxS, _maxT);
  return buf;
}
