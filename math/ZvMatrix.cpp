/*
 * Keeps 4x4 matrices as flat arrays of 16 floats and quaternions as VECTOR4, changing matrices in
 * place and returning vectors by value. The translate, scale and rotate builders each
 * right-multiply the caller's matrix (a = a X). Because ZvMatMultiplyVec4 computes v M, the matrix
 * held before a call acts on a vector first and the newly appended transform acts after it.
 * Determinant and inverse share one adjugate computation, and the determinant is taken from its
 * cofactors. The quaternion helpers build rotations from an axis or from three angles, combine
 * them with the Hamilton product, apply them to vectors and turn them into matrices with
 * ZvVec4ToMatrix.
 */
#include "math/ZvMatrix.h"

#include <cmath>
#include <cstring>

#include "math/ZvGeometry.h"

namespace {

// a = a b through copies of both operands, so b may alias a.
void multiplyInPlace(float* a, const float* b) {
    float left[16];
    float right[16];
    std::memcpy(left, a, sizeof left);
    std::memcpy(right, b, sizeof right);
    // Each entry of a is written only after all its terms have been read from the copies, so the
    // row-by-row writes never feed into later sums.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            // Row r of the left operand dotted with column c of the right one; when a is the
            // identity, every sum picks out right[4r + c].
            for (int k = 0; k < 4; ++k) sum += left[4 * r + k] * right[4 * k + c];
            a[4 * r + c] = sum;
        }
    }
}

// The adjugate of m (the transposed cofactors), by full cofactor expansion.
void adjugate(const float* m, float* inv) {
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
}

// Expansion along the first row with the cofactors of the adjugate.
float determinantFrom(const float* m, const float* adj) {
    // adj[4], adj[8] and adj[12] hold the cofactors of m[1], m[2] and m[3] because the adjugate is
    // transposed; for the identity this is 1 * 1 + 0 + 0 + 0 = 1.
    return m[0] * adj[0] + m[1] * adj[4] + m[2] * adj[8] + m[3] * adj[12];
}

}  // namespace

float* ZvMatrix16(float* m, float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
                  float m8, float m9, float m10, float m11, float m12, float m13, float m14, float m15) {
    const float v[16] = {m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15};
    std::memcpy(m, v, sizeof v);
    return m;
}

float* ZvMatIdentidty(float* m) {
    return ZvMatrix16(m, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

// memmove rather than memcpy, so dst and src may overlap or be the same array; exactly 16 floats
// are moved.
void ZvMatCopy(float* dst, float* src) { std::memmove(dst, src, 16 * sizeof(float)); }

float (*ZvMatTranspose(float (*src)[4], float (*dst)[4]))[4] {
    // The transpose is built in t first, so a call with dst equal to src never reads an entry that
    // has already been overwritten.
    float t[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) t[i][j] = src[j][i];
    std::memcpy(dst, t, sizeof t);
    return dst;
}

void ZvMat4x4to3x3(float (*src)[4], float (*dst)[3]) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) dst[r][c] = src[r][c];
}

float* ZvMatMultiply(float* a, float* b) {
    multiplyInPlace(a, b);
    return a;
}

float* ZvMatTranslate(float* a, float x, float y, float z) {
    // T is the identity plus x, y, z in T[12], T[13], T[14], so a T reduces to adding each row's
    // fourth entry times the offset to its first three entries. For example, row {1, 0, 0, 0} is
    // unchanged while row {0, 0, 0, 1} becomes {x, y, z, 1}.
    for (int r = 0; r < 4; ++r) {
        const float w = a[4 * r + 3];
        a[4 * r] += w * x;
        a[4 * r + 1] += w * y;
        a[4 * r + 2] += w * z;
    }
    return a;
}

float* ZvMatScale(float* a, float sx, float sy, float sz) {
    // S is diagonal, so a S scales column 0 of a by sx, column 1 by sy and column 2 by sz, and
    // leaves column 3 as it is.
    const float s[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1};
    multiplyInPlace(a, s);
    return a;
}

float* ZvMatRotateLeft(float* a, float angle, float x, float y, float z) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    // The axis-angle rotation matrix laid out row by row; axis (0, 0, 1) with angle pi/2 (c = 0, s
    // = 1) gives the upper 2x2 block {0, -1; 1, 0} and r[10] = 1.
    const float r[16] = {
        t * x * x + c,     t * x * y - s * z, t * x * z + s * y, 0,
        t * x * y + s * z, t * y * y + c,     t * y * z - s * x, 0,
        t * x * z - s * y, t * y * z + s * x, t * z * z + c,     0,
        0,                 0,                 0,                 1,
    };
    multiplyInPlace(a, r);
    return a;
}

float* ZvMatRotateRight(float* a, float angle, float x, float y, float z) {
    // Builds exactly the same product as ZvMatRotateLeft, a = a R.
    return ZvMatRotateLeft(a, angle, x, y, z);
}

VECTOR4 ZvMatMultiplyVec4(float* m, VECTOR4 v) {
    // v is multiplied as a row vector, v M: component c sums v.x, v.y, v.z and v.w times m[c], m[4
    // + c], m[8 + c] and m[12 + c]. A translation in m[12..14] is therefore added in proportion to
    // v.w.
    return VECTOR4{m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
                   m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
                   m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
                   m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

VECTOR ZvMatMultiplyVec3(float* m, VECTOR v) {
    // Works like ZvMatMultiplyVec4 with w taken as 1, so m[12..14] is always added; m[3], m[7],
    // m[11] and m[15] are not read.
    return VECTOR{m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12],
                  m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13],
                  m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14]};
}

