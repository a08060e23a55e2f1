// The picture of one frame: the state the drawing changes is advanced first (headless too), then,
// with a GL renderer, the scene is drawn from the fly-by or the play camera, with the balls,
// splashes, trails, tee, flags, markers, golfer, aiming aids, heads-up display, wind arrow and
// the shadow darkening.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "assets/GlStencilBits.h"
#include "assets/ZvModelOBJ.h"
#include "course/render/CoursePasses.h"
#include "course/render/CoursePlay.h"
#include "course/render/ScreenBounds.h"
#include "platform/log.h"
#include "view/draw/hud_text.h"
#include "view/draw/scene_math.h"
#include "view/draw/scene_rules.h"
#include "view/gl/GLRenderer.h"
#include "view/glView.h"
#include "view/round/round_constants.h"

namespace view {

namespace {

// Any index outside 0..3 falls back to golfer 0, so the four-slot per-golfer arrays (ball, yrot,
// club, swings) are never indexed out of range. For example, -1 and 5 both give 0.
int clampPlayer(int p) { return p >= 0 && p < 4 ? p : 0; }

// Returns null when currentClub lies outside the clubs vector, and so also when the vector is
// empty. Callers then read kind 0, yards 0 and loft 0.
const tagCLUB* clubOf(const glViewState& v) {
  if (v.currentClub < 0 || v.currentClub >= static_cast<int>(v.clubs.size())) return nullptr;
  return &v.clubs[v.currentClub];
}
// Kind 0 stands for "no club selected", so a null club never matches the kind-3 checks below.
int clubKind(const glViewState& v) {
  const tagCLUB* c = clubOf(v);
  return c ? c->kind : 0;
}

// True only for a kind-3 club outside the type-10 mode. The result is handed to the course
// renderers as their grid switch each frame.
bool gridFlag(const glViewState& v) { return clubKind(v) == 3 && v.type != 10; }

// The keyframe swing model is the golfer when `clubGolfer` is set; otherwise the OBJ golfer with
// its club models (the round's golfer loading builds those only then).
bool keyframeGolfer(const glViewState& v) { return v.clubGolfer; }

// A slot outside the texture table gives name 0. Binding 0 then unbinds the 2D texture instead of
// reading past the array.
unsigned slotName(const glViewState& v, int slot) {
  return slot >= 0 && slot < kTextureSlots ? v.texture[slot] : 0;
}
void bindSlot(const glViewState& v, int slot) { glBindTexture(GL_TEXTURE_2D, slotName(v, slot)); }


// The window's live modifier state is preferred. Without a window the stored modifierFlags decide,
// so the shift test still works when there is no window.
bool shiftHeld(const glView& v) {
  const platform::GameWindow* w = v.services().window;
  const unsigned m = w ? w->modifiers() : v.modifierFlags;
  return (m & platform::kModifierShift) != 0;
}

// Points at the timer, spot, direction and magnitude members of one splash kind, so one loop can
// advance sand, grass and water alike. The position in `fields` (0 sand, 1 grass, 2 water) becomes
// SplashDraw's kind and later offsets texture slot 46.
struct SplashField {
  float* timer;
  VECTOR* spot;
  VECTOR* dir;
  float* mag;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// State the drawing changes

void glView::advanceScene() {
  // The clamped golfer on turn indexes every per-golfer array below.
  const int p = clampPlayer(playerOn);
  // Pars of the course on the screen (the round may already count the next hole's course).
  const int shownCourse = draw::shownHole(*this).course;
  // The lambda captures the course number of the hole shown, so caption and heads-up pars match
  // the screen even when the round has moved on.
  auto parOf = [this, shownCourse](int hole) { return services().controller.pars(hole, shownCourse); };

  // -1 marks "no lie known" while no level is loaded. The lie is read later by the aiming arc, the
  // shadow and the ball's resting offset.
  drawLie = -1;
  if (currentLevel && levelLoaded) {
    // textureOn2 takes no position, so this call must come first and supply the ball's spot. The
    // stored ball coordinates are the negation of the point drawn, hence the minus signs.
    currentLevel->textureOn(-ball[p].x, -ball[p].z);
    drawLie = currentLevel->textureOn2();
  }

  // The sun of this hole, and the ball's glow at dusk and night.
  tagTIMEOFDAY& T = TO[tod >= 0 && tod < 3 ? tod : 0];
  // Each light value moves linearly from its start to its target across the round's holes: current
  // = start + (target - start) * levelNumber / 18. For example, ambient 0.2 with target 0.6 gives
  // 0.4 at level 9 and 0.6 at level 18. The mix is done in double before narrowing.
  for (int k = 0; k < 4; ++k) {
    const double n = levelNumber;
    T.lightAmbientCurrent[k] =
        static_cast<float>((T.lightAmbientTarget[k] - T.lightAmbient[k]) * n / 18 + T.lightAmbient[k]);
    T.lightDiffuseCurrent[k] =
        static_cast<float>((T.lightDiffuseTarget[k] - T.lightDiffuse[k]) * n / 18 + T.lightDiffuse[k]);
    T.lightPositionCurrent[k] =
        static_cast<float>((T.lightPositionTarget[k] - T.lightPosition[k]) * n / 18 + T.lightPosition[k]);
  }
  if (tod == 1 || tod == 2) {
    static const float kGlow[4][4] = {{1, 1, 1, 1}, {0.2f, 0.2f, 1, 1}, {1, 0.3f, 0.3f, 1}, {1, 1, 0.2f, 1}};
    // With one golfer, the chosen colour picks the glow row; otherwise the golfer on turn does.
    // The rows tint white, blue, red and yellow.
    const int index = players == 1 ? color : playerOn;
    if (index >= 0 && index <= 3) std::copy(kGlow[index], kGlow[index] + 4, glowLightAmbient);
    // The glow light sits on the ball. It is negated like every ball translation so that it lands
    // where the ball is drawn.
    glowLightPosition[0] = -ball[p].x;
    glowLightPosition[1] = -ball[p].y;
    glowLightPosition[2] = -ball[p].z;
    glowLightPosition[3] = 1;
    // Only the RGB parts are dimmed to 70%. For example, the red row becomes 0.7, 0.21, 0.21, and
    // alpha stays 1.
    for (int k = 0; k < 3; ++k) glowLightAmbient[k] *= 0.7f;
  }

  // The fly-by camera and its caption.
  if (flyByOn) {
    // flyBy[0] and flyBy[1] feed the path in. The step writes the angles back to flyBy[2] (pitch,
    // heading) and the position to flyBy[3], where flyByPass reads them.
    draw::FlyByInput in;
    in.start = flyBy[0];
    in.end = flyBy[1];
    in.tee = tee;
    in.hole = ZvVector(holex, holey, holez);
    in.levelYards = levelYards;
    in.greenTheta = flyByGreenTheta;
    in.green = flyByGreen;
    in.overhead = flyByOverhead;
    in.markersMode = flyByMarkers;
    in.markers = draw::markersOnScreen(*this);
    // The camera advances by time3 along flyTime, so headless runs move the fly-by as well.
    const draw::FlyByCamera cam = draw::flyByStep(in, flyTime, time3);
    flyBy[2] = ZvVector(cam.pitch, cam.heading, 0);
    flyBy[3] = cam.position;
    flyByAtRest = cam.atRest;
    caption = draw::flyByCaption(*this, parOf(draw::shownHole(*this).hole));
  }

  // The pin's cloth turns towards the wind (both passes draw the pin).
  pinDrawn = drawFlag || type == 10;
  flagAtDrawn = flagAt;
  if (pinDrawn) courserender::flagStep(*this, windm, courserender::flagFlutter(*this));

  // Everything the passes draw is reset each frame, so a golfer who has finished, or a fly-by
  // frame, draws nothing left over from an earlier frame.
  for (int i = 0; i < 4; ++i) {
    ballDrawn[i] = false;
    trailDrawn[i] = false;
  }
  splashes.clear();
  hud.clear();
  golferDrawn = false;
  // During the fly-by, no roll, splash, golfer or heads-up state is built. `hud` stays empty and
  // only `caption` carries text.
  if (flyByOn) return;

  // Balls, their roll, splashes and trails: once per golfer drawn.
  SplashField fields[3] = {{&sandTimer, &sandSpot, &sandDir, &sandMag},
                           {&grassTimer, &grassSpot, &grassDir, &grassMag},
                           {&waterTimer, &waterSpot, &waterDir, &waterMag}};
  // One frame's step in seconds (time3) drives the splash motion and the banner clock below.
  const float dt = static_cast<float>(time3);
  // At most four golfers, and finished golfers get no ball, splash or trail.
  for (int i = 0; i < players && i < 4; ++i) {
    if (finished[i]) continue;
    ballDrawn[i] = true;
    // ballRoll returns the new roll angle and axis. The shared ballRott and rollAxis carry them to
    // the next frame, and rollAngle[i] is what ballAndShadow turns the ball by.
    const draw::BallRoll r = draw::ballRoll(ballVect[p], hook, bspin, swingPhase, ballRott, rollAxis);
    ballRott = r.angle;
    rollAxis = r.axis;
    rollAngle[i] = ballRott;
    for (int k = 0; k < 3; ++k) {
      SplashField& f = fields[k];
      // A timer of zero, below zero or NaN fails this test, so that splash kind is idle.
      if (!(*f.timer > 0)) continue;
      // The splash is recorded before it moves, so it is drawn where this frame began. Then its
      // spot moves by direction times dt, and gravity bends the direction's y part.
      splashes.push_back(SplashDraw{i, k, *f.spot, *f.timer, *f.mag});
      *f.spot = ZvVector(f.spot->x + f.dir->x * dt, f.spot->y + f.dir->y * dt, f.spot->z + f.dir->z * dt);
      f.dir->y += kGravity * dt;
    }
    // The trail fades as the ball stays aloft: fade = 1 - timeInAir. For example, 0.25 s gives
    // 0.75. Past one second the trail switches itself off.
    if (trail) {
      trailDrawn[i] = true;
      trailFade[i] = 1 - timeInAir;
      if (timeInAir > 1) {
        trail = false;
        trailFade[i] = 0;
      }
    }
  }

  // The golfer's placement and swing.
  const tagCLUB* c = clubOf(*this);
  const int kind = c ? c->kind : 0;
  const int modelOn = clubModelOn >= 0 && clubModelOn < 4 ? clubModelOn : 0;
  // The OBJ golfer is placed only outside phase 3, only when the keyframe model is not in use, and
  // only when both golfer and club models exist.
  if (swingPhase != 3 && !keyframeGolfer(*this) && golferOBJ && clubOBJ[modelOn]) {
    ZvModelOBJ* m = clubOBJ[modelOn].get();
    const VECTOR at = ZvVector(-club[p].x, -club[p].y, -club[p].z);
    // Every club model, the putter's too, is made with its origin on the ball it addresses: the
    // golfer and the club stand on the ball from address through the stroke, so the head rests
    // behind the ball at address and meets it in the stroke without the golfer stepping in.
    m->translation = at;
    golferOBJ->translation = at;
    // A zero-length ground normal falls back to straight along -y, so normalising never divides by
    // zero.
    const float len = ZvMagnitude(ballUnderNormal);
    const VECTOR axis = len > 0 ? ZvNormalize(ballUnderNormal) : ZvVector(0, -1, 0);
    // Both models get the same axis and heading (golfer's yrot plus 180), and their own y rotation
    // is zeroed. The club therefore stays in the golfer's frame and the axis turn alone orients
    // them.
    for (ZvModelOBJ* each : {golferOBJ.get(), m}) {
      each->axisRotation = axis;
      each->axisAngle = yrot[p] + 180;
      each->rotation.y = 0;
    }
  }
  // While the ball drops in the hole or the game waits for key 1, the golfer is neither drawn nor
  // animated.
  if (!(ballGoingIn || ballGoingInW || waitingForKey == 1)) {
    golferDrawn = true;
    // The club model is chosen from kind and yards. A choice of -1 keeps the model already on.
    const draw::ClubModelChoice choice = draw::clubModelFor(kind, c ? c->yards : 0);
    golferSwapFrom = choice.swapFrom;
    golferSwapTo = choice.swapTo;
    if (choice.model >= 0) clubModelOn = choice.model;
    golferRendered = false;
    animatedModel* g = golferOn >= 0 && golferOn < 3 ? golfer[golferOn].get() : nullptr;
    if (keyframeGolfer(*this) && g && g->isLoaded()) {
      // slowDown 0 plays the backswing at half speed.
      double speed = slowDown == 0 ? 0.5 : 1;
      // The downswing rate grows with shot power and saturates. Power 0 gives 0.2; power 1 gives
      // (1 - e^-1) * 2.6 + 0.2 ≈ 1.84; very large power approaches 2.8. Three-touch scales it by
      // 0.7, so 1.84 becomes about 1.29.
      double k = (1 - std::exp(-shotPower)) * 2.6 + 0.2;
      if (ThreeTouch) k *= 0.7;
      golferRendered = true;
      if (swingPhase == 0) {
        golferTime = 0;
      } else if (swingPhase == 1) {
        golferTime = time3 * speed;
      } else if (swingPhase == 2) {
        // A full swing plays the keyframes forward; otherwise time runs negative at the same rate.
        golferTime = fullSwing ? time3 * k : -time3 * k;
      } else {
        golferRendered = false;
      }
      // Any other phase leaves golferRendered false, so golferAndClub skips the keyframe model.
      if (golferRendered) g->interpolate(golferTime);
    }
  }

  // The heads-up text: the putter keeps no shaping, then the lines, then the banner's clock.
  if (kind == 3) {
    // This must come before shotLines, and before the aiming aids that read hook, bspin and
    // loftpunch, so a putt never shows or carries shaping.
    bspin = 0;
    loftpunch = 0;
    hook = 0;
  }
  // The shot lines come first and the standings are appended after them, in the order the heads-up
  // prints them.
  hud = draw::shotLines(*this, parOf);
  for (draw::HudLine& l : draw::standingsLines(*this, parOf)) hud.push_back(std::move(l));
  // A golfer's name gives way where its line would run past the panel (a line fitted once is
  // kept, so this costs a look-up in most frames).
  hudNames.fit(hud, fontHeight_, [this](std::string_view text) { return services().renderer.textWidth(base, text); });
  if (draw::bannerLive(*this)) {
    // The banner's clock counts down by the frame step. Once it goes below zero, shootingFor is
    // cleared.
    shootingTime -= dt;
    if (shootingTime < 0) shootingFor = false;
  }
}

// ---------------------------------------------------------------------------------------------
// Primitives

void glView::drawTheFlag(bool widen) {
  // The flag is drawn only through the GL renderer; with any other renderer nothing is drawn.
  auto* gl = dynamic_cast<GLRenderer*>(&services().renderer);
  if (!gl) return;
  const float H = sizePoleH, D = sizePoleD, F = sizePoleF;
  glPushMatrix();
  glEnable(GL_LIGHTING);
  glColor3f(1, 1, 1);
  const draw::FlagCell c = draw::flagAtlasCell(levelNumber, course);
  bindSlot(*this, kSlotFlags);
  // Four triangles make a thin wedge of cloth at the pole's top, between y -(H - F) and -H. The
  // front face lies at z -0.1, the back at z D, and two faces close the top and bottom edges, all
  // meeting at the tip x = -F. The back's tip takes u2 where the front's takes u0, so each side
  // maps its own strip of the atlas cell.
  glBegin(GL_TRIANGLES);
  glNormal3f(0, 0, -1);
  glTexCoord2f(c.u1, c.vBottom); glVertex3f(0, -(H - F), -0.1f);
  glTexCoord2f(c.u1, c.vTop); glVertex3f(0, -H, -0.1f);
  glTexCoord2f(c.u0, c.vMid); glVertex3f(-F, -(H - F / 2), 0);
  glNormal3f(0, 0, 1);
  glTexCoord2f(c.u1, c.vBottom); glVertex3f(0, -(H - F), D);
  glTexCoord2f(c.u1, c.vTop); glVertex3f(0, -H, D);
  glTexCoord2f(c.u2, c.vMid); glVertex3f(-F, -(H - F / 2), 0);
  glNormal3f(0.5f, 1, 0);
  glTexCoord2f(c.u1, c.vTop); glVertex3f(0, -(H - F), D);
  glTexCoord2f(c.u0, c.vTop); glVertex3f(0, -(H - F), -D);
  glTexCoord2f(c.u0, c.vMid); glVertex3f(-F, -(H - F / 2), 0);
  glNormal3f(0.5f, -1, 0);
  glTexCoord2f(c.u1, c.vTop); glVertex3f(0, -H, D);
  glTexCoord2f(c.u0, c.vTop); glVertex3f(0, -H, -D);
  glTexCoord2f(c.u0, c.vMid); glVertex3f(-F, -(H - F / 2), 0);
  glEnd();
  const int p = clampPlayer(playerOn);
  // The widening is applied after the cloth, so only the pole thickens, in x and z. Its factor
  // comes from the golfer's remaining yards against the hole's length.
  const float s = draw::poleScale(levelCurrentYards[p], levelYards, flyByGreen);
  if (widen) glScalef(s, 1, s);
  // Turning 90° about x lays gluCylinder's z axis along -y, so the pole runs from 0 up to -H,
  // where the cloth hangs.
  glRotatef(90, 1, 0, 0);
  bindSlot(*this, 12);
  glEnable(GL_LIGHTING);
  if (gl->quadric(2)) gluCylinder(gl->quadric(2), D, D, H, 16, 1);
  glDisable(GL_LIGHTING);
  glPopMatrix();
  // The cap sits in its own matrix at the pole's top, unscaled by the widening.
  glPushMatrix();
  glTranslatef(0, -H, 0);
  glRotatef(90, 1, 0, 0);
  if (gl->quadric(3)) gluDisk(gl->quadric(3), 0, D, 12, 12);
  glPopMatrix();
}

void glView::drawBallList() {
  // A list name of 0 means the display lists are not built yet.
  if (listBall != 0 && dynamic_cast<GLRenderer*>(&services().renderer)) glCallList(listBall);
}

// A textured cube spanning -1..1 on each axis. On the four sides that span y, t runs to 2, so the
// texture spans the height twice; the markers stretch this cube into posts.
void glView::drawBox() {
  struct Corner {
    float s, t, x, y, z;
  };
  static const struct {
    float n[3];
    Corner c[4];
  } kFaces[6] = {
      {{0, 0, 1}, {{0, 0, -1, -1, 1}, {1, 0, 1, -1, 1}, {1, 2, 1, 1, 1}, {0, 2, -1, 1, 1}}},
      {{0, 0, -1}, {{1, 0, -1, -1, -1}, {1, 2, -1, 1, -1}, {0, 2, 1, 1, -1}, {0, 0, 1, -1, -1}}},
      {{0, 1, 0}, {{0, 1, -1, 1, -1}, {0, 0, -1, 1, 1}, {1, 0, 1, 1, 1}, {1, 1, 1, 1, -1}}},
      {{0, -1, 0}, {{1, 1, -1, -1, -1}, {0, 1, 1, -1, -1}, {0, 0, 1, -1, 1}, {1, 0, -1, -1, 1}}},
      {{1, 0, 0}, {{1, 0, 1, -1, -1}, {1, 2, 1, 1, -1}, {0, 2, 1, 1, 1}, {0, 0, 1, -1, 1}}},
      {{-1, 0, 0}, {{0, 0, -1, -1, -1}, {1, 0, -1, -1, 1}, {1, 2, -1, 1, 1}, {0, 2, -1, 1, -1}}},
  };
  glBegin(GL_QUADS);
  for (const auto& f : kFaces) {
    glNormal3fv(f.n);
    for (const Corner& c : f.c) {
      glTexCoord2f(c.s, c.t);
      glVertex3f(c.x, c.y, c.z);
    }
  }
  glEnd();
}

// Only the stencil is written: colour and depth writes are off. Every extruded quad that passes
// the depth test increments the stencil, and the pushed attributes restore the rest afterwards.
void glView::poleshadow() {
  const float H = sizePoleH, F = sizePoleF, D = sizePoleD;
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ENABLE_BIT | GL_POLYGON_BIT | GL_STENCIL_BUFFER_BIT);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glBlendFunc(GL_ZERO, GL_ONE);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_STENCIL_TEST);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glStencilFunc(GL_ALWAYS, 1, ~0u);
  glColor4f(1, 1, 1, 1);
  glDisable(GL_COLOR_MATERIAL);
  const VECTOR edges[4][2] = {{ZvVector(0, -(H - F), 0), ZvVector(-F, -(H - F / 2), 0)},
                              {ZvVector(-D, -H, 0), ZvVector(D, -H, 0)},
                              {ZvVector(0, -H, 0), ZvVector(-F, -(H - F / 2), 0)},
                              {ZvVector(-D, H, 0), ZvVector(D, H, 0)}};
  // Moves a point past (0, 50, 50) by 1000 times its offset to that point: a + 1000 * ((0, 50, 50)
  // - a). For example, (0, -10, 0) goes to (0, 59990, 50000), so each quad runs from the edge far
  // out through that point.
  auto away = [](VECTOR a) {
    return ZvVector(a.x + 1000 * -a.x, a.y + 1000 * -(a.y - 50), a.z + 1000 * -(a.z - 50));
  };
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  glBegin(GL_QUADS);
  for (const auto& e : edges) {
    const VECTOR a = e[0], b = e[1], a2 = away(a), b2 = away(b);
    glVertex3f(a.x, a.y, a.z);
    glVertex3f(a2.x, a2.y, a2.z);
    glVertex3f(b2.x, b2.y, b2.z);
    glVertex3f(b.x, b.y, b.z);
  }
  glEnd();
  glFrontFace(GL_CCW);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glPopAttrib();
}

// Without a selected club there is no arc. The arc is blended additively (GL_ONE), so it brightens
// the ground under it.
void glView::drawnewaim() {
  const tagCLUB* c = clubOf(*this);
  if (!c) return;
  bindSlot(*this, 59);
  glDisable(GL_LIGHTING);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glEnable(GL_BLEND);
  if (draw::aimingAidsShown(*this)) {
    const int p = clampPlayer(playerOn);
    // The arc is built from the ball, the heading, the club's yards and loft, the lie and the
    // shaping, all in world coordinates.
    const std::vector<draw::ArcVertex> arc =
        draw::aimArc(ball[p], yrot[p], static_cast<float>(c->yards), c->loft, drawLie, hook, bspin, loftpunch);
    glBegin(GL_QUADS);
    for (const draw::ArcVertex& a : arc) {
      glColor4f(a.r, a.g, a.b, a.a);
      glTexCoord2f(a.s, a.t);
      glVertex3f(a.x, a.y, a.z);
    }
    glEnd();
  }
  glDisable(GL_BLEND);
  glEnable(GL_LIGHTING);
}

namespace {

// Two spheres of radius 0.32, at x = ±4.5, each given the same fixed turn.
void spherePair(GLRenderer& gl) {
  for (float x : {4.5f, -4.5f}) {
    glPushMatrix();
    glTranslatef(x, 0, 0);
    glRotatef(90, 0, 1, 0);
    glRotatef(128, 0, 0, 1);
    glRotatef(249, 1, 0, 0);
    gl.sphere(1, 0.32, 12, 12);
    glPopMatrix();
  }
}

// Ambient comes from the material and diffuse from glColor, through colour material. Afterwards,
// ambient goes back to 0.35 grey and the colour to white, so later draws do not inherit the tint.
void litSpheres(GLRenderer& gl, const float ambient[4], const float diffuse[4]) {
  glEnable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
  glColor4fv(diffuse);
  spherePair(gl);
  const float after[4] = {0.35f, 0.35f, 0.35f, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, after);
  glDisable(GL_COLOR_MATERIAL);
  glColor4f(1, 1, 1, 1);
  glDisable(GL_LIGHTING);
}

}  // namespace

// Green pair: ambient 0.25 and diffuse 0.75 in the green channel.
void glView::makeSpheres4() {
  auto* gl = dynamic_cast<GLRenderer*>(&services().renderer);
  if (!gl) return;
  const float a[4] = {0, 0.25f, 0, 1}, d[4] = {0, 0.75f, 0, 1};
  litSpheres(*gl, a, d);
}

// Blue pair, with the same strengths in the blue channel.
void glView::makeSpheres3() {
  auto* gl = dynamic_cast<GLRenderer*>(&services().renderer);
  if (!gl) return;
  const float a[4] = {0, 0, 0.25f, 1}, d[4] = {0, 0, 0.75f, 1};
  litSpheres(*gl, a, d);
}

// Grey pair. The colour is set to 0.3 grey again after litSpheres, which leaves white.
void glView::makeSpheres2() {
  auto* gl = dynamic_cast<GLRenderer*>(&services().renderer);
  if (!gl) return;
  glColor4f(0.3f, 0.3f, 0.3f, 1);
  const float a[4] = {0.1f, 0.1f, 0.1f, 1}, d[4] = {0.2f, 0.2f, 0.2f, 1};
  litSpheres(*gl, a, d);
  glColor4f(0.3f, 0.3f, 0.3f, 1);
}

namespace {

// Each sphere gets a dark disk, lowered by the sphere's height so that it lies under the sphere.
// With shadows off, only the colour and culling change.
void sphereShadows(const glViewState& v, float height) {
  glDisable(GL_CULL_FACE);
  glColor4f(0, 0, 0, 0.73f);
  for (float x : {4.5f, -4.5f}) {
    glPushMatrix();
    glTranslatef(x, 0.35f - height, 0);
    if (v.shadow && v.listShadow) glCallList(v.listShadow);
    glPopMatrix();
  }
}

}  // namespace

void glView::makeSpheres4s() { sphereShadows(*this, sphere4.y); }
void glView::makeSpheres3s() { sphereShadows(*this, sphere3.y); }
void glView::makeSpheres() { sphereShadows(*this, sphere3.y); }

// ---------------------------------------------------------------------------------------------
// The frame

namespace {

// Built anew by drawFrame for each GL frame. It draws from the state advanceScene left, and holds
// the view, the renderer and the clamped golfer on turn.
class SceneDrawer {
 public:
  SceneDrawer(glView& v, GLRenderer& gl) : v_(v), gl_(gl), p_(clampPlayer(v.playerOn)) {}

