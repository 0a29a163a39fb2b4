// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "panel/panel.h"

// tickCounter := 0 by an operation (entry, band change, recall, tuner, mic gain):
// the read-out key then waits two ticks, which a plain wrap of the counter does not ask.
inline void RestartTickCounter(Panel& p) {
    p.meters.tickCounter = 0;
    p.meters.tickCounterRestartedMs = p.io.clock->SteadyMs();
}

// The read-out's wait after such an operation: two ticks, by the clock, as the
// loop runs a poll's two ticks in one wake.
inline bool ReadOutHeld(const Panel& p) {
    constexpr long long kHoldMs = 100;
    return p.meters.tickCounterRestartedMs && p.io.clock->SteadyMs() - *p.meters.tickCounterRestartedMs < kHoldMs;
}
