// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Panel;

// Key C then bank and channel digit: writes the current setting into channel
// `index` (0 to 99), saves the memory files at once and says "ok".
void StoreChannel(Panel& p, int index);
// Key G (or U) then digits: puts the radio into the setting of channel `index`.
void RecallChannel(Panel& p, int index);
