// Drawing, materials, textures and stencil shadow volumes of a ZvModelOBJ.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "assets/GlStencilBits.h"
#include "assets/ZvModelOBJ.h"
#include "assets/ZvTexture.h"
#include "platform/log.h"

// Textures are deleted only when the model loaded them itself. The last-render pointer is cleared
// so that renderPrep cannot skip its state setup for a later model that happens to reuse this
// address.
ZvModelOBJ::~ZvModelOBJ() {
  freeAll();
  if (ownTextures) {
    for (int i = 0; i < textureCount; ++i) delete textures[i];
  }
  if (hasNormalMap) delete normalMap;
  if (vertexBuffer) glDeleteBuffers(1, &vertexBuffer);
  if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
  if (ZvModelOBJLastRender == this) ZvModelOBJLastRender = nullptr;
}

// Resets the texture matrix that renderModel scales on first use, and clears the flag so that the
// next renderModel applies the scale again.
void ZvModelOBJUnscaleTextures() {
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  TexturesScaled = false;
}

// ---------------------------------------------------------------------------------------------
// Textures and materials

bool ZvModelOBJ::loadOwnTexture(char const* imageName, bool mipMapped) {
  // At capacity, the model's textures and names stay as they were and the call fails.
  if (textureCount >= kMaxTextures) {
    platform::logLine("ZvModelOBJ: %s: more than %d textures", modelName, kMaxTextures);
    return false;
  }
  ZvTexture* texture = ZvTexture::textureWithImageNamed(imageName, mipMapped);
  if (!texture) return false;
  ownTextures = true;
  textures[textureCount] = texture;
  // Only the first texture sets the base name. Animation keys bind textureName plus an offset, so
  // later textures are reached by offset, not by their own slot.
  if (textureCount == 0) textureName = static_cast<int>(texture->name());
  ++textureCount;
  // A texture still waiting for its upload marks the set as unresolved, so resolveTextures runs
  // its pass on the next draw.
  if (texture->uploadPending()) texturesUploaded = false;
  return true;
}

bool ZvModelOBJ::reloadOwnTexture(char const* imageName, bool mipMapped) {
  ZvTexture* texture = ZvTexture::textureWithImageNamed(imageName, mipMapped);
  if (!texture) return false;
  // Replaces slot 0 only. The old texture is deleted just when the model owns it; a shared texture
  // is left to its owner.
  if (ownTextures && textureCount > 0) delete textures[0];
  textures[0] = texture;
  textureName = static_cast<int>(texture->name());
  if (textureCount == 0) textureCount = 1;  // so the destructor releases it
  ownTextures = true;
  if (texture->uploadPending()) texturesUploaded = false;
  return true;
}

bool ZvModelOBJ::loadOwnNormalMap(char const* imageName, bool mipMapped) {
  ZvTexture* texture = ZvTexture::textureWithImageNamed(imageName, mipMapped);
  if (!texture) return false;
  // A previous normal map is released only if one was loaded, so a first call never deletes the
  // uninitialised pointer.
  if (hasNormalMap) delete normalMap;
  hasNormalMap = true;
  normalMap = texture;
  normalMapName = static_cast<int>(texture->name());
  if (texture->uploadPending()) texturesUploaded = false;
  return true;
}

// Textures loaded while no context was current get their names on the first draw, in order
// (so a model's textures keep consecutive names where the driver hands them out so).
void ZvModelOBJ::resolveTextures() {
  // The flag is set before the loop, so the pass runs once per batch of pending loads; a later
  // load clears it again.
  if (texturesUploaded) return;
  texturesUploaded = true;
  if (ownTextures) {
    for (int i = 0; i < textureCount; ++i) {
      if (!textures[i] || !textures[i]->uploadPending()) continue;
      const unsigned int n = textures[i]->name();
      // Only slot 0 feeds textureName; the other slots are asked for their names without keeping
      // them.
      if (i == 0) textureName = static_cast<int>(n);
    }
  }
  if (hasNormalMap && normalMap && normalMap->uploadPending()) normalMapName = static_cast<int>(normalMap->name());
}

unsigned int ZvModelOBJ::ownTextureName(int i) {
  resolveTextures();
  // Out-of-range or empty slots give 0 rather than failing.
  if (i < 0 || i >= textureCount || !textures[i]) return 0;
  return textures[i]->name();
}

