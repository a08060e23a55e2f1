/*
 * Computes, without any GL calls, the numbers the scene drawing needs: atlas cells, camera paths,
 * splash and shadow sizes, aiming-wedge and arc vertices, mini-map positions, power-meter quads
 * and the wind arrow. Every function is free and keeps no state of its own; the caller carries any
 * frame-to-frame state. flyByStep advances the caller's flyTime through flyByClock and, in marker
 * mode, rebuilds markerWaypoints each frame. ballRoll's axis and angle are meant to be passed back
 * as lastAxis and ballRott on the next frame. miniMapLayout builds the MiniMap that miniMapPoint
 * and miniMapReach both read.
 */
#include "view/draw/scene_math.h"

#include <algorithm>
#include <cmath>

namespace view::draw {

// --- Pin flag ----------------------------------------------------------------------------------

FlagCell flagAtlasCell(int n, int course) {
  // Course 99 takes one fixed cell; every other course maps the hole number into an eight-row grid
  // of 128-by-64 texel cells.
  if (course == 99) return {256 / 512.f, 320 / 512.f, 384 / 512.f, 128 / 512.f, 160 / 512.f, 192 / 512.f};
  // Dividing by 8.01 rather than 8 keeps n = 8 in column 0. Example n = 9: c = 1 and r = 1, giving
  // u0 0.25, u1 0.375, u2 0.5, vTop 0, vMid 0.0625 and vBottom 0.125.
  const int c = static_cast<int>(n / 8.01);
  const int r = n % 8;
  FlagCell f;
  f.u0 = 128.f * c / 512;
  f.u1 = (128.f * c + 64) / 512;
  f.u2 = 128.f * (c + 1) / 512;
  f.vTop = (64.f * r - 64) / 512;
  f.vMid = (64.f * r - 32) / 512;
  f.vBottom = 64.f * r / 512;
  return f;
}

float poleScale(float currentYards, float levelYards, bool flyByGreen) {
  if (flyByGreen) return 1;
  // The negated test also catches a NaN length, so only a positive, finite pair reaches the
  // formula.
  if (!(levelYards > 0) || !std::isfinite(currentYards)) return 1;
  // Example: 200 of 400 yards left gives (0.5 + 0.63) × 1.6 ≈ 1.81; at the hole itself the scale
  // is about 1.01.
  return (currentYards / levelYards + 0.63f) * 1.6f;
}

// --- Fly-by ------------------------------------------------------------------------------------

double flyByClock(double t, double time3) {
  // Each threshold passed takes back a third of the step, so the clock slows in stages. From 5.6
  // with time3 0.03 it reaches 5.63, then 5.62, 5.61 and 5.6, and it stands.
  t += time3;
  if (t > 5) t -= time3 / 3;
  if (t > 5.25) t -= time3 / 3;
  if (t > 5.5) t -= time3 / 3;
  return t;
}

// Tee and hole are negated into drawing coordinates, while the marker points are used as they are.
// With no markers, or a null table, the path has six points.
std::vector<VECTOR> markerWaypoints(VECTOR T, VECTOR H, const float markers[3][3]) {
  std::vector<VECTOR> w;
  VECTOR M[3];
  bool present[3] = {};
  for (int k = 0; k < 3; ++k) {
    if (markers) {
      // The stored second and third values swap places here; the third value also decides presence
      // in the next line.
      M[k] = ZvVector(markers[k][0], markers[k][2], markers[k][1]);
      present[k] = markers[k][2] > 1.0f;
    }
  }
  auto neg = [](VECTOR v) { return ZvVector(-v.x, -v.y, -v.z); };
  w.push_back(neg(T));
  for (int k = 2; k >= 0; --k)
    if (present[k]) w.push_back(M[k]);
  w.push_back(neg(H));
  w.push_back(neg(ZvVector(H.x, H.y, H.z + 1)));
  for (int k = 0; k < 3; ++k)
    if (present[k]) w.push_back(M[k]);
  w.push_back(neg(T));
  w.push_back(neg(ZvVector(T.x, T.y, T.z - 1)));
  // The last point lies 0.5% of the way from the tee toward the hole, so the path ends just short
  // of the tee.
  w.push_back(neg(ZvVector(T.x + (T.x - H.x) * -0.005f, T.y, T.z + (T.z - H.z) * -0.005f)));
  return w;
}

namespace {

// Gives the compass heading from a to b in degrees, wrapped into [0, 360).
float headingOf(VECTOR a, VECTOR b) {
  float h = static_cast<float>(std::atan2(b.x - a.x, b.z - a.z) * 180 / 3.1415);
  h = std::fmod(h, 360.0f);
  if (h < 0) h += 360;
  return h;
}

// This is the share of time3 taken back on a leg; longer legs lose more. Past 250 only 21% of the
// step is kept, against 58% under 20, which evens the speed across legs of unequal length.
float slowDownFor(float length) {
  float f = 0.42f;
  if (length > 20) f = 0.5f;
  if (length > 40) f = 0.62f;
  if (length > 80) f = 0.69f;
  if (length > 130) f = 0.73f;
  if (length > 190) f = 0.75f;
  if (length > 250) f = 0.79f;
  return f;
}

}  // namespace

FlyByCamera flyByStep(const FlyByInput& in, double& flyTime, double time3) {
  flyTime = flyByClock(flyTime, time3);
  // t runs from 0 to 1 over the path. The clock can pass kFlyByPath, so t may go slightly beyond
  // 1.
  const double t = flyTime / kFlyByPath;
  FlyByCamera c;
  c.position.x = static_cast<float>((in.end.x - in.start.x) * t + in.start.x);
  c.position.z = static_cast<float>((in.end.z - in.start.z) * t + in.start.z);
  // The camera climbs on a quarter sine. At t = 1 it stands 130 above the start, with the pitch at
  // 180 + 29·sin(π/4) ≈ 200.5.
  c.position.y = static_cast<float>(125 * std::sin(t * 3.14159 / 2) + in.start.y + 5);
  c.pitch = static_cast<float>(29 * std::sin(t * 3.14159 / 4) + 180);
  if (in.green) {
    const float r = in.greenTheta * 3.1415f / 180;
    // This circles the hole at radius 23 and height 10. The heading is taken from the hole to the
    // camera.
    c.position = ZvVector(in.hole.x + 23 * std::sin(r), in.hole.y + 10, in.hole.z + 23 * std::cos(r));
    c.pitch = -163;
    c.heading = static_cast<float>(std::atan2(c.position.x - in.hole.x, c.position.z - in.hole.z) * 180 / 3.1415);
  } else if (in.overhead) {
    c.position.x = (in.end.x - in.start.x) * 0.5f + in.start.x;
    c.position.z = (in.end.z - in.start.z) * 0.5f + in.start.z;
    // Height grows with the hole's length, capped at 670. A 400-yard hole gives hole.y + 520.
    c.position.y = std::min(in.hole.y + in.levelYards * 1.3f, 670.0f);
    c.pitch = -90;
    c.heading = in.greenTheta;
  } else if (in.markersMode) {
    const std::vector<VECTOR> W = markerWaypoints(in.tee, in.hole, in.markers);
    const int n = static_cast<int>(W.size());
    // Each leg gets an equal slice s of the clock. Example: n = 6 gives s ≈ 0.767, so a flyTime of
    // 1.0 lies in leg 1 at u ≈ 0.30.
    const float s = static_cast<float>(kFlyByPath / n);
    auto length = [&](int i) { return ZvDistance(W[i], W[i - 1]); };
    int i = static_cast<int>(flyTime / kFlyByPath * n);
    // The clamp keeps next in [1, n−1], so length never reads W[-1] or runs past the end.
    const int next = std::min(std::max(i + 1, 1), n - 1);
    // The flyByClock step has already been added, so this subtraction leaves a net advance of (1 −
    // f)·time3.
    flyTime -= time3 * slowDownFor(length(next));
    if (flyTime < 0) flyTime = 0;
    i = std::min(static_cast<int>(flyTime / kFlyByPath * n), n - 1);
    // At the last waypoint the clock is pinned there and the camera reports rest. Only this branch
    // and the plain one ever set atRest.
    if (flyTime >= (n - 1) * s) {
      flyTime = (n - 1) * s;
      c.atRest = true;
    }
    // u is the fraction of the current leg already flown.
    const float u = static_cast<float>(std::fmod(flyTime, static_cast<double>(s)) / s);
    if (i >= n - 1) {
      c.position = ZvVector(-W[n - 1].x, -(W[n - 1].y - 12.5f), -W[n - 1].z);
      c.heading = headingOf(W[n - 2], W[n - 1]);
    } else {
      const VECTOR a = W[i], b = W[i + 1];
      // The 12.5 is applied before negation, together with the move back from drawing to stored
      // coordinates.
      c.position = ZvVector(-(a.x + (b.x - a.x) * u), -(a.y + (b.y - a.y) * u - 12.5f), -(a.z + (b.z - a.z) * u));
      const float a1 = headingOf(a, b);
      float a2 = i + 2 < n ? headingOf(b, W[i + 2]) : a1;
      // This unwraps a2 to within 180° of a1 so the blend takes the short way. Example: a1 350 and
      // a2 10 gives a2 370, and u 0.5 gives a heading of 360.
      if (a2 - a1 > 180) a2 -= 360;
      if (a2 - a1 < -180) a2 += 360;
      c.heading = (a2 - a1) * u + a1;
    }
    c.pitch = -162;
  } else {
    // The camera faces from the hole toward the tee, and it rests once the clock reaches the path
    // length.
    c.heading = static_cast<float>(std::atan2(in.tee.x - in.hole.x, in.tee.z - in.hole.z) * 180 / 3.1415);
    c.atRest = flyTime >= kFlyByPath;
  }
  return c;
}

// --- Splashes ----------------------------------------------------------------------------------

SplashShape splashShape(SplashKind kind, float t, float mag) {
  SplashShape s;
  // Alpha climbs at 1.5 per unit of timer.
  s.alpha = t * 1.5f;
  if (kind == SplashKind::Water) {
    s.halfWidth = mag * t * t * 2;
    const float k = 2 * t - 0.7f;
    // For water the top dips lowest at t = 0.35, where k is 0 and upper is −0.9·mag. At t = 0 it
    // is about +0.10·mag.
    s.upper = mag * (k * k * 2.05f - 0.9f);
  } else {
    s.halfWidth = mag * t * t * 2.5f;
    // Sand and grass rise as high as they spread.
    s.upper = -s.halfWidth;
  }
  return s;
}

// --- Ball --------------------------------------------------------------------------------------

BallRoll ballRoll(VECTOR v, float hook, float bspin, int swingPhase, float ballRott, VECTOR lastAxis) {
  const float h = std::sqrt(v.x * v.x + v.z * v.z);
  BallRoll r;
  r.axis = lastAxis;
  if (h > 0 && std::isfinite(h)) {
    // The axis is horizontal and perpendicular to the motion, tipped up by the hook, then
    // normalised. Example: v.x 3 and v.z 4 give h 5 and an axis direction of (−0.8, 0.2·hook,
    // 0.6).
    VECTOR a = ZvVector(-v.z / h, 0.2f * hook, v.x / h);
    const float len = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    if (len > 0) r.axis = ZvVector(a.x / len, a.y / len, a.z / len);
  }
  // This catches a zero lastAxis on a ball that has no horizontal speed.
  if (!(r.axis.x != 0 || r.axis.y != 0 || r.axis.z != 0)) r.axis = ZvVector(1, 0, 0);
  // The roll per frame grows with horizontal speed at 0.84° per unit.
  const float step = std::isfinite(h) ? std::fmod(h * 0.84f, 360.0f) : 0;
  float angle = ballRott + step;
  // Backspin adds its turn only in swing phase 3.
  if (swingPhase == 3) angle += bspin * (step * 1.6f + 65);
  angle = std::fmod(angle, 360.0f);
  if (!std::isfinite(angle)) angle = 0;
  r.angle = angle;
  return r;
}

BallShadow ballShadow(float d, bool goingIn) {
  BallShadow s{false, 0, 0};
  if (!(d < 4) || goingIn) return s;
  s.drawn = true;
  // At ground level alpha is 0.94 and scale about 0.27. At height 2 they fall to about 0.73 and
  // 0.18. A NaN height fails d < 4, so no shadow is drawn.
  s.alpha = (d / 4) / -2.43f + 0.94f;
  s.scale = (4 / (d + 4)) / 3.7f;
  return s;
}

// --- Golfer and club ---------------------------------------------------------------------------

ClubModelChoice clubModelFor(int kind, int yards) {
  // Only the listed yard values choose a texture swap. An unknown kind returns model −1.
  switch (kind) {
    case 1: return {0, (yards == 315 || yards == 330) ? 12 : 0, 53};
    case 2:
      if (yards > 140) return {1, 0, 0};
      if (yards == 140) return {2, 4, 48};
      if (yards == 40) return {2, 4, 49};
      if (yards == 30) return {2, 4, 50};
      return {2, 0, 0};
    case 3: return {3, yards == 60 ? 4 : 0, 51};
    default: return {-1, 0, 0};
  }
}

// --- Aiming wedge ------------------------------------------------------------------------------

AimWedge aimingWedge(int c, float power, float loft, int lie, float yaw, float hook, float bspin, float loftpunch,
                     float sizeAim) {
  // The wedge length shrinks as c grows: c 0 gives 13.2 and c 13 gives 7.4. Lies 0 and 3 shorten
  // it further.
  float L = (14 - c) / 2.25f + 7;
  if (lie == 0) L *= 0.85f;
  if (lie == 3) L *= 0.68f;
  const float H = (14 - c) / 4.0f + 3;
  float A = 3.0f;
  switch (lie) {
    case 0: A = 6.6f; break;
    case 1: A = 3.8f; break;
    case 2: A = 3.35f; break;
    case 3: A = 7.7f; break;
    case 4: A = 6.2f; break;
    default: break;
  }
  // This exact pair of values narrows the angle by 30%.
  if (power == 30.0f && loft == 1.0f) A *= 0.7f;
  // Negative backspin widens the angle. Example: bspin −0.9 multiplies A by 1.5.
  A = A * (1 + (-bspin) / 1.8f);
  A = A * (std::fabs(hook / 18) + 1);
  // R moves 0.5 by half of s·f. Example: hook −1 gives R(1, 0.2) = 0.6 on the left and 0.4 on the
  // right.
  auto R = [](float s, float f) { return (s * f) * (1 - 0.5f) + 0.5f; };
  float lr = 0.5f, lg = 0.5f, lb = 0.5f, la = 0.5f, rr = 0.5f, rg = 0.5f, rb = 0.5f, ra = 0.5f;
  float br = 0.5f, bb = 0.5f, ba = 0.5f;
  if (hook < 0) {
    lr = lg = br = la = R(-hook, 0.2f);
    rr = 1 - lr;
    rg = 1 - lg;
  }
  if (hook > 0) {
    rr = rg = br = ra = R(hook, 0.2f);
    lr = 1 - rr;
    lg = 1 - rg;
  }
  if (bspin < 0) {
    // Example: bspin −0.2 gives bb 0.7 and ba 0.3.
    bb = R(bspin, -2);
    ba = R(bspin, 2);
  }
  if (bspin > 0) lb = rb = la = ra = R(bspin, 2);
  auto P = [&](float th) {
    // This is a point at heading th on a circle of radius L·sizeAim, at depth H·sizeAim below the
    // ball.
    return ZvVector(std::sin(th * 3.1415f / -180) * L * sizeAim, -H * sizeAim, std::cos(th * 3.1415f / 180) * L * sizeAim);
  };
  AimWedge w;
  const VECTOR pl = P(yaw - A), pr = P(yaw + A);
  w.ball = {0, 0, 0, br, 0.5f, bb, ba * 1.5f, 0.5f, 0};
  w.left = {pl.x, pl.y, pl.z, lr, lg, lb, la, 1, 1};
  w.right = {pr.x, pr.y, pr.z, rr, rg, rb, ra, 0, 1};
  const float p = std::fabs(loftpunch);
  // A loftpunch of 0 gives black slivers in either branch, because p is 0.
  if (loftpunch < -0.01f) {
    w.sliverColour[0] = 0.2f * p;
    w.sliverColour[1] = 2 * p;
    w.sliverColour[2] = 2 * p;
  } else if (loftpunch > -0.01f) {
    w.sliverColour[0] = 2 * p;
    w.sliverColour[1] = 0.2f * p;
    w.sliverColour[2] = 0.2f * p;
  } else {
    w.sliverColour[0] = w.sliverColour[1] = w.sliverColour[2] = 0;
  }
  // The outer points lie 0.8° outside each wedge edge.
  w.leftOuter = P(yaw - A - 0.8f);
  w.rightOuter = P(yaw + A + 0.8f);
  return w;
}

// --- Aiming arc --------------------------------------------------------------------------------

std::vector<ArcVertex> aimArc(VECTOR ball, float yawDegrees, float yards, float loft, int lie, float hook, float bspin,
                              float loftpunch) {
  float E1[3] = {1, 1, 1}, E2[3] = {1, 1, 1};
  const float F[3] = {1, 1, 1};
  // A hook dims green and blue on one edge only. Negative backspin then scales both edges.
  if (hook <= 0) E2[1] = E2[2] = 1 + 0.2f * hook;
  if (hook >= 0) E1[1] = E1[2] = 1 - 0.2f * hook;
  if (bspin < 0)
    for (int k = 0; k < 3; ++k) {
      E1[k] *= 1 + 2 * bspin;
      E2[k] *= 1 + 2 * bspin;
    }
  const float m = lie == 0 ? 0.85f : lie == 3 ? 0.68f : 1.0f;
  float w0 = 1.0f;
  if (lie == 0 || lie == 4) w0 = 1.65f;
  if (lie == 1) w0 = 1.1f;
  if (lie == 3) w0 = 2.0f;
  // Example: lie 2 with no spin, loftpunch or hook keeps w0 at 1. With 200 yards, W is then 1.52
  // and the arc's far ends lie 12.16 apart.
  w0 = w0 * (1 - 0.55f * bspin) * (1 - 0.55f * loftpunch) * (1 + 0.055f * std::fabs(hook));
  float f = 1, g = 0.9f;
  const float lp = std::fabs(loftpunch);
  if (loftpunch > 0.05f) {
    f -= 0.3f * lp;
    g -= 1.25f * lp;
  }
  if (loftpunch < 0.05f) {
    f -= 0.4f * lp;
    g += 0.3f * lp;
  }
  const float a = yawDegrees * 3.1415f / 180;
  const float D = yards * m * f, H = loft * m * 0.94f * g, W = yards * w0 * 0.0076f;
  // The ends lie D along the aim direction and ±4W across it.
  const float e1x = std::sin(a) * D - 4 * W * std::cos(a), e1z = -std::cos(a) * D - 4 * W * std::sin(a);
  const float e2x = std::sin(a) * D + 4 * W * std::cos(a), e2z = -std::cos(a) * D + 4 * W * std::sin(a);
  std::vector<ArcVertex> out;
  auto vertex = [&](float u, float tex, bool edge1, float v) {
    const float ex = edge1 ? e1x : e2x, ez = edge1 ? e1z : e2z;
    const float* E = edge1 ? E1 : E2;
    ArcVertex p;
    p.x = -(ball.x + ex * u);
    p.z = -(ball.z + ez * u);
    // The arc's height peaks at u ≈ 0.45. At u = 1, sin(1.1π) is negative, so the tip sits
    // slightly below the ball.
    p.y = -(ball.y + H * std::sin(1.1f * 3.1415f * u));
    p.r = E[0] + (F[0] - E[0]) * u;
    p.g = E[1] + (F[1] - E[1]) * u;
    // Blue blends the opposite way from red and green: it is F's at the ball and the edge's at the
    // far end.
    p.b = E[2] + (F[2] - E[2]) * (1 - u);
    // Alpha fades from 0.55 at the ball to about 0.12 at u = 1.
    p.a = 0.55f - 0.55f * std::sqrt(0.6f * u);
    p.s = edge1 ? 0.3f - 0.3f * tex : 0.7f + 0.3f * tex;
    p.t = v;
    return p;
  };
  // Each step emits one quad from u to u2. The final u2 slightly exceeds 1.
  for (float t = 0; t < 2.11f; t += 0.06f) {
    const float u = t / 2.11f, u2 = (t + 0.06f) / 2.11f, tex = t / 2.11f;
    out.push_back(vertex(u, tex, true, 0));
    out.push_back(vertex(u, tex, false, 0));
    out.push_back(vertex(u2, tex, false, 1));
    out.push_back(vertex(u2, tex, true, 1));
  }
  return out;
}

// --- Mini-map ----------------------------------------------------------------------------------

MiniMap miniMapLayout(bool big, int levelx, int levely) {
  MiniMap m;
  m.big = big;
  m.width = big ? 0.57f : 0.34f;
  m.bx = big ? 0.01f : 0.006f;
  m.by = big ? 0.013f : 0.0082f;
  m.levelx = levelx;
  m.levely = levely;
  m.valid = levelx > 0 && levely > 0;
  // Height keeps the grid's aspect. A small map over 100 by 150 cells is 0.34 wide and 0.51 high.
  m.height = m.valid ? m.width / static_cast<float>(levelx) * static_cast<float>(levely) : 0;
  return m;
}

VECTOR2 miniMapPoint(const MiniMap& m, float x, float z) {
  VECTOR2 p{};
  if (!m.valid) return p;
  const float Dx = static_cast<float>(m.levelx * 5 + 150), Dy = static_cast<float>(m.levely * 5 + 150);
  const float W = m.width, Hm = m.height;
  if (!m.big) {
    // Example: a small map over levelx 100 gives Dx 650; x 580 maps to (1.94 − 0.34) + 0.34 × 1.12
    // ≈ 1.98.
    p.x = (1.94f - W) + ((x + 75 - 5) / Dx * W) * 1.12f;
    p.y = (Hm + Hm * (z - 75) / Dy) * 1.12f - 1.4f;
  } else {
    p.x = (1.94f - W) + ((x + 75 - 20) / Dx * W) * 1.12f;
    p.y = (Hm + Hm * (z - 72.5f) / Dy) * 1.12f - 1.4f;
  }
  return p;
}

float miniMapReach(const MiniMap& m, VECTOR ball, float holex, float holez, float currentYards, int clubYards,
                   int lie) {
  // The negated test also rejects a NaN distance.
  if (!m.valid || !(currentYards > 0.01f)) return 0;
  const VECTOR2 b = miniMapPoint(m, ball.x, ball.z), h = miniMapPoint(m, holex, holez);
  const float d = std::sqrt((b.x - h.x) * (b.x - h.x) + (b.y - h.y) * (b.y - h.y));
  const float s = d / currentYards;
  float factor = 1.0f;
  if (lie == 0) factor *= 0.88f;
  if (lie == 3) factor *= 0.7f;
  // Example: map distance 0.2 over 200 yards, with a 250-yard club from lie 0, gives a radius of
  // 0.25 × 0.88 = 0.22.
  const float r = clubYards * s * factor;
  return std::isfinite(r) ? r : 0;
}

// --- Power meter -------------------------------------------------------------------------------

PowerMeter powerMeter(float T, float timeInSwing, bool threeTouch, int swingPhase, float modelOBJTimer, bool mark,
                      float markSpot, bool mark2, float markSpot2, int bonus) {
  PowerMeter p{};
  if (!(T > 0) || !std::isfinite(T)) return p;
  // In phase 2 of a three-touch swing, the fill runs leftward from −1.9 instead of rightward.
  const float d = (threeTouch && swingPhase == 2 && timeInSwing > 0) ? -1.0f : 1.0f;
  // X maps swing time to screen x, with 0 at −1.9 and T at −0.5. S maps it to a texture coordinate
  // just under the time fraction.
  auto X = [&](float v) { return std::fabs(v / T * 1.4f) - 1.9f; };
  auto S = [&](float v) { return std::fabs(v / T) / 1.01f; };
  if (modelOBJTimer < 0.01f) {
    p.fill = true;
    p.fillQuad = {-1.9f, d * std::fabs(timeInSwing / T * 1.4f) - 1.9f, 0.01f, S(timeInSwing)};
  }
  if (mark) {
    p.mark1 = true;
    p.mark1Quad = {X(markSpot - 0.004f), X(markSpot + 0.004f), S(markSpot - 0.004f), S(markSpot + 0.004f)};
  }
  if (mark2) {
    p.mark2 = true;
    const float lo = markSpot2 - 0.008f, hi = markSpot2 + 0.008f;
    // Unlike X, this mapping keeps the sign of the spot.
    p.mark2Quad = {lo / T * 1.4f - 1.9f, hi / T * 1.4f - 1.9f, S(lo), S(hi)};
  }
  if (bonus == 1 || bonus == -1) {
    p.bonus = true;
    // The bonus band surrounds mark 1's spot, ±0.015 wide.
    p.bonusQuad = {X(markSpot - 0.015f), X(markSpot + 0.015f), 0, 0};
  }
  // The badge fills at 0.09·T. Example: T 1 with 0.045 elapsed gives a fill of 0.5.
  p.badgeFill = std::min(std::fabs((timeInSwing / 0.09f) / T), 1.0f);
  return p;
}

// --- Wind arrow --------------------------------------------------------------------------------

std::vector<VECTOR2> windArrow(int windm, int windt, float yaw) {
  std::vector<VECTOR2> v;
  if (windm == 0) return v;
  const float k = 0.01745329238474369f;
  // The tip points along the wind relative to the yaw. The back corners sit 25° to either side of
  // the opposite direction, and each angle is truncated to whole degrees.
  const int a[3] = {static_cast<int>(windt - yaw + 180), static_cast<int>((windt + 155) - yaw + 180),
                    static_cast<int>((windt + 205) - yaw + 180)};
  for (int ai : a) v.push_back(VECTOR2{0.11f * std::cos(ai * k), 0.11f * std::sin(ai * k)});
  return v;
}

}  // namespace view::draw
