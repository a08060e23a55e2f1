/*
 * Gives the menu a backdrop texture. prepare tries once to decode the kept picture file and upload
 * it. Failing that, render draws one frame of the game's view with throwaway services, reads the
 * back buffer, flips it top row first, writes it as a PNG to the same file and uploads it. upload
 * fills one GL texture and records its size, and draw stretches that texture over the viewport
 * with coordinates from coverCrop. A current GL context is needed for every call that touches the
 * texture.
 */
#include "app/front_screen.h"

#include <GL/gl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <system_error>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "assets/ImageDecode.h"
#include "platform/log.h"
#include "platform/media/music_player.h"
#include "platform/media/sound_bank.h"
#include "platform/user_defaults.h"
#include "view/ControllerServices.h"
#include "view/glView.h"

namespace app {

// Example: a 1600x900 picture (1.78) in a 1000x1000 window (1.0) takes the else branch: keep =
// 0.5625, u0 = 0.21875, u1 = 0.78125, and v stays 0 to 1. Any size of zero or less returns the
// whole picture.
CoverCrop coverCrop(int pw, int ph, int ww, int wh) {
  CoverCrop c;
  if (pw <= 0 || ph <= 0 || ww <= 0 || wh <= 0) return c;
  const double picture = static_cast<double>(pw) / ph, window = static_cast<double>(ww) / wh;
  if (window > picture) {
    // A wider window: the whole width, a band of the height.
    const float keep = static_cast<float>(picture / window);
    c.v0 = (1.0f - keep) * 0.5f;
    c.v1 = c.v0 + keep;
  } else {
    const float keep = static_cast<float>(window / picture);
    c.u0 = (1.0f - keep) * 0.5f;
    c.u1 = c.u0 + keep;
  }
  return c;
}

FrontScreen::~FrontScreen() {
  if (texture_ != 0) glDeleteTextures(1, &texture_);
}

bool FrontScreen::prepare(platform::GameWindow& window, view::Renderer& renderer, const FrontScreenScene& scene) {
  // Later calls never retry; they only report whether the first try left a texture.
  if (tried_) return ready();
  tried_ = true;
  assets::Image image;
  std::string error;
  std::error_code ec;
  // The error_code overload keeps a missing or unreadable path from throwing. A missing file, a
  // failed decode or a failed upload all fall through to render, which writes the file anew.
  if (std::filesystem::is_regular_file(file_, ec) && assets::decodeImageFile(file_, image, error) &&
      upload(image.width, image.height, image.channels, image.pixels.data()))
    return true;
  return render(window, renderer, scene);
}

bool FrontScreen::upload(int width, int height, int channels, const unsigned char* pixels) {
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || !pixels) return false;
  // A texture already generated is reused, so a second upload replaces its contents rather than
  // leaking a name.
  if (texture_ == 0) glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Rows are tightly packed (width times channels bytes), so no row padding is assumed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, channels == 4 ? GL_RGBA : GL_RGB, width, height, 0, channels == 4 ? GL_RGBA : GL_RGB,
               GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
  width_ = width;
  height_ = height;
  return glGetError() == GL_NO_ERROR;
}

bool FrontScreen::render(platform::GameWindow& window, view::Renderer& renderer, const FrontScreenScene& scene) {
  // The game's own view with services that keep it to itself: no sound, no music, no title,
  // a store of its own that is thrown away.
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("tarnwick-front-" + std::to_string(::getpid()) + ".json");
  std::vector<unsigned char> pixels;
  int w = 1, h = 1;
  {
    platform::FixedClock clock;
    platform::RecordingSoundBank sounds;
    sounds.failMissingFiles = false;
    platform::FakeMusicPlayer music;
    platform::UserDefaults defaults(scratch);
    view::BasicControllerServices controller;
    view::AlertPanels panels(window.alerts());
    view::ViewServices services{clock, sounds, music, defaults, controller, panels, renderer, &window};
    view::GameOptions o;
    o.course = scene.course;
    o.type = 3;  // the one hole
    o.hole = scene.hole;
    o.environment = scene.season;
    o.time = scene.time;
    o.players = 1;
    window.drawableSize(o.frameWidth, o.frameHeight);
    std::unique_ptr<view::glView> v = view::glView::create(services, o);
    if (!v || !v->levelLoaded) {
      platform::logLine("The front screen's picture could not be drawn: the hole did not open");
      std::filesystem::remove(scratch);
      return false;
    }
    // The camera circling the green, without the fly-by's caption.
    v->flyByOn = true;
    v->flyByGreen = true;
    v->flyByOverhead = false;
    v->flyByMarkers = false;
    // Beyond the green, looking back over it down the hole (the tee's side), turned a little.
    const float back = static_cast<float>(std::atan2(v->holex - v->tee.x, v->holez - v->tee.z) * 180.0 / 3.14159265);
    v->flyByGreenTheta = back + scene.greenTheta;
    v->flyTime = 5.5;
    window.drawableSize(w, h);
    v->reshape();
    renderer.clearBuffers();
    v->drawFrame();
    renderer.flush();
    // Three bytes per RGB pixel; with pack alignment 1 each row is exactly w*3 bytes. The back
    // buffer is read after the flush.
    pixels.resize(static_cast<size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  }
  std::filesystem::remove(scratch);
  // GL's rows run bottom up; the file and the texture here take them top first.
  std::vector<unsigned char> top(pixels.size());
  const size_t row = static_cast<size_t>(w) * 3;
  // For h = 600, output row 0 takes GL row 599 and row 599 takes GL row 0.
  for (int y = 0; y < h; ++y)
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row * (h - 1 - y)), row,
                top.begin() + static_cast<std::ptrdiff_t>(row * y));
  std::error_code ec;
  // Failures here are only logged; the texture is still uploaded from memory, so the picture shows
  // this run.
  std::filesystem::create_directories(file_.parent_path(), ec);
  if (!stbi_write_png(file_.c_str(), w, h, 3, top.data(), static_cast<int>(row)))
    platform::logLine("The front screen's picture could not be kept in %s", file_.c_str());
  return upload(w, h, 3, top.data());
}

void FrontScreen::draw(int width, int height) const {
  if (texture_ == 0) return;
  const CoverCrop c = coverCrop(width_, height_, width, height);
  // The saved attributes and both pushed matrices are restored at the end, leaving later menu
  // drawing undisturbed.
  glPushAttrib(GL_ENABLE_BIT | GL_TRANSFORM_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // With y down, vertex (0,0) is the top-left corner and gets v0, the top row of the top-first
  // picture.
  glOrtho(0, 1, 1, 0, -1, 1);  // y down, like the picture's rows
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glDisable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Modulating by opaque white leaves the texels unchanged.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glColor4f(1, 1, 1, 1);
  glBegin(GL_QUADS);
  glTexCoord2f(c.u0, c.v0);
  glVertex2f(0, 0);
  glTexCoord2f(c.u1, c.v0);
  glVertex2f(1, 0);
  glTexCoord2f(c.u1, c.v1);
  glVertex2f(1, 1);
  glTexCoord2f(c.u0, c.v1);
  glVertex2f(0, 1);
  glEnd();
  glBindTexture(GL_TEXTURE_2D, 0);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}

}  // namespace app
