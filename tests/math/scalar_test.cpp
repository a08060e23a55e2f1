/*
 * Pins down the scalar helpers: the rand-based random functions, clamps, the angle between
 * headings, the swap family and the two-value raster store. The random tests seed std::srand,
 * record the rand() % 10000 stream, then reseed with the same seed. They then check that each
 * helper consumes one value in call order and maps it by a fixed formula. The raster test relies
 * on state kept between calls, including the global rastera.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "math/Zv.h"

namespace {

TEST(ZvRandom, EachCallConsumesOneRandValueInOrder) {
    constexpr unsigned kSeed = 20240611;
    std::srand(kSeed);
    int raw[400];
    // Only rand() % 10000 is kept, since every helper's result is predicted from that reduced
    // value.
    for (int& r : raw) r = std::rand() % 10000;

    std::srand(kSeed);
    for (int i = 0; i < 400; i += 4) {
        const float p = ZvRandP();
        const float n = ZvRand();
        const float pn = ZvRandPN();
        const int sign = ZvRandSign();
        EXPECT_EQ(p, static_cast<float>(raw[i] / 10000.0));
        // ZvRand and ZvRandPN share the mapping 2*(r/10000 - 0.5), which gives [-1, 1) in steps of
        // 0.0002.
        EXPECT_EQ(n, static_cast<float>(2.0 * (raw[i + 1] / 10000.0 - 0.5)));
        EXPECT_EQ(pn, static_cast<float>(2.0 * (raw[i + 2] / 10000.0 - 0.5)));
        // The sign is -1 for reduced values 0 to 4999 and 1 for 5000 to 9999.
        EXPECT_EQ(sign, raw[i + 3] < 5000 ? -1 : 1);
    }
}

TEST(ZvRandom, RangesAndEndPoints) {
    // Long enough to meet rand() mod 10000 of 0 and of 9999 several times.
    constexpr int kDraws = 200000;
    constexpr unsigned kSeed = 7;
    std::vector<int> raw(kDraws);
    std::srand(kSeed);
    for (int& r : raw) r = std::rand() % 10000;

    std::srand(kSeed);
    int lows = 0, highs = 0;
    for (int i = 0; i < kDraws; ++i) {
        const float n = ZvRand();
        ASSERT_GE(n, -1.0f);
        ASSERT_LT(n, 1.0f);
        if (raw[i] == 0) {
            EXPECT_EQ(n, -1.0f);  // -1 is reached
            ++lows;
        }
        if (raw[i] == 9999) {
            // r = 9999 maps to 2*(0.9999 - 0.5) = 0.9998, so 1 is never reached.
            EXPECT_NEAR(n, 0.9998f, 1e-6);  // the largest value, below 1
            ++highs;
        }
    }
    // Guards that the end-point checks above ran at least once for each end.
    ASSERT_GT(lows, 0);
    ASSERT_GT(highs, 0);

    std::srand(kSeed);
    for (int i = 0; i < kDraws; ++i) {
        const float p = ZvRandP();
        ASSERT_GE(p, 0.0f);
        ASSERT_LT(p, 1.0f);
        if (raw[i] == 0) {
            EXPECT_EQ(p, 0.0f);
        }
    }

    std::srand(kSeed);
    for (int i = 0; i < kDraws; ++i) {
        const int s = ZvRandSign();
        ASSERT_TRUE(s == -1 || s == 1);
        if (raw[i] == 4999) {
            EXPECT_EQ(s, -1);
        }
        if (raw[i] == 5000) {
            EXPECT_EQ(s, 1);
        }
    }
}

TEST(ZvClamp, BoundsAndOrderOfTests) {
    EXPECT_EQ(ZvClampi(5, 0, 5), 5);
    EXPECT_EQ(ZvClampi(-1, 0, 5), 0);
    EXPECT_EQ(ZvClampi(3, 0, 5), 3);
    EXPECT_EQ(ZvClampf(-1.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(ZvClampf(2.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(ZvClampf(0.5f, 0.0f, 1.0f), 0.5f);
    // With lo of 2 above hi of 1, the low test wins and 2 is returned.
    EXPECT_EQ(ZvClampf(0.0f, 2.0f, 1.0f), 2.0f);  // low bound first when lo > hi
}

TEST(ZvAngleDistance, SmallerAngleBetweenHeadings) {
    struct Case {
        float a, b, expected;
    };
    // Each result is the shorter way round the circle. For example, 350 vs 10 gives 20, and 720 vs
    // 0 gives 0.
    const Case cases[] = {
        {350, 10, 20}, {10, 350, 20}, {0, 180, 180}, {-90, 90, 180},
        {720, 0, 0},   {-10, 10, 20}, {45, 46, 1},   {0, 359, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_NEAR(ZvAngleDistance(c.a, c.b), c.expected, 1e-3);
    }
}

TEST(ZvSwap, ValuesRecordsAndStrings) {
    int i1 = 1, i2 = 2;
    ZvSwapi(i1, i2);
    EXPECT_EQ(i1, 2);
    bool b1 = true, b2 = false;
    ZvSwapb(b1, b2);
    EXPECT_FALSE(b1);
    double d1 = 1.5, d2 = 2.5;
    ZvSwapd(d1, d2);
    EXPECT_EQ(d1, 2.5);
    VECTOR5 v1{1, 2, 3, 4, 5}, v2{6, 7, 8, 9, 10};
    ZvSwapv5(v1, v2);
    EXPECT_EQ(v1.magnitude, 10);
    EXPECT_EQ(v2.angle, 4);
    VECTOR4 q1{1, 2, 3, 4}, q2{5, 6, 7, 8};
    ZvSwapv4(q1, q2);
    EXPECT_EQ(q1.w, 8);

    char s1[] = "ab";
    char s2[] = "xy";
    // Characters are exchanged in place, so both buffers must be writable and hold the other
    // string.
    ZvSwaps(s1, s2);
    EXPECT_STREQ(s1, "xy");
    EXPECT_STREQ(s2, "ab");

    // Different lengths: the shorter string's terminator moves across.
    char l1[8] = "abc\n";
    char l2[8] = "x";
    // Only indices 0 to 2 are exchanged: l1 keeps its newline at index 3, and l2 stays terminated
    // there.
    ZvSwaps(l1, l2);
    EXPECT_STREQ(l1, "x");
    EXPECT_STREQ(l2, "abc");
    EXPECT_EQ(l1[3], '\n');  // both hold a terminator at index 3: the walk stops
}

TEST(ZvRaster, KeepsTheLastPair) {
    ZvRasterStore(3.5f, -2.0f);
    ZvRasterStore(1.0f, 2.0f);
    // Only the latest pair is kept; the earlier 3.5 and -2 are overwritten.
    EXPECT_EQ(ZvRasterReturna(), 1.0f);
    EXPECT_EQ(ZvRasterReturnb(), 2.0f);
    // rastera is a global from the header that holds the same first value.
    EXPECT_EQ(rastera, 1.0f);
}

}  // namespace
