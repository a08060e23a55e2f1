// The level book and the kind tables: formats, conversions, limits and refusals.
#include <gtest/gtest.h>

#include "tests/liquid_core/fixture.h"

using namespace liquidtest;

namespace {

// Exercises the game's text tables: the fixture writes a resource directory holding a one-record
// level book for zone 2, level 1, and constructs Gameplay from it, which loads the level, particle
// and structure tables. Tests read converted kinds and level fields from that load, then call
// parseLevelTable, parseParticleTable and parseStructureTable directly on small texts to check
// blank and comment lines, markers, limits and refusals. A refused table must leave no partly
// filled book or kind list behind. A last test builds Gameplay on an empty directory and expects
// printed errors and a level preparation that fails cleanly.
struct Tables : ::testing::Test {
  std::filesystem::path dir = resources("tables", levelBook({record(2, 1, 5, 100, 10, "", simpleEvents())}));
  Gameplay g{dir};
};

}  // namespace

TEST_F(Tables, GameDataLoadsAndKindsAreConverted) {
  ASSERT_TRUE(g.tablesLoaded);
  Particle* water = findParticleKind(*g.objectTemplates, 0, 1);
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(water->name, "Water");
  // Pixels become world units at 0.00625 per pixel horizontally: 1.6 px is 0.01.
  EXPECT_FLOAT_EQ(water->radius, 1.6f * 0.00625f);   // pixels to world units
  // Colour channels are scaled from 0-255 to 0-1, so 255 becomes 1.
  EXPECT_NEAR(water->colour[2], 1.0f, 1e-6);         // 255 -> 1
  EXPECT_NE(findParticleKind(*g.objectTemplates, 210, 1), nullptr);
  Particle* bolt = findParticleKind(*g.objectTemplates, 210, 1);
  EXPECT_EQ(bolt->name, "Laser_Bolt");  // a particle name keeps its underscores
  Structure* plate = findStructureKind(*g.objectTemplates, 51, 1);
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(plate->name, "Hot Plate");  // a structure name does not
  // Width uses the horizontal factor, 20 px to 0.125, and height the vertical one, 6 px to 0.05.
  EXPECT_NEAR(plate->width, 20 * 0.00625f, 1e-6);
  EXPECT_NEAR(plate->height, 6 * 0.008333334f, 1e-6);
  // Kind 51 is found only at level 1; an unknown level or an unknown kind, such as 77, gives null.
  EXPECT_EQ(findStructureKind(*g.objectTemplates, 51, 9), nullptr);
  EXPECT_EQ(findStructureKind(*g.objectTemplates, 77, 1), nullptr);
}

TEST_F(Tables, LevelRecordFields) {
  // Entries are indexed by zone, then level number.
  const LevelEntry& e = g.level->entries[2][1];
  EXPECT_TRUE(e.defined);
  EXPECT_EQ(e.lives, 5);
  EXPECT_EQ(e.maxUpgradeLevel, 100);  // 0 in the file
  ASSERT_EQ(e.eventCount, 4);
  EXPECT_EQ(e.events[1].spawnCount, 1);
  // Spawn points move to world coordinates with x measured from -0.5 and y downward from 1: x 120
  // px gives 0.75 - 0.5 = 0.25, and y 20 px gives 1 - 0.1667 = 0.8333.
  EXPECT_NEAR(e.events[1].spawns[0].x, 120 * 0.00625 - 0.5, 1e-6);
  EXPECT_NEAR(e.events[1].spawns[0].y, 1.0 - 20 * 0.008333334, 1e-6);
  EXPECT_NEAR(e.events[1].spawns[0].radius, 10 * 0.00625, 1e-6);
  EXPECT_FLOAT_EQ(e.events[1].spawns[0].value, 1.0f);
  EXPECT_TRUE(e.events[1].message.empty());  // zones 2 and above read no message lines
}

TEST_F(Tables, ParsingCases) {
  // L already holds the book loaded for the fixture, with entry [2][1] defined.
  Level& L = *g.level;
  // A first number of 0 leaves every entry as constructed.
  ASSERT_TRUE(parseLevelTable(L, "0\n", "t"));
  EXPECT_FALSE(L.entries[2][1].defined);
  // Every kind, tutorial lines, "*" messages, blank and comment lines anywhere.
  std::string tutorial =
      "1\n# comment\n\n0\t3\nText\n3\t50\t-1\t20\t5\t1.0\t0\t1.0\t2\t1\n2\n\t0\t0\n\t\t1\n\t\t0.1\t0.2\t0.3\t0.4\n"
      "Click to go on\n/ another comment\n\t5\t0\n\t\t0\n*Does not pause\n";
  ASSERT_TRUE(parseLevelTable(L, tutorial, "t"));
  const LevelEntry& e = L.entries[0][3];
  // No allowed-kind lines follow this record's values line, yet every kind slot is filled: 255
  // kinds, with slot 42 holding kind 42 and limit 100.
  EXPECT_EQ(e.allowedCount, 255);
  EXPECT_EQ(e.allowed[42].kind, 42);
  EXPECT_EQ(e.allowed[42].limit, 100);
  EXPECT_EQ(e.maxUpgradeLevel, 2);
  EXPECT_EQ(e.mode, 1);
  // A message line without a leading '*' makes its event pause; one starting with '*' does not
  // pause and keeps the '*' in its text.
  EXPECT_TRUE(e.events[0].pauses);
  EXPECT_EQ(e.events[0].highlightCount, 1);
  // The highlight line gives four numbers, and the last of them, 0.4, lands in the size's y.
  EXPECT_FLOAT_EQ(static_cast<float>(e.events[0].highlightSize[0].y), 0.4f);
  EXPECT_FALSE(e.events[1].pauses);
  EXPECT_EQ(e.events[1].message, "*Does not pause ");  // line feed becomes a blank
}

