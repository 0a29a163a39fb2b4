// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys/tuning.h"

#include <algorithm>
#include <string>

#include "panel/models.h"
#include "panel/panel.h"
#include "panel/way_out.h"
#include "panel/tables.h"
#include "panel/text.h"
#include "functions/levels.h"
#include "functions/mode_band.h"
#include "functions/repeater.h"
#include "keys/timer.h"
#include "link/cat.h"
#include "link/exchange.h"
#include "link/trace.h"
#include "panel/problems.h"
#include "speech/numbers.h"
#include "speech/say.h"
#include "speech/screen.h"

namespace {

constexpr int kInternalTunerTopHz = 73000000;
constexpr int kAmMode = 4;

void SayTone(Panel& p) {
    if (!p.tuning.toneActive) return;
    Say(p, !p.tuning.toneText.empty() && p.tuning.toneText[0] > '4' ? "dcs" : "ctcss");
    SayCharacters(p, Mid(p.tuning.toneText, 1, 3));
}

// "144.900000" from nine digits, with the leading zeros of the MHz dropped.
std::string ReadoutText(const std::string& nineDigits) {
    std::string text = Mid(nineDigits, 1, 3) + "." + Mid(nineDigits, 4);
    while (StartsWith(text, "0")) text.erase(0, 1);
    return text;
}

// Speaks another frequency than the one displayed, then the mode; nothing is sent.
void SayOtherFrequency(Panel& p, const std::string& nineDigits) {
    SayFrequencyText(p, ReadoutText(nineDigits), FrequencyRead::Other);
    SayMode(p);
    p.keys.inputState = InputState::Idle;
}

void StartAutomaticTuner(Panel& p) {
    if (!p.settings.tunerEnabled) SendRadio(p, "AC001");
    p.settings.tunerEnabled = true;
    SendRadio(p, ModelOf(p).tunerStartCommand);
    RestartTickCounter(p);
    for (int i = 0; i < 10; ++i) Say(p, "beep");  // the words fill the tuning time
    Say(p, "ok");
    // The carrier is keyed once they have been said, by the clock: the tuner has
    // had their time, whatever the operator does meanwhile.
    HoldPort(p, SpeechLeftMs(p));
}

// What the carrier changes, as its end puts it back.
std::string PowerAndModeCommands(const Panel& p) {
    return "PC" + ZeroPadded(p.settings.txPower, 3) + ";" + ModeOf(p.tuning.modeNumber).command + ";";
}

// Once power and mode are back at the radio, a program that dies owes it nothing more.
void ForgetLastWordsWhenSent(Panel& p) {
    Exchange forget;
    forget.done = [](Panel& panel, const ExchangeEnd& end) {
        // Lost with the line, they are still owed.
        if (end.outcome != ExchangeOutcome::Lost) panel.io.ports->PortSetLastWords(panel.config.comPort, "");
    };
    SubmitExchange(p, std::move(forget));
}

void KeyTuneCarrier(Panel& p) {
    // A program that dies with the carrier on still puts power and mode back.
    p.io.ports->PortSetLastWords(p.config.comPort, PowerAndModeCommands(p));
    SendRadio(p, "PC005");
    SendRadio(p, ModeOf(kAmMode).command);
    SendFrequency(p);
    SendRadio(p, "TX1");
}

void StartTuning(Panel& p) {
    Say(p, "on");
    p.meters.tuneMetering = true;
    if (p.config.tunerState == TunerState::On || p.config.tunerState == TunerState::Both) {
        if (p.tuning.frequencyHz > kInternalTunerTopHz) {
            Say(p, "atu");
            Say(p, "na");
            p.config.tunerState = TunerState::None;
        } else {
            StartAutomaticTuner(p);
            if (p.config.tunerState == TunerState::On) {
                Say(p, "tune");
                Say(p, "off");
                p.meters.tuneMetering = false;
                return;
            }
        }
    }
    KeyTuneCarrier(p);
}

void StopTuning(Panel& p) {
    Say(p, "off");
    if (p.config.tunerState != TunerState::On) {
        SendRadio(p, "TX0");
        // A line lost before or by this write: the unkeying is owed, as for Space.
        p.meters.transmitOffOwed = p.link.linkPhase == LinkPhase::Closed;
        if (p.config.tunerState == TunerState::None) p.config.tunerState = TunerState::On;
        for (int i = 0; i < 5; ++i) Pause(p);
        SendTxPower(p);
        ApplyMode(p);
        ForgetLastWordsWhenSent(p);
    }
    p.meters.tuneMetering = false;
}

void SendSquelch(Panel& p) { SendRadio(p, "SQ0" + ZeroPadded(p.settings.squelchLevel, 3)); }

// 1, 2 … 19, 20, 30 … 250, 255, or to the top of the radio's own range.
void RaiseSquelch(Panel& p) {
    const int top = ModelOf(p).squelchMax;
    p.settings.squelchLevel += p.settings.squelchLevel < 20 ? 1 : 10;
    const bool atTop = p.settings.squelchLevel > top;
    if (atTop) p.settings.squelchLevel = top;
    SendSquelch(p);
    SayLevelValue(p, p.settings.squelchLevel);
    if (atTop) Say(p, "max");
}

// The mirror of RaiseSquelch: 255, 250, 240 … 30, 20, 19 … 1, 0; a level off the
// tens falls to the tens below it.
void LowerSquelch(Panel& p) {
    int& level = p.settings.squelchLevel;
    if (level > 20)
        level -= level % 10 != 0 ? level % 10 : 10;
    else
        level -= 1;
    if (level < 1) level = 0;
    SendSquelch(p);
    SayLevelValue(p, level);
}

bool IsTuningKey(int key) {
    for (int tuning : {vk::Plus, vk::Minus, vk::PageUp, vk::PageDown, vk::Left, vk::Right, vk::Up, vk::Down})
        if (key == tuning) return true;
    return false;
}

bool ChannelStepsApply(const Panel& p) {
    return p.tuning.modeNumber >= 4 && p.tuning.bandIndex > 11 && p.tuning.bandIndex != 14;
}

// Moves frequencyHz for the tuning keys; false when the key set the squelch instead.
bool MoveFrequency(Panel& p, int key) {
    const int fineStep = p.tuning.modeNumber == 3 ? 10 : 100;
    switch (key) {
        case vk::Plus:
        case vk::Minus:
            p.tuning.frequencyHz += key == vk::Plus ? 1000000 : -1000000;
            if (p.tuning.shiftSelection) ToggleRepeaterShift(p);
            break;
        case vk::PageUp: p.tuning.frequencyHz += ChannelStepsApply(p) ? 12500 : 10000; break;
        case vk::PageDown: p.tuning.frequencyHz -= ChannelStepsApply(p) ? 12500 : 10000; break;
        case vk::Right:
            if (IsFmMode(p.tuning.modeNumber)) return RaiseSquelch(p), false;
            p.tuning.frequencyHz += fineStep;
            break;
        case vk::Left:
            if (IsFmMode(p.tuning.modeNumber)) return LowerSquelch(p), false;
            p.tuning.frequencyHz -= fineStep;
            break;
        default: break;
    }
    if (p.tuning.frequencyHz < 0) p.tuning.frequencyHz = 0;
    return true;
}

}  // namespace

