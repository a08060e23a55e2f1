#include "liquid/game/Threads.h"

#include <atomic>
#include <thread>

namespace {

std::atomic<Gameplay*> sharedGame{nullptr};
std::thread worker;

std::atomic_ref<bool> busyFlag(Gameplay& g) { return std::atomic_ref<bool>(g.physicsBusy); }

}  // namespace

bool physicsBusy(const Gameplay& game) {
  return std::atomic_ref<bool>(const_cast<Gameplay&>(game).physicsBusy).load(std::memory_order_acquire);
}

void Thread::join() {
  if (worker.joinable()) worker.join();
}

void Thread::startPhysicsThread(Gameplay* game) {
  join();
  sharedGame.store(game);
  // Busy is raised before the worker exists, so the caller's wait can never miss the step.
  busyFlag(*game).store(true, std::memory_order_release);
  worker = std::thread(&Thread::completePhysicsThread);
}

void Thread::completePhysicsThread() {
  Gameplay* g = sharedGame.load();
  if (g == nullptr) return;
  busyFlag(*g).store(true, std::memory_order_release);
  int n = g->substeps;
  if (n > 0) {
    const float dt = static_cast<float>((1.0 / 60.0) / n);
    for (int i = 0; i < n; n = g->substeps, ++i) {
      g->lastSubstep = i == n - 1;
      cpSpaceStep(g->space, dt);
    }
  }
  // Everything the step wrote is visible to the thread that sees the flag clear.
  busyFlag(*g).store(false, std::memory_order_release);
}

void Thread::startGraphicsThread(Gameplay* game) {
  join();
  sharedGame.store(game);
  worker = std::thread(&Thread::completeGraphicsThread);
}

void Thread::completeGraphicsThread() {}

void startPhysicsThread(Gameplay* game) { Thread::startPhysicsThread(game); }
void startGraphicsThread(Gameplay* game) { Thread::startGraphicsThread(game); }
