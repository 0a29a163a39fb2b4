// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Panel;

// The radios' own time-out timer, kept by the panel for whatever keys the
// transmitter: Space, the tune carrier, the relayed program or a network client.
// A transmission that has lasted transmitLimitSeconds is ended ("TX0", the tune
// carrier's power and mode put back), said ("transmit time-out") and told on
// stderr; ten seconds before, the operator hears "transmit time-out" as a warning.
// A limit of 0 keeps no time. Called from the timer with the steady clock's time.
void CheckTransmitTimeout(Panel& p, long long nowMs);
