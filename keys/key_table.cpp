// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys/key_table.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "panel/models.h"
#include "panel/panel.h"
#include "panel/tables.h"
#include "panel/text.h"
#include "functions/key_reads.h"
#include "functions/levels.h"
#include "functions/mode_band.h"
#include "functions/receiver.h"
#include "functions/repeater.h"
#include "keys/digits.h"
#include "keys/events.h"
#include "keys/key_words.h"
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

// The states by the short names the rows and their actions use.
constexpr InputState kIdle = InputState::Idle, kBandSelection = InputState::BandSelection, kWidth = InputState::Width,
                     kPower = InputState::Power, kRfGain = InputState::RfGain, kAfGain = InputState::AfGain,
                     kMenuNumber = InputState::MenuNumber, kMenuValue = InputState::MenuValue,
                     kFunctionLevel = InputState::FunctionLevel, kKeyer = InputState::Keyer,
                     kMicGain = InputState::MicGain, kExtended = InputState::Extended;
constexpr int kCwMode = 3;
constexpr int kC4fmMode = 6;
constexpr int kChannelsPerBank = 10;

bool Is(const Panel& p, int key) { return p.keys.currentKey == key; }
bool IsLetter(const Panel& p, char letter) { return p.keys.currentKey == vk::Letter(letter); }
bool IsDigitKey(const Panel& p) { return p.keys.currentKey >= vk::Digit(0) && p.keys.currentKey <= vk::Digit(9); }
bool IsArrowUpDown(const Panel& p) { return Is(p, vk::Up) || Is(p, vk::Down); }
constexpr int FunctionKey(int n) { return vk::F1 + n - 1; }

void SayOnOff(Panel& p, bool on) { Say(p, on ? "on" : "off"); }

// --- the extended state -----------------------------------------------------

// Sends agcMode and steps on through the radio's own AGC settings; a setting
// that is not among them (AUTO on most, anything unknown) goes on at the first.
void StepAgc(Panel& p) {
    const std::vector<AgcStep>& cycle = ModelOf(p).agcCycle;
    auto step = std::find_if(cycle.begin(), cycle.end(), [&](const AgcStep& s) { return s.code == p.settings.agcMode; });
    if (step == cycle.end()) step = cycle.begin();
    SendRadio(p, "GT0" + std::to_string(step->code));
    Say(p, "agc");
    Say(p, step->word);
    p.settings.agcMode = (std::next(step) == cycle.end() ? cycle.begin() : std::next(step))->code;
}

// The A and B frequency fields of the current record change places. A repeater
// record keeps its direction and shift where VFO B would be: swapped, they would
// become the VFO A frequency ("FA-00000600") the next time the band is chosen.
void SwapRecordVfos(Panel& p) {
    if (p.tuning.bandIndex < 1 || p.tuning.bandIndex > kBandCount) return;
    BandRecord& r = p.bands.bandStack[static_cast<std::size_t>(p.tuning.bandIndex)];
    if (r.kind == RecordKind::Repeater) return;
    std::swap(r.vfoAHz, r.vfoBHz);
}

void SwapVfos(Panel& p) {
    if (!p.tuning.shiftSelection) {
        Say(p, "swop");
        SendRadio(p, "SV");
        if (!p.link.radioOwnSwap) SwapRecordVfos(p);
    }
    p.keys.inputState = kIdle;
}

// --- band selection ---------------------------------------------------------

bool CoverageAllows(const Panel& p, std::initializer_list<const char*> coverages) {
    for (const char* c : coverages)
        if (p.config.bandCoverage == c) return true;
    return false;
}

void SelectBand(Panel& p, int band, bool allowed) {
    if (!allowed || band > ModelOf(p).topBand) {
        Say(p, "band");
        Say(p, "na");
    } else {
        StoreVfo(p);
        p.tuning.toneText.clear();
        p.tuning.bandIndex = band;
        ChangeBand(p);
    }
    p.keys.inputState = kIdle;
}

// --- keyer, channels ---------------------------------------------------------

void LeaveKeyer(Panel& p) {
    p.keys.inputState = kIdle;
    p.tuning.modeNumber = p.tuning.savedModeNumber;
    ApplyMode(p);
}

void RestoreBreakIn(Panel& p) {
    if (p.settings.breakInOn) SendRadio(p, "BI1");
}

bool ChannelInUse(const Panel& p, int index) {
    return index >= 0 && index < kChannelCount && p.bands.memoryChannels[static_cast<std::size_t>(index)].has_value();
}

// Key U: the next channel in use in the bank of the last recall. It says the
// channel and nothing of the setting, so that the operator steps on at once.
void NextChannel(Panel& p) {
    if (!p.keys.lastChannelBank) {
        Say(p, "ncs");
        return;
    }
    const int bank = *p.keys.lastChannelBank;
    for (int tried = 0; tried < kChannelsPerBank; ++tried) {
        p.keys.lastChannel = (p.keys.lastChannel + 1) % kChannelsPerBank;
        if (!ChannelInUse(p, bank * kChannelsPerBank + p.keys.lastChannel)) continue;
        Say(p, "channel");
        Say(p, std::to_string(p.keys.lastChannel));
        RecallChannel(p, bank * kChannelsPerBank + p.keys.lastChannel, RecallWords::ChannelOnly);
        return;
    }
    Say(p, "ncs");  // no channel of the bank is in use
}

