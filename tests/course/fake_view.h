// A game view for the course tests: settings to fill in, and a record of the call-backs.
#pragma once

#include <vector>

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
