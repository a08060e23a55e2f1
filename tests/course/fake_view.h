// A game view for the course tests: settings to fill in, and a record of the call-backs; and
// flat ground for the detail layers.
#pragma once

#include <vector>

#include "assets/static/levelDetailpp.h"
#include "course/ViewServices.h"

class RecordingView : public CourseView {
 public:
  RecordingView() {
    for (auto& te : TE) {
      for (int k = 0; k < 20; ++k) {
        te.bounce2[k] = 2.0f + k;
        te.roll[k] = 1.0f + k;
        te.scale[k] = 10.0f + k;
      }
    }
    sizeBally = 0.25f;
  }
  void sPlaySound(CourseSound sound) override { sounds.push_back(sound); }
  void makeAutolook() override { ++autolooks; }

  std::vector<CourseSound> sounds;
  int autolooks = 0;
};

// Flat ground at one height under every point; divots and pitch marks can be hidden.
class FlatTerrain : public DetailTerrain {
 public:
  explicit FlatTerrain(float height = 0) : height(height) {}
  int textureOn(float, float) override { return 0; }
  float findHeight(VECTOR, VECTOR, float, int, int, float) override { return height; }
  bool divotsHidden() const override { return hidden; }
  bool pitchMarksHidden() const override { return hidden; }

  float height;
  bool hidden = false;
};
