// SDL2 and SDL2_mixer, opened by the program itself once the window shows rather than by the
// loader before main: with the libraries they bring (sound servers, decoders, synthesiser)
// they are half of everything the program loads, and the window need not wait for them.
// Without them the game runs on with no sound and no pads.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <mutex>

namespace detonia {

#define DETONIA_SDL_FUNCTIONS(X)                                                                      \
  X(SDL_SetHint) X(SDL_TLSCleanup) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_RWFromConstMem)    \
  X(SDL_PeepEvents) X(SDL_FlushEvents) X(SDL_NumJoysticks) X(SDL_JoystickEventState) X(SDL_JoystickGetDeviceInstanceID) \
  X(SDL_JoystickOpen) X(SDL_JoystickClose) X(SDL_JoystickGetAttached) X(SDL_JoystickNumAxes)          \
  X(SDL_JoystickGetAxis) X(SDL_JoystickNumHats) X(SDL_JoystickGetHat) X(SDL_JoystickNumButtons)       \
  X(SDL_JoystickGetButton) X(SDL_IsGameController) X(SDL_GameControllerEventState)                    \
  X(SDL_GameControllerOpen) X(SDL_GameControllerClose) X(SDL_GameControllerUpdate)                    \
  X(SDL_GameControllerGetJoystick) X(SDL_GameControllerGetButton) X(SDL_GameControllerGetAxis)        \
  X(SDL_GameControllerName) X(Mix_OpenAudio) X(Mix_CloseAudio) X(Mix_QuerySpec)                      \
  X(Mix_AllocateChannels) X(Mix_LoadWAV_RW) X(Mix_FreeChunk) X(Mix_PlayChannelTimed) X(Mix_HaltChannel) \
  X(Mix_Playing) X(Mix_Volume)

// The functions the game calls, by their own names.
struct SdlLibrary {
#define DETONIA_SDL_POINTER(name) decltype(&::name) name = nullptr;
  DETONIA_SDL_FUNCTIONS(DETONIA_SDL_POINTER)
#undef DETONIA_SDL_POINTER
};

// Starts opening the libraries on a thread of their own; later calls do nothing.
void StartLoadingSdl();
// Whether the opening has ended (found or not), without waiting for it; starts it if need be.
bool SdlLoadingDone();
// The functions, or null when the libraries are missing; starts the opening if need be and
// waits for it.
const SdlLibrary* Sdl();
// SDL's hints and subsystems are set, started and stopped by one caller at a time: the sound
// thread and the window's pads start theirs independently.
std::mutex& SdlSubsystems();

}  // namespace detonia
