// The golfer at the swing's key frames (address, top, impact, finish) for the driver, an iron, a
// wedge and the putter, drawn by the game's own scene drawing on a catalogue tee, from the front
// (face-on) and down the line. The picture checks that the golfer is drawn and that at address and
// at impact the club stands on the ball and its face is on the ball on the screen; with
// TW_GOLFER_PICTURES naming a folder the pictures are saved there for people to look at.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/ZvModelOBJ.h"
#include "tests/draw/scene_window.h"
#include "tests/view/view_harness.h"
#include "tools/modelgen/golfer_model.h"
#include "view/gl/GLRenderer.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kScale = 3.25f;  // the game's scale of the golfer models

using scenewindow::grab;
using scenewindow::Picture;

void saveIfAsked(const Picture& p, const std::string& name) {
  const char* dir = std::getenv("TW_GOLFER_PICTURES");
  if (dir && *dir) scenewindow::savePng(p, dir, name);
}

int differing(const Picture& a, const Picture& b) { return scenewindow::differing(a, b, 0, 0, a.width, a.height, 30); }

struct Club {
  const char* name;
  golfer::Club club;
  int kind, minYards, maxYards;  // the club of the bag to take: the first (longest) that fits
  const char* golferAnimation;
  const char* clubAnimation;
  int swings;  // strokes taken: 0 tees the ball up
};

const Club kClubs[] = {
    {"driver", golfer::Club::Driver, 1, 0, 1000, "GolferDriveFull", "ClubDriverFull", 0},
    {"iron", golfer::Club::Iron, 2, 141, 1000, "GolferIronFull", "ClubIronFull", 1},
    {"wedge", golfer::Club::Wedge, 2, 41, 140, "GolferWedgeFull", "ClubWedgeFull", 1},
    {"putter", golfer::Club::Putter, 3, 0, 1000, "GolferPuttFull", "ClubPutterFull", 1},
};

struct Scene : scenewindow::WindowedView {
  Scene() : WindowedView("golfer-pictures") {}

  // Where a point of the golfer's model space lies in the course's stored coordinates, as the
  // scene places the models on the ball (flipped: the terrain axis turned upside down, which turns
  // the golfer against the camera).
  VECTOR stored(double mx, double my, double mz, float yrot, bool flipped) const {
    const double a = (yrot + 180) * kPi / 180;
    // Drawing coordinates: scaled, then turned about the vertical by -a (or +a flipped).
    const double x = kScale * mx, y = -kScale * my, z = -kScale * mz;
    const double t = flipped ? a : -a;
    const double dx = x * std::cos(t) + z * std::sin(t), dz = -x * std::sin(t) + z * std::cos(t);
    const VECTOR b = v->ball[0];
    return ZvVector(static_cast<float>(b.x - dx), static_cast<float>(b.y - y), static_cast<float>(b.z - dz));
  }

  // The camera `distance` units from a point of the golfer's model space, looking along the
  // heading `yrot`, a few degrees down.
  void look(double mx, double my, double mz, float yrot, bool flipped, float distance) {
    const VECTOR p = stored(mx, my, mz, yrot, flipped);
    const double y = yrot * kPi / 180, pitch = 6 * kPi / 180;
    v->yrot[0] = yrot;
    v->xrot = 180 + 6;
    v->cx = static_cast<float>(p.x - std::sin(y) * distance);
    v->cz = static_cast<float>(p.z + std::cos(y) * distance);
    v->cy = static_cast<float>(p.y + std::sin(pitch) * distance);
  }
};

int findAnimation(const ZvModelOBJ& m, const char* name) {
  for (int a = 0; a < m.animationCount; ++a)
    if (std::string(name) == m.animationNames[a]) return a;
  return -1;
}

}  // namespace

