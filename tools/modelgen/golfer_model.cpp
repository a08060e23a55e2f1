// The golfer and the clubs posed key by key (see golfer_model.h).
//
// A key is a set of body angles (spine tilt, shoulder and hip turn, side bend, weight shift, rise)
// and the lead arm's swing round the address swing plane; the club turns with it in that plane.
// The arms and legs have fixed bone lengths: each elbow and knee is placed by two-bone inverse
// kinematics, so a hand on the grip bends its elbow instead of stretching the arm. The impact key
// is solved so the club face meets the ball where the game places it.
#include "tools/modelgen/golfer_model.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace golfer {

namespace {

constexpr double kPi = 3.14159265358979323846;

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
// The part of v across the unit axis k.
V3 across(V3 v, V3 k) { return v - k * dot(v, k); }

// Rotation of v about the unit axis k by angle a (radians), Rodrigues' formula.
V3 rotate(V3 v, V3 k, double a) {
  const double c = std::cos(a), s = std::sin(a);
  return v * c + cross(k, v) * s + k * (dot(k, v) * (1 - c));
}

const V3 kUp{0, 1, 0}, kForward{-1, 0, 0}, kLeft{0, 0, 1};

// ---------------------------------------------------------------------------------------------
// Mesh pieces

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

// A closed tapered prism from a to b; returns its first vertex. Vertex first + 2 * sides is the
// centre of the a end, the next one the centre of the b end.
int prism(Mesh& m, V3 a, V3 b, double ra, double rb, int sides, V3 ref, const Region& r) {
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
  return base;
}

// An ellipsoid with radii along the axes ax, ay, az (ay is the pole axis); returns its first
// vertex. Its 2 + (rings - 1) * segments vertices have the centre as their mean.
int ellipsoid(Mesh& m, V3 c, V3 ax, V3 ay, V3 az, double rx, double ry, double rz, int rings, int segments,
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
  return top;
}

// A box centred at c with half-extent vectors ex, ey, ez; returns its first of eight vertices.
int box(Mesh& m, V3 c, V3 ex, V3 ey, V3 ez, const Region& r) {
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
  return base;
}

// ---------------------------------------------------------------------------------------------
// Limbs

// The middle joint of a two-bone limb from root towards target (bones a and b), bent towards the
// side `pole` points to. The end reaches the target when it is within reach; beyond it the limb
// straightens towards the target.
struct Limb {
  V3 mid, end;
};
Limb solveLimb(V3 root, V3 target, double a, double b, V3 pole) {
  const V3 u = norm(target - root);
  const double d = std::clamp(len(target - root), std::fabs(a - b) + 1e-6, a + b - 1e-6);
  const double x = (a * a - b * b + d * d) / (2 * d);
  const double h = std::sqrt(std::max(0.0, a * a - x * x));
  V3 side = across(pole, u);
  if (len(side) < 1e-9) side = across(kUp * -1.0, u);
  side = norm(side);
  return {root + u * x + side * h, root + u * d};
}

// ---------------------------------------------------------------------------------------------
// Address per club

struct Stance {
  double feetZ;      // middle of the feet along the target line: the ball is at z = 0
  double feet;       // feet apart, ankle to ankle
  double tilt;       // spine bent towards the ball, degrees from the vertical
  double hipHeight;  // pelvis above the ground
  double hipBack;    // pelvis behind the ankles (+x)
  double side;       // spine bent away from the target (trail shoulder lower), degrees
  double shaft;      // lead hand to the hosel
  double lie;        // shaft above the ground, degrees
  double lean;       // shaft leaning towards the target (hands ahead of the head), degrees
  double sole;       // lowest point of the club head above the ground
  double reach;      // lead shoulder to the lead hand
};

Stance stanceOf(Club c) {
  switch (c) {
    // The driver's ball sits off the lead heel and is teed up: the head hovers at the tee.
    case Club::Driver: return {-0.15, 0.52, 30, 0.89, 0.09, 22, 1.02, 46, 0, 0.015, 0.59};
    case Club::Iron: return {-0.03, 0.42, 35, 0.88, 0.10, 20, 0.82, 60, 2, 0.002, 0.58};
    case Club::Wedge: return {0.0, 0.36, 37, 0.87, 0.10, 18, 0.79, 62, 4, 0.002, 0.58};
    case Club::Putter: return {-0.03, 0.32, 47, 0.90, 0.10, 10, 0.80, 72, 3, 0.004, 0.52};
  }
  return {};
}

// One key of a swing, relative to address.
struct Pose {
  double theta = 0;    // lead arm swung round the swing plane, degrees (+ back)
  double phi = 0;      // the club's further turn in the plane: wrist hinge, degrees
  double reach = 0;    // lead shoulder to lead hand, change from address
  double upright = 0;  // 0 keeps the address spine tilt, 1 stands up straight
  double turn = 0;     // shoulder turn about the spine, degrees (+ away from the target)
  double hips = 0;     // pelvis turn about the vertical, degrees (+ away from the target)
  double side = 0;     // side bend added to the address one, degrees
  double shift = 0;    // pelvis towards the target
  double rise = 0;     // pelvis higher than at address
  double back = 0;     // pelvis further from the ball than at address
  double head = 0;     // head turn, degrees (+ away from the target)
  double heel = 0;     // trail heel lift, 0 to 1
  double beta = 0;     // lead arm tilted out of the swing plane, degrees
};

Pose mix(const Pose& a, const Pose& b, double t) {
  auto m = [t](double x, double y) { return x + (y - x) * t; };
  return {m(a.theta, b.theta), m(a.phi, b.phi),     m(a.reach, b.reach), m(a.upright, b.upright),
          m(a.turn, b.turn),   m(a.hips, b.hips),   m(a.side, b.side),   m(a.shift, b.shift),
          m(a.rise, b.rise),   m(a.back, b.back),   m(a.head, b.head),   m(a.heel, b.heel),
          m(a.beta, b.beta)};
}

// A club frame: grip point (the lead hand), shaft (towards the head), toe and face directions.
struct ClubFrame {
  V3 grip, shaft, toe, face;
  double length;  // lead hand to the hosel
};

ClubFrame turned(const ClubFrame& f, V3 axis, double angle, V3 grip) {
  return {grip, rotate(f.shaft, axis, angle), rotate(f.toe, axis, angle), rotate(f.face, axis, angle), f.length};
}

// Everything of one posed golfer that the meshes need.
struct Body {
  V3 footL, footR, ankleL, ankleR, kneeL, kneeR, hipL, hipR, pelvis, neck, head;
  V3 shoulderL, shoulderR, elbowL, elbowR, wristL, wristR, handL, handR;
  V3 hipX, hipZ;              // pelvis facing and lead directions
  V3 spine, chestX, chestZ;   // spine (up the back), chest facing and lead directions
  V3 headX, headY, headZ;     // head facing, up and lead directions
  double heel = 0;
  ClubFrame club;
};

// The fixed part of a swing: the club at address, the swing plane and where the golfer stands.
struct Setup {
  Club club;
  Stance s;
  ClubFrame address;  // the club at address
  V3 plane;           // swing plane normal: a positive turn about it swings back
  V3 faceTarget;      // the middle of the face where it meets the ball
  V3 stand;           // ground point between the feet
  V3 armDir;          // lead shoulder to lead hand at address
};

Mesh clubMeshOf(Club club, const ClubFrame& f, int faceTexture, ClubLandmarks* marks = nullptr);

V3 faceCentre(const Mesh& m, const ClubLandmarks& k) {
  V3 c;
  for (int i = k.face[0]; i <= k.face[1]; ++i) c = c + m.pos[i];
  return c * (1.0 / (k.face[1] - k.face[0] + 1));
}

// The body without its arms and club: legs, pelvis, spine, shoulders and head.
Body trunk(const Setup& su, const Pose& p) {
  const Stance& s = su.s;
  Body b;
  b.heel = p.heel;
  b.footL = su.stand + kLeft * (s.feet / 2);
  b.footR = su.stand - kLeft * (s.feet / 2);
  // A lifted heel turns the trail foot about its toe.
  b.ankleL = b.footL + kUp * 0.08;
  {
    const V3 along = norm(rotate(kForward, kUp, rad(12)));
    const V3 side = cross(along, kUp);
    const V3 toe = b.footR + along * 0.17;
    b.ankleR = toe + rotate(along * -0.17 + kUp * 0.08, side, rad(-p.heel * 40));
  }
  b.pelvis = su.stand + kUp * (s.hipHeight + p.rise) + V3{s.hipBack + p.back, 0, 0} + kLeft * p.shift;
  b.hipZ = rotate(kLeft, kUp, rad(-p.hips));
  b.hipX = rotate(kForward, kUp, rad(-p.hips));
  b.hipL = b.pelvis + b.hipZ * 0.09 - kUp * 0.03;
  b.hipR = b.pelvis - b.hipZ * 0.09 - kUp * 0.03;
  // Knees bend forwards over the toes, a little inwards.
  const Limb legL = solveLimb(b.hipL, b.ankleL, kThigh, kShin, b.hipX - b.hipZ * 0.15);
  const Limb legR = solveLimb(b.hipR, b.ankleR, kThigh, kShin, b.hipX + b.hipZ * 0.15);
  b.kneeL = legL.mid;
  b.kneeR = legR.mid;
  b.ankleL = legL.end;
  b.ankleR = legR.end;

  // The spine tilts towards the ball about the target line, bends sideways, and the shoulders
  // turn about it.
  const double tilt = s.tilt * (1 - p.upright) + 3 * p.upright;
  V3 spine = rotate(kUp, kLeft, rad(tilt));
  const double side = s.side + p.side;
  spine = rotate(spine, V3{1, 0, 0}, rad(-0.3 * side));
  b.spine = norm(spine);
  b.chestZ = norm(rotate(norm(across(kLeft, b.spine)), b.spine, rad(-p.turn)));
  b.chestX = cross(b.chestZ, b.spine);
  // The rest of the side bend drops the trail shoulder below the lead one.
  b.chestZ = norm(rotate(b.chestZ, b.chestX, rad(0.7 * side)));
  b.neck = b.pelvis + b.spine * 0.53;
  const V3 shoulders = b.pelvis + b.spine * 0.47;
  // The shoulders come forward and together a little as the arms hang in front.
  b.shoulderL = shoulders + b.chestZ * 0.16 + b.chestX * 0.05;
  b.shoulderR = shoulders - b.chestZ * 0.16 + b.chestX * 0.05;
  // The head tilts half as much as the spine: the eyes stay on the ball, then follow it.
  b.headY = norm(b.spine + kUp);
  b.headZ = norm(rotate(norm(across(kLeft, b.headY)), b.headY, rad(-p.head)));
  b.headX = cross(b.headZ, b.headY);
  b.head = b.neck + b.headY * 0.14 + b.headX * 0.02;
  return b;
}

// The lead hand and the club for the arm and wrist angles of a pose, on a posed trunk.
ClubFrame clubFor(const Setup& su, const Body& b, double theta, double phi, double reach, double beta) {
  const V3 outOfPlane = norm(cross(su.plane, su.armDir));
  const V3 arm = rotate(rotate(su.armDir, outOfPlane, rad(beta)), su.plane, rad(theta));
  const V3 grip = b.shoulderL + arm * reach;
  return turned(su.address, su.plane, rad(theta + phi), grip);
}

void placeArms(Body& b) {
  const ClubFrame& c = b.club;
  b.handL = c.grip;
  b.handR = c.grip + c.shaft * 0.075;  // the trail hand just below the lead hand
  auto arm = [&](V3& shoulder, V3 hand, V3 outward, V3& elbow, V3& wrist) {
    // A hand further than the arm reaches with a slight bend draws its shoulder blade forward,
    // up to 8 cm.
    const double longest = kUpperArm + kForearm + kHand - 0.012;
    const double d = len(hand - shoulder);
    if (d > longest) shoulder = shoulder + norm(hand - shoulder) * std::min(d - longest, 0.08);
    const V3 target = hand + norm(shoulder - hand) * kHand;
    const Limb l = solveLimb(shoulder, target, kUpperArm, kForearm, kUp * -1.0 + outward * 0.35);
    elbow = l.mid;
    wrist = l.end;
  };
  arm(b.shoulderL, b.handL, b.chestZ, b.elbowL, b.wristL);
  arm(b.shoulderR, b.handR, b.chestZ * -1.0, b.elbowR, b.wristR);
}

Setup setupFor(Club club) {
  Setup su;
  su.club = club;
  su.s = stanceOf(club);
  const Stance& s = su.s;
  // The club at address: shaft at its lie, leaning towards the target, toe away from the golfer.
  ClubFrame f;
  f.length = s.shaft;
  f.shaft = norm(V3{-std::cos(rad(s.lie)), -std::sin(rad(s.lie)), -std::tan(rad(s.lean))});
  f.toe = norm(across(kForward, f.shaft));
  f.face = norm(cross(f.toe, f.shaft));
  f.grip = V3{};
  ClubLandmarks marks{};
  const Mesh m = clubMeshOf(club, f, 1, &marks);
  double low = 1e9;
  for (const V3& p : m.pos) low = std::min(low, p.y);
  // The face's middle touches the back of the ball; the sole rests at its height.
  const V3 fc = faceCentre(m, marks);
  f.grip = V3{-fc.x, s.sole - low, -(kBallRadius + 0.004) - fc.z};
  su.address = f;
  su.faceTarget = f.grip + fc;
  // The swing plane holds the target line and the shaft at address.
  su.plane = norm(cross(f.shaft, kLeft));
  if (rotate(f.shaft, su.plane, rad(5)).z > f.shaft.z) su.plane = su.plane * -1.0;

  // Stand as far from the ball as the lead arm reaches at address.
  Pose rest;
  double best = 0;
  for (double x = f.grip.x; x < f.grip.x + 1.2; x += 0.0005) {
    su.stand = V3{x, 0, s.feetZ};
    const Body b = trunk(su, rest);
    best = x;
    if (b.shoulderL.x > f.grip.x && len(f.grip - b.shoulderL) >= s.reach) break;
  }
  su.stand = V3{best, 0, s.feetZ};
  su.armDir = norm(f.grip - trunk(su, rest).shoulderL);
  su.s.reach = len(f.grip - trunk(su, rest).shoulderL);
  return su;
}

// The posed golfer with the club in hand. With `impact` the arm and wrist angles and the reach of
// the pose are only a first guess: they are solved so the face meets the ball, and written back.
Body poseOf(const Setup& su, Pose& p, bool impact) {
  Body b = trunk(su, p);
  double reach = su.s.reach + p.reach;
  if (impact) {
    ClubLandmarks marks{};
    (void)clubMeshOf(su.club, su.address, 1, &marks);
    // Unknowns: arm swing, wrist, arm out of the plane (degrees) and reach (centimetres), found by
    // damped least squares from the pose's own values, so the answer stays near them.
    constexpr int N = 4;
    auto missAt = [&](const double* x) {
      return faceCentre(clubMeshOf(su.club, clubFor(su, b, x[0], x[1], x[3] / 100, x[2]), 1), marks) - su.faceTarget;
    };
    double x[N] = {p.theta, p.phi, p.beta, reach * 100};
    const double damping = 1e-4;
    for (int it = 0; it < 60; ++it) {
      const V3 e = missAt(x);
      if (len(e) < 1e-7) break;
      double J[3][N];
      for (int k = 0; k < N; ++k) {
        double y[N];
        std::copy(x, x + N, y);
        y[k] += 1e-4;
        const V3 d = (missAt(y) - e) * (1.0 / 1e-4);
        J[0][k] = d.x;
        J[1][k] = d.y;
        J[2][k] = d.z;
      }
      // (J^T J + damping) step = -J^T e, by Gaussian elimination.
      double A[N][N + 1];
      const double r[3] = {e.x, e.y, e.z};
      for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
          A[i][j] = i == j ? damping : 0;
          for (int k = 0; k < 3; ++k) A[i][j] += J[k][i] * J[k][j];
        }
        A[i][N] = 0;
        for (int k = 0; k < 3; ++k) A[i][N] -= J[k][i] * r[k];
      }
      for (int c = 0; c < N; ++c) {
        int pivot = c;
        for (int i = c + 1; i < N; ++i)
          if (std::fabs(A[i][c]) > std::fabs(A[pivot][c])) pivot = i;
        for (int j = 0; j <= N; ++j) std::swap(A[c][j], A[pivot][j]);
        for (int i = 0; i < N; ++i) {
          if (i == c || A[c][c] == 0) continue;
          const double f = A[i][c] / A[c][c];
          for (int j = c; j <= N; ++j) A[i][j] -= f * A[c][j];
        }
      }
      double step[N];
      for (int i = 0; i < N; ++i) step[i] = A[i][i] != 0 ? A[i][N] / A[i][i] : 0;
      // The step is halved until the miss shrinks.
      double scale = 1;
      for (int tries = 0; tries < 30; ++tries, scale *= 0.5) {
        double y[N];
        for (int k = 0; k < N; ++k) y[k] = x[k] + step[k] * scale;
        if (len(missAt(y)) < len(e)) {
          std::copy(y, y + N, x);
          break;
        }
      }
    }
    p.theta = x[0];
    p.phi = x[1];
    p.beta = x[2];
    reach = x[3] / 100;
    p.reach = reach - su.s.reach;
  }
  b.club = clubFor(su, b, p.theta, p.phi, reach, p.beta);
  placeArms(b);
  return b;
}

