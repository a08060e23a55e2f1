// golftextures: writes the golf game's ground, water, sky, effect, heads-up and club pictures
// into its resource folder.
//
//   golftextures <resource folder> [--stamp <file>] [--jobs N]
//   golftextures --sheet <folder> [--jobs N]
//
// The first form writes every picture of the manifest; the second writes contact sheets for
// people to look at (one per season and time of day, tiled ground, the sky as the course maps
// it, a rough view down a hole) and no resources.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tools/golftextures/pictures.h"

namespace fs = std::filesystem;
using namespace golftextures;

namespace {

// The function returns false if the open fails, the write is short, or the close fails. An empty
// vector produces an empty file.
bool writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.string().c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Paints every manifest entry (on `jobs` threads; each picture depends only on its entry).
std::vector<Canvas> paintAll(int jobs, bool& ok) {
  std::vector<Canvas> out(kPictureCount);
  std::vector<char> good(kPictureCount, 0);
  // Each fetch-and-increment returns a distinct index, so every entry is painted by exactly one
  // worker and written to its own slot of out and good.
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    // good is a vector of char rather than bool because the standard packs vector<bool> into bits.
    // Workers writing neighbouring entries would then share storage.
    for (std::size_t i = next++; i < kPictureCount; i = next++) good[i] = paintPicture(kPictures[i], out[i]) ? 1 : 0;
  };
  std::vector<std::thread> threads;
  // The calling thread works too, so jobs = 1 starts no extra threads.
  for (int j = 1; j < jobs; ++j) threads.emplace_back(worker);
  worker();
  // Every worker is joined before good is read below.
  for (auto& t : threads) t.join();
  ok = true;
  for (std::size_t i = 0; i < kPictureCount; ++i) {
    if (!good[i]) {
      std::fprintf(stderr, "golftextures: no painter for %s\n", kPictures[i].name);
      ok = false;
    }
  }
  return out;
}

// For example, a name "Grass1-TE1" with type "png" gives "Grass1-TE1.png".
std::string fileName(const PictureEntry& e) { return std::string(e.name) + "." + e.type; }

// ---------------------------------------------------------------------------------------------
// Contact sheets

Canvas checker(int w, int h) {
  Canvas c(w, h);
  c.fill([&](double u, double v) {
    // These are 12-pixel squares that show through transparent parts of the pictures.
    const bool odd = (static_cast<int>(u * w / 12) + static_cast<int>(v * h / 12)) % 2;
    return odd ? rgb(96, 110, 96) : rgb(140, 150, 140);
  });
  return c;
}

struct SheetItem {
  const Canvas* picture;
  int tiles;  // 1, or 3 for a 3 x 3 repeat
};

void writeSheet(const fs::path& path, const std::vector<SheetItem>& items, int cell) {
  const int cols = 6;
  // Rows are rounded up: 17 items give (17 + 5) / 6 = 3 rows.
  const int rows = static_cast<int>((items.size() + cols - 1) / cols);
  const int gap = 6;
  // With 192-pixel cells the sheet is 6 × 198 + 6 = 1194 pixels wide.
  Canvas sheet(cols * (cell + gap) + gap, rows * (cell + gap) + gap, rgb(24, 24, 28));
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int x = gap + static_cast<int>(i % cols) * (cell + gap), y = gap + static_cast<int>(i / cols) * (cell + gap);
    Canvas bg = checker(cell, cell);
    sheet.paste(bg, x, y, cell, cell, false);
    // A picture with 3 tiles is shrunk to a third of the cell, 128 px in a 384 cell, and repeated
    // 3 × 3 so any seam shows.
    const int t = items[i].tiles, sub = cell / t;
    for (int ty = 0; ty < t; ++ty)
      for (int tx = 0; tx < t; ++tx) sheet.paste(*items[i].picture, x + tx * sub, y + ty * sub, sub, sub, true);
  }
  std::vector<uint8_t> png = sheet.encode("png", 3);
  if (png.empty() || !writeFile(path, png)) std::fprintf(stderr, "golftextures: cannot write %s\n", path.string().c_str());
}

