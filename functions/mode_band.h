// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

struct Panel;

// Sends and shows modeNumber; ends a repeater shift and a tone; in FM reads the
// squelch back, otherwise re-sends the frequency (and the width in SSB and CW)
// and keeps the mode in the band record.
void ApplyMode(Panel& p);
// Writes the last frequency read from the radio, the mode, tone and preamp back
// into the record of its band, where that band may keep them.
void StoreVfo(Panel& p);
// The band of the last frequency answer.
int BandOfFrequency(const Panel& p);
// Whether the record of `band` may keep `mode`: FM and C4FM are not kept on the
// bands below 10 m (C4FM: below 2 m), whose records stay in their own modes.
bool BandKeepsMode(int band, int mode);
// The highest band index a band coverage reaches: 10 for "1" (and anything
// unknown), 11 for "6", 12 for "2", 13 for "7".
int TopBandOfCoverage(const std::string& coverage);
// The top band the operator can reach: the configured coverage's, within the radio's bands.
int TopBand(const Panel& p);
// The band of a whole number of MHz (70 cm up to `top70cm`).
int BandOfMhz(int mhz, int top70cm);
// Puts the current mode digit into the current band record.
void SaveModeDigit(Panel& p);
// "145.000000" from a 9-digit frequency: at most two leading zeros removed.
std::string MhzText(const std::string& nineDigits);
// Tunes the band in bandIndex (wrapped by the band coverage) from its record:
// ends split and tone first, then mode, frequency, shift, tone and preamp.
void ChangeBand(Panel& p);
// Tunes the band in bandIndex from its record as ChangeBand does, without the wrap.
void TuneBand(Panel& p);
// Key V: split on or off; toggles the repeater shift instead in FM from 10 m up.
void SplitToggle(Panel& p);
// Ends split and puts VFO A back to the frequency it had when split began.
void SplitOff(Panel& p);
// vfoBActive := 0 and the radio back to transmitting on VFO A.
void LeaveSplit(Panel& p);
// The band of a typed whole MHz into bandIndex (70 cm up to 439 MHz); ends a
// tone, and split when the frequency lies outside the amateur bands.
void BandFromEnteredMhz(Panel& p, int mhz);
// Puts the tone of toneText on the air in the radio's form, without a word: a CTCSS
// number up to 049 or a DCS code. false, sending nothing, for no tone or a DCS code
// on a radio without DCS.
bool SendToneOfText(Panel& p);
