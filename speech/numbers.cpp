// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/numbers.h"

#include <array>
#include <string>
#include <vector>

#include "panel/panel.h"
#include "panel/text.h"
#include "speech/say.h"

namespace {

// The display text is read up to this character position.
constexpr int kLastFrequencyCharacter = 11;

// Prefixes come before the digits and can add up: on a shift with VFO B inactive, Other gives
// "repeater" and then "tx". "vfob" is said only for the receive frequency with no shift selected.
void SayFrequencyPrefix(Panel& p, FrequencyRead which) {
    const bool other = which == FrequencyRead::Other;
    if (!p.tuning.vfoBActive && p.tuning.shiftSelection) Say(p, "repeater");
    if (other && p.tuning.shiftSelection) Say(p, "tx");
    if (p.tuning.vfoBActive && !p.tuning.shiftSelection && !other) Say(p, "vfob");
}

// `point` is a position counted from 1. After each digit the rest of the text is read as a number,
// and a rest of 0 ends the loop. In " 14.074000" the point is at 4; 0, 7 and 4 are said, then
// "000" stops it. Inner zeros are kept, because the rest behind them is not yet 0.
void SayDecimals(Panel& p, const std::string& text, int point) {
    Say(p, "point");
    for (int i = point + 1; i <= kLastFrequencyCharacter; ++i) {
        SayCharacters(p, Mid(text, i, 1));
        if (WholeNumberOf(Mid(text, i + 1, kLastFrequencyCharacter - i)) == 0) break;
    }
    Say(p, "mhz");
}

// The kHz digit and the tenth of an SSB width setting.
void SaySsbWidth(Panel& p, int w) {
    Say(p, w < 11 ? "1.wav" : w <= 19 ? "2.wav" : "3.wav");
    Say(p, "point");
    if (w == 9) Say(p, "8.wav");
    if (w == 10) Say(p, "9.wav");
    // The last digit of the setting is the tenth here: 14 gives "2", "point", "4".
    if (w >= 11 && w <= 19) Say(p, std::to_string(w % 10));
    if (w == 20) Say(p, "0.wav");
    if (w == 21) Say(p, "1.wav");
    Say(p, "khz");
}

// Apart from 11 and 12, a setting counts steps of 50 Hz: half of it is the hundreds, and an odd
// one adds 50. Setting 5 gives "2", "5", "0"; setting 1 has no hundreds, so the leading zero is
// skipped and "5", "0" remain.
void SayHzWidth(Panel& p, int w) {
    if (w == 11) {
        SayCharacters(p, "800");
    } else if (w == 12) {
        SayCharacters(p, "1200");
    } else {
        if (w / 2 > 0) Say(p, std::to_string(w / 2));
        Say(p, w % 2 == 0 ? "0" : "5");
        Say(p, "0");
    }
    Say(p, "hz");
}

}  // namespace

void SayFrequency(Panel& p) { SayFrequencyText(p, p.tuning.displayFrequency); }

void SayFrequencyText(Panel& p, const std::string& text, FrequencyRead which) {
    // Tested before the prefix, so "nc" is said alone even on a repeater or VFO B.
    if (text.empty()) {
        Say(p, "nc");
        return;
    }
    SayFrequencyPrefix(p, which);
    int point = Find(text, ".");
    // Without a point the position is set just past the end, so the Mid below takes the whole
    // text.
    if (point == 0) point = static_cast<int>(text.size()) + 1;
    SayCharacters(p, Mid(text, 1, point - 1));
    // Six closing zeros mean whole megahertz: "145.000000" is said as 145 without "point".
    if (Right(text, 6) == "000000") {
        Say(p, "mhz");
        return;
    }
    SayDecimals(p, text, point);
}

void SayMode(Panel& p) {
    static const std::array<std::vector<std::string>, 8> kWords = {{
        {}, {"lsb.wav"}, {"usb.wav"}, {"cw.wav"}, {"am.wav"}, {"fm.wav", "nar.wav"}, {"c4fm.wav"}, {"fm.wav"},
    }};
    // Guards the index into kWords; a mode outside 1 to 7 is passed over in silence.
    if (p.tuning.modeNumber < 1 || p.tuning.modeNumber > 7) return;
    for (const auto& word : kWords[p.tuning.modeNumber]) Say(p, word);
}

void SayWidth(Panel& p) {
    Say(p, "bw");
    SayWidthValue(p);
}

void SayWidthValue(Panel& p) {
    // Modes 1 and 2 are LSB and USB in the kWords table of SayMode, so the two numberings must
    // change together.
    if (p.tuning.modeNumber == 1 || p.tuning.modeNumber == 2)
        SaySsbWidth(p, p.settings.widthSetting);
    else
        SayHzWidth(p, p.settings.widthSetting);
}

void SayNumber(Panel& p, int value) { SayCharacters(p, std::to_string(value < 0 ? 0 : value)); }

void SayPower(Panel& p) {
    // Takes at most the first three characters of the number.
    SayCharacters(p, Mid(std::to_string(p.settings.txPower), 1, 3));
    Say(p, "watts");
}

void SayBand(Panel& p) {
    // The extra entry at 0 lets bandIndex, which starts at 1, be used directly as the index.
    static const std::array<const char*, kBandCount + 1> kBandWords = {
        "", "160", "80", "60", "40", "30", "20", "17", "15", "12", "10", "6", "2", "70", "un"};
    if (p.tuning.bandIndex < 1 || p.tuning.bandIndex > kBandCount) return;
    Say(p, kBandWords[p.tuning.bandIndex]);
    // Entry 13 is "70", the one band said in centimetres; 14, "un", passes both tests and gets no
    // unit.
    if (p.tuning.bandIndex == 13) Say(p, "centimetres");
    if (p.tuning.bandIndex < 13) Say(p, "metres");
}