void ReadOutFrequency(Panel& p) {
    if (ReadOutHeld(p)) return;
    if (p.keys.inputState == InputState::Extended && p.tuning.shiftSelection) {
        SayOtherFrequency(p, ZeroPadded(RepeaterInputHz(p), 9));
        return;
    }
    if (p.keys.inputState == InputState::Extended && p.tuning.vfoBActive) {
        Say(p, "vfoa");
        SayOtherFrequency(p, ZeroPadded(p.bands.bandStack[static_cast<std::size_t>(p.tuning.bandIndex)].vfoAHz, 9));
        return;
    }
    p.keys.inputState = InputState::Idle;
    p.meters.tuneMetering = false;
    SayFrequency(p);
    SayMode(p);
    SayTone(p);
}

void EndTuneCarrier(Panel& p) {
    if (p.meters.tuneMetering) TuneKey(p);
}

void TuneKey(Panel& p) {
    Say(p, "tune");
    if (!p.meters.tuneMetering)
        StartTuning(p);
    else
        StopTuning(p);
}

void TuneStepAndSend(Panel& p, int key) {
    if (!MoveFrequency(p, key)) return;
    SendFrequency(p);  // the radio's full digit count, below 10 MHz as well
    if (IsTuningKey(key)) p.keys.frequencyToSay = true;
}

