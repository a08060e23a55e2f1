// Generates the golfer, the four club models with their swing animations, the three keyframe
// swing models and their textures into the golf game's resource folder.
//
// Model space of the OBJ files: y up, the ball at the origin, the target along +z; the golfer
// stands at +x facing -x (the game scales the models by (3.25, -3.25, -3.25)). Everything is
// computed from fixed numbers, so the output is the same on every run.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "tools/modelgen/club_pictures.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct V3 {
  double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double len(V3 a) { return std::sqrt(dot(a, a)); }
V3 norm(V3 a) {
  const double l = len(a);
  return l > 1e-12 ? a * (1.0 / l) : V3{0, 1, 0};
}
V3 lerp(V3 a, V3 b, double t) { return a + (b - a) * t; }
double rad(double deg) { return deg * kPi / 180.0; }

// Rotation of v about the unit axis k by angle a (radians), Rodrigues' formula.
V3 rotate(V3 v, V3 k, double a) {
  const double c = std::cos(a), s = std::sin(a);
  return v * c + cross(k, v) * s + k * (dot(k, v) * (1 - c));
}

struct Mesh {
  std::vector<V3> pos;
  std::vector<std::array<double, 2>> uv;
  std::vector<std::array<int, 3>> tris;
  std::vector<int> texture;  // per triangle (swing models only)

  int add(V3 p, double u, double v) {
    pos.push_back(p);
    uv.push_back({u, v});
    return static_cast<int>(pos.size()) - 1;
  }
  void tri(int a, int b, int c, int tex = 0) {
    tris.push_back({a, b, c});
    texture.push_back(tex);
  }
};

// Texture region: a horizontal band of the atlas, u in [u0, u1].
struct Region {
  double u0, u1;
  int tex = 0;
};

double regionU(const Region& r, double f) { return r.u0 + (r.u1 - r.u0) * (0.15 + 0.7 * f); }

// Two unit vectors perpendicular to d, stable for a given reference.
void basis(V3 d, V3 ref, V3& u, V3& w) {
  u = cross(d, ref);
  if (len(u) < 1e-6) u = cross(d, V3{1, 0, 0});
  if (len(u) < 1e-6) u = cross(d, V3{0, 0, 1});
  u = norm(u);
  w = cross(d, u);
}

// A closed tapered prism from a to b.
void prism(Mesh& m, V3 a, V3 b, double ra, double rb, int sides, V3 ref, const Region& r) {
  const V3 d = norm(b - a);
  V3 u, w;
  basis(d, ref, u, w);
  const int base = static_cast<int>(m.pos.size());
  for (int ring = 0; ring < 2; ++ring) {
    for (int i = 0; i < sides; ++i) {
      const double t = 2 * kPi * i / sides;
      const V3 c = ring == 0 ? a : b;
      const double rr = ring == 0 ? ra : rb;
      m.add(c + (u * std::cos(t) + w * std::sin(t)) * rr, regionU(r, static_cast<double>(i) / sides), ring ? 0.3 : 0.7);
    }
  }
  const int ca = m.add(a, regionU(r, 0.5), 0.8), cb = m.add(b, regionU(r, 0.5), 0.2);
  for (int i = 0; i < sides; ++i) {
    const int j = (i + 1) % sides;
    const int a0 = base + i, a1 = base + j, b0 = base + sides + i, b1 = base + sides + j;
    m.tri(a0, a1, b1, r.tex);
    m.tri(a0, b1, b0, r.tex);
    m.tri(cb, b0, b1, r.tex);
    m.tri(ca, a1, a0, r.tex);
  }
}

