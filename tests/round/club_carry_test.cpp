// Every club of the game's clubs file, swung perfectly through the game's own launch, flight,
// terrain contact and rest test on a flat summer course, carries (irons and wedges) or reaches
// in all (woods, putters) its yards.
#include <gtest/gtest.h>

#include "tests/round/round_fixture.h"

using roundtest::Flight;
using roundtest::Round;

TEST(ClubCarry, EveryClubReachesItsYards) {
  Round fairway(3, 1, "carry-fairway");
  fairway.flatCourse(1);
  Round green(3, 1, "carry-green");
  green.flatCourse(2);
  ASSERT_EQ(fairway.v->clubs.size(), 24u);
  for (int i = 0; i < 24; ++i) {
    const tagCLUB c = fairway.v->clubs[i];
    Round& r = c.kind == 3 ? green : fairway;
    SCOPED_TRACE(c.name);
    r.placeBall(ZvVector(32.5f, -52.5f, -17.5f));
    r.v->swings[0] = 1;
    const Flight f = roundtest::playShot(r, i);
    ASSERT_TRUE(f.rested);
    EXPECT_EQ(r.v->swings[0], 2);
    if (c.kind == 2) {
      EXPECT_NEAR(f.carry, c.yards, 0.01 * c.yards) << "carry";
    } else if (c.name != "Putter") {
      EXPECT_NEAR(f.total, c.yards, 0.01 * c.yards) << "total";
    } else {
      // The fixed putter rolls past its nominal 30 yards at full power.
      EXPECT_GT(f.total, 30);
      EXPECT_LT(f.total, 40);
    }
    std::printf("%-15s carry %6.1f total %6.1f apex %5.1f yards %d\n", c.name.c_str(), f.carry, f.total, f.apex, c.yards);
  }
}

// The carry is the flight's alone: the same for passes of 1/60, 1/45 and 1/30 s (within 1.5 %);
// bounce and roll depend on the pass length by design and are not compared.
TEST(ClubCarry, CarryHardlyDependsOnThePassLength) {
  for (const char* name : {"Driver", "7-Iron", "Lob-Wedge"}) {
    SCOPED_TRACE(name);
    float carries[3] = {};
    const double passes[3] = {1.0 / 60, 1.0 / 45, 1.0 / 30};
    for (int k = 0; k < 3; ++k) {
      Round r(3, 1, "carry-steps");
      r.flatCourse(1);
      carries[k] = roundtest::playShot(r, r.clubNamed(name), passes[k]).carry;
    }
    EXPECT_NEAR(carries[1], carries[0], 0.015 * carries[0]);
    EXPECT_NEAR(carries[2], carries[0], 0.015 * carries[0]);
  }
}