  void draw() {
    // Depth and stencil in one clear, and the stencil every frame: the GL clears a packed depth
    // and stencil buffer whole in place, but clearing one of the two alone means reading and
    // writing back every pixel of it (a software renderer spends about a millisecond of
    // processor time on each such clear of a 1280 × 800 frame). The passes that mark the stencil
    // (the water's mirror, the golfer's shadow) rely on finding their bits of it clear.
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The eye starts at the identity, pushed 4 units along -z. The heads-up resets to the same
    // origin.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The ball, shadow and hole lists are built once; the build sets listMade so that later frames
    // reuse them.
    if (!v_.listMade) buildLists();
    // Computed once per frame, before either pass hands it to the course renderers.
    grid_ = gridFlag(v_);
    glTranslatef(0, 0, -4);
    if (v_.flyByOn) {
      flyByPass();
    } else {
      playPass();
      // The timer's scope covers the aiming aid and the heads-up, so both count as heads-up time.
      courserender::PassTimer timer(&courserender::PassTimes::headsUp);
      aimingAid();
      headsUp();
    }
    darkening();
  }

 private:
  // listMade is set first. Any old lists are freed, keyed on listBall, since the three lists are
  // built together.
  void buildLists() {
    v_.listMade = true;
    if (v_.listBall != 0) {
      glDeleteLists(v_.listBall, 1);
      glDeleteLists(v_.listShadow, 1);
      glDeleteLists(v_.listHole, 1);
      v_.listBall = v_.listShadow = v_.listHole = 0;
    }
    platform::logLine("Make %d", static_cast<int>(v_.listBall));
    v_.listBall = glGenLists(1);
    glNewList(v_.listBall, GL_COMPILE);
    // A missing quadric compiles an empty list; the list name is still valid for glCallList.
    if (gl_.quadric(1)) gluSphere(gl_.quadric(1), v_.sizeBall, 12, 12);
    glEndList();
    platform::logLine("End %d", static_cast<int>(v_.listBall));
    v_.listShadow = glGenLists(1);
    glNewList(v_.listShadow, GL_COMPILE);
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    // The shadow disk (radius 0.3) blends and writes no depth, so it darkens the ground without
    // hiding anything drawn later.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTranslatef(0, -0.01f, 0);
    glRotatef(90, 1, 0, 0);
    glDepthMask(GL_FALSE);
    if (gl_.quadric(3)) gluDisk(gl_.quadric(3), 0, 0.3, 12, 12);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glPopMatrix();
    glEndList();
    v_.listHole = glGenLists(1);
    glNewList(v_.listHole, GL_COMPILE);
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glTranslatef(0, -0.01f, 0);
    glRotatef(90, 1, 0, 0);
    glColor3f(0, 0, 0);
    // The hole disk draws with depth testing off, so it stays black over the green it lies on.
    glDisable(GL_DEPTH_TEST);
    if (gl_.quadric(3)) gluDisk(gl_.quadric(3), 0, v_.sizeHole1, 16, 16);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glPopMatrix();
    glEndList();
    v_.listBuilds += 1;
  }