// --- transmit, levels, keyer ----------------------------------------------------

// Space after another program keyed (the operator heard "tx on") unkeys, as
// after the panel's own keying.
void ToggleTransmit(Panel& p) {
    if (!p.meters.transmitKeyed && !KeyedElsewhere(p)) {
        Say(p, "tx");
        Say(p, "on");
        p.meters.transmitKeyed = true;
        p.meters.meterBeforeTransmit = p.config.meterSelection;
        p.config.meterSelection = 0;
        p.meters.swrHoldTicks = 2;
        p.settings.tunerEnabled = false;
        SendRadio(p, "TX1");
    } else {
        Unkey(p);
        Say(p, "tx");
        Say(p, "off");
    }
}

const char* LevelFunctionWord(LevelFunction function) {
    switch (function) {
        case LevelFunction::Preamp: return "preamp";
        case LevelFunction::NoiseBlanker: return "nb";
        case LevelFunction::NoiseReduction: return "nr";
        case LevelFunction::Contour: return "co";
        case LevelFunction::Processor: return "spc";
        case LevelFunction::None: break;
    }
    return nullptr;
}

void LevelKey(Panel& p) {
    if (const char* word = LevelFunctionWord(p.keys.lastFunction)) {
        p.keys.inputState = kFunctionLevel;
        Say(p, word);
    }
    Say(p, "lev");
    if (p.keys.inputState == kFunctionLevel) SayFunctionLevel(p);
}

// The rest of K's answer, once the radio has told its keyer speed.
void SayKeyerOn(Panel& p, const std::string& answer) {
    if (Find(answer, "KS") > 0) p.settings.keyerSpeed = WholeNumberOf(AnswerAfterLetters(answer, "KS", 3));
    Say(p, "on");
    SayKeyerSpeed(p);
}

// Key K: CW with the keyer speed on the arrows; again, back to the mode before.
// Returns true when the key's handling ends.
bool KeyerKey(Panel& p) {
    Say(p, "ks");
    if (p.keys.inputState == kKeyer) {
        LeaveKeyer(p);
        Say(p, "off");
        SayKeyerSpeed(p);
        RestoreBreakIn(p);
        return true;
    }
    p.tuning.savedModeNumber = p.tuning.modeNumber;
    p.tuning.modeNumber = kCwMode;
    ApplyMode(p);
    p.keys.inputState = kKeyer;
    AskRadioForKey(p, "KS", SayKeyerOn);
    SendRadio(p, "BI0");  // behind the read, as before: it does not wait for the answer
    return false;
}

// Key D on the C4FM radios: between FM and C4FM, the FM tone kept across.
void DigitalModeKey(Panel& p) {
    if (!ModelOf(p).hasC4fm) return Say(p, "na");
    if (p.tuning.modeNumber < 5) {
        Say(p, "wrong");
        Say(p, "mode");
        return;
    }
    if (p.tuning.modeNumber == 5 || p.tuning.modeNumber == 7) {
        p.tuning.keptToneText = p.tuning.toneText;
        p.tuning.modeNumber = kC4fmMode;
        ApplyMode(p);
    } else if (p.tuning.modeNumber == kC4fmMode) {
        p.tuning.modeNumber = p.tuning.wideFmPreferred ? 7 : 5;
        ApplyMode(p);
        if (!p.tuning.keptToneText.empty()) {
            p.tuning.toneText = p.tuning.keptToneText;
            SendToneOfText(p);  // a kept DCS code goes back as DCS, not as a tone number
        }
    }
    SayMode(p);
}

void ToneKey(Panel& p) {
    if (!IsFmMode(p.tuning.modeNumber)) {
        Say(p, "wrong");
        Say(p, "mode");
        return;
    }
    p.keys.frequencyEntryActive = false;
    p.keys.inputState = kIdle;
    if (p.tuning.toneActive) {
        const bool dcs = !p.tuning.toneText.empty() && p.tuning.toneText[0] > '4' && p.tuning.dcsSelected;
        EndTone(p);
        Say(p, dcs ? "dcs" : "ctcss");
        Say(p, "off");
    } else {
        Say(p, p.config.dcsAllowed ? "ecd" : "ec");
        p.tuning.toneActive = true;
        p.tuning.toneText = "";
        p.tuning.toneEntryPending = true;
    }
}

// --- radio menus -----------------------------------------------------------------

void MenuNumberComplete(Panel& p) {
    p.keys.inputState = kMenuValue;
    if (static_cast<int>(p.keys.menuNumberText.size()) == ModelOf(p).menuNumberLength) {
        Say(p, "mp");
        p.keys.menuValueText.clear();
    } else {
        Say(p, "invalid");
        p.keys.inputState = kIdle;
    }
}

