// The golfer, the club models and the swings that modelgen writes, as geometry: the body posed
// key by key (fixed bone lengths, elbows and knees placed by two-bone inverse kinematics), the
// meshes of the golfer and the clubs, and the vertex numbers of the landmarks a check can measure
// on the loaded models (shoulders, elbows, wrists, hands, spine, grip, club face).
//
// Model space: y up, metres, the ball at the origin, the target along +z; the golfer (right-handed,
// 1.80 m tall) stands at +x facing -x, lead side +z. The game draws the models scaled by
// (3.25, -3.25, -3.25) with the origin on the ball it is about to hit, for every club.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace golfer {

struct V3 {
  double x = 0, y = 0, z = 0;
};

// Body sizes of the golfer (metres).
constexpr double kUpperArm = 0.30;  // shoulder to elbow
constexpr double kForearm = 0.27;   // elbow to wrist
constexpr double kHand = 0.07;      // wrist to the middle of the hand on the grip
constexpr double kThigh = 0.45;     // hip to knee
constexpr double kShin = 0.43;      // knee to ankle

// The ball's radius as the game draws it (0.081 game units), in model space. Its centre rests
// 0.04 m above the ground, 0.084 m on the tee: the club face meets it from behind, and the
// driver's head hovers between the two heights.
constexpr double kBallRadius = 0.081 / 3.25;

enum class Club { Driver, Iron, Wedge, Putter };

struct Mesh {
  std::vector<V3> pos;
  std::vector<std::array<double, 2>> uv;
  std::vector<std::array<int, 3>> tris;
  std::vector<int> texture;  // per triangle (swing models only)

  int add(V3 p, double u, double v);
  void tri(int a, int b, int c, int tex = 0);
};

// One animation of the golfer and its club: the key meshes and the seconds from key to key.
struct Animation {
  std::string golferName, clubName;
  Club club;
  std::vector<double> times;  // time from the previous key (the first is 0)
  std::vector<Mesh> golferKeys, clubKeys;
  int topKey;     // the top of the back swing
  int impactKey;  // the key at which the club meets the ball
};

// The eight animations round play asks for, in the order of the description file.
std::vector<Animation> animations();

// The club alone through the eight keys of the keyframe swing models (address, takeaway, half way
// back, top, downswing, impact, through, finish), with the face texture number given.
std::vector<Mesh> swingModelKeys(Club club, int faceTexture);

// The top of the back swing and the impact among the keys of a club's full or half swing.
struct KeyMoments {
  int top, impact;
};
KeyMoments keyMoments(Club club, bool half);

// Vertex numbers (0-based) of the landmarks; the same in every key of every animation.
struct GolferLandmarks {
  int shoulderL, elbowL, wristL, shoulderR, elbowR, wristR;  // joint centres (L = lead, R = trail)
  int handL[2], handR[2];  // first and last vertex of each hand; their mean is the hand on the grip
  int waist, neck;         // the spine's ends
};
struct ClubLandmarks {
  int butt, gripEnd;  // the grip's axis
  int face[2];        // first and last vertex of the face plate; their mean is its centre
};
GolferLandmarks golferLandmarks();
ClubLandmarks clubLandmarks(Club club);

}  // namespace golfer
