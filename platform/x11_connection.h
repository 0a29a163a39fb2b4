// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct SDL_Window;

// The file descriptor of the X display connection an SDL window lives on; -1 when
// the window is not on X (the offscreen driver, Wayland).
int X11ConnectionOf(SDL_Window* window);

// Before the loop sleeps on that connection: sends what Xlib still holds for the
// server, and says whether events were already read into Xlib's queue (which a
// poll() on the connection would never see). No round trip, no read.
bool X11EventsAlreadyRead(SDL_Window* window);
