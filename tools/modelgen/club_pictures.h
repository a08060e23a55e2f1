// Pictures of the golf clubs, shared by the club models' atlases (modelgen) and the pictures
// the keyframe swing models bind (golftextures).
//
// Layout the meshes of modelgen.cpp give the clubs:
// - the OBJ club models use one atlas with four vertical bands, u quarters from the left: grip,
//   shaft, head, face;
// - the swing models use one whole picture per part (their texture numbers 1 face, 2 head,
//   3 shaft, 4 grip, 12 driver face); u is the band's u stretched to 0..1.
// Within a part: u runs around a tube (0.15..0.85 of the part) or across a box face (0.29..0.71),
// v along it: 0.7..0.8 at the butt or the grip end, 0.2..0.3 at the club-head end; box faces
// span v 0.2..0.8 with their top edge at 0.2.
#pragma once

#include <cstdint>
#include <vector>

namespace clubpics {

struct Rgb {
  int r, g, b;
};

enum class Part { Grip, Shaft, Head, Face };

enum class FaceStyle { IronGrooves, WoodInsert, DriverFace, PutterInsert };

struct Finish {
  Rgb grip;       // rubber of the grip
  Rgb accent;     // band near the butt of the grip
  Rgb shaft;      // steel or graphite of the shaft
  Rgb head;       // body of the club head
  Rgb face;       // striking face
  bool woodGrain; // the head is laminated wood
  FaceStyle faceStyle;
};

Finish driverFinish();
Finish woodFinish();
Finish ironFinish();
Finish wedgeFinish();
Finish putterFinish();

// Paints one part into columns x0 .. x0 + width - 1 of an RGB picture of `stride` pixels per row
// and `height` rows.
void paintPart(Part part, const Finish& finish, uint8_t* rgb, int stride, int x0, int width, int height);

// The OBJ models' atlas: size x size RGB, the four bands side by side.
std::vector<uint8_t> atlas(const Finish& finish, int size);

// One part as a whole size x size RGB picture, for the swing models.
std::vector<uint8_t> partPicture(Part part, const Finish& finish, int size);

}  // namespace clubpics
