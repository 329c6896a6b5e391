/*
 * Reads raw datagram bytes with ENet's own structures and command sizes. Both checks start from
 * the header's first word, which holds the peer number and flags; the packet check then steps from
 * command to command.
 */
#include "net/enet_datagrams.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace detonia {

namespace {

// The header's length when the optional sent time is left out.
constexpr size_t ShortHeader = offsetof(ENetProtocolHeader, sentTime);

std::optional<uint16_t> HeaderWord(std::span<const uint8_t> datagram) {
  if (datagram.size() < ShortHeader) return std::nullopt;
  ENetProtocolHeader header{};
  // Copied out, since the bytes may not be aligned for the structure.
  std::memcpy(&header, datagram.data(), ShortHeader);
  return ENET_NET_TO_HOST_16(header.peerID);
}

}  // namespace

bool OpensConnection(std::span<const uint8_t> datagram) {
  const auto word = HeaderWord(datagram);
  // Flags are masked off first, so 0x8FFF still reads as peer number 0xFFF.
  return word && (*word & ENET_PROTOCOL_MAXIMUM_PEER_ID) == ENET_PROTOCOL_MAXIMUM_PEER_ID;
}

size_t LargestPacketIn(std::span<const uint8_t> datagram) {
  const auto word = HeaderWord(datagram);
  // Nobody here compresses, so ENet drops a compressed datagram unread.
  if (!word || (*word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED)) return 0;
  size_t at = (*word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : ShortHeader;
  size_t largest = 0;
  while (at + sizeof(ENetProtocolCommandHeader) <= datagram.size()) {
    const uint8_t number = datagram[at] & ENET_PROTOCOL_COMMAND_MASK;
    const size_t size = number < ENET_PROTOCOL_COMMAND_COUNT ? enet_protocol_command_size(number) : 0;
    // An unknown command or one cut short ends the walk, and what was found before it still
    // counts.
    if (size == 0 || at + size > datagram.size()) break;
    ENetProtocol command{};
    std::memcpy(&command, datagram.data() + at, size);
    size_t data = 0;
    size_t packet = 0;
    switch (number) {
      case ENET_PROTOCOL_COMMAND_SEND_RELIABLE: data = packet = ENET_NET_TO_HOST_16(command.sendReliable.dataLength); break;
      case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
        data = packet = ENET_NET_TO_HOST_16(command.sendUnreliable.dataLength);
        break;
      case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
        data = packet = ENET_NET_TO_HOST_16(command.sendUnsequenced.dataLength);
        break;
      case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
      case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
        data = ENET_NET_TO_HOST_16(command.sendFragment.dataLength);
        // A 1000-byte fragment of a 5000-byte packet counts as 5000, while the walk moves on by
        // its own 1000.
        packet = std::max<size_t>(data, ENET_NET_TO_HOST_32(command.sendFragment.totalLength));
        break;
      default: break;
    }
    largest = std::max(largest, packet);
    // A data length running past the end puts the position beyond the datagram, and the loop
    // condition stops before anything is read there.
    at += size + data;
  }
  return largest;
}

}  // namespace detonia
