// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/way_out.h"

#include "panel/panel.h"

// Sleeps by the panel's clock; zero or less returns at once.
void WaitOnTheWayOut(Panel& p, int ms) {
    if (ms > 0) p.io.clock->SleepMs(ms);
}
