// SPDX-License-Identifier: GPL-3.0-or-later
// Apart from the window's own code: Xlib's names (its Screen among them) would
// clash with the panel's.
#include "platform/x11_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

Display* X11DisplayOf(SDL_Window* window) {
    SDL_SysWMinfo system;
    SDL_VERSION(&system.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &system) || system.subsystem != SDL_SYSWM_X11) return nullptr;
    return system.info.x11.display;
}

}  // namespace

int X11ConnectionOf(SDL_Window* window) {
    Display* display = X11DisplayOf(window);
    return display ? ConnectionNumber(display) : -1;
}

bool X11EventsAlreadyRead(SDL_Window* window, bool flush) {
    Display* display = X11DisplayOf(window);
    if (!display) return true;  // nothing known: let SDL look
    if (flush) XFlush(display);
    return XEventsQueued(display, QueuedAlready) > 0;
}
