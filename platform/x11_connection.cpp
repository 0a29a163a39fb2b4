// Apart from the window's own code: Xlib's names (its Screen among them) would
// clash with the panel's.
#include "platform/x11_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

int X11ConnectionOf(SDL_Window* window) {
    SDL_SysWMinfo system;
    SDL_VERSION(&system.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &system) || system.subsystem != SDL_SYSWM_X11) return -1;
    return ConnectionNumber(system.info.x11.display);
}
