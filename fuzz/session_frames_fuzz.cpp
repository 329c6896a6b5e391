// Every handshake and routing frame a machine can receive, tried against each reader (each
// refuses a frame of another kind). An accepted frame writes back as the bytes it was read
// from, up to its last field, when its texts fit the capacity the writers keep to (longer ones
// come back cut); reading what was written gives the same frame again.
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "net/session_frames.h"

namespace detonia {
namespace {

using Bytes = std::vector<uint8_t>;
using fuzz::Require;

// Size is counted in bytes, and a text of exactly SessionTextCapacity bytes still fits.
bool Fits(const std::string& text) { return text.size() <= SessionTextCapacity; }
std::string Cut(const std::string& text) { return text.substr(0, SessionTextCapacity); }

// The written frame may be shorter than the input, since bytes after the last field are tolerated,
// but it must not be longer. The size test has to come first: taking more bytes with first() than
// the span holds is undefined behaviour.
bool IsPrefixOf(const Bytes& written, std::span<const uint8_t> input) {
  return written.size() <= input.size() && fuzz::SameBytes(written, input.first(written.size()));
}

// The writer gives back the input's leading bytes when nothing had to be cut.
void CheckWritten(const Bytes& written, std::span<const uint8_t> input, bool fits, const char* what) {
  // A frame that had to be cut or normalised may differ from its input, so for it only the
  // caller's comparison after reading back remains.
  if (fits) Require(IsPrefixOf(written, input), what);
}

// Compares players in order: ids must match exactly, names against the original as the writer cuts
// it. The size test comes first because the loop indexes both vectors with one counter.
bool SamePlayers(const std::vector<SessionPlayer>& read, const std::vector<SessionPlayer>& original) {
  if (read.size() != original.size()) return false;
  for (size_t i = 0; i < read.size(); ++i)
    if (read[i].Id != original[i].Id || read[i].Name != Cut(original[i].Name)) return false;
  return true;
}

void Challenge(std::span<const uint8_t> input) {
  const auto frame = ReadChallenge(input);
  if (!frame) return;
  // The frame is written even when the byte comparison will be skipped, because the second read
  // needs it.
  const Bytes written = WriteChallenge(*frame);
  // The password byte may be missing (read as 0) or any value (read as "wanted").
  const bool plain = input.size() > 1 + NonceSize && input[1 + NonceSize] <= 1;
  // With the byte missing, the nonce ends the input and there is nothing to compare the written
  // byte with; with a value such as 7, the frame keeps only "wanted" and the 7 is lost. Both cases
  // skip the comparison and rely on the read back.
  CheckWritten(written, input, plain, "challenge writes back");
  const auto again = ReadChallenge(written);
  Require(again && again->Nonce == frame->Nonce && again->PasswordWanted == frame->PasswordWanted,
          "challenge reads back");
}

// Two texts can be cut here, and either one being too long drops the byte comparison. Version and
// Proof must come back exactly in both cases.
void Hello(std::span<const uint8_t> input) {
  const auto frame = ReadHello(input);
  if (!frame) return;
  const Bytes written = WriteHello(*frame);
  CheckWritten(written, input, Fits(frame->Guid) && Fits(frame->Name), "hello writes back");
  const auto again = ReadHello(written);
  Require(again && again->Guid == Cut(frame->Guid) && again->Version == frame->Version &&
              again->Name == Cut(frame->Name) && again->Proof == frame->Proof,
          "hello reads back");
}

void Welcome(std::span<const uint8_t> input) {
  const auto frame = ReadWelcome(input);
  if (!frame) return;
  // The count of others has to fit one byte, and neither the player nor the host may have id 0.
  Require(frame->OwnId != 0 && frame->HostId != 0 && frame->Others.size() <= 255, "welcome is in range");
  const Bytes written = WriteWelcome(*frame);
  bool fits = Fits(frame->SessionName);
  // One name that is too long is enough to shift or change the bytes after it, so the whole frame
  // then counts as not fitting.
  for (const SessionPlayer& player : frame->Others) fits = fits && Fits(player.Name);
  CheckWritten(written, input, fits, "welcome writes back");
  const auto again = ReadWelcome(written);
  Require(again && again->OwnId == frame->OwnId && again->HostId == frame->HostId &&
              again->SessionName == Cut(frame->SessionName) && SamePlayers(again->Others, frame->Others),
          "welcome reads back");
}

void Refuse(std::span<const uint8_t> input) {
  const auto why = ReadRefuse(input);
  if (!why) return;
  const Bytes written = WriteRefuse(*why);
  CheckWritten(written, input, Fits(*why), "refuse writes back");
  // ReadRefuse returns an optional, and an empty one never equals a string, so a failed second
  // read fails this check too.
  Require(ReadRefuse(written) == Cut(*why), "refuse reads back");
}

void Added(std::span<const uint8_t> input) {
  const auto player = ReadAdded(input);
  if (!player) return;
  Require(player->Id != 0, "added names a player");
  const Bytes written = WriteAdded(*player);
  CheckWritten(written, input, Fits(player->Name), "added writes back");
  const auto again = ReadAdded(written);
  Require(again && again->Id == player->Id && again->Name == Cut(player->Name), "added reads back");
}

void Deleted(std::span<const uint8_t> input) {
  const auto id = ReadDeleted(input);
  if (!id) return;
  const Bytes written = WriteDeleted(*id);
  CheckWritten(written, input, true, "deleted writes back");
  // Both sides are optionals and id is known to hold a value, so a refused second read counts as a
  // difference.
  Require(ReadDeleted(written) == id, "deleted reads back");
}

// Stricter than the other checks: the sizes must match as well, because the message runs to the
// end of the input and leaves no trailing bytes to ignore.
void Routed(FrameKind kind, std::span<const uint8_t> input) {
  const auto frame = ReadRouted(kind, input);
  if (!frame) return;
  Require(frame->Message.size() >= MinimumBlock, "a routed message has its minimum size");
  const Bytes written = WriteRouted(kind, frame->Id, frame->Message);
  Require(fuzz::SameBytes(written, input), "a routed frame writes back whole");
}

void Discovery(std::span<const uint8_t> input) {
  if (IsDiscoveryQuery(input)) Require(IsPrefixOf(WriteDiscoveryQuery(), input), "a query is the query's bytes");
  const auto answer = ReadDiscoveryAnswer(input);
  if (!answer) return;
  Require(answer->Players >= 0 && answer->Players <= 255, "players fit a byte");
  const Bytes written = WriteDiscoveryAnswer(*answer);
  // The flag byte lies behind the Guid, so its place depends on the length that was read: a Guid
  // of 10 bytes puts it at index 4 + 1 + 10 + 3 = 18, and the input needs at least 19 bytes. The
  // size test guards the index.
  const bool plain = input.size() > 4 + 1 + answer->Guid.size() + 3 && input[4 + 1 + answer->Guid.size() + 3] <= 1;
  CheckWritten(written, input, plain && Fits(answer->Guid) && Fits(answer->SessionName), "answer writes back");
  const auto again = ReadDiscoveryAnswer(written);
  Require(again && again->Guid == Cut(answer->Guid) && again->Version == answer->Version &&
              again->Players == answer->Players && again->NeedsPassword == answer->NeedsPassword &&
              again->SessionName == Cut(answer->SessionName),
          "answer reads back");
}

}  // namespace
}  // namespace detonia

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace detonia;
  const std::span<const uint8_t> input(data, size);
  Challenge(input);
  Hello(input);
  Welcome(input);
  Refuse(input);
  Added(input);
  Deleted(input);
  // Both directions go through the same reader, so the kind passed in decides which frames it
  // takes.
  Routed(FrameToHost, input);
  Routed(FrameFromHost, input);
  Discovery(input);
  return 0;
}
