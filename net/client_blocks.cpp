/*
 * Decides by type and recipient alone where a client's block goes, and separately rebuilds a chat
 * line under the name the host knows the machine by.
 */
#include "net/client_blocks.h"

#include <variant>

namespace detonia {

ClientBlockRoute RouteClientBlock(uint8_t type, int32_t recipient, int32_t sender, int32_t hostId) {
  ClientBlockRoute route;
  const bool toHost = recipient == 0 || recipient == hostId;
  switch (MessageType(type)) {
    case MessageType::Chat:
      route.ToHost = toHost;
      // With host 1 and sender 2, recipient 0 sets both flags, 3 sets just ToOthers and 1 just
      // ToHost.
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

std::optional<MessageBytes> ChatFromMachine(std::span<const uint8_t> block, std::string_view machineName) {
  DecodeResult decoded = DecodeMessage(block);
  MsgChat* chat = decoded.Valid ? std::get_if<MsgChat>(&decoded.Decoded) : nullptr;
  if (!chat) return std::nullopt;
  chat->Sender.Assign(machineName);
  return EncodeMessage(*chat);
}

}  // namespace detonia
