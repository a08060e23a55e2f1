// What the course-rendering GL tests and the benchmark share: a game view that stands in for
// `glView` (its season, time-of-day and texture tables, the fixed GL state and the slot pictures),
// a catalogue hole loaded with it, a camera looking at a point, and picture saving.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "assets/ZvTexture.h"
#include "course/level.h"
#include "course/render/CoursePlay.h"
#include "course/render/CourseRenderView.h"

namespace renderkit {

extern const char* const kSeasonNames[4];  // "Summer", "Winter", "Spring", "Fall"
extern const char* const kTimeNames[3];    // "day", "dusk", "night"

class FakeRenderView final : public CourseRenderView {
 public:
  FakeRenderView();
  ~FakeRenderView() override;

  void sPlaySound(CourseSound) override {}
  void makeAutolook() override {}
  void drawTheFlag(bool) override { ++flagsDrawn; }
  void drawBallList() override { ++ballsDrawn; }
  int drawingRand() override { return static_cast<int>(random() & 0x7fffffff); }

  // The fixed GL state of the view's set-up (depth, stencil clear, light 1, cube-map texture
  // generation, fog mode and colour of the season).
  void initGl();
  // Fills the texture slots the course passes read, for the season, time of day and water choice
  // in the settings (tev, tod, reflection2), from the pictures in the game's resources; a slot
  // whose picture is not there gets a made-up picture of the right kind. Needs the GL context.
  void loadSlotTextures();
  // Every slot the passes read gets a 1 × 1 texture: white for the slots listed, clear (alpha 0:
  // the alpha test drops it) for the second list, black for the others (for masks: what the
  // picture shows of those slots).
  void loadMaskTextures(const std::vector<int>& whiteSlots, const std::vector<int>& clearSlots = {});
  void releaseTextures();

  // The sun of the current time of day for a hole.
  courserender::SunLight sunFor(int levelNumber) const;
  bool fogFor(int levelNumber) const;

  std::vector<std::string> madeUp;  // slot pictures that were not in the resources
  int flagsDrawn = 0, ballsDrawn = 0;
  std::minstd_rand random{12345};

 private:
  std::vector<std::unique_ptr<ZvTexture>> owned_;
  std::vector<unsigned> made_;
};

// A catalogue hole loaded for drawing, with the view's ball and hole fields set from its tee
// and cup (view coordinates: y and z negated).
bool loadHole(level& course, FakeRenderView& view, int courseNumber, int hole);

// A play camera behind `from` looking at `at` (view coordinates).
courserender::PlayCamera cameraLookingAt(VECTOR from, VECTOR at);
// The view-coordinate point of the middle of the course's water (false when it has none).
bool waterCentre(const level& course, VECTOR& centre);

// One frame of the course alone: clears, sets projection, camera and lights, draws the pass.
void drawFrame(level& course, FakeRenderView& view, const courserender::PlayCamera& camera, int width, int height,
               int courseNumber, int levelNumber, bool grid);

// The frame buffer as RGB rows, top row first.
std::vector<unsigned char> readPixels(int width, int height);
bool savePng(const std::string& path, const std::vector<unsigned char>& rgb, int width, int height);

}  // namespace renderkit
