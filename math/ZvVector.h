// Vector records of the numeric library and their arithmetic operators.
//
// The records are plain aggregates (no constructors, trivially copyable, no
// padding) so that they can be read from and written to binary files and
// arrays as they are. All arithmetic is single precision, member by member,
// in the order x, y, z, w. A scalar operand of any arithmetic type (float,
// double, int, ...) is converted to float first and then applied to each
// member, so multiplying by the double 0.1 multiplies by the float nearest to
// 0.1.
#pragma once

#include <cstdint>
#include <type_traits>

template <typename S>
concept ZvScalar = std::is_arithmetic_v<std::remove_cvref_t<S>> &&
                   !std::is_same_v<std::remove_cvref_t<S>, bool>;

struct VECTOR;
struct VECTOR2;
struct VECTOR4;
struct VECTOR5;

// 2D point or direction.
struct VECTOR2 {
    float x;
    float y;

    template <ZvScalar S>
    VECTOR2 operator*(const S& s) const {
        const float f = static_cast<float>(s);
        return VECTOR2{x * f, y * f};
    }
    VECTOR2 operator+(const VECTOR2& b) const { return VECTOR2{x + b.x, y + b.y}; }
    VECTOR2 operator-(const VECTOR2& b) const { return VECTOR2{x - b.x, y - b.y}; }

    template <ZvScalar S>
    VECTOR2& operator*=(const S& s) {
        const float f = static_cast<float>(s);
        x *= f;
        y *= f;
        return *this;
    }
    VECTOR2& operator+=(const VECTOR2& b) {
        x += b.x;
        y += b.y;
        return *this;
    }
    VECTOR2& operator-=(const VECTOR2& b) {
        x -= b.x;
        y -= b.y;
        return *this;
    }

    // Conversions: assign {x, y} of the source and return the new value.
    // The parameters are non-const references on purpose: braced lists such
    // as `v = {1, 2}` then pick the ordinary copy assignment unambiguously.
    VECTOR2 operator=(VECTOR& v);
    VECTOR2 operator=(VECTOR4& v);
    VECTOR2 operator=(VECTOR5& v);
};

// 3D point or direction; y is the vertical axis.
struct VECTOR {
    float x;
    float y;
    float z;

    VECTOR2 xy() const { return VECTOR2{x, y}; }
    VECTOR2 xz() const { return VECTOR2{x, z}; }
    VECTOR2 yz() const { return VECTOR2{y, z}; }

    template <ZvScalar S>
    VECTOR operator*(const S& s) const {
        const float f = static_cast<float>(s);
        return VECTOR{x * f, y * f, z * f};
    }
    template <ZvScalar S>
    VECTOR operator/(const S& s) const {
        const float f = static_cast<float>(s);
        return VECTOR{x / f, y / f, z / f};
    }
    VECTOR operator+(const VECTOR& b) const { return VECTOR{x + b.x, y + b.y, z + b.z}; }
    VECTOR operator-(const VECTOR& b) const { return VECTOR{x - b.x, y - b.y, z - b.z}; }

    template <ZvScalar S>
    VECTOR& operator*=(const S& s) {
        const float f = static_cast<float>(s);
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }
    template <ZvScalar S>
    VECTOR& operator/=(const S& s) {
        const float f = static_cast<float>(s);
        x /= f;
        y /= f;
        z /= f;
        return *this;
    }
    // Member-by-member product and quotient.
    VECTOR& operator*=(const VECTOR& b) {
        x *= b.x;
        y *= b.y;
        z *= b.z;
        return *this;
    }
    VECTOR& operator/=(const VECTOR& b) {
        x /= b.x;
        y /= b.y;
        z /= b.z;
        return *this;
    }
    VECTOR& operator+=(const VECTOR& b) {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    VECTOR& operator-=(const VECTOR& b) {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }

    // Conversions (see VECTOR2): {x, y, 0}, {x, y, z} dropping w, and
    // {x, y, z} dropping angle and magnitude.
    VECTOR operator=(VECTOR2& v);
    VECTOR operator=(VECTOR4& v);
    VECTOR operator=(VECTOR5& v);
};

// A point with a fourth member, a colour (r, g, b, a) or a rotation
// quaternion ({x, y, z} vector part, w scalar part).
struct VECTOR4 {
    float x;
    float y;
    float z;
    float w;

