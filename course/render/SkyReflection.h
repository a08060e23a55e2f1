// The sky's mirror image on the water, drawn by the water bed itself: a cube map of the sky
// dome's texture, looked up towards the point of the mirrored dome that each point of the bed
// shows. Headless: the mapping, the faces and the coordinates; CoursePasses makes the GL objects.
#pragma once

#include <cstdint>
#include <vector>

namespace courserender {

// The height of the sky dome over its width (recordSky scales the unit dome by S, 1.2 S, S).
constexpr float kSkyDomeHeight = 1.2f;

// The dome's texture coordinates (as emitSkyDome's full sphere gives them: s once round from
// +z towards +x, t as skyDomeT gives it for the latitude) of the point the dome shows in
// direction d from its centre, d in the dome's own frame (before its turn and its scale).
void skyDomeTexel(const float d[3], float& s, float& t);

// The direction from the cube's centre through the centre of texel (i, j) (column, row) of face
// `face` of n × n texels, faces in GL's order (+x, −x, +y, −y, +z, −z): the direction the GL
// looks that texel up for. Not of unit length.
void cubeTexelDirection(int face, int i, int j, int n, float d[3]);

// Six faces of n × n RGBA texels, each texel the sky texture (w × h RGBA, row 0 at t = 0, s
// and t wrapping round) sampled bilinearly at the dome point its direction shows.
std::vector<uint8_t> skyCubeFaces(const uint8_t* sky, int w, int h, int n);

// Where the mirrored dome lies: mirrored about y = 0, centred at `centre` (y 0), `radius`
// across and kSkyDomeHeight times that high, turned about y by `turnDegrees` as glRotatef turns.
struct MirroredDome {
  float centre[3] = {0, 0, 0};  // its y is taken as 0
  float radius = 1;
  float turnDegrees = 0;
};

// The cube-map coordinates for points below the water seen from `eye`: for a point p, a vector,
// in the dome's own frame, towards the point of the mirrored dome that the ray from the eye
// through p reaches (the point the mirrored dome, drawn over the water, shows at p's pixel). Of
// the form d + o·k, d the mirrored ray p − eye in the dome's frame, o the mirrored eye's offset
// from the centre and k a scalar that grows about as |p − eye| does, so that across a polygon the
// coordinates interpolated between its corners stay close to those of each pixel.
class MirroredSkyCoordinates {
 public:
  MirroredSkyCoordinates(const MirroredDome& dome, const float eye[3]);
  void operator()(const float p[3], float out[3]) const;

 private:
  double cos_ = 1, sin_ = 0;
  double eye_[3] = {0, 0, 0};
  double o_[3] = {0, 0, 0};   // the mirrored eye's offset in the dome's frame
  double os_[3] = {0, 0, 0};  // the same, the dome scaled to the unit sphere
  double oc_ = 0;             // |os|² − 1
  double scale_[3] = {1, 1, 1};
};

}  // namespace courserender