  void lights() {
    const tagTIMEOFDAY& T = v_.TO[v_.tod >= 0 && v_.tod < 3 ? v_.tod : 0];
    // Light positions are transformed by the modelview current at the call. The passes set the
    // camera first, so the lights stay fixed in the world.
    glLightfv(GL_LIGHT1, GL_AMBIENT, T.lightAmbientCurrent);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, T.lightDiffuseCurrent);
    glLightfv(GL_LIGHT1, GL_POSITION, T.lightPositionCurrent);
    if (v_.tod == 1 || v_.tod == 2) {
      glLightfv(GL_LIGHT2, GL_DIFFUSE, v_.glowLightAmbient);
      glLightfv(GL_LIGHT2, GL_AMBIENT, v_.glowLightAmbient);
      glLightfv(GL_LIGHT2, GL_POSITION, v_.glowLightPosition);
      glEnable(GL_LIGHT2);
      // Only quadratic attenuation applies to the glow. At distance 10 it gives 1/(0.017 × 100) ≈
      // 0.59; at 5 it gives about 2.35.
      glLightf(GL_LIGHT2, GL_CONSTANT_ATTENUATION, 0);
      glLightf(GL_LIGHT2, GL_LINEAR_ATTENUATION, 0);
      glLightf(GL_LIGHT2, GL_QUADRATIC_ATTENUATION, 0.017f);
    }
    // Fog is switched off first, so it is on only in frames where fogOn is set.
    glDisable(GL_FOG);
    if (v_.fogOn) glEnable(GL_FOG);
    glEnable(GL_LIGHTING);
  }

