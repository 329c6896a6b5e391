// One line per message: "TICK RECIPIENT NAME HEX" for what a machine sends, "TICK SENDER NAME
// HEX" for what it receives; the format of every trace we write.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "game/game_hooks.h"

namespace detonia {

// RECIPIENT is "all", "host" or the machine's decimal id; HEX is the bytes in lower-case hex
// separated by single spaces.
std::string TraceLine(int64_t tick, const Recipient& recipient, std::span<const uint8_t> bytes);
// WHO is the sender's decimal session id.
std::string TraceLine(int64_t tick, int32_t sender, std::span<const uint8_t> bytes);

}  // namespace detonia
