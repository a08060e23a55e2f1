#pragma once

namespace courserender {

// The GL state every course frame starts from and no pass changes for good: texturing and the
// depth test on, smooth shading, the lamp (light 1) lit, sphere mapping set up for the reflective
// passes, and the clear values (the clear alpha differs between the round and the fly-by).
// The view's renderer and the course test kit both start from it, so a picture test draws with
// the state the game draws with.
void applyFixedState(float clearAlpha);

}  // namespace courserender
