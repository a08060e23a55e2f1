// The generated catalogue read as a golfer reads a card and a course: lengths per par and per
// course, the par 3s spread, the trees each course's character asks for (none on a links), and
// the water kept off the driving zone. Each check lists the worst offenders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "course/catalogue/catalogue.h"
#include "hole_checks.h"
#include "tests/support/test_support.h"
#include "tools/coursegen/catalogue.h"
#include "tools/coursegen/hole.h"

using namespace coursegen;

namespace {

struct CardHole {
  int course = 0, hole = 0, par = 0;
  double yards = 0;      // regular tee to hole 0
  double backYards = 0;  // back tee to hole 0
  int trees[3] = {};     // entries of the three tree lists
};

std::vector<uint8_t> readBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every hole as played (holes 10-18 of the nine-hole courses read their files again).
const std::vector<CardHole>& card() {
  static const std::vector<CardHole> holes = [] {
    std::vector<CardHole> v;
    for (const catalogue::CourseEntry& c : catalogue::courses())
      for (int h = 1; h <= 18; ++h) {
        const int file = reusesFrontNine(c.number) && h > 9 ? h - 9 : h;
        const std::string name = "BLevel" + std::to_string(c.number) + "-" + std::to_string(file) + ".bin";
        const auto info = coursechecks::readCourseFile(readBytes(testsupport::tarnwickResources() / name), wideValues(c.number));
        CardHole ch;
        ch.course = c.number;
        ch.hole = h;
        ch.par = parOf(c.number, h);
        if (info.ok) {
          const int* hv = info.header;
          ch.yards = 5.0 * std::hypot(hv[4] - hv[2], hv[5] - hv[3]);
          ch.backYards = 5.0 * std::hypot(hv[6] - hv[2], hv[7] - hv[3]);
          for (int l = 0; l < 3; ++l) ch.trees[l] = int(info.trees[l].size());
        }
        v.push_back(ch);
      }
    return v;
  }();
  return holes;
}

// The offenders sorted worst first, the first few joined for a failure message.
std::string worst(std::vector<std::pair<double, std::string>> bad) {
  std::sort(bad.begin(), bad.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::ostringstream out;
  out << bad.size() << " offenders, worst:";
  for (size_t i = 0; i < bad.size() && i < 8; ++i) out << "\n  " << bad[i].second;
  return out.str();
}

std::string fmt(const char* f, double a, double b = 0, double c = 0, double d = 0) {
  char buf[200];
  std::snprintf(buf, sizeof buf, f, a, b, c, d);
  return buf;
}

bool isLinks(int course) { return courseStyle(course).character == kLinks; }

}  // namespace

TEST(CourseCharacter, CardLengthsAreThoseOfRealCourses) {
  // Per hole by par (from the regular tee), and per course from the back tees: within what the
  // holes' pars add up to on real courses, and never past 7,600 yards for par 3s, 4s and 5s.
  const std::map<int, std::array<double, 4>> par = {
      // hole lo, hi; course average lo, hi
      {3, {110, 235, 130, 215}}, {4, {290, 475, 345, 440}}, {5, {460, 610, 480, 585}},
      {7, {680, 800, 680, 800}}, {8, {800, 930, 800, 930}}};
  std::vector<std::pair<double, std::string>> holesBad, coursesBad;
  std::map<int, std::array<double, 3>> totals;  // back yards, lo, hi
  std::map<int, bool> ordinary;
  for (const CardHole& h : card()) {
    const auto& r = par.at(h.par);
    const double off = std::max(r[0] - h.yards, h.yards - r[1]);
    if (off > 0) holesBad.push_back({off, fmt("%g-%g par %g: %g yards", h.course, h.hole, h.par, h.yards)});
    auto& t = totals[h.course];
    t[0] += h.backYards;
    t[1] += r[2];
    t[2] += r[3];
    if (!ordinary.count(h.course)) ordinary[h.course] = true;
    ordinary[h.course] = ordinary[h.course] && h.par <= 5;
  }
  for (const auto& [course, t] : totals) {
    const double hi = ordinary[course] ? std::min(t[2], 7600.0) : t[2];
    const double off = std::max(t[1] - t[0], t[0] - hi);
    if (off > 0) coursesBad.push_back({off, fmt("course %g: %g yards from the back tees, real %g-%g", course, t[0], t[1], hi)});
  }
  EXPECT_TRUE(holesBad.empty()) << worst(holesBad);
  EXPECT_TRUE(coursesBad.empty()) << worst(coursesBad);
}

TEST(CourseCharacter, EachCourseSpreadsItsHolesOfAPar) {
  // A course's par 3s range from a short iron to a long one; its par 4s and 5s vary as well.
  struct Need {
    int par, minHoles;
    double spread;
  };
  const Need needs[] = {{3, 2, 40}, {3, 4, 60}, {4, 6, 70}, {5, 3, 25}};
  std::vector<std::pair<double, std::string>> bad;
  std::map<std::pair<int, int>, std::vector<double>> byPar;
  for (const CardHole& h : card())
    if (!(reusesFrontNine(h.course) && h.hole > 9)) byPar[{h.course, h.par}].push_back(h.yards);
  for (const auto& [key, yards] : byPar)
    for (const Need& n : needs) {
      if (key.second != n.par || int(yards.size()) < n.minHoles) continue;
      const auto [lo, hi] = std::minmax_element(yards.begin(), yards.end());
      if (*hi - *lo < n.spread)
        bad.push_back({n.spread - (*hi - *lo), fmt("course %g: %g par %gs span %g yards", key.first, double(yards.size()), n.par, *hi - *lo)});
    }
  EXPECT_TRUE(bad.empty()) << worst(bad);
}

TEST(CourseCharacter, TreesAreTheKindsTheCourseAsksFor) {
  // The first list deals conifers to every other entry, so a course without conifers (links,
  // desert, maple woods, a southern sea) has none in it, a links has no trees at all (only
  // bushes), and elsewhere the conifers' share follows the course's style.
  std::vector<std::pair<double, std::string>> bad;
  std::map<int, std::array<long, 4>> sums;  // conifers, trees, bushes, holes
  for (const CardHole& h : card()) {
    auto& s = sums[h.course];
    s[0] += h.trees[0] / 2;
    s[1] += h.trees[0] + h.trees[1];
    s[2] += h.trees[2];
    s[3] += 1;
    if (isLinks(h.course) && h.trees[0] + h.trees[1] > 0)
      bad.push_back({double(h.trees[0] + h.trees[1]), fmt("%g-%g: %g trees on a links", h.course, h.hole, h.trees[0] + h.trees[1])});
  }
  for (const auto& [course, s] : sums) {
    const CourseStyle& st = courseStyle(course);
    const double share = s[1] ? double(s[0]) / double(s[1]) : 0.0;
    const double want = std::min(0.5, double(st.pines));
    if (std::abs(share - want) > 0.08)
      bad.push_back({std::abs(share - want), fmt("course %g: conifers %g%% of its trees, its style asks %g%%", course, 100 * share, 100 * want)});
    if ((st.character == kDesert || st.character == kLinks) && s[0] > 0)
      bad.push_back({1.0, fmt("course %g: %g conifers on a desert or links", course, double(s[0]))});
    if (st.character == kLinks && s[2] < 20 * s[3])
      bad.push_back({1.0, fmt("course %g: %g bushes a hole on a links", course, double(s[2]) / s[3])});
  }
  EXPECT_TRUE(bad.empty()) << worst(bad);
}

TEST(CourseCharacter, WaterStaysOutOfTheDrivingZone) {
  // Creeks, rivers and carried lakes cross the line of play within 150 yards of the regular tee,
  // short of a par 5's lay-up, or in front of the green; never where a drive comes down.
  std::vector<std::pair<double, std::string>> bad;
  int crossings = 0;
  for (const CatalogueHole& e : allHoles()) {
    if (e.course == kRangeCourse || e.par < 4) continue;
    const CourseStyle& st = courseStyle(e.course);
    if (st.water < 0.2f) continue;
    const Hole h = generateHole(e);
    for (const auto& w : h.waterOnLine) {
      ++crossings;
      const bool beforeGreen = w[1] >= h.yards - 75;
      const double into = std::min(w[1], 285) - std::max(w[0], 165);
      if (into > 0 && !beforeGreen)
        bad.push_back({into, fmt("%g-%g: water %g-%g yards out", e.course, e.hole, w[0], w[1])});
    }
  }
  EXPECT_GT(crossings, 40);
  EXPECT_TRUE(bad.empty()) << worst(bad);
}
