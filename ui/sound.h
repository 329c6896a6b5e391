// The seven sound cues through SDL2_mixer. Without a sound device every cue is skipped and
// the game runs on.
#pragma once

#include <array>

#include "game/game_hooks.h"

struct Mix_Chunk;

namespace detonia {

class SoundCues {
 public:
  SoundCues();
  ~SoundCues();
  SoundCues(const SoundCues&) = delete;
  SoundCues& operator=(const SoundCues&) = delete;

  bool Available() const { return open_; }
  // Starts the cue and returns at once; any number of copies may sound together.
  void Play(Cue cue);
  // Silences everything that sounds and every cue started while muted.
  void SetMuted(bool muted);

 private:
  bool open_ = false;
  bool muted_ = false;
  int channels_ = 16;
  std::array<Mix_Chunk*, CueCount> chunks_{};
};

}  // namespace detonia
