/*
 * Turns a generated Hole into a course's files: the course file of header, terrain triangles and
 * tree lists, a nine-byte-per-point blend file, a 128 x 128 overhead picture, and text for the
 * description and yard markers. The course file goes through ValueWriter, whose overflow flag
 * latches on the first out-of-range value so encodeCourseFile can discard the whole file at the
 * end. The map paints terrain first, then trees, tees and the pin on top, coloured by the course's
 * season. writeBytes and writePng put results on disk and report failures on stderr.
 */
#include "tools/coursegen/writers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/coursegen/png_writer.h"

namespace coursegen {
namespace {

// Appends one byte per value, or two bytes high byte first when wide, for a range of 0..255 or
// 0..65535. An out-of-range value is still written, masked to that width, so callers must check
// overflow after the last put.
class ValueWriter {
 public:
  ValueWriter(std::vector<uint8_t>& out, bool wide) : out_(out), wide_(wide) {}
  void put(int v) {
    if (v < 0 || v > (wide_ ? 0xFFFF : 0xFF)) overflow = true;
    if (wide_) {
      out_.push_back(uint8_t((v >> 8) & 0xFF));
      out_.push_back(uint8_t(v & 0xFF));
    } else {
      out_.push_back(uint8_t(v & 0xFF));
    }
  }
  bool overflow = false;

