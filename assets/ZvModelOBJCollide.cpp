// Sphere and line tests against the collision mesh of a ZvModelOBJ in its current pose.
#include <algorithm>
#include <cmath>

#include "assets/ZvModelOBJ.h"

namespace {

// X lies inside the triangle when the angles its corners subtend add up to a full turn.
bool insideByAngles(const VECTOR& x, const VECTOR& v0, const VECTOR& v1, const VECTOR& v2) {
  // The angles between the directions to the corners add up to 2π only when x lies in the
  // triangle's plane and inside it; a point outside gives a smaller sum. The tolerance is 0.01
  // radians.
  const VECTOR u0 = ZvNormalize(v0 - x);
  const VECTOR u1 = ZvNormalize(v1 - x);
  const VECTOR u2 = ZvNormalize(v2 - x);
  const float sum = acosf(ZvDot(u0, u1)) + acosf(ZvDot(u1, u2)) + acosf(ZvDot(u2, u0));
  return std::fabs(static_cast<double>(sum) - 6.2831852) < 0.01;
}

// Member-by-member product, used here to apply loadScale.
VECTOR memberProduct(VECTOR a, const VECTOR& b) {
  a.x *= b.x;
  a.y *= b.y;
  a.z *= b.z;
  return a;
}

}  // namespace

// Tests the sphere against every collision triangle and keeps the closest one touched; distance is
// both the limit passed in and the result. The quick reject uses the bounds scaled by loadScale
// and shifted by translation, with a margin of 1.5 times the radius, and runs only when axisAngle
// is 0.
bool ZvModelOBJ::checkSphereCollisions(float radius, VECTOR centre, VECTOR* velocity, float& distance,
                                       VECTOR* position, VECTOR* normal, VECTOR* push, float& pushSpeed) {
  if (collisionOff || !loaded || noCollision || !collisionTriangles) return false;
  const int animations = std::max(animationCount, 1);
  if (currentAnimation < 0 || currentAnimation >= animations) return false;
  const float rWide = 1.5f * radius;
  if (axisAngle == 0) {
    const VECTOR lo = memberProduct(boundsMin, loadScale) + translation;
    const VECTOR hi = memberProduct(boundsMax, loadScale) + translation;
    if (centre.x + rWide < lo.x || centre.x - rWide > hi.x) return false;
    if (centre.y + rWide < lo.y || centre.y - rWide > hi.y) return false;
    if (centre.z + rWide < lo.z || centre.z - rWide > hi.z) return false;
  }
  // r is 1.5 × radius × 2/3, which is the radius itself: radius 2 gives rWide 3 and r 2.
  const float r = static_cast<float>(rWide * 0.6666666666666666);
  const float r2 = r * r;
  const int a = currentAnimation;
  const int keys = keyCounts[a];
  const int k = std::clamp(currentKey, 0, keys - 1);
  const int next = std::clamp(nextKey, 0, keys - 1);
  // Corners come from collisionCurrent for a separate collision mesh, and from the posed vertices
  // when collision comes from the mesh. Either way they are scaled and translated like the bounds.
  const VECTOR* source = collisionFromMesh ? nullptr : collisionCurrent;
  auto corner = [&](int index) {
    VECTOR p = source ? source[index] : ZvVector(vertices[index].x, vertices[index].y, vertices[index].z);
    return memberProduct(p, loadScale) + translation;
  };
  bool hit = false;
  for (int i = 0; i < collisionTriangleCount; ++i) {
    const VECTOR v0 = corner(collisionTriangles[i * 3]);
    VECTOR n = collisionNormals[a][k][i];
    // Once the time passes 0.001, key k's triangle normal is blended toward the next key's by
    // keyFraction.
    if (animationTime >= 0.001f) n = n * (1 - keyFraction) + collisionNormals[a][next][i] * keyFraction;
    const float d = ZvDot(n, centre - v0);
    // d measures the centre's offset from the triangle's plane along n. The triangle is skipped
    // when the centre is on or behind the plane, when d is NaN, when d reaches r, or when the
    // triangle is not closer than the best found so far.
    if (!(d > 0) || std::fabs(d) >= r || std::fabs(d) >= distance) continue;
    const VECTOR x = centre - n * d;
    const VECTOR v1 = corner(collisionTriangles[i * 3 + 1]);
    const VECTOR v2 = corner(collisionTriangles[i * 3 + 2]);
    // x, the centre projected onto the plane, must lie inside the triangle, or else the centre
    // must be within r of a corner.
    const bool touches = insideByAngles(x, v0, v1, v2) || ZvDistanceSquared(centre, v0) < r2 ||
                         ZvDistanceSquared(centre, v1) < r2 || ZvDistanceSquared(centre, v2) < r2;
    if (!touches) continue;
    distance = std::fabs(d);
    hit = true;
    if (normal) *normal = n;
    if (position) {
      *position = x + n * r;
      if (push) *push = ZvVector(0, 0, 0);
      if (animationCount > 0 && currentKey != -1) {
        // Corner weights are inverse distances, normalized. The surface motion is the weighted sum
        // of key k's collision deltas, and pushSpeed is its length. The push points along the
        // normal and is that motion scaled by lastStep over the key's length: length 2, lastStep
        // 0.5 and speed 4 give a push of 1. A zero key length, as on the last key, is taken as 1.
        const VECTOR w = ZvNormalize(ZvVector(1.0f / ZvDistance(centre, v0), 1.0f / ZvDistance(centre, v1),
                                              1.0f / ZvDistance(centre, v2)));
        const VECTOR* deltas = collisionDeltas[a][k];
        const VECTOR disp = deltas[collisionTriangles[i * 3]] * w.x + deltas[collisionTriangles[i * 3 + 1]] * w.y +
                            deltas[collisionTriangles[i * 3 + 2]] * w.z;
        pushSpeed = ZvMagnitude(disp);
        const VECTOR u = ZvNormalize(n * w.x + n * w.y + n * w.z);
        float keyLength = keyTimes[a][next] - keyTimes[a][k];
        if (keyLength == 0) keyLength = 1;
        if (stopOnCollision) pushSpeed = 0;
        // There is no push when the body already moves the same way as the surface (taking the
        // step's sign into account), or when stopOnCollision is set.
        if (velocity && ZvDot(disp, *velocity) * lastStep > 0) pushSpeed = 0;
        if (push) *push = u * static_cast<float>((lastStep / keyLength) * pushSpeed);
      }
    }
  }
  if (hit && stopOnCollision) pushSpeed = 0;
  return hit;
}

