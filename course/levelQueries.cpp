// Terrain queries: cells, heights, normals, the ground class at a point, the drop spot after
// water and the accessors of the hole in play.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "course/level.h"

int level::whichTria(int x, int z) const {
  const float ls = static_cast<float>(levelScale);
  float fx = static_cast<float>(5 * x);
  if (fx < 0) fx = ls;
  if (fx > static_cast<float>(levelx * (levelScale - 1))) fx = static_cast<float>(levelx * (levelScale - 1));
  float fz = static_cast<float>(5 * z);
  if (fz < ls) fz = ls;
  if (fz > static_cast<float>(levely * levelScale)) fz = static_cast<float>(levely * levelScale);
  return static_cast<int>(((fx / ls) * static_cast<float>(levely)) * 2 + (fz / ls) * 2);
}

// The board's vertices lie at x = -5 * column (the course mirrors x) and z = 5 * row, so the
// board runs from x = 0 down to x = -5 * levelx; 240 units of grace lie around it.
int level::checkOutOfBounds(float x, float y) const {
  if (x > 240 || x < -(5 * levelx + 240) || y < -240 || y > 5 * levely + 240) return -1;
  return 1;
}

float level::getY(VECTOR p, int t) const {
  if (t < 0 || t >= triangleCount()) return p.y;
  const tagTRIANGLE& tri = triangles[static_cast<size_t>(t)];
  const VERTEXTARNWICK& a = tri.vertex[0];
  const VECTOR n = tri.normal;
  return (1.0f / n.y) * ZvDot(n, ZvVector(a.x - p.x, a.y, a.z - p.z));
}

float level::findHeight(VECTOR ball, VECTOR, float, int t1, int, float) {
  if (triangles.empty()) return ball.y;
  const int i = (t1 >= 0 && t1 < triangleCount()) ? t1 : 0;
  const tagTRIANGLE& tri = triangles[static_cast<size_t>(i)];
  const VECTOR d = ZvVector(tri.vertex[0].x - ball.x, tri.vertex[0].y - ball.y, tri.vertex[0].z - ball.z);
  const float e = ZvDot(d, tri.normal);
  return ball.y + tri.normal.y * e;
}

VECTOR level::getNormal(int t) const {
  if (t < 0 || t >= triangleCount()) return ZvVector(0, 0, 0);
  return triangles[static_cast<size_t>(t)].normal;
}

float level::returnY(int t) const {
  if (t < 0 || t >= triangleCount()) return 0;
  return triangles[static_cast<size_t>(t)].vertex[0].y;
}

bool level::edge(int t) const {
  if (2 * levely <= t && t <= 4 * levely) return true;
  if (levely * (2 * levelx - 6) <= t && t <= levely * (2 * levelx - 4)) return true;
  if (t < 0 || t >= triangleCount()) return false;
  const tagTRIANGLE& tri = triangles[static_cast<size_t>(t)];
  for (const VERTEXTARNWICK& v : tri.vertex)
    if (v.z == static_cast<float>(levelScale - boardx)) return true;
  for (const VERTEXTARNWICK& v : tri.vertex)
    if (v.z == static_cast<float>(levely * levelScale + boardx)) return true;
  return false;
}

float level::dot(VECTOR a, VECTOR b) const { return ZvDot(a, b); }

// Unlike ZvNormalize, a vector without a usable length becomes (0, 0, 0).
VECTOR level::normalize(VECTOR v) const {
  const float len = ZvMagnitude(v);
  if (!(len > 0)) return ZvVector(0, 0, 0);
  return ZvVector(v.x / len, v.y / len, v.z / len);
}

VECTOR level::getNormalplus(VECTOR a, VECTOR b) const {
  const VECTOR c = ZvCross(a, b);
  const float len = ZvMagnitude(c);
  if (!(len > 0)) return ZvVector(0, 0, 0);
  return ZvVector(-c.x / len, -c.y / len, -c.z / len);
}

// ---------------------------------------------------------------------------------------------
// Ground class at a point.
//
// The lookup is defined as a scan over the triangle array in index order (textureOnScan): a
// triangle whose x range lies at or below the point makes the scan jump one column ahead, and
// the first triangle whose half-open bounds hold the point is the match. The index below gives
// the same answer without the scan: the candidates under the point come from a bucket grid of
// the triangles' bounds, and the jumps from a min-tree of the bounds' largest x.

