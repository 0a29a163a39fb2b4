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
    const bool connected = p.link.linkPhase == LinkPhase::Connected;
    const RadioModel& model = connected ? ModelOf(p) : ModelOfId(0);
    if (!frequency || !InCoverage(model, frequency->hz)) return std::nullopt;
    if (!connected) p.link.frequencyDigits = frequency->digits;
    return NineDigitAnswer(*frequency);
}

// The S-meter's screen text, without a word spoken. Ten times a second, so the
// words are not even looked up: muted speech asks nothing of sound or files.
void ShowSMeterSilently(Panel& p) {
    SaySMeter(p, false);
}

void TakeSwrAnswer(Panel& p, const std::string& answer) {
    std::string v = AnswerAfterLetters(answer, "RM6", 3);
    if (p.meters.transmitKeyed && p.meters.swrHoldTicks == 0) {
        if (WholeNumberOf(v) > WholeNumberOf(p.meters.swrPeakText)) p.meters.swrPeakText = v;
    } else {
        p.meters.swrPeakText = v;
    }
    // An answer that comes after "transmit off" is no reading of this transmission.
    if (TransmitterKeyed(p) && !(p.config.meterSelection < 1 && p.meters.transmitKeyed)) {
        TimerReading reading(p, "swr");
        SaySwr(p);
    }
    if (p.meters.swrHoldTicks >= 1) --p.meters.swrHoldTicks;
}

void TakeAlcAnswer(Panel& p, const std::string& answer) {
    int reading = WholeNumberOf(AnswerAfterLetters(answer, "RM4", 3));
    if (reading > p.meters.alcPeak) p.meters.alcPeak = reading;
    if (p.meters.tickCounter < 11) return;
    TimerReading alcReading(p, "alc");
    SayAlc(p);
}

// One whole answer. False when the radio is one the panel cannot serve.
bool HandleAnswer(Panel& p, const std::string& answer) {
    const std::optional<std::string> frequency = TakeFrequencyAnswer(p, answer);
    if (p.link.radioId == 0 && Find(answer, "ID") > 0) p.link.radioId = RadioIdFromAnswer(answer);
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
        p.meters.sMeterValue = WholeNumberOf(Mid(answer, 4, 3));
        ShowSMeterSilently(p);
    }
    if (Find(answer, "RM6") > 0) TakeSwrAnswer(p, answer);
    if (Find(answer, "RM4") > 0 && p.meters.alcMetering) TakeAlcAnswer(p, answer);
    return true;
}

// A poll sent before the panel's latest frequency or mode setting was answered
// with the radio as it was: shown, it would put the old band's frequency and mode
// into the new band's record.
void TakePollAnswer(Panel& p, const std::string& query, int settingsAtQuery, const ExchangeEnd& end) {
    if (end.outcome != ExchangeOutcome::Lost) NotePollAnswer(p, query, end.outcome == ExchangeOutcome::Answered);
    if (end.outcome != ExchangeOutcome::Answered) return;
    if (settingsAtQuery != p.link.settingsSent && IsFrequencyLetters(end.answer)) return;
    HandleAnswer(p, end.answer);
}

std::string NextQuery(const Panel& p) {
    // Until the radio is connected only its frequency answer takes it up.
    if (p.meters.alcMetering && p.link.linkPhase == LinkPhase::Connected) return "RM4";
    if (!p.meters.pollToggle) return "FA";
    return !p.meters.transmitKeyed && !p.meters.tuneMetering ? "SM0" : "RM6";
}

// A meter the radio never answers gives its turn to the frequency.
std::string NextPollQuery(const Panel& p) {
    const std::string query = NextQuery(p);
    return PollQueryDropped(p.link.linkLearning, query) ? "FA" : query;
}

// A poll's answer is awaited over its answer tick and up to the next query tick,
// so that a silent radio is still asked once every two ticks.
constexpr int kPollDeadlineMs = 100;

void SendQuery(Panel& p) {
    const std::string query = NextPollQuery(p);
    Exchange poll = QueryExchange(p, query);
    p.meters.pollToggle = !p.meters.pollToggle;
    poll.deadlineMs = std::max(kPollDeadlineMs, p.io.ports->PortAnswerMs(p.config.comPort));
    // Once connected the answer is taken in the wake of the next query, one wake a
    // poll; until then it is read as it comes, so that identification starts at once.
    poll.answerWaitsForTick = p.link.linkPhase == LinkPhase::Connected;
    const int settings = p.link.settingsSent;
    poll.done = [query, settings](Panel& panel, const ExchangeEnd& end) { TakePollAnswer(panel, query, settings, end); };
    SubmitExchange(p, std::move(poll));
    p.meters.awaitingAnswer = true;
}

// About one second of ticks: a quit waits no longer for the radio's frequency answers.
constexpr int kQuitWaitTicks = 20;
constexpr int kTickMs = 50;

}  // namespace

bool AnswerTickPending(const Panel& p) { return p.meters.awaitingAnswer && p.link.linkPhase != LinkPhase::Closed; }

long long NextWorkingTick(const Panel& p, long long nextTick) {
    if (AnswerTickPending(p)) return nextTick + kTickMs;
    // A closed port has nothing to do before its reopening: the ticks before it only look.
    if (p.link.linkPhase == LinkPhase::Closed && p.keys.quitPending == 0 && p.link.nextReopenMs > nextTick) {
        const long long ticks = (p.link.nextReopenMs - nextTick + kTickMs - 1) / kTickMs;
        return nextTick + ticks * kTickMs;
    }
    return nextTick;
}

void OnTimer(Panel& p) {
    CheckTransmitTimeout(p, p.io.clock->SteadyMs());
    // A radio that stops answering, or answers garbage, must not keep the program from ending.
    if (p.keys.quitPending > 0 && ++p.keys.quitTicks > kQuitWaitTicks) {
        EndPendingQuit(p);
        return;
    }
    if (!KeepRadioLink(p)) {
        ServiceNetworkEndpoint(p);  // the programs hear at once that the radio is away
        return;
    }
    if (++p.meters.tickCounter > 20) {
        p.meters.tickCounter = 0;
        p.meters.tickCounterRestartedMs.reset();
    }
    // Every other tick is the answer's; the answer itself is taken when it comes.
    if (p.meters.awaitingAnswer) {
        p.meters.awaitingAnswer = false;
        return;
    }
    ServiceRelay(p);
    ServiceNetworkEndpoint(p);
    ServiceExchanges(p);
    // A poll goes only to a free port: keys, identification and the relay come first.
    if (ExchangesIdle(p)) SendQuery(p);
}
