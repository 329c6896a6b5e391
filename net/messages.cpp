#include "net/messages.h"

namespace detonia {

MessageBytes EncodeMessage(const Message&) { return {}; }

}  // namespace detonia