namespace {

struct TriBounds {
  float minX, maxX, minZ, maxZ;
};

TriBounds boundsOf(const tagTRIANGLE& tri) {
  TriBounds b{100000, -100000, 100000, -100000};
  for (const VERTEXTARNWICK& v : tri.vertex) {
    if (v.x > b.maxX) b.maxX = v.x;
  }
  for (const VERTEXTARNWICK& v : tri.vertex) {
    if (v.x < b.minX) b.minX = v.x;
  }
  for (const VERTEXTARNWICK& v : tri.vertex) {
    if (v.z < b.minZ) b.minZ = v.z;
    if (v.z > b.maxZ) b.maxZ = v.z;
  }
  return b;
}

}  // namespace

int level::chooseHalf(int i, float x, float z) {
  const tagTRIANGLE& tri = triangles[static_cast<size_t>(i)];
  const TriBounds b = boundsOf(tri);
  int sum = 0;
  for (const VERTEXTARNWICK& v : tri.vertex) {
    if (v.z == b.minZ) ++sum;
    if (v.x == b.minX) ++sum;
  }
  int result = i;
  if (sum >= 2 && sum <= 4) {
    const int d = static_cast<int>(b.minZ - b.minX);
    if (z > x + static_cast<float>(d)) result = i + 1;
  }
  textureOn3 = triangles[static_cast<size_t>(result)].t;
  return result;
}

int level::textureOnScan(float x, float z) {
  const long limit = (2L * levelx - 4) * levely;
  long i = 0;
  while (i < limit) {
    const TriBounds b = boundsOf(triangles[static_cast<size_t>(i)]);
    if (!(b.maxX > x)) {
      i += 2L * levely;
      continue;
    }
    if (x < b.minX) {
      ++i;
      continue;
    }
    if (b.minZ <= z && z < b.maxZ) return chooseHalf(static_cast<int>(i), x, z);
    ++i;
  }
  return -1;
}

void level::buildLookupIndex() {
  indexed_ = false;
  const long limitL = std::max(0L, (2L * levelx - 4) * levely);
  scanLimit_ = static_cast<int>(std::min<long>(limitL, triangleCount()));
  bounds_.resize(static_cast<size_t>(scanLimit_));
  if (scanLimit_ <= 0) return;
  float gx0 = 1e30f, gx1 = -1e30f, gz0 = 1e30f, gz1 = -1e30f;
  for (int i = 0; i < scanLimit_; ++i) {
    const TriBounds b = boundsOf(triangles[static_cast<size_t>(i)]);
    bounds_[static_cast<size_t>(i)] = Bounds{b.minX, b.maxX, b.minZ, b.maxZ};
    gx0 = std::min(gx0, b.minX);
    gx1 = std::max(gx1, b.maxX);
    gz0 = std::min(gz0, b.minZ);
    gz1 = std::max(gz1, b.maxZ);
  }
  boundsMinX_ = gx0;
  boundsMaxX_ = gx1;
  boundsMinZ_ = gz0;
  boundsMaxZ_ = gz1;

  // Bucket size: a cell where the grid allows, larger when hostile bounds spread far apart.
  const double spanX = static_cast<double>(gx1) - gx0, spanZ = static_cast<double>(gz1) - gz0;
  double size = std::max(1.0, static_cast<double>(levelScale));
  const double maxBuckets = 4.0 * scanLimit_ + 1024;
  while ((spanX / size + 1) * (spanZ / size + 1) > maxBuckets) size *= 2;
  bucketSize_ = size;
  bucketOriginX_ = gx0;
  bucketOriginZ_ = gz0;
  bucketsX_ = static_cast<int>(spanX / size) + 1;
  bucketsZ_ = static_cast<int>(spanZ / size) + 1;
  auto bucketX = [&](float v) { return std::clamp(static_cast<int>(std::floor((v - bucketOriginX_) / size)), 0, bucketsX_ - 1); };
  auto bucketZ = [&](float v) { return std::clamp(static_cast<int>(std::floor((v - bucketOriginZ_) / size)), 0, bucketsZ_ - 1); };

  // Count, then fill (compressed rows); give up on the index when bounds overlap too much.
  const size_t nb = static_cast<size_t>(bucketsX_) * static_cast<size_t>(bucketsZ_);
  std::vector<uint32_t> counts(nb + 1, 0);
  size_t total = 0;
  const size_t budget = 64 * static_cast<size_t>(scanLimit_) + (1u << 20);
  for (int i = 0; i < scanLimit_; ++i) {
    const Bounds& b = bounds_[static_cast<size_t>(i)];
    const int x0 = bucketX(b.minX), x1 = bucketX(b.maxX), z0 = bucketZ(b.minZ), z1 = bucketZ(b.maxZ);
    total += static_cast<size_t>(x1 - x0 + 1) * static_cast<size_t>(z1 - z0 + 1);
    if (total > budget) return;  // the scan stays in use
    for (int bx = x0; bx <= x1; ++bx)
      for (int bz = z0; bz <= z1; ++bz) counts[static_cast<size_t>(bx) * bucketsZ_ + bz + 1] += 1;
  }
  for (size_t k = 1; k <= nb; ++k) counts[k] += counts[k - 1];
  bucketStart_ = counts;
  bucketItems_.assign(total, 0);
  std::vector<uint32_t> fill(counts.begin(), counts.end() - 1);
  for (int i = 0; i < scanLimit_; ++i) {
    const Bounds& b = bounds_[static_cast<size_t>(i)];
    const int x0 = bucketX(b.minX), x1 = bucketX(b.maxX), z0 = bucketZ(b.minZ), z1 = bucketZ(b.maxZ);
    for (int bx = x0; bx <= x1; ++bx)
      for (int bz = z0; bz <= z1; ++bz) bucketItems_[fill[static_cast<size_t>(bx) * bucketsZ_ + bz]++] = i;
  }

  // Min-tree over the largest x of each triangle's bounds.
  treeLeaves_ = 1;
  while (treeLeaves_ < scanLimit_) treeLeaves_ *= 2;
  maxXTree_.assign(2 * static_cast<size_t>(treeLeaves_), 1e30f);
  for (int i = 0; i < scanLimit_; ++i) maxXTree_[static_cast<size_t>(treeLeaves_ + i)] = bounds_[static_cast<size_t>(i)].maxX;
  for (int k = treeLeaves_ - 1; k >= 1; --k)
    maxXTree_[static_cast<size_t>(k)] = std::min(maxXTree_[2 * static_cast<size_t>(k)], maxXTree_[2 * static_cast<size_t>(k) + 1]);
  maxXPrefixMin_.assign(static_cast<size_t>(scanLimit_) + 1, 1e30f);
  for (int i = 0; i < scanLimit_; ++i)
    maxXPrefixMin_[static_cast<size_t>(i) + 1] = std::min(maxXPrefixMin_[static_cast<size_t>(i)], bounds_[static_cast<size_t>(i)].maxX);
  indexed_ = true;
}