// ---------------------------------------------------------------------------------------------
// Meshes

// Atlas bands of Golfer.png (see modelgen.cpp).
constexpr double kBand = 1.0 / 10;
const Region kSkin{0 * kBand, 1 * kBand}, kShirt{1 * kBand, 2 * kBand}, kTrousers{2 * kBand, 3 * kBand},
    kShoes{3 * kBand, 4 * kBand}, kCap{4 * kBand, 5 * kBand}, kGlove{5 * kBand, 6 * kBand}, kHair{6 * kBand, 7 * kBand},
    kBelt{7 * kBand, 8 * kBand}, kCollar{8 * kBand, 9 * kBand}, kChest{9 * kBand, 10 * kBand};

Mesh golferMesh(const Body& b, GolferLandmarks* marks) {
  Mesh m;
  // Legs and feet.
  prism(m, b.hipL, b.kneeL, 0.075, 0.058, 8, b.hipX, kTrousers);
  prism(m, b.kneeL, b.ankleL, 0.058, 0.045, 8, b.hipX, kTrousers);
  prism(m, b.hipR, b.kneeR, 0.075, 0.058, 8, b.hipX, kTrousers);
  prism(m, b.kneeR, b.ankleR, 0.058, 0.045, 8, b.hipX, kTrousers);
  for (const auto& [knee, hip] : {std::pair{b.kneeL, b.hipL}, std::pair{b.kneeR, b.hipR}}) {
    const V3 d = norm(hip - knee);
    V3 u, w;
    basis(d, b.hipX, u, w);
    ellipsoid(m, knee, u, d, w, 0.06, 0.06, 0.06, 4, 8, kTrousers);
  }
  for (int side = 0; side < 2; ++side) {
    const V3 foot = side == 0 ? b.footL : b.footR;
    const double lift = side == 0 ? 0 : b.heel;
    // The foot turns out a little; a lifted heel pivots it about the toe.
    const V3 along = norm(rotate(kForward, kUp, side == 0 ? rad(-12) : rad(12)));
    const V3 sideways = cross(along, kUp);
    const V3 tilt = rotate(along, sideways, rad(-lift * 40));
    const V3 upFoot = norm(cross(sideways, tilt));
    const V3 toe = foot + along * 0.17;
    const V3 centre = toe - tilt * 0.13 + upFoot * 0.035;
    box(m, centre, tilt * 0.13, upFoot * 0.035, sideways * 0.05, kShoes);
  }
  // Hips and belt turn with the pelvis.
  const V3 pelvisUp = norm(b.spine + kUp);
  box(m, b.pelvis + pelvisUp * 0.0, b.hipX * 0.105, pelvisUp * 0.09, b.hipZ * 0.175, kTrousers);
  box(m, b.pelvis + pelvisUp * 0.095, b.hipX * 0.108, pelvisUp * 0.022, b.hipZ * 0.168, kBelt);

  // The trunk: oval rings up the spine, broader across than deep, turning from the hips' line at
  // the waist to the shoulders' line at the top; the chest side and the back take the two ends
  // of the shirt's band.
  {
    struct Ring {
      double s, w, d, forward;
    };
    static const Ring rings[] = {{0.10, 0.150, 0.100, 0.00}, {0.19, 0.150, 0.105, 0.00}, {0.28, 0.163, 0.112, 0.01},
                                 {0.37, 0.183, 0.118, 0.015}, {0.44, 0.198, 0.108, 0.01}, {0.50, 0.175, 0.085, 0.0}};
    constexpr int kRings = sizeof rings / sizeof rings[0];
    constexpr int kSeg = 14;
    const double s0 = rings[0].s, s1 = rings[kRings - 1].s;
    const V3 hipLead = norm(across(b.hipZ, b.spine));
    std::vector<int> start;
    for (const Ring& r : rings) {
      double t = (r.s - s0) / (s1 - s0);
      t = t * t * (3 - 2 * t);
      const V3 lead = norm(across(lerp(hipLead, b.chestZ, t), b.spine));
      const V3 front = cross(lead, b.spine);
      const V3 c = b.pelvis + b.spine * r.s + front * r.forward;
      start.push_back(static_cast<int>(m.pos.size()));
      for (int j = 0; j < kSeg; ++j) {
        const double th = 2 * kPi * j / kSeg;
        const double f = std::sin(th);  // 1 at the chest, -1 at the back
        m.add(c + lead * (r.w * std::cos(th)) + front * (r.d * f), regionU(kChest, 0.5 + 0.5 * f),
              0.2 + 0.6 * (r.s - s0) / (s1 - s0));
      }
    }
    const int waist = m.add(b.pelvis + b.spine * (s0 - 0.01), regionU(kChest, 0.5), 0.2);
    const int neck = m.add(b.pelvis + b.spine * (s1 + 0.02), regionU(kChest, 0.5), 0.8);
    if (marks) {
      marks->waist = waist;
      marks->neck = neck;
    }
    // Winding: outward with (lead, spine, front) left-handed, as cross(lead, spine) = front.
    for (int j = 0; j < kSeg; ++j) {
      const int j1 = (j + 1) % kSeg;
      for (int k = 0; k + 1 < kRings; ++k) {
        const int a0 = start[k] + j, a1 = start[k] + j1, b0 = start[k + 1] + j, b1 = start[k + 1] + j1;
        m.tri(a0, b1, a1);
        m.tri(a0, b0, b1);
      }
      m.tri(waist, start[0] + j, start[0] + j1);
      m.tri(neck, start[kRings - 1] + j1, start[kRings - 1] + j);
    }
  }
  // Collar, neck and head with its cap.
  prism(m, b.neck - b.spine * 0.02, b.neck + b.spine * 0.035, 0.075, 0.062, 10, b.chestX, kCollar);
  prism(m, b.neck, b.head - b.headY * 0.07, 0.05, 0.045, 8, b.chestX, kSkin);
  ellipsoid(m, b.head, b.headX, b.headY, b.headZ, 0.09, 0.115, 0.08, 7, 10, kSkin);
  ellipsoid(m, b.head + b.headY * 0.045 - b.headX * 0.01, b.headX, b.headY, b.headZ, 0.097, 0.075, 0.088, 5, 10,
            kCap);
  box(m, b.head + b.headY * 0.05 + b.headX * 0.11, b.headX * 0.06, b.headY * 0.008, b.headZ * 0.07, kCap);
  ellipsoid(m, b.head - b.headX * 0.035 - b.headY * 0.025, b.headX, b.headY, b.headZ, 0.07, 0.06, 0.078, 3, 8, kHair);
  // Shoulders, arms and hands.
  ellipsoid(m, b.shoulderL, b.chestX, b.chestZ, b.spine, 0.062, 0.058, 0.062, 4, 8, kShirt);
  ellipsoid(m, b.shoulderR, b.chestX, b.chestZ, b.spine, 0.062, 0.058, 0.062, 4, 8, kShirt);
  const int upperL = prism(m, b.shoulderL, b.elbowL, 0.052, 0.042, 8, b.chestX, kShirt);
  const int foreL = prism(m, b.elbowL, b.wristL, 0.04, 0.03, 8, b.chestX, kSkin);
  const int upperR = prism(m, b.shoulderR, b.elbowR, 0.052, 0.042, 8, b.chestX, kShirt);
  const int foreR = prism(m, b.elbowR, b.wristR, 0.04, 0.03, 8, b.chestX, kSkin);
  for (const auto& [elbow, wrist] : {std::pair{b.elbowL, b.wristL}, std::pair{b.elbowR, b.wristR}}) {
    // A frame of one handedness in every key, so every key winds the joint's triangles alike.
    const V3 d = norm(wrist - elbow);
    V3 u, w;
    basis(d, b.chestX, u, w);
    ellipsoid(m, elbow, u, d, w, 0.041, 0.041, 0.041, 4, 8, kSkin);
  }
  // Each hand reaches from its wrist to its place on the grip, the lead one gloved.
  const V3 toe = b.club.toe, shaft = b.club.shaft, face = b.club.face;
  prism(m, b.wristL, b.handL, 0.032, 0.036, 6, toe, kGlove);
  prism(m, b.wristR, b.handR, 0.031, 0.034, 6, toe, kSkin);
  const int handL = ellipsoid(m, b.handL, toe, shaft, face, 0.042, 0.05, 0.037, 3, 6, kGlove);
  const int handR = ellipsoid(m, b.handR, toe, shaft, face, 0.04, 0.048, 0.036, 3, 6, kSkin);
  if (marks) {
    marks->shoulderL = upperL + 16;
    marks->elbowL = upperL + 17;
    marks->wristL = foreL + 17;
    marks->shoulderR = upperR + 16;
    marks->elbowR = upperR + 17;
    marks->wristR = foreR + 17;
    const int handVerts = 2 + 2 * 6;
    marks->handL[0] = handL;
    marks->handL[1] = handL + handVerts - 1;
    marks->handR[0] = handR;
    marks->handR[1] = handR + handVerts - 1;
  }
  return m;
}

