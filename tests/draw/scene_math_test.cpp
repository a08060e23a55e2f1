// The scene's geometry decisions: flag atlas cells, pole widths, the fly-by clock and paths,
// splash shapes, the ball's roll and shadow, club models, the aiming wedge and arc, the mini-map
// mapping, the power meter and the wind arrow.
#include <gtest/gtest.h>

#include <cmath>

#include "view/draw/scene_math.h"

using namespace view::draw;

// The atlas cells are 64/512 of the texture on a side. Holes 1 to 7 run down column 0 in rows 0 to
// 6, and hole 8 gets vTop -64/512, one row above the top edge, which texture wrapping takes to the
// last row. Hole 9 starts column 128/512, so each column holds eight holes. u1 and u2 lie one and
// two cells right of u0, so a flag spans two cells across.
TEST(FlagAtlas, HolesMapToTheirColumnAndRowWithTheLastRowReachedByWrapping) {
  const struct {
    int hole;
    float u0, vTop, vBottom;
  } cases[] = {
      {1, 0, 0, 64 / 512.f},          {7, 0, 6 * 64 / 512.f, 7 * 64 / 512.f},
      {8, 0, -64 / 512.f, 0},         {9, 128 / 512.f, 0, 64 / 512.f},
      {16, 128 / 512.f, -64 / 512.f, 0}, {17, 256 / 512.f, 0, 64 / 512.f},
      {18, 256 / 512.f, 64 / 512.f, 128 / 512.f},
  };
  for (const auto& c : cases) {
    const FlagCell f = flagAtlasCell(c.hole, 1);
    EXPECT_FLOAT_EQ(f.u0, c.u0) << c.hole;
    EXPECT_FLOAT_EQ(f.u1, c.u0 + 64 / 512.f) << c.hole;
    EXPECT_FLOAT_EQ(f.u2, c.u0 + 128 / 512.f) << c.hole;
    EXPECT_FLOAT_EQ(f.vTop, c.vTop) << c.hole;
    EXPECT_FLOAT_EQ(f.vBottom, c.vBottom) << c.hole;
    EXPECT_FLOAT_EQ(f.vMid, (f.vTop + f.vBottom) / 2) << c.hole;
  }
  // A second argument of 99 instead of 1 moves hole 5 to u0 0.5, and vMid becomes 160/512, the
  // middle of row 2.
  const FlagCell practice = flagAtlasCell(5, 99);
  EXPECT_FLOAT_EQ(practice.u0, 0.5f);
  EXPECT_FLOAT_EQ(practice.vMid, 160 / 512.f);
}

// The two ends give 1.008 at zero and 2.608 at the full length of 400, a rise of 1.6. A true third
// argument forces 1. A length of 0 also gives 1 rather than dividing by zero.
TEST(FlagAtlas, PoleWidensWithDistanceAndStaysFiniteOnAHoleWithoutLength) {
  EXPECT_NEAR(poleScale(0, 400, false), 1.008f, 1e-5);
  EXPECT_NEAR(poleScale(400, 400, false), 2.608f, 1e-5);
  EXPECT_FLOAT_EQ(poleScale(300, 400, true), 1);
  EXPECT_FLOAT_EQ(poleScale(300, 0, false), 1);
}

// Below 5 the clock gains the whole step (1 + 0.1 = 1.1). From 5.0 it gains two thirds of 0.03,
// which is 0.02. At 5.3 it gains one third, 0.01.
TEST(FlyBy, ClockSlowsPastFiveAndStandsPastFiveAndAHalf) {
  EXPECT_DOUBLE_EQ(flyByClock(1, 0.1), 1.1);
  EXPECT_NEAR(flyByClock(5.0, 0.03), 5.02, 1e-9);   // two thirds
  EXPECT_NEAR(flyByClock(5.3, 0.03), 5.31, 1e-9);   // one third
  // 1000 steps of 1/63 second, about 15.9 seconds in all, must leave the clock within a single
  // step of 5.5.
  double t = 5.5;
  for (int k = 0; k < 1000; ++k) t = flyByClock(t, 1.0 / 63);
  EXPECT_LT(t, 5.5 + 1.0 / 63);
}

