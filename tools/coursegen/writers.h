// Encoders for the per-hole files and the shared course files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/coursegen/hole.h"

namespace coursegen {

// "BLevel%d-%d.bin": header, triangle records and the three tree lists; empty (after a line on
// stderr) when a value does not fit the file's value width.
std::vector<uint8_t> encodeCourseFile(const Hole& hole);

// "%d-%d.bin": one 9-byte record per drawn grid point.
std::vector<uint8_t> encodeBlendFile(const Hole& hole);

// The hole's 128 x 128 RGBA overhead picture (the mini-map and score-card thumbnail).
std::vector<uint8_t> renderMap(const Hole& hole);

// "Level%d-%d.txt": a short description of the hole.
std::string describeHole(const Hole& hole);

// One line of "Yard Markers.txt".
std::string markerLine(int course, int holeNumber, const Hole& hole);

// Writes a whole file; false (with a line on stderr) when it cannot.
bool writeBytes(const std::filesystem::path& path, const void* data, size_t size);
bool writePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace coursegen
