/*
 * Exercises the 4x4 matrix and quaternion helpers. Matrices are flat arrays of 16 floats with the
 * translation in members 12 to 14, or float[4][4] row arrays for the transpose, determinant and
 * inverse variants. Several helpers return their destination, so calls nest, as in
 * ZvMatScale(ZvMatIdentidty(s), ...). The tests check the product rule, in-place aliasing,
 * agreement between rotation matrices and quaternion-built ones, inversion round trips, singular
 * input, and quaternion normalisation, products and rotation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "math/Zv.h"

namespace {

// Reports the failing member index so a mismatch can be traced to its row and column.
void expectMatrixNear(const float* a, const float* b, float tol) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], tol) << "member " << i;
}

TEST(ZvMatrix, IdentityScaleTranslate) {
    float m[16], id[16];
    ZvMatIdentidty(id);
    ZvMatrix16(m, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    float copy[16];
    ZvMatCopy(copy, m);
    // Multiplying by identity must leave every member exactly unchanged, hence the zero tolerance.
    ZvMatMultiply(m, id);
    expectMatrixNear(m, copy, 0);

    float s[16];
    ZvMatScale(ZvMatIdentidty(s), 2, 3, 4);
    const float expectedScale[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1};
    expectMatrixNear(s, expectedScale, 0);

    float t[16];
    ZvMatTranslate(ZvMatIdentidty(t), 1, 2, 3);
    EXPECT_EQ(t[12], 1);
    EXPECT_EQ(t[13], 2);
    EXPECT_EQ(t[14], 3);
    EXPECT_EQ(t[15], 1);
    // A second translate adds onto the first rather than overwriting members 12 to 14: 1+1 = 2 and
    // 3+3 = 6.
    ZvMatTranslate(t, 1, 2, 3);
    EXPECT_EQ(t[12], 2);
    EXPECT_EQ(t[14], 6);
    // The point is taken with w of 1, so {1,1,1} moves by the accumulated {2,4,6} to {3,5,7}.
    const VECTOR p = ZvMatMultiplyVec3(t, VECTOR{1, 1, 1});
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.z, 7);
    const VECTOR4 q = ZvMatMultiplyVec4(t, VECTOR4{1, 1, 1, 0});  // a direction is not moved
    EXPECT_EQ(q.x, 1);
    EXPECT_EQ(q.w, 0);
}

TEST(ZvMatrix, ProductRuleAndSelfProduct) {
    float a[16], b[16];
    ZvMatrix16(a, 1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    ZvMatrix16(b, 1, 0, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    ZvMatMultiply(a, b);  // P[0] = 1*1 + 2*3, P[1] = 1*0 + 2*1
    EXPECT_EQ(a[0], 7);
    EXPECT_EQ(a[1], 2);
    // Squaring a matrix in place uses the original values throughout.
    float m[16], expected[16], other[16];
    ZvMatrix16(m, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    ZvMatCopy(expected, m);
    ZvMatCopy(other, m);
    ZvMatMultiply(expected, other);
    // Passing the same array twice aliases source and destination. The result must still equal the
    // product computed from separate copies.
    ZvMatMultiply(m, m);
    expectMatrixNear(m, expected, 0);
}

TEST(ZvMatrix, RotationMatchesTheQuaternionMatrix) {
    struct Case {
        float angle, x, y, z;
    };
    const Case cases[] = {{1.5707963f, 0, 0, 1}, {0.3f, 0, 1, 0}, {2.0f, 0.6f, 0, 0.8f}, {-1.0f, 1, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        float r[16], fromQuat[16];
        // For each unit axis and angle in radians, the rotation matrix must match the one built
        // from the quaternion within 1e-6. Starting from identity, the left and right helpers must
        // agree exactly.
        ZvMatRotateLeft(ZvMatIdentidty(r), c.angle, c.x, c.y, c.z);
        VECTOR axis{c.x, c.y, c.z};
        VECTOR4 q = ZvVec4RotateAxis(&axis, c.angle);
        ZvVec4ToMatrix(&q, fromQuat);
        expectMatrixNear(r, fromQuat, 1e-6f);
        float r2[16];
        ZvMatRotateRight(ZvMatIdentidty(r2), c.angle, c.x, c.y, c.z);
        expectMatrixNear(r, r2, 0);
    }
}

TEST(ZvMatrix, InverseRoundTripAndSingularMatrix) {
    float m[16];
    ZvMatIdentidty(m);
    ZvMatTranslate(m, 3, -2, 5);
    ZvMatRotateLeft(m, 0.7f, 0.6f, 0, 0.8f);
    ZvMatScale(m, 2, 0.5f, 3);
    // Rotation has determinant 1 and translation leaves it unchanged, so only the scale counts: 2
    // * 0.5 * 3 = 3.
    EXPECT_NEAR(ZvMatDeterminant(m), 3.0f, 1e-5);
    float inv[16];
    ASSERT_TRUE(ZvMatInvert(m, inv));
    float product[16], id[16];
    ZvMatCopy(product, m);
    // m times its inverse must come back to identity within 1e-5.
    ZvMatMultiply(product, inv);
    expectMatrixNear(product, ZvMatIdentidty(id), 1e-5f);

    float rows[4][4], rowsInv[4][4];
    // The bytes are copied as they are, so rows[i][j] is member 4*i + j. The row-array inverse
    // must then equal the flat one exactly.
    std::memcpy(rows, m, sizeof rows);
    EXPECT_NEAR(ZvMatDeterminant4x4(rows), 3.0f, 1e-5);
    ASSERT_TRUE(ZvMatInvert4x4(rows, rowsInv));
    expectMatrixNear(&rowsInv[0][0], inv, 0);

    // A zero row: no inverse, destination untouched.
    float singular[16];
    // Members 4 to 7 are zero, so the determinant is exactly 0.
    ZvMatrix16(singular, 1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 1, 2, 3);
    float dst[16];
    for (float& v : dst) v = 42;
    EXPECT_EQ(ZvMatDeterminant(singular), 0);
    // On failure the call returns false and every destination member keeps the 42 sentinel.
    EXPECT_FALSE(ZvMatInvert(singular, dst));
    for (float v : dst) EXPECT_EQ(v, 42);
}

TEST(ZvMatrix, TransposeAndUpperBlock) {
    float rows[4][4], out[4][4];
    for (int i = 0; i < 16; ++i) (&rows[0][0])[i] = static_cast<float>(i);
    // The call returns its output array. Member 4 (rows[1][0]) lands at out[0][1], and rows[2][3]
    // = 11 lands at out[3][2].
    EXPECT_EQ(ZvMatTranspose(rows, out), out);
    EXPECT_EQ(out[0][1], 4);
    EXPECT_EQ(out[3][2], 11);
    // Source and destination alias here, yet the result must still be a true transpose, so no
    // value may be overwritten before it is read.
    ZvMatTranspose(rows, rows);  // in place
    EXPECT_EQ(rows[0][1], 4);
    EXPECT_EQ(rows[1][0], 1);
    float block[3][3];
    // Takes the upper-left 3x3 of the transposed matrix: out[0][2] is 8 and out[2][1] is 6.
    ZvMat4x4to3x3(out, block);
    EXPECT_EQ(block[0][0], 0);
    EXPECT_EQ(block[0][2], 8);
    EXPECT_EQ(block[2][1], 6);
}

TEST(ZvQuaternion, NormalizeAndProducts) {
    VECTOR4 nearUnit{0, 0, 0, 1.000001f};
    // A length within rounding of 1 is left untouched, so w stays 1.000001 rather than being
    // divided back to 1.
    ZvVec4Normalize(&nearUnit);
    EXPECT_EQ(nearUnit.w, 1.000001f);
    VECTOR4 two{0, 0, 0, 2};
    ZvVec4Normalize(&two);
    EXPECT_EQ(two.w, 1);
    VECTOR4 zero{0, 0, 0, 0};
    // A zero quaternion stays zero instead of producing NaN.
    ZvVec4Normalize(&zero);
    EXPECT_EQ(zero.w, 0);
    const VECTOR4 n = ZvNormalize4(VECTOR4{0, 3, 0, 4});
    EXPECT_FLOAT_EQ(n.y, 0.6f);
    EXPECT_EQ(ZvNormalize4(VECTOR4{0, 0, 0, 0}).x, 0);

    VECTOR4 q{1, 2, 3, 4};
    const VECTOR4 c = ZvVec4Conjugate(&q);
    EXPECT_EQ(c.x, -1);
    EXPECT_EQ(c.w, 4);
    VECTOR4 id{0, 0, 0, 1};
    // Multiplying by the identity quaternion {0,0,0,1} returns q unchanged.
    const VECTOR4 p = ZvVec4Mult(&q, &id);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.w, 4);
    VECTOR4 i{1, 0, 0, 0}, j{0, 1, 0, 0};
    const VECTOR4 k = ZvVec4Mult(&i, &j);  // i j = k
    EXPECT_EQ(k.z, 1);
    EXPECT_EQ(k.w, 0);
    // Multiplies member by member, not as a quaternion product: 3*2 = 6 and 4*0.5 = 2.
    const VECTOR4 m = ZvVec4ComponentMultiply(q, VECTOR4{2, 2, 2, 0.5f});
    EXPECT_EQ(m.z, 6);
    EXPECT_EQ(m.w, 2);
}

TEST(ZvQuaternion, Rotations) {
    const VECTOR4 e = ZvVec4RotateEuler(0, 0, 0);
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.w, 1);
    VECTOR axis{0, 2, 0};
    // The axis {0,2,0} is not unit length, yet y comes out as 1, so the axis is normalised.
    // sin(pi/2) gives y of 1 and cos(pi/2) gives w of 0.
    const VECTOR4 half = ZvVec4RotateAxis(&axis, 3.14159265f);
    EXPECT_NEAR(half.x, 0, 1e-6);
    EXPECT_NEAR(half.y, 1, 1e-6);
    EXPECT_NEAR(half.w, 0, 1e-6);
    // A quarter turn about z takes x to y.
    VECTOR zAxis{0, 0, 1};
    VECTOR4 quarter = ZvVec4RotateAxis(&zAxis, 1.5707963f);
    VECTOR4 v{1, 0, 0, 0};
    const VECTOR4 r = ZvVec4Rotate(&quarter, &v);
    EXPECT_NEAR(r.x, 0, 1e-6);
    EXPECT_NEAR(r.y, 1, 1e-6);
    EXPECT_EQ(r.w, 0);
    // Euler angles in degrees: a single angle is a rotation about one axis.
    const VECTOR4 ez = ZvVec4RotateEuler(0, 0, 90);
    // The sign of the vector part depends on convention, so magnitudes are summed. A 90 degree
    // turn gives sqrt(0.5) in one member and in w.
    EXPECT_NEAR(std::fabs(ez.x) + std::fabs(ez.y) + std::fabs(ez.z), std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(ez.w, std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(ZvDot4(ez, ez), 1, 1e-6);
}

}  // namespace
