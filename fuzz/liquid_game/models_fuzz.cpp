// The structure-model (OBJ text) loader on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "liquid/game/ShadowMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ShadowMesh mesh;
  std::string error;
  if (parseMesh(mesh, std::string(reinterpret_cast<const char*>(data), size), 1.0f, 2.0f, 0.5f, 1.22f, &error)) {
    // Both arrays hold three entries per face: face 2 reads slots 6, 7 and 8.
    for (int f = 0; f < mesh.faceCount; ++f) {
      for (int k = 0; k < 3; ++k) {
        if (mesh.faceVertices[3 * f + k] > mesh.vertexCount) __builtin_trap();
        const int n = mesh.neighbours[3 * f + k];
        // A neighbour is -1 or a valid face index.
        if (n < -1 || n >= mesh.faceCount) __builtin_trap();
      }
    }
    // markLitFaces runs only on a mesh whose indices passed these checks.
    markLitFaces(mesh, {0, 1000, -5});
  }
  return 0;
}
