// Ray against one triangle, decided by the angle-sum rule: a point lies in
// the triangle when the angles its sides subtend at the point add up to a
// full turn (within 0.01 radian).
#pragma once

#include "math/ZvVector.h"

// Places the model-space triangle tri[0..2] in the world (rotated by the
// degrees in rotation unless they sum to about zero, scaled by scale, moved
// by position) and tests the ray origin + direction * t against it. t is
// always written with the ray parameter; on a hit it is then replaced by the
// distance from the hit point to {0, -15, -15} and *hit (when not null)
// receives the hit point. No test on the sign of t.
bool ZvCheckCollisionsRayTriangleBB(VECTOR* tri, VECTOR origin, VECTOR direction, VECTOR position, float scale,
                                    VECTOR rotation, float& t, VECTOR* hit);

// World-space test that accepts only rays travelling along the triangle's
// winding normal (normal . direction > 0). Writes t once the direction is
// accepted; on a hit writes *normal with the unit winding normal and *point
// (when not null) with origin + normal * t.
bool ZvCheckCollisionsRayTriangleGolf(VECTOR* tri, VECTOR origin, VECTOR direction, float& t, VECTOR* point,
                                      VECTOR* normal);