    template <ZvScalar S>
    VECTOR4 operator*(const S& s) const {
        const float f = static_cast<float>(s);
        return VECTOR4{x * f, y * f, z * f, w * f};
    }
    template <ZvScalar S>
    VECTOR4 operator/(const S& s) const {
        const float f = static_cast<float>(s);
        return VECTOR4{x / f, y / f, z / f, w / f};
    }
    VECTOR4 operator+(const VECTOR4& b) const { return VECTOR4{x + b.x, y + b.y, z + b.z, w + b.w}; }
    VECTOR4 operator-(const VECTOR4& b) const { return VECTOR4{x - b.x, y - b.y, z - b.z, w - b.w}; }

    template <ZvScalar S>
    VECTOR4& operator*=(const S& s) {
        const float f = static_cast<float>(s);
        x *= f;
        y *= f;
        z *= f;
        w *= f;
        return *this;
    }
    VECTOR4& operator+=(const VECTOR4& b) {
        x += b.x;
        y += b.y;
        z += b.z;
        w += b.w;
        return *this;
    }
    VECTOR4& operator-=(const VECTOR4& b) {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        w -= b.w;
        return *this;
    }

    // Conversions (see VECTOR2): {x, y, 0, 0}, {x, y, z, 0}, and
    // {x, y, z, magnitude} (the angle is dropped).
    VECTOR4 operator=(VECTOR2& v);
    VECTOR4 operator=(VECTOR& v);
    VECTOR4 operator=(VECTOR5& v);
};

// Result of ZvVector5Difference: unit rotation axis, angle (radians), length.
struct VECTOR5 {
    float x;
    float y;
    float z;
    float angle;
    float magnitude;
};

// Compact integer point.
struct VECTORSHORT {
    std::int16_t x;
    std::int16_t y;
    std::int16_t z;
};

static_assert(sizeof(VECTOR2) == 8 && std::is_trivially_copyable_v<VECTOR2>);
static_assert(sizeof(VECTOR) == 12 && std::is_trivially_copyable_v<VECTOR>);
static_assert(sizeof(VECTOR4) == 16 && std::is_trivially_copyable_v<VECTOR4>);
static_assert(sizeof(VECTOR5) == 20 && std::is_trivially_copyable_v<VECTOR5>);
static_assert(sizeof(VECTORSHORT) == 6 && std::is_trivially_copyable_v<VECTORSHORT>);
static_assert(std::is_aggregate_v<VECTOR> && std::is_standard_layout_v<VECTOR>);

inline VECTOR2 VECTOR2::operator=(VECTOR& v) { return *this = VECTOR2{v.x, v.y}; }
inline VECTOR2 VECTOR2::operator=(VECTOR4& v) { return *this = VECTOR2{v.x, v.y}; }
inline VECTOR2 VECTOR2::operator=(VECTOR5& v) { return *this = VECTOR2{v.x, v.y}; }
inline VECTOR VECTOR::operator=(VECTOR2& v) { return *this = VECTOR{v.x, v.y, 0.0f}; }
inline VECTOR VECTOR::operator=(VECTOR4& v) { return *this = VECTOR{v.x, v.y, v.z}; }
inline VECTOR VECTOR::operator=(VECTOR5& v) { return *this = VECTOR{v.x, v.y, v.z}; }
inline VECTOR4 VECTOR4::operator=(VECTOR2& v) { return *this = VECTOR4{v.x, v.y, 0.0f, 0.0f}; }
inline VECTOR4 VECTOR4::operator=(VECTOR& v) { return *this = VECTOR4{v.x, v.y, v.z, 0.0f}; }
inline VECTOR4 VECTOR4::operator=(VECTOR5& v) { return *this = VECTOR4{v.x, v.y, v.z, v.magnitude}; }

// Constructors.
inline VECTOR ZvVector(float x, float y, float z) { return VECTOR{x, y, z}; }
inline VECTOR2 ZvVector2(float x, float y) { return VECTOR2{x, y}; }
inline VECTOR4 ZvVector4(float x, float y, float z, float w) { return VECTOR4{x, y, z, w}; }
inline VECTOR ZvZeroVector() { return VECTOR{0.0f, 0.0f, 0.0f}; }
inline VECTOR2 ZvZeroVector2() { return VECTOR2{0.0f, 0.0f}; }
inline VECTOR4 ZvZeroVector4() { return VECTOR4{0.0f, 0.0f, 0.0f, 0.0f}; }
inline VECTOR ZvOneVector() { return VECTOR{1.0f, 1.0f, 1.0f}; }
// All four members 1: a colour, not the identity quaternion.
inline VECTOR4 ZvOneVector4() { return VECTOR4{1.0f, 1.0f, 1.0f, 1.0f}; }