// Club atlas regions: grip, shaft, head, face.
const Region kGrip{0.0, 0.25, 4}, kShaft{0.25, 0.5, 3}, kHead{0.5, 0.75, 2}, kFace{0.75, 1.0, 1};

Mesh clubMeshOf(Club club, const ClubFrame& f, int faceTexture, ClubLandmarks* marks) {
  Mesh m;
  const V3 grip = f.grip, shaft = f.shaft, toe = f.toe, face = f.face;
  const V3 butt = grip - shaft * 0.07;
  const V3 gripEnd = grip + shaft * 0.2;
  const V3 hosel = grip + shaft * f.length;
  const int g = prism(m, butt, gripEnd, 0.016, 0.012, 6, toe, kGrip);
  prism(m, gripEnd, hosel, 0.008, 0.006, 4, toe, kShaft);
  Region faceRegion = kFace;
  faceRegion.tex = faceTexture;
  const V3 sole = cross(toe, face);  // along the shaft direction, roughly down at address
  int plate = 0;
  switch (club) {
    case Club::Driver: {
      const V3 c = hosel + toe * 0.055 - face * 0.045 + sole * 0.005;
      ellipsoid(m, c, toe, sole * -1.0, face, 0.062, 0.034, 0.055, 5, 10, kHead);
      plate = box(m, c + face * 0.052 + toe * 0.0, toe * 0.045, sole * 0.024, face * 0.004, faceRegion);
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
      plate = box(m, c + lofted * 0.009, toe * 0.036, upHead * (h * 0.8), lofted * 0.002, faceRegion);
      box(m, c - lofted * 0.008 + upHead * (-h * 0.6), toe * 0.04, upHead * (h * 0.35), lofted * 0.007, kHead);
      break;
    }
    case Club::Putter: {
      const V3 c = hosel + toe * 0.05 + sole * 0.008;
      const V3 upHead = cross(face, toe);
      box(m, c, toe * 0.055, upHead * 0.016, face * 0.012, kHead);
      plate = box(m, c + face * 0.0125, toe * 0.045, upHead * 0.012, face * 0.0015, faceRegion);
      box(m, c - face * 0.02 - upHead * 0.008, toe * 0.03, upHead * 0.008, face * 0.014, kHead);
      break;
    }
  }
  if (marks) {
    marks->butt = g + 12;
    marks->gripEnd = g + 13;
    marks->face[0] = plate;
    marks->face[1] = plate + 7;
  }
  return m;
}

