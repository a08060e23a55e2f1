/*
 * Implements the out-of-line geometry: the axis, angle and length that turn one vector into
 * another, triangle and edge normals with a chosen facing, and rotation of a point by per-axis
 * angles in degrees. The normal functions share facing, which turns a mode and the normal's y into
 * a sign of 1 or -1 applied after normalising. Rotation works in polar form within each axis
 * plane, converting with a pi rounded to seven decimals, so results carry that small error.
 */
#include "math/ZvGeometry.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kPi = 3.1415926;

// Facing factor from the y member of an unnormalised normal. "Up" means the
// y member truncated toward zero is positive, i.e. y >= 1; comparing the
// float directly gives the same answer without an out-of-range conversion.
float facing(float ny, int mode) {
    const bool up = ny >= 1.0f;
    switch (mode) {
        case -1: return up ? -1.0f : 1.0f;
        case 0: return 1.0f;
        default: return up ? 1.0f : -1.0f;
    }
}

float degrees(double radians) { return static_cast<float>(radians * 180.0 / kPi); }
float toRadians(float deg) { return static_cast<float>(deg * kPi / 180.0); }
float root(float sum) { return static_cast<float>(std::sqrt(static_cast<double>(sum))); }
bool beyondTolerance(float angle) { return angle > 0.01 || angle < -0.01; }

}  // namespace

VECTOR5 ZvVector5Difference(VECTOR a, VECTOR b) {
    // A near-zero b would put a near-zero length in the cosine's divisor.
    if (ZvMagnitudeSquared(b) < 0.001f) b = ZvOneVector();
    const float magA = ZvMagnitude(a);
    float cosine = ZvDot(a, b) / (magA * ZvMagnitude(b));
    // Rounding can push the cosine of (anti)parallel vectors just past 1.
    if (cosine > 1.0f) cosine = 1.0f;
    if (cosine < -1.0f) cosine = -1.0f;
    // For parallel vectors the cross product is zero and ZvNormalize returns it unchanged, so the
    // axis is zero.
    const VECTOR axis = ZvNormalize(ZvCross(a, b));
    return VECTOR5{axis.x, axis.y, axis.z, std::acos(cosine), magA};
}

VECTOR ZvGetNormalTriangle(VECTOR a, VECTOR b, VECTOR c, int mode) {
    // Example: a (0,0,0), b (1,0,0), c (0,0,1) give (-1,0,0) x (0,0,-1) = (0,-1,0); y is not up,
    // so mode 1 flips it to (0,1,0) and mode -1 keeps it.
    const VECTOR n = ZvCross(a - b, a - c);
    const float s = facing(n.y, mode);
    const float len = ZvMagnitude(n);
    // The length test comes after facing, which needs only y; under 1e-5 the function returns zero
    // instead of dividing.
    if (static_cast<double>(len) < 0.00001) return ZvZeroVector();
    return n / len * s;
}

VECTOR ZvGetNormal(VECTOR a, VECTOR b, int mode) {
    const VECTOR n = ZvCross(a, b);
    const float s = facing(n.y, mode);
    return n / ZvMagnitude(n) * s;
}

VECTOR ZvGetNormal(VECTOR a, VECTOR b, VECTOR ref) {
    const VECTOR n = ZvCross(a, b);
    const float r[3] = {ref.x, ref.y, ref.z};
    const float m[3] = {n.x, n.y, n.z};
    float s = 1.0f;
    for (int i = 0; i < 3; ++i) {
        // Every reference axis beyond 0.99 in size whose normal member has the opposite sign sets
        // the flip, yet several such axes still flip only once.
        if (static_cast<double>(r[i]) < -0.99) {
            if (m[i] > 0.0f) s = -1.0f;
        } else if (static_cast<double>(r[i]) > 0.99) {
            if (m[i] < 0.0f) s = -1.0f;
        }
    }
    return n / ZvMagnitude(n) * s;
}

VECTOR ZvGetNormalTriangleShort(VECTORSHORT a, VECTORSHORT b, VECTORSHORT c, int mode) {
    const auto toVector = [](VECTORSHORT v) {
        return VECTOR{static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
    };
    return ZvGetNormalTriangle(toVector(a), toVector(b), toVector(c), mode);
}

VECTOR ZvRotate(VECTOR p, VECTOR angles) {
    if (beyondTolerance(angles.x)) {
        const float r = root(p.y * p.y + p.z * p.z);
        // The y-z angle is measured from z toward y; the rotation adds to it at the same radius.
        const float h = angles.x + degrees(std::atan2(static_cast<double>(p.y), static_cast<double>(p.z)));
        p.y = std::sin(toRadians(h)) * r;
        p.z = std::cos(toRadians(h)) * r;
    }
    if (beyondTolerance(angles.y)) {
        const float r = root(p.x * p.x + p.z * p.z);
        // In the x-z plane the angle runs from x toward z.
        const float h = angles.y + degrees(std::atan2(static_cast<double>(p.z), static_cast<double>(p.x)));
        p.x = std::cos(toRadians(h)) * r;
        p.z = std::sin(toRadians(h)) * r;
    }
    if (beyondTolerance(angles.z)) {
        const float r = root(p.x * p.x + p.y * p.y);
        const float h = angles.z + degrees(std::atan2(static_cast<double>(p.y), static_cast<double>(p.x)));
        p.x = std::cos(toRadians(h)) * r;
        p.y = std::sin(toRadians(h)) * r;
    }
    return p;
}

VECTOR ZvRotate(VECTOR p, VECTOR /*angles*/, VECTOR /*centre*/) {
    std::printf("NOT DONE YET\n");
    return p;
}