  // Does nothing without a loaded level. Trees are sorted by the given heading and camera x and z
  // before the course is drawn.
  void course(float treeHeading, float camX, float camZ, VECTOR grassDetail) {
    if (!v_.currentLevel || !v_.levelLoaded) return;
    level& L = *v_.currentLevel;
    L.sortTrees(treeHeading, camX, camZ);
    const VECTOR b = v_.ball[p_];
    // The ball position reaches the renderers truncated to whole units.
    const int x = static_cast<int>(b.x), y = static_cast<int>(b.y), z = static_cast<int>(b.z);
    const float xrot = v_.yrot[p_];
    // Quality 0 draws the basic course. Quality 1 draws the animated-water variant (with grass
    // detail) when reflection is off, and renderLevel2 when it is on. Any other quality draws no
    // course.
    if (v_.quality == 0)
      renderLevel(L, v_, v_.time3, x, y, z, xrot, grid_);
    else if (v_.quality == 1 && !v_.reflection)
      renderLevel2reflectwateranimated(L, v_, v_.time3, x, y, z, xrot, grid_, grassDetail);
    else if (v_.quality == 1)
      renderLevel2(L, v_, v_.time3, x, y, z, xrot, grid_);
    // Whatever mode the renderer left, the objects after it are placed in modelview.
    glMatrixMode(GL_MODELVIEW);
  }

  // The hole's coordinates are stored negated, like the ball's.
  void hole() {
    glPushMatrix();
    glTranslatef(-v_.holex, -v_.holey, -v_.holez);
    glCallList(v_.listHole);
    glPopMatrix();
  }

  // Each of the three groups draws its shadow at the base first, then lifts by the sphere's height
  // and draws the pair with slot 73 bound.
  void spheres() {
    glPushMatrix();
    glTranslatef(-v_.sphere1.x, -0.35f, -v_.sphere1.z);
    v_.makeSpheres();
    glTranslatef(0, -v_.sphere1.y, 0);
    bindSlot(v_, 73);
    v_.makeSpheres2();
    glPopMatrix();
    glPushMatrix();
    glTranslatef(-v_.sphere3.x, -0.35f, -v_.sphere3.z);
    v_.makeSpheres3s();
    glTranslatef(0, -v_.sphere3.y, 0);
    bindSlot(v_, 73);
    v_.makeSpheres3();
    glPopMatrix();
    glPushMatrix();
    glTranslatef(-v_.sphere4.x, -0.35f, -v_.sphere4.z);
    v_.makeSpheres4s();
    bindSlot(v_, 73);
    glTranslatef(0, -v_.sphere4.y, 0);
    v_.makeSpheres4();
    glPopMatrix();
  }

  void flags() {
    // The pin is drawn with a widened pole, turned by the frame's frozen flag angle.
    if (v_.pinDrawn) {
      glPushMatrix();
      glTranslatef(-v_.holex, -v_.holey, -v_.holez);
      glRotatef(-v_.flagAtDrawn, 0, 1, 0);
      v_.drawTheFlag(true);
      glPopMatrix();
    }
    if (v_.type == 10 && v_.currentLevel) {
      static const int kTargets[12][2] = {{21, 72}, {58, 81}, {66, 98}, {78, 115}, {88, 107}, {97, 89},
                                          {106, 71}, {49, 105}, {57, 115}, {69, 113}, {97, 116}, {109, 99}};
      const level& L = *v_.currentLevel;
      for (int j = 1; j <= 10; ++j) {
        // Each target is a cell on the level's grid: x = (px - 40) * -5 and z = (pz - 40) * 5. The
        // triangle index counts two triangles per cell, levely cells per row. For example, {58,
        // 81} with levely 80 gives x -90, z 205 and t = 18 * 160 + 82 = 2962. Indices outside the
        // mesh skip that flag.
        const int px = kTargets[j][0], pz = kTargets[j][1];
        const int t = (px - 40) * L.levely * 2 + (pz - 40) * 2;
        if (t < 0 || t >= L.triangleCount()) continue;
        glPushMatrix();
        // The flag stands on the height of the cell's first vertex.
        glTranslatef((px - 40) * -5.0f, L.triangles[t].vertex[0].y, (pz - 40) * 5.0f);
        glScalef(1.6f, 1, 1.6f);
        glRotatef(-v_.flagAt, 0, 1, 0);
        v_.drawTheFlag(false);
        glPopMatrix();
      }
    }
  }