// An ellipsoid with radii along the axes ax, ay, az (ay is the pole axis).
void ellipsoid(Mesh& m, V3 c, V3 ax, V3 ay, V3 az, double rx, double ry, double rz, int rings, int segments,
               const Region& r) {
  const int top = m.add(c + ay * ry, regionU(r, 0.5), 0.1);
  std::vector<int> ringStart;
  for (int i = 1; i < rings; ++i) {
    const double phi = kPi * i / rings;
    ringStart.push_back(static_cast<int>(m.pos.size()));
    for (int j = 0; j < segments; ++j) {
      const double th = 2 * kPi * j / segments;
      const V3 p = c + ax * (rx * std::sin(phi) * std::cos(th)) + ay * (ry * std::cos(phi)) +
                   az * (rz * std::sin(phi) * std::sin(th));
      m.add(p, regionU(r, static_cast<double>(j) / segments), 0.1 + 0.8 * i / rings);
    }
  }
  const int bottom = m.add(c - ay * ry, regionU(r, 0.5), 0.9);
  // Winding: with (ax, ay, az) right-handed the outward order runs against the angle th.
  const bool rightHanded = dot(cross(ax, ay), az) > 0;
  auto t3 = [&](int a, int b, int d) {
    if (rightHanded) m.tri(a, b, d, r.tex);
    else m.tri(a, d, b, r.tex);
  };
  for (int j = 0; j < segments; ++j) {
    const int j1 = (j + 1) % segments;
    t3(top, ringStart[0] + j1, ringStart[0] + j);
    const int last = ringStart.back();
    t3(bottom, last + j, last + j1);
    for (std::size_t i = 0; i + 1 < ringStart.size(); ++i) {
      const int r0 = ringStart[i], r1 = ringStart[i + 1];
      t3(r0 + j, r0 + j1, r1 + j1);
      t3(r0 + j, r1 + j1, r1 + j);
    }
  }
}

