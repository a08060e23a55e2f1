// Pictures and models the kind tables name, the in-game buttons and "Button.txt".
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "generators.h"

namespace {

// Converts 0-255 channels to 0-1 floats; alpha is given in 0-1.
Rgba rgb(int r, int g, int b, float a = 1) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// Data lines of a table: lines starting with "#", "/" or a line feed are skipped.
std::vector<std::vector<std::string>> tableRows(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // Besides empty lines and those starting with '#' or '/', lines starting with '\r' are
    // skipped, which covers blank lines in CRLF files. Fields are split on any whitespace. A file
    // that cannot be opened simply yields no rows.
    if (line.empty() || line[0] == '#' || line[0] == '/' || line[0] == '\r') continue;
    std::vector<std::string> fields;
    std::istringstream words(line);
    std::string word;
    while (words >> word) fields.push_back(word);
    rows.push_back(fields);
  }
  return rows;
}

// The fields are taken from fixed columns of a Structure.txt data row: name 0, kind 1, level 2,
// shapeType 9, texture 17, textureSize 19, model 21.
struct StructureKind {
  std::string name;
  int kind = 0, level = 0, shapeType = 0, textureSize = 128;
  std::string texture, model;
};

std::vector<StructureKind> readStructures(const std::string& path) {
  std::vector<StructureKind> kinds;
  auto rows = tableRows(path);
  // First row: the count; then a data row and a description row per kind.
  for (size_t i = 1; i + 1 < rows.size() + 1 && i < rows.size(); i += 2) {
    // Row 0 is the count. Each pass reads a data row at an odd index and steps over the
    // description row after it. Rows with fewer than 22 fields are dropped.
    const auto& f = rows[i];
    if (f.size() < 22) continue;
    StructureKind k;
    k.name = f[0];
    // Underscores become spaces for display and name matching; writeObjects turns them back into
    // underscores for Button.txt.
    std::replace(k.name.begin(), k.name.end(), '_', ' ');
    // atoi gives 0 for a non-numeric field, so a malformed number reads as kind, level or size 0.
    k.kind = std::atoi(f[1].c_str());
    k.level = std::atoi(f[2].c_str());
    k.shapeType = std::atoi(f[9].c_str());
    k.texture = f[17];
    k.textureSize = std::atoi(f[19].c_str());
    k.model = f[21];
    kinds.push_back(k);
  }
  return kinds;
}

struct ParticleKind {
  std::string texture;
  int textureSize = 64;
  Rgba colour;
};

// After the count row, every row is one particle kind: texture from column 14, size from 16, and
// colour from 18-20. Rows shorter than 22 fields are skipped.
std::vector<ParticleKind> readParticles(const std::string& path) {
  std::vector<ParticleKind> kinds;
  auto rows = tableRows(path);
  for (size_t i = 1; i < rows.size(); ++i) {
    const auto& f = rows[i];
    if (f.size() < 22) continue;
    ParticleKind p;
    p.texture = f[14];
    p.textureSize = std::atoi(f[16].c_str());
    p.colour = rgb(std::atoi(f[18].c_str()), std::atoi(f[19].c_str()), std::atoi(f[20].c_str()));
    kinds.push_back(p);
  }
  return kinds;
}

// Rounds a size up to a power of two, from 16 up to a cap of 512. For example, 100 becomes 128,
// 128 stays 128, 1000 becomes 512, and 0 or a negative size becomes 16.
int sane(int size) {
  int p = 16;
  while (p < size && p < 512) p <<= 1;
  return p;
}

std::string lower(std::string s) {
  // The cast to unsigned char keeps tolower defined for bytes above 127.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Picks the look of a structure by what its name and kind say it is.
struct Look {
  // Multiplies each channel of the material swatch, so white keeps the swatch's own colours.
  Rgba tint;
  // The index passed to materialSwatch.
  int material;
};

// The tests run in order and the first match wins, by either a name substring or the kind number.
// For example, "Ice Laser" matches "laser" before "ice". Anything unmatched gets grey and a
// material chosen by std::hash of the name modulo 20, in the range 0-19.
Look lookFor(const std::string& name, int kind) {
  const std::string n = lower(name);
  if (n.find("laser") != std::string::npos || kind == 70) return {rgb(230, 60, 50), 4};
  if (n.find("fire") != std::string::npos || n.find("flame") != std::string::npos || kind == 60)
    return {rgb(250, 140, 40), 4};
  // The substring "heat" also catches longer names such as "heater". Kinds 50-56 and 80 land here
  // unless an earlier test matched.
  if (n.find("heat") != std::string::npos || (kind >= 50 && kind <= 56) || kind == 80)
    return {rgb(220, 110, 60), 14};
  if (n.find("chill") != std::string::npos || n.find("ice") != std::string::npos || kind == 90)
    return {rgb(140, 200, 255), 12};
  // Kind 0 counts as an exit, but only after the laser, fire, heat and chill tests.
  if (n.find("exit") != std::string::npos || kind == 0) return {rgb(60, 220, 120), 15};
  if (n.find("wood") != std::string::npos || kind == 10) return {rgb(255, 255, 255), 9};
  if (n.find("stone") != std::string::npos || n.find("rock") != std::string::npos || kind == 11)
    return {rgb(255, 255, 255), 0};
  if (n.find("brick") != std::string::npos || kind == 20) return {rgb(255, 255, 255), 5};
  if (n.find("steel") != std::string::npos || n.find("metal") != std::string::npos || kind == 30)
    return {rgb(255, 255, 255), 4};
  if (kind >= 200 && kind <= 212) return {rgb(80, 140, 230), 14};
  if (kind == 100 || kind == 125) return {rgb(250, 250, 170), 14};
  if (kind == 105) return {rgb(170, 90, 200), 14};
  if (kind == 120) return {rgb(250, 210, 60), 4};
  if (kind == 85 || kind == 75) return {rgb(120, 240, 220), 14};
  if (kind == 25) return {rgb(200, 200, 210), 4};
  return {rgb(200, 200, 200), static_cast<int>(std::hash<std::string>()(name) % 20)};
}

// Declared ahead of its definition so the default level of 1 is set in one place.
Image structureTexture(const Look& look, int size, int level = 1);

// Gold chevrons, one per level above the first, across the top of a structure's picture.
void levelChevrons(Image& img, int level) {
  // Takes the width as the size of both sides, so the picture is treated as square.
  const int size = img.w;
  // Draws one band per level above 1, with at most four bands. Band n starts at size·(0.08 +
  // 0.14n) in the middle and sinks half a pixel per pixel of distance from the centre, forming a V
  // that points up. For size 128 and n = 0, the centre column fills rows 11-17 and column 0 fills
  // rows 43-49.
  for (int n = 0; n + 1 < level && n < 4; ++n) {
    const float top = size * (0.08f + 0.14f * n), thick = size * 0.06f;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const float d = std::fabs(x - size / 2.0f) * 0.5f;
        if (y >= top + d && y < top + d + thick) img.blend(x, y, rgb(250, 205, 70), 0.9f);
      }
    }
  }
}

