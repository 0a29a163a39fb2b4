// SPDX-License-Identifier: GPL-3.0-or-later
#include "functions/repeater.h"

#include "panel/panel.h"
#include "panel/text.h"
#include "panel/models.h"
#include "functions/mode_band.h"
#include "link/cat.h"
#include "speech/say.h"

namespace {

// The shift command of the band's configured direction ("OS01" up, "OS02" down),
// so the radio transmits where the read-out and the records say; "" off the repeater bands.
std::string ShiftCommandOfBand(const Panel& p) {
    // Bands outside 10 to 13 must stop here: ShiftOfBand answers {0, "000"} for them, which the
    // next line would turn into "OS01". The empty string tells ToggleRepeaterShift to send no
    // shift command.
    if (p.tuning.bandIndex < 10 || p.tuning.bandIndex > 13) return "";
    return ShiftOfBand(p, p.tuning.bandIndex).minus == 1 ? "OS02" : "OS01";
}

}  // namespace

BandShift ShiftOfBand(const Panel& p, int bandIndex) {
    switch (bandIndex) {
        case 10: return {p.config.shift10mMinus, p.config.shift10m};
        case 11: return {p.config.shift6mMinus, p.config.shift6m};
        case 12: return {p.config.shift2mMinus, p.config.shift2m};
        case 13: return {p.config.shift70cmMinus, p.config.shift70cm};
        default: return {0, "000"};
    }
}

void ToggleRepeaterShift(Panel& p) {
    Say(p, "repeater");
    if (!p.tuning.shiftSelection) {
        p.tuning.shiftSelection = true;
        std::string command = ShiftCommandOfBand(p);
        if (!command.empty()) SendRadio(p, command);
        Say(p, "on");
        // A tone already set is put on the air again after the shift command; dcsSelected picks
        // "CT04" or "CT02".
        if (p.tuning.toneActive) SendRadio(p, ToneOnCommand(p.tuning.dcsSelected));
        return;
    }
    Say(p, "off");
    EndRepeaterShift(p);
}

void EndRepeaterShift(Panel& p) {
    p.tuning.shiftSelection = false;
    // vfoBActive has to be read before the next statement clears it, so that LeaveSplit runs only
    // when a split is really on.
    if (p.tuning.vfoBActive) LeaveSplit(p);
    p.tuning.vfoBActive = false;
    SendRadio(p, "OS00");
}

void SetTone(Panel& p) {
    const std::string tone = p.tuning.toneText;
    // An empty tone counts as '0', so the digit comparisons below have a character to look at.
    const char first = tone.empty() ? '0' : tone[0];
    if (p.tuning.dcsSelected) {
        int code = WholeNumberOf(tone);
        // Menu 086 is the DCS setting only where the model has it; elsewhere it is another menu.
        if (ModelOf(p).dcsMenu) SendRadio(p, first <= '6' ? "EX0860" : "EX0863");
        Say(p, "dcs");
        Say(p, "on");
        // The hundreds digit is not sent; it only picks the prefix, and the last two digits
        // follow. "523" becomes "CN01023", while "601" becomes "CN01101".
        bool otherBank = (code >= 600 && code <= 702) || (code >= 800 && code <= 899);
        SendRadio(p, (otherBank ? "CN011" : "CN010") + Right(tone, 2));
        SendRadio(p, ToneOnCommand(true));  // the code alone is not on the air
        return;
    }
    Say(p, "ctcss");
    std::string command = CtcssToneCommand(ModelOf(p), WholeNumberOf(Mid(tone, 1, 3)));
    // A typed tone was spoken digit by digit as it was entered, so only "on" is said; a tone from
    // elsewhere has its digits spoken here.
    if (p.tuning.toneFromEntry)
        Say(p, "on");
    else
        SayCharacters(p, Mid(tone, 1, 3));
    SendRadio(p, command);
    SendRadio(p, ToneOnCommand(first > '4'));
}

void EndTone(Panel& p) {
    SendRadio(p, "CT00");
    p.tuning.toneActive = false;
    p.tuning.toneEntryPending = false;
    p.tuning.toneText.clear();
}

std::string ToneOnCommand(bool dcs) { return dcs ? "CT04" : "CT02"; }

RecordShift RecordShiftOfBand(const Panel& p, int bandIndex) {
    const BandShift shift = ShiftOfBand(p, bandIndex);
    return {shift.minus == 1, WholeNumberOf(shift.text)};
}

int RepeaterInputHz(const Panel& p) {
    const BandShift shift = ShiftOfBand(p, p.tuning.bandIndex);
    // The shift text counts in kHz. With "600" and minus 1, 145500000 Hz gives 145500000 - 600000
    // = 144900000 Hz.
    const int shiftHz = WholeNumberOf(shift.text) * 1000;
    const int hz = shift.minus == 1 ? p.tuning.frequencyHz - shiftHz : p.tuning.frequencyHz + shiftHz;
    return hz < 0 ? 0 : hz;
}