void ZvModelOBJ::setEmission(VECTOR4 colour) {
  emissionOn = true;
  emission = colour;
}

void ZvModelOBJ::setSpecular(float level, float exponent) {
  specularOn = true;
  specular = level;
  shininess = exponent;
}

void ZvModelOBJ::setShader(int number) { shader = number; }

// ---------------------------------------------------------------------------------------------
// Drawing

// The drawing placement: translation, the three rotations, then the axis rotation.
void ZvModelOBJ::applyPlacement() const {
  // Each step is skipped when its value is within 0.01 of zero, so a placement of all zeros issues
  // no matrix calls.
  if (std::fabs(translation.x) > 0.01f || std::fabs(translation.y) > 0.01f || std::fabs(translation.z) > 0.01f) {
    glTranslatef(translation.x, translation.y, translation.z);
  }
  if (std::fabs(rotation.x) > 0.01f) glRotatef(rotation.x, 1, 0, 0);
  if (std::fabs(rotation.y) > 0.01f) glRotatef(rotation.y, 0, 1, 0);
  if (std::fabs(rotation.z) > 0.01f) glRotatef(rotation.z, 0, 0, 1);
  if (std::fabs(axisAngle) > 0.01f) glRotatef(axisAngle, axisRotation.x, axisRotation.y, axisRotation.z);
}

void ZvModelOBJ::renderPrep(bool tinted) {
  resolveTextures();
  applyPlacement();
  // A negative textureName binds nothing. The key offset is added to the base name, which relies
  // on a model's textures having consecutive names. For example, base 5 with key offset 2 binds
  // name 7.
  if (textureName >= 0) {
    int offset = 0;
    if (currentAnimation >= 0 && currentAnimation < kMaxAnimations && currentKey >= 0 && currentKey < kMaxKeys) {
      offset = keyTextures[currentAnimation][currentKey];
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureName + offset));
  }
  // When the same opaque model is drawn again in a row, the fixed-function state it set last time
  // is still in place, so only the texture bind and tint are redone.
  if (!(ZvModelOBJLastRender == this && !transparent)) {
    // A name of 0 means an untextured model. renderCleanup turns texturing back on afterwards.
    if (textureName == 0) {
      glDisable(GL_TEXTURE_2D);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    if (!lighting) {
      glDisableClientState(GL_NORMAL_ARRAY);
      glDisable(GL_LIGHTING);
    }
    if (cullMode == 1) {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
    } else if (cullMode == 2) {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
    } else {
      glDisable(GL_CULL_FACE);
    }
    if (transparent) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      // Transparent models draw both faces, overriding the cull mode chosen just above. The alpha
      // test drops fully transparent fragments.
      glDisable(GL_CULL_FACE);
      glAlphaFunc(GL_GREATER, 0);
      glEnable(GL_ALPHA_TEST);
    }
    if (emissionOn) {
      const float e[4] = {emission.x, emission.y, emission.z, emission.w};
      glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, e);
    }
    if (specularOn) {
      const float s[4] = {specular, specular, specular, 1};
      glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
      glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, s);
    }
    // Records which model last set the state; the check at the top of this block compares against
    // it.
    ZvModelOBJLastRender = this;
    ZvModelOBJLastTransparent = transparent;
  }
  // The tint is applied on every call, even when the rest of the state was kept.
  if (tinted) {
    glEnable(GL_COLOR_MATERIAL);
    glColor4f(tint.x, tint.y, tint.z, tint.w);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
}

void ZvModelOBJ::renderCleanup(bool tinted) {
  // Undoes only what renderPrep changed, keyed on the same fields, so the next model starts from
  // textured, emission-free, opaque state.
  if (textureName == 0) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
  }
  if (emissionOn) {
    const float zero[4] = {0, 0, 0, 0};
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, zero);
  }
  if (specularOn) {
    const float zero[4] = {0, 0, 0, 0};
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, zero);
  }
  if (transparent) {
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
  }
  if (tinted) {
    glColor4f(0.75f, 0.75f, 0.75f, 1);
    glDisable(GL_COLOR_MATERIAL);
    glColor4f(0.75f, 0.75f, 0.75f, 1);
    glDisable(GL_BLEND);
  }
}

