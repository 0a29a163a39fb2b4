// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Panel;

// One tick of the 50 ms polling timer: alternately sends a query (frequency,
// then a meter) and reads its answer.
void OnTimer(Panel& p);
// RestartTickCounter: panel/tick_counter.h, for the operations below the keys.
#include "panel/tick_counter.h"
