#include "net/client_blocks.h"

#include "game/message_records.h"

namespace detonia {

ClientBlockRoute RouteClientBlock(uint8_t type, int32_t recipient, int32_t sender, int32_t hostId) {
  ClientBlockRoute route;
  const bool toHost = recipient == 0 || recipient == hostId;
  switch (MessageType(type)) {
    case MessageType::Chat:
      route.ToHost = toHost;
      route.ToOthers = recipient != hostId && recipient != sender;
      break;
    case MessageType::Input:
    case MessageType::JoinRequest:
      route.ToHost = toHost;
      route.Stray = !toHost;
      break;
    default: route.Stray = true; break;
  }
  return route;
}

}  // namespace detonia
