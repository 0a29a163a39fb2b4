// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

struct Panel;
struct BandRecord;

struct ModeEntry {
    std::string command;  // the CAT command that selects it
    std::string shown;    // the word on the screen
};

// The 14 initial band-stack records and the start band 4 (40 m).
void InitBandAndModeTables(Panel& p);
// The initial record of a band, 1..14.
const BandRecord& InitialBandRecord(int bandIndex);
// The command that tunes VFO A to a band record: "FA" and its nine digits.
std::string TuningCommandOf(const BandRecord& record);
// The entry of a panel mode number 1..7; an empty entry for any other number.
const ModeEntry& ModeOf(int modeNumber);
// The panel's mode number for the radio's own mode code, the character after "MD0";
// the radio's data and RTTY modes give the mode they are built on. 0 for a code
// the table does not know.
int ModeNumberOfRadioCode(char code);
// Narrow or wide FM (panel mode 5 or 7): the modes with a squelch and tones.
bool IsFmMode(int modeNumber);
// The screen's word for a panel mode, with the blanks that clear a longer word.
std::string PaddedModeWord(int modeNumber);
