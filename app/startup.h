// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>

#include "panel/panel.h"

// Wires what the lower layers report (a frequency answer that connects, a lost or
// returned radio, a quit without it, the relay's news) to the layers that act on it.
void WireReports(Panel& p);
// Start-up up to the event loop: announcement, configuration, window, tables,
// memories, port, start band, timer. false when the configuration is missing
// (then only "cfgnf" has been said and nothing else was opened).
bool StartPanel(Panel& p);
// Takes events from the screen and hands them to OnWindowEvent while runFlag is set:
// the loop sleeps in one wait, until a window event, bytes from a watched port, or
// the earliest of its deadlines (the 50 ms tick, the exchange in flight, the speech
// queue). Ticks are timed from the loop's own deadline and coalesce: after a long
// handler one is due, never a backlog.
void RunEventLoop(Panel& p);
// The same loop (runFlag as it is) while `more` says so, for benchmarks.
void RunEventLoopWhile(Panel& p, const std::function<bool()>& more);
// Shut-down after the loop: transmit off, timer, memories, window, power off, port, trace.
// false when the memories could not be saved or "TX0" could not be delivered.
bool StopPanel(Panel& p);
// The whole program; its exit code: 0, or 1 when the configuration is missing, the
// memories could not be saved at quit or the radio may still be transmitting.
int RunPanel(Panel& p);
