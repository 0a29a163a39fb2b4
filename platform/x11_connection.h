#pragma once

struct SDL_Window;

// The file descriptor of the X display connection an SDL window lives on; -1 when
// the window is not on X (the offscreen driver, Wayland).
int X11ConnectionOf(SDL_Window* window);
