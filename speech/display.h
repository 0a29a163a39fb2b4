#pragma once
#include <string>

struct Panel;

// Prints the one-line status list of active functions and the tone at y = 250.
void PrintStatusList(Panel& p);
// Handles a frequency answer in replyText: the first one connects the panel
// through connectRadio;
// later ones of the right length update frequencyHz, the band record and the
// display, count down a pending quit and announce a recalled channel.
void OnFrequencyAnswer(Panel& p);
// The display text of a 9-digit frequency: "014.074000" becomes " 14.074000".
std::string DisplayTextOf(const std::string& nineDigits);
// The end of a quit: saves the memories and ends the loop.
void EndPendingQuit(Panel& p);
