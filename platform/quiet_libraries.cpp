// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/quiet_libraries.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>

namespace {

void IgnoreSdlLog(void*, int, SDL_LogPriority, const char*) {}

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// SDL loads ALSA itself at run time; its error handler is set in that same
// library, which stays loaded here so that the setting holds.
void QuietAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(IgnoreAlsaError);
}

}  // namespace

void QuietLibraryChatter() {
    const char* debug = std::getenv("KELDAR_DEBUG");
    if (debug && *debug) return;
    SDL_LogSetOutputFunction(IgnoreSdlLog, nullptr);
    QuietAlsa();
}
