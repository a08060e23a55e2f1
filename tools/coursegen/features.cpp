#include "tools/coursegen/features.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace coursegen {
namespace {

uint32_t mix(int a, int b, uint32_t seed) {
  uint32_t h = uint32_t(a) * 374761393u + uint32_t(b) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  return h ^ (h >> 15);
}

double unit(int a, int b, uint32_t seed) { return double(mix(a, b, seed) & 0xFFFFFF) / double(0xFFFFFF); }

// Holes of the list in an order fixed by the seed (a shuffle that is the same on every build).
std::vector<int> shuffled(std::vector<int> holes, int course, uint32_t seed) {
  std::stable_sort(holes.begin(), holes.end(),
                   [&](int a, int b) { return mix(course, a, seed) < mix(course, b, seed); });
  return holes;
}

int rankIn(const std::vector<int>& order, int hole) {
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i] == hole) return int(i);
  return -1;
}

struct CoursePlan {
  std::vector<int> pars;  // index hole - 1
  std::vector<HolePlan> holes;
};

WaterPlan waterFor(const CourseStyle& st, int par, int index, int islandsLeft) {
  switch (st.waterKind) {
    case 1:  // ponds and lakes
      if (par == 3) return index % 2 ? WaterPlan::pondBeside : WaterPlan::pondFront;
      {
        const WaterPlan kinds[] = {WaterPlan::lakeCarry, WaterPlan::pondBeside, WaterPlan::pondFront, WaterPlan::pondBeside};
        return kinds[index % 4];
      }
    case 2:  // creeks
      if (par == 3) return WaterPlan::creekFront;
      if (par == 4) return index % 2 ? WaterPlan::creekFront : WaterPlan::creekCarry;
      {
        const WaterPlan kinds[] = {WaterPlan::creekLayUp, WaterPlan::creekCarry, WaterPlan::creekFront};
        return kinds[index % 3];
      }
    case 3:  // sea or lake shore
      if (par == 3 && index % 2) return WaterPlan::pondFront;
      return WaterPlan::shore;
    case 4:  // islands
      if (par == 3) {
        if (islandsLeft > 0) return WaterPlan::island;
        const WaterPlan kinds[] = {WaterPlan::pondFront, WaterPlan::shore, WaterPlan::pondBeside};
        return kinds[index % 3];
      }
      {
        const WaterPlan kinds[] = {WaterPlan::shore, WaterPlan::lakeCarry, WaterPlan::pondBeside, WaterPlan::pondFront};
        return kinds[index % 4];
      }
    case 6:  // a great lake: carries the rule
      if (par == 3) return index % 2 ? WaterPlan::pondBeside : WaterPlan::pondFront;
      {
        const WaterPlan kinds[] = {WaterPlan::lakeCarry, WaterPlan::pondFront, WaterPlan::lakeCarry, WaterPlan::shore,
                                   WaterPlan::pondBeside};
        return kinds[index % 5];
      }
    case 5:  // a river valley
      if (par == 3) return index % 2 ? WaterPlan::creekFront : WaterPlan::riverCarry;
      {
        const WaterPlan kinds[] = {WaterPlan::riverAlong, WaterPlan::riverCarry, WaterPlan::creekFront};
        return kinds[index % 3];
      }
    default:  // a mix of ponds and creeks
      if (par == 3) return index % 2 ? WaterPlan::creekFront : WaterPlan::pondFront;
      {
        const WaterPlan kinds[] = {WaterPlan::pondBeside, WaterPlan::creekCarry, WaterPlan::pondFront};
        return kinds[index % 3];
      }
  }
}