// First index j in [from, end) whose bounds' largest x is not above x (the scan jumps there).
int level::firstJump(int from, int end, float x) const {
  if (from >= end) return -1;
  if (from == 0 && maxXPrefixMin_[static_cast<size_t>(end)] > x) return -1;  // the usual case: no jump at all
  // Walk up from the leaf range in the usual bottom-up way, collecting candidate subtrees in order.
  struct Span {
    int node, lo, hi;
  };
  Span stack[64];
  int top = 0;
  stack[top++] = Span{1, 0, treeLeaves_};
  while (top > 0) {
    const Span s = stack[--top];
    if (s.hi <= from || s.lo >= end) continue;
    if (maxXTree_[static_cast<size_t>(s.node)] > x) continue;
    if (s.hi - s.lo == 1) return s.lo;
    const int mid = (s.lo + s.hi) / 2;
    stack[top++] = Span{2 * s.node + 1, mid, s.hi};  // right pushed first: left is visited first
    stack[top++] = Span{2 * s.node, s.lo, mid};
  }
  return -1;
}

int level::lookupIndexed(float x, float z) const {
  if (std::isnan(x) || std::isnan(z)) return -1;  // every scan step jumps, or no bounds hold it
  const bool inside = x >= boundsMinX_ && x < boundsMaxX_ && z >= boundsMinZ_ && z < boundsMaxZ_;
  const int bx = inside ? std::clamp(static_cast<int>(std::floor((x - bucketOriginX_) / bucketSize_)), 0, bucketsX_ - 1) : 0;
  const int bz = inside ? std::clamp(static_cast<int>(std::floor((z - bucketOriginZ_) / bucketSize_)), 0, bucketsZ_ - 1) : 0;
  const size_t bucket = static_cast<size_t>(bx) * bucketsZ_ + bz;
  const int* first = inside ? bucketItems_.data() + bucketStart_[bucket] : nullptr;
  const int* last = inside ? bucketItems_.data() + bucketStart_[bucket + 1] : nullptr;
  const long step = 2L * levely;
  long pos = 0;
  while (pos < scanLimit_) {
    // The first triangle at or after pos whose bounds hold the point.
    int candidate = -1;
    for (const int* it = first ? std::lower_bound(first, last, static_cast<int>(pos)) : nullptr; it && it != last; ++it) {
      const Bounds& b = bounds_[static_cast<size_t>(*it)];
      if (b.maxX > x && !(x < b.minX) && b.minZ <= z && z < b.maxZ) {
        candidate = *it;
        break;
      }
    }
    const int jump = firstJump(static_cast<int>(pos), candidate >= 0 ? candidate : scanLimit_, x);
    if (jump < 0) return candidate;
    pos = jump + step;
  }
  return -1;
}