// The value of an "EX" answer, from its first character up to the ";".
std::string MenuValueOfAnswer(const Panel& p, const std::string& answer) {
    const int ex = Find(answer, "EX");
    if (ex == 0) return "";
    const std::string rest = Mid(answer, ex + ModelOf(p).menuValueOffset - 1);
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
    if (p.keys.menuValueText.empty()) {
        Pause(p);
        AskRadioForKey(p, "EX" + p.keys.menuNumberText, [](Panel& panel, const std::string& answer) {
            SayMenuValue(panel, MenuValueOfAnswer(panel, answer));
        });
    } else {
        SendRadio(p, "EX" + p.keys.menuNumberText + p.keys.menuValueText);
        Say(p, "ok");
    }
    p.keys.inputState = kIdle;
}

// --- read-outs -----------------------------------------------------------------------

void OptionsReadout(Panel& p) {
    Say(p, "options");
    auto sayOn = [&](bool on, const char* name) {
        if (!on) return;
        Say(p, name);
        Say(p, "on");
    };
    sayOn(p.settings.preampOn, "preamp");
    sayOn(p.settings.attenuatorOn, "at");
    sayOn(p.settings.noiseBlankerOn, "nb");
    sayOn(p.settings.noiseReductionState == true, "nr");
    sayOn(p.settings.notchOn, "notch");
    if (p.settings.contourState == ContourState::Contour) Say(p, "cod");
    if (p.settings.contourState == ContourState::AudioPeak) Say(p, "cop");
    sayOn(p.settings.processorOn && (p.tuning.modeNumber == 1 || p.tuning.modeNumber == 2), "spc");
    sayOn(p.settings.breakInOn && p.tuning.modeNumber == kCwMode, "bkin");
    sayOn(p.settings.voxOn, "vox");
    sayOn(p.settings.monitorOn, "mon");
    if (!p.tuning.toneText.empty() || ToneEntryActive(p)) {
        Say(p, !p.tuning.toneText.empty() && p.tuning.toneText[0] > '3' ? "dcs" : "ctcss");
        SayCharacters(p, p.tuning.toneText);
    }
    static const char* const kTunerWords[] = {"on", "off", "both"};
    if (p.config.tunerState != TunerState::None) {
        Say(p, "tuner");
        Say(p, "is");
        Say(p, kTunerWords[static_cast<int>(p.config.tunerState)]);
    }
}

// --- frequency entry --------------------------------------------------------------------

void StartFrequencyEntry(Panel& p) {
    p.keys.enteredNumber = 0;
    p.keys.enteredDigits.clear();
    p.keys.inputState = kIdle;
    Say(p, "EF");
    p.keys.integerDigits = 0;
    p.keys.frequencyEntryActive = true;
    p.keys.pointTyped = false;
}

void DecimalPoint(Panel& p) {
    if (!p.keys.frequencyEntryActive) return;  // a point means nothing outside an entry
    const int typed = p.keys.enteredNumber.value_or(0);  // the MHz, unless a point came before
    if (typed >= 440 || typed < 1 || p.keys.pointTyped) {
        // The entry ends here: digits typed after the refused point would count as MHz.
        p.keys.frequencyEntryActive = false;
        Say(p, "invalid");
        if (p.keys.pointTyped) Say(p, "point");  // a second point
        else if (typed >= 440) Say(p, "outside");
        return;
    }
    StoreVfo(p);
    p.keys.pointTyped = true;
    // The band is taken at Enter: until then the panel stays on the band the radio is on.
    const int currentBand = p.tuning.bandIndex;
    BandFromEnteredMhz(p, typed);
    p.keys.entryBandIndex = p.tuning.bandIndex;
    p.tuning.bandIndex = currentBand;
    Say(p, "point");
}

// Escape: out of every state and entry, back to tuning. The keyer and the
// microphone-gain metering have already been left by the rows every key passes.
void LeaveInputStates(Panel& p) {
    p.keys.inputState = kIdle;
    p.keys.frequencyEntryActive = false;
    p.keys.enteredNumber.reset();
    p.keys.enteredDigits.clear();
    p.keys.pointTyped = false;
    p.keys.channelAction = ChannelAction::None;
    p.keys.channelBank = 0;
    p.keys.bankDigitAwaited = false;
    p.keys.menuNumberText.clear();
    p.keys.menuValueText.clear();
    if (ToneEntryActive(p)) {
        p.tuning.toneActive = false;
        p.tuning.toneEntryPending = false;
        p.tuning.toneText.clear();
    }
    Say(p, "cancel");
}

// --- receiver keys ----------------------------------------------------------------------

void ZeroIn(Panel& p) {
    const bool cw = p.tuning.modeNumber == kCwMode;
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
    SendRadio(p, !p.settings.notchOn ? "BC01" : "BC00");
    SayOnOff(p, !p.settings.notchOn);
    p.settings.notchOn = !p.settings.notchOn;
}

