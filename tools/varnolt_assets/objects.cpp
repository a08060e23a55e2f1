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

Rgba rgb(int r, int g, int b, float a = 1) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// Data lines of a table: lines starting with "#", "/" or a line feed are skipped.
std::vector<std::vector<std::string>> tableRows(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line[0] == '/' || line[0] == '\r') continue;
    std::vector<std::string> fields;
    std::istringstream words(line);
    std::string word;
    while (words >> word) fields.push_back(word);
    rows.push_back(fields);
  }
  return rows;
}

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
    const auto& f = rows[i];
    if (f.size() < 22) continue;
    StructureKind k;
    k.name = f[0];
    std::replace(k.name.begin(), k.name.end(), '_', ' ');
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

int sane(int size) {
  int p = 16;
  while (p < size && p < 512) p <<= 1;
  return p;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Picks the look of a structure by what its name and kind say it is.
struct Look {
  Rgba tint;
  int material;
};

Look lookFor(const std::string& name, int kind) {
  const std::string n = lower(name);
  if (n.find("laser") != std::string::npos || kind == 70) return {rgb(230, 60, 50), 4};
  if (n.find("fire") != std::string::npos || n.find("flame") != std::string::npos || kind == 60)
    return {rgb(250, 140, 40), 4};
  if (n.find("heat") != std::string::npos || (kind >= 50 && kind <= 56) || kind == 80)
    return {rgb(220, 110, 60), 14};
  if (n.find("chill") != std::string::npos || n.find("ice") != std::string::npos || kind == 90)
    return {rgb(140, 200, 255), 12};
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

Image structureTexture(const Look& look, int size) {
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
  return img;
}

Image particleTexture(Rgba colour, int size) {
  Image img(size, size);
  const float c = size / 2.0f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;
      if (d > 1) continue;
      Rgba p = mix(shade(colour, 1.3f), colour, d);
      p.a = clamp01((1 - d) * 4);
      img.set(x, y, p);
    }
  }
  return img;
}

// ---- Models ----
struct Obj {
  std::vector<std::string> v;
  std::vector<std::string> f;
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
    const int quads[6][4] = {{4, 5, 6, 7}, {1, 0, 3, 2}, {1, 2, 6, 5},
                             {0, 4, 7, 3}, {3, 7, 6, 2}, {0, 1, 5, 4}};
    for (const auto& q : quads) {
      std::snprintf(line, sizeof line, "f %d/1 %d/2 %d/3 %d/4", base + q[0] + 1, base + q[1] + 1,
                    base + q[2] + 1, base + q[3] + 1);
      f.push_back(line);
    }
  }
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
    std::string out = "# Varnolt structure model\nvt 0 0 0\nvt 1 0 0\nvt 1 1 0\nvt 0 1 0\n";
    for (const auto& line : v) out += line + "\n";
    out += "g model\n";
    for (const auto& line : f) out += line + "\n";
    out += "x\n";
    return out;
  }
};