void ZvModelOBJ::renderModel(bool mirrored, bool tinted) {
  // Mirrored draws are skipped unless the model opts in with drawMirrored.
  if (!loaded || !visible || !meshActive || (mirrored && !drawMirrored)) return;
  if (ZvModelOBJFrameOn == -1) std::printf("ZvModelOBJFrameOn = -1, Should be incrimented each frame!\n");
  // The graphics buffers are made on the first draw, when a context is surely current.
  if (vertexBuffer == 0) {
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // Animated models get a dynamic buffer because their vertices are re-sent whenever the
    // animation settles.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>((vertexCount + 1) * sizeof(VERTEX)), vertices,
                 animationCount > 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    bufferDirty = false;
  }
  // A dirty index list is replaced with a new buffer rather than updated in place.
  if (indexBuffer == 0 || indexBufferDirty) {
    if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangleCount * 3 * sizeof(uint16_t)), triangles,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    indexBufferDirty = false;
  }
  // Buffer bookkeeping runs once per frame, however many times the model is drawn in that frame.
  if (bufferFrame != ZvModelOBJFrameOn) {
    if (animationCount <= 0) {
      useBuffer = true;
    } else {
      // The buffer is used only when renderedTime has stayed the same since the last frame. If it
      // still differs from two frames ago, the animation has just stopped, so the buffer is
      // refreshed and this frame draws from memory. For example, times 1, 2, 2 trigger an upload,
      // and 2, 2, 2 then use the buffer.
      useBuffer = std::fabs(renderedTime2 - renderedTime) < 0.001f;
      if (useBuffer && std::fabs(renderedTime3 - renderedTime) > 0.001f) {
        bufferDirty = true;
        useBuffer = false;
      }
    }
    // Static models never set bufferDirty here, so their one upload is the one made at creation.
    if (bufferDirty) {
      bufferDirty = false;
      glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>((vertexCount + 1) * sizeof(VERTEX)), vertices);
      glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    renderedTime3 = renderedTime2;
    renderedTime2 = renderedTime;
    bufferFrame = ZvModelOBJFrameOn;
  }
  glPushMatrix();
  renderPrep(tinted);
  // Texture coordinates are stored as shorts, and the texture matrix scales them by 1/256, so a
  // stored 256 maps to coordinate 1.0. The scale persists until ZvModelOBJUnscaleTextures.
  if (!TexturesScaled) {
    if (textureName >= 0) {
      glMatrixMode(GL_TEXTURE);
      glLoadIdentity();
      glScalef(0.00390625f, 0.00390625f, 1);
      glMatrixMode(GL_MODELVIEW);
    }
    TexturesScaled = true;
  }
  // A mirror transform reverses triangle winding, so the cull face chosen in renderPrep is swapped
  // to keep the same visible side.
  if (mirrored) {
    glDisable(GL_CULL_FACE);
    if (cullMode == 1) {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
    } else if (cullMode == 2) {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
    }
  }
  // From a bound buffer the pointers are offsets into it; else addresses in the vertex array.
  std::uintptr_t base = 0;
  if (useBuffer) {
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  } else {
    base = reinterpret_cast<std::uintptr_t>(vertices);
  }
  auto at = [base](std::uintptr_t offset) { return reinterpret_cast<const void*>(base + offset); };
  // The index buffer is bound even when vertices come from memory, so the null index pointer below
  // is always an offset into indexBuffer.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  glVertexPointer(3, GL_FLOAT, sizeof(VERTEX), at(0));
  // The offsets 12 and 16 are byte positions inside VERTEX: texture shorts after three floats,
  // then normal shorts.
  glTexCoordPointer(2, GL_SHORT, sizeof(VERTEX), at(12));
  glNormalPointer(GL_SHORT, sizeof(VERTEX), at(16));
  glDrawElements(GL_TRIANGLES, triangleCount * 3, GL_UNSIGNED_SHORT, nullptr);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glPopMatrix();
  renderCleanup(tinted);
}

