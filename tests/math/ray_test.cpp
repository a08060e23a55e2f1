#include <gtest/gtest.h>

#include <cmath>

#include "math/Zv.h"

namespace {

// Triangle in the ground plane; its winding normal (p1 - p0) x (p2 - p0) is {0, -1, 0}.
VECTOR ground[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};

TEST(ZvRayTriangle, PlacedTest) {
    struct Case {
        const char* name;
        VECTOR origin, direction, position;
        float scale;
        VECTOR rotation;
        bool hit;
        float t;  // the distance to {0, -15, -15} on a hit, the ray parameter on a miss
        VECTOR point;
    };
    const Case cases[] = {
        {"straight down inside", {0.2f, 5, 0.2f}, {0, -1, 0}, {}, 1, {}, true, 21.3551f, {0.2f, 0, 0.2f}},
        {"outside the triangle", {2, 5, 2}, {0, -1, 0}, {}, 1, {}, false, 5, {}},
        {"long direction", {0.2f, 5, 0.2f}, {0, -10, 0}, {}, 1, {}, true, 21.3551f, {0.2f, 0, 0.2f}},
        {"behind the origin still hits", {0.2f, -5, 0.2f}, {0, -1, 0}, {}, 1, {}, true, 21.3551f, {0.2f, 0, 0.2f}},
        {"scaled and moved", {12, 5, 21}, {0, -1, 0}, {10, 1, 20}, 4, {}, true, 0, {12, 1, 21}},
        {"angles that cancel place without rotation", {0.2f, 5, 0.2f}, {0, -1, 0}, {}, 1, {30, -30, 0}, true,
         21.3551f, {0.2f, 0, 0.2f}},
        {"rotated by 90 about y moves it away", {0.2f, 5, 0.2f}, {0, -1, 0}, {}, 1, {0, 90, 0}, false, 5, {}},
        {"rotated by 90 about y, hit where it went", {-0.2f, 5, 0.2f}, {0, -1, 0}, {}, 1, {0, 90, 0}, true, 0,
         {-0.2f, 0, 0.2f}},
        {"parallel ray misses", {0.2f, 5, 0.2f}, {1, 0, 0}, {}, 1, {}, false, NAN, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float t = -99;
        VECTOR hit{-7, -7, -7};
        const bool r = ZvCheckCollisionsRayTriangleBB(ground, c.origin, c.direction, c.position, c.scale,
                                                      c.rotation, t, &hit);
        EXPECT_EQ(r, c.hit);
        if (c.hit) {
            EXPECT_NEAR(t, ZvDistance(c.point, ZvVector(0, -15, -15)), 1e-3);
            EXPECT_NEAR(hit.x, c.point.x, 1e-5);
            EXPECT_NEAR(hit.y, c.point.y, 1e-5);
            EXPECT_NEAR(hit.z, c.point.z, 1e-5);
        } else {
            if (std::isnan(c.t)) {
                EXPECT_FALSE(std::isfinite(t));
            } else {
                EXPECT_NEAR(t, c.t, 1e-5);
            }
            EXPECT_EQ(hit.x, -7);  // not written on a miss
        }
    }
    float t = 0;
    EXPECT_TRUE(ZvCheckCollisionsRayTriangleBB(ground, {0.2f, 5, 0.2f}, {0, -1, 0}, {}, 1, {}, t, nullptr));
    EXPECT_NEAR(t, 21.3551f, 1e-3);
}

TEST(ZvRayTriangle, WorldSpaceTestAcceptsOnlyRaysAlongTheNormal) {
    float t = -99;
    VECTOR point{-7, -7, -7};
    VECTOR normal{-7, -7, -7};
    // Upward ray: n . B < 0, rejected before anything is written.
    EXPECT_FALSE(ZvCheckCollisionsRayTriangleGolf(ground, {0.2f, -5, 0.2f}, {0, 1, 0}, t, &point, &normal));
    EXPECT_EQ(t, -99);
    // Downward ray: hit; the point is the origin moved by t along the unit normal.
    EXPECT_TRUE(ZvCheckCollisionsRayTriangleGolf(ground, {0.2f, 5, 0.2f}, {0, -2, 0}, t, &point, &normal));
    EXPECT_NEAR(t, 2.5f, 1e-6);
    EXPECT_NEAR(normal.y, -1, 1e-6);
    EXPECT_NEAR(point.x, 0.2f, 1e-6);
    EXPECT_NEAR(point.y, 2.5f, 1e-6);
    // A miss writes t but neither vector.
    VECTOR untouched{-7, -7, -7};
    EXPECT_FALSE(ZvCheckCollisionsRayTriangleGolf(ground, {3, 5, 3}, {0, -1, 0}, t, &untouched, &untouched));
    EXPECT_NEAR(t, 5, 1e-6);
    EXPECT_EQ(untouched.x, -7);
    // Null output point is allowed.
    EXPECT_TRUE(ZvCheckCollisionsRayTriangleGolf(ground, {0.1f, 1, 0.1f}, {0, -1, 0}, t, nullptr, &normal));
    // A degenerate triangle never hits.
    VECTOR line[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    EXPECT_FALSE(ZvCheckCollisionsRayTriangleGolf(line, {0.5f, 1, 0}, {0, -1, 0}, t, nullptr, &normal));
}

}  // namespace
