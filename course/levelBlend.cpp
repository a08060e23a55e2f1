// Blend maps, grass tufts, ripple seeds, the green-shading colour and the water animation.
#include <cmath>
#include <cstdlib>

#include "course/level.h"
#include "platform/atomic_file.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace {

// Chances (percent) of tufts on a pure rough or fairway point by grass level: level 2 one tuft,
// level 3 one and perhaps a second, level 4 one to `most` tufts.
struct TuftChances {
  // Chances are percentages compared against rand() % 100; `most` is the largest tuft count at
  // level 4 and `last` is passed unchanged as the final argument of initDetail.
  int level2, level3, level3Second, level4, most;
  float last;
};
// For example, at grass level 4 a pure rough point gets tufts 94 times in 100, and then 1 to 3 of
// them.
constexpr TuftChances kRoughTufts{50, 87, 50, 94, 3, 1};
constexpr TuftChances kFairwayTufts{40, 73, 43, 82, 2, 0.7f};

}  // namespace

// Each component is (rand() % 100 - 50) / 800, so it runs from -50/800 = -0.0625 up to 49/800 =
// 0.06125.
VECTOR level::makeRnd() {
  VECTOR r;
  r.x = static_cast<float>(((rand() % 100) - 50) / 800.0);
  r.y = static_cast<float>(((rand() % 100) - 50) / 800.0);
  r.z = static_cast<float>(((rand() % 100) - 50) / 800.0);
  return r;
}

// mm holds 9 bytes per grid point, mTex and mPer are levelx by levely, and mRnd and mRndT add an
// outsideDetail margin on every side. Both the start and each failure of loadMixData call this, so
// the maps are always sized to the current grid.
void level::fillZeroMaps() {
  const size_t lx = static_cast<size_t>(levelx), ly = static_cast<size_t>(levely);
  const size_t W = lx + 2 * static_cast<size_t>(outsideDetail), H = ly + 2 * static_cast<size_t>(outsideDetail);
  mm.assign(lx * ly * 9, 0);
  for (auto& m : mTex) m.assign(lx, std::vector<int>(ly, 0));
  for (auto& m : mPer) m.assign(lx, std::vector<float>(ly, 0.0f));
  for (auto& m : mRnd) m.assign(W, std::vector<float>(H, 0.0f));
  for (auto& m : mRndT) m.assign(W, std::vector<float>(H, 0.0f));
}

// Skips a null layer or a count of zero or less; otherwise gives the layer the cell corner scaled
// by levelScale, with x negated, and extents -levelScale and levelScale.
void level::addTufts(levelDetailpp* layer, int gx, int gz, int n, float last) {
  if (!layer || n <= 0) return;
  const float ls = static_cast<float>(levelScale);
  layer->initDetail(n, -(gx + 1) * ls, (gz + 1) * ls, -ls, ls, last);
}

// `sender` is not used. The zero fill on a failed read happens only when a course is loaded,
// because the map sizes come from its grid.
bool level::loadMix(const std::filesystem::path& path, CourseView* sender) {
  (void)sender;
  std::string bytes;
  if (!platform::readWholeFile(path, bytes)) {
    if (isLoaded()) fillZeroMaps();
    platform::logLine("Blend file \"%s\": cannot be opened", path.c_str());
    return false;
  }
  return loadMixData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), path.string());
}

// An empty path from the resource lookup means the file is not there.
bool level::loadMixResource(int course, int hole, CourseView* sender) {
  const std::string name = blendFileName(course, hole);
  const auto path = platform::resourcePath(platform::Game::Tarnwick, name, "bin");
  if (path.empty()) {
    if (isLoaded()) fillZeroMaps();
    platform::logLine("Blend file \"%s.bin\": not found in the resource folder", name.c_str());
    return false;
  }
  return loadMix(path, sender);
}

