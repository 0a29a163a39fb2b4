// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys/digits.h"

#include <string>

#include "panel/models.h"
#include "panel/panel.h"
#include "panel/text.h"
#include "functions/mode_band.h"
#include "functions/receiver.h"
#include "functions/repeater.h"
#include "keys/key_words.h"
#include "keys/timer.h"
#include "link/cat.h"
#include "memory/channels.h"
#include "speech/display.h"
#include "speech/say.h"

namespace {

// A frequency field holds nine digits; more could only overflow the entry.
constexpr std::size_t kMostFrequencyDigits = 9;

bool DigitIsIgnored(const Panel& p) {
    return p.keys.inputState == InputState::Idle && !p.keys.frequencyEntryActive && !ChannelActionActive(p) && !ToneEntryActive(p);
}

void TakeFrequencyDigit(Panel& p, int digit) {
    if (p.keys.enteredDigits.size() >= kMostFrequencyDigits) {
        Say(p, "invalid");
        Say(p, "toomany");
        return;
    }
    if (!p.keys.pointTyped) ++p.keys.integerDigits;
    p.keys.enteredNumber = p.keys.enteredNumber.value_or(0) * 10 + digit;
    p.keys.enteredDigits += static_cast<char>('0' + digit);
    Say(p, std::to_string(digit));
}

void TakeToneDigit(Panel& p, int digit) {
    if (p.tuning.toneText.empty() && digit < 5) p.tuning.toneText.push_back('0');
    p.tuning.toneText = CutText(p.tuning.toneText + static_cast<char>('0' + digit));
    Say(p, std::to_string(digit));
}

void SelectBandByDigit(Panel& p, int digit) {
    StoreVfo(p);
    p.tuning.bandIndex = digit == 0 ? 10 : digit;
    ChangeBand(p);  // ends a split as it changes band
    p.keys.inputState = InputState::Idle;
}

// The whole MHz as typed: the digits before the point.
int TypedMhz(const Panel& p) {
    return WholeNumberOf(p.keys.enteredDigits.substr(0, static_cast<std::size_t>(p.keys.integerDigits)));
}

void ApplyEntryBandRecord(Panel& p, int band) {
    p.tuning.bandIndex = band;
    if (p.tuning.bandIndex < 1 || p.tuning.bandIndex > kBandCount) return;
    const BandRecord& record = p.bands.bandStack[static_cast<std::size_t>(p.tuning.bandIndex)];
    // A typed frequency never starts split; a record kept in simplex ends one.
    if (p.tuning.vfoBActive && record.kind != RecordKind::Split) LeaveSplit(p);
    p.tuning.modeNumber = record.mode;
    ApplyMode(p);
}

void SetPreampFromEntryBand(Panel& p) {
    p.settings.preampOn = !p.bands.bandStack[static_cast<std::size_t>(p.tuning.bandIndex)].preamp;
    p.settings.preampLevel = 1;
    TogglePreamp(p);
}

void EndFrequencyEntryDigits(Panel& p) { p.keys.enteredDigits.clear(); }

// "FA" and the typed frequency as nine digits (three of them MHz); "" when the entry
// has no MHz digit, four of them, or more decimals than the field holds.
std::string TypedFrequencyCommand(const Panel& p) {
    const int integerDigits = p.keys.integerDigits;
    if (integerDigits < 1 || integerDigits > 3) return "";
    std::string command = "FA" + std::string(static_cast<std::size_t>(3 - integerDigits), '0') + p.keys.enteredDigits;
    if (command.size() > 11) return "";
    return command + std::string(11 - command.size(), '0');
}

// The word that says why a frequency entry was refused.
const char* WhyEntryIsRefused(const Panel& p, const std::string& command) {
    if (p.keys.integerDigits > 3 && !p.keys.pointTyped) return "nopoint";
    if (p.keys.integerDigits < 1) return "nodigits";
    if (command.empty()) return "toomany";
    return "outside";
}

bool ToneCodeAccepted(const Panel& p, int code) {
    if (p.tuning.toneText.empty() || p.tuning.toneText.size() > 3) return false;
    if (code >= 604 || (code >= 50 && code <= 499)) return false;
    if (code >= 500 && (!p.config.dcsAllowed || !HasDcs(ModelOf(p)))) return false;
    return true;
}

}  // namespace