TEST_F(Tables, MalformedTablesAreRefusedWholesale) {
  Level& L = *g.level;
  // Each text breaks exactly one rule, named beside it.
  const char* bad[] = {
      "",                                                                   // empty
      "x\n",                                                                // no count
      "1\n10\t1\nT\n1\t1\t0\t0\t0\t1\t0\t1\t0\t0\n0\n",                   // zone outside 0-9
      "1\n2\t1\nT\n1\t1\t0\t0\t0\t1\t0\t1\t0\t0\n21\n",                   // too many events
      "1\n2\t1\nT\n1\t1\t1\t0\t0\t1\t0\t1\t0\t0\n\t300\t1\n0\n",          // allowed kind past 255
      "1\n2\t1\nT\n1\t1\t0\t0\t0\t1\t0\t1\t0\t0\n1\n\t0\t21\n",           // too many spawn areas
      "1\n2\t1\nT\n1\t1\t0\t0\t0\t1\n0\n",                                // short values line
      "2\n2\t1\nT\n1\t1\t0\t0\t0\t1\t0\t1\t0\t0\n0\n",                    // second record missing
      "1\n2\t1\nT\n1\t1\t0\t0\t0\t1\t9\t1\t0\t0\n0\n",                    // difficulty past "Insane"
  };
  for (const char* text : bad) {
    EXPECT_FALSE(parseLevelTable(L, text, "Level.txt")) << text;
    // The first refused text runs against the fixture's full book, so the check also shows that a
    // refusal does not leave the previous book in place.
    EXPECT_FALSE(L.entries[2][1].defined) << "half-read book kept: " << text;
  }
  ObjectTemplate& t = *g.objectTemplates;
  // Too few fields for a particle record.
  EXPECT_FALSE(parseParticleTable(t, "1\nWater\t0\t1\n", "Particle.txt"));
  // A count of 3001 with no records behind it.
  EXPECT_FALSE(parseParticleTable(t, "3001\n", "Particle.txt"));
  // Differs from the complete record below only in its second field, 300 instead of 0.
  EXPECT_FALSE(parseParticleTable(t,
      "1\nW\t300\t1\t1\t0\t0\t20\t0\t100\t5\t\t1000\t1.6\t0.4\t0\tw.png\t1\t64\t1\t0\t1\t2\t3\t1\n", "Particle.txt"));
  EXPECT_FALSE(parseParticleTable(t,  // zero radius would give a massless body
      "1\nW\t0\t1\t1\t0\t0\t20\t0\t100\t5\t\t1000\t0\t0.4\t0\tw.png\t1\t64\t1\t0\t1\t2\t3\t1\n", "Particle.txt"));
  // Too few fields for a structure record.
  EXPECT_FALSE(parseStructureTable(t, "1\nWall\t10\t1\n", "Structure.txt"));
  // A table that fails half way keeps none of its kinds.
  EXPECT_FALSE(parseParticleTable(t,
      "2\nW\t0\t1\t1\t0\t0\t20\t0\t100\t5\t\t1000\t1.6\t0.4\t0\tw.png\t1\t64\t1\t0\t1\t2\t3\t1\n", "Particle.txt"));
  EXPECT_EQ(t.particleKindCount, 0);
  EXPECT_EQ(findParticleKind(t, 0, 1), nullptr);
  // The same record succeeds in the next test, where a description line follows it.
  EXPECT_FALSE(parseStructureTable(t,  // description line missing
      "1\nW\t10\t1\t1\t0\t0\t24\t6\t8\t0\t1\t1\t0\t0\t0\t1\t1\tw.png\t1\t1\t0\tw.obj\t0\t0\n", "Structure.txt"));
}

TEST_F(Tables, StructureFactorsOfOneBecomeFifteenHundredths) {
  ObjectTemplate& t = *g.objectTemplates;
  // Field values 1 and 1.005 both come out as 0.15, the underscore in the name becomes a space,
  // and the description's line feed becomes a trailing blank.
  ASSERT_TRUE(parseStructureTable(
      t, "1\nSome_Wall\t10\t1\t1\t0\t0\t24\t6\t8\t0\t1\t1\t0\t0\t0\t1\t1.005\tw.png\t1\t1\t0\tw.obj\t0\t0\nDescription\n",
      "Structure.txt"));
  Structure* s = findStructureKind(t, 10, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->factorA, 0.15f);
  EXPECT_FLOAT_EQ(s->factorB, 0.15f);
  EXPECT_EQ(s->name, "Some Wall");
  EXPECT_EQ(s->description, "Description ");
}

TEST(TablesFiles, MissingFilesAreReportedAndConstructionStaysSound) {
  auto dir = testsupport::freshDir("notables");
  // Load errors are printed to stdout, so the output is captured to check which files were
  // reported.
  testing::internal::CaptureStdout();
  Gameplay g(dir);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(g.tablesLoaded);
  EXPECT_NE(out.find("Level.txt: cannot open the file"), std::string::npos);
  EXPECT_NE(out.find("Particle.txt: cannot open the file"), std::string::npos);
  g.zone = 2;
  g.levelNumber = 1;
  // Preparing a level without tables reports failure and sets stepResult to -1, instead of running
  // on empty tables.
  EXPECT_FALSE(prepareLevelObjects(g));
  EXPECT_EQ(g.stepResult, -1);
}
