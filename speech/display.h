// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

struct Panel;

// Prints the one-line status list of active functions and the tone at y = 250.
void PrintStatusList(Panel& p);
// Shows a 9-digit frequency with its VFO marker, keeps it as displayFrequency and
// prints the status list anew.
void ShowFrequency(Panel& p, const std::string& nineDigits);
// The display text of a 9-digit frequency: "014.074000" becomes " 14.074000".
std::string DisplayTextOf(const std::string& nineDigits);