void ZvModelOBJ::renderCollision(bool mirrored, bool tinted) {
  // Collision geometry is drawn only when shown, enabled and present.
  if (!loaded || !visible || !collisionVisible || collisionOff || noCollision || !collisionTriangles) return;
  if (mirrored && !drawMirrored) return;
  static std::vector<float> random;
  static bool randomDone = false;
  glPushMatrix();
  renderPrep(tinted);
  // A mesh-derived collision shape reads positions from the model's VERTEX array with its stride.
  // Otherwise collisionCurrent holds tightly packed xyz floats.
  if (collisionFromMesh) {
    glVertexPointer(3, GL_FLOAT, sizeof(VERTEX), vertices);
  } else {
    glVertexPointer(3, GL_FLOAT, 0, collisionCurrent);
  }
  glTexCoordPointer(2, GL_SHORT, sizeof(VERTEX), reinterpret_cast<const char*>(vertices) + 12);
  // The table is filled once and shared by every model, so all collision views get the same
  // pseudo-random normals.
  if (!randomDone) {
    random.resize(300000);
    for (float& r : random) r = ZvRandPN();
    randomDone = true;
  }
  // Random normals (stride 4 bytes over the float table) shade neighbouring triangles apart; the
  // table covers at most 600,000 vertices, far more than a model holds.
  glNormalPointer(GL_SHORT, 4, random.data());
  glEnableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisable(GL_BLEND);
  glEnable(GL_NORMALIZE);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_COLOR_MATERIAL);
  glEnable(GL_LIGHTING);
  glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
  // The element buffer is unbound so that collisionTriangles is read as a client-memory index
  // array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glDrawElements(GL_TRIANGLES, collisionTriangleCount * 3, GL_UNSIGNED_SHORT, collisionTriangles);
  // Restores the state this method changed beyond what renderCleanup undoes.
  glEnable(GL_CULL_FACE);
  glDisableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  glDisable(GL_NORMALIZE);
  glPopMatrix();
  renderCleanup(tinted);
}

// ---------------------------------------------------------------------------------------------
// Shadow volumes

void ZvModelOBJ::setCustomShadowSource(VECTOR source) {
  customShadowSource = true;
  shadowSource = source;
}

void ZvModelOBJ::shadowPrep() {
  // Volumes are drawn with colour and depth writes off, so only the stencil changes. Front faces
  // are culled, and renderShadow switches the winding per pass to pick which side counts.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glDisable(GL_BLEND);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDepthMask(GL_FALSE);
  glEnable(GL_STENCIL_TEST);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glStencilFunc(GL_ALWAYS, 1, 0xFFFFFFFFu);
  // The volumes count in the stencil's shadow bits and leave the water's mark alone (see
  // GlStencilBits.h); the counts wrap within those bits.
  glStencilMask(stencilBits().shadow);
  // The offset pushes the volume's depth away by 10 units so that its caps do not fight with the
  // surface they start on.
  glPolygonOffset(0, 10);
  glEnableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
}

bool ZvModelOBJ::buildShadowVolume(const VECTOR& light, int pass) {
  // The count is zeroed first, so on overflow the pass draws nothing.
  shadowVolumeTriangles[pass] = 0;
  float* out = shadowVolume[pass];
  int count = 0;
  for (int t = 0; t < triangleCount; ++t) {
    // Silhouette edges are edges of a lit triangle whose neighbour across that edge is unlit or
    // absent. Each one yields a quad of two triangles.
    if (!shadowLit[t]) continue;
    for (int e = 0; e < 3; ++e) {
      const int n = shadowNeighbours[3 * t + e];
      if (n != -1 && shadowLit[n]) continue;
      if (count + 2 > kShadowVolumeCapacity) {
        // The silhouette does not fit the volume: cast no shadow rather than a broken one.
        shadowVolumeTriangles[pass] = 0;
        return false;
      }
      const VERTEX& a = vertices[triangles[3 * t + e]];
      const VERTEX& b = vertices[triangles[3 * t + (e + 1) % 3]];
      const VECTOR p = ZvVector(a.x, a.y, a.z), q = ZvVector(b.x, b.y, b.z);
      // Each edge end is pushed away from the light by INF times its offset, giving the far side
      // of the quad. The triangles p,p2,q2 and p,q2,q share the same winding.
      const VECTOR p2 = p + (p - light) * INF;
      const VECTOR q2 = q + (q - light) * INF;
      const VECTOR tri[6] = {p, p2, q2, p, q2, q};
      for (const VECTOR& v : tri) {
        *out++ = v.x;
        *out++ = v.y;
        *out++ = v.z;
      }
      // The count is in triangles, so each edge adds 2 and takes 18 floats.
      count += 2;
    }
  }
  shadowVolumeTriangles[pass] = count;
  return true;
}