// ---------------------------------------------------------------------------------------------
// The swings

// address, takeaway, top, downswing, impact, through, finish, and the seconds from key to key up
// to the follow-through; the finish takes the rest of the animation, which the game ends 10/7 of
// the impact's time after the start (it launches the ball 70 % of the way through).
struct Swing {
  std::vector<Pose> keys;
  std::vector<double> times;
  int top = 2, impact = 4;
};

Swing fullSwing() {
  Swing s;
  //          theta  phi   reach  upright turn   hips  side  shift  rise   back   head  heel
  s.keys = {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
            {38, 12, 0, 0, 38, 14, 0, -0.02, 0, 0, 4, 0},
            {124, 136, -0.005, 0, 92, 45, -2, -0.03, 0.01, 0, 12, 0, 8},
            {62, 112, 0, 0, 42, 8, 4, 0.04, -0.01, 0, 6, 0},
            {-2, 0, 0, 0.04, -12, -38, 6, 0.075, 0.0, 0, 0, 0.3},
            {-92, -92, -0.05, 0.3, -90, -70, 3, 0.10, 0.03, -0.02, -35, 0.7},
            {-168, -118, -0.2, 1, -108, -92, -4, 0.13, 0.065, -0.08, -85, 1}};
  s.times = {0, 0.3, 0.45, 0.16, 0.1, 0.13};
  return s;
}

