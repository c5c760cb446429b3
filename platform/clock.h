// The program's monotonic clock. Everything that measures time (the frame
// timer, the process queue, the frame limiter) reads it through GetClock(), so
// tests can install a fake clock and step time by hand.
#pragma once

namespace plat {

class iClock {
 public:
  virtual ~iClock() = default;
  // Milliseconds since an arbitrary fixed start; never goes backwards.
  virtual double Milliseconds() const = 0;
  // Waits about `ms` milliseconds. A fake clock advances its time instead.
  virtual void Sleep(double ms) = 0;
};

// std::chrono::steady_clock, counted from the first use of this clock.
class cSteadyClock final : public iClock {
 public:
  double Milliseconds() const override;
  void Sleep(double ms) override;
};

// A clock that only moves when told to.
class cFakeClock final : public iClock {
 public:
  explicit cFakeClock(double startMs = 0.0) : mNow(startMs) {}
  double Milliseconds() const override { return mNow; }
  void Sleep(double ms) override {
    if (ms > 0.0) mNow += ms;
  }
  void Set(double ms) { mNow = ms; }
  void Advance(double ms) { mNow += ms; }

 private:
  double mNow;
};

// The clock in use: the steady clock unless SetClock installed another.
iClock& GetClock();
// Installs `clock` (not owned); null goes back to the steady clock.
void SetClock(iClock* clock);

// Installs a clock for the lifetime of this object and restores the previous one.
class cScopedClock {
 public:
  explicit cScopedClock(iClock* clock);
  ~cScopedClock();
  cScopedClock(const cScopedClock&) = delete;
  cScopedClock& operator=(const cScopedClock&) = delete;

 private:
  iClock* mPrevious;
};

}  // namespace plat