CoursePlan planCourse(const CatalogueHole& entry, const CourseStyle& st) {
  CoursePlan plan;
  const int course = entry.course;
  const int count = reusesFrontNine(course) ? 9 : 18;
  for (int h = 1; h <= count; ++h) plan.pars.push_back(course == kRangeCourse ? 3 : parOf(course, h));
  if (course == kRangeCourse || plan.pars[size_t(entry.hole - 1)] == 0) plan.pars[size_t(entry.hole - 1)] = entry.par;
  plan.holes.assign(size_t(count), HolePlan{});
  auto parOfHole = [&](int h) { return plan.pars[size_t(h - 1)]; };
  auto holesOfPar = [&](auto pred) {
    std::vector<int> v;
    for (int h = 1; h <= count; ++h)
      if (pred(parOfHole(h))) v.push_back(h);
    return v;
  };

  // Lengths: the holes of each par spread over the par's range round the course's length.
  for (int par : {3, 4, 5, 7, 8}) {
    const std::vector<int> order = shuffled(holesOfPar([&](int p) { return p == par; }), course, 0x1E57u + uint32_t(par));
    const double spread = par == 3 ? 0.95 : par == 4 ? 0.85 : 0.6;
    double lo = 0, hi = 0;
    parRange(par, &lo, &hi);
    for (size_t i = 0; i < order.size(); ++i) {
      const double q = order.size() == 1 ? 0.5 + 0.4 * (unit(course, order[i], 77) - 0.5) : (i + 0.5) / double(order.size());
      const double jitter = 0.06 * (unit(course, order[i], 78) - 0.5);
      // the window of the range the course uses: round its length, moved inside the range
      const double from = std::clamp(double(st.length) - spread * 0.5, 0.0, 1.0 - spread);
      const double t = std::clamp(from + q * spread + jitter, 0.0, 1.0);
      HolePlan& hp = plan.holes[size_t(order[i] - 1)];
      hp.yards = lo + (hi - lo) * t;
      hp.backGap = par == 3 ? 8 + 6 * unit(course, order[i], 79) : 14 + 10 * unit(course, order[i], 79);
    }
  }
  // A drivable par 4 on the courses that have one: the shortest of their par 4s.
  std::vector<int> fours = holesOfPar([](int p) { return p == 4; });
  std::sort(fours.begin(), fours.end(), [&](int a, int b) { return plan.holes[size_t(a - 1)].yards < plan.holes[size_t(b - 1)].yards; });
  if (st.drivable && fours.size() >= 5) {
    HolePlan& hp = plan.holes[size_t(fours.front() - 1)];
    hp.drivable = true;
    hp.yards = 298 + 26 * unit(course, fours.front(), 80);
    hp.backGap = 10 + 6 * unit(course, fours.front(), 81);
  }
  // The back-tee total of a course of par 3s, 4s and 5s stays within what real courses measure.
  bool ordinary = course != kRangeCourse;
  for (int p : plan.pars) ordinary &= p >= 3 && p <= 5;
  if (ordinary && count == 18) {
    // Too long: the par 4s and 5s come in towards a floor a little under their range, each by
    // the same share of its length above the floor, so they keep their order and most of their
    // spread.
    int coursePar = 0;
    for (int p : plan.pars) coursePar += p;
    const double cap =
        std::min(7480.0, 7150 + 400 * std::clamp(double(st.length), 0.0, 1.0) + 75.0 * std::max(0, coursePar - 72));
    double fixed = 0, floors = 0, above = 0;
    for (int h = 1; h <= count; ++h) {
      const HolePlan& hp = plan.holes[size_t(h - 1)];
      double lo = 0, hi = 0;
      parRange(parOfHole(h), &lo, &hi);
      fixed += hp.backGap;
      if (parOfHole(h) == 3 || hp.drivable) {
        fixed += hp.yards;
      } else {
        floors += lo - 25;
        above += hp.yards - (lo - 25);
      }
    }
    if (fixed + floors + above > cap && above > 0) {
      const double k = std::clamp((cap - fixed - floors) / above, 0.0, 1.0);
      for (int h = 1; h <= count; ++h) {
        HolePlan& hp = plan.holes[size_t(h - 1)];
        if (parOfHole(h) == 3 || hp.drivable) continue;
        double lo = 0, hi = 0;
        parRange(parOfHole(h), &lo, &hi);
        hp.yards = lo - 25 + (hp.yards - (lo - 25)) * k;
      }
    }
  }

  // Shapes: split fairways, cross bunkers and centre-line bunkers on the longer holes.
  const std::vector<int> long4and5 = shuffled(holesOfPar([](int p) { return p >= 4; }), course, 0x5B1Du);
  int splits = int(std::lround(st.splitHoles * count / 18.0)), crosses = int(std::lround(st.crossHoles * count / 18.0));
  int centres = int(std::lround(st.centreHoles * count / 18.0));
  for (int h : long4and5) {
    HolePlan& hp = plan.holes[size_t(h - 1)];
    if (hp.drivable) continue;
    if (splits > 0 && hp.yards >= 370) {
      hp.split = true;
      --splits;
    } else if (crosses > 0 && (parOfHole(h) >= 5 || hp.yards >= 400)) {
      hp.crossBunkers = true;
      --crosses;
    } else if (centres > 0) {
      hp.centreBunker = true;
      --centres;
    }
  }
  // Doglegs turn left and right in turn.
  for (size_t i = 0; i < long4and5.size(); ++i) plan.holes[size_t(long4and5[i] - 1)].turn = i % 2 ? 1.0 : -1.0;

  // Water: the course's share of wet holes, each with a kind of the course's water.
  const int wet = int(std::lround(st.water * count));
  const std::vector<int> wetOrder = shuffled(holesOfPar([](int) { return true; }), course, 0xC0FFEEu);
  int index3 = 0, index45 = 0, islands = st.waterKind == 4 ? st.islandGreens : 0;
  for (int h = 1; h <= count; ++h) {
    if (rankIn(wetOrder, h) >= wet) continue;
    HolePlan& hp = plan.holes[size_t(h - 1)];
    const int par = parOfHole(h);
    hp.water = waterFor(st, par, par == 3 ? index3++ : index45++, islands);
    if (hp.water == WaterPlan::island) --islands;
    // Islands joined by strips of fairway: the sea along the side and water to carry.
    // (a carry from the tee and the sea along the side, far enough apart to keep their levels)
    if (st.water >= 0.99f && st.waterKind == 4 && par >= 4) {
      if (hp.water == WaterPlan::shore) hp.water2 = WaterPlan::lakeCarry;
      if (hp.water == WaterPlan::lakeCarry) hp.water2 = WaterPlan::shore;
    }
  }
  return plan;
}

}  // namespace

