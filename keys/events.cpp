// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys/events.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "panel/panel.h"
#include "functions/key_reads.h"
#include "keys/key_help.h"
#include "keys/key_table.h"
#include "keys/key_words.h"
#include "keys/timer.h"
#include "keys/tuning.h"
#include "link/cat.h"
#include "link/exchange.h"
#include "link/relay.h"
#include "link/rigctl_endpoint.h"
#include "link/trace.h"
#include "panel/problems.h"
#include "speech/say.h"

namespace {

constexpr int kQuitKey = 'Q';
constexpr int kHelpKey = 'H';
// A key the key table leaves free: it says the last answer again.
constexpr int kRepeatKey = vk::F10;

bool IsMainRowDigit(int key) { return key >= vk::Digit(0) && key <= vk::Digit(9); }
bool IsKeypadDigit(int key) { return key >= vk::Numpad0 && key <= vk::Numpad9; }

}  // namespace

void Quit(Panel& p) {
    if (p.meters.tuneMetering) TuneKey(p);  // the carrier ends first, with power and mode put back
    Say(p, "quit");
    if (p.link.linkPhase == LinkPhase::Connected) {
        // The loop ends once the frequency display has counted on, or after about a second.
        Unkey(p);
        if (p.keys.quitPending > 0) return;  // a second Q does not start the wait again
        p.keys.quitPending = 1;
        p.keys.quitTicks = 0;
    } else {
        p.runFlag = false;
    }
}

namespace {

// A held key repeats its key-down; a second key pressed before the first is released
// is a key of its own (fast typists roll over, and "+" is Shift and "=").
bool IsRepeatOfHeldKey(const Panel& p, int key) { return p.keys.heldKey == key; }

bool IsIgnoredModifier(int key) {
    return key == vk::Shift || key == vk::Ctrl || key == vk::Insert || key == vk::LeftWindows;
}

void EndEmptyToneEntry(Panel& p, int key) {
    const bool noTone = p.tuning.toneText.empty() && !p.tuning.toneEntryPending;
    if (p.tuning.toneActive && noTone && key != vk::Enter && !IsMainRowDigit(key)) p.tuning.toneActive = false;
}

void RewriteKeypadKey(Panel& p) {
    if (IsKeypadDigit(p.keys.currentKey)) p.keys.currentKey -= 48;
    if (p.keys.currentKey == vk::NumpadPoint) p.keys.currentKey = vk::FullStop;
}

// The words of a tuning key, once it is let go; the repeat key says them again.
void SayFrequencyTuned(Panel& p) {
    p.keys.frequencyToSay = false;
    p.keys.keyAnswer.clear();
    p.keys.keyBeingAnswered = true;
    SayTunedFrequency(p);
    p.keys.keyBeingAnswered = false;
    p.keys.lastAnswer = std::move(p.keys.keyAnswer);
    p.keys.lastAnswerTurn = p.keys.keyTurn;
    p.keys.keyAnswer.clear();
}

void OnKeyUp(Panel& p, int key) {
    // The release of an earlier key of a roll-over leaves the later one held.
    if (!p.keys.heldKey || (key != *p.keys.heldKey && key != 0)) return;
    p.keys.heldKey.reset();
    if (p.keys.frequencyToSay) SayFrequencyTuned(p);
}

// A stopped program can neither hear the operator nor unkey: the radio is unkeyed
// before the stop, and told so when the program continues. The program runs on
// until then: the tries of a "TX0" that failed are deadlines on the loop, and the
// stop waits for them (HoldStop).
void BeforeStop(Panel& p) {
    // A second Ctrl-Z before the stop keeps what the first found.
    p.meters.unkeyedForStop = (p.meters.stopPending && p.meters.unkeyedForStop) || TransmitterKeyed(p) || KeyedElsewhere(p);
    const bool carrierOn = p.meters.tuneMetering;
    EndTuneCarrier(p);  // the carrier ends with power and mode put back
    DeliverTransmitOff(p);
    p.meters.stopPending = true;
    p.io.screen->HoldStop(true);
    // Power and mode wait their turn behind the "TX0": they reach the radio before
    // the stop, which nothing would send them in. A quiet exchange behind them says
    // when they have.
    if (!carrierOn) return;
    p.meters.stopWaitsForRadio = true;
    Exchange sentBeforeStop;
    sentBeforeStop.done = [](Panel& panel, const ExchangeEnd&) { panel.meters.stopWaitsForRadio = false; };
    SubmitExchange(p, std::move(sentBeforeStop));
}

// Once nothing is left to do before the stop, the next wait stops the program.
void StopWhenUnkeyed(Panel& p) {
    if (!p.meters.stopPending || p.meters.transmitOffRetry || p.meters.stopWaitsForRadio) return;
    // Keyed again while the stop waited (a key, the relay, a network client): the
    // program never stops with the radio on the air.
    if (TransmitterKeyed(p) || KeyedElsewhere(p)) {
        BeforeStop(p);
        if (p.meters.transmitOffRetry || p.meters.stopWaitsForRadio) return;
    }
    p.meters.stopPending = false;
    ReportProblem(p, p.meters.unkeyedForStop ? "stopped (Ctrl-Z); the transmitter was unkeyed first"
                                      : "stopped (Ctrl-Z); fg continues");
    p.io.screen->HoldStop(false);
}

void AfterContinue(Panel& p) {
    if (p.meters.unkeyedForStop) {
        Say(p, "tx");
        Say(p, "off");
    }
    ReportProblem(p, p.meters.unkeyedForStop ? "continues; the transmitter stayed off while stopped" : "continues");
    p.meters.unkeyedForStop = false;
}

// The key after H: what it does, or the whole key list after H again. Shift and
// the other keys that do nothing leave the help waiting: "+" is Shift, then "=".
void ExplainKey(Panel& p, int key) {
    if (!IsIgnoredModifier(key) || key == vk::Ctrl) p.keys.helpKeyPending = false;
    Say(p, key == kHelpKey ? "help.wav" : KeyHelpRecording(key));
}

void HandleKey(Panel& p, int key) {
    if (key == kQuitKey && p.meters.tuneMetering) return Quit(p);
    if (p.meters.tuneMetering && !ActsWhileTuneCarrier(key)) {
        Say(p, "ton");
        return;
    }
    if (p.keys.helpKeyPending) {
        // On the air the next key acts: an operator reaching for Space to stop
        // transmitting must never be told what Space does instead.
        if (!TransmitterKeyed(p)) return ExplainKey(p, key);
        p.keys.helpKeyPending = false;
    }
    EndEmptyToneEntry(p, key);
    RewriteKeypadKey(p);
    RunKeyTable(p);
}

// The radio cannot do what the key asked (a radio behind Hamlib without that
// function): "na" is all the key says.
void SayNotAvailableInstead(Panel& p) {
    CutSpeech(p);
    p.keys.keyAnswer.clear();
    Say(p, "na");
}

// Handles the key and keeps what it said for the repeat key; a key that says
// nothing leaves the last answer as it was.
void AnswerKey(Panel& p, int key) {
    p.keys.keyAnswer.clear();
    p.keys.keyBeingAnswered = true;
    p.keys.keyReadAsked = false;
    p.keys.commandNotCarried = false;
    const std::optional<std::string> stateBefore = StateWordOf(p);
    HandleKey(p, key);
    if (p.keys.commandNotCarried) {
        SayNotAvailableInstead(p);
    } else {
        SayStateEndedFirst(p, stateBefore, key);
        // A key that did nothing says so; the modifiers stay silent, for they come
        // before the key they modify ("+" is Shift, then "="). A key waiting for the
        // radio's answer says the rest when it comes.
        if (p.keys.keyAnswer.empty() && !p.keys.frequencyToSay && !p.keys.keyReadAsked && !IsIgnoredModifier(key)) Say(p, "nothing");
    }
    p.keys.keyBeingAnswered = false;
    KeepWordsWorthRepeating(p.keys.keyAnswer);
    if (!p.keys.keyAnswer.empty()) {
        p.keys.lastAnswer = std::move(p.keys.keyAnswer);
        p.keys.lastAnswerTurn = p.keys.keyTurn;
    }
    p.keys.keyAnswer.clear();
}

}  // namespace