Swing halfSwing() {
  Swing s;
  s.keys = {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
            {28, 8, 0, 0, 26, 8, 0, -0.01, 0, 0, 3, 0},
            {72, 78, 0, 0, 58, 24, -1, -0.02, 0, 0, 7, 0},
            {36, 50, 0, 0, 26, 2, 3, 0.02, 0, 0, 3, 0},
            {-2, 0, 0, 0.02, -8, -26, 4, 0.05, 0, 0, 0, 0.15},
            {-62, -50, -0.05, 0.2, -64, -48, 2, 0.07, 0.02, -0.01, -14, 0.4},
            {-105, -72, -0.12, 0.6, -92, -70, 0, 0.09, 0.04, -0.04, -40, 0.65}};
  s.times = {0, 0.25, 0.3, 0.14, 0.09, 0.12};
  return s;
}

// The putt: the shoulders rock the arms and the putter as one, the wrists and legs stay still.
Swing putt(double size) {
  Swing s;
  auto k = [size](double theta, double turn) {
    Pose p;
    p.theta = theta * size;
    p.turn = turn * size;
    return p;
  };
  s.keys = {k(0, 0), k(7, 3), k(15, 6), k(8, 3), k(0, 0), k(-11, -4), k(-19, -7)};
  s.times = {0, 0.25, 0.3, 0.15, 0.15, 0.15};
  return s;
}

