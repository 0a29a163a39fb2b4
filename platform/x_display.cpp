// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x_display.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <csignal>
#include <cstdio>

namespace {

volatile std::sig_atomic_t failed = 0;
volatile std::sig_atomic_t lost = 0;

}  // namespace

bool XDisplayFailed() { return failed != 0; }
bool XDisplayLost() { return lost != 0; }

#if defined(SDL_VIDEO_DRIVER_X11) && defined(KELDAR_HAVE_X11)

namespace {

// An error in a request: the first one is told; the program goes on to its orderly exit.
int NoteXError(Display*, XErrorEvent* error) {
    if (failed == 0)
        std::fprintf(stderr,
                     "keldar: the window system reported an error (X error %d, request %d) - the window may "
                     "have been closed by the desktop; unkeying, saving and ending\n",
                     error->error_code, error->request_code);
    failed = 1;
    return 0;
}

int NoteDisplayLost(Display*) {
    if (lost == 0)
        std::fprintf(stderr, "keldar: lost the connection to the display; unkeying, saving and ending\n");
    failed = 1;
    lost = 1;
    return 0;
}

// Returning, instead of exiting as the library's own handler does, leaves the
// display marked dead: later requests on it do nothing.
void StayAfterDisplayLost(Display*, void*) {
    failed = 1;
    lost = 1;
}

}  // namespace

void WatchXDisplay(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XSetErrorHandler(NoteXError);
    XSetIOErrorHandler(NoteDisplayLost);
    XSetIOErrorExitHandler(info.info.x11.display, StayAfterDisplayLost, nullptr);
}

#else

void WatchXDisplay(SDL_Window*) {}

#endif
