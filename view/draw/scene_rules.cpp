#include "view/draw/scene_rules.h"

namespace view::draw {

const float (*markersOnScreen(const glViewState& v))[3] {
  const int c = v.courseLoaded, h = v.levelNumberLoaded;
  if (c < 0 || c >= kCourseSlots || h < 0 || h >= kHoleSlots) return nullptr;
  if (!v.mloaded[c][h]) return nullptr;
  return v.markers[c][h];
}

bool aimingAidsShown(const glViewState& v) {
  // The swing phase alone tells a swing under way: the swing flag of the last shot stays set
  // after its ball has come to rest, and the next shot is aimed all the same.
  if (v.flyByOn || v.swingPhase != 0) return false;
  if (v.ballGoingIn || v.ballGoingInW || v.waitingForKey != 0) return false;
  const int p = v.playerOn;
  if (p < 0 || p >= 4 || v.finished[p]) return false;
  return true;
}

}  // namespace view::draw
