/*
 * Measures time from one fixed origin and hands out either the installed clock or the steady one.
 * Installed clocks are not owned, so they must outlive their use.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace plat {

namespace {

using Steady = std::chrono::steady_clock;

Steady::time_point Origin() {
  static const Steady::time_point origin = Steady::now();
  return origin;
}

// Taken at static initialisation so readings count from program start.
[[maybe_unused]] const Steady::time_point gOriginAtStart = Origin();

cSteadyClock gSteadyClock;
iClock* gClock = nullptr;

}  // namespace

double cSteadyClock::Milliseconds() const {
  return std::chrono::duration<double, std::milli>(Steady::now() - Origin()).count();
}

void cSteadyClock::Sleep(double ms) {
  if (ms > 0.0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

iClock& GetClock() { return gClock ? *gClock : gSteadyClock; }

void SetClock(iClock* clock) { gClock = clock; }

// Scopes nest: each remembers the clock it replaced, so they must end in reverse order.
cScopedClock::cScopedClock(iClock* clock) : mPrevious(gClock) { gClock = clock; }

cScopedClock::~cScopedClock() { gClock = mPrevious; }

}  // namespace plat
