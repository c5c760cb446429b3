// The game's one source of randomness. Every random choice of the game (turns,
// random walks, talk choices, ...) draws from this generator, so a test that
// seeds it sees the same choices on every run and every machine.
#pragma once

#include <cstdint>

namespace plat {

// The largest value Rand() returns (the classic 15-bit range).
constexpr int kRandMax = 32767;

// Restarts the sequence from `seed`; the same seed gives the same sequence.
void SeedRandom(uint32_t seed);
// Seeds from the calendar time (the program does this once at start).
void SeedRandomFromTime();
// The next value in 0 .. kRandMax.
int Rand();
// The next value in 0 .. n - 1; 0 (and no draw) when n <= 0.
int RandBelow(int n);

// Seeds the generator for the lifetime of the object and restores the state it
// had before, so one test's seed does not leak into the next.
class cScopedRandomSeed {
 public:
  explicit cScopedRandomSeed(uint32_t seed);
  ~cScopedRandomSeed();
  cScopedRandomSeed(const cScopedRandomSeed&) = delete;
  cScopedRandomSeed& operator=(const cScopedRandomSeed&) = delete;

 private:
  struct State;
  State* mSaved;
};

}  // namespace plat
