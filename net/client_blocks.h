// What the host does with a game message a client sent it. A client has nothing to tell the
// other machines but chat; the host itself reads only input, join requests and chat.
#pragma once

#include <cstdint>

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

}  // namespace detonia