float ZvMatDeterminant(float* m) {
    float adj[16];
    adjugate(m, adj);
    return determinantFrom(m, adj);
}

float ZvMatDeterminant4x4(float (*m)[4]) { return ZvMatDeterminant(&m[0][0]); }

bool ZvMatInvert(float* src, float* dst) {
    float adj[16];
    adjugate(src, adj);
    const float d = determinantFrom(src, adj);
    if (d == 0.0f) return false;
    // src is no longer read at this point, so dst may be src. Example: for the diagonal {2, 2, 2,
    // 1}, d is 8 and adj[0] is 4, so dst[0] becomes 0.5.
    for (int i = 0; i < 16; ++i) dst[i] = adj[i] / d;
    return true;
}

bool ZvMatInvert4x4(float (*src)[4], float (*dst)[4]) { return ZvMatInvert(&src[0][0], &dst[0][0]); }

// Negates only the vector part; for a unit quaternion this is the inverse rotation.
VECTOR4 ZvVec4Conjugate(VECTOR4* q) { return VECTOR4{-q->x, -q->y, -q->z, q->w}; }

VECTOR4 ZvVec4Mult(VECTOR4* a, VECTOR4* b) {
    // For pure vector parts (w = 0), the scalar part is minus their dot product and the vector
    // part is their cross product a x b.
    return VECTOR4{a->w * b->x + a->x * b->w + a->y * b->z - a->z * b->y,
                   a->w * b->y + a->y * b->w + a->z * b->x - a->x * b->z,
                   a->w * b->z + a->z * b->w + a->x * b->y - a->y * b->x,
                   a->w * b->w - a->x * b->x - a->y * b->y - a->z * b->z};
}

VECTOR4 ZvVec4ComponentMultiply(VECTOR4 a, VECTOR4 b) { return VECTOR4{a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }

VECTOR4 ZvNormalize4(VECTOR4 v) {
    // A NaN length also fails m > 0, so such a vector is returned unchanged, as the zero vector
    // is.
    const float m = static_cast<float>(std::sqrt(static_cast<double>(ZvDot4(v, v))));
    if (m > 0.0f) return VECTOR4{v.x / m, v.y / m, v.z / m, v.w / m};
    return v;
}

void ZvVec4Normalize(VECTOR4* q) {
    const float m2 = q->w * q->w + q->x * q->x + q->y * q->y + q->z * q->z;
    if (m2 == 0.0f) return;
    // Written as a negated greater-than so that a NaN squared length also returns untouched; a
    // squared length of 1.000005 is left as it is.
    if (!(std::fabs(m2 - 1.0f) > 0.00001f)) return;
    const float m = std::sqrt(m2);
    q->x /= m;
    q->y /= m;
    q->z /= m;
    q->w /= m;
}

VECTOR4 ZvVec4RotateAxis(VECTOR* axis, float angle) {
    // A unit quaternion stores the sine and cosine of half the angle: an angle of pi gives {axis,
    // 0}.
    const float h = angle * 0.5f;
    const VECTOR n = ZvNormalize(*axis);
    const float s = static_cast<float>(std::sin(static_cast<double>(h)));
    const float c = static_cast<float>(std::cos(static_cast<double>(h)));
    return VECTOR4{n.x * s, n.y * s, n.z * s, c};
}

VECTOR4 ZvVec4RotateEuler(float a, float b, float c) {
    // Converts degrees to half-angle radians: 180 becomes about 1.5708.
    const auto half = [](float deg) { return static_cast<float>(deg * 3.1415926 / 180.0 / 2.0); };
    const float ha = half(a), hb = half(b), hc = half(c);
    const float sa = std::sin(ha), ca = std::cos(ha);
    const float sb = std::sin(hb), cb = std::cos(hb);
    const float sc = std::sin(hc), cc = std::cos(hc);
    // With only c nonzero this is {sin(c/2), 0, 0, cos(c/2)}; with only a, the y part is sin(a/2);
    // with only b, the z part is sin(b/2).
    VECTOR4 q{sc * ca * cb - cc * sa * sb, cc * sa * cb + sc * ca * sb, cc * ca * sb - sc * sa * cb,
              cc * ca * cb + sc * sa * sb};
    ZvVec4Normalize(&q);
    return q;
}

VECTOR4 ZvVec4Rotate(VECTOR4* q, VECTOR4* v) {
    VECTOR4 p = *v;
    // The length used here includes v.w, so a nonzero v.w shortens the x, y, z that are rotated; w
    // is dropped afterwards.
    ZvVec4Normalize(&p);
    VECTOR4 r{p.x, p.y, p.z, 0.0f};
    VECTOR4 conjugate = ZvVec4Conjugate(q);
    VECTOR4 rq = ZvVec4Mult(&r, &conjugate);
    VECTOR4 result = ZvVec4Mult(q, &rq);
    // The scalar part of q r q* is 0 in exact arithmetic for a unit q and is forced to 0 here.
    result.w = 0.0f;
    return result;
}

void ZvVec4ToMatrix(VECTOR4* q, float* m) {
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    // The rotation matrix of a unit quaternion, in ZvMatrix16 order; q = {0, 0, 0, 1} gives the
    // identity. q is not normalised first, so a non-unit q gives a matrix that is not a pure
    // rotation.
    ZvMatrix16(m, 1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y), 0,
               2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x), 0,
               2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y), 0,
               0, 0, 0, 1);
}