// The grid size comes from the course, so a course must be loaded first. Each 9-byte record holds
// two ground classes (bytes 0 and 2) and their percentages (bytes 1 and 3), a 32-bit value (bytes
// 4-7) and a raw byte (byte 8).
bool level::loadMixData(const uint8_t* data, size_t size, const std::string& fileName) {
  if (!isLoaded()) {
    platform::logLine("Blend file \"%s\": no course loaded", fileName.c_str());
    return false;
  }
  fillZeroMaps();
  const size_t lx = static_cast<size_t>(levelx), ly = static_cast<size_t>(levely);
  const size_t need = lx * ly * 9;
  auto fail = [&](const std::string& problem) {
    fillZeroMaps();
    platform::logLine("Blend file \"%s\": %s", fileName.c_str(), problem.c_str());
    return false;
  };
  // For example, a 100 x 80 grid needs 72000 bytes; any bytes past that are ignored.
  if (size < need || !data) {
    return fail("holds " + std::to_string(size) + " bytes, " + std::to_string(need) + " needed for a " +
                std::to_string(levelx) + " x " + std::to_string(levely) + " grid");
  }
  // Every record is checked before anything is copied, so a bad class leaves only zeros.
  for (size_t i = 0; i < need; i += 9)
    if (data[i] > 4 || data[i + 2] > 4) return fail("ground class outside 0-4 in record " + std::to_string(i / 9));
  mm.assign(data, data + need);

  // Room for the most tufts this grass level can place, so the layers grow in one step.
  const int perPoint[5] = {0, 0, 1, 2, 3};
  const int perFairway[5] = {0, 0, 1, 2, 2};
  // A grass level outside 0-4 counts as 0, which keeps the table lookups in range.
  const int g = (grassLevel >= 0 && grassLevel <= 4) ? grassLevel : 0;
  int rough = 0, fairway = 0;
  // A point counts as pure when its first percentage is above 95, the same test the sowing loop
  // applies to mPer[0] > 0.95.
  for (size_t i = 0; i < need; i += 9) {
    if (mm[i + 1] > 95 && mm[i] == kRough) ++rough;
    if (mm[i + 1] > 95 && mm[i] == kFairway) ++fairway;
  }
  // The extra room is one tuft per cell of the 5-cell band around the grid: 5 × 2 × (levelx +
  // levely).
  if (grasspp) grasspp->reserve(rough * perPoint[g] + (g > 1 ? 10 * (levelx + levely) : 0));
  if (fgrasspp) fgrasspp->reserve(fairway * perFairway[g]);

  // Grass levels other than 2, 3 and 4 sow nothing here.
  auto sowTufts = [&](levelDetailpp* layer, int x, int z, const TuftChances& c) {
    if (grassLevel == 2) {
      if (rand() % 100 < c.level2) addTufts(layer, x, z, 1, c.last);
    } else if (grassLevel == 3) {
      if (rand() % 100 < c.level3) {
        addTufts(layer, x, z, 1, c.last);
        if (rand() % 100 < c.level3Second) addTufts(layer, x, z, 1, c.last);
      }
    } else if (grassLevel == 4) {
      if (rand() % 100 < c.level4) addTufts(layer, x, z, rand() % c.most + 1, c.last);
    }
  };
  const int W = levelx + 2 * outsideDetail, H = levely + 2 * outsideDetail;
  for (int x = 0; x < levelx; ++x) {
    for (int z = 0; z < levely; ++z) {
      const uint8_t* r = &mm[(static_cast<size_t>(x) * ly + static_cast<size_t>(z)) * 9];
      mTex[0][x][z] = r[0];
      mPer[0][x][z] = static_cast<float>(r[1] / 100.0);
      mTex[1][x][z] = r[2];
      mPer[1][x][z] = static_cast<float>(r[3] / 100.0);
      // The four bytes are read big-endian; for example 0, 15, 66, 64 give 1000000, which stores
      // 1.0.
      const uint32_t precise = (uint32_t(r[4]) << 24) | (uint32_t(r[5]) << 16) | (uint32_t(r[6]) << 8) | r[7];
      mPer[2][x][z] = static_cast<float>(precise / 1000000.0);
      mPer[3][x][z] = static_cast<float>(r[8]);
      const bool pure = static_cast<double>(mPer[0][x][z]) > 0.95;
      if (mTex[0][x][z] == kRough && pure) sowTufts(grasspp.get(), x, z, kRoughTufts);
      if (mTex[0][x][z] == kFairway && pure) sowTufts(fgrasspp.get(), x, z, kFairwayTufts);
    }
  }

  // Seeds the whole margin grid with the x and z parts of makeRnd; y is dropped.
  for (int i = 0; i < W; ++i)
    for (int j = 0; j < H; ++j) {
      const VECTOR r = makeRnd();
      mRnd[0][i][j] = r.x;
      mRnd[1][i][j] = r.z;
    }
  // Corner emphasis; on grids narrower than the margin the mirrored corners fall outside the maps
  // and are left out.
  auto inMaps = [&](int i, int j) { return i >= 0 && i < W && j >= 0 && j < H; };
  // Doubles the seeds near the four corners by mirroring each margin offset (i, j) to levelx - i
  // and levely - j.
  for (int i = 0; i < outsideDetail; ++i)
    for (int j = 0; j < outsideDetail; ++j) {
      const int pts[4][2] = {{i, j}, {levelx - i, j}, {levelx - i, levely - j}, {i, levely - j}};
      for (const auto& pt : pts)
        if (inMaps(pt[0], pt[1])) {
          mRnd[0][pt[0]][pt[1]] *= 2;
          mRnd[1][pt[0]][pt[1]] *= 2;
        }
    }
  // Smooths the margin rows and their mirrored rows in place: even columns first from their
  // neighbours, then odd columns, which already see the new even values.
  auto& R0 = mRnd[0];
  for (int j = 0; j < outsideDetail; ++j) {
    for (int row : {j, levely - j}) {
      if (row < 0 || row >= H) continue;
      for (int i = outsideDetail; i < levelx + outsideDetail; i += 2) R0[i][row] = (R0[i - 1][row] + R0[i + 1][row]) / 2;
      for (int i = outsideDetail + 1; i < levelx + outsideDetail + 1; i += 2)
        R0[i][row] = (R0[i - 1][row] + R0[i + 1][row]) / 2;
    }
  }
  // Each of the two passes averages every other margin column, and its mirror, along j in place,
  // so each value uses the one just updated before it.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < outsideDetail; i += 2)
      for (int col : {i, levelx - i}) {
        if (col < 0 || col >= W) continue;
        for (int j = outsideDetail; j < levely + outsideDetail; ++j) R0[col][j] = (R0[col][j - 1] + R0[col][j + 1]) / 2;
      }
  // The animation starts from the seeds: animateWater moves mRndT by noise and pulls mRnd toward
  // it.
  mRndT[0] = mRnd[0];
  mRndT[1] = mRnd[1];

  // Cells in the 5-wide band outside the grid copy the nearest edge point and get one tuft 60
  // times in 100 when that point is pure rough.
  if (grassLevel != 1) {
    auto outside = [&](int x, int z, int sx, int sz) {
      if (mTex[0][sx][sz] == kRough && static_cast<double>(mPer[0][sx][sz]) > 0.95 && rand() % 100 < 60)
        addTufts(grasspp.get(), x, z, 1, 1);
    };
    for (int x = -5; x <= -1; ++x)
      for (int z = 0; z < levely; ++z) outside(x, z, 0, z);
    for (int x = levelx; x <= levelx + 4; ++x)
      for (int z = 0; z < levely; ++z) outside(x, z, levelx - 1, z);
    for (int x = 0; x < levelx; ++x)
      for (int z = -5; z <= -1; ++z) outside(x, z, x, 0);
    for (int x = 0; x < levelx; ++x)
      for (int z = levely; z <= levely + 4; ++z) outside(x, z, x, levely - 1);
  }
  return true;
}

