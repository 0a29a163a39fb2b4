// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Panel;

// A main-row digit (0 to 9): the bank or channel of a memory, a radio menu number
// or value, a frequency, a tone code or a band number, each spoken.
void OnDigit(Panel& p, int digit);
// Enter after a frequency entry: tunes the typed frequency (refused with "invalid"
// when it has four MHz digits or too many digits).
void CompleteFrequencyEntry(Panel& p);
// Enter after a tone entry: a CTCSS tone number 0-49 or a DCS code 500-603, padded
// to three digits; anything else is refused with "invalid".
void CompleteToneEntry(Panel& p);
// After C (store) or G (recall): the digits that follow name the channel.
bool ChannelActionActive(const Panel& p);
// Between I and its Enter: digits build the tone. A tone in use afterwards takes no
// more digits, so that later ones cannot change it.
bool ToneEntryActive(const Panel& p);