Image structureTexture(const Look& look, int size, int level) {
  // Starts from the material's swatch. Each pixel is then tinted, made opaque and bevelled before
  // the chevrons go on top.
  Image img = materialSwatch(look.material, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Rgba c = img.get(x, y);
      c = {c.r * look.tint.r, c.g * look.tint.g, c.b * look.tint.b, 1};
      // A light bevel on the edges so blocks read as solid pieces.
      const float e = std::min({x, y, size - 1 - x, size - 1 - y}) / static_cast<float>(size);
      if (e < 0.06f) c = shade(c, 0.7f + e * 5);
      img.set(x, y, c);
    }
  }
  levelChevrons(img, level);
  return img;
}

// Draws a round dot: its centre is shade 1.3 of the colour, blending to the plain colour at the
// rim. Pixels outside the circle are left untouched.
Image particleTexture(Rgba colour, int size) {
  Image img(size, size);
  const float c = size / 2.0f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The distance is measured from pixel centres, in units of the radius.
      const float d = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;
      if (d > 1) continue;
      Rgba p = mix(shade(colour, 1.3f), colour, d);
      // Alpha stays at 1 out to d = 0.75, then falls linearly to 0 at the rim.
      p.a = clamp01((1 - d) * 4);
      img.set(x, y, p);
    }
  }
  return img;
}