namespace {

constexpr int kTransmitOffTries = 4;
constexpr int kTransmitOffRetryMs = 500;

// One "TX0" straight to the port (reopened when its line was lost, and for every
// try after a failed one); true when it was written whole.
bool WriteTransmitOff(Panel& p, bool reopen) {
    if (reopen || p.link.linkPhase == LinkPhase::Closed || p.io.ports->PortLost(p.config.comPort)) {
        if (OpenCatPort(p, p.config.comPort) != 1) return false;
        if (p.link.linkPhase == LinkPhase::Closed) p.link.linkPhase = LinkPhase::Opening;
    }
    const std::string command = "TX0;";
    const bool whole = p.io.ports->PortWrite(p.config.comPort, command) == static_cast<int>(command.size());
    if (p.config.traceEnabled) WriteTraceLine(p, whole ? "TX=" + command : "TX failed: " + command);
    return whole;
}

// One "TX0" unkeys the radio for everyone who keyed it.
void ForgetKeyingElsewhere(Panel& p) {
    p.relay.relayKeyed = false;
    for (NetworkClient& client : p.network.networkClients) client.keyed = false;
}

void TellMayStillTransmit(Panel& p) {
    Say(p, "txmaybe");
    ReportProblem(p, "TX0 could not be written to the radio on port " + std::to_string(p.config.comPort) +
                         ": the radio may still be transmitting; unkey it at the radio");
}

long long Now(Panel& p) { return p.io.clock->SteadyMs(); }

void TryTransmitOffAgain(Panel& p) {
    TransmitOffRetry& retry = *p.meters.transmitOffRetry;
    // A port whose reopening failed is closed, and no longer counts as lost.
    if (WriteTransmitOff(p, true)) {
        p.meters.transmitOffOwed = false;
        p.meters.transmitOffRetry.reset();
        return;
    }
    if (--retry.triesLeft > 0) {
        retry.dueMs = Now(p) + kTransmitOffRetryMs;
        return;
    }
    p.meters.transmitOffRetry.reset();
    TellMayStillTransmit(p);
}

}  // namespace

bool DeliverTransmitOff(Panel& p) {
    if (!TransmitterKeyed(p) && !KeyedElsewhere(p) && !p.meters.transmitOffOwed) return true;
    if (p.meters.transmitKeyed) p.config.meterSelection = p.meters.meterBeforeTransmit;
    p.meters.transmitKeyed = false;
    p.meters.tuneMetering = false;
    ForgetKeyingElsewhere(p);
    DropWaitingKeyings(p);
    if (WriteTransmitOff(p, false)) {
        p.meters.transmitOffOwed = false;
        p.meters.transmitOffRetry.reset();
        return true;
    }
    // The tries go on at their deadlines; the loop, or the way out, runs them.
    p.meters.transmitOffOwed = true;
    if (!p.meters.transmitOffRetry) p.meters.transmitOffRetry = TransmitOffRetry{Now(p) + kTransmitOffRetryMs, kTransmitOffTries - 1};
    return false;
}

void RetryTransmitOffWhenDue(Panel& p) {
    if (p.meters.transmitOffRetry && Now(p) >= p.meters.transmitOffRetry->dueMs) TryTransmitOffAgain(p);
}

long long NextTransmitOffDeadline(const Panel& p) { return p.meters.transmitOffRetry ? p.meters.transmitOffRetry->dueMs : -1; }

bool FinishTransmitOff(Panel& p) {
    // The way out, after the loop: nothing else is left to serve while the tries wait.
    while (p.meters.transmitOffRetry) {
        WaitOnTheWayOut(p, static_cast<int>(std::max(0LL, p.meters.transmitOffRetry->dueMs - Now(p))));
        RetryTransmitOffWhenDue(p);
    }
    return !p.meters.transmitOffOwed;
}

bool TransmitterKeyed(const Panel& p) { return p.meters.transmitKeyed || p.meters.tuneMetering; }

void ForgetOwnKeying(Panel& p) {
    if (p.meters.transmitKeyed) p.config.meterSelection = p.meters.meterBeforeTransmit;
    p.meters.transmitKeyed = false;
}

bool KeyedElsewhere(const Panel& p) {
    return p.relay.relayKeyed || std::any_of(p.network.networkClients.begin(), p.network.networkClients.end(),
                                            [](const NetworkClient& c) { return c.keyed; });
}

void Unkey(Panel& p) {
    SendRadio(p, "TX0");
    // A line lost before or by this write: the command never reached the radio.
    p.meters.transmitOffOwed = p.link.linkPhase == LinkPhase::Closed;
    if (p.meters.transmitKeyed) p.config.meterSelection = p.meters.meterBeforeTransmit;
    p.meters.transmitKeyed = false;
    p.meters.tuneMetering = false;
    ForgetKeyingElsewhere(p);
}