// A box centred at c with half-extent vectors ex, ey, ez (right-handed).
void box(Mesh& m, V3 c, V3 ex, V3 ey, V3 ez, const Region& r) {
  const int base = static_cast<int>(m.pos.size());
  for (int i = 0; i < 8; ++i) {
    const V3 p = c + ex * ((i & 1) ? 1 : -1) + ey * ((i & 2) ? 1 : -1) + ez * ((i & 4) ? 1 : -1);
    m.add(p, regionU(r, (i & 1) ? 0.8 : 0.2), (i & 2) ? 0.2 : 0.8);
  }
  // Faces as corner quads, each listed counter-clockwise seen from outside.
  static const int faces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
  const bool rightHanded = dot(cross(ex, ey), ez) > 0;
  for (const auto& f : faces) {
    if (rightHanded) {
      m.tri(base + f[0], base + f[1], base + f[2], r.tex);
      m.tri(base + f[0], base + f[2], base + f[3], r.tex);
    } else {
      m.tri(base + f[0], base + f[2], base + f[1], r.tex);
      m.tri(base + f[0], base + f[3], base + f[2], r.tex);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The golfer and the swing

enum class Club { Driver, Iron, Wedge, Putter };

struct Stance {
  double stanceX;   // distance of the feet line from the ball (+x)
  double stanceZ;   // feet centre along the target line
  double feet;      // feet apart
  double tilt;      // spine tilt toward the ball, degrees
  V3 hands;         // hands at address
  double headLift;  // clubhead centre above the ground at address
  double shaftLen;  // used only to check the generated lengths
};

Stance stanceOf(Club c) {
  switch (c) {
    case Club::Driver: return {0.80, -0.14, 0.50, 28, {0.50, 0.80, -0.02}, 0.055, 1.1};
    case Club::Iron: return {0.66, -0.02, 0.40, 32, {0.40, 0.74, 0.04}, 0.03, 0.9};
    case Club::Wedge: return {0.60, 0.02, 0.34, 34, {0.36, 0.72, 0.06}, 0.03, 0.85};
    case Club::Putter: return {0.50, 0.00, 0.30, 42, {0.30, 0.66, 0.02}, 0.02, 0.8};
  }
  return {};
}

// One key of a swing: in-plane hand angle, wrist hinge, shoulder and hip turn (degrees), weight
// shift toward the target, head turn, rear heel lift.
struct Pose {
  double theta, phi, turn, hips, shift, head, heel;
};

struct Animation {
  std::string golferName, clubName;
  Club club;
  std::vector<Pose> poses;
  std::vector<double> times;  // time from the previous key
};

// Everything of one posed golfer that the meshes need.
struct Body {
  V3 footL, footR, ankleL, ankleR, kneeL, kneeR, hipL, hipR, pelvis, chest, neck, head;
  V3 shoulderL, shoulderR, elbowL, elbowR, handL, handR;
  V3 hipAxisX, hipAxisZ, chestX, chestY, chestZ, headX, headY, headZ;
  V3 clubGrip, clubShaft, clubToe, clubFace;  // club frame: grip point, shaft, toe and face directions
  double clubLength;
  double heel;
};

const V3 kUp{0, 1, 0}, kForward{-1, 0, 0}, kLeft{0, 0, 1};

Body pose(Club club, const Pose& p) {
  const Stance s = stanceOf(club);
  Body b;
  const V3 g{s.stanceX, 0, s.stanceZ};
  const V3 shift = kLeft * p.shift;
  b.heel = p.heel;
  b.footL = g + kLeft * (s.feet / 2);
  b.footR = g - kLeft * (s.feet / 2);
  b.ankleL = b.footL + kUp * 0.08;
  b.ankleR = b.footR + kUp * (0.08 + p.heel * 0.08) + kLeft * (p.heel * 0.08);
  const double hipHeight = club == Club::Putter ? 0.93 : 0.90;
  b.pelvis = g + kUp * hipHeight - kForward * 0.09 + shift;
  const double hipTurn = rad(-p.hips);
  b.hipAxisZ = rotate(kLeft, kUp, hipTurn);
  b.hipAxisX = rotate(kForward, kUp, hipTurn);
  b.hipL = b.pelvis + b.hipAxisZ * 0.1;
  b.hipR = b.pelvis - b.hipAxisZ * 0.1;
  b.kneeL = lerp(b.ankleL, b.hipL, 0.5) + kForward * 0.07 + kLeft * (p.shift * 0.5);
  b.kneeR = lerp(b.ankleR, b.hipR, 0.5) + kForward * 0.07 + kLeft * (p.shift * 0.8 + p.heel * 0.1);

  const V3 spine = rotate(kUp, kLeft, rad(s.tilt));  // tilted toward the ball (-x)
  const double chestTurn = rad(-p.turn);
  b.chestY = spine;
  b.chestZ = rotate(rotate(kLeft, kLeft, 0), spine, chestTurn);
  b.chestX = cross(b.chestY, b.chestZ);
  b.chest = b.pelvis + spine * 0.30;
  b.neck = b.pelvis + spine * 0.52;
  b.shoulderL = b.neck - spine * 0.06 + b.chestZ * 0.19;
  b.shoulderR = b.neck - spine * 0.06 - b.chestZ * 0.19;
  b.head = b.neck + spine * 0.05 + kUp * 0.12 + kForward * 0.02;
  b.headY = kUp;
  b.headZ = rotate(kLeft, kUp, rad(-p.head));
  b.headX = cross(b.headY, b.headZ);

  // The swing plane holds the target line and the line from the ball to the hands at address.
  const V3 ball{0, 0, 0};
  const V3 h0 = s.hands;
  V3 n = norm(cross(h0 - ball, kLeft));
  // Address pivot: the shoulder centre projected into the plane.
  const Body* none = nullptr;
  (void)none;
  const V3 spine0 = rotate(kUp, kLeft, rad(s.tilt));
  const V3 pivotFree = g + kUp * hipHeight - kForward * 0.09 + spine0 * 0.46;
  const V3 pivot = pivotFree - n * dot(pivotFree - ball, n);
  // Backswing sense: a small positive angle moves the hands away from the target.
  if (rotate(h0 - pivot, n, rad(5)).z > (h0 - pivot).z) n = n * -1.0;
  const V3 hands = pivot + rotate(h0 - pivot, n, rad(p.theta)) + shift * 0.5;

  const V3 hosel = V3{0.045, s.headLift, 0};
  const V3 d0 = norm(hosel - h0);
  b.clubLength = len(hosel - h0);
  V3 toe0 = kForward - d0 * dot(kForward, d0);
  toe0 = norm(toe0);
  const V3 face0 = norm(cross(toe0, d0));
  const double clubAngle = rad(p.theta + p.phi);
  b.clubGrip = hands;
  b.clubShaft = rotate(d0, n, clubAngle);
  b.clubToe = rotate(toe0, n, clubAngle);
  b.clubFace = rotate(face0, n, clubAngle);

  b.handL = hands - b.clubShaft * 0.02;
  b.handR = hands + b.clubShaft * 0.085;
  auto elbow = [&](V3 shoulder, V3 hand, double side) {
    const V3 mid = lerp(shoulder, hand, 0.5);
    const V3 out = norm(cross(hand - shoulder, b.chestY)) * side;
    return mid + out * 0.02 - b.chestY * 0.01;
  };
  b.elbowL = elbow(b.shoulderL, b.handL, 1);
  b.elbowR = elbow(b.shoulderR, b.handR, -1);
  return b;
}

// Atlas regions of Golfer.png.
const Region kSkin{0.0 / 8, 1.0 / 8}, kShirt{1.0 / 8, 2.0 / 8}, kTrousers{2.0 / 8, 3.0 / 8}, kShoes{3.0 / 8, 4.0 / 8},
    kCap{4.0 / 8, 5.0 / 8}, kGlove{5.0 / 8, 6.0 / 8}, kHair{6.0 / 8, 7.0 / 8}, kBelt{7.0 / 8, 8.0 / 8};

Mesh golferMesh(const Body& b) {
  Mesh m;
  const V3 up = kUp;
  // Legs and feet.
  prism(m, b.hipL, b.kneeL, 0.075, 0.06, 6, kForward, kTrousers);
  prism(m, b.kneeL, b.ankleL, 0.058, 0.045, 6, kForward, kTrousers);
  prism(m, b.hipR, b.kneeR, 0.075, 0.06, 6, kForward, kTrousers);
  prism(m, b.kneeR, b.ankleR, 0.058, 0.045, 6, kForward, kTrousers);
  for (int side = 0; side < 2; ++side) {
    const V3 foot = side == 0 ? b.footL : b.footR;
    const double lift = side == 0 ? 0 : b.heel;
    // The foot turns out a little; a lifted heel pivots it about the toe.
    const V3 along = norm(rotate(kForward, kUp, side == 0 ? rad(-12) : rad(12)));
    const V3 across = cross(along, up);
    const V3 tilt = rotate(along, across, rad(-lift * 40));
    const V3 upFoot = norm(cross(across, tilt));
    const V3 toe = foot + along * 0.17;
    const V3 centre = toe - tilt * 0.13 + upFoot * 0.035;
    box(m, centre, tilt * 0.13, upFoot * 0.035, across * 0.05, kShoes);
  }
  // Hips, belt and trunk.
  box(m, b.pelvis + b.chestY * 0.02, b.hipAxisX * 0.1, b.chestY * 0.09, b.hipAxisZ * 0.17, kTrousers);
  box(m, b.pelvis + b.chestY * 0.11, b.hipAxisX * 0.105, b.chestY * 0.025, b.hipAxisZ * 0.165, kBelt);
  const V3 waist = b.pelvis + b.chestY * 0.12;
  prism(m, waist, b.chest, 0.15, 0.17, 8, b.chestX, kShirt);
  prism(m, b.chest, b.neck - b.chestY * 0.03, 0.17, 0.13, 8, b.chestX, kShirt);
  box(m, b.neck - b.chestY * 0.07, b.chestX * 0.09, b.chestY * 0.06, b.chestZ * 0.2, kShirt);
  // Neck and head with its cap.
  prism(m, b.neck - b.chestY * 0.04, b.head - kUp * 0.06, 0.045, 0.04, 6, kForward, kSkin);
  ellipsoid(m, b.head, b.headX, b.headY, b.headZ, 0.085, 0.11, 0.08, 6, 8, kSkin);
  ellipsoid(m, b.head + b.headY * 0.05 - b.headX * 0.01, b.headX, b.headY, b.headZ, 0.092, 0.07, 0.088, 4, 8, kCap);
  box(m, b.head + b.headY * 0.05 + b.headX * 0.1, b.headX * 0.06, b.headY * 0.008, b.headZ * 0.07, kCap);
  // Arms and hands.
  prism(m, b.shoulderL, b.elbowL, 0.05, 0.042, 6, b.chestX, kShirt);
  prism(m, b.elbowL, b.handL, 0.04, 0.033, 6, b.chestX, kSkin);
  prism(m, b.shoulderR, b.elbowR, 0.05, 0.042, 6, b.chestX, kShirt);
  prism(m, b.elbowR, b.handR, 0.04, 0.033, 6, b.chestX, kSkin);
  ellipsoid(m, b.handL, b.clubToe, b.clubShaft, b.clubFace, 0.04, 0.05, 0.035, 3, 6, kGlove);
  ellipsoid(m, b.handR, b.clubToe, b.clubShaft, b.clubFace, 0.038, 0.048, 0.034, 3, 6, kSkin);
  // Hair below the cap at the back.
  ellipsoid(m, b.head - b.headX * 0.03 - b.headY * 0.02, b.headX, b.headY, b.headZ, 0.07, 0.06, 0.078, 3, 6, kHair);
  return m;
}

// Club atlas regions: grip, shaft, head, face.
const Region kGrip{0.0, 0.25, 4}, kShaft{0.25, 0.5, 3}, kHead{0.5, 0.75, 2}, kFace{0.75, 1.0, 1};

Mesh clubMesh(Club club, V3 grip, V3 shaft, V3 toe, V3 face, double length, int faceTexture) {
  Mesh m;
  const V3 butt = grip - shaft * 0.07;
  const V3 gripEnd = grip + shaft * 0.2;
  const V3 hosel = grip + shaft * length;
  prism(m, butt, gripEnd, 0.016, 0.012, 6, toe, kGrip);
  prism(m, gripEnd, hosel, 0.008, 0.006, 4, toe, kShaft);
  Region faceRegion = kFace;
  faceRegion.tex = faceTexture;
  const V3 sole = cross(toe, face);  // along the shaft direction, roughly down at address
  switch (club) {
    case Club::Driver: {
      const V3 c = hosel + toe * 0.055 - face * 0.045 + sole * 0.005;
      ellipsoid(m, c, toe, sole * -1.0, face, 0.062, 0.034, 0.055, 5, 10, kHead);
      box(m, c + face * 0.052 + toe * 0.0, toe * 0.045, sole * 0.024, face * 0.004, faceRegion);
      break;
    }
    case Club::Iron:
    case Club::Wedge: {
      const double loft = club == Club::Iron ? 22 : 48;
      const V3 lofted = rotate(face, toe, rad(-loft));
      const V3 upHead = cross(lofted, toe);
      const V3 c = hosel + toe * 0.04 + sole * 0.012;
      const double h = club == Club::Iron ? 0.024 : 0.03;
      box(m, c, toe * 0.042, upHead * h, lofted * 0.008, kHead);
      box(m, c + lofted * 0.009, toe * 0.036, upHead * (h * 0.8), lofted * 0.002, faceRegion);
      box(m, c - lofted * 0.008 + upHead * (-h * 0.6), toe * 0.04, upHead * (h * 0.35), lofted * 0.007, kHead);
      break;
    }
    case Club::Putter: {
      const V3 c = hosel + toe * 0.05 + sole * 0.008;
      const V3 upHead = cross(face, toe);
      box(m, c, toe * 0.055, upHead * 0.016, face * 0.012, kHead);
      box(m, c + face * 0.0125, toe * 0.045, upHead * 0.012, face * 0.0015, faceRegion);
      box(m, c - face * 0.02 - upHead * 0.008, toe * 0.03, upHead * 0.008, face * 0.014, kHead);
      break;
    }
  }
  return m;
}

Mesh clubMeshFor(Club club, const Body& b, int faceTexture) {
  return clubMesh(club, b.clubGrip, b.clubShaft, b.clubToe, b.clubFace, b.clubLength, faceTexture);
}

// ---------------------------------------------------------------------------------------------
// The swings

std::vector<Animation> animations() {
  std::vector<Animation> list;
  // address, takeaway, top, downswing, impact, through, finish
  const std::vector<Pose> full = {
      {0, 0, 0, 0, 0, 0, 0},        {40, 15, 30, 12, -0.02, 5, 0},   {145, 110, 88, 42, -0.04, 10, 0},
      {70, 95, 40, 5, 0.02, 5, 0},  {-3, 0, -8, -38, 0.05, 0, 0.3},  {-95, -80, -70, -60, 0.08, -25, 0.8},
      {-160, -120, -100, -82, 0.1, -55, 1.0}};
  const std::vector<double> fullTimes = {0, 0.3, 0.45, 0.16, 0.1, 0.14, 0.35};
  const std::vector<Pose> half = {
      {0, 0, 0, 0, 0, 0, 0},        {30, 10, 20, 8, -0.01, 3, 0},    {80, 70, 50, 22, -0.02, 6, 0},
      {35, 50, 20, 2, 0.01, 3, 0},  {-3, 0, -6, -25, 0.03, 0, 0.15}, {-60, -45, -40, -40, 0.05, -12, 0.4},
      {-90, -75, -60, -55, 0.06, -25, 0.6}};
  const std::vector<double> halfTimes = {0, 0.25, 0.3, 0.14, 0.09, 0.12, 0.25};
  const std::vector<Pose> putt = {
      {0, 0, 0, 0, 0, 0, 0},       {8, 0, 2, 0, 0, 0, 0},          {18, 0, 5, 1, 0, 0, 0},
      {9, 0, 2, 0, 0, 0, 0},       {0, 0, 0, 0, 0, 0, 0},          {-12, 0, -3, -1, 0, 0, 0},
      {-20, 0, -5, -2, 0, -3, 0}};
  const std::vector<Pose> puttHalf = {
      {0, 0, 0, 0, 0, 0, 0},       {4, 0, 1, 0, 0, 0, 0},          {9, 0, 2, 0, 0, 0, 0},
      {4, 0, 1, 0, 0, 0, 0},       {0, 0, 0, 0, 0, 0, 0},          {-6, 0, -1, 0, 0, 0, 0},
      {-10, 0, -2, -1, 0, 0, 0}};
  const std::vector<double> puttTimes = {0, 0.25, 0.3, 0.15, 0.15, 0.15, 0.25};
  const struct {
    const char* golfer;
    const char* club;
    Club kind;
  } clubs[4] = {{"Drive", "Driver", Club::Driver},
                {"Iron", "Iron", Club::Iron},
                {"Wedge", "Wedge", Club::Wedge},
                {"Putt", "Putter", Club::Putter}};
  for (const auto& c : clubs) {
    for (int h = 0; h < 2; ++h) {
      Animation a;
      a.golferName = std::string("Golfer") + c.golfer + (h ? "Half" : "Full");
      a.clubName = std::string("Club") + c.club + (h ? "Half" : "Full");
      a.club = c.kind;
      if (c.kind == Club::Putter) {
        a.poses = h ? puttHalf : putt;
        a.times = puttTimes;
      } else {
        a.poses = h ? half : full;
        a.times = h ? halfTimes : fullTimes;
      }
      list.push_back(a);
    }
  }
  return list;
}

// ---------------------------------------------------------------------------------------------
// Writing

bool writeText(const fs::path& path, const std::string& text) {
  FILE* f = std::fopen(path.string().c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "modelgen: cannot write %s\n", path.string().c_str());
    return false;
  }
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

void appendf(std::string& out, const char* format, double a, double b, double c) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, a, b, c);
  out += buf;
}

// An OBJ key file; full files hold texture coordinates and faces, the others positions only.
std::string objText(const Mesh& m, bool full) {
  std::string out = "# generated by modelgen\n";
  for (const V3& p : m.pos) appendf(out, "v %.5f %.5f %.5f\n", p.x, p.y, p.z);
  if (full) {
    for (const auto& t : m.uv) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "vt %.5f %.5f\n", t[0], t[1]);
      out += buf;
    }
    out += "g mesh\n";
    for (const auto& t : m.tris) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "f %d/%d %d/%d %d/%d\n", t[0] + 1, t[0] + 1, t[1] + 1, t[1] + 1, t[2] + 1,
                    t[2] + 1);
      out += buf;
    }
  }
  return out;
}

