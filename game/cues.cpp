#include "game/cues.h"

namespace detonia {

const char* CueName(Cue cue) {
  static constexpr const char* Names[CueCount] = {"boom", "put",    "die",  "take",
                                                  "appear", "build", "place"};
  const auto index = static_cast<int>(cue);
  return index >= 0 && index < CueCount ? Names[index] : "";
}

}  // namespace detonia