// The sky as the course maps it: azimuth across, elevation from +60 (top) to -30 degrees, the
// partial dome above and the full sphere below; black where the dome has no sky.
Canvas skyView(const Canvas& sky) {
  const int w = 1024, h = 180;
  Canvas out(w, 2 * h + 6, rgb(40, 0, 40));
  for (int pass = 0; pass < 2; ++pass) {
    for (int y = 0; y < h; ++y) {
      // Elevation runs from 60 degrees at the top of the strip down to -30: the first row is
      // 59.75.
      const double e = 60.0 - 90.0 * (y + 0.5) / h;
      // phi maps elevation to 0..1 from straight up to straight down: e = 60 gives 0.167, e = 0
      // gives 0.5 and e = -30 gives 0.667.
      const double phi = 0.5 - e / 180.0;
      for (int x = 0; x < w; ++x) {
        Col c{0, 0, 0, 1};
        double t;
        if (pass == 0) {
          // Above 45 degrees (phi < 0.25) the dome pass has no sky and is painted black.
          if (phi < 0.25 || phi > 0.84375) {
            out.set(x, y, c);
            continue;
          }
          // The dome pass stretches phi: e = 0 gives t = 0.4, and e = 45 gives -0.1, which wraps
          // to 0.9. The sphere pass below uses phi unchanged.
          t = (phi - 0.3) / 0.5;
        } else {
          t = phi;
        }
        t -= std::floor(t);  // the texture repeats
        const int sx = static_cast<int>((x + 0.5) / w * sky.width()), sy = static_cast<int>(t * sky.height());
        c = sky.getWrapped(sx, sy);
        c.a = 1;
        out.set(x, pass * (h + 6) + y, c);
      }
    }
  }
  return out;
}

// A rough look at a hole from the fairway: the ground pictures repeated at their seasons'
// sizes on flat ground (rough, a fairway running away, a bunker, a pond and a green), under the
// sky as the partial dome maps it. Each pixel averages 3 x 3 samples in place of mipmaps.
Canvas scene(const Canvas& rough, const Canvas& fairway, const Canvas& green, const Canvas& sand, const Canvas& water,
             const Canvas& sky, const double scales[5], double light) {
  const int w = 720, h = 405;
  Canvas out(w, h);
  // focal = 202.5 / tan 22.5°, about 488.9, which gives a 45-degree vertical field of view from 9
  // units above the ground.
  const double eye = 9.0, pitch = -0.16, focal = (h / 2.0) / std::tan(22.5 * 3.14159265358979 / 180);
  auto sample = [](const Canvas& c, double s, double t) {
    const int x = static_cast<int>(std::floor(s * c.width())), y = static_cast<int>(std::floor(t * c.height()));
    return c.getWrapped(x, y);
  };
  for (int py = 0; py < h; ++py) {
    for (int px = 0; px < w; ++px) {
      Col acc{0, 0, 0, 1};
      for (int sy = 0; sy < 3; ++sy)
        for (int sx = 0; sx < 3; ++sx) {
          // The sub-sample offsets of 1/6, 1/2 and 5/6 of a pixel form the 3 × 3 grid that is
          // averaged.
          const double dx = (px + (sx + 0.5) / 3 - w / 2.0) / focal;
          const double dy0 = -(py + (sy + 0.5) / 3 - h / 2.0) / focal;
          // Turn the view down by `pitch`.
          const double dy = dy0 * std::cos(pitch) + std::sin(pitch), dz = std::cos(pitch) - dy0 * std::sin(pitch);
          Col c;
          if (dy < -1e-4) {
            // t is the ray length to the ground plane 9 units below the eye, which gives ground
            // coordinates x and z.
            const double t = eye / -dy;
            const double x = dx * t, z = dz * t;
            // Later tests override earlier ones, so water beats sand, sand beats green and green
            // beats fairway. Anything else stays rough.
            int cls = 0;
            const double fw = 17 + 3 * std::sin(z * 0.05);
            if (std::fabs(x + 4) < fw && z > 15) cls = 1;
            if (std::hypot(x - 2, z - 150) < 22) cls = 2;
            if (std::hypot(x + 26, z - 135) < 9 || std::hypot(x - 27, z - 60) < 7) cls = 3;
            if (std::hypot(x - 34, z - 105) < 16) cls = 4;
            const Canvas* pics[5] = {&rough, &fairway, &green, &sand, &water};
            // Dividing by the scale repeats a picture every scales[cls] units: a rough scale of
            // 7.5 means one tile per 7.5 units.
            c = shade(sample(*pics[cls], x / scales[cls], z / scales[cls]), light);
          } else {
            // Sky rays use the same elevation-to-t mapping as the dome pass of skyView, including
            // black above 45 degrees.
            const double e = std::atan2(dy, std::hypot(dx, dz)) * 180 / 3.14159265358979;
            const double phi = 0.5 - e / 180;
            double t = (phi - 0.3) / 0.5;
            t -= std::floor(t);
            const double az = std::atan2(dx, dz) / (2 * 3.14159265358979) + 0.5;
            c = phi < 0.25 ? Col{0, 0, 0, 1} : sample(sky, az, t);
          }
          // Only colour is averaged; acc keeps alpha 1.
          acc.r += c.r / 9;
          acc.g += c.g / 9;
          acc.b += c.b / 9;
        }
      out.set(px, py, acc);
    }
  }
  return out;
}

