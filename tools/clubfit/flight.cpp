#include "tools/clubfit/flight.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "math/ZvGeometry.h"
#include "math/ZvText.h"

namespace clubfit {
namespace {

// The power of a perfect full swing as the launch leaves it: the press puts the effective power
// (0.73 of the meter) exactly on the target of the normal meter, so nothing is lost to an
// over-swing, then the swing adds 9 %.
float fullPower() {
  const float target = 0.925f;
  float shotPower = target;
  shotPower = target - std::fabs(shotPower - target);
  shotPower *= 1.09;
  return shotPower;
}

// The rest test's smoothing of the ball's speed.
float smoothing(int kind, float average, float speed) {
  float k = 0.975f;
  if (kind == 3) k = average > speed ? 0.99f : 0.955f;
  if (average > 4 && average > speed) k = 0.968f;
  if (average > 5 && average > speed) k = 0.95f;
  if (average > 8 && average > speed) k = 0.9f;
  return k;
}

}  // namespace

Ground flatGround(const Surface& g) {
  // The course works in the game view's frame negated: the ball's centre is passed, the ground
  // lies at y = 0 and its normal points along -y.
  return [g, currentSign = 0](VECTOR view, VECTOR v, float time) mutable {
    const VECTOR ball = ZvVector(-view.x, -(view.y + kSizeBally), -view.z);
    // Untouched, the course gives the ball back where it was (its centre, turned back into the
    // view's resting point) with the velocity unchanged.
    Contact c{ZvVector(-ball.x, -ball.y - kSizeBally, -ball.z), v, false};
    const VECTOR nrm = ZvVector(0, -1, 0);
    const VECTOR a0 = ZvVector(ball.x, 0, ball.z);
    const float dist = ZvDot(a0 - ball, nrm);
    if (dist > 0) currentSign = 1;
    if (dist < 0) currentSign = -1;
    if (!(std::fabs(static_cast<double>(dist)) < 0.2 || dist > 0)) return c;
    const VECTOR P = ball + nrm * dist;
    const double s = ZvMagnitude(v);
    const float sf = static_cast<float>(s);
    const VECTOR u = ZvNormalize(v);
    const VECTOR r = u + nrm * (2 * ZvDot(ZvVector(-u.x, -u.y, -u.z), nrm));
    float xn = r.x * sf * (1 - time / g.roll);
    float zn = r.z * sf * (1 - time / g.roll);
    float yn = r.y * sf / g.bounce2;
    if (s * time > 0.3) {
      if (yn * s * time > 0.5 && g.groundClass != 2) {
        xn /= g.bounce2;
        zn /= g.bounce2;
      }
      yn /= g.bounce2;
    }
    if (yn > 5.5 && g.groundClass == 2) {
      yn *= 0.8f;
      xn *= 0.85f;
      zn *= 0.85f;
    }
    const VECTOR spot = P + nrm * std::fabs(kSizeBally * static_cast<float>(currentSign));
    c.position = ZvVector(-spot.x, -spot.y - kSizeBally, -spot.z);
    c.velocity = ZvVector(xn, yn, zn);
    c.touched = true;
    return c;
  };
}

void launchSpeeds(float power, float loft, float& horizontal, float& vertical) {
  const float shotPower = fullPower();
  vertical = static_cast<float>(shotPower * loft * 1.02 * 1.045);
  horizontal = static_cast<float>(shotPower * power * 1.045);
}

Shot fullShot(float power, float loft, int kind, const Surface& surface, double pass, float averagedMagnitude) {
  return fullShot(power, loft, kind, flatGround(surface), ZvVector(0, 0, 0), pass, averagedMagnitude);
}

Shot fullShot(float power, float loft, int kind, const Ground& ground, VECTOR start, double pass,
              float averagedMagnitude) {
  Shot shot;
  // Aimed along -z (a heading of 0 degrees): the launch puts the horizontal speed on z.
  float horizontal = 0, vertical = 0;
  launchSpeeds(power, loft, horizontal, vertical);
  VECTOR v = ZvVector(0, vertical, -horizontal);
  VECTOR ball = start;  // resting point on the ground, game view's frame
  shot.launchSpeed = std::hypot(static_cast<double>(horizontal), static_cast<double>(vertical));
  shot.launchAngle = std::atan2(static_cast<double>(vertical), static_cast<double>(horizontal)) * 180 / M_PI;

  bool landed = false;
  const int maxPasses = static_cast<int>(60 / pass);
  for (int n = 1; n <= maxPasses; ++n) {
    // Free flight of the swing step: gravity, drag on the horizontal speed, move.
    v.y -= kGravity * pass;
    v.x *= (1 - pass / 6);
    v.z *= (1 - pass / 6);
    const VECTOR before = v;
    ball.x += v.x * pass;
    ball.y += v.y * pass;
    ball.z += v.z * pass;
    shot.apex = std::max(shot.apex, static_cast<double>(ball.y - start.y));

    // The flight step's terrain contact.
    const Contact c = ground(ball, v, static_cast<float>(pass));
    ball = c.position;
    const float old = before.x * before.x + before.y * before.y + before.z * before.z;
    if (old > 0.1) v = c.velocity;

    if (c.touched && !landed) {
      landed = true;
      shot.carry = std::hypot(static_cast<double>(ball.x - start.x), static_cast<double>(ball.z - start.z));
      shot.hangTime = n * pass;
      const double h = std::hypot(static_cast<double>(before.x), static_cast<double>(before.z));
      shot.landingAngle = std::atan2(-static_cast<double>(before.y), h) * 180 / M_PI;
    }

    // The rest test, on the speed the contact left.
    const float speed = ZvMagnitude(c.velocity);
    const float k = smoothing(kind, averagedMagnitude, speed);
    if (speed < 100000) averagedMagnitude = averagedMagnitude * k + (1 - k) * speed;
    if (speed < 2.8f && averagedMagnitude < 2.83f && c.touched) {
      shot.rested = true;
      shot.passes = n;
      break;
    }
    shot.passes = n;
  }
  shot.total = std::hypot(static_cast<double>(ball.x - start.x), static_cast<double>(ball.z - start.z));
  return shot;
}

std::vector<Club> parseClubs(const std::string& text) {
  std::vector<Club> clubs;
  if (text.empty()) return clubs;
  FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (!f) return clubs;
  char line[kZvLineBufferSize] = {};
  while (readFrom(f, line)) {
    char name[kZvLineBufferSize] = {};
    Club c;
    if (std::sscanf(line, "%999s %f %f %d %d %f", name, &c.power, &c.loft, &c.kind, &c.yards, &c.scale) < 1) continue;
    c.name = name;
    clubs.push_back(c);
  }
  std::fclose(f);
  return clubs;
}

bool readClubs(const std::string& path, std::vector<Club>& clubs) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  clubs = parseClubs(text.str());
  return true;
}

}  // namespace clubfit