// ---- Models ----
struct Obj {
  // Finished OBJ vertex lines. Face indices are 1-based over the whole file, so each shape records
  // v.size() as its base before adding vertices.
  std::vector<std::string> v;
  // Finished OBJ face lines that refer to vertices in v.
  std::vector<std::string> f;
  // Adds eight corners, where each corner's three bits choose the low or high x, y and z, plus six
  // quads. Each quad uses texture coordinates 1-4 from the vt lines that text() writes.
  void box(float x0, float x1, float y0, float y1, float z0, float z1) {
    const int base = static_cast<int>(v.size());
    const float xs[2] = {x0, x1}, ys[2] = {y0, y1}, zs[2] = {z0, z1};
    const int corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                              {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    char line[128];
    for (const auto& c : corner) {
      std::snprintf(line, sizeof line, "v %.4f %.4f %.4f", xs[c[0]], ys[c[1]], zs[c[2]]);
      v.push_back(line);
    }
    // Each quad is wound counter-clockwise when seen from outside. For example, 4, 5, 6, 7 are the
    // z1 corners in order. drawModel culls faces by this winding.
    const int quads[6][4] = {{4, 5, 6, 7}, {1, 0, 3, 2}, {1, 2, 6, 5},
                             {0, 4, 7, 3}, {3, 7, 6, 2}, {0, 1, 5, 4}};
    for (const auto& q : quads) {
      std::snprintf(line, sizeof line, "f %d/1 %d/2 %d/3 %d/4", base + q[0] + 1, base + q[1] + 1,
                    base + q[2] + 1, base + q[3] + 1);
      f.push_back(line);
    }
  }
  // Six vertices: 1-3 on the back at z = -0.45 and 4-6 on the front at +0.45. The triangle spans
  // ±0.45 in x and runs from -0.45 to 0.45 in y, lifted by yOffset.
  void prism(float yOffset) {  // triangle (-0.5,-0.5) (0,0.5) (0.5,-0.5) extruded in z
    const int base = static_cast<int>(v.size());
    char line[128];
    const float pts[3][2] = {{-0.45f, -0.45f + yOffset}, {0.45f, -0.45f + yOffset}, {0.0f, 0.45f + yOffset}};
    for (float z : {-0.45f, 0.45f}) {
      for (const auto& p : pts) {
        std::snprintf(line, sizeof line, "v %.4f %.4f %.4f", p[0], p[1], z);
        v.push_back(line);
      }
    }
    // Local indices here already start at 1, so adding base gives the file-wide index.
    auto face3 = [&](int a, int b, int c) {
      std::snprintf(line, sizeof line, "f %d/1 %d/2 %d/3", base + a, base + b, base + c);
      f.push_back(line);
    };
    auto face4 = [&](int a, int b, int c, int d) {
      std::snprintf(line, sizeof line, "f %d/1 %d/2 %d/3 %d/4", base + a, base + b, base + c, base + d);
      f.push_back(line);
    };
    face3(4, 5, 6);        // front
    face3(1, 3, 2);        // back
    face4(1, 2, 5, 4);     // bottom
    face4(2, 3, 6, 5);     // right slope
    face4(3, 1, 4, 6);     // left slope
  }
  std::string text() const {
    // The four vt lines come first so that the "/1" to "/4" suffixes refer to them. modelFor
    // depends on this layout: vertices, then "g model", then faces, then a final "x" line.
    std::string out = "# Varnolt structure model\nvt 0 0 0\nvt 1 0 0\nvt 1 1 0\nvt 0 1 0\n";
    for (const auto& line : v) out += line + "\n";
    out += "g model\n";
    for (const auto& line : f) out += line + "\n";
    out += "x\n";
    return out;
  }
};

// A closed n-sided column (a cylinder when n is large) between z0 and z1 around (cx, cy).
// With `half`, only the upper half: a dome with a flat base.
void column(Obj& obj, float cx, float cy, float radius, float z0, float z1, int sides = 12, float ry = -1,
            bool half = false) {
  // A negative ry means a circle. Otherwise the column is elliptical, with ry as its vertical
  // radius.
  if (ry < 0) ry = radius;
  const int base = static_cast<int>(obj.v.size());
  // A half column has sides + 1 points from 0 to π inclusive, so both ends lie on the flat base. A
  // full column has sides points at half-step angles; with 12 sides these fall at 15°, 45°, and so
  // on.
  const int n = half ? sides + 1 : sides;
  char line[160];
  for (float z : {z0, z1}) {
    for (int i = 0; i < n; ++i) {
      const float a = half ? 3.14159265f * i / sides : 6.2831853f * (i + 0.5f) / sides;
      std::snprintf(line, sizeof line, "v %.4f %.4f %.4f", cx + radius * std::cos(a), cy + ry * std::sin(a), z);
      obj.v.push_back(line);
    }
  }
  // Ring 0 is at z0 and ring 1 at z1. The wrap i % n joins the last side to the first; for a half
  // column, that closing quad is the flat base from π back to 0.
  auto vtx = [&](int ring, int i) { return base + ring * n + (i % n) + 1; };
  for (int i = 0; i < n; ++i) {
    std::snprintf(line, sizeof line, "f %d/1 %d/2 %d/3 %d/4", vtx(0, i), vtx(0, i + 1), vtx(1, i + 1), vtx(1, i));
    obj.f.push_back(line);
  }
  // Caps as fans of triangles: front (z1) facing +z, back facing -z.
  for (int i = 1; i + 1 < n; ++i) {
    // The front cap is a fan from vertex 0 of ring 1. The back cap uses the reversed order so it
    // faces -z. With n = 12, each cap has 10 triangles.
    std::snprintf(line, sizeof line, "f %d/1 %d/2 %d/3", vtx(1, 0), vtx(1, i), vtx(1, i + 1));
    obj.f.push_back(line);
    std::snprintf(line, sizeof line, "f %d/1 %d/2 %d/3", vtx(0, 0), vtx(0, i + 1), vtx(0, i));
    obj.f.push_back(line);
  }
}

// A model for each kind, from the kinds' collision shapes outward: each family of heating
// structures has a shape of its own (a finned radiator, a plate on a stand, a dome, a round
// tank, a kiln), the others keep simple solid pieces.
std::string modelShape(int kind, int shapeType);

// Studs along the front of a structure, one per level above the first, so that an upgraded
// structure shows its level.
std::string modelFor(int kind, int shapeType, int level = 1) {
  // Level 1 or lower returns the plain shape.
  std::string text = modelShape(kind, shapeType);
  if (level < 2) return text;
  Obj studs;
  // Up to four studs at x = -0.36, -0.16, 0.04 and 0.24. They span z from 0.44 to 0.56, so they
  // stand out past the front face at 0.45.
  for (int n = 0; n + 1 < level && n < 4; ++n) {
    const float x = -0.36f + 0.2f * n;
    studs.box(x, x + 0.12f, -0.38f, -0.26f, 0.44f, 0.56f);
  }
  // Append the studs' vertices and faces after the model's own (indices shifted).
  int count = 0;
  // Counts the model's vertex lines. Every one follows a newline, the first one following the last
  // vt line.
  for (size_t at = text.find("\nv "); at != std::string::npos; at = text.find("\nv ", at + 1)) ++count;
  std::string verts, faces;
  for (const auto& v : studs.v) verts += v + "\n";
  for (const auto& f : studs.f) {
    // Each face index of the studs starts at 1. Adding count shifts it past the model's vertices,
    // and the "/t" suffix is kept as it is.
    std::istringstream in(f.substr(2));
    std::string word, out = "f";
    while (in >> word) {
      const int vi = std::atoi(word.c_str());
      out += " " + std::to_string(vi + count) + word.substr(word.find('/'));
    }
    faces += out + "\n";
  }
  // The stud vertices go just before "g model" so they join the vertex block.
  const size_t g = text.find("g model\n");
  text.insert(g, verts);
  // The stud faces go before the last "x" line, found with rfind.
  const size_t end = text.rfind("x\n");
  text.insert(end, faces);
  return text;
}

// The kind cases are checked first and each returns its own shape. Kind 105 and any unlisted kind
// fall through to the collision-shape switch.
std::string modelShape(int kind, int shapeType) {
  Obj obj;
  const float z0 = -0.45f, z1 = 0.45f;
  switch (kind) {
    case 50:  // heater: a radiator, a body with a comb of fins along its top
      // The body runs from -0.45 to 0.2. Six fins start at x = -0.42 + 0.16i, so the last covers
      // 0.38 to 0.46, and they rise to 0.45 at 0.85 of the depth.
      obj.box(-0.45f, 0.45f, -0.45f, 0.2f, z0, z1);
      for (int i = 0; i < 6; ++i) {
        const float x = -0.42f + i * 0.16f;
        obj.box(x, x + 0.08f, 0.2f, 0.45f, z0 * 0.85f, z1 * 0.85f);
      }
      return obj.text();
    case 51:  // hot plate: a slab with the glowing plate on it, and a lamp on a rod above
      obj.box(-0.45f, 0.45f, -0.45f, -0.08f, z0, z1);
      obj.box(-0.4f, 0.4f, -0.08f, 0.04f, z0 * 0.9f, z1 * 0.9f);
      // The rod reaches y = 1.62, well above the unit cell. drawModel fits the whole bounding box,
      // so this tall model is drawn smaller.
      obj.box(-0.05f, 0.05f, 0.04f, 1.62f, -0.05f, 0.05f);
      column(obj, 0, 1.55f, 0.24f, -0.24f, 0.24f, 12, 0.24f, true);
      return obj.text();
    case 55:  // warmer: a dome on a flat base
      obj.box(-0.45f, 0.45f, -0.45f, -0.3f, z0, z1);
      // The dome has radius 0.42 and height 0.72 from a base at -0.3, so its top is at 0.42.
      column(obj, 0, -0.3f, 0.42f, -0.4f, 0.4f, 16, 0.72f, true);
      return obj.text();
    case 56:  // boiler: a round tank with a short chimney, standing on its base line
      // The elliptical tank is centred at y = 0.42, with ry 0.38, so it spans 0.04 to 0.80. The
      // chimney reaches 0.9, and a thin plate lies from 0 to 0.08.
      column(obj, 0, 0.42f, 0.4f, -0.42f, 0.42f, 16, 0.38f);
      obj.box(0.12f, 0.26f, 0.72f, 0.9f, -0.12f, 0.12f);
      obj.box(-0.38f, 0.38f, 0.0f, 0.08f, z0, z1);
      return obj.text();
    case 80:  // furnace: a kiln, a sloped body with a door and a flue
      // The offset is about 0.161, so the sloped body spans y ≈ -0.289 to 0.611.
      obj.prism(0.45f / 2.8f * 2.0f * 0.5f);
      // The door is a thin slab from z1 - 0.02 to z1 + 0.04, proud of the front face.
      obj.box(-0.14f, 0.14f, -0.3f, 0.02f, z1 - 0.02f, z1 + 0.04f);
      obj.box(0.08f, 0.2f, 0.3f, 0.62f, -0.1f, 0.1f);
      return obj.text();
    case 60:  // fire: a brazier, a bowl with three tongues
      obj.box(-0.45f, 0.45f, -0.45f, -0.1f, z0, z1);
      for (int i = 0; i < 3; ++i) {
        Obj tongue;
        tongue.prism(0);
        for (std::string line : tongue.v) {
          float x, y, z;
          std::sscanf(line.c_str(), "v %f %f %f", &x, &y, &z);
          char out[128];
          // Each tongue is a prism scaled to 0.3 wide, 0.6 deep and 0.4·(y + 0.45) high above y =
          // 0.1, then centred at x = -0.3, 0 or 0.3. For example, tongue 0's corner (-0.45, -0.45)
          // maps to (-0.435, 0.1).
          std::snprintf(out, sizeof out, "v %.4f %.4f %.4f", -0.3f + i * 0.3f + x * 0.3f, 0.1f + (y + 0.45f) * 0.4f,
                        z * 0.6f);
          line = out;
          obj.v.push_back(line);
        }
        // The six vertices were just appended. Subtracting 6 gives the base that turns the
        // tongue's 1-based indices into file-wide ones, and the texture index is re-emitted
        // unchanged.
        const int base = static_cast<int>(obj.v.size()) - 6;
        for (std::string f : tongue.f) {
          std::istringstream in(f.substr(2));
          std::string word, out = "f";
          while (in >> word) {
            const int vi = std::atoi(word.c_str()), ti = std::atoi(word.substr(word.find('/') + 1).c_str());
            out += " " + std::to_string(vi + base) + "/" + std::to_string(ti);
          }
          obj.f.push_back(out);
        }
      }
      return obj.text();
    case 70:  // laser: a barrel on a block
      obj.box(-0.45f, 0.2f, -0.45f, 0.1f, z0, z1);
      obj.box(-0.1f, 0.45f, -0.05f, 0.45f, z0 * 0.6f, z1 * 0.6f);
      column(obj, 0.2f, 0.2f, 0.12f, -0.3f, 0.3f, 10);
      return obj.text();
    case 90:  // chiller: a block with deep horizontal cooling fins
      // The core is narrower and shallower than the fins. The five fins are full-size slabs at y =
      // -0.42, -0.22, -0.02, 0.18 and 0.38, each 0.08 thick.
      obj.box(-0.3f, 0.3f, -0.45f, 0.45f, z0 * 0.8f, z1 * 0.8f);
      for (int i = 0; i < 5; ++i) {
        const float y = -0.42f + i * 0.2f;
        obj.box(-0.45f, 0.45f, y, y + 0.08f, z0, z1);
      }
      return obj.text();
    case 100:  // shooter: a squat turret with a muzzle
      column(obj, 0, -0.1f, 0.42f, z0, z1, 12, 0.35f);
      obj.box(-0.08f, 0.08f, 0.1f, 0.45f, -0.12f, 0.12f);
      return obj.text();
    case 105:  // absorber keeps the slats of its shape
    default:
      break;
  }
  switch (shapeType) {
    // Shape 3 is a prism, 4 is a block with a post up to 1.8, 5 is the upper half block, 10 is
    // slats with a side post, 11 is top and bottom bars, and anything else is a full cube.
    case 3:
      obj.prism(0.45f / 2.8f * 2.0f * 0.5f);
      break;
    case 4:
      obj.box(-0.45f, 0.45f, -0.45f, 0.45f, z0, z1);
      obj.box(-0.22f, 0.22f, 0.45f, 1.8f, z0 * 0.8f, z1 * 0.8f);
      break;
    case 5:
      obj.box(-0.45f, 0.45f, 0.0f, 0.9f, z0, z1);
      break;
    case 10:
      obj.box(0.45f, 0.52f, -0.45f, 0.45f, z0, z1);
      // s = -5, -3, …, 5 gives six slats, each 0.9/14 wide. For example, s = -5 spans -0.321 to
      // -0.257.
      for (int s = -5; s <= 5; s += 2) obj.box(s / 14.0f * 0.9f, (s + 1) / 14.0f * 0.9f, -0.45f, 0.45f, z0, z1);
      break;
    case 11:
      obj.box(-0.45f, 0.45f, 0.3f, 0.45f, z0, z1);
      obj.box(-0.45f, 0.45f, -0.45f, -0.3f, z0, z1);
      break;
    default:
      obj.box(-0.45f, 0.45f, -0.45f, 0.45f, z0, z1);
  }
  return obj.text();
}

// ---- Buttons ----
struct PanelButton {
  // Written to Button.txt in this order; the image is a file name in the resource folder.
  std::string name;
  int id;
  float x, y, w, h;
  std::string image;
  // -1 for the frame entry and command buttons; 0 for building buttons.
  int frame;
};

// Paints a white symbol for a command id on the 128-pixel button. An id with no case leaves the
// face plain.
void drawSymbol(Image& img, int id) {
  const Rgba white = rgb(255, 255, 255);
  switch (id) {
    case 505: {  // start: a triangle
      for (int y = 30; y < 98; ++y) {
        // The symbol is built from one-pixel rows. The half-width grows 0.9 per row to 29.7 at row
        // 63, where the right edge reaches 44 + 29.7·1.6 ≈ 91.5, then shrinks back.
        const float half = (y < 64 ? y - 30 : 98 - y) * 0.9f;
        fillRect(img, 44, static_cast<float>(y), 44 + half * 1.6f, static_cast<float>(y + 1), white);
      }
      break;
    }
    case 503:
      // Two upright bars, 16 px wide.
      fillRect(img, 40, 32, 56, 96, white);
      fillRect(img, 72, 32, 88, 96, white);
      break;
    case 504:
      for (int y = 34; y < 94; ++y) {
        const float half = (y < 64 ? y - 34 : 94 - y) * 0.9f;
        fillRect(img, 48, static_cast<float>(y), 48 + half * 1.5f, static_cast<float>(y + 1), white);
      }
      break;
    case 507:
    case 508:
      // A ring from radius 20 to 30, sharing its drawing with 508.
      ring(img, 64, 64, 20, 30, white);
      fillRect(img, 58, 28, 74, 46, rgb(0, 0, 0, 0));
      // Fourteen stepped strips form an arrowhead near the top right of the ring.
      for (int i = 0; i < 14; ++i) fillRect(img, 70.0f + i, 26.0f + i, 72.0f + i, 52.0f - i, white);
      // A centre dot tells 508 apart from 507.
      if (id == 508) fillCircle(img, 64, 64, 8, white);
      break;
    case 509:
      // Two narrower triangles side by side, starting at x = 34 and x = 64.
      for (int y = 34; y < 94; ++y) {
        const float half = (y < 64 ? y - 34 : 94 - y) * 0.8f;
        fillRect(img, 34, static_cast<float>(y), 34 + half * 1.3f, static_cast<float>(y + 1), white);
        fillRect(img, 64, static_cast<float>(y), 64 + half * 1.3f, static_cast<float>(y + 1), white);
      }
      break;
    case 500:
      // Three horizontal bars, 10 px thick.
      fillRect(img, 36, 40, 92, 50, white);
      fillRect(img, 36, 59, 92, 69, white);
      fillRect(img, 36, 78, 92, 88, white);
      break;
    case 501:
      // A rounded body with a darker band across its top.
      roundRect(img, 36, 34, 92, 94, 6, white);
      fillRect(img, 48, 34, 80, 54, rgb(40, 60, 90));
      break;
    case 502:
    case 510:
      // Two chains of radius-6 circles cross diagonally, from (40, 40) to (87, 87) and from (88,
      // 40) to (41, 87).
      for (int i = 0; i < 48; ++i) {
        fillCircle(img, 40.0f + i, 40.0f + i, 6, white);
        fillCircle(img, 88.0f - i, 40.0f + i, 6, white);
      }
      break;
    case 550:
      // Two note heads, each with a stem, joined by a bar at the top.
      fillCircle(img, 50, 86, 12, white);
      fillRect(img, 58, 34, 64, 86, white);
      fillRect(img, 58, 34, 86, 42, white);
      fillCircle(img, 80, 78, 10, white);
      fillRect(img, 84, 34, 90, 78, white);
      break;
    case 551:
      // A box and a widening cone, with a ring drawn beside them.
      fillRect(img, 34, 52, 52, 76, white);
      for (int i = 0; i < 24; ++i) fillRect(img, 52.0f + i, 52.0f - i, 53.0f + i, 76.0f + i, white);
      ring(img, 76, 64, 18, 23, white);
      fillRect(img, 52, 30, 76, 98, rgb(0, 0, 0, 0));
      break;
    case 520:
      // An upward triangle, whose half-width grows one pixel per row from its point at (64, 30),
      // over a 24 px stem.
      for (int y = 30; y < 64; ++y) fillRect(img, 64.0f - (y - 30), static_cast<float>(y), 64.0f + (y - 30), y + 1.0f, white);
      fillRect(img, 52, 64, 76, 98, white);
      break;
    case 522:
      // The mirror image: a downward triangle under a stem.
      for (int y = 64; y < 98; ++y) fillRect(img, 64.0f - (98 - y), static_cast<float>(y), 64.0f + (98 - y), y + 1.0f, white);
      fillRect(img, 52, 30, 76, 64, white);
      break;
    case 521:
      // A "$" centred at the default full width.
      drawText(img, "$", 64, 64, 76, white);
      break;
  }
}

// A light rim, the face inset by 5 px, and a gloss fading over rows 7-59, with the symbol drawn
// last on top.
Image commandButton(int id, Rgba face) {
  Image img(128, 128);
  roundRect(img, 2, 2, 126, 126, 20, rgb(230, 240, 255));
  roundRect(img, 7, 7, 121, 121, 16, face);
  for (int y = 7; y < 60; ++y) {
    for (int x = 7; x < 121; ++x) img.blend(x, y, rgb(255, 255, 255), 0.2f * (1 - (y - 7) / 53.0f));
  }
  drawSymbol(img, id);
  return img;
}

// The model drawn into the box (x0, y0)-(x1, y1) of the picture: turned a little to show its
// depth, lit from the upper left, flat-shaded in the tint, with a depth buffer.
void drawModel(Image& img, const std::string& objText, Rgba tint, float x0, float y0, float x1, float y1) {
  struct V {
    float x, y, z;
  };
  std::vector<V> verts;
  std::vector<std::vector<int>> faces;
  std::istringstream in(objText);
  std::string line;
  // The vertices are turned 0.45 rad about y, then -0.3 rad about x.
  const float ay = 0.45f, ax = -0.3f;  // turn about y, then about x (radians)
  while (std::getline(in, line)) {
    // rfind with position 0 is a prefix test. "vt" lines do not match "v ", so only vertices are
    // read.
    if (line.rfind("v ", 0) == 0) {
      V v{};
      std::sscanf(line.c_str(), "v %f %f %f", &v.x, &v.y, &v.z);
      const float x = v.x * std::cos(ay) + v.z * std::sin(ay), z = -v.x * std::sin(ay) + v.z * std::cos(ay);
      const float y = v.y * std::cos(ax) - z * std::sin(ax), z2 = v.y * std::sin(ax) + z * std::cos(ax);
      verts.push_back({x, y, z2});
    } else if (line.rfind("f ", 0) == 0) {
      std::istringstream words(line.substr(2));
      std::string w;
      std::vector<int> f;
      while (words >> w) f.push_back(std::atoi(w.c_str()) - 1);
      faces.push_back(f);
    }
  }
  // A model with no vertices leaves the picture unchanged.
  if (verts.empty()) return;
  float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
  for (const V& v : verts) {
    lo[0] = std::min(lo[0], v.x), hi[0] = std::max(hi[0], v.x);
    lo[1] = std::min(lo[1], v.y), hi[1] = std::max(hi[1], v.y);
  }
  // One scale for both axes fits the turned model's bounding box into the target box and keeps its
  // proportions.
  const float scale = std::min((x1 - x0) / (hi[0] - lo[0]), (y1 - y0) / (hi[1] - lo[1]));
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, mx = (lo[0] + hi[0]) / 2, my = (lo[1] + hi[1]) / 2;
  auto px = [&](const V& v) { return cx + (v.x - mx) * scale; };
  // Picture rows grow downward while model y grows upward, hence the minus sign.
  auto py = [&](const V& v) { return cy - (v.y - my) * scale; };
  // Larger z is nearer the viewer. A pixel still at -1e9 was not covered, and the outline pass
  // relies on this.
  std::vector<float> depth(static_cast<size_t>(img.w * img.h), -1e9f);
  const float light[3] = {-0.45f, 0.6f, 0.66f};
  for (const auto& f : faces) {
    if (f.size() < 3) continue;
    const V &a = verts[f[0]], &b = verts[f[1]], &c = verts[f[2]];
    // The normal is the cross product of the first two edges of the first three vertices.
    float n[3] = {(b.y - a.y) * (c.z - a.z) - (b.z - a.z) * (c.y - a.y), (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z),
                  (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)};
    const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // The viewer is on +z, so a face whose normal has no positive z is skipped.
    if (l <= 0 || n[2] <= 0) continue;  // facing away
    // Brightness runs from 0.45 up to about 1.05. For example, a face pointing straight at the
    // viewer gets 0.45 + 0.6·0.66 ≈ 0.85.
    const float k = 0.45f + 0.6f * std::max(0.0f, (n[0] * light[0] + n[1] * light[1] + n[2] * light[2]) / l);
    Rgba colour = shade(tint, k);
    colour.a = 1;
    // Polygons are split into a fan of triangles from their first vertex.
    for (size_t t = 1; t + 1 < f.size(); ++t) {
      const V* tri[3] = {&verts[f[0]], &verts[f[t]], &verts[f[t + 1]]};
      float X[3], Y[3];
      for (int i = 0; i < 3; ++i) X[i] = px(*tri[i]), Y[i] = py(*tri[i]);
      // The triangle's screen bounding box is clamped to the image, so out-of-range pixels are
      // never visited.
      const int bx0 = std::max(0, static_cast<int>(std::min({X[0], X[1], X[2]}))),
                bx1 = std::min(img.w - 1, static_cast<int>(std::max({X[0], X[1], X[2]})) + 1);
      const int by0 = std::max(0, static_cast<int>(std::min({Y[0], Y[1], Y[2]}))),
                by1 = std::min(img.h - 1, static_cast<int>(std::max({Y[0], Y[1], Y[2]})) + 1);
      const float area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
      // Triangles that are edge-on in screen space are skipped before the division by area.
      if (std::fabs(area) < 1e-6f) continue;
      for (int y = by0; y <= by1; ++y) {
        for (int x = bx0; x <= bx1; ++x) {
          const float sx = x + 0.5f, sy = y + 0.5f;
          // These barycentric weights are taken at the pixel centre. Dividing by the signed area
          // makes inside pixels non-negative for either winding.
          const float w0 = ((X[1] - sx) * (Y[2] - sy) - (X[2] - sx) * (Y[1] - sy)) / area;
          const float w1 = ((X[2] - sx) * (Y[0] - sy) - (X[0] - sx) * (Y[2] - sy)) / area;
          const float w2 = 1 - w0 - w1;
          if (w0 < 0 || w1 < 0 || w2 < 0) continue;
          const float z = w0 * tri[0]->z + w1 * tri[1]->z + w2 * tri[2]->z;
          float& d = depth[static_cast<size_t>(y * img.w + x)];
          // A pixel is overwritten only by a nearer surface.
          if (z <= d) continue;
          d = z;
          img.set(x, y, colour);
        }
      }
    }
  }
  // A dark outline around the shape, so it reads on any background.
  Image copy = img;
  // An uncovered pixel with a covered four-neighbour is darkened in the copy. The outer rows and
  // columns are skipped so that every neighbour lies inside the image.
  for (int y = 1; y + 1 < img.h; ++y) {
    for (int x = 1; x + 1 < img.w; ++x) {
      if (depth[static_cast<size_t>(y * img.w + x)] > -1e8f) continue;
      bool edge = false;
      for (int d = 0; d < 4 && !edge; ++d) {
        const int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
        edge = depth[static_cast<size_t>(ny * img.w + nx)] > -1e8f;
      }
      if (edge) copy.blend(x, y, rgb(10, 12, 20), 0.85f);
    }
  }
  img = copy;
}

Image kindButton(const StructureKind& k) {
  Image img(128, 128);
  const Look look = lookFor(k.name, k.kind);
  // A dark field in the kind's colour, the structure's own model on it, the name below.
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      // The field's gradient runs from shade 0.42 of the tint at the top to 0.18 at the bottom.
      const float t = y / 127.0f;
      img.set(x, y, mix(shade(look.tint, 0.42f), shade(look.tint, 0.18f), t));
    }
  }
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 128; ++x) img.blend(x, y, rgb(255, 255, 255), 0.12f * (1 - y / 50.0f));
  }
  // The model is drawn at level 1, without studs, into the box (22, 8)-(106, 80), brightened to
  // shade 1.15.
  drawModel(img, modelFor(k.kind, k.shapeType), shade(look.tint, 1.15f), 22, 8, 106, 80);
  fillRect(img, 0, 84, 128, 128, rgb(10, 16, 30, 0.8f));
  std::string words = k.name;
  std::string first = words, second;
  float height = 26;
  // A name wider than 120 px at 26 px is split at the first space at or after a third of its
  // length. For example, "Hot Plate Heater" searches from index 5 and splits at 9 into "Hot Plate"
  // and "Heater". A name with no such space stays on one line and shrinks.
  if (textWidth(words, height) > 120) {
    const size_t space = words.find(' ', words.size() / 3);
    if (space != std::string::npos) {
      first = words.substr(0, space);
      second = words.substr(space + 1);
    }
  }
  auto fit = [&](const std::string& s) {
    // The text starts at 26 px for one line or 20 px for two, then shrinks to fit 122 px, with 10
    // px as the minimum.
    float hgt = second.empty() ? 26 : 20;
    while (textWidth(s, hgt) > 122 && hgt > 10) hgt -= 1;
    return hgt;
  };
  if (second.empty()) {
    // A single line is centred at y = 106; two lines go at 96 and 117.
    drawText(img, first, 64, 106, fit(first), rgb(255, 255, 255));
  } else {
    drawText(img, first, 64, 96, fit(first), rgb(255, 255, 255));
    drawText(img, second, 64, 117, fit(second), rgb(255, 255, 255));
  }
  return img;
}

}  // namespace

