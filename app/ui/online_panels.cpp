#include "app/ui/online_panels.h"

#include <cmath>

namespace app::ui {

float spinnerAngle(double seconds) {
  const double turns = seconds - std::floor(seconds);
  return static_cast<float>(turns * 6.283185307179586);
}

}  // namespace app::ui