void Contour(Panel& p) {
    p.keys.lastFunction = LevelFunction::Contour;
    if (p.settings.contourState == ContourState::Off) {
        p.settings.contourState = ContourState::Contour;
        Say(p, "cod");
    } else if (p.settings.contourState == ContourState::Contour) {
        p.settings.contourState = ContourState::AudioPeak;
        Say(p, "cop");
    } else {
        p.settings.contourState = ContourState::Off;
        if (p.keys.lastFunction == LevelFunction::Contour) p.keys.lastFunction = LevelFunction::None;
        p.keys.inputState = kIdle;
        Say(p, "co");
        Say(p, "off");
    }
    for (const std::string& command : ContourSwitchCommands(ModelOf(p), static_cast<int>(p.settings.contourState))) SendRadio(p, command);
}

void TunerKey(Panel& p) {
    p.settings.tunerEnabled = false;
    Say(p, "tuner");
    if (p.config.tunerState == TunerState::Off) {
        SendRadio(p, "AC001");
        Say(p, "on");
        p.config.tunerState = TunerState::On;
    } else if (p.config.tunerState == TunerState::On) {
        SendRadio(p, "AC001");
        Say(p, "both");
        p.config.tunerState = TunerState::Both;
    } else {
        SendRadio(p, "AC000");
        Say(p, "off");
        p.config.tunerState = TunerState::Off;
    }
}

// The rest of F11's answer, once the radio has told its microphone gain.
void SayMicGainAndMeter(Panel& p, const std::string& answer) {
    if (Find(answer, "MG") > 0) p.settings.micGain = WholeNumberOf(AnswerAfterLetters(answer, "MG", 3));
    p.meters.alcPeak = p.settings.micGain;
    SayAlc(p, false);
    p.meters.alcPeak = 0;
    p.meters.alcMetering = true;  // the timer meters ALC from now on
}

void MicGainKey(Panel& p) {
    Say(p, "micgain");
    p.keys.inputState = kMicGain;
    RestartTickCounter(p);
    Say(p, "lev");
    AskRadioForKey(p, "MG", SayMicGainAndMeter);
}

void MeterReadout(Panel& p) {
    if (p.meters.tuneMetering || p.meters.transmitKeyed)
        SaySwr(p);
    else
        SaySMeter(p);
}

void WidthKey(Panel& p) {
    if (p.tuning.modeNumber == 4 || IsFmMode(p.tuning.modeNumber)) {  // the radio's fixed width
        Say(p, "bw");
        Say(p, "na");
        return;
    }
    p.keys.inputState = kWidth;
    SayWidth(p);
}

void ExtendedKey(Panel& p) {
    Say(p, "extcm");
    if (p.keys.inputState == kExtended) {
        p.keys.inputState = kIdle;
        Say(p, "off");
    } else {
        p.keys.inputState = kExtended;
        Say(p, "on");
    }
}

void ExtendedModeKey(Panel& p) {
    if (p.tuning.modeNumber == 7 && !ModelOf(p).hasNarrowFm) {
        Say(p, "na");
        p.keys.inputState = kIdle;
        return;
    }
    if (p.tuning.modeNumber == 5) {
        p.tuning.modeNumber = 7;
        p.tuning.wideFmPreferred = true;
    } else if (p.tuning.modeNumber == 7) {
        p.tuning.modeNumber = 5;
        p.tuning.wideFmPreferred = false;
    }
    ApplyMode(p);
    SayMode(p);
    p.keys.inputState = kIdle;
}

int NextMode(const Panel& p) {
    int mode = p.tuning.modeNumber + 1;
    if (p.tuning.wideFmPreferred && mode == 8) mode = 1;
    if (!p.tuning.wideFmPreferred && mode > 5) mode = 1;
    if (mode == 5 && (p.tuning.bandIndex < 10 || p.tuning.frequencyHz < 27000000)) mode = 1;
    if (mode == 5 && p.tuning.wideFmPreferred) mode = 7;
    if (mode == 7 && !p.tuning.wideFmPreferred) mode = 5;
    if (mode == kC4fmMode && !ModelOf(p).hasC4fm) mode = 7;
    return mode;
}

void ModeKey(Panel& p) {
    p.tuning.modeNumber = NextMode(p);
    ApplyMode(p);
    SayMode(p);
}

// --- the rows' own actions ---------------------------------------------------------------

// Any key but A, S, M, F and X leaves the extended state and ends there.
bool LeavesExtended(const Panel& p) {
    return !IsLetter(p, 'M') && !IsLetter(p, 'F') && !IsLetter(p, 'X') && !Is(p, vk::Escape);
}
void LeaveExtended(Panel& p) { p.keys.inputState = kIdle; }

void Monitor(Panel& p) {
    Say(p, "mon");
    if (!p.settings.monitorOn) SendRadio(p, "ML1" + p.settings.monitorLevel);
    if (p.settings.monitorOn) {
        Say(p, "off");
        SendRadio(p, "ML0000");
        p.settings.monitorOn = false;
    } else {
        Say(p, "on");
        SendRadio(p, "ML0001");
        p.settings.monitorOn = true;
    }
}

bool MicGainMetering(const Panel& p) { return p.meters.alcMetering; }
bool MicGainMeteringEndedBy(const Panel& p) { return MicGainMetering(p) && !IsArrowUpDown(p); }

