// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Panel;

// Speaks displayFrequency in MHz digit by digit, with its VFO or repeater prefix;
// "nc" when there is none yet. Silent while the next-channel key steps.
void SayFrequency(Panel& p);
// Speaks the mode. Silent while the next-channel key steps.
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