struct Rgb {
  int r, g, b;
};

// Deterministic small noise.
uint32_t hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

bool writeAtlas(const fs::path& path, int size, const std::vector<Rgb>& bands, int grain) {
  std::vector<uint8_t> px(static_cast<std::size_t>(size) * size * 3);
  const int n = static_cast<int>(bands.size());
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const Rgb c = bands[std::min(n - 1, x * n / size)];
      const int noise = static_cast<int>(hash(static_cast<uint32_t>(y * size + x)) % 17) - 8;
      int stripe = 0;
      if (grain > 0) stripe = static_cast<int>(10 * std::sin((y + 3 * std::sin(x * 0.2)) * 0.5));
      const int v[3] = {c.r + noise + stripe, c.g + noise + stripe, c.b + noise + stripe / 2};
      for (int k = 0; k < 3; ++k) px[(static_cast<std::size_t>(y) * size + x) * 3 + k] = static_cast<uint8_t>(std::clamp(v[k], 0, 255));
    }
  }
  if (!stbi_write_png(path.string().c_str(), size, size, 3, px.data(), size * 3)) {
    std::fprintf(stderr, "modelgen: cannot write %s\n", path.string().c_str());
    return false;
  }
  return true;
}

// A club model's atlas: grip, shaft, head and face bands (club_pictures.h).
bool writeClubAtlas(const fs::path& path, const clubpics::Finish& finish) {
  constexpr int kSize = 128;
  const std::vector<uint8_t> px = clubpics::atlas(finish, kSize);
  if (!stbi_write_png(path.string().c_str(), kSize, kSize, 3, px.data(), kSize * 3)) {
    std::fprintf(stderr, "modelgen: cannot write %s\n", path.string().c_str());
    return false;
  }
  return true;
}

