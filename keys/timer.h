// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Panel;

// One tick of the 50 ms polling timer: alternately sends a query (frequency,
// then a meter) and reads its answer.
void OnTimer(Panel& p);
// The ticks keep their 50 ms rhythm, but the loop wakes only for one with work:
// the tick on which a poll's answer is only taken (and the counters move on) runs
// in the wake of the next query, and a closed port sleeps to its reopening.
// When the next tick with work is due, the next tick on the grid being `nextTick`.
long long NextWorkingTick(const Panel& p, long long nextTick);
// Whether the next tick is the poll's answer tick, run in the wake of the one after.
bool AnswerTickPending(const Panel& p);
// RestartTickCounter: panel/tick_counter.h, for the operations below the keys.
#include "panel/tick_counter.h"