bool ChannelActionActive(const Panel& p) { return p.keys.channelAction != ChannelAction::None; }

bool ToneEntryActive(const Panel& p) { return p.tuning.toneActive && p.tuning.toneEntryPending; }

void OnDigit(Panel& p, int digit) {
    if (DigitIsIgnored(p)) return;
    const std::string spoken = std::to_string(digit);
    if (p.keys.bankDigitAwaited) {
        p.keys.bankDigitAwaited = false;
        p.keys.channelBank = digit;
        Say(p, spoken);
        Say(p, "channel");
    } else if (p.keys.inputState == InputState::MenuNumber) {
        p.keys.menuNumberText = CutText(p.keys.menuNumberText + spoken);
        Say(p, spoken);
    } else if (p.keys.inputState == InputState::MenuValue) {
        p.keys.menuValueText = CutText(p.keys.menuValueText + spoken);
        Say(p, spoken);
    } else if (p.keys.channelAction == ChannelAction::Store) {
        Say(p, spoken);
        StoreChannel(p, p.keys.channelBank * 10 + digit);
    } else if (p.keys.channelAction == ChannelAction::Recall) {
        Say(p, spoken);
        RecallChannel(p, p.keys.channelBank * 10 + digit);
    } else if (p.keys.inputState == InputState::Idle && p.keys.frequencyEntryActive) {
        TakeFrequencyDigit(p, digit);
    } else if (p.keys.inputState != InputState::BandSelection && ToneEntryActive(p)) {
        TakeToneDigit(p, digit);
    } else if (p.keys.inputState == InputState::BandSelection) {
        SelectBandByDigit(p, digit);
    }
}

void CompleteFrequencyEntry(Panel& p) {
    if (!p.keys.frequencyEntryActive) return;
    RestartTickCounter(p);
    p.keys.frequencyEntryActive = false;
    const std::string command = TypedFrequencyCommand(p);
    const int mhz = TypedMhz(p);
    EndFrequencyEntryDigits(p);
    // Refused before anything changes: a wrong entry, or a frequency the radio does
    // not have, leaves band and mode as they were.
    if (command.empty() || !InCoverage(ModelOf(p), WholeNumberOf(Mid(command, 3)))) {
        Say(p, "invalid");
        Say(p, WhyEntryIsRefused(p, command));
        p.keys.integerDigits = 0;
        return;
    }
    if (!p.keys.pointTyped) {
        StoreVfo(p);
        BandFromEnteredMhz(p, mhz);
    }
    // A point took the band already; without one the MHz have just chosen it.
    const int band = p.keys.pointTyped ? p.keys.entryBandIndex : p.tuning.bandIndex;
    p.keys.pointTyped = false;
    ApplyEntryBandRecord(p, band);
    if (mhz < 25 && (p.tuning.modeNumber == 5 || p.tuning.modeNumber == 7)) {
        p.tuning.modeNumber = 4;  // no FM below 25 MHz
        ApplyMode(p);
    }
    SendRadio(p, command);
    // What was tuned is said, not "okay": the operator hears the entry land.
    p.tuning.frequencyHz = WholeNumberOf(Mid(command, 3));
    SayTunedFrequency(p);
    SetPreampFromEntryBand(p);
}

void CompleteToneEntry(Panel& p) {
    p.tuning.toneEntryPending = false;
    p.tuning.dcsSelected = false;
    const int code = WholeNumberOf(p.tuning.toneText);
    if (!ToneCodeAccepted(p, code)) {
        Say(p, "invalid");
        p.tuning.toneActive = false;
        p.tuning.toneText.clear();
        PrintStatusList(p);
        return;
    }
    // Always three digits: "8" and "08" are tone 008, in the command and in the records.
    p.tuning.toneText = ZeroPadded(code, 3);
    p.tuning.dcsSelected = code >= 500;
    p.tuning.toneFromEntry = true;
    SetTone(p);
    p.tuning.toneFromEntry = false;
}
