// The seven sound cues through SDL2_mixer. Without a sound device every cue is skipped and
// the game runs on.
//
// An open sound device keeps a mixing thread waking for every buffer, silence or not, which
// would be most of what the game costs on the title screen or a still map. So the device is
// open only while cues play: it closes after a quiet while and opens again for the next cue.
// Opening can take a moment, so it, converting the cues to the device's format and all mixing
// calls are made by a thread of our own that sleeps while nothing is asked of it; Play only
// hands it the cue, and a cue asked for before the device is first open plays once it is.
#pragma once

#include <QByteArray>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "game/game_hooks.h"

struct Mix_Chunk;

namespace detonia {

struct SdlLibrary;

class SoundCues {
 public:
  explicit SoundCues(std::chrono::milliseconds quietBeforeClosing = std::chrono::seconds(3));
  ~SoundCues();
  SoundCues(const SoundCues&) = delete;
  SoundCues& operator=(const SoundCues&) = delete;

  // Whether a device could be opened at start (waiting for the attempt); without one every
  // cue is skipped.
  bool Available();
  // Whether the device is open right now (it closes while all is quiet).
  bool DeviceOpen() const { return deviceOpen_; }
  // Starts the cue and returns at once; any number of copies may sound together.
  void Play(Cue cue);
  // Silences everything that sounds and every cue started while muted.
  void SetMuted(bool muted);
  // The loudness of every cue, 0..100 % (clamped), while not muted.
  void SetVolume(int percent);
  int Volume() const;
  // The level last given to the mixer's channels (0..MIX_MAX_VOLUME); -1 before the first.
  int AppliedLevel() const { return appliedLevel_; }

 private:
  struct Format {
    int Frequency = 0;
    uint16_t Encoding = 0;
    int Channels = 0;
    bool operator==(const Format&) const = default;
  };

  bool Start();
  bool OpenDevice();
  void CloseDevice();
  void LoadChunks();
  void FreeChunks();
  void Serve();

  const std::chrono::milliseconds quietBeforeClosing_;
  const SdlLibrary* sdl_ = nullptr;  // set by the sound thread before it opens anything
  std::atomic<bool> deviceOpen_ = false;
  std::atomic<int> appliedLevel_ = -1;
  Format loadedFor_;
  std::array<QByteArray, CueCount> waves_;
  std::array<Mix_Chunk*, CueCount> chunks_{};
  int channels_ = 16;

  // Shared with the sound thread.
  mutable std::mutex mutex_;
  bool started_ = false;    // the device was tried
  bool available_ = false;  // and opened
  std::condition_variable wake_;
  std::array<int, CueCount> asked_{};  // copies of each cue waiting to start
  bool muted_ = false;
  int volume_ = 100;
  bool levelChanged_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace detonia
