// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Panel;

// Handles a frequency answer in replyText: the first one connects the panel
// through connectRadio;
// later ones of the right length update frequencyHz, the band record and the
// display, count down a pending quit and announce a recalled channel.
void OnFrequencyAnswer(Panel& p);
// The end of a quit: saves the memories and ends the loop.
void EndPendingQuit(Panel& p);
