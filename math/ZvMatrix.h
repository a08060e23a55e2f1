// 4x4 matrices on plain arrays of 16 floats and rotation quaternions.
//
// A matrix is m[0] .. m[15] in the order the graphics library loads it:
// m[12], m[13], m[14] hold a translation and m[0], m[5], m[10] the diagonal
// scale. The product is P[4r + c] = sum over k of A[4r + k] * B[4k + c] with
// A the first operand. Angles of the matrix rotation and of the axis-angle
// quaternion are radians; ZvVec4RotateEuler takes degrees. A quaternion is
// a VECTOR4 with {x, y, z} the vector part and w the scalar part.
#pragma once

#include "math/ZvVector.h"

float* ZvMatrix16(float* m, float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
                  float m8, float m9, float m10, float m11, float m12, float m13, float m14, float m15);
float* ZvMatIdentidty(float* m);
void ZvMatCopy(float* dst, float* src);
// Writes the transpose of src into dst (which may be src) and returns dst.
float (*ZvMatTranspose(float (*src)[4], float (*dst)[4]))[4];
// The upper-left 3x3 block, row by row.
void ZvMat4x4to3x3(float (*src)[4], float (*dst)[3]);
// In place: a = a b (b may be a itself). Returns a.
float* ZvMatMultiply(float* a, float* b);
// In place: a = a T, T the translation by (x, y, z). Returns a.
float* ZvMatTranslate(float* a, float x, float y, float z);
// In place: a = a S, S the scale by (sx, sy, sz). Returns a.
float* ZvMatScale(float* a, float sx, float sy, float sz);
// In place: a = a R, R the rotation by angle (radians) about the axis
// (x, y, z), which is used as given (not normalised). Returns a.
float* ZvMatRotateLeft(float* a, float angle, float x, float y, float z);
float* ZvMatRotateRight(float* a, float angle, float x, float y, float z);
VECTOR4 ZvMatMultiplyVec4(float* m, VECTOR4 v);
// The point transform without the division by w.
VECTOR ZvMatMultiplyVec3(float* m, VECTOR v);
float ZvMatDeterminant(float* m);
float ZvMatDeterminant4x4(float (*m)[4]);
// dst = src^-1. False (and dst untouched) when the determinant is exactly 0.
bool ZvMatInvert(float* src, float* dst);
bool ZvMatInvert4x4(float (*src)[4], float (*dst)[4]);

VECTOR4 ZvVec4Conjugate(VECTOR4* q);
// The Hamilton product a b.
VECTOR4 ZvVec4Mult(VECTOR4* a, VECTOR4* b);
VECTOR4 ZvVec4ComponentMultiply(VECTOR4 a, VECTOR4 b);
// Divided by its length when the length is above 0.
VECTOR4 ZvNormalize4(VECTOR4 v);
// In place: scaled to unit length unless its squared length is 0 or within
// 0.00001 of 1.
void ZvVec4Normalize(VECTOR4* q);
// Rotation by angle (radians) about the axis (normalised here).
VECTOR4 ZvVec4RotateAxis(VECTOR* axis, float angle);
// Rotation from three angles in degrees.
VECTOR4 ZvVec4RotateEuler(float a, float b, float c);
// v rotated by q (v is normalised first, w of the result is 0).
VECTOR4 ZvVec4Rotate(VECTOR4* q, VECTOR4* v);
// The rotation matrix of q into m.
void ZvVec4ToMatrix(VECTOR4* q, float* m);