  void markers() {
    bindSlot(v_, 57);
    // With colour material on diffuse, glColor tints the boxes. The fly-by keeps the colour it
    // already has.
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    if (!v_.flyByOn) glColor3f(1, 1, 1);
    const float(*m)[3] = draw::markersOnScreen(v_);
    if (v_.showMarkers && m) {
      static const int kSlots[3] = {32, 57, 58};
      for (int k = 0; k < 3; ++k) {
        glPushMatrix();
        bindSlot(v_, kSlots[k]);
        // Marker rows hold x, z and then height, so they are read out of order to give GL's x, y,
        // z.
        glTranslatef(m[k][0], m[k][2], m[k][1]);
        // The -1..1 box becomes a post 0.56 wide and 3.92 tall.
        glScalef(0.28f, 1.96f, 0.28f);
        v_.drawBox();
        glPopMatrix();
      }
    }
    glDisable(GL_COLOR_MATERIAL);
  }

  // Only the type-10 mode keeps old balls. Their count is clamped to 0..kOldBallSlots; enlarged
  // balls (8 × 10 × 8) are for the fly-by's distant view.
  void rangeBalls(bool enlarged) {
    if (v_.type != 10) return;
    const int n = std::clamp(v_.oldBallsCT, 0, kOldBallSlots);
    for (int k = 0; k < n; ++k) {
      const VECTOR b = v_.oldBalls[k];
      glPushMatrix();
      glTranslatef(-b.x, -(b.y + v_.sizeBally), -b.z);
      if (enlarged) glScalef(8, 10, 8);
      bindSlot(v_, v_.oldBallsColor[k]);
      glRotatef(128, 0, 0, 1);
      glRotatef(249, 1, 0, 0);
      glColor3f(0.8f, 0.8f, 0.8f);
      glCallList(v_.listBall);
      glPopMatrix();
    }
  }

  int ballSlot(int i) const { return courserender::ballTextureSlot(v_, i); }

  // The current golfer's shadow height comes from the level; the others use 0.18. ballShadow
  // decides whether a shadow shows and its alpha and scale, including while the ball drops in the
  // hole.
  void ballAndShadow(int i) {
    const VECTOR b = v_.ball[i];
    const float d = (i == p_ && v_.currentLevel) ? v_.currentLevel->returnBallDistance() : 0.18f;
    const draw::BallShadow sh = draw::ballShadow(d, v_.ballGoingIn || v_.ballGoingInW);
    if (sh.drawn) {
      glPushMatrix();
      glColor4f(0, 0, 0, sh.alpha);
      glTranslatef(-b.x, d - (b.y + v_.sizeBally), -b.z);
      glScalef(sh.scale, 1, sh.scale);
      // No shadow disk on lie 4, or with shadows off.
      if (v_.drawLie != 4 && v_.shadow) glCallList(v_.listShadow);
      glPopMatrix();
    }
    glPushMatrix();
    glTranslatef(-b.x, -(b.y + v_.sizeBally), -b.z);
    // On the first stroke (no swings yet), the ball is offset by 90% of the tee's height.
    if (v_.swings[p_] == 0) glTranslatef(0, -v_.sizeTeeH * 0.9f, 0);
    // After a collision, lie 3 and lie 0 each shift the ball by their own size offset.
    if (v_.lastcollided) {
      if (v_.drawLie == 3) glTranslatef(0, v_.sizeBallS, 0);
      if (v_.drawLie == 0) glTranslatef(0, v_.sizeBallR, 0);
    }
    // Only the golfer on turn rolls; the other balls are drawn unturned at 95% size.
    if (i == p_) glRotatef(-v_.rollAngle[i], v_.rollAxis.x, v_.rollAxis.y, v_.rollAxis.z);
    bindSlot(v_, ballSlot(i));
    glColor3f(0.8f, 0.8f, 0.8f);
    if (i != p_) glScalef(0.95f, 0.95f, 0.95f);
    glCallList(v_.listBall);
    glPopMatrix();
  }

  // Each splash is two crossed quads, one in the x plane and one in the z plane, turned by 45°
  // less the heading. They run from y 0.18 up to the shape's upper edge, with texture 46 plus the
  // kind. Depth writes are off, so the blended quads hide nothing behind them.
  void splashesOf(int i) {
    for (const SplashDraw& s : v_.splashes) {
      if (s.golfer != i) continue;
      glPushMatrix();
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDisable(GL_LIGHTING);
      glDepthMask(GL_FALSE);
      glTranslatef(s.spot.x, s.spot.y, s.spot.z);
      glRotatef(45 - v_.yrot[p_], 0, 1, 0);
      const draw::SplashShape shape = draw::splashShape(static_cast<draw::SplashKind>(s.kind), s.timer, s.mag);
      const float w = shape.halfWidth, yu = shape.upper;
      glColor4f(1, 1, 1, shape.alpha);
      bindSlot(v_, 46 + s.kind);
      glBegin(GL_QUADS);
      glTexCoord2f(0.02f, 0.98f); glVertex3f(-w, yu, 0);
      glTexCoord2f(0.98f, 0.98f); glVertex3f(w, yu, 0);
      glTexCoord2f(0.98f, 0.02f); glVertex3f(w, 0.18f, 0);
      glTexCoord2f(0.02f, 0.02f); glVertex3f(-w, 0.18f, 0);
      glTexCoord2f(0.02f, 0.98f); glVertex3f(0, yu, -w);
      glTexCoord2f(0.98f, 0.98f); glVertex3f(0, yu, w);
      glTexCoord2f(0.98f, 0.02f); glVertex3f(0, 0.18f, w);
      glTexCoord2f(0.02f, 0.02f); glVertex3f(0, 0.18f, -w);
      glEnd();
      glDepthMask(GL_TRUE);
      glEnable(GL_LIGHTING);
      glDisable(GL_BLEND);
      glColor3f(1, 1, 1);
      glPopMatrix();
    }
  }

