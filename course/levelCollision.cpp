// The ball's collisions with terrain, water, pin and trees, and the tree visibility marks.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "course/level.h"

namespace {

// The value of the last row whose bound is exceeded, 0 when none is.
float stepTable(double value, const double* bounds, const float* values, int n) {
  // Every row is checked, so the result is the value of the highest-indexed bound that the value
  // exceeds, not the first. With ascending bounds that is the step the value has reached. For
  // example, 52 against the angle bounds 40, 45, 50, 55 passes the first three and gives 0.28,
  // while 40 itself exceeds none and gives 0.
  float r = 0;
  for (int i = 0; i < n; ++i)
    if (value > bounds[i]) r = values[i];
  return r;
}

}  // namespace

// Scans triangles [t1, t2) for the first one whose plane the ball touches or has crossed and whose
// area holds the ball's projection. It then turns the velocity into the bounce off that ground
// class, or for water into a skip or a sink. It returns the new velocity, leaves the ball's new
// spot in newBallSpot and records in lastCollided whether anything was hit. With no hit, both keep
// their reset values and the velocity comes back unchanged.
VECTOR level::checkCollisions(VECTOR ball, VECTOR ballVect, float time, int t1, int t2, float bs, VECTOR* normal) {
  CourseView& gv = view();
  const VECTOR v = ballVect;
  VECTOR result = v;
  newBallSpot = ball;
  lastCollided = false;
  const int n = triangleCount();
  // A t2 of -1 means every triangle up to the end; a negative t1 leaves velocity, spot and
  // lastCollided as they were reset.
  if (t2 == -1) t2 = n;
  if (t1 < 0) return result;
  t2 = std::min(t2, n);  // the range never reaches past the array

  int hit = -1;
  VECTOR P{};
  for (int i = t1; i < t2; ++i) {
    tagTRIANGLE& tri = triangles[static_cast<size_t>(i)];
    const VECTOR nrm = tri.normal;
    const VECTOR a0 = ZvVector(tri.vertex[0].x, tri.vertex[0].y, tri.vertex[0].z);
    const float dist = ZvDot(a0 - ball, nrm);
    // The plane side is tracked for each triangle scanned up to the hit, while later ones keep the
    // last call's signs. A distance of exactly 0 keeps the previous sign.
    tri.lastSign = tri.currentSign;
    if (dist > 0) tri.currentSign = 1;
    if (dist < 0) tri.currentSign = -1;
    newBallDistance = std::fabs(dist);
    // Only planes the ball lies within 0.2 of, or on whose positive side it lies, are tested
    // further.
    if (!(std::fabs(static_cast<double>(dist)) < 0.2 || dist > 0)) continue;
    const VECTOR proj = ball + nrm * dist;
    const VECTOR a = ZvNormalize(a0 - proj);
    const VECTOR b = ZvNormalize(ZvVector(tri.vertex[1].x, tri.vertex[1].y, tri.vertex[1].z) - proj);
    const VECTOR c = ZvNormalize(ZvVector(tri.vertex[2].x, tri.vertex[2].y, tri.vertex[2].z) - proj);
    // Seen from a point inside the triangle, the corners span angles that sum to 2π; from outside
    // the sum is smaller, and the 0.03 tolerance lets points on an edge count.
    const float sum = static_cast<float>(std::acos(static_cast<double>(ZvDot(a, b))) +
                                         std::acos(static_cast<double>(ZvDot(b, c))) +
                                         std::acos(static_cast<double>(ZvDot(c, a))));
    if (std::fabs(static_cast<double>(sum) - 6.2831852) < 0.03) {
      hit = i;
      P = proj;
      break;
    }
  }
  if (hit < 0) return result;

  tagTRIANGLE& tri = triangles[static_cast<size_t>(hit)];
  const int t = tri.t;
  const VECTOR nrm = tri.normal;
  const double s = ZvMagnitude(v);
  const float sf = static_cast<float>(s);
  if (t != kWater) {
    newBallNormal = nrm;
    if (normal) *normal = nrm;
    const VECTOR u = ZvNormalize(v);
    // This mirrors the incoming direction about the plane as u − 2(u·n)n; it carries direction
    // only, and the speed sf is put back below.
    const VECTOR r = u + nrm * (2 * ZvDot(ZvVector(-u.x, -u.y, -u.z), nrm));
    // Horizontal speed loses time/roll[t] of itself and vertical is divided by bounce2[t]. Faster
    // impacts (speed × time above 0.3, e.g. 10 × 0.05 = 0.5) divide the vertical a second time,
    // and off the green the horizontal too once the rebound is strong.
    float xn = r.x * sf * (1 - time / roll[t]);
    float zn = r.z * sf * (1 - time / roll[t]);
    float yn = r.y * sf / bounce2[t];
    if (s * time > 0.3) {
      if (yn * s * time > 0.5 && t != kGreen) {
        xn /= bounce2[t];
        zn /= bounce2[t];
      }
      yn /= bounce2[t];
    }
    // Only hard landings get marks or sounds. The green always damps and marks, the fairway only
    // above 7, and the rough marks at once but sounds above 8.3; other classes get nothing. Mark
    // size grows with speed: 51 on the green gives 51/255 + 0.1 = 0.3.
    if (yn > 5.5) {
      float alpha = 0, size = 0;
      bool mark = false;
      if (t == kGreen) {
        yn *= 0.8f;
        xn *= 0.85f;
        zn *= 0.85f;
        gv.sPlaySound(CourseSound::sHitGreen);
        alpha = 0.55f;
        size = static_cast<float>(s / 255 + 0.1);
        mark = true;
      } else if (t == kFairway && yn > 7) {
        gv.sPlaySound(CourseSound::sHitFairway);
        alpha = 0.65f;
        size = static_cast<float>(s / 230 + 0.13);
        mark = true;
      } else if (t == kRough) {
        if (yn > 8.3) gv.sPlaySound(CourseSound::sHitRough);
        alpha = 0.7f;
        size = static_cast<float>(s / 245 + 0.14);
        mark = true;
      }
      // No marks are laid during replay, and the mark's look is set only when initDetail reports
      // 1.
      if (mark && !gv.replayIn && pitchmark) {
        if (pitchmark->initDetail(1, newBallSpot.x, newBallSpot.z, 0, 0, 1) == 1)
          pitchmark->changeLastDetail(alpha, size, 0, 0.2f, 0);
      }
    }
    if (bs != 0) {
      // Only negative spin damps the rebound: bs = −0.3 gives k = 0.6, so the bounce keeps 0.6 of
      // its height and 0.64 of its run. Any nonzero spin is spent once speed × time passes 0.05.
      if (bs + 0.5 < 0.5) {
        const float k = bs + 0.9f;
        yn *= k;
        xn *= ((k + 1) / 2) * 0.8f;
        zn *= ((k + 1) / 2) * 0.8f;
      }
      if (s * time > 0.05) gv.bspin = 0;
    }
    // The ball is set on the hit point P, lifted along the normal by the ball's size times the
    // size of the plane's sign.
    newBallSpot = P + nrm * std::fabs(gv.sizeBally * static_cast<float>(tri.currentSign));
    result = ZvVector(xn, yn, zn);

    // Grass, sand and water puffs start only when lastBall and ball.x differ by more than 0.01.
    if (t == kRough && yn > 8.1 && std::fabs(static_cast<double>(lastBall - ball.x)) > 0.01) {
      gv.grassTimer = 0.5f;
      gv.grassTimerMax = 0.5f;
      gv.grassSpot = ball;
      gv.grassMag = static_cast<float>(s / 55 + 0.15);
      gv.grassDir = ZvVector(v.x, 0, v.z) * -0.4f;
    }
    if (t == kSand && yn > 2.5) {
      if (std::fabs(v.y) > 0.5) gv.sPlaySound(CourseSound::sBunkerLand);
      if (std::fabs(static_cast<double>(lastBall - ball.x)) > 0.01) {
        gv.sandTimer = 0.5f;
        gv.sandTimerMax = 0.5f;
        gv.sandSpot = ball;
        gv.sandMag = static_cast<float>(s / 50 + 0.3);
        gv.sandDir = ZvVector(v.x, 0, v.z) * -0.5f;
      }
    }
  } else {
    auto splash = [&](float mag) {
      if (std::fabs(static_cast<double>(lastBall - ball.x)) > 0.01) {
        gv.waterTimer = 0.7f;
        gv.waterTimerMax = gv.waterTimer;
        gv.waterSpot = ball;
        gv.waterMag = mag;
        gv.waterDir = ZvVector(v.x, 0, v.z) * -0.25f;
      }
    };
    const VECTOR cr = ZvCross(v, nrm);
    // This is the angle between velocity and normal in degrees, folded into 0–90 by asin; the
    // larger it is, the flatter the ball meets the water.
    const double A = std::asin(ZvMagnitude(cr) / (ZvMagnitude(v) * ZvMagnitude(nrm))) * 180 / 3.1415;
    static const double angleBounds[10] = {40, 45, 50, 55, 60, 65, 70, 73, 77, 80};
    static const float angleValues[10] = {0.16f, 0.2f, 0.28f, 0.38f, 0.48f, 0.6f, 0.69f, 0.76f, 0.79f, 0.84f};
    static const double speedBounds[8] = {10, 20, 30, 40, 50, 60, 65, 70};
    static const float speedValues[8] = {0.19f, 0.4f, 0.48f, 0.57f, 0.69f, 0.79f, 0.84f, 0.89f};
    const int slot = gv.skipCount;
    // A shot records at most 20 skips for its replay: the contact after the last one sinks, in
    // play and in replay alike.
    const bool recordable = slot >= 0 && slot < 20;
    bool skip = false;
    float k = 0;
    if (recordable) {
      // The skip chance is the angle step times the speed step: A = 62 and s = 35 give 0.48 × 0.48
      // ≈ 0.23, and the ball skips when that beats q, drawn from [0, 0.999].
      float p = stepTable(A, angleBounds, angleValues, 10) * stepTable(s, speedBounds, speedValues, 8);
      float q = static_cast<float>((rand() % 1000) / 1000.0);
      k = ZvRand() * 0.17f + 0.63f;
      // rand and ZvRand are drawn whether or not a replay runs, so both sequences advance alike;
      // during a replay (keysDown[17]) the recorded draws for this skip are used instead.
      if (gv.keysDown[17]) {
        q = gv.replayRandSkip[0][slot];
        p = gv.replayRandSkip[1][slot];
        k = gv.replayRandSkip[2][slot];
      } else {
        gv.replayRandSkip[0][slot] = q;
        gv.replayRandSkip[1][slot] = p;
        gv.replayRandSkip[2][slot] = k;
      }
      skip = p > q;
    }
    if (skip) {
      const bool first = rand() % 100 < 50;
      if (gv.soundOn == 1) gv.sPlaySound(first ? CourseSound::sWaterSkip : CourseSound::sWaterSkip2);
      // A skip keeps k (0.63 to 0.80) of the run and turns the fall into a rise of k² of it: k =
      // 0.7 and v.y = −10 give 4.9.
      result = ZvVector(v.x * k, -v.y * k * k, v.z * k);
      newBallSpot.y += result.y * time * -2;
      splash(static_cast<float>(s / 45 + 0.1));
      gv.skipCount += 1;
    } else {
      // Sinking returns this fixed vector instead of a velocity.
      result = ZvVector(-235, -235, -235);
      splash(static_cast<float>(s / 38 + 0.12));
    }
  }
  // This is set for every hit, water included.
  lastCollided = true;
  return result;
}

