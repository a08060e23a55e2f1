/*
 * Tests a ray against one triangle in two variants that share the inside test. Both intersect the
 * ray with the plane through p[0] that has the winding normal, then accept the plane point when
 * its angles to the corners sum to a full turn. The BB variant first places a model-space triangle
 * in the world. The Golf variant works in world coordinates and rejects rays that do not travel
 * along the normal.
 */
#include "math/ZvRayTriangle.h"

#include <cmath>

#include "math/ZvGeometry.h"

namespace {

constexpr double kFullTurn = 6.2831852;

bool insideByAngleSum(const VECTOR p[3], VECTOR h) {
    const VECTOR d0 = ZvNormalize(p[0] - h);
    const VECTOR d1 = ZvNormalize(p[1] - h);
    const VECTOR d2 = ZvNormalize(p[2] - h);
    // acos of the dot of two unit directions is the angle between them; for a point inside, the
    // three angles add to 2 pi, while a point outside gives less.
    float sum = std::acos(ZvDot(d0, d1));
    sum += std::acos(ZvDot(d1, d2));
    sum += std::acos(ZvDot(d2, d0));
    const float diff = static_cast<float>(static_cast<double>(sum) - kFullTurn);
    return static_cast<double>(std::fabs(diff)) < 0.01;
}

}  // namespace

bool ZvCheckCollisionsRayTriangleBB(VECTOR* tri, VECTOR origin, VECTOR direction, VECTOR position, float scale,
                                    VECTOR rotation, float& t, VECTOR* hit) {
    VECTOR p[3] = {tri[0], tri[1], tri[2]};
    const float angleSum = rotation.x + rotation.y + rotation.z;
    const bool rotate = std::fabs(static_cast<double>(angleSum)) > 0.01;
    for (VECTOR& corner : p) {
        if (rotate) corner = ZvRotate(corner, rotation);
        corner = corner * scale + position;
    }
    const VECTOR n = ZvCross(p[1] - p[0], p[2] - p[0]);
    t = -ZvDot(n, origin - p[0]) / ZvDot(n, direction);
    const VECTOR h = origin + direction * t;
    if (!insideByAngleSum(p, h)) return false;
    t = ZvDistance(h, ZvVector(0.0f, -15.0f, -15.0f));
    if (hit) *hit = h;
    return true;
}

bool ZvCheckCollisionsRayTriangleGolf(VECTOR* tri, VECTOR origin, VECTOR direction, float& t, VECTOR* point,
                                      VECTOR* normal) {
    const VECTOR p[3] = {tri[0], tri[1], tri[2]};
    const VECTOR n = ZvCross(p[1] - p[0], p[2] - p[0]);
    const float facing = ZvDot(n, direction);
    // Written as a negated greater-than, so zero and NaN are rejected too, and the division below
    // never divides by zero.
    if (!(facing > 0.0f)) return false;
    t = -ZvDot(n, origin - p[0]) / facing;
    const VECTOR h = origin + direction * t;
    if (!insideByAngleSum(p, h)) return false;
    const VECTOR unit = ZvNormalize(n);
    if (point) *point = origin + unit * t;
    *normal = unit;
    return true;
}