void ZvModelOBJ::doShadowPass(float* light, int pass) {
  if (pass < 0 || pass > 1) return;
  // A moved light invalidates the cached volume. lastShadowSource is only updated after both
  // passes, so both see the same result.
  if (ZvDistanceSquared(lastShadowSource, ZvModelOBJShadowSource) > 0.001f) shadowCached[pass] = false;
  // Static models reuse a cached volume. Animated ones rebuild every pass, because their vertices
  // may have changed.
  if (!(animationCount == 0 && shadowCached[pass])) {
    buildShadowVolume(ZvVector(light[0], light[1], light[2]), pass);
    shadowCached[pass] = true;
  }
  // An empty or overflowed volume draws nothing.
  if (shadowVolumeTriangles[pass] == 0) return;
  glVertexPointer(3, GL_FLOAT, 0, shadowVolume[pass]);
  glDrawArrays(GL_TRIANGLES, 0, shadowVolumeTriangles[pass] * 3);
}

void ZvModelOBJ::renderShadow() {
  if (!ZvModelOBJShadow || !shadowCaster || !visible || !meshActive || !loaded || !shadowPlanes) return;
  const VECTOR saved = ZvModelOBJShadowSource;
  // The global source is replaced while this model is processed, so doShadowPass's movement check
  // sees the rotated value. It is put back at the end.
  ZvModelOBJShadowSource = ZvRotate(saved, ZvVector(0, -2 * rotation.y, 0));
  const VECTOR source = ZvModelOBJShadowSource;
  const VECTOR light = customShadowSource ? ZvRotate(shadowSource, rotation) : ZvRotate(source, ZvVector(0, rotation.y, 0));
  // Planes are recomputed only while the animation is still changing, the same test renderModel
  // uses to refresh its buffer.
  const bool animated = animationCount > 0 && std::fabs(renderedTime3 - renderedTime) > 0.001f;
  const bool moved = ZvDistanceSquared(lastShadowSource, source) > 0.001f;
  if (animated) {
    for (int t = 0; t < triangleCount; ++t) {
      const VERTEX& a = vertices[triangles[3 * t]];
      const VERTEX& b = vertices[triangles[3 * t + 1]];
      const VERTEX& c = vertices[triangles[3 * t + 2]];
      shadowPlanes[t] = ZvPlaneOfTriangle(ZvVector(a.x, a.y, a.z), ZvVector(b.x, b.y, b.z), ZvVector(c.x, c.y, c.z));
    }
  }
  if (moved || animated) {
    for (int t = 0; t < triangleCount; ++t) {
      const VECTOR4& p = shadowPlanes[t];
      // A triangle counts as lit when the light point lies on or in front of its plane. For
      // example, the plane (0,1,0,0) with the light at y=5 gives 5, which is lit.
      shadowLit[t] = p.x * light.x + p.y * light.y + p.z * light.z + p.w >= 0;
    }
  }
  glPushMatrix();
  applyPlacement();
  // The modelview is saved after placement, so it holds the transform the volumes were drawn with.
  glGetFloatv(GL_MODELVIEW_MATRIX, shadowModelview);
  float l[3] = {light.x, light.y, light.z};
  glFrontFace(static_cast<GLenum>(ZvModelOBJShadowFace1));
  // The first winding increments the stencil where the depth test fails and the second decrements
  // it. Non-zero counts inside the shadow bits mark shadowed pixels.
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR_WRAP);
  doShadowPass(l, 0);
  glFrontFace(static_cast<GLenum>(ZvModelOBJShadowFace2));
  glStencilOp(GL_KEEP, GL_KEEP, GL_DECR_WRAP);
  doShadowPass(l, 1);
  glPopMatrix();
  lastShadowSource = source;
  ZvModelOBJShadowSource = saved;
}

void ZvModelOBJ::shadowFinish() {
  // Re-enables writes to all stencil bits and restores the colour, depth, winding and texture
  // state that shadowPrep changed.
  glStencilMask(~0u);
  glFrontFace(GL_CCW);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}