// Finds the height under p by probing: the ball is put 2 below getY's height and moved one unit
// down against the triangles around the one textureOn finds at the mirrored point. The resulting
// spot, less 1.82, is returned negated. If textureOn gives -1, t1 becomes negative and the spot
// stays at the probe start. returnBallPosition negates newBallSpot in place.
float level::getYNew(VECTOR p, int t) {
  const float e = getY(p, t);
  const int k = textureOn(-p.x, -p.z);
  VECTOR thrown{};
  checkCollisions(ZvVector(p.x, e - 2, p.z), ZvVector(0, -1, 0), 0, k - 2, k + 2, 0, &thrown);
  const VECTOR q = returnBallPosition();
  const float h = static_cast<float>(q.y - 1.82);
  printf("%f\t%f\n", e, -h);
  return -h;
}

// A pin hit needs the ball within 0.3 of the flag horizontally, and a point 0.3 back along its
// direction inside the pole's height h below flag.y.
VECTOR level::checkPoleCollisions(VECTOR ball, VECTOR ballVect, float, VECTOR flag, int h) {
  CourseView& gv = view();
  const VECTOR v = ballVect;
  const VECTOR u = ZvNormalize(v);
  newBallSpot = ball;
  lastCollided = false;
  const double d = std::sqrt(static_cast<double>((flag.x - ball.x) * (flag.x - ball.x) + (flag.z - ball.z) * (flag.z - ball.z)));
  if (!(std::fabs(d) < 0.3)) return v;
  const float q = ball.y - 0.3f * u.y;
  if (!(flag.y - static_cast<float>(h) < q && q < flag.y)) return v;
  const VECTOR mu = ZvVector(-u.x, -u.y, -u.z);
  // For a unit u this equals −u, so the ball goes back along its path. Each axis is then jittered
  // by up to ±0.5, stored per player and reused in replay.
  VECTOR r = u + mu * (2 * ZvDot(mu, mu));
  float rx = static_cast<float>(((rand() % 100) - 50) / 100.0);
  float ry = static_cast<float>(((rand() % 100) - 50) / 100.0);
  const int player = gv.playerOn;
  if (player >= 0 && player < 4) {
    if (gv.keysDown[17]) {
      rx = gv.replayRandPoleX[player];
      ry = gv.replayRandPoleY[player];
    } else {
      gv.replayRandPoleX[player] = rx;
      gv.replayRandPoleY[player] = ry;
    }
  }
  r.x *= 1 + rx;
  r.y *= 1 + ry;
  r.z *= 1 + ry;
  const double s = ZvMagnitude(v);
  // Speed becomes sqrt(2s), so s = 8 gives 4. The y is negated again, so vertical motion keeps its
  // sign while horizontal motion reverses.
  const float w = static_cast<float>(std::sqrt(2 * s));
  lastCollided = true;
  gv.sPlaySound(CourseSound::sHitFlag);
  return ZvVector(r.x * w, -r.y * w, r.z * w);
}

