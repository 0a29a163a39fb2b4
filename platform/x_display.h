// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct SDL_Window;

// The X display under the window can fail in ways the X library answers by ending
// the program at once (an X error such as a window destroyed by the desktop, or
// the connection to the X server lost), which would leave a keyed radio keyed.
// These handlers tell it on stderr and leave a mark instead; the event wait turns
// the mark into a close event, so the panel takes its orderly exit.

// Installs the handlers for the display of `window` when it is an X11 window.
void WatchXDisplay(SDL_Window* window);
// True once an X error or the loss of the display was seen.
bool XDisplayFailed();
// True once the connection to the X server was lost: nothing may be asked of it.
bool XDisplayLost();
