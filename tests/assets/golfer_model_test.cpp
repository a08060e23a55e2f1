// The generated golfer swings like a person: loaded through the game's own model loader, every key
// of every swing keeps the arms' bone lengths, bends the elbows no further than an elbow bends,
// keeps both hands on the grip, meets the ball with the club face where the game launches the
// ball, and the full swings turn the shoulders at the top and finish standing up, facing the
// target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "assets/ZvModelOBJ.h"
#include "tools/modelgen/golfer_model.h"

namespace {

// The ball as the game draws it, in the models' space (the game scales the models by 3.25): its
// centre 0.13 units above the ground, another 0.16 x 0.9 on the tee; radius 0.081 units.
constexpr double kScale = 3.25;
constexpr double kBallRadius = 0.081 / kScale;
constexpr double kBallOnGround = 0.13 / kScale;
constexpr double kBallOnTee = (0.13 + 0.16 * 0.9) / kScale;
constexpr double kBallWidth = 2 * kBallRadius;

struct P {
  double x = 0, y = 0, z = 0;
};
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
P operator*(P a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(P a, P b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double len(P a) { return std::sqrt(dot(a, a)); }
double degrees(double r) { return r * 180 / 3.14159265358979323846; }
double angleBetween(P a, P b) { return degrees(std::acos(std::clamp(dot(a, b) / (len(a) * len(b)), -1.0, 1.0))); }

// A key's positions: vertex numbers are the generator's (0-based); the loader's are 1-based.
struct Key {
  const VECTOR* v;
  P at(int i) const { return {v[i + 1].x, v[i + 1].y, v[i + 1].z}; }
  P mean(const int range[2]) const {
    P m;
    for (int i = range[0]; i <= range[1]; ++i) m = m + at(i);
    return m * (1.0 / (range[1] - range[0] + 1));
  }
};

// The key positions interpolated at time t of animation a, as the game blends them.
struct Blend {
  std::vector<P> pos;
  P at(int i) const { return pos[i + 1]; }
  P mean(const int range[2]) const {
    P m;
    for (int i = range[0]; i <= range[1]; ++i) m = m + at(i);
    return m * (1.0 / (range[1] - range[0] + 1));
  }
};
Blend blendAt(const ZvModelOBJ& m, int a, double t) {
  int k = 0;
  while (k + 1 < m.keyCounts[a] && m.keyTimes[a][k + 1] <= t) ++k;
  const int k1 = std::min(k + 1, m.keyCounts[a] - 1);
  const double span = m.keyTimes[a][k1] - m.keyTimes[a][k];
  const double f = span > 0 ? (t - m.keyTimes[a][k]) / span : 0;
  Blend b;
  for (int i = 0; i <= m.vertexCount; ++i) {
    const VECTOR p = m.keyPositions[a][k][i], q = m.keyPositions[a][k1][i];
    b.pos.push_back({p.x + (q.x - p.x) * f, p.y + (q.y - p.y) * f, p.z + (q.z - p.z) * f});
  }
  return b;
}

// The shortest distance from p to the segment ab.
double toSegment(P p, P a, P b) {
  const P d = b - a;
  const double t = std::clamp(dot(p - a, d) / dot(d, d), 0.0, 1.0);
  return len(p - (a + d * t));
}

int findAnimation(const ZvModelOBJ& m, const std::string& name) {
  for (int a = 0; a < m.animationCount; ++a)
    if (name == m.animationNames[a]) return a;
  return -1;
}

// Facing of the chest seen from above: across the shoulder line, away from the back.
P facing(P shoulderL, P shoulderR) {
  const P s = shoulderL - shoulderR;
  const P f{-s.z, 0, s.x};  // the shoulder line turned a quarter turn about the vertical
  return f * (1.0 / len(f));
}

struct ClubCase {
  golfer::Club club;
  const char* model;
  const char* texture;
  const char* golferAnimation[2];  // full, half
  const char* clubAnimation[2];
  std::vector<double> ballHeights;  // where this club meets the ball: the driver (and the woods) on
                                    // the tee and on the fairway, the others on the ground
  bool turns;                       // a full turn of the body (not a putt)
};

const ClubCase kCases[] = {
    {golfer::Club::Driver, "ClubDriver", "Driver.png", {"GolferDriveFull", "GolferDriveHalf"},
     {"ClubDriverFull", "ClubDriverHalf"}, {kBallOnTee, kBallOnGround}, true},
    {golfer::Club::Iron, "ClubIron", "Iron.png", {"GolferIronFull", "GolferIronHalf"}, {"ClubIronFull", "ClubIronHalf"},
     {kBallOnGround}, true},
    {golfer::Club::Wedge, "ClubWedge", "Wedge.png", {"GolferWedgeFull", "GolferWedgeHalf"},
     {"ClubWedgeFull", "ClubWedgeHalf"}, {kBallOnGround}, true},
    {golfer::Club::Putter, "ClubPutter", "Putter.png", {"GolferPuttFull", "GolferPuttHalf"},
     {"ClubPutterFull", "ClubPutterHalf"}, {kBallOnGround}, false},
};

class GolferSwings : public ::testing::TestWithParam<ClubCase> {
 protected:
  static void SetUpTestSuite() { golferModel = new ZvModelOBJ("Golfer", 0, "Golfer.png", false, false); }
  static void TearDownTestSuite() {
    delete golferModel;
    golferModel = nullptr;
  }
  static ZvModelOBJ* golferModel;
};
ZvModelOBJ* GolferSwings::golferModel = nullptr;

TEST_P(GolferSwings, ArmsKeepTheirLengthsBendLikeElbowsAndHoldTheGrip) {
  const ClubCase& c = GetParam();
  ZvModelOBJ& g = *golferModel;
  ASSERT_TRUE(g.isLoaded());
  ZvModelOBJ club(c.model, 1, c.texture, true, false);
  ASSERT_TRUE(club.isLoaded());
  const golfer::GolferLandmarks L = golfer::golferLandmarks();
  const golfer::ClubLandmarks C = golfer::clubLandmarks(c.club);
  double armMin = 1e9, armMax = 0, bendMax = 0;
  for (int h = 0; h < 2; ++h) {
    const int a = findAnimation(g, c.golferAnimation[h]);
    const int ca = findAnimation(club, c.clubAnimation[h]);
    ASSERT_GE(a, 0);
    ASSERT_GE(ca, 0);
    ASSERT_EQ(g.keyCounts[a], club.keyCounts[ca]);
    for (int k = 0; k < g.keyCounts[a]; ++k) {
      SCOPED_TRACE(std::string(c.golferAnimation[h]) + " key " + std::to_string(k));
      const Key body{g.keyPositions[a][k]}, stick{club.keyPositions[ca][k]};
      const struct {
        int shoulder, elbow, wrist;
      } arms[2] = {{L.shoulderL, L.elbowL, L.wristL}, {L.shoulderR, L.elbowR, L.wristR}};
      for (const auto& arm : arms) {
        const P s = body.at(arm.shoulder), e = body.at(arm.elbow), w = body.at(arm.wrist);
        EXPECT_NEAR(len(e - s), golfer::kUpperArm, 0.003);
        EXPECT_NEAR(len(w - e), golfer::kForearm, 0.003);
        // An elbow folds to about 35 degrees between upper arm and forearm, and no further.
        const double inner = angleBetween(s - e, w - e);
        EXPECT_GT(inner, 35.0);
        bendMax = std::max(bendMax, 180 - inner);
        armMin = std::min(armMin, len(w - s));
        armMax = std::max(armMax, len(w - s));
      }
      // Both hands on the grip, one above the other.
      const P butt = stick.at(C.butt), gripEnd = stick.at(C.gripEnd);
      const P lead = body.mean(L.handL), trail = body.mean(L.handR);
      EXPECT_LT(toSegment(lead, butt, gripEnd), 0.02);
      EXPECT_LT(toSegment(trail, butt, gripEnd), 0.02);
      EXPECT_LT(len(lead - trail), 0.13);
      // ... reached by the arms: each hand a hand's length from its wrist.
      EXPECT_NEAR(len(lead - body.at(L.wristL)), golfer::kHand, 0.004);
      EXPECT_NEAR(len(trail - body.at(L.wristR)), golfer::kHand, 0.004);
    }
  }
  std::fprintf(stderr, "%s: shoulder to wrist %.3f..%.3f m, elbows bent up to %.0f degrees\n", c.model, armMin, armMax,
               bendMax);
}

TEST_P(GolferSwings, TheFaceMeetsTheBallWhenTheGameLaunchesIt) {
  const ClubCase& c = GetParam();
  ZvModelOBJ club(c.model, 1, c.texture, true, false);
  ASSERT_TRUE(club.isLoaded());
  const golfer::ClubLandmarks C = golfer::clubLandmarks(c.club);
  for (int h = 0; h < 2; ++h) {
    SCOPED_TRACE(c.clubAnimation[h]);
    const int a = findAnimation(club, c.clubAnimation[h]);
    ASSERT_GE(a, 0);
    // The game launches the ball 70 % of the way through the swing animation (at any speed).
    const double launch = 0.7 * club.keyTimes[a][club.keyCounts[a] - 1];
    const P face = blendAt(club, a, launch).mean(C.face);
    // At address the face rests behind the ball.
    const P rest = Key{club.keyPositions[a][0]}.mean(C.face);
    for (double ballY : c.ballHeights) {
      const P ball{0, ballY, 0};
      const double d = len(face - ball);
      EXPECT_LT(d, kBallWidth) << "ball at height " << ballY;
      EXPECT_LT(len(rest - ball), kBallWidth) << "ball at height " << ballY;
      std::fprintf(stderr, "%s: face %.1f mm from the middle of a ball %.0f mm up at launch (%.1f mm at address)\n",
                   c.clubAnimation[h], d * 1000, ballY * 1000, len(rest - ball) * 1000);
    }
    // Behind the ball, not past it: the face is on the trailing side of the ball's middle.
    EXPECT_LT(face.z, 0.0);
  }
}

TEST_P(GolferSwings, FullSwingsTurnTheShouldersAndFinishUprightFacingTheTarget) {
  const ClubCase& c = GetParam();
  ZvModelOBJ& g = *golferModel;
  const golfer::GolferLandmarks L = golfer::golferLandmarks();
  const int a = findAnimation(g, c.golferAnimation[0]);
  ASSERT_GE(a, 0);
  const Key address{g.keyPositions[a][0]}, finish{g.keyPositions[a][g.keyCounts[a] - 1]};
  const P face0 = facing(address.at(L.shoulderL), address.at(L.shoulderR));
  // At address the chest faces the ball (-x).
  EXPECT_LT(face0.x, -0.95);
  if (!c.turns) {
    // A putt rocks the shoulders a little and keeps the spine where it was.
    for (int k = 0; k < g.keyCounts[a]; ++k) {
      const Key key{g.keyPositions[a][k]};
      EXPECT_LT(angleBetween(facing(key.at(L.shoulderL), key.at(L.shoulderR)), face0), 15.0) << "key " << k;
      EXPECT_LT(len(key.at(L.waist) - address.at(L.waist)), 0.01) << "key " << k;
    }
    return;
  }
  // The top of the swing: the key where the shoulders have turned the most.
  double turn = 0;
  for (int k = 0; k < g.keyCounts[a]; ++k) {
    const Key key{g.keyPositions[a][k]};
    const P f = facing(key.at(L.shoulderL), key.at(L.shoulderR));
    if (f.z < 0) turn = std::max(turn, angleBetween(f, face0));
  }
  EXPECT_GT(turn, 75.0) << "the shoulders turn away from the target at the top";
  // The finish: spine near the vertical, chest towards the target, weight moved to the lead side.
  const P spine = finish.at(L.neck) - finish.at(L.waist);
  const double lean = angleBetween(spine, P{0, 1, 0});
  const P f = facing(finish.at(L.shoulderL), finish.at(L.shoulderR));
  const double toTarget = angleBetween(f, P{0, 0, 1});
  EXPECT_LT(lean, 12.0);
  EXPECT_LT(toTarget, 30.0);
  EXPECT_GT(finish.at(L.waist).z - address.at(L.waist).z, 0.08);
  const P spine0 = address.at(L.neck) - address.at(L.waist);
  std::fprintf(stderr, "%s: spine %.0f degrees from the vertical at address, %.1f at the finish; shoulders turned %.0f "
               "degrees at the top, chest %.0f degrees off the target at the finish\n",
               c.golferAnimation[0], angleBetween(spine0, P{0, 1, 0}), lean, turn, toTarget);
}

void PrintTo(const ClubCase& c, std::ostream* os) { *os << c.model; }

INSTANTIATE_TEST_SUITE_P(EveryClub, GolferSwings, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ClubCase>& i) { return std::string(i.param.model); });

}  // namespace