TEST(GolferPictures, KeyFramesFromTheFrontAndDownTheLineForEveryClubModel) {
  Scene s;
  ASSERT_TRUE(s.start());
  view::glView& v = *s.v;
  ASSERT_TRUE(v.levelLoaded);
  v.flyByOn = false;
  v.autolook = false;
  v.showMinimap = false;
  v.clubGolfer = false;
  v.loadGolfer();
  ASSERT_TRUE(v.golferOBJ && v.golferOBJ->isLoaded());
  // The golfer at address, as the game places him before the swing starts.
  v.swingPhase = 0;
  v.timeInSwing = 0;

  for (const Club& c : kClubs) {
    SCOPED_TRACE(c.name);
    v.currentClub = -1;
    for (int i = 0; i < static_cast<int>(v.clubs.size()); ++i) {
      const tagCLUB& k = v.clubs[i];
      if (k.kind == c.kind && k.yards >= c.minYards && k.yards <= c.maxYards) {
        v.currentClub = i;
        break;
      }
    }
    if (v.currentClub < 0) {
      // The bag of a new round's default choice holds no putter: hand one over as the game's
      // clubs file has it.
      tagCLUB putter;
      putter.name = "Putter";
      putter.power = 30;
      putter.loft = 1;
      putter.scale = 0.8f;
      putter.kind = c.kind;
      putter.yards = 30;
      v.clubs.push_back(putter);
      v.currentClub = static_cast<int>(v.clubs.size()) - 1;
    }
    v.swings[0] = c.swings;
    v.transitionGolfer();
    ZvModelOBJ& golfer = *v.golferOBJ;
    ZvModelOBJ& club = *v.clubOBJ[v.clubModelOn];
    const int a = findAnimation(golfer, c.golferAnimation);
    ASSERT_GE(a, 0);
    const int last = golfer.keyCounts[a] - 1;
    const golfer::KeyMoments moments = golfer::keyMoments(c.club, false);
    ASSERT_LT(moments.impact, last);
    const struct {
      const char* name;
      float time;
    } keys[] = {{"address", 0},
                {"top", golfer.keyTimes[a][moments.top]},
                {"impact", golfer.keyTimes[a][moments.impact]},
                {"finish", golfer.keyTimes[a][last] - 0.001f}};
    const golfer::ClubLandmarks face = golfer::clubLandmarks(c.club);
    for (const auto& key : keys) {
      for (ZvModelOBJ* m : {&golfer, &club}) {
        m->setAnimationTarget(m == &golfer ? c.golferAnimation : c.clubAnimation, false);
        m->animateModel(-100);  // back to the start of the swing, as a new swing starts
        if (key.time > 0) m->animateModel(key.time);
        m->interpolate();
      }
      for (int view = 0; view < 2; ++view) {
        // Down the line is the play camera's own direction; face-on turns the golfer a quarter
        // turn against it.
        const bool faceOn = view == 0;
        float yrot = 0;
        if (faceOn) {
          yrot = 135;
          // The golfer faces the camera: his facing (-x) against the camera's heading.
          const VECTOR f0 = s.stored(0, 0, 0, yrot, true), f1 = s.stored(-1, 0, 0, yrot, true);
          const double fx = f1.x - f0.x, fz = f1.z - f0.z;
          const double hx = std::sin(yrot * kPi / 180), hz = -std::cos(yrot * kPi / 180);
          if (fx * hx + fz * hz > 0) yrot = -135;
        }
        v.ballUnderNormal = ZvVector(0, faceOn ? 1.0f : -1.0f, 0);
        // The middle between the ball and the golfer's feet, at his waist.
        const double mid = c.club == golfer::Club::Driver ? 0.55 : 0.42;
        s.look(faceOn ? mid : mid - 0.1, 0.95, faceOn ? 0.0 : -0.3, yrot, faceOn, faceOn ? 15.0f : 14.0f);
        // Two frames, as the frame step counts them (the models send a new pose to their
        // buffers in the first).
        for (int frame = 0; frame < 2; ++frame) {
          ++ZvModelOBJFrameOn;
          v.drawFrame();
        }
        const Picture withGolfer = grab(*s.window);
        const std::string name = std::string("golfer_") + c.name + "_" + key.name + (faceOn ? "_front" : "_down_the_line");
        saveIfAsked(withGolfer, name);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << name;
        // The golfer is there: the same frame without him differs over a good part of the screen.
        v.ballGoingIn = true;
        ++ZvModelOBJFrameOn;
        v.drawFrame();
        v.ballGoingIn = false;
        const Picture without = grab(*s.window);
        EXPECT_GT(differing(withGolfer, without), withGolfer.width * withGolfer.height / 200) << name;
        // At address and at impact the face is on the ball on the screen, within a few pixels.
        if (std::string(key.name) == "impact" || std::string(key.name) == "address") {
          double fx = 0, fy = 0, bx = 0, by = 0;
          const VERTEX* p = club.vertices;
          double mx = 0, my = 0, mz = 0;
          for (int i = face.face[0]; i <= face.face[1]; ++i) {
            mx += p[i + 1].x / kScale;
            my += -p[i + 1].y / kScale;
            mz += -p[i + 1].z / kScale;
          }
          const int n = face.face[1] - face.face[0] + 1;
          // Where the scene placed the club: the model's origin drawn at the ball, or moved off it.
          const VECTOR b0 = v.ball[0];
          const VECTOR moved =
              ZvVector(club.translation.x + b0.x, club.translation.y + b0.y, club.translation.z + b0.z);
          EXPECT_LT(std::hypot(moved.x, moved.z), 0.01f) << name << ": the club stands off the ball";
          VECTOR face = s.stored(mx / n, my / n, mz / n, yrot, faceOn);
          face = ZvVector(face.x - moved.x, face.y - moved.y, face.z - moved.z);
          s.project(face, fx, fy);
          const float lift = v.sizeBally + (c.swings == 0 ? v.sizeTeeH * 0.9f : 0.0f);
          VECTOR ball = v.ball[0];
          ball.y += lift;
          s.project(ball, bx, by);
          const double miss = std::hypot(fx - bx, fy - by);
          std::fprintf(stderr, "%s: the face's middle is %.1f pixels from the ball's\n", name.c_str(), miss);
          EXPECT_LT(miss, 12.0) << name;
        }
      }
    }
  }
}
