// A small seedable uniform generator (PCG32), the same sequence on every machine.
#pragma once

#include <cstdint>

namespace detonia {

class Random {
 public:
  explicit Random(uint64_t seed = 0) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t Next();
  // Uniform in lo..hi, both included; lo when hi < lo.
  int32_t Between(int32_t lo, int32_t hi);
  // Where the sequence stands, to go on from there later (a recording of a round keeps it).
  uint64_t Position() const { return state_; }
  void Resume(uint64_t position) { state_ = position; }

 private:
  uint64_t state_ = 0;
};

uint64_t SeedFromClock();

}  // namespace detonia
