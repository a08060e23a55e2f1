/*
 * Checks the member-wise arithmetic, constructors, two-component projections and conversions of
 * VECTOR, VECTOR2, VECTOR4 and VECTOR5 from math/Zv.h. Most checks go through expectVector with
 * EXPECT_FLOAT_EQ. The rounding, division-by-zero and conversion tests compare exactly or classify
 * the float.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "math/Zv.h"

namespace {

// EXPECT_FLOAT_EQ allows four units in the last place and reports each failing component by
// itself.
void expectVector(const VECTOR& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

TEST(ZvVectorOperators, MemberWiseArithmeticOnVector) {
    struct Case {
        std::string name;
        std::function<VECTOR()> op;
        VECTOR expected;
    };
    const VECTOR a{1, 2, 3};
    // Scalars are given as int, float, double and an int variable, so each overload is reached.
    // Compound operators with a vector work per component: {2,4,6} *= {0.5,0.25,2} gives {1,1,12}.
    const std::vector<Case> cases = {
        {"times int", [&] { return a * 2; }, {2, 4, 6}},
        {"times float", [&] { return a * 2.0f; }, {2, 4, 6}},
        {"times double", [&] { return a * 2.0; }, {2, 4, 6}},
        {"times lvalue int", [&] { int s = 3; return a * s; }, {3, 6, 9}},
        {"divided by int", [&] { return a / 2; }, {0.5f, 1, 1.5f}},
        {"divided by double", [&] { return a / 4.0; }, {0.25f, 0.5f, 0.75f}},
        {"plus", [&] { return a + VECTOR{1, 1, 1}; }, {2, 3, 4}},
        {"minus", [&] { return a - VECTOR{3, 2, 1}; }, {-2, 0, 2}},
        {"times-assign vector", [] { VECTOR v{2, 4, 6}; v *= VECTOR{0.5f, 0.25f, 2}; return v; }, {1, 1, 12}},
        {"divide-assign vector", [] { VECTOR v{2, 4, 6}; v /= VECTOR{2, 4, 3}; return v; }, {1, 1, 2}},
        {"times-assign scalar", [] { VECTOR v{2, 4, 6}; v *= 0.5; return v; }, {1, 2, 3}},
        {"divide-assign scalar", [] { VECTOR v{2, 4, 6}; v /= 2; return v; }, {1, 2, 3}},
        {"plus-assign", [] { VECTOR v{2, 4, 6}; v += VECTOR{1, 1, 1}; return v; }, {3, 5, 7}},
        {"minus-assign", [] { VECTOR v{2, 4, 6}; v -= VECTOR{1, 1, 1}; return v; }, {1, 3, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VECTOR r = c.op();
        expectVector(r, c.expected.x, c.expected.y, c.expected.z);
    }
    // Every value case captures a by reference, so this shows none of them changed it.
    expectVector(a, 1, 2, 3);  // value operators leave the operand alone
}

TEST(ZvVectorOperators, DoubleScalarIsRoundedToFloatFirst) {
    const VECTOR v = VECTOR{3, 3, 3} * 0.1;
    // Exact equality asks for the very float that 3.0f * 0.1f gives.
    EXPECT_EQ(v.x, 3.0f * 0.1f);  // the float nearest 0.1, applied in float
}

TEST(ZvVectorOperators, DivisionByZeroFollowsIeee) {
    // The int 0 divisor leads to IEEE float results: 1/0 is +inf, 0/0 is NaN, -1/0 is -inf.
    const VECTOR v = VECTOR{1, 0, -1} / 0;
    EXPECT_TRUE(std::isinf(v.x) && v.x > 0);
    EXPECT_TRUE(std::isnan(v.y));
    EXPECT_TRUE(std::isinf(v.z) && v.z < 0);
}

TEST(ZvVectorOperators, Vector4AndVector2) {
    VECTOR4 a{1, 2, 3, 4};
    // A compound operator returns its left operand, so the reference must be a itself.
    VECTOR4& ref = (a -= ZvOneVector4());
    EXPECT_EQ(&ref, &a);
    EXPECT_FLOAT_EQ(a.x, 0);
    EXPECT_FLOAT_EQ(a.w, 3);
    // a is {0,1,2,3} here, so a * 2 + 1 gives {1,3,5,7}, and halving gives w = 3.5.
    const VECTOR4 b = a * 2 + VECTOR4{1, 1, 1, 1};
    EXPECT_FLOAT_EQ(b.y, 3);
    EXPECT_FLOAT_EQ(b.w, 7);
    const VECTOR4 c = b / 2.0;
    EXPECT_FLOAT_EQ(c.w, 3.5f);
    a += VECTOR4{1, 1, 1, 1};
    a *= 2;
    EXPECT_FLOAT_EQ(a.z, 6);

    VECTOR2 p{1, 2};
    // q = {3,6} - {1,1} = {2,5}. Then p becomes {3,7}, then {2,6}, then {1,3}.
    const VECTOR2 q = p * 3 - VECTOR2{1, 1};
    EXPECT_FLOAT_EQ(q.x, 2);
    EXPECT_FLOAT_EQ(q.y, 5);
    p += q;
    p -= VECTOR2{1, 1};
    p *= 0.5f;
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.y, 3);
}

TEST(ZvVectorOperators, ConstructorsAndProjections) {
    expectVector(ZvVector(1, 2, 3), 1, 2, 3);
    expectVector(ZvZeroVector(), 0, 0, 0);
    expectVector(ZvOneVector(), 1, 1, 1);
    const VECTOR4 one = ZvOneVector4();  // a colour, not the identity quaternion
    EXPECT_EQ(one.x, 1);
    EXPECT_EQ(one.w, 1);
    const VECTOR v{1, 2, 3};
    EXPECT_EQ(v.xy().y, 2);
    EXPECT_EQ(v.xz().y, 3);
    EXPECT_EQ(v.yz().x, 2);
}

TEST(ZvVectorOperators, ConversionsAssignAndReturnTheConvertedValue) {
    // Assigning a VECTOR5 to a VECTOR4 takes x, y, z and the fifth member as w, so w is 7, not
    // 0.5. Widening sets the new members to 0, and narrowing keeps the leading ones.
    VECTOR5 five{1, 0, 0, 0.5f, 7};
    VECTOR4 v4{9, 9, 9, 9};
    const VECTOR4 r4 = (v4 = five);
    EXPECT_EQ(r4.w, 7);
    EXPECT_EQ(v4.x, 1);
    EXPECT_EQ(v4.w, 7);
    VECTOR v3{9, 9, 9};
    const VECTOR r3 = (v3 = five);
    expectVector(r3, 1, 0, 0);
    expectVector(v3, 1, 0, 0);
    VECTOR2 v2{5, 6};
    v3 = v2;
    expectVector(v3, 5, 6, 0);
    VECTOR src{1, 2, 3};
    v4 = src;
    EXPECT_EQ(v4.z, 3);
    EXPECT_EQ(v4.w, 0);
    v2 = v4;
    EXPECT_EQ(v2.y, 2);
    // A braced list still means the record's own members.
    v3 = {7, 8, 9};
    expectVector(v3, 7, 8, 9);
}

}  // namespace
