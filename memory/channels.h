// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Panel;

// Key C then bank and channel digit: writes the current setting into channel
// `index` (0 to 99), saves the memory files at once and says "ok".
void StoreChannel(Panel& p, int index);
// What a recall says of itself. Recalled by its digits (G), a channel is announced
// (frequency, mode, preamp) once the radio has it, and a split recall says "split";
// a step of the next-channel key (U) says only the channel, which its caller says.
enum class RecallWords { Full, ChannelOnly };

// Key G (or U) then digits: puts the radio into the setting of channel `index`.
void RecallChannel(Panel& p, int index, RecallWords words = RecallWords::Full);
