// The game's seeded random source: PCG32 (XSH-RR), identical on every machine for a seed.
#include "engine/random.h"

namespace eng {
namespace {

constexpr uint64_t kMul = 6364136223846793005ULL;
constexpr uint64_t kInc = 1442695040888963407ULL;  // odd stream constant
uint64_t g_state = 0;

uint32_t pcg32() {
  uint64_t old = g_state;
  g_state = old * kMul + kInc;
  uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = uint32_t(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

struct DefaultSeed {
  DefaultSeed() { Random::seed(1); }
} g_defaultSeed;

}  // namespace

void Random::seed(uint64_t s) {
  g_state = 0;
  pcg32();
  g_state += s;
  pcg32();
}

uint32_t Random::next() { return pcg32() >> 1; }

float Random::next01() {
  // 24 bits: every value is exact in a float, so the result stays below 1.
  return float(pcg32() >> 8) * (1.0f / 16777216.0f);
}

float Random::range(float lo, float hi) {
  float v = lo + (hi - lo) * next01();
  // Rounding can land on hi for wide ranges; keep the interval half open.
  if (hi > lo && v >= hi) v = lo;
  return v;
}

float Random::minus1to1() { return range(-1.0f, 1.0f); }

int Random::intRange(int lo, int hi) {
  if (hi < lo) {
    int t = lo;
    lo = hi;
    hi = t;
  }
  uint64_t span = uint64_t(int64_t(hi) - int64_t(lo)) + 1;
  return int(int64_t(lo) + int64_t(uint64_t(pcg32()) % span));
}

}  // namespace eng
