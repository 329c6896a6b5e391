/*
 * A single background task opens both libraries and fills one table of function pointers. Callers
 * poll or wait on its future, and library and found are read only after that wait, so they need no
 * lock.
 */
#include "ui/sdl_library.h"

#include <dlfcn.h>

#include <future>

namespace detonia {

namespace {

SdlLibrary library;
bool found = false;
std::once_flag started;
std::shared_future<void> opening;

// Kept open for the rest of the run: SDL's own threads run its code until the end.
bool Open(SdlLibrary& functions) {
  void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  void* mixer = sdl ? dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (!mixer) return false;
  bool all = true;
  const auto resolve = [&](auto& pointer, const char* name) {
    void* address = dlsym(sdl, name);
    // One list of names serves both libraries: what SDL lacks is looked up in the mixer.
    if (!address) address = dlsym(mixer, name);
    pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(address);
    // One unresolved name fails the whole opening, so callers never get a partly filled table.
    all = all && address;
  };
#define DETONIA_SDL_RESOLVE(name) resolve(functions.name, #name);
  DETONIA_SDL_FUNCTIONS(DETONIA_SDL_RESOLVE)
#undef DETONIA_SDL_RESOLVE
  return all;
}

}  // namespace

void StartLoadingSdl() {
  // The async policy forces a real thread; a deferred task would never report ready to
  // SdlLoadingDone.
  std::call_once(started, [] { opening = std::async(std::launch::async, [] { found = Open(library); }).share(); });
}

bool SdlLoadingDone() {
  StartLoadingSdl();
  return opening.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

const SdlLibrary* Sdl() {
  StartLoadingSdl();
  opening.wait();
  return found ? &library : nullptr;
}

std::mutex& SdlSubsystems() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace detonia