// The heads-up pictures drawn over a view the way the heads-up pass maps them: panel, power
// meter (filled to 70 %, with a good-press mark at the sweet spot), ball badge. Heads-up space is
// y up, 1.45 units from the middle to the top of the screen.
void hudQuad(Canvas& out, const Canvas& pic, double x0, double x1, double y0, double y1, double s0, double s1, double t0,
             double t1, double alpha) {
  // wide is the half-width in heads-up units: 1.45 × 720 / 405, about 2.58, for the scene's frame.
  const double half = 1.45, wide = half * out.width() / out.height();
  for (int py = 0; py < out.height(); ++py) {
    const double y = half - (py + 0.5) / out.height() * 2 * half;
    if (y < std::min(y0, y1) || y > std::max(y0, y1)) continue;
    for (int px = 0; px < out.width(); ++px) {
      const double x = -wide + (px + 0.5) / out.width() * 2 * wide;
      if (x < std::min(x0, x1) || x > std::max(x0, x1)) continue;
      // s and t are linear maps with x0 going to s0 and x1 going to s1. Reversed bounds, as for
      // the info panel, flip the picture, and the min/max tests above still accept them.
      const double s = s0 + (s1 - s0) * (x - x0) / (x1 - x0), t = t0 + (t1 - t0) * (y - y0) / (y1 - y0);
      Col c = pic.getWrapped(static_cast<int>(std::floor(s * pic.width())), static_cast<int>(std::floor(t * pic.height())));
      out.blend(px, py, c, alpha);
    }
  }
}

Canvas hudView(Canvas view, const Canvas& info, const Canvas& meter, const Canvas& badge, const Canvas& mark) {
  // The panel spans 1.4 by 0.74 units, with s running from right to left.
  hudQuad(view, info, -0.5, -1.9, -1.44, -0.7, 0, 1, 0, 1, 0.66);
  // This s range runs from 0.01 to 1/1.01, the meter's last column. The unfilled meter is drawn
  // dim first.
  hudQuad(view, meter, -1.9, -0.5, -0.6625, -0.4875, 0.01, 0.990099, 0, 1, 0.55);
  const double fill = 0.7 * 1.4 - 1.9;
  // fill = 0.7 × 1.4 - 1.9 = -0.92. An s limit of 0.7 / 1.01 shows the meter up to fraction 0.7 at
  // full strength.
  hudQuad(view, meter, -1.9, fill, -0.6625, -0.4875, 0.01, 0.7 / 1.01, 0, 1, 1.0);
  hudQuad(view, badge, -1.88, -1.76, -0.635, -0.515, 0.01, 0.990099, 0, 1, 0.65);
  // spot = 0.925 × 1.4 - 1.9 = -0.605, the sweet spot of an uncapped meter.
  const double spot = 0.925 * 1.4 - 1.9;
  // The mark uses the left (good-press) half of its picture, s from 0 to 0.5, and t from 1 down to
  // 0.
  hudQuad(view, mark, spot - 0.021, spot + 0.021, -0.6625, -0.4875, 0, 0.5, 1, 0, 1.0);
  return view;
}

