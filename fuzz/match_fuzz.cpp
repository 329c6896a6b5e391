// Recorded matches. Any text parses into a match or into errors; a short match is also
// played, so whatever a match can ask of the game (maps in hex, names, keys, settings, player
// commands at any tick, a round's saved state) runs under the sanitizers. Paths lead nowhere,
// so no file is read. A recording's end line is written again over whatever its body became:
// anyone can make that checksum, and no mutation would get past it otherwise.
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "record/match.h"
#include "net/sha256.h"

namespace {
// Long enough for bombs to go off (a fuse is 5 steps of 5 ticks) and a round to end.
constexpr int64_t PlayedTicks = 400;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace detonia;
  using fuzz::Require;
  std::string text(reinterpret_cast<const char*>(data), size);
  if (const size_t end = text.rfind("\nend "); text.starts_with("detonia-replay") && end != std::string::npos) {
    text.resize(end + 1);
    text += "end " + DigestHex(Sha256(BytesOf(text))) + "\n";
  }
  const MatchParse parsed = ParseMatch(text, "/nonexistent/detonia-fuzz");
  Require(parsed.Parsed.has_value() != !parsed.Errors.empty(), "a match or errors, never both");
  if (!parsed.Parsed || parsed.Parsed->Ticks > PlayedTicks) return 0;
  Match match = *parsed.Parsed;
  if (!match.Seed) match.Seed = 1;  // not the clock: a crash must replay
  std::ostringstream trace;
  const MatchOutcome outcome = RunMatch(match, &trace);
  FormatStateReport(outcome, true);
  return 0;
}