void parRange(int par, double* lo, double* hi) {
  switch (par) {
    case 3: *lo = 125; *hi = 228; break;
    case 4: *lo = 330; *hi = 465; break;
    case 5: *lo = 490; *hi = 595; break;
    case 7: *lo = 700; *hi = 790; break;
    default: *lo = 820; *hi = 920; break;
  }
}

std::array<std::vector<TreeSpot>, 3> arrangeTrees(std::vector<TreeCandidate> cands, int cap) {
  std::sort(cands.begin(), cands.end(), [](const TreeCandidate& a, const TreeCandidate& b) {
    return a.key != b.key ? a.key < b.key : (a.x != b.x ? a.x < b.x : a.z < b.z);
  });
  std::vector<TreeCandidate> conifers, broadleaf;
  std::array<std::vector<TreeSpot>, 3> lists;
  for (const TreeCandidate& c : cands) {
    if (c.kind == TreeCandidate::kBush) {
      if (int(lists[2].size()) < cap) lists[2].push_back({c.x, c.z});
    } else {
      (c.kind == TreeCandidate::kConifer ? conifers : broadleaf).push_back(c);
    }
  }
  // Full lists drop the farthest places of each kind alike, so the kinds keep their shares.
  {
    const double c = double(conifers.size()), b = double(broadleaf.size());
    double keep = 1.0;
    if (c >= b) {
      if (c + b > cap) keep = cap / (c + b);
    } else {
      if (2 * c > cap) keep = std::min(keep, cap / (2 * c));
      if (b - c > cap) keep = std::min(keep, cap / (b - c));
    }
    if (keep < 1.0) {
      conifers.resize(size_t(std::floor(c * keep)));
      broadleaf.resize(size_t(std::floor(b * keep)));
    }
  }
  std::vector<TreeCandidate> firstEven, firstOdd, second;  // old trees, conifers, newer trees
  if (conifers.size() >= broadleaf.size()) {
    // Every tree in the first list: the nearer half conifers, the rest broadleaf.
    std::vector<TreeCandidate> all = conifers;
    all.insert(all.end(), broadleaf.begin(), broadleaf.end());
    const size_t pines = all.size() / 2;
    firstOdd.assign(conifers.begin(), conifers.begin() + long(std::min(pines, conifers.size())));
    for (size_t i = firstOdd.size(); i < conifers.size(); ++i) firstEven.push_back(conifers[i]);
    firstEven.insert(firstEven.end(), broadleaf.begin(), broadleaf.end());
  } else {
    // Each conifer with a broadleaf partner spread evenly over the broadleaf places.
    firstOdd = conifers;
    const size_t n = conifers.size(), m = broadleaf.size();
    size_t taken = 0;
    for (size_t i = 0; i < m; ++i) {
      // take place i when it brings the taken count up to the share i + 1 places call for
      if (taken < n && (taken + 1) * m <= (i + 1) * n + m / 2) {
        firstEven.push_back(broadleaf[i]);
        ++taken;
      } else {
        second.push_back(broadleaf[i]);
      }
    }
  }
  auto byKey = [](const TreeCandidate& a, const TreeCandidate& b) {
    return a.key != b.key ? a.key < b.key : (a.x != b.x ? a.x < b.x : a.z < b.z);
  };
  std::sort(firstEven.begin(), firstEven.end(), byKey);
  std::sort(firstOdd.begin(), firstOdd.end(), byKey);
  // Interleave: even entries the old broadleaf tree, odd entries the conifer.
  for (size_t i = 0; int(lists[0].size()) < cap && (i < firstEven.size() || i < firstOdd.size()); ++i) {
    if (i >= firstEven.size() || i >= firstOdd.size() + 1) break;
    lists[0].push_back({firstEven[i].x, firstEven[i].z});
    if (i < firstOdd.size() && int(lists[0].size()) < cap) lists[0].push_back({firstOdd[i].x, firstOdd[i].z});
    else break;
  }
  for (const TreeCandidate& c : second)
    if (int(lists[1].size()) < cap) lists[1].push_back({c.x, c.z});
  return lists;
}

HolePlan planHole(const CatalogueHole& entry, const CourseStyle& st) {
  const CoursePlan plan = planCourse(entry, st);
  const size_t i = size_t(std::clamp(entry.hole, 1, int(plan.holes.size())) - 1);
  return plan.holes[i];
}

}  // namespace coursegen