std::string modelFor(int shapeType) {
  Obj obj;
  const float z0 = -0.45f, z1 = 0.45f;
  switch (shapeType) {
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
  std::string name;
  int id;
  float x, y, w, h;
  std::string image;
  int frame;
};

void drawSymbol(Image& img, int id) {
  const Rgba white = rgb(255, 255, 255);
  switch (id) {
    case 505: {  // start: a triangle
      for (int y = 30; y < 98; ++y) {
        const float half = (y < 64 ? y - 30 : 98 - y) * 0.9f;
        fillRect(img, 44, static_cast<float>(y), 44 + half * 1.6f, static_cast<float>(y + 1), white);
      }
      break;
    }
    case 503:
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
      ring(img, 64, 64, 20, 30, white);
      fillRect(img, 58, 28, 74, 46, rgb(0, 0, 0, 0));
      for (int i = 0; i < 14; ++i) fillRect(img, 70.0f + i, 26.0f + i, 72.0f + i, 52.0f - i, white);
      if (id == 508) fillCircle(img, 64, 64, 8, white);
      break;
    case 509:
      for (int y = 34; y < 94; ++y) {
        const float half = (y < 64 ? y - 34 : 94 - y) * 0.8f;
        fillRect(img, 34, static_cast<float>(y), 34 + half * 1.3f, static_cast<float>(y + 1), white);
        fillRect(img, 64, static_cast<float>(y), 64 + half * 1.3f, static_cast<float>(y + 1), white);
      }
      break;
    case 500:
      fillRect(img, 36, 40, 92, 50, white);
      fillRect(img, 36, 59, 92, 69, white);
      fillRect(img, 36, 78, 92, 88, white);
      break;
    case 501:
      roundRect(img, 36, 34, 92, 94, 6, white);
      fillRect(img, 48, 34, 80, 54, rgb(40, 60, 90));
      break;
    case 502:
    case 510:
      for (int i = 0; i < 48; ++i) {
        fillCircle(img, 40.0f + i, 40.0f + i, 6, white);
        fillCircle(img, 88.0f - i, 40.0f + i, 6, white);
      }
      break;
    case 550:
      fillCircle(img, 50, 86, 12, white);
      fillRect(img, 58, 34, 64, 86, white);
      fillRect(img, 58, 34, 86, 42, white);
      fillCircle(img, 80, 78, 10, white);
      fillRect(img, 84, 34, 90, 78, white);
      break;
    case 551:
      fillRect(img, 34, 52, 52, 76, white);
      for (int i = 0; i < 24; ++i) fillRect(img, 52.0f + i, 52.0f - i, 53.0f + i, 76.0f + i, white);
      ring(img, 76, 64, 18, 23, white);
      fillRect(img, 52, 30, 76, 98, rgb(0, 0, 0, 0));
      break;
    case 520:
      for (int y = 30; y < 64; ++y) fillRect(img, 64.0f - (y - 30), static_cast<float>(y), 64.0f + (y - 30), y + 1.0f, white);
      fillRect(img, 52, 64, 76, 98, white);
      break;
    case 522:
      for (int y = 64; y < 98; ++y) fillRect(img, 64.0f - (98 - y), static_cast<float>(y), 64.0f + (98 - y), y + 1.0f, white);
      fillRect(img, 52, 30, 76, 64, white);
      break;
    case 521:
      drawText(img, "$", 64, 64, 76, white);
      break;
  }
}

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

Image kindButton(const StructureKind& k) {
  Image img(128, 128);
  const Look look = lookFor(k.name, k.kind);
  Image swatch = structureTexture(look, 128);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) img.set(x, y, shade(swatch.get(x, y), 0.9f));
  }
  // The structure's outline in the middle, the name across the bottom.
  roundRect(img, 30, 18, 98, 78, 8, rgb(0, 0, 0, 0.35f));
  roundRect(img, 26, 14, 94, 74, 8, shade(look.tint, 1.1f));
  roundRect(img, 32, 20, 88, 68, 6, rgb(255, 255, 255, 0.25f));
  fillRect(img, 0, 84, 128, 128, rgb(10, 16, 30, 0.8f));
  std::string words = k.name;
  std::string first = words, second;
  float height = 26;
  if (textWidth(words, height) > 120) {
    const size_t space = words.find(' ', words.size() / 3);
    if (space != std::string::npos) {
      first = words.substr(0, space);
      second = words.substr(space + 1);
    }
  }
  auto fit = [&](const std::string& s) {
    float hgt = second.empty() ? 26 : 20;
    while (textWidth(s, hgt) > 122 && hgt > 10) hgt -= 1;
    return hgt;
  };
  if (second.empty()) {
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
  std::vector<StructureKind> structures = readStructures(dataDir + "/Structure.txt");
  std::vector<ParticleKind> particles = readParticles(dataDir + "/Particle.txt");
  if (structures.empty()) std::fprintf(stderr, "varnolt_assets: no structure kinds in %s/Structure.txt\n", dataDir.c_str());

  std::map<std::string, bool> done;
  for (const StructureKind& k : structures) {
    if (!k.texture.empty() && !done[k.texture]) {
      done[k.texture] = true;
      ok &= structureTexture(lookFor(k.name, k.kind), sane(k.textureSize)).writePng(dir + "/" + k.texture);
    }
    if (!k.model.empty() && !done[k.model]) {
      done[k.model] = true;
      std::ofstream out(dir + "/" + k.model);
      out << modelFor(k.shapeType);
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
  const float rowA = 0.150f, rowB = rowA + h + 0.012f, rowC = rowB + h + 0.012f;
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
    const std::string image = "Button" + std::to_string(c.id) + ".png";
    ok &= commandButton(c.id, c.face).writePng(dir + "/" + image);
    buttons.push_back({c.name, c.id, x(c.col), c.y, w, h, image, -1});
  }
  std::vector<StructureKind> buildable;
  for (const StructureKind& k : structures) {
    if (k.level != 1 || k.kind < 1 || k.kind > 199) continue;
    buildable.push_back(k);
  }
  std::sort(buildable.begin(), buildable.end(), [](const auto& a, const auto& b) { return a.kind < b.kind; });
  const float kindTop = rowC + h + 0.03f;
  for (size_t i = 0; i < buildable.size(); ++i) {
    const StructureKind& k = buildable[i];
    const std::string image = "Build" + std::to_string(k.kind) + ".png";
    ok &= kindButton(k).writePng(dir + "/" + image);
    std::string name = k.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    const int col = static_cast<int>(i % 5), row = static_cast<int>(i / 5);
    buttons.push_back({name, k.kind, x(col), kindTop + row * (h + 0.018f), w, h, image, 0});
  }
  std::ofstream out(dir + "/Button.txt");
  out << "# In-game panel: name, id, x, y, width, height (fractions of the window from the top left),\n"
         "# image, texture mode, size, alpha, frame button\n";
  out << buttons.size() << "\n";
  for (const PanelButton& b : buttons) {
    char line[512];
    std::snprintf(line, sizeof line, "%s\t%d\t%.4f\t%.4f\t%.4f\t%.4f\t%s\t1\t128\t1\t%d\n", b.name.c_str(),
                  b.id, b.x, b.y, b.w, b.h, b.image.c_str(), b.frame);
    out << line;
  }
  ok &= static_cast<bool>(out);
  return ok;
}
