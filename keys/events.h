// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "speech/screen.h"

struct Panel;

// The window's event handler: close ends the loop, timer ticks poll the radio,
// key-down events go to the key chain, key-up events end a press.
void OnWindowEvent(Panel& p, const WindowEvent& event);
// Q: the tune carrier ends, the radio is unkeyed, and the loop ends once the
// frequency display has counted on (at once when not connected).
void Quit(Panel& p);
// The start of the key chain: auto-repeat guard, trace line, quit, and "nc"
// for every key until the radio has told its frequency.
void OnKeyDown(Panel& p, int key);
