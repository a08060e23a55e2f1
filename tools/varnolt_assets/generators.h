// The picture, model and table generators of the liquid game's content.
#pragma once

#include <string>

#include "image.h"

bool writeTerrainTextures(const std::string& dir);
bool writeInterfacePictures(const std::string& dir);
bool writeMenuPictures(const std::string& dir);
// Soft pictures of drops, rocks, steam, flames and glows ("DropSprite.png" and the others).
bool writeParticlePictures(const std::string& dir);
// Textures and models named by the kind tables, the buttons and "Button.txt".
bool writeObjects(const std::string& dir, const std::string& dataDir);
// Level previews drawn from the level images found in dir (placeholders where none exists).
bool writePreviews(const std::string& dir);
Image materialSwatch(int index, int size);
// The 37 cues as WAV and the three music loops as WAV (music-menu, music-game1, music-game2).
bool writeSounds(const std::string& dir);
