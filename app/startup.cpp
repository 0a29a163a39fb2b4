// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include <algorithm>

#include "panel/config.h"
#include "panel/problems.h"
#include "panel/tables.h"
#include "panel/text.h"
#include "app/identify.h"
#include "functions/mode_band.h"
#include "keys/events.h"
#include "keys/frequency_answer.h"
#include "keys/timer.h"
#include "keys/tuning.h"
#include "link/cat.h"
#include "link/exchange.h"
#include "link/radio_link.h"
#include "link/relay.h"
#include "link/rigctl_endpoint.h"
#include "link/trace.h"
#include "memory/memory_files.h"
#include "speech/display.h"
#include "speech/say.h"

namespace {

constexpr int kTickMs = 50;
constexpr int kLastWordsMs = 2000;  // what may still be said after the radio has been let go

void SetStartingValues(Panel& p) {
    p.tuning.toneText.clear();
    p.settings.monitorLevel = "050";
    p.tuning.bandIndex = 4;
    p.tuning.modeNumber = 1;
    p.settings.widthSetting = 14;
    p.settings.ssbWidth = 14;
    p.settings.cwWidth = 11;
    p.settings.squelchLevel = 8;
    p.keys.enteredNumber.reset();
    p.settings.keyerSpeed = 15;
    p.settings.rfGain = 250;
    p.settings.afGain = 50;
    p.settings.contourFrequency = 1200;
    p.settings.noiseReductionLevel = 1;
    p.settings.widthWordsMuted = true;
    p.keys.lastChannelBank.reset();
    p.tuning.vfoBActive = p.tuning.wideFmPreferred = p.settings.preampOn = false;
    p.tuning.toneActive = false;
    p.keys.inputState = InputState::Idle;
}

void PrintTitleAndHelp(Panel& p) {
    Screen& screen = *p.io.screen;
    screen.MoveTo(280, 10);
    screen.Print(p.titleLine + "\n");
    screen.MoveTo(140, 380);
    screen.Print("b=Band f=Freq e=Entry m=Mode w=Width p=Power a=AF gain r=RF gain s=S meter/SWR j=State h=Help q=Quit");
    screen.MoveTo(140, 405);
    screen.Print("F1=Preamp F2=Attenuator F3=Noise blanker F4=Noise reduction F5=Notch F6=Contour F7=Processor");
}

void SwitchRadioOn(Panel& p) {
    SendRadio(p, "Power on");  // wakes a sleeping radio before the real command
    for (int i = 0; i < 6; ++i) Pause(p);
    SendRadio(p, "PS1");
    for (int i = 0; i < 11; ++i) Pause(p);
}

void TuneStartBand(Panel& p) {
    if (p.tuning.bandFromRadio) return;  // identification takes the band from the radio
    if (p.tuning.bandIndex == 0) p.tuning.bandIndex = 4;
    const BandRecord& record = p.bands.bandStack[static_cast<std::size_t>(p.tuning.bandIndex)];
    // The band is shown now but tuned by identification: how many digits the radio's
    // frequencies have is known only once it has answered.
    p.tuning.displayFrequency = MhzText(ZeroPadded(record.vfoAHz, 9));
    p.tuning.modeNumber = record.mode;
    if (p.tuning.modeNumber == 7) p.tuning.wideFmPreferred = true;
    p.tuning.savedModeNumber = p.tuning.modeNumber;
    ApplyMode(p);
}

void InitPanel(Panel& p) {
    PrintTitleAndHelp(p);
    if (p.config.traceEnabled) StartTrace(p);
    SetStartingValues(p);
    InitBandAndModeTables(p);
    p.bands.memoryChannels.fill(std::nullopt);
    LoadMemories(p);
    StartRadioLink(p);
    StartNetworkEndpoint(p);
    if (p.config.powerControl) SwitchRadioOn(p);
    TuneStartBand(p);
}

void Announce(Panel& p) {
    for (const char* name : {"keldar.wav", "3.wav", "point", "5"}) Say(p, name);
}

// The lines of keldar.cfg that were not read as written, by number; the
// messages say what was taken instead.
void SayConfigurationProblems(Panel& p) {
    constexpr std::size_t kLinesSaid = 3;  // more would hold up the start; the messages list them all
    const std::vector<int>& lines = p.config.configLinesNotRead;
    for (std::size_t i = 0; i < lines.size() && i < kLinesSaid; ++i) {
        Say(p, "cfgline");
        SayCharacters(p, std::to_string(lines[i]));
    }
}

void SayNotConnected(Panel& p) { Say(p, "nc"); }

// Only the computer's side may have gone: a radio keyed before stays keyed until
// told, and a "TX0" lost with the line is still owed.
void UnkeyWhenKeyed(Panel& p) {
    EndTuneCarrier(p);
    if (!TransmitterKeyed(p) && !p.meters.transmitOffOwed) return;
    Unkey(p);
    // The operator last heard "tx on", then "not connected": the radio is off the air now.
    if (!p.meters.transmitOffOwed) {
        Say(p, "tx");
        Say(p, "off");
    }
}

}  // namespace