// Maps the scaled value onto a three-part colour ramp; exact multiples of 1 give black. Example:
// mPer[2] = 0.5 and levelScale = 2 give 1.75, so (0.25, 0.75, 0), then green × 0.45 gives (0.25,
// 0.3375, 0).
VECTOR level::getTc(VECTOR, int x, int z) const {
  if (x < 0 || z < 0 || x >= static_cast<int>(mPer[2].size()) || z >= levely) return ZvVector(0, 0, 0);
  const float prod = mPer[2][x][z] * static_cast<float>(levelScale) * 1.75f;
  const float f = static_cast<float>(std::fmod(static_cast<double>(prod), 3.0));
  VECTOR c = ZvVector(0, 0, 0);
  if (f > 0 && f < 1) c = ZvVector(f, 1 - f, 0);
  else if (f > 1 && f < 2) c = ZvVector(2 - f, f - 1, 0);
  else if (f > 2 && f < 3) c = ZvVector(0, 3 - f, f - 2);
  c.y = static_cast<float>(c.y * 0.45);
  return c;
}

// Returns at once when the blend maps have not been sized.
void level::animateWater(CourseView* sender) {
  const int W = levelx + 2 * outsideDetail;
  if (mRnd[0].size() != static_cast<size_t>(W) || mRndT[0].size() != static_cast<size_t>(W)) return;  // no maps
  const int w = sender ? sender->windm : view().windm;
  // Wind sets the noise size A and the limit L: wind 0 gives A ≈ 0.137 and L = 0.28, wind 4 gives
  // A ≈ 0.222 and L ≈ 0.566.
  const float A = static_cast<float>(std::sqrt(std::max(0, w) + 2.5) / 11.5);
  const float L = static_cast<float>(std::sqrt(std::max(0, w)) / 7 + 0.28);
  const float tau = static_cast<float>(tttime);
  // Flipping between 0 and 1 moves the start of both loops by one cell, so calls take turns over
  // alternate columns.
  otheranimate = 1 - otheranimate;
  auto& T0 = mRndT[0];
  auto& T1 = mRndT[1];
  auto& R0 = mRnd[0];
  auto& R1 = mRnd[1];
  const float rt = tau * 0.73f, rr = tau * 1.26f;
  for (int i = outsideDetail - 5 + otheranimate; i < levelx + outsideDetail - 6; i += 2) {
    for (int j = outsideDetail - 5 + otheranimate; j < levely + outsideDetail - 6; ++j) {
      // Noise in [-0.5, 0.5] × A is added to each target, and the result is then clamped to ±L.
      T0[i][j] += static_cast<float>(((rand() % 101) - 50) / 100.0) * A;
      T1[i][j] += static_cast<float>(((rand() % 101) - 50) / 100.0) * A;
      for (float* t : {&T0[i][j], &T1[i][j]}) {
        if (*t > L) *t = L;
        if (*t < -L) *t = -L;
      }
      // Each target moves toward the mean of its five-point cross by rt = 0.73 × tttime. The shown
      // value then moves toward its cross of targets by rr = 1.26 × tttime.
      const float s0 = T0[i][j] + T0[i - 1][j] + T0[i][j - 1] + T0[i + 1][j] + T0[i][j + 1];
      T0[i][j] = T0[i][j] * (1 - rt) + s0 * rt * 0.2f;
      const float s1 = T1[i][j] + T1[i - 1][j] + T1[i][j - 1] + T1[i + 1][j] + T1[i][j + 1];
      T1[i][j] = T1[i][j] * (1 - rt) + s1 * rt * 0.2f;
      R0[i][j] = R0[i][j] * (1 - rr) + (T1[i][j] + T0[i - 1][j] + T0[i][j - 1] + T0[i + 1][j] + T0[i][j + 1]) * rr * 0.2f;
      R1[i][j] = R1[i][j] * (1 - rr) + (T1[i][j] + T1[i - 1][j] + T1[i][j - 1] + T1[i + 1][j] + T1[i][j + 1]) * rr * 0.2f;
    }
  }
}
