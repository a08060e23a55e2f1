// What the scene draws of the hole's furniture and of the aiming aids, decided from the view's
// state alone (no GL): the scene drawing asks these before it draws.
#pragma once

#include "view/state/glViewState.h"

namespace view::draw {

// The tee markers of the hole whose ground is loaded, once they stand on it; null otherwise. After
// a hole is played out the round already counts the next hole (and in a round of random holes the
// next course) while the played one stays on the screen until a key is pressed: the next hole's
// markers belong to ground that is not there yet.
const float (*markersOnScreen(const glViewState& v))[3];

// The aiming wedge and arc belong to a golfer about to swing, seen from the play camera: never
// during a fly-by, a swing or a flight, while a ball drops into the cup or the water, once the
// golfer on turn has holed out, or while a hole's result waits for a key.
bool aimingAidsShown(const glViewState& v);

}  // namespace view::draw
