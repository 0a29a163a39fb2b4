// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

struct Panel;

// Which frequency is read: the one the radio receives on, or another the operator
// asked for (the repeater's input, VFO A while split), which takes no "VFO B" and,
// on a repeater, "tx".
enum class FrequencyRead { Receive, Other };

// Speaks displayFrequency in MHz digit by digit, with its VFO or repeater prefix;
// "nc" when there is none yet.
void SayFrequency(Panel& p);
// The same for a display text ("  7.100000" or "7.1"), which need not be the one shown.
void SayFrequencyText(Panel& p, const std::string& text, FrequencyRead which = FrequencyRead::Receive);
// Speaks the mode.
void SayMode(Panel& p);
// Speaks the filter width: kHz in LSB and USB, Hz in the other modes.
void SayWidth(Panel& p);
// The width alone, without "bw": what a width step says.
void SayWidthValue(Panel& p);
// Speaks a whole number digit by digit ("1", "2", "0"); a negative one as 0.
void SayNumber(Panel& p, int value);
// Speaks the transmit power in watts.
void SayPower(Panel& p);
// Speaks the band in metres, 70 cm in centimetres ("un" for general coverage).
void SayBand(Panel& p);
