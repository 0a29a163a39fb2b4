// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/tables.h"

#include <array>
#include <utility>

#include "panel/panel.h"
#include "panel/text.h"

namespace {

const std::array<const char*, kBandCount + 1> kInitialBandLines = {
    "",
    "01A001900000B0019000009990",  // 160 m
    "01A003600000B0036000009990",  // 80 m
    "02A005400000B0054000009990",  // 60 m
    "01A007100000B0071000009990",  // 40 m
    "03A010100000B0100000009990",  // 30 m
    "02A014200000B0142000009991",  // 20 m
    "02A018100000B0181000009991",  // 17 m
    "02A021200000B0212000009991",  // 15 m
    "02A024890000B0248900009991",  // 12 m
    "02A028500000B0285000009991",  // 10 m
    "02A050150000B0501500009991",  // 6 m
    "05A145000000B1450000009990",  // 2 m
    "05A432000000B4320000009990",  // 70 cm
    "04A009670000B0096700009990",  // general coverage
};

std::array<BandRecord, kBandCount + 1> InitialBands() {
    std::array<BandRecord, kBandCount + 1> bands;
    for (int b = 1; b <= kBandCount; ++b) {
        const std::size_t at = static_cast<std::size_t>(b);
        bands[at] = BandRecordOf(kInitialBandLines[at]).value();
    }
    return bands;
}

// Read from the lines above at first use, so that no other file's start-up sees them unread.
const std::array<BandRecord, kBandCount + 1>& InitialBandTable() {
    static const std::array<BandRecord, kBandCount + 1> bands = InitialBands();
    return bands;
}

// The radio's own codes differ from the panel's numbers for AM, narrow FM and FM.
const std::array<ModeEntry, 8> kModes = {{
    {"", ""},
    {"MD01", "LSB"},
    {"MD02", "USB"},
    {"MD03", "CW"},
    {"MD05", "AM"},
    {"MD0B", "FMN"},
    {"MD0E", "C4FM"},
    {"MD04", "FM"},
}};

// The radio's data and RTTY modes and the mode each is built on, by radio code.
constexpr std::pair<char, char> kDerivedModeCodes[] = {
    {'6', '1'}, {'8', '1'},  // RTTY-L, DATA-L: LSB
    {'9', '2'}, {'C', '2'},  // RTTY-U, DATA-U: USB
    {'7', '3'},              // CW-L: CW
    {'A', '4'},              // DATA-FM: FM
    {'D', '5'},              // AM-N: AM
};

}  // namespace

void InitBandAndModeTables(Panel& p) {
    p.bands.bandStack = InitialBandTable();
    p.tuning.bandIndex = 4;
}

const BandRecord& InitialBandRecord(int bandIndex) {
    return InitialBandTable().at(bandIndex >= 1 && bandIndex <= kBandCount ? bandIndex : 0);
}

const ModeEntry& ModeOf(int modeNumber) { return kModes[modeNumber >= 1 && modeNumber <= 7 ? modeNumber : 0]; }

bool IsFmMode(int modeNumber) { return modeNumber == 5 || modeNumber == 7; }

std::string PaddedModeWord(int modeNumber) {
    constexpr std::size_t kModeWordWidth = 8;
    const std::string& word = ModeOf(modeNumber).shown;
    return word + std::string(kModeWordWidth - word.size(), ' ');
}

int ModeNumberOfRadioCode(char code) {
    for (auto [derived, base] : kDerivedModeCodes)
        if (code == derived) code = base;
    for (int mode = 1; mode <= 7; ++mode)
        if (kModes[mode].command[3] == code) return mode;
    return 0;
}

std::string TuningCommandOf(const BandRecord& record) {
    // Appended: "F" + a temporary makes GCC 12 at -O3 warn of an overlapping copy (-Wrestrict).
    std::string command = "F";
    return command.append(VfoAText(record));
}
