#pragma once
#include "panel/panel.h"

// Start-up up to the event loop: announcement, configuration, window, tables,
// memories, port, start band, timer. false when the configuration is missing
// (then only "cfgnf" has been said and nothing else was opened).
bool StartPanel(Panel& p);
// Takes events from the screen and hands them to OnWindowEvent while runFlag is set.
void RunEventLoop(Panel& p);
// Shut-down after the loop: timer, memories, window, power off, port, trace.
// false when the memories could not be saved.
bool StopPanel(Panel& p);
// The whole program; its exit code: 0, or 1 when the configuration is missing or
// the memories could not be saved at quit.
int RunPanel(Panel& p);
