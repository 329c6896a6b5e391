// Recorded matches. Any text parses into a match or into errors; a short match is also
// played, so whatever a match can ask of the game (maps in hex, names, keys, settings, player
// commands at any tick) runs under the sanitizers. Paths lead nowhere, so no file is read.
#include <sstream>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "net/match.h"

namespace {
// Long enough for bombs to go off (a fuse is 5 steps of 5 ticks) and a round to end.
constexpr int64_t PlayedTicks = 400;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace detonia;
  using fuzz::Require;
  const MatchParse parsed = ParseMatch({reinterpret_cast<const char*>(data), size}, "/nonexistent/detonia-fuzz");
  Require(parsed.Parsed.has_value() != !parsed.Errors.empty(), "a match or errors, never both");
  if (!parsed.Parsed || parsed.Parsed->Ticks > PlayedTicks) return 0;
  Match match = *parsed.Parsed;
  if (!match.Seed) match.Seed = 1;  // not the clock: a crash must replay
  std::ostringstream trace;
  const MatchOutcome outcome = RunMatch(match, &trace);
  FormatStateReport(outcome, true);
  return 0;
}
