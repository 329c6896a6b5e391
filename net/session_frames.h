// The session's frames on the wire, apart from any network: each has a writer that makes its
// exact bytes and a reader that checks them. The first byte of a frame says which it is;
// integers are little-endian; a text is a length byte and that many Latin-1 characters (a
// writer cuts it to SessionTextCapacity). Readers ignore bytes past the frame's last field and
// never read past the bytes given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/session.h"

namespace detonia {

enum FrameKind : uint8_t {
  FrameChallenge = 'C',  // host to a new connection: nonce, password wanted
  FrameHello = 'H',      // answer: game, version, name, proof of the password
  FrameWelcome = 'W',    // host: your id, the host's id, session name, the players so far
  FrameRefuse = 'R',     // host: why not; the connection ends
  FrameAdded = 'A',      // host: a machine joined
  FrameDeleted = 'D',    // host: a machine left
  FrameToHost = 'M',     // client: recipient id, then the message
  FrameFromHost = 'G',   // host: sender id, then the message
};

// No frame is larger: a block and its header, with room to spare. A transport takes nothing
// larger off the wire.
inline constexpr size_t MaximumFrame = MaximumBlock + 16;

inline constexpr size_t NonceSize = 16;
inline constexpr size_t ProofSize = 32;  // an HMAC-SHA-256

struct ChallengeFrame {
  std::array<uint8_t, NonceSize> Nonce{};
  bool PasswordWanted = false;  // optional on the wire: a missing byte reads as false
};

struct HelloFrame {
  std::string Guid;
  uint16_t Version = 0;
  std::string Name;
  std::array<uint8_t, ProofSize> Proof{};
};

// Ids are never 0: a welcome naming 0 is refused.
struct WelcomeFrame {
  int32_t OwnId = 0;
  int32_t HostId = 0;
  std::string SessionName;
  std::vector<SessionPlayer> Others;  // at most 255
};

// A game message on its way to the host (the recipient's id) or from it (the sender's id).
struct RoutedFrame {
  int32_t Id = 0;
  std::span<const uint8_t> Message;  // MinimumBlock bytes or more; a view into the frame read
};

struct DiscoveryAnswer {
  std::string Guid;
  uint16_t Version = 0;
  int Players = 0;
  bool NeedsPassword = false;
  std::string SessionName;
};

std::vector<uint8_t> WriteChallenge(const ChallengeFrame& frame);
std::vector<uint8_t> WriteHello(const HelloFrame& frame);
std::vector<uint8_t> WriteWelcome(const WelcomeFrame& frame);
std::vector<uint8_t> WriteRefuse(const std::string& why);
std::vector<uint8_t> WriteAdded(const SessionPlayer& player);
std::vector<uint8_t> WriteDeleted(int32_t id);
std::vector<uint8_t> WriteRouted(FrameKind kind, int32_t id, std::span<const uint8_t> message);
std::vector<uint8_t> WriteDiscoveryQuery();
std::vector<uint8_t> WriteDiscoveryAnswer(const DiscoveryAnswer& answer);

// Each reader takes the whole frame, its kind byte included, and gives nothing for another
// kind or for bytes too short for the fields.
std::optional<ChallengeFrame> ReadChallenge(std::span<const uint8_t> data);
std::optional<HelloFrame> ReadHello(std::span<const uint8_t> data);
std::optional<WelcomeFrame> ReadWelcome(std::span<const uint8_t> data);
std::optional<std::string> ReadRefuse(std::span<const uint8_t> data);
std::optional<SessionPlayer> ReadAdded(std::span<const uint8_t> data);  // id 0 refused
std::optional<int32_t> ReadDeleted(std::span<const uint8_t> data);
// FrameToHost or FrameFromHost, as `kind` says.
std::optional<RoutedFrame> ReadRouted(FrameKind kind, std::span<const uint8_t> data);
bool IsDiscoveryQuery(std::span<const uint8_t> data);  // for this game, whatever its version
std::optional<DiscoveryAnswer> ReadDiscoveryAnswer(std::span<const uint8_t> data);

}  // namespace detonia
