// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>
#include <string>

struct Panel;

// What makes sure every key is heard: the words for the state the keys are in,
// for its end, for Backspace, for J and for a tuned frequency.

// The recording that names the state the keys are in (a selection, a level, an
// entry); none when the keys tune.
std::optional<std::string> StateWordOf(const Panel& p);
// After `key` was handled: when it left the state named `before` without being
// that state's own key, says "<state> ended" ahead of what the key said.
void SayStateEndedFirst(Panel& p, const std::optional<std::string>& before, int key);
// Backspace: the last digit (or point) of the entry goes, and what is left is said.
void DeleteLastDigit(Panel& p);
// J: frequency, mode, band, VFO and split, power, width, transmit or receive, and
// the state the keys are in, each once.
void SayWholeState(Panel& p);
// The frequency the panel has tuned, as the frequency read-out says it.
void SayTunedFrequency(Panel& p);