// Start and hole both sit at y 10, so the first frame is 5 above them, looking with pitch 180. At
// the end of the path the camera stands over the tee's x and z at height 140.
TEST(FlyBy, PlainPathRisesFromTheGreenAndEndsOverTheTee) {
  FlyByInput in;
  in.start = ZvVector(100, 10, 0);
  in.end = ZvVector(0, 20, 300);
  in.tee = in.end;
  in.hole = ZvVector(90, 10, 0);
  double t = 0;
  FlyByCamera c = flyByStep(in, t, 0);
  EXPECT_FLOAT_EQ(c.position.y, 15);
  EXPECT_FLOAT_EQ(c.pitch, 180);
  // Setting the clock to kFlyByPath puts the camera at the end of the path.
  t = kFlyByPath;
  c = flyByStep(in, t, 0);
  EXPECT_NEAR(c.position.x, 0, 1e-3);
  EXPECT_NEAR(c.position.z, 300, 1e-3);
  EXPECT_NEAR(c.position.y, 125 + 15, 1e-2);
}

// At clock 5.5 the overhead view stands at height 670 over a hole with levelYards 600, looking
// straight down. The green view with greenTheta 90 puts the camera 23 beyond the hole in x (10 to
// 33) and 10 above it (5 to 15), heading 90.
TEST(FlyBy, OverheadViewIsCappedAndGreenViewOrbitsTheHole) {
  FlyByInput in;
  in.hole = ZvVector(10, 5, 20);
  in.levelYards = 600;
  in.overhead = true;
  double t = 5.5;
  EXPECT_FLOAT_EQ(flyByStep(in, t, 0).position.y, 670);
  EXPECT_FLOAT_EQ(flyByStep(in, t, 0).pitch, -90);
  in.overhead = false;
  in.green = true;
  in.greenTheta = 90;
  const FlyByCamera c = flyByStep(in, t, 0);
  EXPECT_NEAR(c.position.x, 33, 1e-2);
  EXPECT_NEAR(c.position.y, 15, 1e-4);
  EXPECT_NEAR(c.heading, 90, 0.01);
}

// Rows whose first two entries are zero count as absent even with a nonzero third, so no markers
// gives 6 waypoints. Each present marker adds two more, one out and one back, so two markers give
// 10. The points come out negated or reordered: the tee's x of 1 becomes -1, and marker (10, 11,
// 12) appears as (10, 12, 11).
TEST(FlyBy, MarkerPathVisitsPresentMarkersOutAndBack) {
  const float none[3][3] = {{0, 0, 1.0f}, {0, 0, 0}, {0, 0, 0.5f}};
  EXPECT_EQ(markerWaypoints(ZvVector(1, 2, 3), ZvVector(4, 5, 6), none).size(), 6u);
  const float two[3][3] = {{7, 8, 9}, {0, 0, 0}, {10, 11, 12}};
  const std::vector<VECTOR> w = markerWaypoints(ZvVector(1, 2, 3), ZvVector(4, 5, 6), two);
  ASSERT_EQ(w.size(), 10u);
  EXPECT_FLOAT_EQ(w[0].x, -1);
  EXPECT_FLOAT_EQ(w[1].x, 10);  // marker 2 first on the way out: (a, c, b)
  EXPECT_FLOAT_EQ(w[1].y, 12);
  EXPECT_FLOAT_EQ(w[1].z, 11);
  EXPECT_FLOAT_EQ(w[2].x, 7);
  EXPECT_FLOAT_EQ(w[3].z, -6);
  EXPECT_FLOAT_EQ(w[4].z, -7);
  EXPECT_FLOAT_EQ(w[5].x, 7);  // marker 0 first on the way back
  // The marker camera ends standing on the last waypoint.
  FlyByInput in;
  // 5000 steps of 1/63 second run far past the path. The clock must settle at 9/10 of kFlyByPath
  // and stop there.
  in.tee = ZvVector(1, 2, 3);
  in.hole = ZvVector(4, 5, 60);
  in.markers = two;
  in.markersMode = true;
  double t = 0;
  for (int k = 0; k < 5000; ++k) flyByStep(in, t, 1.0 / 63);
  EXPECT_NEAR(t, 9 * kFlyByPath / 10, 1e-6);
}