  void trailOf(int i) {
    if (!v_.trailDrawn[i]) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const float fade = v_.trailFade[i];
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glColor3f(1, 1, 1);
    glColorMaterial(GL_FRONT, GL_DIFFUSE);
    // Fourteen ghost balls step back along the velocity by vel/620 each. Alpha is (1 - j/14) *
    // fade: with fade 0.75, j = 0 gives 0.75, j = 7 gives 0.375, and j = 13 gives about 0.054.
    for (int j = 0; j < 14; ++j) {
      const VECTOR b = v_.ball[i], vel = v_.ballVect[i];
      const VECTOR q = ZvVector(b.x - vel.x * j / 620, b.y - vel.y * j / 620, b.z - vel.z * j / 620);
      glPushMatrix();
      glTranslatef(-q.x, -(q.y + v_.sizeBally), -q.z);
      if (i == p_) {
        glRotatef(v_.ballRotx, 0, 0, 1);
        glRotatef(v_.ballRotz, 1, 0, 0);
      }
      glColor4f(1, 1, 1, (1 - j / 14.0f) * fade);
      bindSlot(v_, ballSlot(i));
      glCallList(v_.listBall);
      glPopMatrix();
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
  }

  // An untextured, lit cylinder from radius sizeTeeD1 to sizeTeeD2, turned to stand along y at the
  // tee.
  void tee() {
    glPushMatrix();
    glTranslatef(-v_.tee.x, -v_.tee.y, -v_.tee.z);
    glRotatef(90, 1, 0, 0);
    glEnable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    if (gl_.quadric(2)) gluCylinder(gl_.quadric(2), v_.sizeTeeD1, v_.sizeTeeD2, v_.sizeTeeH, 8, 1);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glPopMatrix();
  }

  void golferAndClub() {
    if (!v_.golferDrawn) return;
    const tagCLUB* c = clubOf(v_);
    // The keyframe golfer needs a loaded model and an interpolation this frame. Otherwise nothing
    // is drawn, and the OBJ path is not tried.
    if (keyframeGolfer(v_)) {
      animatedModel* g = v_.golferOn >= 0 && v_.golferOn < 3 ? v_.golfer[v_.golferOn].get() : nullptr;
      if (!g || !g->isLoaded() || !v_.golferRendered) return;
      // The swap applies only for this render: changeBack undoes it right after, so the next frame
      // starts from the model's own parts.
      if (v_.golferSwapFrom) g->change(v_.golferSwapFrom, v_.golferSwapTo);
      const VECTOR cl = v_.club[p_];
      // On the first stroke the model is lifted by 0.2. Golfer 2 sits at a depth of 1.05 where the
      // others use 0.55.
      const float lift = v_.swings[p_] == 0 ? -0.2f : 0.0f;
      const float depth = v_.golferOn == 2 ? -1.05f : -0.55f;
      animatedModelView view;
      view.texture = v_.texture;
      view.textureCount = kTextureSlots;
      view.shadowAnimated = v_.shadowAnimated;
      view.currentClubKind = c ? c->kind : 0;
      const float scale = (c ? c->scale : 1) * v_.sizeClub;
      // The scale is the club's scale times sizeClub. The light comes from the time of day's base
      // position, not from the interpolated one.
      g->render(v_.golferTime, -cl.x, lift - (cl.y + 0.08f), -cl.z, depth, 0, -v_.yrot[p_], v_.zrot, scale,
                v_.TO[v_.tod >= 0 && v_.tod < 3 ? v_.tod : 0].lightPosition, view);
      if (v_.golferSwapFrom) g->changeBack(v_.golferSwapFrom, v_.golferSwapTo);
      glDisable(GL_CULL_FACE);
      return;
    }
    const int m = v_.clubModelOn >= 0 && v_.clubModelOn < 4 ? v_.clubModelOn : 0;
    ZvModelOBJ* golfer = v_.golferOBJ && v_.golferOBJ->isLoaded() ? v_.golferOBJ.get() : nullptr;
    ZvModelOBJ* club = v_.clubOBJ[m] && v_.clubOBJ[m]->isLoaded() ? v_.clubOBJ[m].get() : nullptr;
    // With no loaded OBJ golfer nothing is drawn. The club is optional.
    if (!golfer) return;
    glEnable(GL_LIGHTING);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    golfer->renderModel(false, false);
    if (club) club->renderModel(false, false);
    ZvModelOBJUnscaleTextures();
    // The models cull their back faces; the rest of the frame (the aiming wedge, the heads-up
    // quads) is drawn with both faces.
    glDisable(GL_CULL_FACE);
    if (v_.shadowAnimated || v_.shadowStatic) {
      // The shadow bits of the stencil are clear here: the frame starts with the stencil clear
      // and the water's mirror marks a bit of its own (see GlStencilBits.h).
      golfer->shadowPrep();
      golfer->renderShadow();
      if (club) club->renderShadow();
      golfer->shadowFinish();
      glDisable(GL_CULL_FACE);
      // Computed only on this path. In every other case shadowBox_ stays Whole, and the darkening
      // covers the full screen.
      shadowBox_ = shadowBounds({golfer, club});
    }
  }

  // The screen rectangle the shadow volumes of the models can mark in the stencil: their walls,
  // each cut to kShadowReach units beyond the model (a longer shadow needs the sun within a few
  // degrees of the horizon). The darkening is confined to it, so it shades the shadow's pixels
  // and not the whole screen.
  static courserender::ScreenBox shadowBounds(std::initializer_list<const ZvModelOBJ*> models) {
    constexpr float kShadowReach = 25;
    std::vector<float> points;
    for (const ZvModelOBJ* m : models) {
      if (!m) continue;
      const float* M = m->shadowModelview;
      // Applies the model's column-major 4×4 modelview to a point with w = 1, giving eye
      // coordinates.
      auto eye = [M](const float* p, float out[3]) {
        for (int r = 0; r < 3; ++r) out[r] = M[r] * p[0] + M[4 + r] * p[1] + M[8 + r] * p[2] + M[12 + r];
      };
      auto add = [&points](const float* a) { points.insert(points.end(), {a[0], a[1], a[2]}); };
      auto cut = [&](const float* a, const float* b) {
        const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // An extruded point farther than kShadowReach from its edge point is pulled in to that
        // distance. For example, 100 units gives k = 0.25, so the point lands 25 units out.
        const float k = len > kShadowReach ? kShadowReach / len : 1;
        const float c[3] = {a[0] + d[0] * k, a[1] + d[1] * k, a[2] + d[2] * k};
        add(c);
      };
      for (int pass = 0; pass < 2; ++pass) {
        // Two triangles per silhouette edge: (p, p', q'), (p, q', q), p' and q' extruded.
        const float* v = m->shadowVolume[pass];
        // Nine floats per triangle. p, p' and q' are the first triangle's vertices, and q is the
        // second triangle's third (9t + 15). The t + 1 bound makes sure both triangles of the pair
        // exist.
        for (int t = 0; t + 1 < m->shadowVolumeTriangles[pass]; t += 2) {
          float p[3], p2[3], q2[3], q[3];
          eye(v + 9 * t, p);
          eye(v + 9 * t + 3, p2);
          eye(v + 9 * t + 6, q2);
          eye(v + 9 * t + 15, q);
          add(p);
          add(q);
          cut(p, p2);
          cut(q, q2);
        }
      }
    }
    // The points are already in eye space, so the identity replaces the modelview. The projection
    // and viewport are read now, so this must run while the frame's own are current.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float projection[16];
    int viewport[4];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    return courserender::screenBounds(points, identity, projection, viewport);
  }

  void playPass() {
    // Pitch, then heading, then the camera's translation. The lights are set after this, so their
    // positions are fixed in the world.
    glRotatef(v_.xrot, 1, 0, 0);
    glRotatef(v_.yrot[p_], 0, 1, 0);
    glTranslatef(v_.cx, v_.cy, v_.cz);
    lights();
    course(v_.yrot[p_], -v_.cx, -v_.cz, v_.ball[p_]);
    // draw() builds the lists before either pass, so the objects are reached in every play frame.
    if (v_.listMade) {
      courserender::PassTimer timer(&courserender::PassTimes::objects);
      hole();
      for (int i = 0; i < v_.players && i < 4; ++i) {
        if (!v_.ballDrawn[i]) continue;
        ballAndShadow(i);
        splashesOf(i);
        trailOf(i);
      }
      rangeBalls(false);
      spheres();
      tee();
      flags();
      markers();
    }
    // The golfer is entered with lighting off. Each golfer path enables what it needs, and
    // lighting is turned back on afterwards for the aiming and heads-up steps.
    glDisable(GL_LIGHTING);
    {
      courserender::PassTimer timer(&courserender::PassTimes::golfer);
      golferAndClub();
    }
    glEnable(GL_LIGHTING);
  }

  void flyByPass() {
    // Caption, in front of the eye.
    const draw::HudLine& cap = v_.caption;
    glDisable(GL_LIGHTING);
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor3fv(cap.colour);
    glRasterPos2f(cap.x, cap.y);
    ZvRasterStore(cap.x, cap.y);
    if (!cap.text.empty()) v_.glPrint2("%s", cap.text.c_str());
    const draw::HudLine prompt = draw::flyByPrompt(v_);
    if (!prompt.text.empty()) {
      glColor3fv(prompt.colour);
      glRasterPos2f(prompt.x, prompt.y);
      ZvRasterStore(prompt.x, prompt.y);
      v_.glPrint("%s", prompt.text.c_str());
    }
    glEnable(GL_LIGHTING);
    const VECTOR angles = v_.flyBy[2], cam = v_.flyBy[3];
    // The heading is negated relative to the play pass, and trees are sorted by the same negated
    // heading.
    glRotatef(angles.x, 1, 0, 0);
    glRotatef(-angles.y, 0, 1, 0);
    glTranslatef(cam.x, cam.y, cam.z);
    lights();
    course(-angles.y, -cam.x, -cam.z, cam);
    if (!v_.listMade) return;
    for (int i = 0; i < v_.players && i < 4; ++i) {
      if (v_.finished[i]) continue;
      const VECTOR b = v_.ball[i];
      glPushMatrix();
      glTranslatef(-b.x, -(b.y + v_.sizeBally), -b.z);
      if (i == p_) {
        glRotatef(v_.ballRotx, 0, 0, 1);
        glRotatef(v_.ballRotz, 1, 0, 0);
      }
      // Away from the green, balls are drawn eight times wider and ten times taller, so they can
      // be seen from the fly-by's distance.
      if (!v_.flyByGreen) glScalef(8, 10, 8);
      bindSlot(v_, ballSlot(i));
      glColor3f(0.8f, 0.8f, 0.8f);
      const bool through = v_.ballGoingIn || v_.ballGoingInW;
      // While the ball drops in the hole it draws over everything. Depth testing is re-enabled
      // right after, for the next ball.
      if (through) glDisable(GL_DEPTH_TEST);
      glCallList(v_.listBall);
      glEnable(GL_DEPTH_TEST);
      glPopMatrix();
    }
    rangeBalls(true);
    glDisable(GL_COLOR_MATERIAL);
    spheres();
    hole();
    flags();
    markers();
    // No aiming arc: the fly-by shows the hole, the aiming aids belong to the address.
  }

  // Decides between the two aids. With showAiming on, a putter always gets the wedge, and any
  // other club gets it while shift is up. Holding shift with a non-putter shows the arc instead,
  // if showAimingArc is set. When aimingAidsShown is false, nothing is drawn.
  void aimingAid() {
    if (!draw::aimingAidsShown(v_)) return;
    const tagCLUB* c = clubOf(v_);
    const int kind = c ? c->kind : 0;
    const bool shift = shiftHeld(v_);
    if (!(v_.showAiming && (kind == 3 || !shift))) {
      if (v_.showAimingArc && kind != 3 && shift) v_.drawnewaim();
      return;
    }
    const VECTOR b = v_.ball[p_];
    glPushMatrix();
    glTranslatef(-b.x, -(b.y + v_.sizeBally), -b.z);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 0.5f);
    // Additive blending lets the half-white wedge brighten the ground beneath it.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);
    const draw::AimWedge w = draw::aimingWedge(v_.currentClub, c ? c->power : 0, c ? c->loft : 0, v_.drawLie,
                                               v_.yrot[p_], v_.hook, v_.bspin, v_.loftpunch, v_.sizeAim);
    // Hidden while the ball drops in the hole or the game waits for key 1.
    if (!(v_.ballGoingIn || v_.ballGoingInW || v_.waitingForKey == 1)) {
      glBegin(GL_TRIANGLES);
      for (const draw::WedgeVertex& x : {w.ball, w.left, w.right}) {
        glColor4f(x.r, x.g, x.b, x.a);
        glTexCoord2f(x.s, x.t);
        glVertex3f(x.x, x.y, x.z);
      }
      glEnd();
      // The two slivers on the wedge's flanks are untextured, drawn in the sliver colour from the
      // ball to each edge's outer point.
      glDisable(GL_TEXTURE_2D);
      glColor4f(w.sliverColour[0], w.sliverColour[1], w.sliverColour[2], 1);
      glBegin(GL_TRIANGLES);
      glVertex3f(0, 0, 0);
      glVertex3f(w.left.x, w.left.y, w.left.z);
      glVertex3f(w.leftOuter.x, w.leftOuter.y, w.leftOuter.z);
      glVertex3f(0, 0, 0);
      glVertex3f(w.right.x, w.right.y, w.right.z);
      glVertex3f(w.rightOuter.x, w.rightOuter.y, w.rightOuter.z);
      glEnd();
      glEnable(GL_TEXTURE_2D);
    }
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glPopMatrix();
  }

