#pragma once
#include "panel/panel.h"

// Start-up up to the event loop: announcement, configuration, window, tables,
// memories, port, start band, timer. false when the configuration is missing
// (then only "cfgnf" has been said and nothing else was opened).
bool StartPanel(Panel& p);
// Takes events from the screen and hands them to OnWindowEvent while runFlag is set.
void RunEventLoop(Panel& p);
// Shut-down after the loop: transmit off, timer, memories, window, power off, port.
// false when the memories could not be saved or "TX0" could not be delivered.
bool StopPanel(Panel& p);
// The whole program; its exit code: 0, or 1 when the configuration is missing, the
// memories could not be saved at quit or the radio may still be transmitting.
int RunPanel(Panel& p);