// Sand at timer 0.5 and scale 2 gives alpha 0.75 and a half width of 1.25, with its upper edge at
// minus the half width. Grass at 0.25 is a quarter as wide. Water's upper edge is 0.1045 at timers
// 0 and 0.7 but -0.9 at 0.35, so it moves away and comes back over the timer.
TEST(Splashes, SizesAndFadeFollowTheTimer) {
  const SplashShape sand = splashShape(SplashKind::Sand, 0.5f, 2);
  EXPECT_FLOAT_EQ(sand.alpha, 0.75f);
  EXPECT_FLOAT_EQ(sand.halfWidth, 2 * 0.625f);
  EXPECT_FLOAT_EQ(sand.upper, -sand.halfWidth);
  EXPECT_FLOAT_EQ(splashShape(SplashKind::Grass, 0.25f, 2).halfWidth, 2 * 0.625f / 4);
  EXPECT_NEAR(splashShape(SplashKind::Water, 0.7f, 1).upper, 0.1045f, 1e-5);
  EXPECT_NEAR(splashShape(SplashKind::Water, 0.35f, 1).upper, -0.9f, 1e-5);
  EXPECT_NEAR(splashShape(SplashKind::Water, 0, 1).upper, 0.1045f, 1e-5);
}

TEST(Ball, StandingBallKeepsAFiniteAxis) {
  // With a zero first vector, the last argument (0, 0, 1) stays the axis and the angle stays at
  // the fifth argument, 10, with no NaN from normalising.
  const BallRoll still = ballRoll(ZvVector(0, 0, 0), 0.5f, 0, 0, 10, ZvVector(0, 0, 1));
  EXPECT_TRUE(std::isfinite(still.axis.x) && std::isfinite(still.axis.y) && std::isfinite(still.axis.z));
  EXPECT_FLOAT_EQ(still.axis.z, 1);
  EXPECT_FLOAT_EQ(still.angle, 10);
  // For motion (3, 0, 4), of length 5, the axis is (-4/5, 0, 3/5). It lies in the ground plane at
  // right angles to the motion.
  const BallRoll moving = ballRoll(ZvVector(3, 0, 4), 0, 0, 0, 0, ZvVector(1, 0, 0));
  EXPECT_NEAR(moving.axis.x, -0.8f, 1e-6);
  EXPECT_NEAR(moving.axis.z, 0.6f, 1e-6);
  EXPECT_NEAR(moving.angle, 4.2f, 1e-5);
}

// On the ground the shadow has scale about 0.27 and alpha 0.94. Just under 4 units up it has
// shrunk to about half, 0.135. At 4 it is gone. A true second argument hides it even at height 1.
TEST(Ball, ShadowShrinksAndFadesAndVanishesAtFourUnits) {
  EXPECT_NEAR(ballShadow(0, false).scale, 0.27027f, 1e-4);
  EXPECT_NEAR(ballShadow(0, false).alpha, 0.94f, 1e-6);
  EXPECT_NEAR(ballShadow(3.999f, false).scale, 0.135f, 1e-3);
  EXPECT_FALSE(ballShadow(4, false).drawn);
  EXPECT_FALSE(ballShadow(1, true).drawn);
}

// Kind 1 at 315 or 330 yards swaps texture 12 for 53 on model 0, and at 250 it keeps the texture.
// Kind 2 at 140 uses model 2, but 141 drops to model 1. Kind 2's swap target depends on yards: 140
// gives 48, 40 gives 49, 30 gives 50, and 100 gives no swap. Kind 0 has no model (-1). swapTo is
// checked only where a swap happens.
TEST(Golfer, ClubModelsAndTextureSwapsByKindAndYards) {
  const struct {
    int kind, yards, model, from, to;
  } cases[] = {{1, 330, 0, 12, 53}, {1, 315, 0, 12, 53}, {1, 250, 0, 0, 0}, {2, 140, 2, 4, 48}, {2, 141, 1, 0, 0},
               {2, 40, 2, 4, 49},   {2, 30, 2, 4, 50},   {2, 100, 2, 0, 0}, {3, 60, 3, 4, 51},  {3, 30, 3, 0, 0},
               {0, 100, -1, 0, 0}};
  for (const auto& c : cases) {
    const ClubModelChoice m = clubModelFor(c.kind, c.yards);
    EXPECT_EQ(m.model, c.model) << c.kind << "/" << c.yards;
    EXPECT_EQ(m.swapFrom, c.from) << c.kind << "/" << c.yards;
    if (c.from) {
      EXPECT_EQ(m.swapTo, c.to) << c.kind << "/" << c.yards;
    }
  }
}

