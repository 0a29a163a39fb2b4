// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

struct Panel;

// Handles a frequency answer (nine digits, with its letters and ";"): the first one
// of an opened port starts identification through connectRadio; one that comes
// while identification runs is left to it; later ones of the right length update
// frequencyHz, the band record and the display, count down a pending quit and
// announce a recalled channel.
void OnFrequencyAnswer(Panel& p, const std::string& answer);
// The end of a quit: saves the memories and ends the loop.
void EndPendingQuit(Panel& p);
