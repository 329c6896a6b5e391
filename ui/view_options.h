// The view's zoom as kept between runs: the option "zoom" ("1", "2", "3" or "fit") of
// "keys.cfg" beside "bomber.cfg", read and written through the keys file, which keeps
// everything else in it.
#pragma once

#include <string>

namespace detonia {

enum class ZoomChoice { One, Two, Three, Fit };

// The whole factor of a fixed choice; Fit has none of its own (0).
int ZoomFactor(ZoomChoice choice);

// No file, no zoom option or one that says anything else: One.
ZoomChoice LoadZoom(const std::string& directory);

// Sets the zoom option, leaving the keys and every other option as they are. False, never an
// exception, when the file cannot be written.
bool SaveZoom(const std::string& directory, ZoomChoice choice);

}  // namespace detonia
