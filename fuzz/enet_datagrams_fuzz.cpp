// What the host reads of an ENet datagram before ENet does: any bytes from anywhere. Nothing is
// read past the datagram's end (the sanitizers watch), and the answers agree with each other.
#include <span>

#include "fuzz/fuzz_check.h"
#include "net/enet_datagrams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace detonia;
  const std::span<const uint8_t> datagram(data, size);
  const bool opens = OpensConnection(datagram);
  const size_t largest = LargestPacketIn(datagram);
  fuzz::Require(size >= 2 || (!opens && largest == 0), "a datagram without a header says nothing");
  return 0;
}
