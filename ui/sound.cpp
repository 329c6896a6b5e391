#include "ui/sound.h"

#include <QFile>
#include <SDL.h>
#include <SDL_mixer.h>

#include <utility>

namespace detonia {

namespace {
constexpr int Frequency = 44100;
constexpr int BufferSamples = 1024;
// A device that closes while a long cue still sounds waits this much more.
constexpr auto StillSounding = std::chrono::milliseconds(500);
}  // namespace

SoundCues::SoundCues(std::chrono::milliseconds quietBeforeClosing) : quietBeforeClosing_(quietBeforeClosing) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  thread_ = std::thread([this] { Serve(); });
}

SoundCues::~SoundCues() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
  if (!available_) return;
  CloseDevice();
  FreeChunks();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundCues::Available() {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return started_; });
  return available_;
}

// On the sound thread: opening the device and converting the cues take a while, and the
// window does not wait for them.
bool SoundCues::Start() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (!OpenDevice()) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  for (int i = 0; i < CueCount; ++i) {
    QFile file(QString(":/assets/%1.wav").arg(CueName(static_cast<Cue>(i))));
    if (file.open(QIODevice::ReadOnly)) waves_[i] = file.readAll();
  }
  LoadChunks();
  return true;
}

void SoundCues::Play(Cue cue) {
  const auto index = static_cast<size_t>(cue);
  if (index >= asked_.size()) return;
  {
    std::lock_guard lock(mutex_);
    // Asked while the device is still being opened, it plays as soon as it is.
    if (muted_ || (started_ && !available_)) return;
    ++asked_[index];
  }
  wake_.notify_one();
}

void SoundCues::SetMuted(bool muted) {
  {
    std::lock_guard lock(mutex_);
    if ((started_ && !available_) || muted_ == muted) return;
    muted_ = muted;
    mutedChanged_ = true;
  }
  wake_.notify_one();
}

bool SoundCues::OpenDevice() {
  if (Mix_OpenAudio(Frequency, AUDIO_S16SYS, 2, BufferSamples) != 0) return false;
  Mix_AllocateChannels(channels_);
  deviceOpen_ = true;
  return true;
}

void SoundCues::CloseDevice() {
  if (!deviceOpen_) return;
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  deviceOpen_ = false;
}

// The chunks hold their sound converted to the device's format; a device opened again with
// another format gets them converted anew.
void SoundCues::LoadChunks() {
  Format format;
  Mix_QuerySpec(&format.Frequency, &format.Encoding, &format.Channels);
  if (format == loadedFor_) return;
  FreeChunks();
  for (int i = 0; i < CueCount; ++i) {
    const QByteArray& bytes = waves_[i];
    if (bytes.isEmpty()) continue;
    chunks_[i] = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.constData(), static_cast<int>(bytes.size())), 1);
  }
  loadedFor_ = format;
}

void SoundCues::FreeChunks() {
  for (Mix_Chunk*& chunk : chunks_) {
    if (chunk) Mix_FreeChunk(chunk);
    chunk = nullptr;
  }
  loadedFor_ = {};
}

// The sound thread: every mixing call is made here, so opening and closing never race a cue.
void SoundCues::Serve() {
  using Clock = std::chrono::steady_clock;
  const bool available = Start();
  auto closeAt = Clock::now() + quietBeforeClosing_;
  std::unique_lock lock(mutex_);
  available_ = available;
  started_ = true;
  wake_.notify_all();
  if (!available_) {
    asked_ = {};
    return;
  }
  for (;;) {
    const auto asked = [this] {
      if (stopping_ || mutedChanged_) return true;
      for (int copies : asked_)
        if (copies > 0) return true;
      return false;
    };
    if (deviceOpen_)
      wake_.wait_until(lock, closeAt, asked);
    else
      wake_.wait(lock, asked);
    if (stopping_) return;
    const std::array<int, CueCount> toPlay = asked_;
    asked_ = {};
    const bool muted = muted_;
    bool setVolume = std::exchange(mutedChanged_, false);
    lock.unlock();

    bool anyCue = false;
    for (int copies : toPlay) anyCue = anyCue || copies > 0;
    if (anyCue && !deviceOpen_ && OpenDevice()) {
      LoadChunks();
      setVolume = muted;  // a new device starts at full volume
    }
    if (deviceOpen_) {
      if (setVolume) Mix_Volume(-1, muted ? 0 : MIX_MAX_VOLUME);
      for (size_t i = 0; i < toPlay.size(); ++i)
        for (int copy = 0; copy < toPlay[i] && chunks_[i]; ++copy) {
          if (Mix_PlayChannel(-1, chunks_[i], 0) >= 0) continue;
          // Every channel is busy: make room for more copies rather than dropping the cue.
          channels_ *= 2;
          Mix_AllocateChannels(channels_);
          Mix_PlayChannel(-1, chunks_[i], 0);
        }
      const auto now = Clock::now();
      if (anyCue) closeAt = now + quietBeforeClosing_;
      if (now >= closeAt) {
        if (Mix_Playing(-1) > 0)
          closeAt = now + StillSounding;
        else
          CloseDevice();
      }
    }
    lock.lock();
  }
}

}  // namespace detonia
