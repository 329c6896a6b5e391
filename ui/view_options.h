// The view's zoom as kept between runs: one line "zoom 1", "zoom 2", "zoom 3" or "zoom fit" in
// "keys.cfg" beside "bomber.cfg". Every other line of that file belongs to someone else and
// is written back exactly as read. Standard library only.
#pragma once

#include <string>

namespace detonia {

enum class ZoomChoice { One, Two, Three, Fit };

// The whole factor of a fixed choice; Fit has none of its own (0).
int ZoomFactor(ZoomChoice choice);

// Reads the zoom line of "keys.cfg" in the directory. No file, no zoom line, a line that
// says anything else, or a file that cannot be read: One.
ZoomChoice LoadZoom(const std::string& directory);

// Replaces the zoom line (or adds one at the end), leaving every other line as it was.
// Returns false, never throws, when the file cannot be read whole or written; the file
// is then left as it was.
bool SaveZoom(const std::string& directory, ZoomChoice choice);

}  // namespace detonia