int sheets(const fs::path& dir, int jobs) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  bool ok = true;
  const std::vector<Canvas> pics = paintAll(jobs, ok);
  std::map<std::string, const Canvas*> byName;
  for (std::size_t i = 0; i < kPictureCount; ++i) byName[kPictures[i].name] = &pics[i];
  // at() throws std::out_of_range for a name missing from the manifest.
  auto item = [&](const std::string& name, int tiles = 1) { return SheetItem{byName.at(name), tiles}; };
  // Index s pairs with suffix -TE(s+1), so summer is TE1, winter TE2, spring TE3 and fall TE4.
  // kScales below follows the same order.
  const char* seasons[4] = {"summer", "winter", "spring", "fall"};
  for (int s = 0; s < 4; ++s) {
    const std::string te = "-TE" + std::to_string(s + 1);
    // Only spring and fall have reflection pictures of their own; the other seasons use the
    // unsuffixed ones.
    const std::string refl = s == 2 ? "-TE3" : s == 3 ? "-TE4" : "";
    std::vector<SheetItem> items = {
        item("Grass1" + te), item("Grass2" + te), item("Grass3" + te), item("GrassGrid3" + te), item("Sand1" + te),
        item("Water1" + te), item("Water2" + te), item("Skybox" + te), item(s == 1 ? "Sand Effect-TE2" : "Sand Effect"),
        item("Grass Effect-TE1"), item(s == 1 ? "Water Effect-TE2" : s == 3 ? "Water Effect-TE4" : "Water Effect"),
        item(s == 3 ? "grassdetail-TE4" : "grassdetail"), item("fgrassdetail"), item("Reflection3" + refl),
        item("Reflection6" + refl), item("Reflection3a" + refl), item("Reflection6a" + refl)};
    writeSheet(dir / ("sheet_" + std::string(seasons[s]) + ".png"), items, 192);
    std::vector<SheetItem> tiled = {item("Grass1" + te, 3), item("Grass2" + te, 3), item("Grass3" + te, 3),
                                    item("GrassGrid3" + te, 3), item("Sand1" + te, 3), item("Water1" + te, 3),
                                    item("Water2" + te, 3), item("Grass Shade", 3), item("Grass Shade2", 3),
                                    item("Grass Shade3", 3)};
    writeSheet(dir / ("tiled_" + std::string(seasons[s]) + ".png"), tiled, 384);
    std::vector<uint8_t> png = skyView(*byName.at("Skybox" + te)).encode("png", 3);
    ok = writeFile(dir / ("sky_" + std::string(seasons[s]) + ".png"), png) && ok;
    // Repeat sizes of rough, fairway, green, sand and water (with reflections) by season.
    static const double kScales[4][5] = {{7.5, 12, 3, 5.3, 9}, {12, 17, 4, 4.9, 9}, {5, 19, 4.1, 5.3, 9}, {5, 17, 5.5, 3.9, 9}};
    png = scene(*byName.at("Grass1" + te), *byName.at("Grass2" + te), *byName.at("Grass3" + te), *byName.at("Sand1" + te),
                *byName.at("Water1" + te), *byName.at("Skybox" + te), kScales[s], 0.95)
              .encode("png", 3);
    ok = writeFile(dir / ("scene_" + std::string(seasons[s]) + ".png"), png) && ok;
    // Only for summer, the scene is rendered a second time and the heads-up is drawn over it.
    if (s == 0) {
      const Canvas view = scene(*byName.at("Grass1" + te), *byName.at("Grass2" + te), *byName.at("Grass3" + te),
                                *byName.at("Sand1" + te), *byName.at("Water1" + te), *byName.at("Skybox" + te), kScales[s], 0.95);
      png = hudView(view, *byName.at("Info"), *byName.at("Shot Power"), *byName.at("ballpreview1"), *byName.at("Exclimation"))
                .encode("png", 3);
      ok = writeFile(dir / "hud.png", png) && ok;
    }
  }
  // Evening uses Skybox-SS1 at light 0.55, and morning uses SS2 at 0.65, over the summer ground.
  const char* times[2] = {"evening", "morning"};
  for (int t = 0; t < 2; ++t) {
    const std::string sky = t == 0 ? "Skybox-SS1" : "Skybox-SS2";
    writeSheet(dir / ("sheet_" + std::string(times[t]) + ".png"),
               {item(sky), item("grassdetail-1"), item("fgrassdetail-1"), item("Grass1-TE1"), item("Grass2-TE1"),
                item("Grass3-TE1")},
               192);
    std::vector<uint8_t> png = skyView(*byName.at(sky)).encode("png", 3);
    ok = writeFile(dir / ("sky_" + std::string(times[t]) + ".png"), png) && ok;
    // These are the same repeat sizes as the summer row of kScales.
    static const double kSummer[5] = {7.5, 12, 3, 5.3, 9};
    png = scene(*byName.at("Grass1-TE1"), *byName.at("Grass2-TE1"), *byName.at("Grass3-TE1"), *byName.at("Sand1-TE1"),
                *byName.at("Water1-TE1"), *byName.at(sky), kSummer, t == 0 ? 0.55 : 0.65)
              .encode("png", 3);
    ok = writeFile(dir / ("scene_" + std::string(times[t]) + ".png"), png) && ok;
  }
  std::vector<SheetItem> rest;
  const char* fixed[] = {"ball1", "ball2", "ball3", "ball4", "ball5", "ballpreview1", "ballpreview2", "ballpreview3",
                         "ballpreview4", "Flag Pole", "Flags", "detail1", "detail2", "detail3", "Divot", "Tee Sphere",
                         "Info", "Shot Power", "Shot Power 92", "Shot Power 80", "Shot Power Arc", "aiming",
                         "Exclimation", "question", "Grass Shade", "Grass Shade2", "Grass Shade3", "WoodDoor",
                         "Mini Frame", "Bounding Box 1", "ball"};
  for (const char* n : fixed) rest.push_back(item(n));
  writeSheet(dir / "sheet_objects.png", rest, 192);
  std::vector<SheetItem> clubs;
  for (const char* n : {"M1-Club Face", "M1-Club Back", "M1-Club Shaft", "M1-Club Handle", "M2-Club Face", "M3-Club Face",
                        "M2-Club Handle WedgeHard", "M2-Club Handle WedgeSoft", "M2-Club Handle WedgeSand",
                        "M3-Club Handle PutterHard", "M2-Club Face Driver"})
    clubs.push_back(item(n));
  writeSheet(dir / "sheet_clubs.png", clubs, 192);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path outDir, stamp, sheetDir;
  // hardware_concurrency may return 0, so the default is clamped to between 1 and 4 jobs.
  int jobs = static_cast<int>(std::max(1u, std::min(4u, std::thread::hardware_concurrency())));
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Each flag takes the next argument only if one exists. Otherwise it falls through to the
    // usage error.
    if (a == "--stamp" && i + 1 < argc) stamp = argv[++i];
    else if (a == "--sheet" && i + 1 < argc) sheetDir = argv[++i];
    else if (a == "--jobs" && i + 1 < argc) jobs = std::max(1, std::atoi(argv[++i]));
    else if (!a.empty() && a[0] != '-' && outDir.empty()) outDir = a;
    else {
      std::fprintf(stderr, "usage: golftextures <resource folder> [--stamp <file>] [--jobs N] | --sheet <folder>\n");
      return 2;
    }
  }
  // Sheet mode takes precedence, even if a resource folder was also given.
  if (!sheetDir.empty()) return sheets(sheetDir, jobs);
  if (outDir.empty()) {
    std::fprintf(stderr, "usage: golftextures <resource folder> [--stamp <file>] [--jobs N] | --sheet <folder>\n");
    return 2;
  }
  std::error_code ec;
  // Any error here is ignored; a missing folder shows up as write failures below.
  fs::create_directories(outDir, ec);
  bool ok = true;
  const std::vector<Canvas> pics = paintAll(jobs, ok);
  for (std::size_t i = 0; i < kPictureCount; ++i) {
    const PictureEntry& e = kPictures[i];
    const std::vector<uint8_t> bytes = pics[i].encode(e.type, e.channels);
    // An empty encoding counts as a failure, just like a failed write.
    if (bytes.empty() || !writeFile(outDir / fileName(e), bytes)) {
      std::fprintf(stderr, "golftextures: cannot write %s\n", fileName(e).c_str());
      ok = false;
    }
  }
  // The empty stamp file is written only after every picture was painted and written.
  if (ok && !stamp.empty()) ok = writeFile(stamp, {});
  return ok ? 0 : 1;
}