void EndMicGainMetering(Panel& p) {
    Say(p, "micgain");
    Say(p, "lev");
    p.meters.alcPeak = p.settings.micGain;
    SayAlc(p, false);
    p.meters.alcMetering = false;
    p.meters.alcPeak = 0;
    Say(p, "off");
}

bool KeyerLeftBy(const Panel& p) { return !IsLetter(p, 'K') && !IsArrowUpDown(p); }
void LeaveKeyerForOtherKey(Panel& p) {
    LeaveKeyer(p);
    RestoreBreakIn(p);
}

void FasterSpeech(Panel& p) { StepSpeechRate(p, 1); }
void SlowerSpeech(Panel& p) { StepSpeechRate(p, -1); }

void SixMetres(Panel& p) { SelectBand(p, 11, p.config.bandCoverage != "1"); }
void TwoMetres(Panel& p) { SelectBand(p, 12, CoverageAllows(p, {"2", "7"})); }
void SeventyCentimetres(Panel& p) { SelectBand(p, 13, CoverageAllows(p, {"7"})); }

void GeneralCoverage(Panel& p) {
    if (!InCoverage(ModelOf(p), p.bands.bandStack[kBandCount].vfoAHz)) {
        // Left by a radio of wider coverage: nothing the radio could tune.
        p.keys.inputState = kIdle;
        Say(p, "band");
        Say(p, "invalid");
        return;
    }
    StoreVfo(p);
    p.keys.inputState = kIdle;
    p.tuning.toneText.clear();
    p.tuning.bandIndex = kBandCount;
    Say(p, "band");
    TuneBand(p);
}

// The entries of a channel last as long as the keys that belong to them.
bool ForgetsLastChannelBank(const Panel& p) { return !IsLetter(p, 'S') && !IsLetter(p, 'F'); }
void ForgetLastChannelBank(Panel& p) { p.keys.lastChannelBank.reset(); }

void BandKey(Panel& p) {
    if (ChannelActionActive(p)) {
        Say(p, "bank");
        p.keys.bankDigitAwaited = true;
    } else {
        p.keys.inputState = kBandSelection;
        Say(p, "band");
        SayBand(p);
    }
}

bool ChannelActionEndedBy(const Panel& p) { return ChannelActionActive(p) && !IsDigitKey(p); }
void EndChannelAction(Panel& p) {
    p.keys.channelAction = ChannelAction::None;
    p.keys.channelBank = 0;
    p.keys.bankDigitAwaited = false;
}

// K goes on to the end of the chain either way: when it leaves the keyer, no later row
// takes K and the frequency is left alone as after entering it.
void Keyer(Panel& p) { KeyerKey(p); }

void StartHelp(Panel& p) {
    p.keys.helpKeyPending = true;  // the next key is explained
    Say(p, "helpkey");
}

bool NoToneEntry(const Panel& p) { return !ToneEntryActive(p); }
void StartMenuNumber(Panel& p) {
    p.keys.inputState = kMenuNumber;
    p.keys.menuNumberText.clear();
    Say(p, "mn");
}

void StartStoreChannel(Panel& p) {
    p.keys.channelAction = ChannelAction::Store;
    Say(p, "sch");
}

void StartRecallChannel(Panel& p) {
    p.keys.channelAction = ChannelAction::Recall;
    Say(p, "gch");
}

void AfGainKey(Panel& p) {
    p.keys.inputState = kAfGain;
    Say(p, "af");
    SayLevelValue(p, p.settings.afGain);
}

bool ToneTyped(const Panel& p) { return ToneEntryActive(p) && !p.keys.frequencyEntryActive; }
bool FrequencyTyped(const Panel& p) { return p.keys.enteredNumber.has_value(); }

void PreampKey(Panel& p) {
    p.keys.lastFunction = LevelFunction::Preamp;
    p.settings.preampLevel = 1;
    TogglePreamp(p);
}

void DigitKey(Panel& p) { OnDigit(p, p.keys.currentKey - vk::Digit(0)); }
void TuneByKey(Panel& p) { TuneStepAndSend(p, p.keys.currentKey); }

void BreakInOrVox(Panel& p) {
    if (p.tuning.modeNumber == kCwMode)
        ToggleBreakIn(p);
    else
        ToggleVox(p);
}

void PowerKey(Panel& p) {
    Say(p, "Power");
    p.keys.inputState = kPower;
    SayPower(p);
}

void ProcessorKey(Panel& p) {
    if (p.tuning.modeNumber == 1 || p.tuning.modeNumber == 2)
        ToggleProcessor(p);
    else
        Say(p, "na");
}

void RfGainKey(Panel& p) {
    Say(p, "rf");
    SayLevelValue(p, p.settings.rfGain);
    p.keys.inputState = kRfGain;
}

void SayLastAnswer(Panel& p) { SayAgain(p, p.keys.lastAnswer); }

// Before the radio is identified (and while identification runs) only Q acts; the
// others act on the frequency the radio answers, once it has.
bool NotConnected(const Panel& p) { return p.link.linkPhase != LinkPhase::Connected || !p.link.frequencyShown; }
void SayNotConnected(Panel& p) { Say(p, "nc"); }