 private:
  std::vector<uint8_t>& out_;
  bool wide_;
};

struct Rgb {
  double r, g, b;
};

// The map shows the course in its own season: snow in the rough of winter courses, turning
// leaves on autumn courses, fresh green in spring.
Rgb groundColour(uint8_t cls, int season) {
  // The default branch covers every class but fairway, green, sand and water, and only there do
  // seasons 2 and 3 change the colour.
  switch (cls) {
    case kFairway: return season == 1 ? Rgb{112, 164, 92} : Rgb{104, 178, 70};
    case kGreen: return season == 1 ? Rgb{150, 210, 130} : Rgb{156, 228, 122};
    case kSand: return {234, 222, 172};
    case kWater: return season == 1 ? Rgb{70, 110, 170} : Rgb{48, 100, 190};
    default:
      if (season == 1) return {222, 228, 234};
      if (season == 2) return {62, 120, 40};
      if (season == 3) return {76, 104, 40};
      return {50, 102, 38};
  }
}

// In season 3, list 1 trees take one of three leaf colours chosen by n, which renderMap derives
// from the tree's position, so a tree keeps its colour between runs.
Rgb treeColour(size_t list, int season, uint32_t n) {
  if (list == 2) return season == 3 ? Rgb{110, 70, 30} : Rgb{40, 78, 30};
  if (season == 3 && list == 1) {
    static const Rgb leaves[3] = {{150, 60, 24}, {178, 120, 30}, {120, 40, 24}};
    return leaves[n % 3];
  }
  if (season == 1) return {28, 58, 36};
  return {16, 46, 16};
}

}  // namespace

std::vector<uint8_t> encodeCourseFile(const Hole& h) {
  std::vector<uint8_t> out;
  // Eleven values per triangle; the 4096 spare bytes cover the header and tree lists, and the
  // vector still grows if that is not enough.
  out.reserve(size_t(h.triangleCount()) * 11u * (h.wide ? 2u : 1u) + 4096u);
  ValueWriter w(out, h.wide);
  w.put(h.levelx - 1);
  w.put(h.levely - 1);
  w.put(h.pins[0].x);
  w.put(h.pins[0].z);
  for (const GridPoint& t : h.tees) {
    w.put(t.x);
    w.put(t.z);
  }
  for (size_t i = 1; i < 4; ++i) {
    w.put(h.pins[i].x);
    w.put(h.pins[i].z);
  }
  // Two triangles per cell, c outer and r inner; heights are read from row r + 1 on, so grid row 0
  // stays out of the mesh. Each record ends with its ground class: with levely 10, cell (2, 3)
  // uses triGround[46] and triGround[47].
  for (int c = 0; c < h.levelx; ++c)
    for (int r = 0; r < h.levely; ++r) {
      const size_t t = size_t(2 * (c * h.levely + r));
      // First half: corners (c, r+1), (c+1, r+1), (c, r+2).
      w.put(0);
      w.put(c);
      w.put(h.heightAt(c, r + 1));
      w.put(r + 1);
      w.put(1);
      w.put(h.heightAt(c + 1, r + 1));
      w.put(0);
      w.put(0);
      w.put(h.heightAt(c, r + 2));
      w.put(1);
      w.put(h.triGround[t]);
      // Second half: corners (c+1, r+2), (c, r+2), (c+1, r+1).
      w.put(0);
      w.put(c + 1);
      w.put(h.heightAt(c + 1, r + 2));
      w.put(r + 2);
      w.put(2);
      w.put(h.heightAt(c, r + 2));
      w.put(0);
      w.put(0);
      w.put(h.heightAt(c + 1, r + 1));
      w.put(2);
      w.put(h.triGround[t + 1]);
    }
  for (const auto& list : h.trees) {
    w.put(int(list.size()));
    for (const TreeSpot& t : list) {
      // The shift of 40 lets positions down to -40 fit the unsigned value range.
      w.put(t.x + 40);
      w.put(t.z + 40);
    }
  }
  if (w.overflow) {
    std::fprintf(stderr, "coursegen: hole %d of course %d does not fit the course file's values\n", h.hole, h.course);
    // Clearing, rather than returning what was written, keeps wrapped values out of any file.
    out.clear();
  }
  return out;
}

std::vector<uint8_t> encodeBlendFile(const Hole& h) {
  std::vector<uint8_t> out;
  out.reserve(size_t(h.levelx) * size_t(h.levely) * 9u);
  for (int p = 0; p < h.levelx; ++p)
    for (int q = 0; q < h.levely; ++q) {
      // Blend point (p, q) is drawn at grid vertex (p + 1, q + 1); its cell reaches one further.
      const int gx = p + 1, gz = q + 1;
      // On the last column gx is already levelx, so the clamp makes the right-hand corners repeat
      // the own column; z is clamped the same way at levely + 1.
      const int gx2 = std::min(gx + 1, h.levelx), gz2 = std::min(gz + 1, h.levely + 1);
      const uint8_t own = h.groundAt(gx, gz);
      const uint8_t corners[4] = {own, h.groundAt(gx2, gz), h.groundAt(gx2, gz2), h.groundAt(gx, gz2)};
      int count[5] = {0, 0, 0, 0, 0};
      for (uint8_t c : corners) ++count[c];
      uint8_t second = own;
      int best = 0;
      // second is the most common other class, the lowest index winning ties; when all four
      // corners agree it stays own.
      for (int c = 0; c < 5; ++c)
        if (c != own && count[c] > best) {
          best = count[c];
          second = uint8_t(c);
        }
      // Each corner is worth 25, so the two shares always add to 100: three fairway corners and
      // one sand give 75 and 25.
      const int share = count[own] * 25;
      const double precise = courseHeight(h.heightAt(gx, gz)) / 5.0 * 1e6;
      // The height divided by 5 and scaled by a million, rounded, goes out below as four bytes,
      // high byte first.
      const uint32_t v = uint32_t(std::llround(precise));
      out.push_back(own);
      out.push_back(uint8_t(share));
      out.push_back(second);
      out.push_back(uint8_t(100 - share));
      out.push_back(uint8_t(v >> 24));
      out.push_back(uint8_t(v >> 16));
      out.push_back(uint8_t(v >> 8));
      out.push_back(uint8_t(v));
      out.push_back(own);
    }
  return out;
}

std::vector<uint8_t> renderMap(const Hole& h) {
  constexpr int N = 128;
  std::vector<uint8_t> img(size_t(N * N * 4));
  // The map spans the grid and 75 course units (15 cells) around it: grid x runs left to
  // right and grid z top to bottom, as the mini-map projects the balls.
  const double spanX = h.levelx + 30.0, spanZ = h.levely + 30.0;
  // Samples the nearest grid vertex, clamped, so the slope probes past the edge reuse edge
  // heights.
  auto value = [&](double gx, double gz) {
    const int x = std::clamp(int(std::lround(gx)), 0, h.levelx);
    const int z = std::clamp(int(std::lround(gz)), 1, h.levely + 1);
    return courseHeight(h.heightAt(x, z));
  };
  const int season = courseStyle(h.course).season;
  for (int py = 0; py < N; ++py)
    for (int px = 0; px < N; ++px) {
      // Pixel centres map linearly onto grid coordinates with 15 cells of margin each side; with
      // levelx 20, spanX is 50 and pixel 0 lands at 0.5 / 128 * 50 - 15, about -14.8.
      const double gx = (px + 0.5) / N * spanX - 15.0;
      const double gz = (py + 0.5) / N * spanZ - 15.0;
      const bool inside = gx >= 0 && gx <= h.levelx && gz >= 1 && gz <= h.levely + 1;
      Rgb c = season == 1 ? Rgb{200, 206, 214} : Rgb{40, 88, 34};
      double light = 1.0;
      if (inside) {
        const int x = std::clamp(int(std::lround(gx)), 0, h.levelx);
        const int z = std::clamp(int(std::lround(gz)), 1, h.levely + 1);
        c = groundColour(h.groundAt(x, z), season);
        // Course y grows downwards, so a larger value is lower ground: light from the top left.
        const double dzx = value(gx + 1, gz) - value(gx - 1, gz);
        const double dzz = value(gx, gz + 1) - value(gx, gz - 1);
        // Brightness changes by 12 % per unit of height difference across two cells, kept within
        // 0.82..1.18.
        light = std::clamp(1.0 + 0.12 * (dzx + dzz), 0.82, 1.18);
      }
      uint8_t* o = &img[size_t((py * N + px) * 4)];
      o[0] = uint8_t(std::clamp(c.r * light, 0.0, 255.0));
      o[1] = uint8_t(std::clamp(c.g * light, 0.0, 255.0));
      o[2] = uint8_t(std::clamp(c.b * light, 0.0, 255.0));
      o[3] = 255;
    }
  // Trees as dark dots.
  auto plot = [&](double gx, double gz, double radius, Rgb c, double strength) {
    const double fx = (gx + 15.0) / spanX * N, fy = (gz + 15.0) / spanZ * N;
    // Radii convert per axis because spanX and spanZ differ, and stay at least 0.6 pixel so small
    // marks still show.
    const double rx = std::max(0.6, radius / spanX * N), ry = std::max(0.6, radius / spanZ * N);
    for (int y = int(fy - ry - 1); y <= int(fy + ry + 1); ++y)
      for (int x = int(fx - rx - 1); x <= int(fx + rx + 1); ++x) {
        if (x < 0 || y < 0 || x >= N || y >= N) continue;
        const double dx = (x + 0.5 - fx) / rx, dy = (y + 0.5 - fy) / ry;
        const double d = dx * dx + dy * dy;
        if (d > 1.0) continue;
        // The blend weight falls from strength at the centre to half of it at the rim.
        const double a = strength * (1.0 - 0.5 * d);
        uint8_t* o = &img[size_t((y * N + x) * 4)];
        o[0] = uint8_t(o[0] + (c.r - o[0]) * a);
        o[1] = uint8_t(o[1] + (c.g - o[1]) * a);
        o[2] = uint8_t(o[2] + (c.b - o[2]) * a);
      }
  };
  for (size_t l = 0; l < 3; ++l)
    for (size_t i = 0; i < h.trees[l].size(); ++i) {
      const TreeSpot& t = h.trees[l][i];
      plot(t.x, t.z, l == 2 ? 1.0 : 1.6, treeColour(l, season, uint32_t(t.x * 7 + t.z * 13)), 0.85);
    }
  // Tee boxes light, the regular hole position marked.
  for (const GridPoint& t : h.tees) plot(t.x, t.z, 0.8, {170, 220, 150}, 0.6);
  plot(h.pins[0].x, h.pins[0].z, 0.7, {250, 250, 250}, 0.9);
  return img;
}

std::string describeHole(const Hole& h) {
  char buf[256];
  // snprintf truncates at 255 characters instead of overrunning buf.
  std::snprintf(buf, sizeof buf, "%s\nHole %d\nPar %d\n%d yards\n", courseStyle(h.course).name, h.hole, h.par, h.yards);
  return buf;
}

std::string markerLine(int course, int holeNumber, const Hole& h) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "%d %d %f %f %f %f %f %f %d\n", course, holeNumber, h.markers[0][0] + 40.0,
                h.markers[0][1] + 40.0, h.markers[1][0] + 40.0, h.markers[1][1] + 40.0, h.markers[2][0] + 40.0,
                h.markers[2][1] + 40.0, h.yards);
  return buf;
}

bool writeBytes(const std::filesystem::path& path, const void* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "coursegen: cannot write %s\n", path.c_str());
    return false;
  }
  // fclose is checked as well, since buffered data may only fail to reach the disk when the file
  // closes.
  const bool ok = std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0 || !ok) {
    std::fprintf(stderr, "coursegen: short write to %s\n", path.c_str());
    return false;
  }
  return true;
}

bool writePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba) {
  const std::vector<uint8_t> png = encodePng(width, height, rgba);
  // An empty encoding counts as failure and no file is written.
  return !png.empty() && writeBytes(path, png.data(), png.size());
}

}  // namespace coursegen
