// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys/timer.h"
#include "keys/tuning.h"

#include <algorithm>
#include <optional>
#include <string>

#include "panel/models.h"
#include "panel/panel.h"
#include "panel/text.h"
#include "link/answer_learning.h"
#include "link/answers.h"
#include "link/cat.h"
#include "link/radio_link.h"
#include "link/exchange.h"
#include "link/relay.h"
#include "link/rigctl_endpoint.h"
#include "keys/frequency_answer.h"
#include "keys/transmit_timeout.h"
#include "speech/meters.h"
#include "speech/say.h"

namespace {

bool IsFrequencyLetters(const std::string& answer) { return StartsWith(answer, "FA") || StartsWith(answer, "FB"); }

// A frequency answer in whatever count of digits the radio uses, put into the
// panel's 9-digit form; none when it is no frequency answer, or lies in no band of
// the radio. The answer that connects tells how many digits the radio uses.
std::optional<std::string> TakeFrequencyAnswer(Panel& p, const std::string& answer) {
    if (!IsFrequencyLetters(answer)) return std::nullopt;
    const auto frequency = ReadFrequencyAnswer(answer);
    // Until it has connected, the radio on the port may be another than the last one.
    const bool connected = p.linkPhase == LinkPhase::Connected;
    const RadioModel& model = connected ? ModelOf(p) : ModelOfId(0);
    if (!frequency || !InCoverage(model, frequency->hz)) return std::nullopt;
    if (!connected) p.frequencyDigits = frequency->digits;
    return NineDigitAnswer(*frequency);
}

// The S-meter's screen text, without a word spoken. Ten times a second, so the
// words are not even looked up: muted speech asks nothing of sound or files.
void ShowSMeterSilently(Panel& p) {
    SaySMeter(p, false);
}

void TakeSwrAnswer(Panel& p, const std::string& answer) {
    std::string v = AnswerAfterLetters(answer, "RM6", 3);
    if (p.transmitKeyed && p.swrHoldTicks == 0) {
        if (WholeNumberOf(v) > WholeNumberOf(p.swrPeakText)) p.swrPeakText = v;
    } else {
        p.swrPeakText = v;
    }
    // An answer that comes after "transmit off" is no reading of this transmission.
    if (TransmitterKeyed(p) && !(p.meterSelection < 1 && p.transmitKeyed)) {
        TimerReading reading(p, "swr");
        SaySwr(p);
    }
    if (p.swrHoldTicks >= 1) --p.swrHoldTicks;
}

void TakeAlcAnswer(Panel& p, const std::string& answer) {
    int reading = WholeNumberOf(AnswerAfterLetters(answer, "RM4", 3));
    if (reading > p.alcPeak) p.alcPeak = reading;
    if (p.tickCounter < 11) return;
    TimerReading alcReading(p, "alc");
    SayAlc(p);
}

// One whole answer. False when the radio is one the panel cannot serve.
bool HandleAnswer(Panel& p, const std::string& answer) {
    const std::optional<std::string> frequency = TakeFrequencyAnswer(p, answer);
    if (p.radioId == 0 && Find(answer, "ID") > 0) p.radioId = RadioIdFromAnswer(answer);
    if (ModelOf(p).unsupported) {
        Say(p, "ftx");
        p.runFlag = false;
        return false;
    }
    if (frequency) {
        OnFrequencyAnswer(p, *frequency);
        return true;
    }
    if (StartsWith(answer, "SM")) {
        p.sMeterValue = WholeNumberOf(Mid(answer, 4, 3));
        ShowSMeterSilently(p);
    }
    if (Find(answer, "RM6") > 0) TakeSwrAnswer(p, answer);
    if (Find(answer, "RM4") > 0 && p.alcMetering) TakeAlcAnswer(p, answer);
    return true;
}

// A poll sent before the panel's latest frequency or mode setting was answered
// with the radio as it was: shown, it would put the old band's frequency and mode
// into the new band's record.
void TakePollAnswer(Panel& p, const std::string& query, int settingsAtQuery, const ExchangeEnd& end) {
    if (end.outcome != ExchangeOutcome::Lost) NotePollAnswer(p, query, end.outcome == ExchangeOutcome::Answered);
    if (end.outcome != ExchangeOutcome::Answered) return;
    if (settingsAtQuery != p.settingsSent && IsFrequencyLetters(end.answer)) return;
    HandleAnswer(p, end.answer);
}

std::string NextQuery(const Panel& p) {
    if (p.alcMetering) return "RM4";
    if (!p.pollToggle) return "FA";
    return !p.transmitKeyed && !p.tuneMetering ? "SM0" : "RM6";
}

// A meter the radio never answers gives its turn to the frequency.
std::string NextPollQuery(const Panel& p) {
    const std::string query = NextQuery(p);
    return PollQueryDropped(p.linkLearning, query) ? "FA" : query;
}

// A poll's answer is awaited over its answer tick and up to the next query tick,
// so that a silent radio is still asked once every two ticks.
constexpr int kPollDeadlineMs = 100;

void SendQuery(Panel& p) {
    const std::string query = NextPollQuery(p);
    Exchange poll = QueryExchange(p, query);
    p.pollToggle = !p.pollToggle;
    poll.deadlineMs = std::max(kPollDeadlineMs, p.io.ports->PortAnswerMs(p.comPort));
    // Once connected the answer is taken in the wake of the next query, one wake a
    // poll; until then it is read as it comes, so that identification starts at once.
    poll.answerWaitsForTick = p.linkPhase == LinkPhase::Connected;
    const int settings = p.settingsSent;
    poll.done = [query, settings](Panel& panel, const ExchangeEnd& end) { TakePollAnswer(panel, query, settings, end); };
    SubmitExchange(p, std::move(poll));
    p.awaitingAnswer = true;
}

// About one second of ticks: a quit waits no longer for the radio's frequency answers.
constexpr int kQuitWaitTicks = 20;
constexpr int kTickMs = 50;

}  // namespace

bool AnswerTickPending(const Panel& p) { return p.awaitingAnswer && p.linkPhase != LinkPhase::Closed; }

long long NextWorkingTick(const Panel& p, long long nextTick) {
    if (AnswerTickPending(p)) return nextTick + kTickMs;
    // A closed port has nothing to do before its reopening: the ticks before it only look.
    if (p.linkPhase == LinkPhase::Closed && p.quitPending == 0 && p.nextReopenMs > nextTick) {
        const long long ticks = (p.nextReopenMs - nextTick + kTickMs - 1) / kTickMs;
        return nextTick + ticks * kTickMs;
    }
    return nextTick;
}

void OnTimer(Panel& p) {
    CheckTransmitTimeout(p, p.io.clock->SteadyMs());
    // A radio that stops answering, or answers garbage, must not keep the program from ending.
    if (p.quitPending > 0 && ++p.quitTicks > kQuitWaitTicks) {
        EndPendingQuit(p);
        return;
    }
    if (!KeepRadioLink(p)) {
        ServiceNetworkEndpoint(p);  // the programs hear at once that the radio is away
        return;
    }
    if (++p.tickCounter > 20) {
        p.tickCounter = 0;
        p.tickCounterRestartedMs.reset();
    }
    // Every other tick is the answer's; the answer itself is taken when it comes.
    if (p.awaitingAnswer) {
        p.awaitingAnswer = false;
        return;
    }
    ServiceRelay(p);
    ServiceNetworkEndpoint(p);
    ServiceExchanges(p);
    // A poll goes only to a free port: keys, identification and the relay come first.
    if (ExchangesIdle(p)) SendQuery(p);
}