TEST(AimingWedge, PlainShotIsGreyAndSandIsShortestAndWidest) {
  const AimWedge plain = aimingWedge(5, 100, 20, 1, 0, 0, 0, 0, 0.6f);
  EXPECT_FLOAT_EQ(plain.ball.a, 0.75f);
  EXPECT_FLOAT_EQ(plain.left.a, 0.5f);
  EXPECT_FLOAT_EQ(plain.left.r, 0.5f);
  EXPECT_FLOAT_EQ(plain.right.b, 0.5f);
  // With a first argument of 5, L = 9/2.25 + 7 = 11 and H = 9/4 + 3 = 5.25. The last argument,
  // 0.6, scales both, so an edge reaches 6.6 across and -3.15 in y.
  const float L = (14 - 5) / 2.25f + 7, H = (14 - 5) / 4.0f + 3;
  EXPECT_NEAR(plain.left.y, -H * 0.6f, 1e-5);
  EXPECT_NEAR(std::hypot(plain.left.x, plain.left.z), L * 0.6f, 1e-3);
  // A fourth argument of 3 shortens the wedge to 0.68 of its length (about 4.49) and opens each
  // edge to about 7.7 degrees off the axis.
  const AimWedge sand = aimingWedge(5, 100, 20, 3, 0, 0, 0, 0, 0.6f);
  EXPECT_NEAR(std::hypot(sand.left.x, sand.left.z), L * 0.68f * 0.6f, 1e-3);
  const float halfAngle = std::atan2(-sand.left.x, sand.left.z) * 180 / 3.1415f;
  EXPECT_NEAR(std::fabs(halfAngle), 7.7f, 1e-2);
  // Draw colours the right edge, backspin lowers the ball's alpha, loft tints the slivers.
  const AimWedge shaped = aimingWedge(5, 100, 20, 1, 0, 2, -0.2f, -0.5f, 0.6f);
  EXPECT_FLOAT_EQ(shaped.right.r, 0.7f);
  EXPECT_FLOAT_EQ(shaped.left.r, 0.3f);
  EXPECT_LT(shaped.ball.a, 0.75f);
  EXPECT_FLOAT_EQ(shaped.sliverColour[1], 1.0f);
}

// The arc's vertices come in quads of four and are white when the shape arguments are zero.
// Heights and reaches are measured as -v minus the ball's position, because the vertices are
// negated.
TEST(AimArc, PlainArcFromTheGreenIsWhiteAndReachesTheClubsYards) {
  const VECTOR ball = ZvVector(10, 2, 20);
  const std::vector<ArcVertex> arc = aimArc(ball, 0, 100, 30, 2, 0, 0, 0);
  ASSERT_FALSE(arc.empty());
  ASSERT_EQ(arc.size() % 4, 0u);
  for (const ArcVertex& v : arc) {
    EXPECT_FLOAT_EQ(v.r, 1);
    EXPECT_FLOAT_EQ(v.g, 1);
  }
  float highest = 0, farthest = 0;
  for (const ArcVertex& v : arc) {
    highest = std::max(highest, -v.y - ball.y);
    farthest = std::max(farthest, std::fabs(-v.z - ball.z));
  }
  // The peak must be 30 × 0.94 × 0.9 = 25.38, give or take 0.3.
  EXPECT_NEAR(highest, 30 * 0.94f * 0.9f, 0.3f);
  EXPECT_NEAR(farthest, 100, 3.0f);  // the last quad reaches a little past
  // Fade: edge 2's near colour is (1, 0.6, 0.6); draw: edge 1's.
  EXPECT_NEAR(aimArc(ball, 0, 100, 30, 2, -2, 0, 0)[1].g, 0.6f, 1e-5);
  EXPECT_NEAR(aimArc(ball, 0, 100, 30, 2, 2, 0, 0)[0].g, 0.6f, 1e-5);
  // From sand: 0.68 as long.
  float sandFar = 0;
  for (const ArcVertex& v : aimArc(ball, 0, 100, 30, 3, 0, 0, 0)) sandFar = std::max(sandFar, std::fabs(-v.z - ball.z));
  EXPECT_NEAR(sandFar, 68, 2.5f);
}

