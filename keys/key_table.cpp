// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys/key_table.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "panel/models.h"
#include "panel/panel.h"
#include "panel/tables.h"
#include "panel/text.h"
#include "functions/levels.h"
#include "functions/mode_band.h"
#include "functions/receiver.h"
#include "keys/digits.h"
#include "keys/timer.h"
#include "keys/tuning.h"
#include "link/cat.h"
#include "memory/channels.h"
#include "speech/meters.h"
#include "speech/numbers.h"
#include "speech/say.h"
#include "speech/voice_rate.h"
#include "speech/screen.h"

namespace {

enum State {
    kIdle = 0, kBandSelection = 1, kWidth = 2, kPower = 3, kRfGain = 4, kAfGain = 7, kMenuNumber = 8,
    kMenuValue = 9, kFunctionLevel = 10, kKeyer = 11, kMicGain = 12, kExtended = 14,
};
constexpr int kCwMode = 3;
constexpr int kC4fmMode = 6;
constexpr int kChannelsPerBank = 10;

bool Is(const Panel& p, int key) { return p.currentKey == key; }
bool IsLetter(const Panel& p, char letter) { return p.currentKey == vk::Letter(letter); }
bool IsDigitKey(const Panel& p) { return p.currentKey >= vk::Digit(0) && p.currentKey <= vk::Digit(9); }
bool IsArrowUpDown(const Panel& p) { return Is(p, vk::Up) || Is(p, vk::Down); }
bool ChannelActionActive(const Panel& p) { return p.channelAction == 1 || p.channelAction == 2; }
// Between I and its Enter; a tone in use afterwards takes no more digits.
bool ToneEntryActive(const Panel& p) { return p.toneActive == 1 && p.toneEntryPending == 1; }
int FunctionKey(int n) { return vk::F1 + n - 1; }

void SayOnOff(Panel& p, bool on) { Say(p, on ? "on" : "off"); }

// --- state 14 ---------------------------------------------------------------

// Sends agcMode and steps on through the radio's own AGC settings; a setting
// that is not among them (AUTO on most, anything unknown) goes on at the first.
void StepAgc(Panel& p) {
    const std::vector<AgcStep>& cycle = ModelOf(p).agcCycle;
    auto step = std::find_if(cycle.begin(), cycle.end(), [&](const AgcStep& s) { return s.code == p.agcMode; });
    if (step == cycle.end()) step = cycle.begin();
    SendRadio(p, "GT0" + std::to_string(step->code));
    Say(p, "agc");
    Say(p, step->word);
    p.agcMode = (std::next(step) == cycle.end() ? cycle.begin() : std::next(step))->code;
}

// The A and B frequency fields of the current record change places. A repeater
// record keeps its direction and shift where VFO B would be: swapped, they would
// become the VFO A frequency ("FA-00000600") the next time the band is chosen.
void SwapRecordVfos(Panel& p) {
    if (p.bandIndex < 1 || p.bandIndex > kBandCount) return;
    std::string& r = p.bandStack[p.bandIndex];
    if (!IsAllDigits(Mid(r, 14, 9))) return;
    r = Mid(r, 1, 3) + Mid(r, 14, 9) + "B" + Mid(r, 4, 9) + Mid(r, 23);
}

void SwapVfos(Panel& p) {
    if (p.shiftSelection != 1) {
        Say(p, "swop");
        SendRadio(p, "SV");
        if (!p.radioOwnSwap) SwapRecordVfos(p);
    }
    p.inputState = kIdle;
}

// --- band selection (state 1) ------------------------------------------------

bool CoverageAllows(const Panel& p, std::initializer_list<const char*> coverages) {
    for (const char* c : coverages)
        if (p.bandCoverage == c) return true;
    return false;
}

void SelectBand(Panel& p, int band, bool allowed) {
    if (!allowed || band > ModelOf(p).topBand) {
        Say(p, "band");
        Say(p, "na");
    } else {
        StoreVfo(p);
        p.toneText = "999";
        p.bandIndex = band;
        ChangeBand(p);
    }
    p.inputState = kIdle;
}

bool BandSelectionRows(Panel& p) {
    if (p.inputState != kBandSelection) return false;
    if (IsLetter(p, 'X')) SelectBand(p, 11, p.bandCoverage != "1");
    else if (IsLetter(p, 'T')) SelectBand(p, 12, CoverageAllows(p, {"2", "7"}));
    else if (IsLetter(p, 'S')) SelectBand(p, 13, CoverageAllows(p, {"7"}));
    else if (IsLetter(p, 'U') && !InCoverage(ModelOf(p), WholeNumberOf(Mid(p.bandStack[kBandCount], 4, 9)))) {
        // Left by a radio of wider coverage: nothing the radio could tune.
        p.inputState = kIdle;
        Say(p, "band");
        Say(p, "invalid");
    } else if (IsLetter(p, 'U')) {
        StoreVfo(p);
        p.inputState = kIdle;
        p.toneText = "999";
        p.bandIndex = 15;
        Say(p, "band");
        ChangeBand(p);
    } else {
        return false;
    }
    return true;
}

// --- keyer, channels ---------------------------------------------------------

void LeaveKeyer(Panel& p) {
    p.inputState = kIdle;
    p.modeNumber = p.savedModeNumber;
    ApplyMode(p);
}

void RestoreBreakIn(Panel& p) {
    if (p.breakInOn) SendRadio(p, "BI1");
}

bool ChannelInUse(const Panel& p, int index) {
    return index >= 0 && index < kChannelCount && !StartsWith(p.memoryChannels[static_cast<std::size_t>(index)], "9");
}

// Key U: the next channel in use in the bank of the last recall.
void NextChannel(Panel& p) {
    if (p.lastChannelBank == 99) {
        Say(p, "ncs");
        return;
    }
    for (int tried = 0; tried < kChannelsPerBank; ++tried) {
        p.lastChannel = (p.lastChannel + 1) % kChannelsPerBank;
        if (!ChannelInUse(p, p.lastChannelBank * kChannelsPerBank + p.lastChannel)) continue;
        p.currentKey = vk::Digit(p.lastChannel);
        Say(p, "channel");
        p.channelAction = 2;
        p.nextChannelStep = 1;
        OnDigit(p);
        return;
    }
    Say(p, "ncs");  // no channel of the bank is in use
}

// --- transmit, levels, keyer ----------------------------------------------------

// Space after another program keyed (the operator heard "tx on") unkeys, as
// after the panel's own keying.
void ToggleTransmit(Panel& p) {
    if (!p.transmitKeyed && !KeyedElsewhere(p)) {
        Say(p, "tx");
        Say(p, "on");
        p.transmitKeyed = true;
        p.meterBeforeTransmit = p.meterSelection;
        p.meterSelection = 0;
        p.swrHoldTicks = 2;
        p.tunerEnabled = false;
        SendRadio(p, "TX1");
    } else {
        Unkey(p);
        Say(p, "tx");
        Say(p, "off");
    }
}

void LevelKey(Panel& p) {
    static const char* const kNames[] = {"", "preamp", "nb", "nr", "co", "spc"};
    if (p.lastFunction >= 1 && p.lastFunction <= 5) {
        p.inputState = kFunctionLevel;
        Say(p, kNames[p.lastFunction]);
    }
    Say(p, "lev");
    if (p.inputState == kFunctionLevel) SayFunctionLevel(p);
}

// Key K: CW with the keyer speed on the arrows; again, back to the mode before.
// Returns true when the key's handling ends.
bool KeyerKey(Panel& p) {
    Say(p, "ks");
    if (p.inputState == kKeyer) {
        LeaveKeyer(p);
        Say(p, "off");
        SayKeyerSpeed(p);
        RestoreBreakIn(p);
        return true;
    }
    p.savedModeNumber = p.modeNumber;
    p.modeNumber = kCwMode;
    ApplyMode(p);
    p.inputState = kKeyer;
    QueryRadio(p, "KS");
    if (Find(p.replyText, "KS") > 0) p.keyerSpeed = WholeNumberOf(AnswerAfterLetters(p.replyText, "KS", 3));
    Say(p, "on");
    SendRadio(p, "BI0");
    SayKeyerSpeed(p);
    return false;
}

// Key D on the C4FM radios: between FM and C4FM, the FM tone kept across.
void DigitalModeKey(Panel& p) {
    if (!ModelOf(p).hasC4fm) return Say(p, "na");
    if (p.modeNumber < 5) {
        Say(p, "wrong");
        Say(p, "mode");
        return;
    }
    if (p.modeNumber == 5 || p.modeNumber == 7) {
        p.keptToneText = p.toneText;
        p.modeNumber = kC4fmMode;
        ApplyMode(p);
    } else if (p.modeNumber == kC4fmMode) {
        p.modeNumber = p.wideFmPreferred ? 7 : 5;
        ApplyMode(p);
        if (p.keptToneText != "999" && !p.keptToneText.empty()) {
            p.toneText = p.keptToneText;
            SendToneOfText(p);  // a kept DCS code goes back as DCS, not as a tone number
        }
    }
    SayMode(p);
}

void ToneKey(Panel& p) {
    if (!IsFmMode(p.modeNumber)) {
        Say(p, "wrong");
        Say(p, "mode");
        return;
    }
    p.frequencyEntryActive = 0;
    p.inputState = kIdle;
    if (p.toneActive == 1) {
        SendRadio(p, "CT00");
        p.toneActive = 0;
        p.toneEntryPending = 0;
        Say(p, !p.toneText.empty() && p.toneText[0] > '4' && p.dcsSelected == 1 ? "dcs" : "ctcss");
        Say(p, "off");
        p.toneText = "999";
    } else {
        Say(p, p.dcsAllowed ? "ecd" : "ec");
        p.toneActive = 1;
        p.toneText = "";
        p.toneEntryPending = 1;
    }
}

// --- radio menus -----------------------------------------------------------------

void MenuNumberComplete(Panel& p) {
    p.inputState = kMenuValue;
    if (static_cast<int>(p.menuNumberText.size()) == ModelOf(p).menuNumberLength) {
        Say(p, "mp");
        p.menuValueText.clear();
    } else {
        Say(p, "invalid");
        p.inputState = kIdle;
    }
}

// The value of an "EX" answer, from its first character up to the ";".
std::string MenuValueOfAnswer(const Panel& p) {
    const int ex = Find(p.replyText, "EX");
    if (ex == 0) return "";
    const std::string rest = Mid(p.replyText, ex + ModelOf(p).menuValueOffset - 1);
    const std::size_t end = rest.find(';');
    return end == std::string::npos ? "" : rest.substr(0, end);
}

void SayMenuValue(Panel& p, const std::string& value) {
    for (char c : value) {
        if (c >= '0' && c <= '9') Say(p, std::string(1, c));
        if (c == '.') Say(p, "point");
    }
}

void MenuValueComplete(Panel& p) {
    if (p.menuValueText.empty()) {
        Pause(p);
        QueryRadio(p, "EX" + p.menuNumberText);
        SayMenuValue(p, MenuValueOfAnswer(p));
    } else {
        SendRadio(p, "EX" + p.menuNumberText + p.menuValueText);
        Say(p, "ok");
    }
    p.inputState = kIdle;
}

// --- read-outs -----------------------------------------------------------------------

void OptionsReadout(Panel& p) {
    Say(p, "options");
    auto sayOn = [&](bool on, const char* name) {
        if (!on) return;
        Say(p, name);
        Say(p, "on");
    };
    sayOn(p.preampOn, "preamp");
    sayOn(p.attenuatorOn, "at");
    sayOn(p.noiseBlankerOn, "nb");
    sayOn(p.noiseReductionState == true, "nr");
    sayOn(p.notchOn, "notch");
    if (p.contourState == ContourState::Contour) Say(p, "cod");
    if (p.contourState == ContourState::AudioPeak) Say(p, "cop");
    sayOn(p.processorOn && (p.modeNumber == 1 || p.modeNumber == 2), "spc");
    sayOn(p.breakInOn && p.modeNumber == kCwMode, "bkin");
    sayOn(p.voxOn, "vox");
    sayOn(p.monitorOn, "mon");
    if (p.toneText != "999") {
        Say(p, !p.toneText.empty() && p.toneText[0] > '3' ? "dcs" : "ctcss");
        SayCharacters(p, p.toneText);
    }
    static const char* const kTunerWords[] = {"on", "off", "both"};
    if (p.tunerState != TunerState::None) {
        Say(p, "tuner");
        Say(p, "is");
        Say(p, kTunerWords[static_cast<int>(p.tunerState)]);
    }
}

// --- frequency entry --------------------------------------------------------------------

void StartFrequencyEntry(Panel& p) {
    p.enteredNumber = 0;
    p.enteredDigits.clear();
    p.inputState = kIdle;
    Say(p, "EF");
    p.integerDigits = 0;
    p.frequencyEntryActive = 1;
    p.pointTyped = 0;
}

void DecimalPoint(Panel& p) {
    if (p.frequencyEntryActive != 1) return;  // a point means nothing outside an entry
    if (p.enteredNumber >= 440 || p.enteredNumber < 1 || p.pointTyped == 1) {
        // The entry ends here: digits typed after the refused point would count as MHz.
        p.frequencyEntryActive = 0;
        Say(p, "invalid");
        if (p.pointTyped == 1) Say(p, "point");  // a second point
        else if (p.enteredNumber >= 440) Say(p, "outside");
        return;
    }
    StoreVfo(p);
    p.pointTyped = 1;
    // The band is taken at Enter: until then the panel stays on the band the radio is on.
    const int currentBand = p.bandIndex;
    BandFromEnteredMhz(p, p.enteredNumber);
    p.entryBandIndex = p.bandIndex;
    p.bandIndex = currentBand;
    Say(p, "point");
}

// Escape: out of every state and entry, back to tuning. The keyer and the
// microphone-gain metering have already been left by the rows every key passes.
void LeaveInputStates(Panel& p) {
    p.inputState = kIdle;
    p.frequencyEntryActive = 0;
    p.enteredNumber = 999;
    p.enteredDigits.clear();
    p.pointTyped = 0;
    p.channelAction = 0;
    p.channelBank = 0;
    p.menuNumberText.clear();
    p.menuValueText.clear();
    if (ToneEntryActive(p)) {
        p.toneActive = 0;
        p.toneEntryPending = 0;
        p.toneText = "999";
    }
    Say(p, "cancel");
}

// --- receiver keys ----------------------------------------------------------------------

void ZeroIn(Panel& p) {
    const bool cw = p.modeNumber == kCwMode;
    if (cw && !ModelOf(p).hasZeroIn) {  // the older radios have no zero-in: say so, send nothing
        Say(p, "na");
        return;
    }
    Say(p, "0");
    Say(p, "ok");
    if (cw)
        SendRadio(p, "ZI");
    else
        StepToWholeKhz(p);
}

void Notch(Panel& p) {
    Say(p, "notch");
    if (!ModelOf(p).hasAutoNotch) {
        Say(p, "na");
        return;
    }
    SendRadio(p, !p.notchOn ? "BC01" : "BC00");
    SayOnOff(p, !p.notchOn);
    p.notchOn = !p.notchOn;
}

void Contour(Panel& p) {
    p.lastFunction = 4;
    if (p.contourState == ContourState::Off) {
        p.contourState = ContourState::Contour;
        Say(p, "cod");
    } else if (p.contourState == ContourState::Contour) {
        p.contourState = ContourState::AudioPeak;
        Say(p, "cop");
    } else {
        p.contourState = ContourState::Off;
        if (p.lastFunction == 4) p.lastFunction = 0;
        p.inputState = kIdle;
        Say(p, "co");
        Say(p, "off");
    }
    for (const std::string& command : ContourSwitchCommands(ModelOf(p), static_cast<int>(p.contourState))) SendRadio(p, command);
}

void TunerKey(Panel& p) {
    p.tunerEnabled = false;
    Say(p, "tuner");
    if (p.tunerState == TunerState::Off) {
        SendRadio(p, "AC001");
        Say(p, "on");
        p.tunerState = TunerState::On;
    } else if (p.tunerState == TunerState::On) {
        SendRadio(p, "AC001");
        Say(p, "both");
        p.tunerState = TunerState::Both;
    } else {
        SendRadio(p, "AC000");
        Say(p, "off");
        p.tunerState = TunerState::Off;
    }
}

void MicGainKey(Panel& p) {
    Say(p, "micgain");
    p.inputState = kMicGain;
    RestartTickCounter(p);
    Say(p, "lev");
    QueryRadio(p, "MG");
    if (Find(p.replyText, "MG") > 0) p.micGain = WholeNumberOf(AnswerAfterLetters(p.replyText, "MG", 3));
    p.alcPeak = p.micGain;
    SayAlc(p, false);
    p.alcPeak = 0;
    p.alcMetering = true;  // the timer meters ALC from now on
}

void MeterReadout(Panel& p) {
    if (p.tuneMetering || p.transmitKeyed)
        SaySwr(p);
    else
        SaySMeter(p);
}

void WidthKey(Panel& p) {
    if (p.modeNumber == 4 || IsFmMode(p.modeNumber)) {  // the radio's fixed width
        Say(p, "bw");
        Say(p, "na");
        return;
    }
    p.inputState = kWidth;
    SayWidth(p);
}

void ExtendedKey(Panel& p) {
    Say(p, "extcm");
    if (p.inputState == kExtended) {
        p.inputState = kIdle;
        Say(p, "off");
    } else {
        p.inputState = kExtended;
        Say(p, "on");
    }
}

void ExtendedModeKey(Panel& p) {
    if (p.modeNumber == 7 && !ModelOf(p).hasNarrowFm) {
        Say(p, "na");
        p.inputState = kIdle;
        return;
    }
    if (p.modeNumber == 5) {
        p.modeNumber = 7;
        p.wideFmPreferred = true;
    } else if (p.modeNumber == 7) {
        p.modeNumber = 5;
        p.wideFmPreferred = false;
    }
    ApplyMode(p);
    SayMode(p);
    p.inputState = kIdle;
}

int NextMode(const Panel& p) {
    int mode = p.modeNumber + 1;
    if (p.wideFmPreferred && mode == 8) mode = 1;
    if (!p.wideFmPreferred && mode > 5) mode = 1;
    if (mode == 5 && (p.bandIndex < 10 || p.frequencyHz < 27000000)) mode = 1;
    if (mode == 5 && p.wideFmPreferred) mode = 7;
    if (mode == 7 && !p.wideFmPreferred) mode = 5;
    if (mode == kC4fmMode && !ModelOf(p).hasC4fm) mode = 7;
    return mode;
}

void ModeKey(Panel& p) {
    p.modeNumber = NextMode(p);
    ApplyMode(p);
    SayMode(p);
}

// Rows whose action ends the key. true when one of them took it.
bool FinalRows(Panel& p) {
    switch (p.currentKey) {
        case vk::Letter('Z'): ZeroIn(p); return true;
        case vk::Letter('F'): ReadOutFrequency(p); return true;
        case vk::Letter('P'):
            Say(p, "Power");
            p.inputState = kPower;
            SayPower(p);
            return true;
        case vk::Letter('T'): TuneKey(p); return true;
        case vk::Letter('W'): WidthKey(p); return true;
        case vk::Letter('X'): ExtendedKey(p); return true;
        default: break;
    }
    if (Is(p, FunctionKey(7))) {
        if (p.modeNumber == 1 || p.modeNumber == 2)
            ToggleProcessor(p);
        else
            Say(p, "na");
        return true;
    }
    if (Is(p, FunctionKey(12))) return TunerKey(p), true;
    if (Is(p, FunctionKey(11))) return MicGainKey(p), true;
    if (p.inputState == kExtended) return ExtendedModeKey(p), true;
    if (IsLetter(p, 'M')) return ModeKey(p), true;
    return false;
}

// Rows from I to the digits: the entry keys, the split and zero-in keys, F1 to F4.
bool EntryRows(Panel& p) {
    if (IsLetter(p, 'I')) return ToneKey(p), true;
    if (IsLetter(p, 'H')) {
        p.helpKeyPending = 1;  // the next key is explained
        Say(p, "helpkey");
        return true;
    }
    if (IsLetter(p, 'N') && !ToneEntryActive(p)) {
        p.inputState = kMenuNumber;
        p.menuNumberText.clear();
        Say(p, "mn");
        return true;
    }
    if (Is(p, vk::Enter) && p.inputState == kMenuNumber) return MenuNumberComplete(p), true;
    if (Is(p, vk::Enter) && p.inputState == kMenuValue) return MenuValueComplete(p), true;
    if (IsLetter(p, 'O')) return OptionsReadout(p), true;
    if (IsLetter(p, 'C')) {
        p.channelAction = 1;
        Say(p, "sch");
        return true;
    }
    if (IsLetter(p, 'G')) {
        p.channelAction = 2;
        Say(p, "gch");
        return true;
    }
    if (IsLetter(p, 'A')) {
        p.inputState = kAfGain;
        Say(p, "af");
        SayLevelValue(p, p.afGain);
        return true;
    }
    if (IsLetter(p, 'E')) StartFrequencyEntry(p);
    if (Is(p, vk::FullStop)) return DecimalPoint(p), true;
    if (Is(p, vk::Enter) && ToneEntryActive(p) && p.frequencyEntryActive == 0) return CompleteToneEntry(p), true;
    if (Is(p, vk::Enter) && p.enteredNumber != 999) return CompleteFrequencyEntry(p), true;
    if (IsLetter(p, 'V')) return SplitToggle(p), true;
    return false;
}

// F1 to F6, F8, R, S, up and down: their action lets the chain go on.
void OngoingRows(Panel& p) {
    if (Is(p, FunctionKey(1))) {
        p.lastFunction = 1;
        p.preampLevel = 1;
        TogglePreamp(p);
    }
    if (Is(p, FunctionKey(2))) ToggleAttenuator(p);
    if (Is(p, FunctionKey(3))) ToggleNoiseBlanker(p);
    if (Is(p, FunctionKey(4))) ToggleNoiseReduction(p);
}

bool MidRows(Panel& p) {
    if (IsLetter(p, 'B')) {
        if (ChannelActionActive(p)) {
            Say(p, "bank");
            p.channelBank = -1;
        } else {
            p.inputState = kBandSelection;
            Say(p, "band");
            SayBand(p);
        }
        return true;
    }
    if (ChannelActionActive(p) && !IsDigitKey(p)) {
        p.channelAction = 0;
        p.channelBank = 0;
    }
    if (Is(p, vk::Space)) return ToggleTransmit(p), true;
    if (IsLetter(p, 'L')) return LevelKey(p), true;
    if (IsLetter(p, 'K') && KeyerKey(p)) return true;
    if (IsLetter(p, 'D')) return DigitalModeKey(p), true;
    return false;
}

// Keys whose own row has acted and let the chain go on. The frequency is not sent
// after them: the panel's copy may be older than the radio's dial, and sending it
// would tune the radio back.
bool ActedAndGoesOn(const Panel& p) {
    if (IsArrowUpDown(p)) return p.inputState != kIdle;  // in state 0 the arrows tune
    for (char letter : {'E', 'S', 'R', 'K'})
        if (IsLetter(p, letter)) return true;
    for (int n : {1, 2, 3, 4, 5, 6, 8, 9})
        if (Is(p, FunctionKey(n))) return true;
    return false;
}

bool LateRows(Panel& p) {
    if (IsDigitKey(p)) return OnDigit(p), true;
    if (Is(p, FunctionKey(5))) Notch(p);
    if (Is(p, FunctionKey(6))) Contour(p);
    if (Is(p, FunctionKey(8))) {
        if (p.modeNumber == kCwMode)
            ToggleBreakIn(p);
        else
            ToggleVox(p);
    }
    return false;
}

}  // namespace

