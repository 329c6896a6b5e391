#include "net/messages.h"

namespace detonia {

MessageBytes EncodeMessage(const Message&) { return {}; }
std::string_view MessageName(uint8_t) { return "unknown"; }

}  // namespace detonia
