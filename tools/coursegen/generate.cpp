/*
 * Generates every catalogue hole on a pool of worker threads and writes each hole's files as soon
 * as it is made. Workers claim holes through a shared atomic counter and store a slimmed record of
 * each under a mutex, in a map keyed by (course, hole). Once the threads have joined, the tree
 * models and pictures are written. The yard-marker file is then built from the stored summaries in
 * markerOrder's sequence, and the optional contact sheets and tee views are drawn from the same
 * map. A failed write makes the result false but never stops the run.
 */
#include "tools/coursegen/generate.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/coursegen/catalogue.h"
#include "tools/coursegen/hole.h"
#include "tools/coursegen/png_writer.h"
#include "tools/coursegen/trees.h"
#include "tools/coursegen/view.h"
#include "tools/coursegen/writers.h"

namespace coursegen {
namespace {

// snprintf truncates anything longer than 63 characters, so the returned name is cut short rather
// than overflowing.
std::string name(const char* fmt, int a, int b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, a, b);
  return buf;
}

// The per-hole record kept after a hole's files are written; map and view stay empty unless their
// output was requested.
struct Done {
  std::vector<uint8_t> map;   // 128 x 128 RGBA, when contact sheets are asked for
  std::vector<uint8_t> view;  // the tee view, when asked for
  Hole summary;               // tees, pins, markers and yards only
};

// Every file is attempted even after an earlier write fails; ok is ANDed with each result, and an
// empty course encoding counts as a failure.
bool writeHole(const std::filesystem::path& out, const Hole& hole, const std::vector<uint8_t>& map) {
  const std::vector<uint8_t> course = encodeCourseFile(hole);
  bool ok = !course.empty();
  const std::vector<uint8_t> blend = encodeBlendFile(hole);
  const std::string text = describeHole(hole);
  ok &= writeBytes(out / name("BLevel%d-%d.bin", hole.course, hole.hole), course.data(), course.size());
  ok &= writeBytes(out / name("%d-%d.bin", hole.course, hole.hole), blend.data(), blend.size());
  const std::vector<uint8_t> png = encodePng(128, 128, map);
  ok &= !png.empty();
  // The map and the hole's text resource are looked up by the hole number as played, so the
  // holes that reuse a file get their own copies.
  std::vector<int> numbers{hole.hole};
  // For a course that reuses its front nine, hole 3 of course c is written as both c-3.png and
  // c-12.png, with matching text files.
  if (reusesFrontNine(hole.course)) numbers.push_back(hole.hole + 9);
  for (int n : numbers) {
    ok &= writeBytes(out / name("%d-%d.png", hole.course, n), png.data(), png.size());
    ok &= writeBytes(out / name("Level%d-%d.txt", hole.course, n), text.data(), text.size());
  }
  return ok;
}

// Each sheet has one row per course in the list: courses 1 to 34, then 50, then kRangeCourse.
void writeSheets(const std::filesystem::path& dir, const std::map<std::pair<int, int>, Done>& done) {
  std::vector<int> courses;
  for (int c = 1; c <= 34; ++c) courses.push_back(c);
  courses.push_back(50);
  courses.push_back(kRangeCourse);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  auto sheet = [&](const std::vector<int>& rows, int cell, const std::filesystem::path& file) {
    // Every row holds 18 cells separated by 2-pixel gaps; with 64-pixel cells, w = 18 * 66 = 1188.
    const int gap = 2, w = 18 * (cell + gap), h = int(rows.size()) * (cell + gap);
    std::vector<uint8_t> img(size_t(w) * size_t(h) * 4u, 0);
    // Only the alpha bytes are set, so gaps and missing holes show as opaque black.
    for (size_t i = 3; i < img.size(); i += 4) img[i] = 255;
    for (size_t r = 0; r < rows.size(); ++r)
      for (int hole = 1; hole <= 18; ++hole) {
        // Holes 10 to 18 of a course that reuses its front nine look up the stored hole 9 below
        // them.
        const int fileHole = reusesFrontNine(rows[r]) && hole > 9 ? hole - 9 : hole;
        auto it = done.find({rows[r], fileHole});
        if (it == done.end()) continue;
        const std::vector<uint8_t>& m = it->second.map;
        // Box-filter downscale of the 128-pixel map: a 64-pixel cell averages 2 x 2 blocks, and a
        // 128-pixel cell copies the map as it is.
        const int step = 128 / cell;
        for (int y = 0; y < cell; ++y)
          for (int x = 0; x < cell; ++x)
            for (int ch = 0; ch < 4; ++ch) {
              int sum = 0;
              for (int sy = 0; sy < step; ++sy)
                for (int sx = 0; sx < step; ++sx) sum += m[size_t(((y * step + sy) * 128 + x * step + sx) * 4 + ch)];
              img[size_t(((int(r) * (cell + gap) + y) * w + (hole - 1) * (cell + gap) + x) * 4 + ch)] =
                  uint8_t(sum / (step * step));
            }
      }
    writePng(file, w, h, img);
  };
  sheet(courses, 64, dir / "contact_sheet.png");
  // Pages of six courses at full size; the last page holds whatever courses remain.
  for (size_t first = 0, page = 1; first < courses.size(); first += 6, ++page) {
    std::vector<int> rows(courses.begin() + long(first), courses.begin() + long(std::min(first + 6, courses.size())));
    sheet(rows, 128, dir / ("contact_sheet_" + std::to_string(page) + ".png"));
  }
}

// One picture per course: its holes' tee views, six to a row.
void writeViews(const std::filesystem::path& dir, const std::map<std::pair<int, int>, Done>& done) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::map<int, std::vector<const Done*>> byCourse;
  for (const auto& [key, d] : done) byCourse[key.first].push_back(&d);
  for (auto& [course, list] : byCourse) {
    std::sort(list.begin(), list.end(), [](const Done* a, const Done* b) { return a->summary.hole < b->summary.hole; });
    // Rows are the ceiling of holes over six, so 18 holes make 3 rows on a white background. Each
    // view is assumed to be kViewWidth x kViewHeight RGBA.
    const int cols = 6, rows = int((list.size() + cols - 1) / cols);
    const int w = cols * (kViewWidth + 2), h = rows * (kViewHeight + 2);
    std::vector<uint8_t> img(size_t(w) * size_t(h) * 4u, 255);
    for (size_t i = 0; i < list.size(); ++i) {
      const int ox = int(i % cols) * (kViewWidth + 2), oy = int(i / cols) * (kViewHeight + 2);
      for (int y = 0; y < kViewHeight; ++y)
        std::copy_n(&list[i]->view[size_t(y * kViewWidth * 4)], kViewWidth * 4, &img[size_t(((oy + y) * w + ox) * 4)]);
    }
    writePng(dir / ("views_" + std::to_string(course) + ".png"), w, h, img);
  }
}

}  // namespace

