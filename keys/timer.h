#pragma once

struct Panel;

// One tick of the 50 ms polling timer: alternately sends a query (frequency,
// then a meter) and reads its answer.
void OnTimer(Panel& p);
// tickCounter := 0 by an operation (entry, band change, recall, tuner, mic gain):
// the read-out key then waits two ticks, which a plain wrap of the counter does not ask.
void RestartTickCounter(Panel& p);