// --- the table ---------------------------------------------------------------------------

// Help texts that more than one key's row says.
constexpr const char* kIgnoredHelp = "Shift, insert and the Windows key do nothing";
constexpr const char* kRateHelp = "Home and End: the speech faster and slower";
constexpr const char* kUpDownHelp =
    "Up and down arrows: the value of the state you are in; in no state, the frequency by one kilohertz, half a "
    "kilohertz in CW";
constexpr const char* kLeftRightHelp =
    "Left and right arrows: tune by a hundred hertz, ten in CW; in FM, the squelch";
constexpr const char* kPageHelp = "Page up and page down: ten kilohertz up or down";
constexpr const char* kPlusMinusHelp = "Plus and minus: one megahertz up or down";

constexpr StateSet kNoStateOrWidth = In({kIdle, kWidth});

// In the order they are tried. A row acts when the key, the state and its condition
// match; then the chain ends there unless the row goes on. The help of a key is the
// help of its first row that has one.
constexpr KeyRow kRows[] = {
    {Key('Q'), kAnyState, nullptr, kEnds | kWhileTuneCarrier, Quit, {"keyQ", "Q: quit"}},
    {kAnyKey, kAnyState, NotConnected, kEnds, SayNotConnected, kNoHelp},
    // Neither asks anything of the state the keys are in, nor ends it.
    {Key('J'), kAnyState, nullptr, kEnds, SayWholeState,
     {"keyJ", "J: the whole state: frequency, mode, band, VFO and split, power, width, transmit or receive, and "
              "the state the keys are in"}},
    {Key(vk::Backspace), kAnyState, nullptr, kEnds, DeleteLastDigit,
     {"keybackspace", "Backspace: deletes the last digit of an entry and says what is left"}},
    {Key('A'), In({kExtended}), nullptr, kEnds, StepAgc, kNoHelp},  // the state stays: A again steps on
    {Key('S'), In({kExtended}), nullptr, kEnds, SwapVfos, kNoHelp},
    {kAnyKey, In({kExtended}), LeavesExtended, kEnds, LeaveExtended, kNoHelp},
    {Key(FunctionKey(9)), kAnyState, nullptr, kGoesOn | kLeavesFrequency, Monitor, {"keyF9", "F9: monitor on or off"}},
    // The modifiers come before the key they modify.
    {Key(vk::Shift), kAnyState, nullptr, kEnds, nullptr, {"keyignored", kIgnoredHelp}},
    {Key(vk::Ctrl), kAnyState, nullptr, kEnds, nullptr, {"keyctrl", "Control: stops the speech"}},
    {Key(vk::Insert), kAnyState, nullptr, kEnds, nullptr, {"keyignored", kIgnoredHelp}},
    {Key(vk::LeftWindows), kAnyState, nullptr, kEnds, nullptr, {"keyignored", kIgnoredHelp}},
    {Key(FunctionKey(11)), kAnyState, MicGainMetering, kEnds, EndMicGainMetering, kNoHelp},
    {kAnyKey, kAnyState, MicGainMeteringEndedBy, kGoesOn, EndMicGainMetering, kNoHelp},
    {kAnyKey, In({kKeyer}), KeyerLeftBy, kGoesOn, LeaveKeyerForOtherKey, kNoHelp},
    {Key(vk::Escape), kAnyState, nullptr, kEnds, LeaveInputStates, {"keyescape", "Escape: leaves any state or entry"}},
    {Key(vk::Home), kAnyState, nullptr, kEnds, FasterSpeech, {"keyrate", kRateHelp}},
    {Key(vk::End), kAnyState, nullptr, kEnds, SlowerSpeech, {"keyrate", kRateHelp}},
    {Key('X'), In({kBandSelection}), nullptr, kEnds, SixMetres, kNoHelp},
    {Key('T'), In({kBandSelection}), nullptr, kEnds, TwoMetres, kNoHelp},
    {Key('S'), In({kBandSelection}), nullptr, kEnds, SeventyCentimetres, kNoHelp},
    {Key('U'), In({kBandSelection}), nullptr, kEnds, GeneralCoverage, kNoHelp},
    {Key('U'), kAnyState, nullptr, kEnds, NextChannel,
     {"keyU", "U: the next memory channel in use. In band selection: general coverage"}},
    {kAnyKey, kAnyState, ForgetsLastChannelBank, kGoesOn, ForgetLastChannelBank, kNoHelp},
    {Key('B'), kAnyState, nullptr, kEnds, BandKey,
     {"keyB", "B: band selection, then a digit, X six metres, T two metres, S seventy centimetres, U general "
              "coverage, or the up and down arrows. While storing or recalling a channel: the bank"}},
    {kAnyKey, kAnyState, ChannelActionEndedBy, kGoesOn, EndChannelAction, kNoHelp},
    {Key(vk::Space), kAnyState, nullptr, kEnds, ToggleTransmit, {"keyspace", "Space: transmit on or off"}},
    {Key('L'), kAnyState, nullptr, kEnds, LevelKey,
     {"keyL", "L: level of the last function used, then the up and down arrows"}},
    {Key('K'), kAnyState, nullptr, kGoesOn | kLeavesFrequency, Keyer,
     {"keyK", "K: keyer. CW, with the keyer speed on the up and down arrows; K again goes back to the mode before"}},
    {Key('D'), kAnyState, nullptr, kEnds, DigitalModeKey,
     {"keyD", "D: between FM and C4FM, on radios that have C4FM"}},
    {Key('I'), kAnyState, nullptr, kEnds, ToneKey,
     {"keyI", "I, in FM: enter a tone number or DCS code, then Enter; again, the tone off"}},
    {Key('H'), kAnyState, nullptr, kEnds, StartHelp,
     {"keyH", "H: help. H then a key tells what that key does; H twice reads every key"}},
    {Key('N'), kAnyState, NoToneEntry, kEnds, StartMenuNumber,
     {"keyN", "N: radio menu. Type its number, Enter, then a value and Enter, or Enter alone to hear the value"}},
    {Key(vk::Enter), In({kMenuNumber}), nullptr, kEnds, MenuNumberComplete,
     {"keyenter", "Enter: ends a frequency, tone or menu entry"}},
    {Key(vk::Enter), In({kMenuValue}), nullptr, kEnds, MenuValueComplete, kNoHelp},
    {Key('O'), kAnyState, nullptr, kEnds, OptionsReadout,
     {"keyO", "O: options: each function that is on, the tone and the tuner"}},
    {Key('C'), kAnyState, nullptr, kEnds, StartStoreChannel,
     {"keyC", "C: store a memory channel: B and the bank digit, then the channel digit"}},
    {Key('G'), kAnyState, nullptr, kEnds, StartRecallChannel,
     {"keyG", "G: recall a memory channel: B and the bank digit, then the channel digit"}},
    {Key('A'), kAnyState, nullptr, kEnds, AfGainKey,
     {"keyA", "A: AF gain, then the up and down arrows. In extended commands: A.G.C. fast, mid or slow"}},
    {Key('E'), kAnyState, nullptr, kGoesOn | kLeavesFrequency, StartFrequencyEntry,
     {"keyE", "E: frequency entry in megahertz: digits, point, then Enter"}},
    {Key(vk::FullStop), kAnyState, nullptr, kEnds, DecimalPoint,
     {"keypoint", "Full stop: the decimal point of a frequency entry"}},
    {Key(vk::Enter), kAnyState, ToneTyped, kEnds, CompleteToneEntry, kNoHelp},
    {Key(vk::Enter), kAnyState, FrequencyTyped, kEnds, CompleteFrequencyEntry, kNoHelp},
    {Key('V'), kAnyState, nullptr, kEnds, SplitToggle,
     {"keyV", "V: split on or off; in FM on ten metres and up, the repeater shift"}},
    {Key(FunctionKey(1)), kAnyState, nullptr, kGoesOn | kLeavesFrequency, PreampKey,
     {"keyF1", "F1: preamp on or off; L then the arrows choose its stage"}},
    {Key(FunctionKey(2)), kAnyState, nullptr, kGoesOn | kLeavesFrequency, ToggleAttenuator,
     {"keyF2", "F2: attenuator on or off"}},
    {Key(FunctionKey(3)), kAnyState, nullptr, kGoesOn | kLeavesFrequency, ToggleNoiseBlanker,
     {"keyF3", "F3: noise blanker on or off; L then the arrows set its level"}},
    {Key(FunctionKey(4)), kAnyState, nullptr, kGoesOn | kLeavesFrequency, ToggleNoiseReduction,
     {"keyF4", "F4: noise reduction on or off; L then the arrows set its level"}},
    {kDigitKeys, kAnyState, nullptr, kEnds, DigitKey,
     {"keydigits", "Digits: the frequency, tone, menu or channel being entered; in band selection, the band"}},
    {Key(FunctionKey(5)), kAnyState, nullptr, kGoesOn | kLeavesFrequency, Notch, {"keyF5", "F5: notch on or off"}},
    {Key(FunctionKey(6)), kAnyState, nullptr, kGoesOn | kLeavesFrequency, Contour,
     {"keyF6", "F6: contour, then audio peak, then off; L then the arrows set it"}},
    {Key(FunctionKey(8)), kAnyState, nullptr, kGoesOn | kLeavesFrequency, BreakInOrVox,
     {"keyF8", "F8: break in, in CW; VOX in other modes"}},
    {Key('Z'), kAnyState, nullptr, kEnds, ZeroIn,
     {"keyZ", "Z: zero in, in CW; in other modes, to the whole kilohertz"}},
    {Key('F'), kAnyState, nullptr, kEnds, ReadOutFrequency,
     {"keyF", "F: the frequency, mode and tone. In extended commands: the repeater input, or the other VFO"}},
    {Key('P'), kAnyState, nullptr, kEnds, PowerKey,
     {"keyP", "P: transmit power, then the up and down arrows, ten watts a step"}},
    {Key('T'), kAnyState, nullptr, kEnds | kWhileTuneCarrier, TuneKey,
     {"keyT", "T: tune; T again ends it. In band selection: two metres"}},
    {Key('W'), kAnyState, nullptr, kEnds, WidthKey, {"keyW", "W: filter width, then the up and down arrows"}},
    {Key('X'), kAnyState, nullptr, kEnds, ExtendedKey,
     {"keyX", "X: extended commands, then A, S, M or F; X again leaves them. In band selection: six metres"}},
    {Key(FunctionKey(7)), kAnyState, nullptr, kEnds, ProcessorKey,
     {"keyF7", "F7: speech processor, in LSB and USB; L then the arrows set its level"}},
    {Key(FunctionKey(12)), kAnyState, nullptr, kEnds, TunerKey, {"keyF12", "F12: tuner: on, both, off in turn"}},
    {Key(FunctionKey(11)), kAnyState, nullptr, kEnds, MicGainKey,
     {"keyF11", "F11: mic gain, with the A.L.C. read while you speak; the up and down arrows change the gain"}},
    {Key('M'), In({kExtended}), nullptr, kEnds, ExtendedModeKey, kNoHelp},
    {Key('M'), kAnyState, nullptr, kEnds, ModeKey,
     {"keyM", "M: next mode. In extended commands: between FM and narrow FM"}},
    {Key('R'), kAnyState, nullptr, kGoesOn | kLeavesFrequency, RfGainKey,
     {"keyR", "R: RF gain, then the up and down arrows"}},
    {Key('S'), kAnyState, nullptr, kGoesOn | kLeavesFrequency | kWhileTuneCarrier, MeterReadout,
     {"keyS", "S: S meter, or SWR while transmitting or tuning. In band selection: seventy centimetres. In "
              "extended commands: swap the VFOs"}},
    // In no state the arrows tune by a kilohertz, and the frequency is sent.
    {Key(vk::Up), In({kIdle}), nullptr, kGoesOn, LevelUp, {"keyupdown", kUpDownHelp}},
    {Key(vk::Up), kAnyState & ~In({kIdle}), nullptr, kGoesOn | kLeavesFrequency, LevelUp, kNoHelp},
    {Key(vk::Down), In({kIdle}), nullptr, kGoesOn, LevelDown, {"keyupdown", kUpDownHelp}},
    {Key(vk::Down), kAnyState & ~In({kIdle}), nullptr, kGoesOn | kLeavesFrequency, LevelDown, kNoHelp},
    {Key(vk::Left), kNoStateOrWidth, nullptr, kEnds, TuneByKey, {"keyleftright", kLeftRightHelp}},
    {Key(vk::Right), kNoStateOrWidth, nullptr, kEnds, TuneByKey, {"keyleftright", kLeftRightHelp}},
    {Key(vk::PageUp), kNoStateOrWidth, nullptr, kEnds, TuneByKey, {"keypage", kPageHelp}},
    {Key(vk::PageDown), kNoStateOrWidth, nullptr, kEnds, TuneByKey, {"keypage", kPageHelp}},
    {Key(vk::Plus), kNoStateOrWidth, nullptr, kEnds, TuneByKey, {"keyplusminus", kPlusMinusHelp}},
    {Key(vk::Minus), kNoStateOrWidth, nullptr, kEnds, TuneByKey, {"keyplusminus", kPlusMinusHelp}},
    // Handled before the table (it must not become the last answer); here after H while transmitting.
    {Key(FunctionKey(10)), kAnyState, nullptr, kEnds, SayLastAnswer, {"keyF10", "F10: the last answer again"}},
};

