// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

struct Panel;
struct RecordShift;

// The configured repeater shift of a band: its direction and its text
// (bands 10 to 13; "000" upward elsewhere).
struct BandShift {
    int minus;
    std::string text;
};
BandShift ShiftOfBand(const Panel& p, int bandIndex);
// Selects the repeater shift of the band, or switches it off.
void ToggleRepeaterShift(Panel& p);
// Switches the repeater shift off without a word, and split with it.
void EndRepeaterShift(Panel& p);
// Sends the tone in toneText to the radio: a CTCSS tone number or a DCS code.
void SetTone(Panel& p);
// Takes the tone off the air and forgets it (a tone being typed as well).
void EndTone(Panel& p);
// The command that puts a set tone on the air. The panel always encodes (CTCSS "CT02",
// DCS "CT04"): a repeater needs the tone sent, and tone squelch would also silence
// every station that sends none, without a word to the operator.
std::string ToneOnCommand(bool dcs);
// The band's configured repeater shift as a record keeps it.
RecordShift RecordShiftOfBand(const Panel& p, int bandIndex);
// Where the radio transmits with the band's repeater shift: frequencyHz moved by
// the configured shift in its configured direction (never below 0 Hz).
int RepeaterInputHz(const Panel& p);
