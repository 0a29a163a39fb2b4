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

bool ChannelActionActive(const Panel& p) { return p.channelAction != ChannelAction::None; }

// Digits build a tone only until its Enter: later ones must not change a tone in use.
bool ToneEntryActive(const Panel& p) { return p.toneActive == 1 && p.toneEntryPending == 1; }

bool DigitIsIgnored(const Panel& p) {
    return p.inputState == InputState::Idle && !p.frequencyEntryActive && !ChannelActionActive(p) && !ToneEntryActive(p);
}

void TakeFrequencyDigit(Panel& p, int digit) {
    if (p.enteredDigits.size() >= kMostFrequencyDigits) {
        Say(p, "invalid");
        Say(p, "toomany");
        return;
    }
    if (!p.pointTyped) ++p.integerDigits;
    p.enteredNumber = p.enteredNumber.value_or(0) * 10 + digit;
    p.enteredDigits += static_cast<char>('0' + digit);
    Say(p, std::to_string(digit));
}

void TakeToneDigit(Panel& p, int digit) {
    if (p.toneText.empty() && digit < 5) p.toneText.push_back('0');
    p.toneText = CutText(p.toneText + static_cast<char>('0' + digit));
    Say(p, std::to_string(digit));
}

void SelectBandByDigit(Panel& p, int digit) {
    StoreVfo(p);
    p.bandIndex = digit == 0 ? 10 : digit;
    ChangeBand(p);  // ends a split as it changes band
    p.inputState = InputState::Idle;
}

// The whole MHz as typed: the digits before the point.
int TypedMhz(const Panel& p) {
    return WholeNumberOf(p.enteredDigits.substr(0, static_cast<std::size_t>(p.integerDigits)));
}

void ApplyEntryBandRecord(Panel& p, int band) {
    p.bandIndex = band;
    if (p.bandIndex < 1 || p.bandIndex > kBandCount) return;
    const BandRecord& record = p.bandStack[static_cast<std::size_t>(p.bandIndex)];
    // A typed frequency never starts split; a record kept in simplex ends one.
    if (p.vfoBActive && record.kind != RecordKind::Split) LeaveSplit(p);
    p.modeNumber = record.mode;
    ApplyMode(p);
}

void SetPreampFromEntryBand(Panel& p) {
    p.preampOn = !p.bandStack[static_cast<std::size_t>(p.bandIndex)].preamp;
    p.preampLevel = 1;
    TogglePreamp(p);
}

void EndFrequencyEntryDigits(Panel& p) { p.enteredDigits.clear(); }

// "FA" and the typed frequency as nine digits (three of them MHz); "" when the entry
// has no MHz digit, four of them, or more decimals than the field holds.
std::string TypedFrequencyCommand(const Panel& p) {
    const int integerDigits = p.integerDigits;
    if (integerDigits < 1 || integerDigits > 3) return "";
    std::string command = "FA" + std::string(static_cast<std::size_t>(3 - integerDigits), '0') + p.enteredDigits;
    if (command.size() > 11) return "";
    return command + std::string(11 - command.size(), '0');
}

// The word that says why a frequency entry was refused.
const char* WhyEntryIsRefused(const Panel& p, const std::string& command) {
    if (p.integerDigits > 3 && !p.pointTyped) return "nopoint";
    if (p.integerDigits < 1) return "nodigits";
    if (command.empty()) return "toomany";
    return "outside";
}

bool ToneCodeAccepted(const Panel& p, int code) {
    if (p.toneText.empty() || p.toneText.size() > 3) return false;
    if (code >= 604 || (code >= 50 && code <= 499)) return false;
    if (code >= 500 && (!p.dcsAllowed || !HasDcs(ModelOf(p)))) return false;
    return true;
}

}  // namespace

void OnDigit(Panel& p, int digit) {
    if (DigitIsIgnored(p)) return;
    const std::string spoken = std::to_string(digit);
    if (p.bankDigitAwaited) {
        p.bankDigitAwaited = false;
        p.channelBank = digit;
        Say(p, spoken);
        Say(p, "channel");
    } else if (p.inputState == InputState::MenuNumber) {
        p.menuNumberText = CutText(p.menuNumberText + spoken);
        Say(p, spoken);
    } else if (p.inputState == InputState::MenuValue) {
        p.menuValueText = CutText(p.menuValueText + spoken);
        Say(p, spoken);
    } else if (p.channelAction == ChannelAction::Store) {
        Say(p, spoken);
        StoreChannel(p, p.channelBank * 10 + digit);
    } else if (p.channelAction == ChannelAction::Recall) {
        Say(p, spoken);
        RecallChannel(p, p.channelBank * 10 + digit);
    } else if (p.inputState == InputState::Idle && p.frequencyEntryActive) {
        TakeFrequencyDigit(p, digit);
    } else if (p.inputState != InputState::BandSelection && ToneEntryActive(p)) {
        TakeToneDigit(p, digit);
    } else if (p.inputState == InputState::BandSelection) {
        SelectBandByDigit(p, digit);
    }
}

void CompleteFrequencyEntry(Panel& p) {
    if (!p.frequencyEntryActive) return;
    RestartTickCounter(p);
    p.frequencyEntryActive = false;
    const std::string command = TypedFrequencyCommand(p);
    const int mhz = TypedMhz(p);
    EndFrequencyEntryDigits(p);
    // Refused before anything changes: a wrong entry, or a frequency the radio does
    // not have, leaves band and mode as they were.
    if (command.empty() || !InCoverage(ModelOf(p), WholeNumberOf(Mid(command, 3)))) {
        Say(p, "invalid");
        Say(p, WhyEntryIsRefused(p, command));
        p.integerDigits = 0;
        return;
    }
    if (!p.pointTyped) {
        StoreVfo(p);
        BandFromEnteredMhz(p, mhz);
    }
    // A point took the band already; without one the MHz have just chosen it.
    const int band = p.pointTyped ? p.entryBandIndex : p.bandIndex;
    p.pointTyped = false;
    ApplyEntryBandRecord(p, band);
    if (mhz < 25 && (p.modeNumber == 5 || p.modeNumber == 7)) {
        p.modeNumber = 4;  // no FM below 25 MHz
        ApplyMode(p);
    }
    SendRadio(p, command);
    // What was tuned is said, not "okay": the operator hears the entry land.
    p.frequencyHz = WholeNumberOf(Mid(command, 3));
    SayTunedFrequency(p);
    SetPreampFromEntryBand(p);
}

void CompleteToneEntry(Panel& p) {
    p.toneEntryPending = false;
    p.dcsSelected = false;
    const int code = WholeNumberOf(p.toneText);
    if (!ToneCodeAccepted(p, code)) {
        Say(p, "invalid");
        p.toneActive = false;
        p.toneText.clear();
        PrintStatusList(p);
        return;
    }
    // Always three digits: "8" and "08" are tone 008, in the command and in the records.
    p.toneText = ZeroPadded(code, 3);
    p.dcsSelected = code >= 500;
    p.toneFromEntry = true;
    SetTone(p);
    p.toneFromEntry = false;
}
