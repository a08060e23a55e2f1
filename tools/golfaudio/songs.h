// The golf game's four songs: our own compositions written as Standard MIDI Files.
#pragma once

#include <string>

namespace golfaudio {

// Writes "Song 1.mid" and "Song 2.mid" into resourceDir, and "Refreshing.mid" and
// "Strictly Latin.mid" (rendered to Ogg Vorbis by the build) into workDir.
bool writeSongs(const std::string& resourceDir, const std::string& workDir);

// Reads a rendered WAV, trims the silence after the last note, levels it, fades its two ends so
// it starts and stops without a click, and writes it as Ogg Vorbis.
bool encodeSong(const std::string& wavPath, const std::string& oggPath);

}  // namespace golfaudio
