// The main loop's online step, run for the tests that drive the controller against a score server.
#pragma once

#include <chrono>
#include <thread>

#include "app/controller.h"

// Runs the controller's online step until `done` holds (bounded by the web client's time-outs);
// whether it came to hold.
template <typename Done>
bool pump(app::controller& c, Done done) {
  for (int i = 0; i < 20000 && !done(); ++i) {
    c.onlineTick();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}