// Swing model coordinates from model space: the game draws these models scaled by 0.8 x 0.7
// with y negated and moved by depth along z, where it draws the OBJ models scaled by 3.25 with
// y and z negated and turned half a turn about y.
V3 toSwingSpace(V3 p, double depth) {
  const double s = 0.8 * 0.7;
  return {-3.25 * p.x / s, (3.25 * p.y - 0.08) / s, (3.25 * p.z - depth) / s};
}

std::string swingModelText(Club club, const std::vector<Pose>& keys, const char* title) {
  const double depth = club == Club::Driver ? -1.05 : -0.55;
  const int faceTexture = club == Club::Driver ? 12 : 1;
  std::vector<Mesh> frames;
  for (const Pose& p : keys) frames.push_back(clubMeshFor(club, pose(club, p), faceTexture));
  const Mesh& m0 = frames[0];
  std::string out = std::string("/ ") + title + " swing, generated by modelgen\n";
  char buf[160];
  std::snprintf(buf, sizeof buf, "%zu %zu %zu %zu\n", frames.size(), m0.pos.size(), m0.tris.size() * 3 / 2,
                m0.tris.size());
  out += buf;
  for (const Mesh& m : frames) {
    out += "/ key frame\n";
    for (std::size_t i = 0; i < m.pos.size(); ++i) {
      const V3 q = toSwingSpace(m.pos[i], depth);
      const double u = (m0.uv[i][0] - std::floor(m0.uv[i][0] * 4) / 4) * 4;
      std::snprintf(buf, sizeof buf, "%.5f %.5f %.5f %.4f %.4f\n", q.x, q.y, q.z, std::clamp(u, 0.0, 1.0), m0.uv[i][1]);
      out += buf;
    }
  }
  out += "/ triangles\n";
  for (std::size_t t = 0; t < m0.tris.size(); ++t) {
    std::snprintf(buf, sizeof buf, "%d %d %d %d\n", m0.tris[t][0], m0.tris[t][1], m0.tris[t][2], m0.texture[t]);
    out += buf;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: modelgen <resource folder>\n");
    return 2;
  }
  const fs::path outDir = argv[1];
  std::error_code ec;
  fs::create_directories(outDir, ec);
  bool ok = true;
  const auto anims = animations();

  // Golfer and club descriptions.
  std::string golferDesc = "/ the golfer: animations, then one line per key (seconds since the last key, texture offset)\n";
  golferDesc += std::to_string(anims.size()) + "\t1.0\n";
  std::string clubDesc[4];
  const char* clubModel[4] = {"ClubDriver", "ClubIron", "ClubWedge", "ClubPutter"};
  for (auto& d : clubDesc) d = "2\t1.0\n";
  for (const Animation& a : anims) {
    const int ci = static_cast<int>(a.club);
    golferDesc += a.golferName + " " + std::to_string(a.poses.size()) + " 0\n";
    clubDesc[ci] += a.clubName + " " + std::to_string(a.poses.size()) + " 0\n";
    for (std::size_t k = 0; k < a.poses.size(); ++k) {
      const Body b = pose(a.club, a.poses[k]);
      const Mesh golfer = golferMesh(b);
      const Mesh club = clubMeshFor(a.club, b, 1);
      ok = writeText(outDir / (a.golferName + std::to_string(k) + ".obj"), objText(golfer, k == 0)) && ok;
      ok = writeText(outDir / (a.clubName + std::to_string(k) + ".obj"), objText(club, k == 0)) && ok;
      char line[64];
      std::snprintf(line, sizeof line, "%.3f 0\n", a.times[k]);
      golferDesc += line;
      clubDesc[ci] += line;
    }
  }
  ok = writeText(outDir / "Golfer.txt", golferDesc) && ok;
  for (int c = 0; c < 4; ++c) ok = writeText(outDir / (std::string(clubModel[c]) + ".txt"), clubDesc[c]) && ok;

  // Keyframe swing models: address, takeaway, half back, top, downswing, impact, through, finish.
  const std::vector<Pose> swingFull = {
      {0, 0, 0, 0, 0, 0, 0},        {40, 15, 30, 12, -0.02, 5, 0},  {95, 70, 60, 28, -0.03, 8, 0},
      {145, 110, 88, 42, -0.04, 10, 0}, {70, 95, 40, 5, 0.02, 5, 0}, {-3, 0, -8, -38, 0.05, 0, 0.3},
      {-95, -80, -70, -60, 0.08, -25, 0.8}, {-160, -120, -100, -82, 0.1, -55, 1.0}};
  const std::vector<Pose> swingPutt = {
      {0, 0, 0, 0, 0, 0, 0}, {8, 0, 2, 0, 0, 0, 0},    {13, 0, 3, 0, 0, 0, 0},  {18, 0, 5, 1, 0, 0, 0},
      {9, 0, 2, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0},    {-12, 0, -3, -1, 0, 0, 0}, {-20, 0, -5, -2, 0, -3, 0}};
  ok = writeText(outDir / "Putter.txt", swingModelText(Club::Putter, swingPutt, "Putter")) && ok;
  ok = writeText(outDir / "Iron.txt", swingModelText(Club::Iron, swingFull, "Iron")) && ok;
  ok = writeText(outDir / "Driver.txt", swingModelText(Club::Driver, swingFull, "Driver")) && ok;

  // Textures: the golfer's atlas and the clubs' (grip, shaft, head, face bands).
  ok = writeAtlas(outDir / "Golfer.png", 256,
                  {{224, 172, 140}, {40, 90, 170}, {70, 70, 80}, {245, 245, 245}, {230, 230, 235}, {250, 250, 250},
                   {90, 60, 35}, {30, 30, 30}},
                  0) && ok;
  ok = writeClubAtlas(outDir / "Driver.png", clubpics::driverFinish()) && ok;
  ok = writeClubAtlas(outDir / "Wood.png", clubpics::woodFinish()) && ok;
  ok = writeClubAtlas(outDir / "Iron.png", clubpics::ironFinish()) && ok;
  ok = writeClubAtlas(outDir / "Wedge.png", clubpics::wedgeFinish()) && ok;
  ok = writeClubAtlas(outDir / "Putter.png", clubpics::putterFinish()) && ok;
  return ok ? 0 : 1;
}
