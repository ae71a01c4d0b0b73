// The game's one seeded random source (idle animations, random praise, random choices).
#pragma once

#include <cstdint>

namespace eng {

class Random {
 public:
  static void seed(uint64_t s);
  static uint32_t next();                 // uniform 0 .. 2^31-1, like the C library rand()
  static float next01();                  // uniform [0, 1)
  static float range(float lo, float hi); // uniform [lo, hi)
  static float minus1to1();               // uniform [-1, 1)
  static int intRange(int lo, int hi);    // uniform lo .. hi inclusive
};

}  // namespace eng