bool Covers(KeyRange keys, int key) { return key >= keys.first && key <= keys.last; }

bool Acts(const KeyRow& row, const Panel& p) {
    return Covers(row.keys, p.keys.currentKey) && Includes(row.states, p.keys.inputState) && (!row.when || row.when(p));
}

}  // namespace

const KeyHelp kFreeKeyHelp = {
    "keyother", "This key has no command and says so; with no state, it sends the frequency to the radio again"};

std::span<const KeyRow> KeyRows() { return kRows; }

const KeyHelp* HelpOfKey(int key) {
    for (const KeyRow& row : kRows)
        if (row.help.recording && Covers(row.keys, key)) return &row.help;
    return nullptr;
}

bool ActsWhileTuneCarrier(int key) {
    return std::any_of(std::begin(kRows), std::end(kRows),
                       [key](const KeyRow& row) { return row.WhileTuneCarrier() && Covers(row.keys, key); });
}

void RunKeyTable(Panel& p) {
    bool frequencyLeftAlone = false;
    for (const KeyRow& row : kRows) {
        if (!Acts(row, p)) continue;
        if (row.run) row.run(p);
        frequencyLeftAlone = frequencyLeftAlone || row.LeavesFrequency();
        if (!row.GoesOn()) return;
    }
    // A key no row ended: in no state, or in the width state, the frequency is sent
    // again (the radio may have been tuned at its dial), unless a row that acted on
    // the key said not to: the panel's copy may be older than the dial.
    if (p.keys.inputState != kIdle && p.keys.inputState != kWidth) return;
    if (frequencyLeftAlone) return;
    TuneStepAndSend(p, p.keys.currentKey);
}
