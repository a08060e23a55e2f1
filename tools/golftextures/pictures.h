// The picture painters of golftextures, one family per file. Seasons are numbered as the view
// numbers them: 0 summer, 1 winter, 2 spring, 3 fall.
#pragma once

#include <string>

#include "tools/golftextures/canvas.h"
#include "tools/golftextures/manifest.h"

namespace golftextures {

// Paints the picture of a manifest entry; false for a name it does not know.
bool paintPicture(const PictureEntry& entry, Canvas& out);

// ground.cpp: tileable ground pictures.
Canvas roughPicture(int season, int size);
Canvas fairwayPicture(int season, int size);
Canvas greenPicture(int season, int size, bool grid);
Canvas sandPicture(int season, int size);
Canvas waterPicture(int season, int size, bool reflective);
Canvas slopeShadePicture(int kind, int size);  // 0 rough, 1 sand, 2 fairway
Canvas markerPostPicture(int colour, int size);  // 0 red, 1 white, 2 blue

// sky.cpp: sky domes and reflection cube faces. kind: 0-3 season day skies, 4 evening, 5 morning.
Canvas skyPicture(int kind, int size);
Canvas reflectionPicture(int season, bool lastFace, bool strong, int size);

// sprites.cpp: effects, tufts, divot, balls, pin, tee sphere.
Canvas splashPicture(int kind, int season, int size);  // 0 sand, 1 grass, 2 water
Canvas tuftPicture(bool fairway, int season, bool dim, int size);
Canvas divotPicture(int size);
Canvas ballPicture(int colour, int size);  // 0 white, 1 blue, 2 red, 3 yellow, 4 range ball
Canvas ballBadgePicture(int colour, int size);
Canvas flagPolePicture(int size);
Canvas flagsPicture(int size);
Canvas teeSpherePicture(int size);

// hud.cpp: heads-up pictures and the pictures the view names but never reads.
Canvas infoPanelPicture(int size);
Canvas powerMeterPicture(int capPercent, int size);
Canvas rangeSectorPicture(int size);
Canvas aimingArcPicture(int size);
Canvas exclamationPicture(int size);
Canvas questionPicture(int size);
Canvas boundingBoxPicture(int index, int size);
Canvas woodDoorPicture(int size);
Canvas miniFramePicture(int size);

// The season of a name's -TE1 .. -TE4 suffix; `fallback` when it has none.
int seasonOf(const std::string& name, int fallback);

}  // namespace golftextures