// A swing ready to write: the impact solved, keys added in between wherever the club or the body
// turns more than 24 degrees from one key to the next (the game blends key positions along
// straight lines, which would shorten a club turning further), and the key times, rounded to
// tenths of a millisecond, as seconds from the key before.
struct Timeline {
  std::vector<Pose> poses;
  std::vector<bool> impact;
  std::vector<double> times;
  int top = 0, impactKey = 0;
};

Timeline timeline(const Setup& su, Swing sw) {
  (void)poseOf(su, sw.keys[sw.impact], true);
  std::vector<double> at;  // seconds from the start
  Timeline t;
  double clock = 0;
  for (std::size_t k = 0; k < sw.keys.size(); ++k) {
    if (k == 0) {
      t.poses.push_back(sw.keys[0]);
      t.impact.push_back(false);
      at.push_back(0);
      continue;
    }
    const Pose& a = sw.keys[k - 1];
    const Pose& b = sw.keys[k];
    const double turn = std::max({std::fabs((b.theta + b.phi) - (a.theta + a.phi)), std::fabs(b.theta - a.theta),
                                  std::fabs(b.turn - a.turn), std::fabs(b.hips - a.hips)});
    const int steps = std::max(1, static_cast<int>(std::ceil(turn / 24)));
    // The finish takes what the game leaves after the follow-through.
    double span = k < sw.times.size() ? sw.times[k] : 0;
    if (k == sw.keys.size() - 1) {
      const double end = std::ceil(at[t.impactKey] / 0.7 * 1e4 + 1) / 1e4;
      span = end - clock;
    }
    for (int i = 1; i <= steps; ++i) {
      t.poses.push_back(mix(a, b, static_cast<double>(i) / steps));
      t.impact.push_back(i == steps && static_cast<int>(k) == sw.impact);
      at.push_back(clock + span * i / steps);
    }
    clock += span;
    if (static_cast<int>(k) == sw.top) t.top = static_cast<int>(t.poses.size()) - 1;
    if (static_cast<int>(k) == sw.impact) t.impactKey = static_cast<int>(t.poses.size()) - 1;
  }
  double before = 0;
  for (double x : at) {
    const double rounded = std::round(x * 1e4) / 1e4;
    t.times.push_back(rounded - before);
    before = rounded;
  }
  return t;
}