void OnKeyDown(Panel& p, int key) {
    if (IsRepeatOfHeldKey(p, key)) {
        // A held tuning key tunes on without a word; the frequency is said at its release.
        if (!p.keys.frequencyToSay) return;
        p.keys.currentKey = key;
        HandleKey(p, key);
        return;
    }
    p.keys.frequencyToSay = false;
    // An operator who has moved on does not want the old sentence, nor the rest of
    // an answer still waiting for the radio: the key's own answer starts at once.
    // Ctrl alone only stops the speech.
    p.keys.keyTurn = KeyTurn{static_cast<std::uint64_t>(p.keys.keyTurn) + 1};
    AbandonKeyReads(p);
    CutSpeech(p);
    p.keys.currentKey = key;
    p.keys.heldKey = key;
    if (key == vk::Ctrl && !p.keys.helpKeyPending) return;
    p.relay.tunedElsewhere = false;
    if (p.config.traceEnabled) WriteTraceLine(p, KeyTraceLine(key));
    if (key == kRepeatKey && !p.keys.helpKeyPending) return SayAgain(p, p.keys.lastAnswer);
    AnswerKey(p, key);
}

void OnWindowEvent(Panel& p, const WindowEvent& event) {
    switch (event.kind) {
        case EventKind::Close: p.runFlag = false; break;
        case EventKind::Timer: OnTimer(p); break;
        case EventKind::KeyDown: OnKeyDown(p, event.key); break;
        case EventKind::KeyUp: OnKeyUp(p, event.key); break;
        case EventKind::Suspend: BeforeStop(p); break;
        case EventKind::Resume: AfterContinue(p); break;
        case EventKind::Input:
            ServiceRelay(p);
            ServiceNetworkEndpoint(p);
            break;
        case EventKind::Other: break;
    }
    // What the event sent goes out, and answers that came are told to who asked.
    ServiceExchanges(p);
    RetryTransmitOffWhenDue(p);
    StopWhenUnkeyed(p);
    FeedSpeech(p);
}
