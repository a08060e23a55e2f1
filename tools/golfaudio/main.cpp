// golfaudio: writes the golf game's sound effects and songs.
//   golfaudio --effects <resource dir>
//   golfaudio --songs <resource dir> <work dir>   the two MIDI songs into the resources, the
//                                                 two songs to be rendered into the work dir
//   golfaudio --encode <in.wav> <out.ogg>         levels, fades and encodes a rendered song
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/golfaudio/effects.h"
#include "tools/golfaudio/songs.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--effects") == 0) {
    return golfaudio::writeEffects(argv[2]) ? 0 : 1;
  }
  if (argc == 4 && std::strcmp(argv[1], "--songs") == 0) {
    return golfaudio::writeSongs(argv[2], argv[3]) ? 0 : 1;
  }
  if (argc == 4 && std::strcmp(argv[1], "--encode") == 0) {
    return golfaudio::encodeSong(argv[2], argv[3]) ? 0 : 1;
  }
  std::fprintf(stderr,
               "usage: golfaudio --effects <dir> | --songs <resource dir> <work dir> | --encode <in.wav> <out.ogg>\n");
  return 2;
}