Swing swingOf(Club club, bool half) { return club == Club::Putter ? putt(half ? 0.5 : 1.0) : (half ? halfSwing() : fullSwing()); }

}  // namespace

int Mesh::add(V3 p, double u, double v) {
  pos.push_back(p);
  uv.push_back({u, v});
  return static_cast<int>(pos.size()) - 1;
}

void Mesh::tri(int a, int b, int c, int tex) {
  tris.push_back({a, b, c});
  texture.push_back(tex);
}

std::vector<Animation> animations() {
  std::vector<Animation> list;
  const struct {
    const char* golfer;
    const char* club;
    Club kind;
  } clubs[4] = {{"Drive", "Driver", Club::Driver},
                {"Iron", "Iron", Club::Iron},
                {"Wedge", "Wedge", Club::Wedge},
                {"Putt", "Putter", Club::Putter}};
  for (const auto& c : clubs) {
    const Setup su = setupFor(c.kind);
    for (int h = 0; h < 2; ++h) {
      Animation a;
      a.golferName = std::string("Golfer") + c.golfer + (h ? "Half" : "Full");
      a.clubName = std::string("Club") + c.club + (h ? "Half" : "Full");
      a.club = c.kind;
      Timeline t = timeline(su, swingOf(c.kind, h != 0));
      a.times = t.times;
      a.impactKey = t.impactKey;
      a.topKey = t.top;
      for (std::size_t k = 0; k < t.poses.size(); ++k) {
        // The impact pose is solved already: posing it again keeps it.
        const Body b = poseOf(su, t.poses[k], false);
        a.golferKeys.push_back(golferMesh(b, nullptr));
        a.clubKeys.push_back(clubMeshOf(c.kind, b.club, 1));
      }
      list.push_back(std::move(a));
    }
  }
  return list;
}

