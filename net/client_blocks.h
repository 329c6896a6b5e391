// What the host does with a game message a client sent it. A client has nothing to tell the
// other machines but chat; the host itself reads only input, join requests and chat.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "net/messages.h"

namespace detonia {

struct ClientBlockRoute {
  bool ToOthers = false;  // sent on: to every other machine (recipient 0) or to the one named
  bool ToHost = false;    // handed to the host's own dispatcher
  bool Stray = false;     // no honest client sends it: of a host's type, an unknown one, or
                          // input or a join request for another machine
};

// Input and join requests go to the host whether they name it or everyone (a client that has
// no area yet does not know the host's id). Chat to the sender itself goes nowhere.
ClientBlockRoute RouteClientBlock(uint8_t type, int32_t recipient, int32_t sender, int32_t hostId);

// A chat line as the host passes it on: naming the machine it came from, whatever its own name
// field said, and no longer than a chat line. An honest line comes out byte for byte as it went
// in. Nothing for a block that does not read as a chat line.
std::optional<MessageBytes> ChatFromMachine(std::span<const uint8_t> block, std::string_view machineName);

}  // namespace detonia