bool writeObjects(const std::string& dir, const std::string& dataDir) {
  bool ok = true;
  // A missing table reads as empty. Only an empty structure list is reported, and writing still
  // goes on.
  std::vector<StructureKind> structures = readStructures(dataDir + "/Structure.txt");
  std::vector<ParticleKind> particles = readParticles(dataDir + "/Particle.txt");
  if (structures.empty()) std::fprintf(stderr, "varnolt_assets: no structure kinds in %s/Structure.txt\n", dataDir.c_str());

  // A file named by several levels of a kind shows the lowest of them: the upgrade levels
  // look different (studs on the model, chevrons on the picture) where the table names a file
  // of their own for them.
  std::map<std::string, int> levelOf;
  // Each texture and model file maps to the lowest level of any kind naming it.
  for (const StructureKind& k : structures) {
    for (const std::string& file : {k.texture, k.model}) {
      auto it = levelOf.find(file);
      levelOf[file] = it == levelOf.end() ? k.level : std::min(it->second, k.level);
    }
  }
  // One set is shared by textures, models and particle textures, so each file name is written
  // once. The first structure naming it wins, and a particle kind cannot replace a structure's
  // file.
  std::map<std::string, bool> done;
  for (const StructureKind& k : structures) {
    if (!k.texture.empty() && !done[k.texture]) {
      done[k.texture] = true;
      ok &= structureTexture(lookFor(k.name, k.kind), sane(k.textureSize), levelOf[k.texture])
                .writePng(dir + "/" + k.texture);
    }
    if (!k.model.empty() && !done[k.model]) {
      done[k.model] = true;
      // ok takes the stream's state after writing, which covers a failed open as well.
      std::ofstream out(dir + "/" + k.model);
      out << modelFor(k.kind, k.shapeType, levelOf[k.model]);
      ok &= static_cast<bool>(out);
    }
  }
  for (const ParticleKind& p : particles) {
    if (!p.texture.empty() && !done[p.texture]) {
      done[p.texture] = true;
      ok &= particleTexture(p.colour, sane(p.textureSize)).writePng(dir + "/" + p.texture);
    }
  }

  // The panel: left 0.2475 of the window. Square buttons at 1280 x 800.
  std::vector<PanelButton> buttons;
  // h is w·1280/800 = 0.0672, so the button is 53.76 px on both sides at 1280 x 800. Columns step
  // 0.0475; for example, column 4 starts at x = 0.198.
  const float w = 0.042f, h = w * 1280.0f / 800.0f, step = 0.0475f;
  auto x = [&](int col) { return 0.008f + col * step; };
  struct Command {
    int id;
    const char* name;
    int col;
    float y;
    Rgba face;
  };
  const Rgba green = rgb(40, 150, 70), blue = rgb(50, 90, 160), red = rgb(170, 50, 50),
             grey = rgb(80, 90, 110), gold = rgb(180, 130, 30);
  // Rows A, B and C start at 0.150, 0.2292 and 0.3084.
  const float rowA = 0.150f, rowB = rowA + h + 0.012f, rowC = rowB + h + 0.012f;
  // Resume's y is -rowA - h = -0.2172, a negative value above the window's top edge.
  const Command commands[] = {
      {505, "Start_the_level", 0, rowA, green},
      {503, "Pause", 1, rowA, blue},
      {504, "Resume", 1, -rowA - h, blue},
      {507, "Restart_the_level", 2, rowA, grey},
      {508, "Restart_from_Start", 3, rowA, grey},
      {509, "Next_level", 4, rowA, green},
      {500, "Main_menu", 0, rowB, grey},
      {501, "Save", 1, rowB, grey},
      {550, "Music_on/off", 2, rowB, blue},
      {551, "Sound_on/off", 3, rowB, blue},
      {502, "Quit", 4, rowB, red},
      {520, "Upgrade_(U)", 0, rowC, green},
      {522, "Downgrade_(D)", 1, rowC, gold},
      {521, "Sell_(S)", 2, rowC, gold},
      {510, "Cancel_(Esc)", 3, rowC, red},
  };
  // Entry 0 is the frame drawn behind the building buttons; it sits out of sight.
  buttons.push_back({"Frame", 300, 0.0f, -1.0f, w, h, "Boarder.png", -1});
  for (const Command& c : commands) {
    // Each command's picture is "Button<id>.png", and its frame value is -1.
    const std::string image = "Button" + std::to_string(c.id) + ".png";
    ok &= commandButton(c.id, c.face).writePng(dir + "/" + image);
    buttons.push_back({c.name, c.id, x(c.col), c.y, w, h, image, -1});
  }
  std::vector<StructureKind> buildable;
  for (const StructureKind& k : structures) {
    // Only level-1 kinds from 1 to 199 get building buttons, so kind 0 and kinds 200 and up are
    // left out.
    if (k.level != 1 || k.kind < 1 || k.kind > 199) continue;
    buildable.push_back(k);
  }
  // std::sort is not stable, so kinds with the same number may come out in any order.
  std::sort(buildable.begin(), buildable.end(), [](const auto& a, const auto& b) { return a.kind < b.kind; });
  // The building grid starts at 0.3084 + 0.0672 + 0.03 = 0.4056.
  const float kindTop = rowC + h + 0.03f;
  for (size_t i = 0; i < buildable.size(); ++i) {
    const StructureKind& k = buildable[i];
    const std::string image = "Build" + std::to_string(k.kind) + ".png";
    ok &= kindButton(k).writePng(dir + "/" + image);
    std::string name = k.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    // Five columns, with rows 0.0852 apart. For example, i = 7 is column 2, row 1, at (0.103,
    // 0.4908).
    const int col = static_cast<int>(i % 5), row = static_cast<int>(i / 5);
    // The frame value 0 is the index of the Frame entry pushed first.
    buttons.push_back({name, k.kind, x(col), kindTop + row * (h + 0.018f), w, h, image, 0});
  }
  std::ofstream out(dir + "/Button.txt");
  out << "# In-game panel: name, id, x, y, width, height (fractions of the window from the top left),\n"
         "# image, texture mode, size, alpha, frame button\n";
  // The entry count comes first, then one tab-separated line per entry. Texture mode, size and
  // alpha are fixed at 1, 128 and 1.
  out << buttons.size() << "\n";
  for (const PanelButton& b : buttons) {
    char line[512];
    // snprintf truncates any line longer than the 512-byte buffer.
    std::snprintf(line, sizeof line, "%s\t%d\t%.4f\t%.4f\t%.4f\t%.4f\t%s\t1\t128\t1\t%d\n", b.name.c_str(),
                  b.id, b.x, b.y, b.w, b.h, b.image.c_str(), b.frame);
    out << line;
  }
  // ok reflects the stream state after every line is written.
  ok &= static_cast<bool>(out);
  return ok;
}