TEST(MiniMap, LayoutMappingAndReachWithGuards) {
  // A 20 by 40 hole gives a map twice as tall as wide. A zero-sized hole gives an invalid layout,
  // and its reach is 0.
  const MiniMap tall = miniMapLayout(false, 20, 40);
  EXPECT_FLOAT_EQ(tall.height, 2 * tall.width);
  const MiniMap none = miniMapLayout(false, 0, 0);
  EXPECT_FALSE(none.valid);
  EXPECT_FLOAT_EQ(miniMapReach(none, ZvVector(0, 0, 0), 10, 10, 100, 200, 1), 0);
  const MiniMap m = miniMapLayout(false, 40, 40);
  // For a 40 by 40 hole, the point (-70, 75) maps to x 1.94 minus the width and y 1.12 heights
  // minus 1.4.
  const VECTOR2 corner = miniMapPoint(m, -70, 75);
  EXPECT_NEAR(corner.x, 1.94f - m.width, 1e-5);
  EXPECT_NEAR(corner.y, m.height * 1.12f - 1.4f, 1e-5);
  // On the hole the scale is unknown: no sector.
  EXPECT_FLOAT_EQ(miniMapReach(m, ZvVector(50, 0, 50), 50, 50, 0, 200, 1), 0);
  // Only the last argument differs between these two calls; 0 instead of 1 cuts the reach to 0.88
  // of it.
  const float r = miniMapReach(m, ZvVector(50, 0, 50), 50, 150, 100, 200, 1);
  const float rough = miniMapReach(m, ZvVector(50, 0, 50), 50, 150, 100, 200, 0);
  EXPECT_GT(r, 0);
  EXPECT_NEAR(rough / r, 0.88f, 1e-4);
  const MiniMap big = miniMapLayout(true, 40, 40);
  EXPECT_FLOAT_EQ(big.width, 0.57f);
}

TEST(PowerMeter, FillMarksAndTheModelWithoutASwing) {
  const float T = 1.0f;
  // With a full time T of 1 and a fill of 0.5, the fill ends at x -0.5. The first mark is centred
  // at -1.2 and is 0.008 × 1.4 / T = 0.0112 wide.
  PowerMeter p = powerMeter(T, T, false, 1, 0, true, 0.5f, false, 0, 0);
  EXPECT_TRUE(p.fill);
  EXPECT_FLOAT_EQ(p.fillQuad.x1, -0.5f);
  EXPECT_NEAR((p.mark1Quad.x0 + p.mark1Quad.x1) / 2, -1.2f, 1e-5);
  EXPECT_NEAR(p.mark1Quad.x1 - p.mark1Quad.x0, 0.008f * 1.4f / T, 1e-5);
  // A true third argument with a fourth of 2 runs the fill leftwards, to -2.6.
  p = powerMeter(T, 0.5f, true, 2, 0, false, 0, false, 0, 0);
  EXPECT_NEAR(p.fillQuad.x1, -1.9f - 0.7f, 1e-5);  // leftwards in the three-touch down-swing
  // A nonzero fifth argument (0.02) hides the fill but keeps the first mark and the bonus.
  p = powerMeter(T, 0.5f, false, 1, 0.02f, true, 0.5f, false, 0, 1);
  EXPECT_FALSE(p.fill);
  EXPECT_TRUE(p.mark1);
  EXPECT_TRUE(p.bonus);
  // A time of 0 draws nothing, and badgeFill must stay finite rather than divide by zero.
  p = powerMeter(0, 0.5f, false, 1, 0, true, 0.5f, true, 0.3f, 1);
  EXPECT_FALSE(p.fill || p.mark1 || p.mark2 || p.bonus);
  EXPECT_TRUE(std::isfinite(p.badgeFill));
  EXPECT_FLOAT_EQ(powerMeter(T, 0.09f, false, 1, 0, false, 0, false, 0, 0).badgeFill, 1);
}

TEST(WindArrow, CalmHasNoArrowAndTheTipFollowsTheWind) {
  // A speed of 0 gives no points. Speed 5 with both angles at 30 gives a triangle whose first
  // point is (-0.11, 0).
  EXPECT_TRUE(windArrow(0, 90, 0).empty());
  const std::vector<VECTOR2> a = windArrow(5, 30, 30);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_NEAR(a[0].x, -0.11f, 1e-5);
  EXPECT_NEAR(a[0].y, 0, 1e-5);
}
