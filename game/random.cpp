/*
 * Steps a 64-bit state by multiply and add, and scrambles the state from before the step into each
 * 32-bit draw. Equal seeds therefore give equal sequences.
 */
#include "game/random.h"

#include <chrono>

namespace detonia {

namespace {
constexpr uint64_t Multiplier = 6364136223846793005ULL;
constexpr uint64_t Increment = 1442695040888963407ULL;
}  // namespace

void Random::Seed(uint64_t seed) {
  state_ = 0;
  Next();
  state_ += seed;
  Next();
}

uint32_t Random::Next() {
  const uint64_t old = state_;
  state_ = old * Multiplier + Increment;
  const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int32_t Random::Between(int32_t lo, int32_t hi) {
  if (hi <= lo) return lo;
  // Counted in 64 bits, since the full int32 range holds 2^32 values. For 1..6 the span is 6 and
  // the limit 4294967292, so the top four draws are repeated; a draw of 8 gives 3.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  // Rejection keeps every value equally likely.
  const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t draw;
  do {
    draw = Next();
  } while (draw >= limit);
  return static_cast<int32_t>(lo + static_cast<int64_t>(draw % span));
}

uint64_t SeedFromClock() {
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
         static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace detonia
