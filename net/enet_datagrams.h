// What an ENet datagram says before ENet reads it, for the checks ENet does not tell about: a
// connection it cannot take, a packet too large to take. Every datagram comes from anywhere:
// nothing is read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace detonia {

// It asks for a new connection (it names no peer yet).
bool OpensConnection(std::span<const uint8_t> datagram);

// The largest packet its commands carry or, for a fragment, the whole packet's size; 0 when it
// carries none or cannot be read (ENet would drop it too).
size_t LargestPacketIn(std::span<const uint8_t> datagram);

}  // namespace detonia