bool generateAll(const GenerateOptions& options) {
  std::error_code ec;
  std::filesystem::create_directories(options.out, ec);
  const std::vector<CatalogueHole> holes = allHoles();
  // hardware_concurrency may return 0; the clamp below still guarantees between 1 and 16 threads.
  int jobs = options.jobs > 0 ? options.jobs : int(std::thread::hardware_concurrency());
  jobs = std::clamp(jobs, 1, 16);

  std::map<std::pair<int, int>, Done> done;
  std::mutex lock;
  std::atomic<size_t> next{0};
  std::atomic<bool> ok{true};
  auto worker = [&]() {
    // The atomic post-increment hands each index to exactly one thread, and a thread stops once
    // its index passes the end.
    for (size_t i = next++; i < holes.size(); i = next++) {
      const Hole hole = generateHole(holes[i]);
      Done d;
      std::vector<uint8_t> map = renderMap(hole);
      if (!writeHole(options.out, hole, map)) ok = false;
      if (!options.sheet.empty()) d.map = std::move(map);  // kept only for the contact sheets
      if (!options.views.empty()) d.view = renderTeeView(hole);
      d.summary = hole;
      // The large grids are dropped so the map holds only what the markers and pictures need.
      d.summary.height.clear();
      d.summary.ground.clear();
      d.summary.triGround.clear();
      // The lock covers only the insertion; generating and writing a hole run in parallel.
      std::lock_guard<std::mutex> g(lock);
      done.emplace(std::make_pair(hole.course, hole.hole), std::move(d));
    }
  };
  std::vector<std::thread> pool;
  for (int i = 0; i < jobs; ++i) pool.emplace_back(worker);
  for (std::thread& t : pool) t.join();

  // Tree models and pictures.
  const std::vector<TreePicture> pictures = treePictures();
  for (const TreeModelFile& m : treeModels(pictures))
    if (!writeBytes(options.out / (m.name + ".txt"), m.text.data(), m.text.size())) ok = false;
  for (const TreePicture& p : pictures) {
    const std::vector<uint8_t> bytes = p.type == "tif" ? encodeTiff(p.size, p.size, p.rgba) : encodePng(p.size, p.size, p.rgba);
    if (bytes.empty() || !writeBytes(options.out / (p.name + "." + p.type), bytes.data(), bytes.size())) ok = false;
  }

  // Yard markers, in the file's fixed order.
  std::string markers;
  for (const auto& [course, hole] : markerOrder()) {
    // A marker for a hole that was never generated is reported on stderr and skipped, and it makes
    // the result false.
    const int fileHole = reusesFrontNine(course) && hole > 9 ? hole - 9 : hole;
    auto it = done.find({course, fileHole});
    if (it == done.end()) {
      std::fprintf(stderr, "coursegen: no hole %d of course %d\n", hole, course);
      ok = false;
      continue;
    }
    markers += markerLine(course, hole, it->second.summary);
  }
  if (!writeBytes(options.out / "Yard Markers.txt", markers.data(), markers.size())) ok = false;

  // These run after every thread has joined, so done is read without the lock.
  if (!options.sheet.empty()) writeSheets(options.sheet, done);
  if (!options.views.empty()) writeViews(options.views, done);
  return ok;
}

}  // namespace coursegen
