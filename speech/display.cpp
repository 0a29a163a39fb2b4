// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/display.h"

#include "panel/panel.h"
#include "panel/text.h"

namespace {

// Draws the frequency, the VFO marker and the line of active functions at fixed places on the
// panel's screen. Nothing is cleared beforehand, so a field that is off gets blanks printed over
// its old text. ShowFrequency prints marker and frequency, keeps the text in the panel and then
// has the status list printed, which leaves the large font selected for the next frequency.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

void PrintField(Panel& p, int x, bool shown, const std::string& text, int blanks) {
    p.io.screen->MoveTo(x, 250);
    p.io.screen->Print(shown ? text : Blanks(blanks));
}

std::string ToneField(const Panel& p) {
    // A tone entry just begun shows its field, empty.
    const bool entryBegun = p.tuning.toneActive && p.tuning.toneEntryPending;
    if ((p.tuning.toneText.empty() && !entryBegun) || p.tuning.toneText == "000") return Blanks(30);
    // A first digit above 4 marks a DCS code: "885" shows as dcs when DCS is selected and as
    // blanks otherwise, while "412" is a CTCSS tone.
    if (!p.tuning.toneText.empty() && p.tuning.toneText[0] > '4')
        return p.tuning.dcsSelected ? "dcs=" + p.tuning.toneText + Blanks(14) : Blanks(28);
    return "ctcss=" + p.tuning.toneText + Blanks(13);
}

void PrintVfoMarker(Panel& p) {
    p.io.screen->MoveTo(80, 150);
    // The shift marker R takes precedence over B.
    if (p.tuning.vfoBActive && !p.tuning.shiftSelection) p.io.screen->Print("B   ");
    p.io.screen->Print(p.tuning.shiftSelection ? "R   " : Blanks(4));
    if (!p.tuning.vfoBActive) p.io.screen->Print(Blanks(4));
}

}  // namespace

std::string DisplayTextOf(const std::string& nineDigits) {
    // Mid counts from 1: "014074000" gives "014" and "074000".
    std::string text = Mid(nineDigits, 1, 3) + "." + Right(nineDigits, 6);
    // Leading zeros become blanks, but the digit before the point stays.
    for (int i = 0; i < 2 && text[static_cast<std::size_t>(i)] == '0'; ++i) text[static_cast<std::size_t>(i)] = ' ';
    return text;
}

void PrintStatusList(Panel& p) {
    p.io.screen->SelectFont("Arial", 20, 20);
    const bool ssb = p.tuning.modeNumber == 1 || p.tuning.modeNumber == 2;
    const bool cw = p.tuning.modeNumber == 3;
    PrintField(p, 40, p.settings.preampOn, "preamp ", 12);
    PrintField(p, 170, p.settings.attenuatorOn, "att", 4);
    PrintField(p, 240, p.settings.noiseBlankerOn, "nb", 4);
    // The state may be unknown (empty), which shows as off.
    PrintField(p, 310, p.settings.noiseReductionState == true, "nr", 3);
    PrintField(p, 360, p.settings.notchOn, "notch", 9);
    PrintField(p, 460, p.settings.contourState != ContourState::Off, "Cont.", 8);
    PrintField(p, 550, p.settings.processorOn && ssb, "spc", 7);
    PrintField(p, 620, cw ? p.settings.breakInOn : p.settings.voxOn, cw ? "bin " : "vox", 5);
    PrintField(p, 690, p.settings.monitorOn, "mon", 11);
    PrintField(p, 780, true, ToneField(p), 0);
    // ShowFrequency selects no font itself and relies on this one.
    p.io.screen->SelectFont("Arial", 50, 700);
}

void ShowFrequency(Panel& p, const std::string& nineDigits) {
    const std::string display = DisplayTextOf(nineDigits);
    PrintVfoMarker(p);
    p.io.screen->MoveTo(285, 150);
    p.io.screen->Print(display + Blanks(13));
    p.tuning.displayFrequency = display;
    PrintStatusList(p);
}
