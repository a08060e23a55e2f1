// What round play, the camera keys and the scene drawing give the view, in the least form that
// lets a hole open. Each names the layer that replaces it.
#include "view/glView.h"

namespace view {

// The scene-drawing layer replaces this with the pin (cloth, pole and cap).
void glView::drawTheFlag(bool) {}

// The scene-drawing layer replaces this with the ball's display list.
void glView::drawBallList() {}

}  // namespace view
