// Time for the golf game: a monotonic clock for frames and animation, and the wall clock for seeds
// and dates. The game asks a Clock instead of the system so headless rounds can run on a fixed one.
#pragma once

#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double seconds() const = 0;            // monotonic seconds, arbitrary origin
  virtual std::int64_t wallSeconds() const = 0;  // seconds since the epoch (seeds, dates)
};

// The machine's clocks: steady_clock for seconds(), the system clock for wallSeconds().
class SystemClock final : public Clock {
 public:
  double seconds() const override;
  std::int64_t wallSeconds() const override;
};

// A clock that only moves when told to: tests and seeded headless rounds.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(std::int64_t wall = 1700000000, double t = 0.0);
  double seconds() const override { return t_; }
  std::int64_t wallSeconds() const override { return wall_; }
  // Moves both clocks forward by s seconds (the wall clock by whole seconds crossed).
  void advance(double s);
  void setWall(std::int64_t w) { wall_ = w; }

 private:
  std::int64_t wall_;
  double t_;
  double wallFraction_ = 0.0;
};

}  // namespace platform