  // A quad of the meter's kind: (x1, s1) and (x0, s0) at y0 (t 0), then at y1 (t 1).
  static void meterQuad(const draw::MeterQuad& q, float y0, float y1) {
    glTexCoord2f(q.s1, 0); glVertex3f(q.x1, y0, 0.5f);
    glTexCoord2f(q.s0, 0); glVertex3f(q.x0, y0, 0.5f);
    glTexCoord2f(q.s0, 1); glVertex3f(q.x0, y1, 0.5f);
    glTexCoord2f(q.s1, 1); glVertex3f(q.x1, y1, 0.5f);
  }

  static void texturedQuad(float xa, float xb, float ya, float yb, float sa, float sb) {
    // (sb, 0) at (xb, ya), (sa, 0) at (xa, ya), (sa, 1) at (xa, yb), (sb, 1) at (xb, yb)
    glBegin(GL_QUADS);
    glTexCoord2f(sb, 0); glVertex3f(xb, ya, 0.5f);
    glTexCoord2f(sa, 0); glVertex3f(xa, ya, 0.5f);
    glTexCoord2f(sa, 1); glVertex3f(xa, yb, 0.5f);
    glTexCoord2f(sb, 1); glVertex3f(xb, yb, 0.5f);
    glEnd();
  }

  void headsUp() {
    glPushMatrix();
    // The modelview is reset to the frame's base, so the heads-up sits at the same screen spot
    // whatever the camera does. Depth and fog are off, so it draws over the scene.
    glLoadIdentity();
    glTranslatef(0, 0, -4);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_FOG);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (v_.showCard) {
      bindSlot(v_, 13);
      glColor4f(1, 1, 1, draw::kInfoPanelAlpha);
      glBegin(GL_QUADS);
      glTexCoord2f(0, 0); glVertex3f(draw::kInfoPanelRight, draw::kInfoPanelBottom, 0.5f);
      glTexCoord2f(1, 0); glVertex3f(draw::kInfoPanelLeft, draw::kInfoPanelBottom, 0.5f);
      glTexCoord2f(1, 1); glVertex3f(draw::kInfoPanelLeft, draw::kInfoPanelTop, 0.5f);
      glTexCoord2f(0, 1); glVertex3f(draw::kInfoPanelRight, draw::kInfoPanelTop, 0.5f);
      glEnd();
    }
    // When the card is shown, the meter and badge drop by Dm; the wind arrow drops by its own
    // amount.
    const float Dm = draw::meterDrop(v_.showCard);
    // A power texture outside 1..kTextureSlots-1 falls back to slot 18.
    const int meterSlot = v_.shotPowerTexture > 0 && v_.shotPowerTexture < kTextureSlots ? v_.shotPowerTexture : 18;
    bindSlot(v_, meterSlot);
    glColor4f(1, 1, 1, 0.55f);
    texturedQuad(-1.9f, -0.5f, -0.6625f - Dm, -0.4875f - Dm, 0.01f, 0.990099f);
    // The badge colour follows the same choice as the glow: the chosen colour with one golfer,
    // otherwise the golfer on turn, clamped to 0..3.
    const int badge = 49 + std::clamp(v_.players == 1 ? v_.color : v_.playerOn, 0, 3);
    bindSlot(v_, badge);
    glColor4f(1, 1, 1, 0.65f);
    texturedQuad(-1.88f, -1.76f, -0.635f - Dm, -0.515f - Dm, 0.01f, 0.990099f);
    miniMap();
    // The meter's fill and marks.
    const int g = v_.golferOn >= 0 && v_.golferOn < 3 ? v_.golferOn : 0;
    // T is the golfer's swing length, TIMEFRAME times steps. It is zero when the golfer has no
    // swing timing, and then the badge fill is skipped.
    const float T = v_.TIMEFRAME[g] * v_.steps[g];
    const draw::PowerMeter pm =
        draw::powerMeter(T, v_.timeInSwing, v_.ThreeTouch, v_.swingPhase, v_.modelOBJTimer, v_.shotPowerMark,
                         v_.shotPowerMarkSpot, v_.shotPowerMark2, v_.shotPowerMarkSpot2, v_.shotPowerMarkBonus);
    bindSlot(v_, meterSlot);
    glColor4f(1, 1, 1, 1);
    const float y0 = -0.6625f - Dm, y1 = -0.4875f - Dm;
    // Fill and marks share one quad batch over the meter's texture, all between the same y0 and
    // y1.
    glBegin(GL_QUADS);
    if (pm.fill) meterQuad(pm.fillQuad, y0, y1);
    if (pm.mark1) meterQuad(pm.mark1Quad, y0, y1);
    if (pm.mark2) meterQuad(pm.mark2Quad, y0, y1);
    glEnd();
    if (pm.bonus) {
      bindSlot(v_, 65);
      glColor4f(1, 1, 1, 1);
      // shotPowerMarkBonus 1 takes the left half of slot 65 (s 0..0.5); any other value takes the
      // right half. The t values are flipped against the meter quads.
      const bool left = v_.shotPowerMarkBonus == 1;
      const float a = left ? 0.5f : 1.0f, b = left ? 0.0f : 0.5f;
      glBegin(GL_QUADS);
      glTexCoord2f(a, 1); glVertex3f(pm.bonusQuad.x1, y0, 0.5f);
      glTexCoord2f(b, 1); glVertex3f(pm.bonusQuad.x0, y0, 0.5f);
      glTexCoord2f(b, 0); glVertex3f(pm.bonusQuad.x0, y1, 0.5f);
      glTexCoord2f(a, 0); glVertex3f(pm.bonusQuad.x1, y1, 0.5f);
      glEnd();
    }
    if (T > 0) {
      bindSlot(v_, badge);
      glColor4f(1, 1, 1, 1);
      const float u = pm.badgeFill;
      // The badge fills in proportion to u: u = 0.5 gives a quad from -1.88 to -1.82 showing s
      // from 0.01 to 0.5.
      texturedQuad(-1.88f, u * 0.12f - 1.88f, -0.635f - Dm, -0.515f - Dm, 0.01f, u);
    }
    glDisable(GL_BLEND);
    // Text.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    for (const draw::HudLine& l : v_.hud) {
      glColor3fv(l.colour);
      // The raster position is set and stored even for an empty line before the line is skipped.
      glRasterPos2f(l.x, l.y);
      ZvRasterStore(l.x, l.y);
      if (l.text.empty()) continue;
      if (l.big)
        v_.glPrint2("%s", l.text.c_str());
      else
        v_.glPrint("%s", l.text.c_str());
    }
    glEnable(GL_TEXTURE_2D);
    // The wind arrow.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glPopMatrix();
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0, 0, -4);
    glTranslatef(-1.78f, -0.375f - draw::arrowDrop(v_.showCard), 0);
    glDisable(GL_LIGHTING);
    // An empty vector draws no arrow. Otherwise the arrow's triangles are drawn in the text
    // colour, at the offset set above.
    const std::vector<VECTOR2> arrow = draw::windArrow(v_.windm, v_.windt, v_.yrot[p_]);
    if (!arrow.empty()) {
      glDisable(GL_TEXTURE_2D);
      glColor3fv(v_.textColor);
      glBegin(GL_TRIANGLES);
      for (const VECTOR2& a : arrow) glVertex3f(a.x, a.y, 0.5f);
      glEnd();
      glEnable(GL_TEXTURE_2D);
    }
    glEnable(GL_LIGHTING);
    glPopMatrix();
  }

  void miniMap() {
    const level* L = v_.currentLevel.get();
    // The layout follows the level's grid size. With no level loaded, the sizes are 0 and the
    // layout's valid flag decides whether anything is drawn.
    const draw::MiniMap m = draw::miniMapLayout(v_.showMinimapBig, L ? L->levelx : 0, L ? L->levely : 0);
    const float W = m.width, Hm = m.height;
    if (v_.showMinimap && m.valid) {
      bindSlot(v_, 35);
      glColor4f(1, 1, 1, 0.66f);
      glBegin(GL_QUADS);
      glTexCoord2f(0, 1); glVertex3f(1.94f - W, -1.4f, 0.5f);
      glTexCoord2f(1, 1); glVertex3f(1.94f, -1.4f, 0.5f);
      glTexCoord2f(1, 0); glVertex3f(1.94f, Hm - 1.4f, 0.5f);
      glTexCoord2f(0, 0); glVertex3f(1.94f - W, Hm - 1.4f, 0.5f);
      glEnd();
      glColor4f(0, 0, 0, 0.645f);
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_LIGHTING);
      const float bx = m.bx, by = m.by;
      auto rect = [](float x0, float y0, float x1, float y1) {
        glVertex3f(x0, y0, 0.5f);
        glVertex3f(x1, y0, 0.5f);
        glVertex3f(x1, y1, 0.5f);
        glVertex3f(x0, y1, 0.5f);
      };
      // Four bars, bx wide at the sides and by tall above and below, frame the map.
      glBegin(GL_QUADS);
      rect(1.94f - W - bx, -1.4f - by, 1.94f + bx, -1.4f);
      rect(1.94f - W - bx, Hm - 1.4f, 1.94f + bx, Hm - 1.4f + by);
      rect(1.94f - W - bx, -1.4f - by, 1.94f - W, Hm - 1.4f + by);
      rect(1.94f, -1.4f - by, 1.94f + bx, Hm - 1.4f + by);
      glEnd();
      glEnable(GL_TEXTURE_2D);
    }
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    GLUquadric* q = gl_.quadric(3);
    if (v_.showMinimap && m.valid && q) {
      const float(*mk)[3] = draw::markersOnScreen(v_);
      static const float kDark[3][3] = {{0.3f, 0, 0}, {0.2f, 0.2f, 0.2f}, {0, 0, 0.3f}};
      static const float kBright[3][3] = {{1, 0, 0}, {1, 1, 1}, {0.05f, 0.05f, 1}};
      for (int k = 0; k < 3 && mk; ++k) {
        // Marker x and z go in negated, as stored. Each marker is a dark disk (0.011) with a
        // bright one half that size over it, so it shows a dark rim.
        const VECTOR2 pt = draw::miniMapPoint(m, -mk[k][0], -mk[k][1]);
        glPushMatrix();
        glTranslatef(pt.x + 0.24f, pt.y - 0.18f, 0);
        if (v_.showMarkers) {
          glColor3fv(kDark[k]);
          gl_.disk(3, 0, 0.011, 8, 8);
          glColor3fv(kBright[k]);
          gl_.disk(3, 0, 0.0055, 8, 8);
        }
        glPopMatrix();
      }
      static const float kPlayer[4][3] = {{1, 1, 1}, {0, 0, 1}, {1, 0, 0}, {1, 1, 0}};
      const tagCLUB* c = clubOf(v_);
      const int n = std::clamp(v_.players, 1, 4);
      // The loop runs one past the last golfer and redraws the golfer on turn, so that dot lands
      // on top. For example, with n = 2 and p_ = 0 the order is 0, 1, 0. The clamp keeps at least
      // golfer 0.
      for (int i = 0; i <= n; ++i) {
        const int who = i == n ? p_ : i;
        const VECTOR b = v_.ball[who];
        const VECTOR2 pt = draw::miniMapPoint(m, b.x, b.z);
        const float r = draw::miniMapReach(m, b, v_.holex, v_.holez, v_.levelCurrentYards[who], c ? c->yards : 0,
                                           v_.drawLie);
        glPushMatrix();
        glTranslatef(pt.x + 0.24f, pt.y - 0.18f, 0);
        glColor3fv(kPlayer[who]);
        gl_.disk(3, 0, 0.01, 8, 8);
        glColor3f(1, 1, 1);
        // The reach sector is an aiming aid too: none once the golfer has holed out.
        const bool aiming = v_.swingPhase != 3 && !v_.finished[who] && v_.waitingForKey == 0 && !v_.ballGoingIn &&
                            !v_.ballGoingInW;
        if (aiming && v_.gameMode != 3 && who == p_ && r > 0) {
          glEnable(GL_TEXTURE_2D);
          glEnable(GL_BLEND);
          glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
          bindSlot(v_, 60);
          glColor4f(1, 1, 1, 0.35f);
          // A 40° sector of radius r + 0.01, starting at -(heading + 200°), so it is centred on
          // -(heading + 180°).
          gluPartialDisk(q, 0, r + 0.01, 8, 4, -(v_.yrot[who] + 20 + 180), 40);
          glDisable(GL_BLEND);
          glDisable(GL_TEXTURE_2D);
        }
        glPopMatrix();
      }
    }
    // Colour, texturing and blending are left as headsUp expects them for the meter that follows.
    glColor3f(1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }

  void darkening() {
    // Returns early when shadows are off or when the volumes marked no pixel.
    if (!(v_.shadowStatic || v_.shadowAnimated)) return;
    if (shadowBox_.kind == courserender::ScreenBox::Empty) return;  // no volume marked anything
    static const float kQuad[12] = {-1, 1, -1, -1, -1, -1, 1, 1, -1, 1, -1, -1};
    glPushAttrib(0x6508);
    glDisable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_TEXTURE_2D);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glColor4f(0, 0, 0, 0.6f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_STENCIL_TEST);
    // Only pixels whose shadow bits are non-zero pass, and these get 60% black. The stencil itself
    // is not changed; the next frame's clear resets it.
    glStencilFunc(GL_NOTEQUAL, 0, stencilBits().shadow);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glPushMatrix();
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, kQuad);
    // A known box restricts the full-screen quad to the shadow's rectangle; Whole leaves the quad
    // unclipped.
    if (shadowBox_.kind == courserender::ScreenBox::Box) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(shadowBox_.x, shadowBox_.y, shadowBox_.width, shadowBox_.height);
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glPopMatrix();
    glPopAttrib();
    // The attributes pushed leave out the current colour: the darkening's black would otherwise
    // be the colour the next frame's club head is drawn with.
    glColor4f(1, 1, 1, 1);
  }

  glView& v_;
  GLRenderer& gl_;
  int p_;
  // Set per frame in draw() from the club and mode.
  bool grid_ = false;
  // Where the shadow volumes may have marked the stencil (the whole screen unless known).
  courserender::ScreenBox shadowBox_{courserender::ScreenBox::Whole};
};

}  // namespace

void glView::drawFrame() {
  // Always runs, with or without a GL renderer, so the round's state advances headless too.
  advanceScene();
  auto* gl = dynamic_cast<GLRenderer*>(&services().renderer);
  // Headless there is nothing to draw: the frame's text stays in `hud` and `caption`.
  if (!gl) return;
  SceneDrawer(*this, *gl).draw();
  // Counts only frames actually drawn through GL.
  framesDrawn += 1;
}

}  // namespace view