int level::textureOnNew(float x, float z) {
  if (!indexed_) return textureOnScan(x, z);
  const int i = lookupIndexed(x, z);
  if (i < 0) return -1;
  return chooseHalf(i, x, z);
}

int level::textureOn(float x, float z) { return textureOnNew(x, z); }

// ---------------------------------------------------------------------------------------------
// Drop spot after water, and accessors.

VECTOR level::returnPosition(int t) {
  const int n = triangleCount();
  if (n == 0) {
    view().makeAutolook();
    return ZvVector(0, 0, 0);
  }
  t = std::clamp(t, 0, n - 1);
  const tagTRIANGLE& tri = triangles[static_cast<size_t>(t)];
  const VERTEXTARNWICK& A = tri.vertex[0];
  auto vec = [](const VERTEXTARNWICK& v) { return ZvVector(v.x, v.y, v.z); };
  // A spot is good when it lies on the course and not in water.
  auto dry = [&](VECTOR c, char tag, bool withTriangle) {
    const int k = textureOn(c.x, c.z);
    const int g = textureOn2();
    if (tag) {
      if (withTriangle)
        printf("%c\t%f\t%f\t%f\t\t%d\t%d\t%d\n", tag, c.x, c.y, c.z, t, k, g);
      else
        printf("%c\t%f\t%f\t%f\t\t%d\t%d\n", tag, c.x, c.y, c.z, k, g);
    }
    return k >= 0 && g != kWater;
  };
  const VECTOR candidates[8] = {
      ZvVector(A.x - 2.5f, A.y, A.z - 2.5f), ZvVector(A.x + 2.5f, A.y, A.z - 2.5f),
      ZvVector(A.x - 2.5f, A.y, A.z + 2.5f), ZvVector(A.x + 2.5f, A.y, A.z + 2.5f),
      ZvVector(A.x, A.y, A.z - 2.5f),        ZvVector(A.x, A.y, A.z + 2.5f),
      ZvVector(A.x - 2.5f, A.y, A.z),        ZvVector(A.x + 2.5f, A.y, A.z)};
  const char tags[8] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
  VECTOR found{};
  bool ok = false;
  for (int k = 0; k < 8 && !ok; ++k) {
    if (dry(candidates[k], tags[k], k == 0 || k == 4)) {
      found = candidates[k];
      ok = true;
    }
  }
  if (!ok) {
    std::vector<VECTOR> corners = {vec(tri.vertex[1]), vec(tri.vertex[2])};
    if (t + 1 < n) corners.push_back(vec(triangles[static_cast<size_t>(t + 1)].vertex[0]));
    if (t - 1 >= 0) corners.push_back(vec(triangles[static_cast<size_t>(t - 1)].vertex[0]));
    for (const VECTOR& c : corners) {
      if (dry(c, 0, false)) {
        found = c;
        ok = true;
        break;
      }
    }
  }
  if (!ok) {
    // Nothing dry next to the triangle: the nearest dry triangle's centre, searched outwards.
    float best = 1e30f;
    for (int i = 0; i < n; ++i) {
      const tagTRIANGLE& c = triangles[static_cast<size_t>(i)];
      if (c.t == kWater) continue;
      const VECTOR centre = ZvVector((c.vertex[0].x + c.vertex[1].x + c.vertex[2].x) / 3,
                                     (c.vertex[0].y + c.vertex[1].y + c.vertex[2].y) / 3,
                                     (c.vertex[0].z + c.vertex[1].z + c.vertex[2].z) / 3);
      const float d = (centre.x - A.x) * (centre.x - A.x) + (centre.z - A.z) * (centre.z - A.z);
      if (d >= best) continue;
      const int k = textureOn(centre.x, centre.z);
      if (k < 0 || textureOn2() == kWater) continue;
      best = d;
      found = ZvVector(centre.x, getY(centre, k), centre.z);
      ok = true;
    }
  }
  if (!ok) found = vec(A);  // the whole course is water
  view().makeAutolook();
  return found;
}

VECTOR level::returnBallPosition() {
  newBallSpot.x = -newBallSpot.x;
  newBallSpot.y = -newBallSpot.y - view().sizeBally;
  newBallSpot.z = -newBallSpot.z;
  return newBallSpot;
}

float level::ballx() const { return start[startOn & 3].x * static_cast<float>(levelScale); }
float level::bally() const { return start[startOn & 3].z; }
float level::ballz() const { return start[startOn & 3].y * static_cast<float>(levelScale); }
float level::holex() const { return hole[holeOn & 3].x * static_cast<float>(levelScale); }
float level::holey() const { return hole[holeOn & 3].z; }
float level::holez() const { return hole[holeOn & 3].y * static_cast<float>(levelScale); }
