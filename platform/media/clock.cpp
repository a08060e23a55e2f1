/*
 * Implements the clocks: the system clock reads steady_clock and the system clock, while the fixed
 * clock moves only through advance().
 */
#include "platform/media/clock.h"

#include <chrono>
#include <cmath>

namespace platform {

double SystemClock::seconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::wallSeconds() const {
  using namespace std::chrono;
  return duration_cast<std::chrono::seconds>(system_clock::now().time_since_epoch()).count();
}

FixedClock::FixedClock(std::int64_t wall, double t) : wall_(wall), t_(t) {}

void FixedClock::advance(double s) {
  if (!(s > 0.0)) return;  // time never runs backwards (and NaN moves nothing)
  t_ += s;
  // Fractions build up until a whole second passes to wall_. For example, advance(0.6) twice gives
  // 1.2, so wall_ gains 1 and 0.2 is kept.
  wallFraction_ += s;
  double whole = std::floor(wallFraction_);
  wall_ += static_cast<std::int64_t>(whole);
  wallFraction_ -= whole;
}

}  // namespace platform
