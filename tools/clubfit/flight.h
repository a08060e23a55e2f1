// One full shot of the golf game, step by step as the game plays it: the launch of a perfect full
// swing, the free flight of each physics pass (gravity and the drag on the horizontal speed), the
// bounce and roll on flat ground of one ground class, and the test that ends the shot when the
// ball has come to rest. Used to choose the power and loft of each club of "clubs.txt".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "math/ZvVector.h"

namespace clubfit {

// Ground classes the shot can be played on, with the bounce divisor and roll time constant of the
// summer course.
struct Surface {
  const char* name;
  int groundClass;  // 1 fairway, 2 green
  float bounce2;
  float roll;
};
inline constexpr Surface kSummerFairway{"summer fairway", 1, 1.76f, 1.2f};
inline constexpr Surface kSummerGreen{"summer green", 2, 1.9f, 1.5f};

inline constexpr float kGravity = 19.5f;     // course units (yards) per second squared
inline constexpr float kSizeBally = 0.13f;   // height of the ball's centre above its resting point
inline constexpr double kPass = 1.0 / 60.0;  // the render timer's 1/63 s raised to the shortest pass

// A club line of "clubs.txt".
struct Club {
  std::string name;
  float power = 0;
  float loft = 0;
  int kind = 0;  // 1 wood, 2 iron or wedge, 3 putter
  int yards = 0;
  float scale = 0;
};

struct Shot {
  double carry = 0;         // yards along the ground from the strike to the first touch
  double total = 0;         // yards from the strike to where the ball comes to rest
  double apex = 0;          // the ball's highest point above the ground, yards
  double hangTime = 0;      // seconds from the strike to the first touch
  double landingAngle = 0;  // degrees below the horizontal just before the first touch
  double launchSpeed = 0;   // yards per second
  double launchAngle = 0;   // degrees above the horizontal
  int passes = 0;           // physics passes until the ball came to rest
  bool rested = false;      // false when the ball was still moving after a minute
};

// What the ground answers for one pass: the ball's resting point (game view's frame) and velocity
// after the contact, and whether the ball touched the ground at all (when it did not, the
// velocity is the one passed in and the position the ball's own).
struct Contact {
  VECTOR position{};
  VECTOR velocity{};
  bool touched = false;
};
// The ground's answer for a ball whose resting point is at `ball` (game view's frame) moving with
// velocity `v` in a pass of `time` seconds.
using Ground = std::function<Contact(VECTOR ball, VECTOR v, float time)>;

// Flat ground of one surface at height 0, answering as the course object's terrain collision
// does (same arithmetic, for a plane, with no spin).
Ground flatGround(const Surface& surface);

// A perfect full swing (power press on the sweet spot, no draw, fade, spin, loft or punch, no
// wind, single-touch swing) with a club of this power, loft and kind, from flat ground, stepped
// in passes of the given length. `averagedMagnitude` is the smoothed speed the rest test starts
// from (0 on the first shot of a hole). The ball starts at `start` (its resting point, game
// view's frame) and is aimed along -z.
Shot fullShot(float power, float loft, int kind, const Ground& ground, VECTOR start, double pass = kPass,
              float averagedMagnitude = 0);
// The same from (0, 0, 0) on flat ground of the given surface.
Shot fullShot(float power, float loft, int kind, const Surface& surface, double pass = kPass,
              float averagedMagnitude = 0);

// The launch velocity of that swing: horizontal and vertical speed, yards per second.
void launchSpeeds(float power, float loft, float& horizontal, float& vertical);

// Reads club lines the way the game's line reader finds them: lines starting with "/" or "#" and
// empty lines are skipped; every other line is parsed with "%s %f %f %d %d %f" (fields that do
// not parse stay 0; a line without even a name is left out).
std::vector<Club> parseClubs(const std::string& text);
// The same from a file; false when the file cannot be read.
bool readClubs(const std::string& path, std::vector<Club>& clubs);

}  // namespace clubfit
