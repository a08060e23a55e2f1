// Every picture golftextures writes into the golf game's resource folder: file name, type, edge
// length and channels, with the view's texture slot that loads it. A plain table, so that the
// view's own slot table can be compared with it.
//
// Season files end in -TE1 (summer), -TE2 (winter), -TE3 (spring) and -TE4 (fall) as the
// view's season table names them; names without a suffix are shared by several seasons.
// Pictures of the tree kinds, "Low Tree", "Low Tree2" and the hole maps ("1-1" ...) come from
// coursegen; the clubs' atlases and the golfer from modelgen.
#pragma once

#include <cstddef>

namespace golftextures {

struct PictureEntry {
  const char* name;  // without extension
  const char* type;  // "png" or "jpg"
  int size;          // width and height in pixels
  int channels;      // 3 RGB, 4 RGBA
  int slot;          // first texture slot of the view that loads it; -1: not a view texture
  const char* use;
};

inline constexpr PictureEntry kPictures[] = {
    // Ground: rough, fairway, green, green grid, water with and without reflections, sand.
    {"Grass1-TE1", "jpg", 512, 3, 0, "rough, summer"},
    {"Grass1-TE2", "jpg", 512, 3, 0, "rough, winter"},
    {"Grass1-TE3", "jpg", 512, 3, 0, "rough, spring"},
    {"Grass1-TE4", "jpg", 512, 3, 0, "rough, fall"},
    {"Grass2-TE1", "jpg", 512, 3, 1, "fairway, summer"},
    {"Grass2-TE2", "jpg", 512, 3, 1, "fairway, winter"},
    {"Grass2-TE3", "jpg", 512, 3, 1, "fairway, spring"},
    {"Grass2-TE4", "jpg", 512, 3, 1, "fairway, fall"},
    {"Grass3-TE1", "jpg", 512, 3, 2, "green, summer"},
    {"Grass3-TE2", "jpg", 512, 3, 2, "green, winter"},
    {"Grass3-TE3", "jpg", 512, 3, 2, "green, spring"},
    {"Grass3-TE4", "jpg", 512, 3, 2, "green, fall"},
    {"GrassGrid3-TE1", "jpg", 512, 3, 19, "green with grid, summer"},
    {"GrassGrid3-TE2", "jpg", 512, 3, 19, "green with grid, winter"},
    {"GrassGrid3-TE3", "jpg", 512, 3, 19, "green with grid, spring"},
    {"GrassGrid3-TE4", "jpg", 512, 3, 19, "green with grid, fall"},
    {"Water1-TE1", "jpg", 256, 3, 4, "water with reflections, summer"},
    {"Water1-TE2", "jpg", 256, 3, 4, "water with reflections, winter"},
    {"Water1-TE3", "jpg", 256, 3, 4, "water with reflections, spring"},
    {"Water1-TE4", "jpg", 256, 3, 4, "water with reflections, fall"},
    {"Water2-TE1", "jpg", 512, 3, 4, "water without reflections, summer"},
    {"Water2-TE2", "jpg", 512, 3, 4, "water without reflections, winter"},
    {"Water2-TE3", "jpg", 512, 3, 4, "water without reflections, spring"},
    {"Water2-TE4", "jpg", 512, 3, 4, "water without reflections, fall"},
    {"Sand1-TE1", "jpg", 512, 3, 3, "sand, summer"},
    {"Sand1-TE2", "jpg", 512, 3, 3, "sand, winter"},
    {"Sand1-TE3", "jpg", 512, 3, 3, "sand, spring"},
    {"Sand1-TE4", "jpg", 512, 3, 3, "sand, fall"},
    // Sky: the seasons' day skies, then evening (time of day 1) and morning (2).
    {"Skybox-TE1", "png", 512, 4, 20, "sky, summer day"},
    {"Skybox-TE2", "png", 512, 4, 20, "sky, winter day"},
    {"Skybox-TE3", "png", 512, 4, 20, "sky, spring day"},
    {"Skybox-TE4", "png", 512, 4, 20, "sky, fall day"},
    {"Skybox-SS1", "png", 1024, 4, 20, "sky, evening"},
    {"Skybox-SS2", "png", 512, 4, 20, "sky, morning"},
    // Splash clouds.
    {"Sand Effect", "png", 128, 4, 46, "sand splash"},
    {"Sand Effect-TE2", "png", 128, 4, 46, "sand splash, winter"},
    {"Grass Effect-TE1", "png", 128, 4, 47, "grass splash"},
    {"Water Effect", "png", 128, 4, 48, "water splash"},
    {"Water Effect-TE2", "png", 128, 4, 48, "water splash, winter"},
    {"Water Effect-TE4", "png", 128, 4, 48, "water splash, fall"},
    // Reflection cube faces: five alike, then the -Z face; JPEG, uploaded as RGB.
    {"Reflection3", "jpg", 128, 3, 36, "cube faces with reflections, summer and winter"},
    {"Reflection6", "jpg", 128, 3, 41, "cube -Z face with reflections, summer and winter"},
    {"Reflection3-TE3", "jpg", 128, 3, 36, "cube faces with reflections, spring"},
    {"Reflection6-TE3", "jpg", 128, 3, 41, "cube -Z face with reflections, spring"},
    {"Reflection3-TE4", "jpg", 128, 3, 36, "cube faces with reflections, fall"},
    {"Reflection6-TE4", "jpg", 128, 3, 41, "cube -Z face with reflections, fall"},
    {"Reflection3a", "jpg", 128, 3, 36, "cube faces without reflections, summer and winter"},
    {"Reflection6a", "jpg", 128, 3, 41, "cube -Z face without reflections, summer and winter"},
    {"Reflection3a-TE3", "jpg", 128, 3, 36, "cube faces without reflections, spring"},
    {"Reflection6a-TE3", "jpg", 128, 3, 41, "cube -Z face without reflections, spring"},
    {"Reflection3a-TE4", "jpg", 128, 3, 36, "cube faces without reflections, fall"},
    {"Reflection6a-TE4", "jpg", 128, 3, 41, "cube -Z face without reflections, fall"},
    // Grass tufts: rough and fairway billboards, by day and for evening and morning light.
    {"grassdetail", "png", 256, 4, 33, "rough tufts"},
    {"grassdetail-TE4", "png", 256, 4, 33, "rough tufts, fall"},
    {"grassdetail-1", "png", 256, 4, 33, "rough tufts, evening and morning"},
    {"fgrassdetail", "png", 256, 4, 42, "fairway tufts"},
    {"fgrassdetail-1", "png", 256, 4, 42, "fairway tufts, evening and morning"},
    // Balls.
    {"ball", "png", 64, 3, 5, "ball (name only)"},
    {"ball1", "png", 64, 3, 11, "ball, white"},
    {"ball2", "png", 64, 3, 29, "ball, blue"},
    {"ball3", "png", 64, 3, 30, "ball, red"},
    {"ball4", "png", 64, 3, 31, "ball, yellow"},
    {"ball5", "png", 64, 3, 43, "driving-range ball"},
    {"ballpreview1", "png", 128, 4, 49, "ball badge, white"},
    {"ballpreview2", "png", 128, 4, 50, "ball badge, blue"},
    {"ballpreview3", "png", 128, 4, 51, "ball badge, red"},
    {"ballpreview4", "png", 128, 4, 52, "ball badge, yellow"},
    // Bounding boxes, door and mini-map frame: slots that keep a name only.
    {"Bounding Box 1", "png", 256, 3, 6, "bounding box (name only)"},
    {"Bounding Box 2", "png", 256, 3, 7, "bounding box (name only)"},
    {"Bounding Box 3", "png", 256, 3, 8, "bounding box (name only)"},
    {"Bounding Box 4", "png", 256, 3, 9, "bounding box (name only)"},
    {"Bounding Box 5", "png", 256, 3, 10, "bounding box (name only)"},
    {"WoodDoor", "png", 256, 4, 24, "wooden door (name only)"},
    {"Mini Frame", "png", 256, 4, 34, "mini-map frame (name only)"},
    // Pin, markers, divots, overlays.
    {"Flag Pole", "png", 64, 4, 12, "flag pole"},
    {"Flags", "png", 512, 4, 55, "pennant atlas"},
    {"detail1", "jpg", 128, 3, 32, "yard-marker post, red"},
    {"detail2", "jpg", 128, 3, 57, "yard-marker post, white"},
    {"detail3", "jpg", 128, 3, 58, "yard-marker post, blue"},
    {"Divot", "png", 128, 4, 56, "divot"},
    {"Grass Shade", "png", 256, 4, 67, "slope shading of the rough"},
    {"Grass Shade2", "png", 128, 4, 71, "slope shading of the sand"},
    {"Grass Shade3", "png", 256, 4, 72, "slope shading of the fairway"},
    {"Tee Sphere", "png", 128, 4, 73, "tee-marker sphere"},
    // Heads-up display.
    {"Info", "jpg", 256, 3, 13, "information panel"},
    {"Shot Power", "png", 64, 4, 18, "power meter"},
    {"Shot Power 92", "png", 64, 4, 44, "power meter, rough"},
    {"Shot Power 80", "png", 64, 4, 45, "power meter, sand"},
    {"Shot Power Arc", "png", 128, 4, 60, "club range sector of the mini-map"},
    {"aiming", "png", 256, 3, 59, "aiming arc"},
    {"Exclimation", "png", 64, 4, 65, "power bonus mark"},
    // Clubs of the swing models.
    {"M1-Club Face", "png", 64, 3, 14, "club face"},
    {"M1-Club Back", "png", 128, 3, 15, "club head"},
    {"M1-Club Shaft", "png", 64, 3, 16, "club shaft"},
    {"M1-Club Handle", "png", 128, 3, 17, "club grip"},
    {"M2-Club Face", "png", 128, 3, 25, "wood face"},
    {"M3-Club Face", "png", 128, 3, 26, "putter face"},
    {"M2-Club Handle WedgeHard", "png", 64, 3, 61, "grip, pitching wedge"},
    {"M2-Club Handle WedgeSoft", "png", 64, 3, 62, "grip, lob wedge"},
    {"M2-Club Handle WedgeSand", "png", 64, 3, 63, "grip, sand wedge"},
    {"M3-Club Handle PutterHard", "png", 64, 3, 64, "grip, long putter"},
    {"M2-Club Face Driver", "png", 64, 3, 66, "driver face"},
    // The random round's preview picture.
    {"question", "png", 128, 4, -1, "random round's hole picture"},
};

inline constexpr std::size_t kPictureCount = sizeof(kPictures) / sizeof(kPictures[0]);

}  // namespace golftextures
