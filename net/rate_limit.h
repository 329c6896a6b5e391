// A token bucket: so many events a second on average, a few more in a burst, the rest refused.
// What a machine may have forwarded or shown, and what it may get wrong, is limited with it.
#pragma once

#include <algorithm>
#include <chrono>

namespace detonia {

struct RateLimit {
  using Clock = std::chrono::steady_clock;
  double PerSecond = 10;
  double Burst = 20;
  double Tokens = Burst;  // a full bucket to start with
  Clock::time_point Last{};
};

// True, taking one token, when the event may go through at `now`.
inline bool TakeToken(RateLimit& limit, RateLimit::Clock::time_point now) {
  if (limit.Last != RateLimit::Clock::time_point{}) {
    const double seconds = std::chrono::duration<double>(now - limit.Last).count();
    limit.Tokens = std::min(limit.Burst, limit.Tokens + std::max(seconds, 0.0) * limit.PerSecond);
  }
  limit.Last = now;
  if (limit.Tokens < 1) return false;
  limit.Tokens -= 1;
  return true;
}

// Chat lines one machine may have forwarded by the host, and the dedicated server's console.
inline constexpr double ChatLinesPerSecond = 10;
inline constexpr double ChatLineBurst = 20;
inline RateLimit ChatLimit() { return {ChatLinesPerSecond, ChatLineBurst, ChatLineBurst, {}}; }

// Blocks no honest client sends (a host's message, an unknown kind, another machine's input)
// that one machine may send before the host closes its connection: a few, then one now and
// then, so a slip never costs a game, and a flood is closed within a burst.
inline constexpr double StrayBlocksPerSecond = 1;
inline constexpr double StrayBlockBurst = 20;
inline RateLimit StrayLimit() { return {StrayBlocksPerSecond, StrayBlockBurst, StrayBlockBurst, {}}; }

}  // namespace detonia
