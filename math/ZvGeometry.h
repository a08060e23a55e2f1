// Vector geometry: products, lengths, distances, normalisation, triangle
// normals with a chosen facing and rotation of a point by angles in degrees.
//
// Square roots are taken in double on the single-precision sum and rounded
// back to float. Nothing here has side effects except the "NOT DONE YET"
// note of the unfinished centred rotation.
#pragma once

#include <cmath>

#include "math/ZvVector.h"

inline VECTOR ZvEqual(VECTOR v) { return v; }

inline float ZvDot(VECTOR a, VECTOR b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float ZvDot(VECTOR2 a, VECTOR2 b) { return a.x * b.x + a.y * b.y; }
inline float ZvDot4(VECTOR4 a, VECTOR4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

inline VECTOR ZvCross(VECTOR a, VECTOR b) {
    return VECTOR{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Flips every sign (0 becomes -0).
inline VECTOR ZvNeg(VECTOR v) { return VECTOR{-v.x, -v.y, -v.z}; }
inline VECTOR ZvAdd(VECTOR a, VECTOR b) { return VECTOR{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline VECTOR ZvSub(VECTOR a, VECTOR b) { return VECTOR{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline VECTOR ZvMultiply(VECTOR v, float s) { return VECTOR{v.x * s, v.y * s, v.z * s}; }

inline float ZvMagnitudeSquared(VECTOR v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
inline float ZvMagnitudeSquared(VECTOR2 v) { return v.x * v.x + v.y * v.y; }
inline float ZvMagnitude(VECTOR v) { return static_cast<float>(std::sqrt(static_cast<double>(ZvMagnitudeSquared(v)))); }
inline float ZvMagnitude(VECTOR2 v) { return static_cast<float>(std::sqrt(static_cast<double>(ZvMagnitudeSquared(v)))); }

inline float ZvDistanceSquared(VECTOR a, VECTOR b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}
inline float ZvDistanceSquared2D(VECTOR2 a, VECTOR2 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}
inline float ZvDistance(VECTOR a, VECTOR b) {
    return static_cast<float>(std::sqrt(static_cast<double>(ZvDistanceSquared(a, b))));
}
inline float ZvDistance2D(VECTOR2 a, VECTOR2 b) {
    return static_cast<float>(std::sqrt(static_cast<double>(ZvDistanceSquared2D(a, b))));
}

// Divided by its length when the length is above 0; a zero vector (or one
// with a NaN length) is returned unchanged.
inline VECTOR ZvNormalize(VECTOR v) {
    const float m = ZvMagnitude(v);
    if (m > 0.0f) return VECTOR{v.x / m, v.y / m, v.z / m};
    return v;
}
inline VECTOR2 ZvNormalize(VECTOR2 v) {
    const float m = ZvMagnitude(v);
    if (m > 0.0f) return VECTOR2{v.x / m, v.y / m};
    return v;
}

// Cosine of the angle between the two vectors.
inline float ZvDotNormalize(VECTOR a, VECTOR b) { return ZvDot(ZvNormalize(a), ZvNormalize(b)); }

// How to turn a into b: unit axis (normalised a x b), angle in radians and
// the length of a. A b shorter than sqrt(0.001) is taken as {1, 1, 1}.
VECTOR5 ZvVector5Difference(VECTOR a, VECTOR b);

// Unit normal of the triangle a, b, c: (a - b) x (a - c), facing chosen by
// mode: 1 up (positive y), -1 down, 0 as wound; other modes act as 1. A
// y below 1 does not count as up. Near-degenerate triangles give zero.
VECTOR ZvGetNormalTriangle(VECTOR a, VECTOR b, VECTOR c, int mode);
// a x b normalised with the facing of ZvGetNormalTriangle; no zero test.
VECTOR ZvGetNormal(VECTOR a, VECTOR b, int mode);
// a x b normalised, flipped once when it points against a reference axis
// (a reference member beyond +-0.99); no zero test.
VECTOR ZvGetNormal(VECTOR a, VECTOR b, VECTOR ref);
// ZvGetNormalTriangle of three integer points.
VECTOR ZvGetNormalTriangleShort(VECTORSHORT a, VECTORSHORT b, VECTORSHORT c, int mode);

// Rotates p about x, then y, then z by the angles in degrees; an angle of
// magnitude 0.01 degree or less is skipped.
VECTOR ZvRotate(VECTOR p, VECTOR angles);
// Rotation about a centre: unfinished, prints "NOT DONE YET" and returns p.
VECTOR ZvRotate(VECTOR p, VECTOR angles, VECTOR centre);