// A ray test against the current key's collision mesh, scaled by scale, rotated by angles and
// moved by offset. distance is both the limit and the result, measured from reference rather than
// from start.
bool ZvModelOBJ::checkCollisions(VECTOR start, VECTOR direction, VECTOR reference, VECTOR offset, float scale,
                                 VECTOR angles, float& distance, VECTOR* hit, VECTOR* normal) {
  if (!loaded || noCollision || !collisionTriangles) return false;
  const int animations = std::max(animationCount, 1);
  if (currentAnimation < 0 || currentAnimation >= animations) return false;
  const int k = std::clamp(currentKey, 0, keyCounts[currentAnimation] - 1);
  const VECTOR* box = collisionBoxes[currentAnimation][k];
  // Corner indices of the box's twelve triangles, four per axis. box[0] holds all maxima and
  // box[7] all minima, and bits 1, 2 and 4 of a corner index select minimum x, y and z. So corners
  // 0-3 form the maximum-z face and corners 4-7 the minimum-z face.
  static const int groups[3][4][3] = {{{0, 1, 2}, {1, 2, 3}, {4, 5, 6}, {5, 6, 7}},
                                      {{0, 2, 4}, {2, 4, 6}, {1, 3, 5}, {3, 5, 7}},
                                      {{0, 1, 4}, {1, 4, 5}, {2, 3, 6}, {3, 6, 7}}};
  bool boxHit = false;
  // Testing stops after the first group in which any box triangle is hit; scratch only receives a
  // distance that is not used.
  for (int g = 0; g < 3 && !boxHit; ++g) {
    for (int t = 0; t < 4; ++t) {
      VECTOR tri[3] = {box[groups[g][t][0]], box[groups[g][t][1]], box[groups[g][t][2]]};
      float scratch = 10000000;
      if (ZvCheckCollisionsRayTriangleBB(tri, start, direction, offset, scale, angles, scratch, nullptr)) boxHit = true;
    }
  }
  if (!boxHit) return false;
  // Rotation is applied only when the summed angles exceed 0.01 in magnitude.
  const bool rotate = std::fabs(angles.x + angles.y + angles.z) > 0.01;
  bool found = false;
  for (int i = 0; i < collisionTriangleCount; ++i) {
    VECTOR v[3];
    for (int c = 0; c < 3; ++c) {
      const int index = collisionTriangles[i * 3 + c];
      VECTOR p = collisionFromMesh ? ZvVector(vertices[index].x, vertices[index].y, vertices[index].z)
                                   : collisionCurrent[index];
      if (rotate) p = ZvRotate(p, angles);
      v[c] = p * scale + offset;
    }
    // n is the unnormalized cross product. Only triangles whose normal has a positive component
    // along the ray are tested, and s is where the ray meets their plane.
    const VECTOR n = ZvCross(v[1] - v[0], v[2] - v[0]);
    const float facing = ZvDot(n, direction);
    if (!(facing > 0)) continue;
    const float s = -ZvDot(n, start - v[0]) / facing;
    const VECTOR x = start + direction * s;
    const float e = ZvDistance(x, reference);
    // The hit counts only if it is closer to reference than the best so far and lies inside the
    // triangle.
    if (e < distance && insideByAngles(x, v[0], v[1], v[2])) {
      distance = e;
      found = true;
      if (hit) *hit = x;
      if (normal) *normal = ZvNormalize(n);
    }
  }
  return found;
}
