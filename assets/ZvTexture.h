// One OpenGL texture object made from an image or from raw pixels.
//
// An image texture is uploaded at once when a graphics context is current; otherwise it keeps its
// decoded pixels and is uploaded the first time it is asked for its name with a context current,
// so models can be loaded without one. Raw-pixel textures are uploaded at once. Uploads never assume padded rows: the unpack alignment is set to 1 for every upload.
#pragma once

#include <string>

#include "assets/ImageDecode.h"

struct CGSize {
  double width = 0;
  double height = 0;
};

struct CGRect {
  double x = 0, y = 0, width = 0, height = 0;
};

// True when this thread has a current OpenGL context.
bool ZvGLContextCurrent();

class ZvTexture {
 public:
  ZvTexture() = default;
  ~ZvTexture();
  ZvTexture(const ZvTexture&) = delete;
  ZvTexture& operator=(const ZvTexture&) = delete;

  static void setAnisotropicFiltering(int level);
  static int anisotropicFiltering();

  // Image textures.
  ZvTexture* initWithImage(const assets::Image& image, bool mipMapped);
  ZvTexture* initCubeMapWithImage(const assets::Image& image, int cubeFace);
  ZvTexture* initWithImage(const assets::Image& image);
  // Looks the image up in the golf game's resources; nullptr (with a console line) when it is
  // missing or unreadable.
  static ZvTexture* textureWithImageNamed(const char* name, bool mipMapped);

  // Raw pixels, uploaded at once (needs a current context). Format codes: 1 RGBA 8-bit,
  // 2 RGB 5-6-5, 3 alpha only. An unknown code makes nothing and returns nullptr.
  ZvTexture* initWithData(const void* data, int pixelFormat, int width, int height, CGSize contentSize);
  ZvTexture* initWithString(const char* text, CGSize dimensions, int alignment, const char* fontName,
                            double fontSize);

  void drawInRect(CGRect rect);
  void drawAtPoint(double px, double py);

  unsigned int name();  // uploads a pending image first when a context is current
  CGSize contentSize() const { return _size; }
  int pixelFormat() const { return _format; }
  int pixelsWide() const { return _width; }
  int pixelsHigh() const { return _height; }
  float maxS() const { return _maxS; }
  float maxT() const { return _maxT; }
  std::string description() const;
  bool uploadPending() const { return pending; }

  bool mipped = false;
  bool aalpha = false;
  bool cubeMap = false;
  int cubeOn = 0;

 private:
  void upload();
  unsigned int _name = 0;
  CGSize _size;
  int _width = 0;
  int _height = 0;
  int _format = 0;
  float _maxS = 0;
  float _maxT = 0;
  bool pending = false;
  assets::Image image_;
};
