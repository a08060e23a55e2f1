// The optional physics worker: steps the space's sub-steps of one frame on a worker thread while
// the main thread draws. Nothing in the game switches it on (Gameplay::threadedPhysics stays
// false); when used, the main thread touches the world only after physicsBusy is clear again.
#pragma once

#include "liquid/core/Gameplay.h"

class Thread {
 public:
  // Stores the game and starts a worker running completePhysicsThread; returns at once.
  static void startPhysicsThread(Gameplay* game);
  // The worker body: physicsBusy set, N sub-steps of (1/60)/N, lastSubstep on the last, cleared.
  static void completePhysicsThread();
  // The graphics worker of the same shape does nothing.
  static void startGraphicsThread(Gameplay* game);
  static void completeGraphicsThread();
  // Waits until the running worker (if any) has finished.
  static void join();
};

void startPhysicsThread(Gameplay* game);
void startGraphicsThread(Gameplay* game);
// True while a worker steps the world (read with acquire ordering).
bool physicsBusy(const Gameplay& game);