bool ExtendedCommandRows(Panel& p) {
    if (p.inputState != kExtended) return false;
    if (IsLetter(p, 'A')) {
        StepAgc(p);  // the state stays: A again steps on
        return true;
    }
    if (IsLetter(p, 'S')) {
        SwapVfos(p);
        return true;
    }
    if (IsLetter(p, 'M') || IsLetter(p, 'F') || IsLetter(p, 'X') || Is(p, vk::Escape)) return false;
    p.inputState = kIdle;
    return true;
}

void MonitorRow(Panel& p) {
    if (!Is(p, FunctionKey(9))) return;
    Say(p, "mon");
    if (!p.monitorOn) SendRadio(p, "ML1" + p.monitorLevel);
    if (p.monitorOn) {
        Say(p, "off");
        SendRadio(p, "ML0000");
        p.monitorOn = false;
    } else {
        Say(p, "on");
        SendRadio(p, "ML0001");
        p.monitorOn = true;
    }
}

bool EndMicGainMetering(Panel& p) {
    if (!p.alcMetering || IsArrowUpDown(p)) return false;
    Say(p, "micgain");
    Say(p, "lev");
    p.alcPeak = p.micGain;
    SayAlc(p, false);
    p.alcMetering = false;
    p.alcPeak = 0;
    Say(p, "off");
    return Is(p, FunctionKey(11));
}

