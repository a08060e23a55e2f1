/*
 * Checks the Zv vector helpers through GoogleTest cases built from small literal vectors whose
 * results can be worked out by hand. The cases cover products, lengths and distances, normalising
 * zero vectors, triangle and cross-product normals under facing modes, rotation by degrees, and
 * the five-member difference record. Table-driven tests run each row under SCOPED_TRACE so a
 * failure names its row. No state is shared between tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/Zv.h"

namespace {

// Compares each component with an absolute tolerance. Only x, y and z are checked, and the default
// 1e-5 suits unit-sized inputs.
void expectNear(const VECTOR& v, const VECTOR& e, float tol = 1e-5f) {
    EXPECT_NEAR(v.x, e.x, tol);
    EXPECT_NEAR(v.y, e.y, tol);
    EXPECT_NEAR(v.z, e.z, tol);
}

TEST(ZvGeometry, ProductsLengthsAndDistances) {
    const VECTOR a{1, 2, 3}, b{4, 5, 6};
    // 1*4 + 2*5 + 3*6 = 32; an exact compare works because small integers are exact in float.
    EXPECT_EQ(ZvDot(a, b), 32);
    EXPECT_EQ(ZvDot(VECTOR2{1, 2}, VECTOR2{3, 4}), 11);
    EXPECT_EQ(ZvDot4(VECTOR4{1, 2, 3, 4}, VECTOR4{1, 1, 1, 1}), 10);
    expectNear(ZvCross(VECTOR{1, 0, 0}, VECTOR{0, 1, 0}), {0, 0, 1});
    // {2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4} = {-3, 6, -3}.
    expectNear(ZvCross(a, b), {-3, 6, -3});
    // Negating the zero vector must give negative zeros, so the test reads the sign bit, which a
    // compare against 0 cannot see.
    const VECTOR n = ZvNeg(ZvZeroVector());
    EXPECT_TRUE(std::signbit(n.x) && std::signbit(n.y) && std::signbit(n.z));
    expectNear(ZvAdd(a, b), {5, 7, 9});
    expectNear(ZvSub(a, b), {-3, -3, -3});
    expectNear(ZvMultiply(a, 2), {2, 4, 6});
    EXPECT_EQ(ZvMagnitudeSquared(a), 14);
    EXPECT_EQ(ZvMagnitude(VECTOR{3, 0, 4}), 5);
    EXPECT_EQ(ZvMagnitude(VECTOR2{3, 4}), 5);
    // Each component differs by 3, so the distance is sqrt(27), compared exactly with the double
    // root rounded to float.
    EXPECT_EQ(ZvDistance(a, b), static_cast<float>(std::sqrt(27.0)));
    EXPECT_EQ(ZvDistanceSquared2D(VECTOR2{0, 0}, VECTOR2{3, 4}), 25);
    EXPECT_EQ(ZvDistance2D(VECTOR2{0, 0}, VECTOR2{3, 4}), 5);
    // The expected value is the cosine between the two directions: {1,0,0} . {1,1,0} / sqrt(2) =
    // sqrt(0.5).
    EXPECT_NEAR(ZvDotNormalize(VECTOR{2, 0, 0}, VECTOR{1, 1, 0}), std::sqrt(0.5), 1e-6);
    expectNear(ZvEqual(a), a);
}

TEST(ZvGeometry, NormalizeKeepsZeroVectors) {
    expectNear(ZvNormalize(VECTOR{3, 0, 4}), {0.6f, 0, 0.8f});
    // A zero input must come back as zero, not as NaN from dividing by a zero length.
    const VECTOR z = ZvNormalize(ZvZeroVector());
    EXPECT_EQ(z.x, 0);
    EXPECT_FALSE(std::isnan(z.y));
    const VECTOR2 z2 = ZvNormalize(ZvZeroVector2());
    EXPECT_EQ(z2.x, 0);
    const VECTOR2 u = ZvNormalize(VECTOR2{0, -2});
    EXPECT_EQ(u.y, -1);
}

TEST(ZvGeometry, TriangleNormalFacingModes) {
    struct Case {
        const char* name;
        VECTOR a, b, c;
        int mode;
        VECTOR expected;
    };
    const VECTOR o{0, 0, 0}, x{1, 0, 0}, z{0, 0, 1};
    // (a - b) x (a - c) of these corners is {0, -1, 0}.
    // Corners whose unnormalised normal is {0, 0.5, 0}: not "up" (y < 1).
    const VECTOR hx{-0.5f, 0, 0};
    // Each row gives corners, a facing mode and the expected unit normal. The hx rows shrink the
    // raw normal to length 0.5, so the mode turns it the opposite way to the full-length rows.
    const Case cases[] = {
        {"downward winding, mode 1 turns it up", o, x, z, 1, {0, 1, 0}},
        {"downward winding, mode -1 keeps it", o, x, z, -1, {0, -1, 0}},
        {"downward winding, mode 0 keeps it", o, x, z, 0, {0, -1, 0}},
        {"unknown mode acts as 1", o, x, z, 7, {0, 1, 0}},
        {"upward winding, mode -1 turns it down", o, z, x, -1, {0, -1, 0}},
        {"upward winding, mode 1 keeps it", o, z, x, 1, {0, 1, 0}},
        {"y of 0.5 counts as not up: mode 1 flips", o, hx, z, 1, {0, -1, 0}},
        {"y of 0.5 counts as not up: mode -1 keeps", o, hx, z, -1, {0, 1, 0}},
        {"collinear corners give zero", o, x, {2, 0, 0}, 1, {0, 0, 0}},
        {"huge upward normal, mode 1", {0, 0, 0}, {0, 0, 1e7f}, {1e7f, 0, 0}, 1, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(ZvGetNormalTriangle(c.a, c.b, c.c, c.mode), c.expected);
    }
    // The integer version passes its own mode on.
    const VECTORSHORT so{0, 0, 0}, sx{1, 0, 0}, sz{0, 0, 1};
    // These are the same corners as the o, x, z rows, so modes 0 and 1 must match those rows.
    expectNear(ZvGetNormalTriangleShort(so, sx, sz, 0), {0, -1, 0});
    expectNear(ZvGetNormalTriangleShort(so, sx, sz, 1), {0, 1, 0});
}

TEST(ZvGeometry, CrossProductNormals) {
    // a x b = {0, 2, 0}: upward; b x a points down.
    const VECTOR a{0, 0, 2}, b{1, 0, 0};
    expectNear(ZvGetNormal(a, b, 1), {0, 1, 0});
    expectNear(ZvGetNormal(a, b, -1), {0, -1, 0});
    expectNear(ZvGetNormal(a, b, 0), {0, 1, 0});
    // Swapping the operands makes the cross product point down. Mode 1 turns it back up, while
    // mode 0 keeps the raw direction.
    expectNear(ZvGetNormal(b, a, 1), {0, 1, 0});
    expectNear(ZvGetNormal(b, a, 0), {0, -1, 0});
    // Reference axis: flipped when the normal points against it.
    expectNear(ZvGetNormal(a, b, VECTOR{0, 1, 0}), {0, 1, 0});
    expectNear(ZvGetNormal(a, b, VECTOR{0, -1, 0}), {0, -1, 0});
    expectNear(ZvGetNormal(a, b, VECTOR{0, 0.5f, 0}), {0, 1, 0});  // not a clear axis
    expectNear(ZvGetNormal(b, a, VECTOR{0, 1, 0}), {0, 1, 0});
    // {0,1,0} x {0,0,1} = {1,0,0} points against the reference {-1,0,0}, so it comes back flipped.
    expectNear(ZvGetNormal(VECTOR{0, 1, 0}, VECTOR{0, 0, 1}, VECTOR{-1, 0, 0}), {-1, 0, 0});
}

TEST(ZvGeometry, RotateByDegrees) {
    struct Case {
        VECTOR p, angles, expected;
    };
    // Angles are in degrees per axis. A z turn takes x to y, an x turn takes y to -z, and a y turn
    // takes x to z.
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 90}, {0, 1, 0}},
        {{0, 1, 0}, {90, 0, 0}, {0, 0, -1}},
        {{1, 0, 0}, {0, 90, 0}, {0, 0, 1}},
        {{1, 0, 0}, {0, 0, 180}, {-1, 0, 0}},
        {{0, 0, 2}, {0, 0, 45}, {0, 0, 2}},
        {{1, 0, 0}, {0, 90, 90}, {0, 0, 1}},  // y first, then z turns nothing left in x/y
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angles.x << "," << c.angles.y << "," << c.angles.z);
        expectNear(ZvRotate(c.p, c.angles), c.expected, 1e-5f);
    }
    // Angles of 0.01 degree or less leave the point exactly as it was.
    const VECTOR p{0.3f, -0.7f, 1.1f};
    // Every angle has a magnitude of at most 0.01, so each axis is skipped and the components
    // compare exactly.
    const VECTOR r = ZvRotate(p, VECTOR{0.005f, -0.01f, 0.01f});
    EXPECT_EQ(r.x, p.x);
    EXPECT_EQ(r.y, p.y);
    EXPECT_EQ(r.z, p.z);
}

TEST(ZvGeometry, Vector5Difference) {
    // For perpendicular unit axes, z holds the cross product's z of 1, the angle is pi/2 and the
    // magnitude is 1.
    const VECTOR5 d = ZvVector5Difference(VECTOR{1, 0, 0}, VECTOR{0, 1, 0});
    EXPECT_NEAR(d.z, 1, 1e-6);
    EXPECT_NEAR(d.angle, 1.5708, 1e-4);
    EXPECT_EQ(d.magnitude, 1);
    // Parallel vectors: angle 0 (rounding must not push acos out of range).
    const VECTOR5 p = ZvVector5Difference(VECTOR{1, 1, 1}, VECTOR{3, 3, 3});
    EXPECT_FALSE(std::isnan(p.angle));
    EXPECT_NEAR(p.angle, 0, 1e-3);
    EXPECT_EQ(p.x, 0);
    // A tiny target stands for {1, 1, 1}.
    const VECTOR5 t = ZvVector5Difference(VECTOR{2, 2, 2}, VECTOR{0.01f, 0, 0});
    EXPECT_NEAR(t.angle, 0, 1e-3);
    EXPECT_NEAR(t.magnitude, std::sqrt(12.0), 1e-5);
}

}  // namespace
