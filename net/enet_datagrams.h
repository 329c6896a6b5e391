// What an ENet datagram says before ENet reads it, for a check ENet does not tell about: a
// packet too large to take. Every datagram comes from anywhere:
// nothing is read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace detonia {

// The largest packet its commands carry or, for a fragment, the whole packet's size; 0 when it
// carries none or cannot be read (ENet would drop it too).
size_t LargestPacketIn(std::span<const uint8_t> datagram);

}  // namespace detonia
