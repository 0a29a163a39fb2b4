// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Panel;

// The only wait the panel's core has: on the way out, once the loop has ended and
// no event is taken any more. What is owed to the radio (an unkeying tried again,
// the commands still queued) and the operator's last words are given their time
// here, each bounded by its own deadline. Nothing that runs on the loop calls it;
// rigseek, which has no loop, waits for its words with it between its probes.
void WaitOnTheWayOut(Panel& p, int ms);
