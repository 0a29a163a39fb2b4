#include "link/radio_link.h"

#include "link/cat.h"
#include "link/exchange.h"
#include "link/trace.h"
#include "panel/panel.h"
#include "panel/problems.h"

namespace {

constexpr int kReopenEveryMs = 1000;
constexpr int kSilentTicksAllowed = 100;  // 5 s of 50 ms ticks; a tick held up by speech counts once

std::string PortName(const Panel& p) { return "port " + std::to_string(p.comPort); }

// Back to the state before the first connection, telling the operator once.
void ReportNoContact(Panel& p, const std::string& line) {
    p.connected = 0;
    p.frequencyHz = 0;
    p.silentTicks = 0;
    if (p.linkOutage == 1) return;
    p.linkOutage = 1;
    if (p.reports.radioLost) p.reports.radioLost(p);
    ReportProblem(p, line);
}

void ScheduleReopen(Panel& p) { p.nextReopenMs = p.io.clock->SteadyMs() + kReopenEveryMs; }

// A fresh start of the conversation on a port that has just opened.
void TakeUpLink(Panel& p) {
    p.linkDown = 0;
    p.receivedText.clear();
    p.awaitingAnswer = 0;
    p.pollToggle = 0;
    p.silentTicks = 0;
}

bool ReopenWhenDue(Panel& p) {
    if (p.io.clock->SteadyMs() < p.nextReopenMs) return false;
    ScheduleReopen(p);
    if (OpenCatPort(p, p.comPort) != 1) return false;
    TakeUpLink(p);
    // Only the computer's side may have gone: a radio keyed before stays keyed until told.
    if (p.reports.radioBack) p.reports.radioBack(p);
    return true;
}

}  // namespace

void StartRadioLink(Panel& p) {
    if (OpenCatPort(p, p.comPort) == 1) {
        TakeUpLink(p);
        return;
    }
    p.linkDown = 1;
    ScheduleReopen(p);
}

bool KeepRadioLink(Panel& p) {
    if (p.quitPending > 0 && p.connected == 0) {
        // The quit was waiting for answers from a radio that is gone.
        if (p.reports.quitWithoutRadio) p.reports.quitWithoutRadio(p);
        return false;
    }
    if (p.linkDown == 1) return ReopenWhenDue(p);
    if (p.io.ports->PortLost(p.comPort)) {
        LoseRadioLink(p, "its line hung up or the device went away");
        return false;
    }
    if (p.connected == 1 && ++p.silentTicks > kSilentTicksAllowed)
        ReportNoContact(p, "the radio on " + PortName(p) + " has not answered for 5 seconds");
    return true;
}

void LoseRadioLink(Panel& p, const std::string& why) {
    p.io.ports->PortClose(p.comPort);
    p.linkDown = 1;
    p.receivedText.clear();
    p.awaitingAnswer = 0;
    LoseAllExchanges(p);
    ScheduleReopen(p);
    ReportNoContact(p, "lost the radio on " + PortName(p) + " (" + why + "); trying to reopen it every second");
}

void NoteRadioAnswer(Panel& p) {
    p.silentTicks = 0;
    p.linkOutage = 0;
}