void RunKeyTable(Panel& p) {
    if (p.inputState == kKeyer && !IsLetter(p, 'K') && !IsArrowUpDown(p)) {
        LeaveKeyer(p);
        RestoreBreakIn(p);
    }
    if (Is(p, vk::Escape)) return LeaveInputStates(p);
    if (Is(p, vk::Home) || Is(p, vk::End)) return StepSpeechRate(p, Is(p, vk::Home) ? 1 : -1);
    if (BandSelectionRows(p)) return;
    if (IsLetter(p, 'U')) return NextChannel(p);
    p.nextChannelStep = 0;
    if (!IsLetter(p, 'S') && !IsLetter(p, 'F')) p.lastChannelBank = 99;
    if (MidRows(p)) return;
    if (EntryRows(p)) return;
    OngoingRows(p);
    if (LateRows(p)) return;
    if (FinalRows(p)) return;
    if (IsLetter(p, 'R')) {
        Say(p, "rf");
        SayLevelValue(p, p.rfGain);
        p.inputState = kRfGain;
    }
    if (IsLetter(p, 'S')) MeterReadout(p);
    if (Is(p, vk::Up)) LevelUp(p);
    if (Is(p, vk::Down)) LevelDown(p);
    if (p.inputState != kIdle && p.inputState != kWidth) return;
    if (ActedAndGoesOn(p)) return;
    TuneStepAndSend(p);
}
