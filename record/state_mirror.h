// What a state report says that every machine of a session knows, so that the reports of a
// host and its clients can be compared.
#pragma once

#include <string>

namespace detonia {

// The report without the host's own fields (a player's bombs, range and speed, a bomb's fuse
// and owner, the bomb marks in the area) and without the rankings shown, which a latecomer
// did not see.
std::string MirroredStateReport(const std::string& report);

}  // namespace detonia