// Returns the velocity after the first tree hit across the six lists, or the velocity unchanged.
// Each tree is hit once until clearTreeCollisions. escapeTree, the time since that call, must pass
// a per-shape delay before crowns (0.35–0.63) or trunks (0.07) count.
VECTOR level::checkTreeCollisions(VECTOR ball, VECTOR ballVect, float time) {
  CourseView& gv = view();
  const VECTOR v = ballVect;
  escapeTree += time;
  std::vector<tagTREE>* lists[6] = {&trees, &trees2, &trees3, &trees4, &trees5, &trees6};
  const int counts[6] = {treeCount, treeCount2, treeCount3, treeCount4, treeCount5, treeCount6};
  for (int l = 0; l < 6; ++l) {
    const int shape = l % 3;  // 0: old trees and pines, 1: new trees, 2: bushes
    const int count = std::min(counts[l], static_cast<int>(lists[l]->size()));
    for (int i = 0; i < count; ++i) {
      tagTREE& tr = (*lists[l])[static_cast<size_t>(i)];
      if (tr.hit) continue;
      static const float offsets[3] = {28.5f, 40, 16};
      const float dx = ball.x - tr.x, dz = ball.z - tr.z;
      const float h = dx * dx + dz * dz;
      float dy = ball.y - (tr.y - offsets[shape]);
      // A ball below the tree's base counts as height 1.
      if (dy < 0) dy = 1;
      const float ady = std::fabs(dy);
      bool crown = false, trunk = false;
      if (shape == 0) {
        // The crown's radius² grows with height: scale 1 at height 10 gives 0.81·100 + 17 = 98.
        // Above 16.5 only the trunk counts, with radius² 2.4025·scale.
        if (h < tr.scale * ((0.9f * ady) * (0.9f * ady) + 17)) {
          crown = ady < 16.5f && escapeTree > 0.6f;
          trunk = !crown && ady > 16.5f && h < tr.scale * 2.4025f && escapeTree > 0.07f;
        }
      } else if (shape == 1) {
        if (h < tr.scale * 64) {
          crown = ady > 12 && ady < 26 && escapeTree > 0.63f;
          trunk = !crown && ady > 26 && h < tr.scale * 1.21f && escapeTree > 0.07f;
        }
      } else {
        float k = 3.45f;
        // Bushes widen between heights 7.5 and 12.5, with k peaking at 5.95 at height 10.
        if (ady > 7.5f && ady < 12.5f) k = 2.5f - std::fabs(ady - 10) + 3.45f;
        crown = escapeTree > 0.35f && h < tr.scale * k * k && ady > 6.5f && ady < 15;
      }
      if (crown) {
        tr.hit = true;
        if (gv.soundOn == 1) {
          const bool first = rand() % 100 < 50;
          if (shape == 2)
            gv.sPlaySound(CourseSound::sHitTree);
          else
            gv.sPlaySound(first ? CourseSound::sHitTree2 : CourseSound::sHitTree3);
        }
        // A crown hit keeps a quarter of the run and half the fall; a trunk hit sends the ball
        // back at a third of its run, with y divided by 1.5.
        return ZvVector(v.x / 4, v.y / 2, v.z / 4);
      }
      if (trunk) {
        tr.hit = true;
        gv.sPlaySound(CourseSound::sHitTreeTrunk);
        return ZvVector(v.x / -3, static_cast<float>(v.y / 1.5), v.z / -3);
      }
    }
  }
  return v;
}