// Another program keyed or unkeyed the transmitter: the operator hears it as for
// Space. Its "TX0" has unkeyed what the operator keyed too: the next Space keys again.
void SayTransmitElsewhere(Panel& p, bool keyed) {
    if (!keyed) ForgetOwnKeying(p);
    Say(p, "tx");
    Say(p, keyed ? "on" : "off");
}

void SayProblem(Panel& p, const char* recording) { Say(p, recording); }

// A program turned split on or off: said as the split key says it.
void SaySplitElsewhere(Panel& p, bool on) {
    Say(p, "split");
    if (!on) Say(p, "off");
}

void WireReports(Panel& p) {
    p.link.connectRadio = ConnectRadio;
    p.reports.radioLost = SayNotConnected;
    p.reports.radioBack = UnkeyWhenKeyed;
    p.reports.quitWithoutRadio = EndPendingQuit;
    p.reports.relayedFrequency = OnFrequencyAnswer;
    p.reports.relayedMode = PrintStatusList;
    p.reports.transmitElsewhere = SayTransmitElsewhere;
    p.reports.splitElsewhere = SaySplitElsewhere;
    p.reports.problemHeard = SayProblem;
}

bool StartPanel(Panel& p) {
    p.link.startedMs = p.io.clock->SteadyMs();
    p.programVersion = "3.5d";
    p.titleLine = "*** Keldar V " + p.programVersion + " ***";
    // The front end may have chosen the folder already (wave/ here, else the installed one).
    if (p.speech.recordingsFolder.empty()) p.speech.recordingsFolder = "wave/";
    WireReports(p);
    // The title is what a screen reader says for the window: words, no decoration.
    p.io.screen->OpenWindow("Keldar, Yaesu panel, version " + p.programVersion, 250, 100, 950, 500);
    Announce(p);
    if (ReadConfiguration(p) != 0) {
        Say(p, "cfgnf");
        ReportProblem(p, "keldar.cfg is missing or unreadable in this folder (rigseek writes one)");
        return false;
    }
    SayConfigurationProblems(p);
    InitPanel(p);
    return true;
}

namespace {

// The earliest of the deadlines the loop must wake for; -1 ones do not count.
long long EarliestOf(long long a, long long b) { return b < 0 ? a : std::min(a, b); }

}  // namespace

void RunEventLoop(Panel& p) {
    p.runFlag = true;
    RunEventLoopWhile(p, [] { return true; });
}

void RunEventLoopWhile(Panel& p, const std::function<bool()>& more) {
    Clock& clock = *p.io.clock;
    long long& nextTick = p.nextTickMs;
    // The first poll goes out as soon as start-up's commands have: the radio is
    // asked at its own pace, not at the next tick.
    if (nextTick == 0) nextTick = clock.SteadyMs();
    while (p.runFlag && more()) {
        const long long now = clock.SteadyMs();
        const long long due = NextWorkingTick(p, nextTick);
        if (now >= due) {
            // The answer's tick, left to this wake: its answer is read, then the next query goes.
            if (due > nextTick && AnswerTickPending(p)) OnWindowEvent(p, {EventKind::Timer, 0});
            // Coalesced: after a long handler one tick is due, never a backlog.
            nextTick = now >= due + kTickMs ? now + kTickMs : due + kTickMs;
            OnWindowEvent(p, {EventKind::Timer, 0});
            continue;
        }
        long long wake = EarliestOf(EarliestOf(due, NextExchangeDeadline(p)), NextSpeechDeadline(p));
        wake = EarliestOf(wake, NextTransmitOffDeadline(p));
        OnWindowEvent(p, p.io.screen->WaitEvent(static_cast<int>(std::max(0LL, wake - now))));
    }
}

bool StopPanel(Panel& p) {
    // Whatever ended the loop (Q, the close box, a signal), nothing stays on the air.
    // The network clients' keying is undone as they are dropped (an unkeying the
    // lost line did not take is owed); then the panel's own, the relayed program's
    // and what is owed, with retries.
    StopNetworkEndpoint(p);
    // A quit while the radio is being identified does not wait for the rest of it.
    EndIdentification(p);
    EndTuneCarrier(p);  // power and mode put back, as Q does
    // The relayed program loses its port with the panel: what it still has waiting
    // would hold the way out for a radio that went silent, an answer's wait each.
    CancelExchangesOf(p, Asker::Relay);
    const bool unkeyed = DeliverTransmitOff(p) || FinishTransmitOff(p);
    const bool saved = SaveMemories(p);
    if (!saved) Say(p, "notsaved");  // the messages say why
    p.io.screen->CloseWindow();
    if (p.config.powerControl) {
        SendRadio(p, "PS0");
        Pause(p);
    }
    // Nothing the panel sent is lost to the closing port.
    FinishExchanges(p);
    p.io.ports->PortClose(p.config.comPort);
    return saved && unkeyed;
}

int RunPanel(Panel& p) {
    bool saved = true;
    const bool started = StartPanel(p);
    if (started) {
        RunEventLoop(p);
        saved = StopPanel(p);
    }
    // "quit" or "cfgnf" is heard before the program ends; a long help is not waited for.
    if (!started || SpeechLeftMs(p) <= kLastWordsMs) FinishSpeech(p);
    CloseTrace(p);
    // A missing configuration, or the channels of this run lost to a failed save.
    return started && saved ? 0 : 1;
}
