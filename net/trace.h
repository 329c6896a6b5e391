// One line per message sent: "TICK RECIPIENT NAME HEX", the format of every trace we write.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "game/game_hooks.h"

namespace detonia {

// RECIPIENT is "all", "host" or the machine's decimal id; HEX is the bytes in lower-case hex
// separated by single spaces.
std::string TraceLine(int64_t tick, const Recipient& recipient, std::span<const uint8_t> bytes);

}  // namespace detonia