// Resets every tree in the vectors, including those beyond the counts, and restarts escapeTree.
void level::clearTreeCollisions() {
  for (auto* l : {&trees, &trees2, &trees3, &trees4, &trees5, &trees6})
    for (tagTREE& t : *l) t.hit = false;
  escapeTree = 0;
}

// Sorts nothing. Each counted tree is marked inView when its bearing from the viewer lies in the
// half circle (a, a + 180) taken from heading. It is marked near within √575 ≈ 24 units, unless
// the fly-by is on.
void level::sortTrees(float heading, float x, float z) {
  const CourseView& gv = view();
  float a = std::fmod(360 - heading, 360.0f);
  if (a < 0) a += 360;
  const float e = a + 180;
  lowTree2Render = false;
  std::vector<tagTREE>* lists[6] = {&trees, &trees2, &trees3, &trees4, &trees5, &trees6};
  const int counts[6] = {treeCount, treeCount2, treeCount3, treeCount4, treeCount5, treeCount6};
  for (int l = 0; l < 6; ++l) {
    const int count = std::min(counts[l], static_cast<int>(lists[l]->size()));
    for (int i = 0; i < count; ++i) {
      tagTREE& t = (*lists[l])[static_cast<size_t>(i)];
      t.inView = false;
      const float dx = (x + 0.2f) - t.x;
      const float dz = (z + 0.1f) - t.z;
      float g = static_cast<float>(std::atan(dz / dx) * 180 / 3.1415926535);
      // atan folds bearings into ±90, and each quadrant is moved into 0–360: dx < 0 and dz < 0
      // with atan 30 gives 150. A dx of 0 matches no branch.
      if (dx > 0 && dz > 0) g = 360 - g;
      else if (dx < 0 && dz > 0) g = 180 - g;
      else if (dx < 0 && dz < 0) g = 180 - g;
      else if (dx > 0 && dz < 0) g = -g;
      // Heading 90 gives a = 270 and e = 450, so the range wraps to 270 < g < 360 or 0 < g < 90.
      // An a of exactly 0, or the overhead fly-by, shows every tree.
      if ((e <= 360 && a < g && g < e) || gv.flyByOverhead || (e > 360 && a < g && g < 360) ||
          (e > 360 && 0 < g && g < e - 360) || a == 0)
        t.inView = true;
      t.near = false;
      if (dx * dx + dz * dz < 575 && !gv.flyByOn) {
        t.near = true;
        lowTree2Render = true;
      }
    }
  }
}
