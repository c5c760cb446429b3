#include "platform/random.h"

#include <ctime>
#include <random>

namespace plat {

namespace {

// The Mersenne twister's output is fixed by the C++ standard for a given seed,
// so seeded sequences are the same with every compiler and library.
std::mt19937& Generator() {
  static std::mt19937 generator(5489u);
  return generator;
}

}  // namespace

struct cScopedRandomSeed::State {
  std::mt19937 generator;
};

void SeedRandom(uint32_t seed) { Generator().seed(seed); }

void SeedRandomFromTime() { SeedRandom(static_cast<uint32_t>(std::time(nullptr))); }

int Rand() { return static_cast<int>(Generator()() >> 17); }

int RandBelow(int n) {
  if (n <= 0) return 0;
  return Rand() % n;
}

cScopedRandomSeed::cScopedRandomSeed(uint32_t seed) : mSaved(new State{Generator()}) { SeedRandom(seed); }

cScopedRandomSeed::~cScopedRandomSeed() {
  Generator() = mSaved->generator;
  delete mSaved;
}

}  // namespace plat
