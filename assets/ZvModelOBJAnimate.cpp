// Playing the key-frame animations of a ZvModelOBJ, and the one-off transforms of its geometry.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/ZvModelOBJ.h"

namespace {

// NaN fails the self-comparison and packs as 0. Other values are clamped to [-1, 1], scaled by
// 32512 and truncated toward zero, so 1.0 gives 32512 and -0.5 gives -16256, always inside
// int16_t.
int16_t packNormal(float member) {
  if (!(member == member)) return 0;
  member = std::clamp(member, -1.0f, 1.0f);
  return static_cast<int16_t>(member * 32512.0f);
}

// Names match when the stored name begins with the given word.
bool nameMatches(const char* given, const char* stored) { return ZvStringCompare(given, stored, 0) != 0; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Animation

void ZvModelOBJ::setAnimationTarget(char const* name, bool queue) {
  if (!loaded || !name) return;
  // This branch runs while a queued target waits for the wrap and no name is stored yet. The name
  // is then only copied into targetName, cut at the first space, tab or newline and at sizeof
  // targetName - 1 characters, and animateModel resolves it once the queued target has been taken.
  // If a name is already stored, the call falls through to the normal search below.
  if (targetAnimation >= 0 && targetPending == 0) {
    // A change is already waiting for the current animation's wrap: remember this one.
    targetPending = 1;
    std::size_t i = 0;
    while (i + 1 < sizeof targetName && name[i] && name[i] != ' ' && name[i] != '\t' && name[i] != '\n') {
      targetName[i] = name[i];
      ++i;
    }
    targetName[i] = '\0';
    return;
  }
  int match = -1;
  // The first animation that nameMatches accepts wins, so when several stored names fit the given
  // word the lowest index is used.
  for (int a = 0; a < animationCount; ++a) {
    if (nameMatches(name, animationNames[a])) {
      match = a;
      break;
    }
  }
  // An unknown name leaves the animation being played as it is.
  if (match < 0) return;
  // Without queueing the switch is immediate: time and keys restart, with nextKey 1 when the
  // animation has more than one key and 0 otherwise. With queueing only targetAnimation is set,
  // and animateModel makes the switch on the step whose nextKey wraps to 0.
  if (!queue) {
    currentAnimation = match;
    targetAnimation = -1;
    animationTime = 0;
    currentKey = 0;
    nextKey = keyCounts[match] > 1 ? 1 : 0;
  } else {
    targetAnimation = match;
    transitionTime = 0;
    transitionKey = 0;
  }
  useBuffer = false;
  bufferDirty = true;
}

bool ZvModelOBJ::checkAnimationTarget(char const* name) {
  // The bound uses max(animationCount, 1) because a model loaded without a description has
  // animationCount 0 but still has one animation at index 0.
  if (!loaded || !name || currentAnimation < 0 || currentAnimation >= std::max(animationCount, 1)) return false;
  return nameMatches(name, animationNames[currentAnimation]);
}

// Key times are cumulative (init adds each key's increment to the previous time), so the last
// key's time is the animation's length; it is 0 when there are no keys.
float ZvModelOBJ::currentAnimationMaxTime() {
  if (!loaded || currentAnimation < 0 || currentAnimation >= std::max(animationCount, 1)) return 0;
  const int keys = keyCounts[currentAnimation];
  return keys > 0 ? keyTimes[currentAnimation][keys - 1] : 0;
}

void ZvModelOBJ::animateModel(float step, bool updateMesh, bool updateCollision) {
  // Unlike interpolate, this needs animationCount above 0, so a model without a description never
  // advances. A step smaller than about 9e-6 in size, or a non-finite step, leaves all state
  // unchanged.
  if (!loaded || animationCount <= 0 || currentAnimation < 0 || currentAnimation >= animationCount) return;
  const bool loop = loops[currentAnimation] != 0;
  if (std::fabs(step) < 0.000009f || !std::isfinite(step)) return;
  // A name stored by setAnimationTarget becomes a queued target only after the previous queued
  // target has been taken.
  if (targetPending && targetAnimation < 0) {
    targetPending = 0;
    setAnimationTarget(targetName, true);
  }
  previousAnimationTime = animationTime;
  animationTime += step;
  // A backward step below zero on a looping animation wraps from the end: with length 4, time 1
  // and step -1.5, the time becomes -0.5 + 4 = 3.5. Otherwise, or when one wrap is not enough, the
  // time stops at 0.
  if (animationTime < 0) {
    if (step < 0 && loop) animationTime = static_cast<float>(static_cast<double>(animationTime) + currentAnimationMaxTime());
    if (animationTime < 0) animationTime = 0;  // a step longer than the whole animation
  }
  if (previousAnimationTime < 0) previousAnimationTime = 0;
  // lastStep is the advance actually made after wrapping and clamping, and checkSphereCollisions
  // scales its push by it.
  lastStep = static_cast<double>(animationTime) - static_cast<double>(previousAnimationTime);
  animationRunning = true;

  const int a = currentAnimation;
  const int keys = keyCounts[a];
  // The key at or before the time. (A strict comparison would show the previous key for the
  // one step that lands exactly on a key's time, a visible jump back.)
  currentKey = 0;
  // Key times never decrease, so this keeps the last key not after the time. With times {0, 1, 3}
  // and time 2, currentKey is 1, nextKey is 2, and the fraction is 1 - (3 - 2) / (3 - 1) = 0.5.
  for (int k = 0; k < keys; ++k) {
    if (keyTimes[a][k] <= animationTime) currentKey = k;
  }
  nextKey = currentKey + 1;
  // Past the last key's start: hold the last key, or wrap to the start. The fraction is only
  // computed from keys that exist.
  if (nextKey >= keys) {
    // A non-looping animation stops on its last key with fraction 0 and animationRunning false;
    // with one key, both indices are 0.
    if (!loop) {
      nextKey = keys - 1;
      currentKey = std::min(currentKey, nextKey);
      animationTime = keyTimes[a][nextKey];
      keyFraction = 0;
      animationRunning = false;
    } else {
      // A looping animation restarts at time 0 with nextKey 0. With times {0, 1, 3} and current
      // key 2, the span is -3 and the fraction is 1 - (0 - 0) / -3 = 1, which interpolate turns
      // into 0. A one-key animation gives span 0 and a non-finite fraction, which is also reset to
      // 0 there.
      animationTime = 0;
      nextKey = 0;
      const float span = keyTimes[a][0] - keyTimes[a][currentKey];
      keyFraction = 1 - (keyTimes[a][0] - animationTime) / span;
    }
  } else {
    // The denominator is positive: the next key's time is above the time and the current key's
    // time is at or below it, so the fraction lies in [0, 1).
    keyFraction = 1 - (keyTimes[a][nextKey] - animationTime) / (keyTimes[a][nextKey] - keyTimes[a][currentKey]);
  }
  // On the step that wraps from a positive time back to about 0, the mesh is rebuilt even if the
  // caller did not ask for it, so the pose does not stay on the last key.
  if (animationTime < 0.0001f && previousAnimationTime > 0.0001f) updateMesh = true;
  interpolate(updateMesh, updateCollision);
  // A queued target takes over only after this step has been interpolated with the old animation.
  // currentKey and nextKey are left as they are, and the target's keys are found on the next call.
  if (targetAnimation >= 0 && nextKey == 0) {
    currentAnimation = targetAnimation;
    targetAnimation = -1;
    animationTime = 0;
    transitionStart = 0;
  }
  renderedTime = animationTime;
}

// Arrays are indexed by OBJ vertex number from 1, with slot 0 unused. A position is key k plus its
// delta (next key minus key k, built by init) times the fraction, so fraction 0 gives key k. The
// last key's delta is zero, so that key holds still. When collisionFromMesh is set, the collision
// tests read their corners from vertices.
void ZvModelOBJ::interpolate(bool updateMesh, bool updateCollision) {
  if (!loaded) return;
  const int animations = std::max(animationCount, 1);
  if (currentAnimation < 0 || currentAnimation >= animations) return;
  const int a = currentAnimation;
  const int keys = keyCounts[a];
  const int k = std::clamp(currentKey, 0, keys - 1);
  const int next = std::clamp(nextKey, 0, keys - 1);
  // NaN, or a fraction outside (0, 1), is stored back as 0, so key k is shown unblended.
  if (!(keyFraction > 0 && keyFraction < 1)) keyFraction = 0;
  const float f = keyFraction;
  if (meshActive && (updateMesh || (!updateCollision && collisionFromMesh))) {
    const VECTOR* p = keyPositions[a][k];
    const VECTOR* d = keyDeltas[a][k];
    for (int v = 1; v <= vertexCount; ++v) {
      vertices[v].x = p[v].x + d[v].x * f;
      vertices[v].y = p[v].y + d[v].y * f;
      vertices[v].z = p[v].z + d[v].z * f;
    }
  }
  if (updateCollision && !collisionFromMesh && !noCollision && collisionCurrent) {
    const VECTOR* p = collisionPositions[a][k];
    const VECTOR* d = collisionDeltas[a][k];
    for (int v = 1; v <= collisionVertexCount; ++v) collisionCurrent[v] = p[v] + d[v] * f;
  }
  // Normals are blended directly between key k and the clamped next key rather than through
  // deltas, then packed. A model without a description keeps the normals packed by init.
  if (animationCount > 0) {
    const VECTOR* n0 = keyNormals[a][k];
    const VECTOR* n1 = keyNormals[a][next];
    for (int v = 1; v <= vertexCount; ++v) {
      vertices[v].nx = packNormal(n1[v].x * f + n0[v].x * (1 - f));
      vertices[v].ny = packNormal(n1[v].y * f + n0[v].y * (1 - f));
      vertices[v].nz = packNormal(n1[v].z * f + n0[v].z * (1 - f));
    }
  }
  lastFraction = keyFraction;
}

// Times are rescaled by the ratio of the new scale to the current one, so scales are absolute
// rather than cumulative: setting 2 and then 3 multiplies times by 2 and then by 1.5, leaving them
// 3 times the loaded ones. animationTime itself is not rescaled.
void ZvModelOBJ::changeGlobalAnimationTime(float scale) {
  if (!loaded || !std::isfinite(scale) || scale <= 0) return;
  const float ratio = scale / globalTimeScale;
  const int animations = std::max(animationCount, 1);
  for (int a = 0; a < animations; ++a) {
    for (int k = 0; k < keyCounts[a]; ++k) keyTimes[a][k] *= ratio;
  }
  globalTimeScale = scale;
}

// Each call moves the posed vertices, collision corners and packed normals by transitionFraction
// of the remaining way toward the first key of the target animation. With 0.25, a gap of 8 becomes
// 6 and then 4.5 on repeated calls. Packed normals are unpacked by dividing by 32512, the inverse
// of packNormal's scale.
void ZvModelOBJ::interpolateTransition() {
  if (!loaded || targetAnimation < 0 || targetAnimation >= std::max(animationCount, 1)) return;
  const int t = targetAnimation;
  const float b = transitionFraction;
  const VECTOR* target = keyPositions[t][0];
  for (int v = 1; v <= vertexCount; ++v) {
    vertices[v].x += (target[v].x - vertices[v].x) * b;
    vertices[v].y += (target[v].y - vertices[v].y) * b;
    vertices[v].z += (target[v].z - vertices[v].z) * b;
  }
  if (!collisionFromMesh && !noCollision && collisionCurrent) {
    const VECTOR* ct = collisionPositions[t][0];
    for (int v = 1; v <= collisionVertexCount; ++v) collisionCurrent[v] += (ct[v] - collisionCurrent[v]) * b;
  }
  if (animationCount > 0) {
    const VECTOR* tn = keyNormals[t][0];
    for (int v = 1; v <= vertexCount; ++v) {
      int16_t* m[3] = {&vertices[v].nx, &vertices[v].ny, &vertices[v].nz};
      const float target3[3] = {tn[v].x, tn[v].y, tn[v].z};
      for (int i = 0; i < 3; ++i) {
        const float n = *m[i] / 32512.0f;
        *m[i] = packNormal(n + (target3[i] - n) * b);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Transforms and bounds

namespace {
// Visits only (animation, key) pairs present both in the counts and in the allocated tables, so a
// partly built model is never indexed past its tables.
template <typename F>
void forEveryKey(ZvModelOBJ& m, F&& f) {
  const int animations = std::max(m.animationCount, 1);
  for (int a = 0; a < animations && a < m.tableAnimations; ++a) {
    for (int k = 0; k < m.keyCounts[a] && k < m.tableKeys[a]; ++k) f(a, k);
  }
}
}  // namespace

// Key positions, collision positions and boxes are moved, while deltas, being differences, stay
// unchanged. Collision positions are skipped when collision comes from the mesh, because the
// collision tests then read vertices. Bounds and centre move only with collision, and interpolate
// then runs with its default arguments on the changed keys.
void ZvModelOBJ::changeGlobalTranslate(VECTOR t, bool mesh, bool collision) {
  if (!loaded) return;
  forEveryKey(*this, [&](int a, int k) {
    if (mesh) {
      for (int v = 1; v <= vertexCount; ++v) keyPositions[a][k][v] += t;
    }
    if (collision && !noCollision) {
      if (!collisionFromMesh) {
        for (int v = 1; v <= collisionVertexCount; ++v) collisionPositions[a][k][v] += t;
      }
      for (int c = 0; c < 8; ++c) collisionBoxes[a][k][c] += t;
    }
  });
  if (collision) {
    boundsMin += t;
    boundsMax += t;
    centreOfGravity += t;
  }
  bufferDirty = true;
  bufferFrame = -1;
  interpolate();
}

// Rotation is linear, so deltas are rotated with the positions and stay the differences of the
// rotated keys. The bounds are recomputed from all keys rather than rotated, because rotated
// corners of the old box would not give the new extremes.
void ZvModelOBJ::changeGlobalRotate(VECTOR r, bool mesh, bool collision) {
  if (!loaded) return;
  forEveryKey(*this, [&](int a, int k) {
    if (mesh) {
      for (int v = 1; v <= vertexCount; ++v) {
        keyPositions[a][k][v] = ZvRotate(keyPositions[a][k][v], r);
        keyDeltas[a][k][v] = ZvRotate(keyDeltas[a][k][v], r);
      }
    }
    if (collision && !noCollision) {
      if (!collisionFromMesh) {
        for (int v = 1; v <= collisionVertexCount; ++v) {
          collisionPositions[a][k][v] = ZvRotate(collisionPositions[a][k][v], r);
          collisionDeltas[a][k][v] = ZvRotate(collisionDeltas[a][k][v], r);
        }
      }
      // This loop runs to collisionTriangleCount inclusive, so it also covers the spare entry
      // allocated with the normals.
      for (int t = 0; t <= collisionTriangleCount; ++t) collisionNormals[a][k][t] = ZvRotate(collisionNormals[a][k][t], r);
      for (int c = 0; c < 8; ++c) collisionBoxes[a][k][c] = ZvRotate(collisionBoxes[a][k][c], r);
    }
  });
  if (collision) {
    centreOfGravity = ZvRotate(centreOfGravity, r);
    findBounds(boundsMin, boundsMax, true);
  }
  bufferDirty = true;
  bufferFrame = -1;
  interpolate();
}

// Normals are scaled like positions and then normalized again for every key.
void ZvModelOBJ::changeGlobalScale(VECTOR s, bool mesh, bool collision) {
  if (!loaded) return;
  auto mul = [&](VECTOR& v) {
    v.x *= s.x;
    v.y *= s.y;
    v.z *= s.z;
  };
  forEveryKey(*this, [&](int a, int k) {
    if (mesh) {
      for (int v = 1; v <= vertexCount; ++v) {
        mul(keyPositions[a][k][v]);
        mul(keyDeltas[a][k][v]);
        mul(keyNormals[a][k][v]);
        keyNormals[a][k][v] = ZvNormalize(keyNormals[a][k][v]);
      }
    }
    if (collision && !noCollision) {
      if (!collisionFromMesh) {
        for (int v = 1; v <= collisionVertexCount; ++v) {
          mul(collisionPositions[a][k][v]);
          mul(collisionDeltas[a][k][v]);
        }
      }
      for (int c = 0; c < 8; ++c) mul(collisionBoxes[a][k][c]);
    }
  });
  if (collision) {
    mul(boundsMin);
    mul(boundsMax);
    mul(centreOfGravity);
    // A negative scale member swaps min and max on that axis: s.x = -1 turns min -2 and max 3 into
    // 2 and -3, and the swap restores -3 and 2.
    if (boundsMin.x > boundsMax.x) ZvSwapf(boundsMin.x, boundsMax.x);
    if (boundsMin.y > boundsMax.y) ZvSwapf(boundsMin.y, boundsMax.y);
    if (boundsMin.z > boundsMax.z) ZvSwapf(boundsMin.z, boundsMax.z);
  }
  // Key 0 of animation 0 is normalized again and packed into vertices even when mesh is false.
  for (int v = 1; v <= vertexCount; ++v) {
    const VECTOR n = ZvNormalize(keyNormals[0][0][v]);
    keyNormals[0][0][v] = n;
    vertices[v].nx = packNormal(n.x);
    vertices[v].ny = packNormal(n.y);
    vertices[v].nz = packNormal(n.z);
  }
  bufferDirty = true;
  bufferFrame = -1;
  interpolate();
}

// Swapping the second and third corner reverses each triangle's winding, and texture numbers are
// swapped the same way so they stay with their positions. The normals of every key are negated to
// face the new front.
void ZvModelOBJ::changeTriangleWinding(bool mesh, bool collision) {
  if (!loaded) return;
  if (mesh) {
    for (int t = 0; t < triangleCount; ++t) {
      std::swap(triangles[3 * t + 1], triangles[3 * t + 2]);
      std::swap(triangleTexCoords[3 * t + 1], triangleTexCoords[3 * t + 2]);
    }
    forEveryKey(*this, [&](int a, int k) {
      for (int v = 1; v <= vertexCount; ++v) keyNormals[a][k][v] = ZvNeg(keyNormals[a][k][v]);
    });
  }
  if (collision && collisionTriangles) {
    for (int t = 0; t < collisionTriangleCount; ++t) {
      std::swap(collisionTriangles[3 * t + 1], collisionTriangles[3 * t + 2]);
    }
  }
  // The index buffer is filled again on the next draw (it needs the graphics context).
  indexBufferDirty = true;
}

// This is the mean of the posed vertices, not of a key, and it is stored in centreOfGravity. With
// no vertices, the stored value is returned unchanged.
VECTOR ZvModelOBJ::calculateCOG() {
  if (!loaded || vertexCount <= 0) return centreOfGravity;
  VECTOR sum = ZvVector(0, 0, 0);
  for (int v = 1; v <= vertexCount; ++v) {
    sum.x += vertices[v].x;
    sum.y += vertices[v].y;
    sum.z += vertices[v].z;
  }
  const double inv = 1.0 / vertexCount;
  centreOfGravity = sum * inv;
  return centreOfGravity;
}

// With fresh, the box starts inverted at ±1e6, so the first point sets both sides; without it, the
// given box is only widened. The box covers every key of every animation plus the collision
// positions, so it encloses all poses.
void ZvModelOBJ::findBounds(VECTOR& low, VECTOR& high, bool fresh) {
  if (fresh) {
    low = ZvVector(1000000, 1000000, 1000000);
    high = ZvVector(-1000000, -1000000, -1000000);
  }
  if (!keyPositions) return;
  auto widen = [&](const VECTOR& p) {
    high.x = std::max(high.x, p.x);
    high.y = std::max(high.y, p.y);
    high.z = std::max(high.z, p.z);
    low.x = std::min(low.x, p.x);
    low.y = std::min(low.y, p.y);
    low.z = std::min(low.z, p.z);
  };
  forEveryKey(*this, [&](int a, int k) {
    if (keyPositions[a][k]) {
      for (int v = 1; v <= vertexCount; ++v) widen(keyPositions[a][k][v]);
    }
    if (!noCollision && collisionPositions && collisionPositions[a][k]) {
      for (int v = 1; v <= collisionVertexCount; ++v) widen(collisionPositions[a][k][v]);
    }
  });
}
