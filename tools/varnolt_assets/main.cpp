// Makes the liquid game's pictures, models, buttons and font into its resource folder.
//   varnolt_assets <resource dir> <data dir> <font.ttf>   everything but the previews
//   varnolt_assets --previews <resource dir>              previews from the level images there
//   varnolt_assets --sounds <dir>                         cues (WAV) and music (WAV, for oggenc)
#include <cstdio>
#include <filesystem>
#include <string>

#include "generators.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--previews") {
    return writePreviews(argv[2]) ? 0 : 1;
  }
  if (argc == 3 && std::string(argv[1]) == "--sounds") {
    return writeSounds(argv[2]) ? 0 : 1;
  }
  if (argc != 4) {
    std::fprintf(stderr, "usage: varnolt_assets <resource dir> <data dir> <font.ttf>\n"
                         "       varnolt_assets --previews <resource dir>\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::filesystem::create_directories(dir);
  if (!loadFont(argv[3])) {
    std::fprintf(stderr, "varnolt_assets: cannot read the font %s\n", argv[3]);
    return 1;
  }
  std::error_code ec;
  std::filesystem::copy_file(argv[3], std::filesystem::path(dir) / "DejaVuSans-Bold.ttf",
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    std::fprintf(stderr, "varnolt_assets: cannot copy the font: %s\n", ec.message().c_str());
    return 1;
  }
  bool ok = writeTerrainTextures(dir);
  ok &= writeInterfacePictures(dir);
  ok &= writeParticlePictures(dir);
  // The kind tables may name a picture the menus also use ("exit.png"): the menu's wins.
  ok &= writeObjects(dir, argv[2]);
  ok &= writeMenuPictures(dir);
  return ok ? 0 : 1;
}
