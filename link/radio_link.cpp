// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/radio_link.h"

#include "link/cat.h"
#include "link/exchange.h"
#include "link/rigctld_ports.h"
#include "link/trace.h"
#include "panel/panel.h"
#include "panel/problems.h"

namespace {

constexpr int kReopenEveryMs = 1000;
constexpr int kSilentTicksAllowed = 100;  // 5 s of 50 ms ticks; ticks a long handler delayed come as one
constexpr long long kFirstAnswerMs = 5000;  // a radio at the right speed answers well within this

std::string PortName(const Panel& p) { return "port " + std::to_string(p.config.comPort); }

// Back to the state before the first connection, telling the operator once. An
// identification under way ends: its steps find the phase gone.
void ReportNoContact(Panel& p, const std::string& line) {
    if (p.link.linkPhase != LinkPhase::Closed) p.link.linkPhase = LinkPhase::Opening;
    p.link.noAnswerToTell = false;  // this loss is what the operator hears
    p.link.silentTicks = 0;
    if (p.link.linkOutage) return;
    p.link.linkOutage = true;
    if (p.reports.radioLost) p.reports.radioLost(p);
    ReportProblem(p, line);
}

void ScheduleReopen(Panel& p) { p.link.nextReopenMs = p.io.clock->SteadyMs() + kReopenEveryMs; }

// A fresh start of the conversation on a port that has just opened.
void TakeUpLink(Panel& p) {
    p.link.linkOpenedMs = p.io.clock->SteadyMs();
    p.link.bytesSinceOpen = 0;
    p.link.onlyRefusalsSinceOpen = true;
    p.link.noAnswerToTell = true;
    p.link.linkPhase = LinkPhase::Opening;
    p.link.receivedText.clear();
    p.meters.awaitingAnswer = false;
    p.meters.pollToggle = false;
    p.link.silentTicks = 0;
}

// What stops a radio from connecting on a port that opened: nothing comes back,
// or nothing that reads as an answer (another speed, or "?;" to every command).
std::string WhyNoAnswerIsRead(const Panel& p) {
    const std::string where = "the radio on " + PortName(p) + " at " + std::to_string(p.config.baudRate) + " bit/s";
    if (p.link.bytesSinceOpen == 0)
        return "no answer from " + where + " in 5 seconds: is the radio on, and is this its port?";
    if (p.link.onlyRefusalsSinceOpen)
        return where + " answers only \"?;\" (commands it does not take) in 5 seconds: is it a Yaesu CAT radio?";
    return "nothing readable from " + where + " in 5 seconds: check that line 2 of keldar.cfg is the radio's CAT speed";
}

// Once per opening of the port, a radio whose first frequency answer has not come
// 5 s after it is told.
void TellWhenNoAnswerIsRead(Panel& p) {
    if (p.link.linkPhase != LinkPhase::Opening || !p.link.noAnswerToTell || p.link.linkOutage) return;
    if (p.io.clock->SteadyMs() - p.link.linkOpenedMs < kFirstAnswerMs) return;
    p.link.noAnswerToTell = false;
    ReportProblem(p, WhyNoAnswerIsRead(p));
    TellOperator(p, p.link.bytesSinceOpen == 0 ? "noanswer" : "unreadable");
}

bool ReopenWhenDue(Panel& p) {
    if (p.io.clock->SteadyMs() < p.link.nextReopenMs) return false;
    ScheduleReopen(p);
    if (OpenCatPort(p, p.config.comPort) != 1) return false;
    TakeUpLink(p);
    // Only the computer's side may have gone: a radio keyed before stays keyed until told.
    if (p.reports.radioBack) p.reports.radioBack(p);
    return true;
}

}  // namespace

void StartRadioLink(Panel& p) {
    UseRigctldWhenConfigured(p);
    if (OpenCatPort(p, p.config.comPort) == 1) {
        TakeUpLink(p);
        // The operator has been waiting since the program started, not since the port opened.
        if (p.link.startedMs > 0) p.link.linkOpenedMs = p.link.startedMs;
        return;
    }
    p.link.linkPhase = LinkPhase::Closed;
    ScheduleReopen(p);
}

bool KeepRadioLink(Panel& p) {
    if (p.keys.quitPending > 0 && p.link.linkPhase != LinkPhase::Connected) {
        // The quit was waiting for answers from a radio that is gone.
        if (p.reports.quitWithoutRadio) p.reports.quitWithoutRadio(p);
        return false;
    }
    if (p.link.linkPhase == LinkPhase::Closed) return ReopenWhenDue(p);
    if (p.io.ports->PortLost(p.config.comPort)) {
        LoseRadioLink(p, "its line hung up or the device went away");
        return false;
    }
    if (p.link.linkPhase == LinkPhase::Connected && ++p.link.silentTicks > kSilentTicksAllowed)
        ReportNoContact(p, "the radio on " + PortName(p) + " has not answered for 5 seconds");
    TellWhenNoAnswerIsRead(p);
    return true;
}

void LoseRadioLink(Panel& p, const std::string& why) {
    p.io.ports->PortClose(p.config.comPort);
    p.link.linkPhase = LinkPhase::Closed;
    p.link.receivedText.clear();
    p.meters.awaitingAnswer = false;
    LoseAllExchanges(p);
    ScheduleReopen(p);
    ReportNoContact(p, "lost the radio on " + PortName(p) + " (" + why + "); trying to reopen it every second");
}

void NoteRadioAnswer(Panel& p) {
    p.link.silentTicks = 0;
    p.link.linkOutage = false;
}
