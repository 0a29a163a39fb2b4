// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct SDL_Window;

// The file descriptor of the X display connection an SDL window lives on; -1 when
// the window is not on X (the offscreen driver, Wayland).
int X11ConnectionOf(SDL_Window* window);

// Before the loop sleeps on that connection: says whether events were already
// read into Xlib's queue (which a poll() on the connection would never see), after
// sending what Xlib still holds for the server when `flush` (the window drew:
// Xlib's flush also reads the connection). No round trip.
bool X11EventsAlreadyRead(SDL_Window* window, bool flush);