std::vector<Mesh> swingModelKeys(Club club, int faceTexture) {
  const Setup su = setupFor(club);
  Swing sw = swingOf(club, false);
  (void)poseOf(su, sw.keys[sw.impact], true);
  // The full swing's keys with one more half way back.
  std::vector<Pose> keys = {sw.keys[0], sw.keys[1], mix(sw.keys[1], sw.keys[2], 0.5)};
  for (std::size_t k = 2; k < sw.keys.size(); ++k) keys.push_back(sw.keys[k]);
  std::vector<Mesh> out;
  for (Pose& p : keys) out.push_back(clubMeshOf(club, poseOf(su, p, false).club, faceTexture));
  return out;
}

KeyMoments keyMoments(Club club, bool half) {
  const Timeline t = timeline(setupFor(club), swingOf(club, half));
  return {t.top, t.impactKey};
}

GolferLandmarks golferLandmarks() {
  const Setup su = setupFor(Club::Iron);
  GolferLandmarks marks{};
  Pose rest;
  (void)golferMesh(poseOf(su, rest, false), &marks);
  return marks;
}

ClubLandmarks clubLandmarks(Club club) {
  const Setup su = setupFor(club);
  ClubLandmarks marks{};
  (void)clubMeshOf(club, su.address, 1, &marks);
  return marks;
}

}  // namespace golfer
