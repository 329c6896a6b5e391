#include "ui/sound.h"

#include <QFile>
#include <SDL.h>
#include <SDL_mixer.h>

namespace detonia {

SoundCues::SoundCues() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  Mix_AllocateChannels(channels_);
  for (int i = 0; i < CueCount; ++i) {
    QFile file(QString(":/assets/%1.wav").arg(CueName(static_cast<Cue>(i))));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray bytes = file.readAll();
    // The chunk is converted to the device's format, so the bytes need not outlive it.
    chunks_[i] = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.constData(), static_cast<int>(bytes.size())), 1);
  }
}

SoundCues::~SoundCues() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (Mix_Chunk* chunk : chunks_)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundCues::Play(Cue cue) {
  const auto index = static_cast<size_t>(cue);
  if (!open_ || muted_ || index >= chunks_.size() || !chunks_[index]) return;
  if (Mix_PlayChannel(-1, chunks_[index], 0) >= 0) return;
  // Every channel is busy: make room for more copies rather than dropping the cue.
  channels_ *= 2;
  Mix_AllocateChannels(channels_);
  Mix_PlayChannel(-1, chunks_[index], 0);
}

void SoundCues::SetMuted(bool muted) {
  muted_ = muted;
  if (open_) Mix_Volume(-1, muted ? 0 : MIX_MAX_VOLUME);
}

}  // namespace detonia
