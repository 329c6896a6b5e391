#include "ui/sound.h"

#include "ui/sdl_library.h"

#include <QFile>

#include <algorithm>
#include <utility>

namespace detonia {

namespace {
constexpr int Frequency = 44100;
constexpr int BufferSamples = 1024;
// A device that closes while a long cue still sounds waits this much more.
constexpr auto StillSounding = std::chrono::milliseconds(500);
}  // namespace

SoundCues::SoundCues(std::chrono::milliseconds quietBeforeClosing) : quietBeforeClosing_(quietBeforeClosing) {
  thread_ = std::thread([this] {
    Serve();
    // SDL keeps its error text and such per thread; only its own threads free theirs.
    if (sdl_) sdl_->SDL_TLSCleanup();
  });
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
  std::lock_guard lock(SdlSubsystems());
  sdl_->SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundCues::Available() {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return started_; });
  return available_;
}

// On the sound thread: opening SDL and the device and converting the cues take a while, and
// the window does not wait for them.
bool SoundCues::Start() {
  sdl_ = Sdl();
  if (!sdl_) return false;
  {
    std::lock_guard lock(SdlSubsystems());
    sdl_->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl_->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  }
  if (!OpenDevice()) {
    std::lock_guard lock(SdlSubsystems());
    sdl_->SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
    levelChanged_ = true;
  }
  wake_.notify_one();
}

void SoundCues::SetVolume(int percent) {
  percent = std::clamp(percent, 0, 100);
  {
    std::lock_guard lock(mutex_);
    if (volume_ == percent) return;
    volume_ = percent;
    levelChanged_ = true;
  }
  wake_.notify_one();
}

int SoundCues::Volume() const {
  std::lock_guard lock(mutex_);
  return volume_;
}

bool SoundCues::OpenDevice() {
  if (sdl_->Mix_OpenAudio(Frequency, AUDIO_S16SYS, 2, BufferSamples) != 0) return false;
  sdl_->Mix_AllocateChannels(channels_);
  deviceOpen_ = true;
  return true;
}

void SoundCues::CloseDevice() {
  if (!deviceOpen_) return;
  sdl_->Mix_HaltChannel(-1);
  sdl_->Mix_CloseAudio();
  deviceOpen_ = false;
}

// The chunks hold their sound converted to the device's format; a device opened again with
// another format gets them converted anew.
void SoundCues::LoadChunks() {
  Format format;
  sdl_->Mix_QuerySpec(&format.Frequency, &format.Encoding, &format.Channels);
  if (format == loadedFor_) return;
  FreeChunks();
  for (int i = 0; i < CueCount; ++i) {
    const QByteArray& bytes = waves_[i];
    if (bytes.isEmpty()) continue;
    chunks_[i] = sdl_->Mix_LoadWAV_RW(sdl_->SDL_RWFromConstMem(bytes.constData(), static_cast<int>(bytes.size())), 1);
  }
  loadedFor_ = format;
}

void SoundCues::FreeChunks() {
  for (Mix_Chunk*& chunk : chunks_) {
    if (chunk) sdl_->Mix_FreeChunk(chunk);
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
      if (stopping_ || levelChanged_) return true;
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
    const int level = muted_ ? 0 : volume_ * MIX_MAX_VOLUME / 100;
    bool setLevel = std::exchange(levelChanged_, false);
    lock.unlock();

    bool anyCue = false;
    for (int copies : toPlay) anyCue = anyCue || copies > 0;
    if (anyCue && !deviceOpen_ && OpenDevice()) {
      LoadChunks();
      setLevel = true;  // a new device starts at full volume
    }
    if (deviceOpen_) {
      if (setLevel) {
        sdl_->Mix_Volume(-1, level);
        appliedLevel_ = level;
      }
      for (size_t i = 0; i < toPlay.size(); ++i)
        for (int copy = 0; copy < toPlay[i] && chunks_[i]; ++copy) {
          if (sdl_->Mix_PlayChannelTimed(-1, chunks_[i], 0, -1) >= 0) continue;
          // Every channel is busy: make room for more copies rather than dropping the cue.
          channels_ *= 2;
          sdl_->Mix_AllocateChannels(channels_);
          sdl_->Mix_Volume(-1, level);  // the new channels start at full volume
          sdl_->Mix_PlayChannelTimed(-1, chunks_[i], 0, -1);
        }
      const auto now = Clock::now();
      if (anyCue) closeAt = now + quietBeforeClosing_;
      if (now >= closeAt) {
        if (sdl_->Mix_Playing(-1) > 0)
          closeAt = now + StillSounding;
        else
          CloseDevice();
      }
    }
    lock.lock();
  }
}

}  // namespace detonia
