// Every club of "clubs.txt" reaches its yardage with a perfect full swing, and the club fitter's
// flat ground answers as the course object does.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/course/course_helpers.h"
#include "tests/support/test_support.h"
#include "tools/clubfit/flight.h"

using namespace clubfit;

namespace {

std::vector<Club> fileClubs() {
  std::vector<Club> clubs;
  EXPECT_TRUE(readClubs((testsupport::sourceDir() / "data/Tarnwick/clubs.txt").string(), clubs));
  return clubs;
}

bool isFixedPutter(const Club& c) { return c.kind == 3 && c.power == 30.0f && c.loft == 1.0f; }

}  // namespace

TEST(ClubFlight, EveryClubReachesItsYards) {
  const std::vector<Club> clubs = fileClubs();
  ASSERT_EQ(clubs.size(), 24u);
  for (const Club& c : clubs) {
    SCOPED_TRACE(c.name);
    const Shot s = fullShot(c.power, c.loft, c.kind, c.kind == 3 ? kSummerGreen : kSummerFairway);
    ASSERT_TRUE(s.rested);
    if (c.kind == 2) {
      EXPECT_NEAR(s.carry, c.yards, 1.0);  // irons and wedges carry their yards
    } else if (!isFixedPutter(c)) {
      EXPECT_NEAR(s.total, c.yards, 1.0);  // woods and putters reach them in all
    }
    if (c.kind != 3) {
      // A golfer's flight: about 30 yards high for the full clubs, lower for the short ones.
      EXPECT_LE(s.apex, 35.0);
      EXPECT_GE(s.apex, c.yards >= 100 ? 24.0 : 5.0);
      EXPECT_GT(s.total, s.carry);
    } else {
      EXPECT_LT(s.apex, 0.1);  // a putt rolls
    }
  }
  // The fixed putter rolls a little past its nominal 30 yards on a summer green.
  const Shot putt = fullShot(30, 1, 3, kSummerGreen);
  EXPECT_GT(putt.total, 30);
  EXPECT_LT(putt.total, 40);
}

TEST(ClubFlight, TheLaunchOfAPerfectSwing) {
  // Horizontal 0.925 x 1.09 x power x 1.045, vertical 0.925 x 1.09 x loft x 1.02 x 1.045.
  float h = 0, v = 0;
  launchSpeeds(60, 33, h, v);
  EXPECT_NEAR(h, 0.925 * 1.09 * 60 * 1.045, 1e-3);
  EXPECT_NEAR(v, 0.925 * 1.09 * 33 * 1.02 * 1.045, 1e-3);
  // With no ground in the way the ball's height follows gravity alone, pass by pass.
  const Ground none = [](VECTOR b, VECTOR vel, float) { return Contact{b, vel, false}; };
  const Shot s = fullShot(60, 33, 2, none, ZvVector(0, 0, 0), kPass);
  EXPECT_FALSE(s.rested);
  EXPECT_NEAR(s.apex, v * v / (2 * kGravity), 0.3);
}

// The fitter's plane against the course object's own terrain collision, on a flat fixture course
// of one ground class, for a few clubs of each kind.
TEST(ClubFlight, FitterGroundMatchesTheCourse) {
  struct Case {
    const char* what;
    float power, loft;
    int kind;
    Surface surface;
  } cases[] = {
      {"driver", 94.43f, 33.02f, 1, kSummerFairway},
      {"seven iron", 60.0f, 33.02f, 2, kSummerFairway},
      {"chip", 19.26f, 15.53f, 2, kSummerFairway},
      {"long putt", 48.48f, 1.0f, 3, kSummerGreen},
      {"putt", 30.0f, 1.0f, 3, kSummerGreen},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    RecordingView view;
    view.sizeBally = kSizeBally;
    view.TE[0].bounce2[k.surface.groundClass] = k.surface.bounce2;
    view.TE[0].roll[k.surface.groundClass] = k.surface.roll;
    coursefixture::CourseSpec spec;
    spec.cellsX = 12;
    spec.cellsZ = 90;
    spec.height = [](int, int) { return 0; };
    spec.ground = [&k](int, int, int) { return k.surface.groundClass; };
    auto course = coursetest::loaded(spec, &view);
    ASSERT_TRUE(course);
    const Ground ground = [&](VECTOR b, VECTOR v, float time) {
      const int t = course->textureOn(-b.x, -b.z);
      VECTOR normal{};
      Contact c;
      c.velocity = course->checkCollisions(ZvVector(-b.x, -(b.y + kSizeBally), -b.z), v, time, t - 2, t + 2, 0, &normal);
      c.position = course->returnBallPosition();
      c.touched = course->lastCollidedMethod();
      return c;
    };
    // Grid (6.5, 3.5), aimed down the course's long side; the ground lies at course height 52.5.
    const VECTOR start = ZvVector(32.5f, -52.5f, -17.5f);
    const Shot onCourse = fullShot(k.power, k.loft, k.kind, ground, start);
    const Shot onPlane = fullShot(k.power, k.loft, k.kind, k.surface);
    ASSERT_TRUE(onCourse.rested);
    EXPECT_NEAR(onCourse.carry, onPlane.carry, 0.05);
    EXPECT_NEAR(onCourse.total, onPlane.total, 0.05);
    EXPECT_NEAR(onCourse.apex, onPlane.apex, 0.05);
    EXPECT_EQ(onCourse.passes, onPlane.passes);
  }
}
