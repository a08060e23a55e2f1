// What round play, the camera keys and the scene drawing give the view, in the least form that
// lets a hole open. Each names the layer that replaces it.
#include "view/glView.h"

namespace view {

}  // namespace view
