// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/exchange.h"

#include <algorithm>
#include <utility>

#include "panel/panel.h"
#include "panel/way_out.h"
#include "panel/text.h"
#include "link/answer_learning.h"
#include "link/cat.h"
#include "link/radio_link.h"
#include "link/trace.h"

namespace {

long long Now(Panel& p) { return p.io.clock->SteadyMs(); }

void End(Panel& p, Exchange exchange, ExchangeOutcome outcome, std::string answer = "") {
    p.link.exchangesEnded.push_back({std::move(exchange), ExchangeEnd{outcome, std::move(answer)}});
}

void EndInFlight(Panel& p, ExchangeOutcome outcome, std::string answer = "") {
    Exchange ended = std::move(*p.link.exchangeInFlight);
    LinkLearning& learning = p.link.linkLearning;
    // A poll's answer is taken at the next tick, so its time says more of the loop than
    // of the radio; the exchanges read as their answers come measure the radio.
    if (outcome == ExchangeOutcome::Answered && !ended.answerWaitsForTick)
        NoteAnswerTime(learning, static_cast<int>(Now(p) - ended.writtenAtMs));
    const bool mayComeLate = outcome == ExchangeOutcome::NoAnswer && !ended.answerLetters.empty();
    learning.lateLetters = mayComeLate ? ended.answerLetters : "";
    learning.lateWrittenAtMs = ended.writtenAtMs;
    p.link.exchangeInFlight.reset();
    End(p, std::move(ended), outcome, std::move(answer));
}

// False when the bytes could not all go out (the line is lost then).
bool WriteToRadio(Panel& p, const std::string& bytes) {
    if (bytes.empty()) return true;  // a quiet wait: the port is only held
    const int written = p.io.ports->PortWrite(p.config.comPort, bytes);
    if (p.config.traceEnabled) WriteTraceLine(p, "TX=" + bytes);
    if (written >= static_cast<int>(bytes.size())) return true;
    if (p.link.linkPhase != LinkPhase::Closed) LoseRadioLink(p, "a command to the radio could not be written");
    return false;
}

int DeadlineOf(const Exchange& exchange) {
    if (exchange.deadlineMs == 0 && !exchange.answerLetters.empty()) return kAnswerDeadlineMs;
    return exchange.deadlineMs;
}

// `quietFrom`: when a quiet wait that was already waiting may count from (the end
// of the wait before it), so that a run of pauses lasts what they add up to.
void Start(Panel& p, Exchange exchange, long long quietFrom) {
    if (p.link.linkPhase == LinkPhase::Closed || !WriteToRadio(p, exchange.bytes)) return End(p, std::move(exchange), ExchangeOutcome::Lost);
    const int ownDeadline = DeadlineOf(exchange);
    if (ownDeadline <= 0 || exchange.urgent) return End(p, std::move(exchange), ExchangeOutcome::NoAnswer);
    // A quiet wait is a pause of its own length; what waits for the radio, as long as the radio takes.
    const int deadline = exchange.bytes.empty() ? ownDeadline : LearnedDeadlineMs(p.link.linkLearning, ownDeadline);
    exchange.writtenAtMs = Now(p);
    exchange.endsAtMs = (exchange.bytes.empty() ? std::min(quietFrom, Now(p)) : Now(p)) + deadline;
    p.link.exchangeInFlight = std::move(exchange);
}

// An answer ends the exchange in flight when it is its own, or a refusal.
// An answer nobody waits for any more still measures the radio, if it is the late
// answer of the exchange that ended last.
void LearnFromLateAnswer(Panel& p, const std::string& answer) {
    LinkLearning& learning = p.link.linkLearning;
    if (learning.lateLetters.empty() || !StartsWith(answer, learning.lateLetters)) return;
    NoteAnswerTime(learning, static_cast<int>(Now(p) - learning.lateWrittenAtMs));
    learning.lateLetters.clear();
}

void MatchAnswer(Panel& p, const std::string& answer) {
    if (!p.link.exchangeInFlight) return LearnFromLateAnswer(p, answer);  // nobody asked: late, or sent of itself
    const Exchange& asked = *p.link.exchangeInFlight;
    if (answer == "?;") return EndInFlight(p, ExchangeOutcome::Refused, answer);
    if (!asked.answerLetters.empty() && StartsWith(answer, asked.answerLetters))
        return EndInFlight(p, ExchangeOutcome::Answered, answer);
    LearnFromLateAnswer(p, answer);
}

// Every whole answer that has come, in order: those after the one that ended the
// exchange in flight were sent before the next was written, so they belong to no one.
void TakeAnswers(Panel& p) {
    ReceiveFromRadio(p);
    std::string answer;
    while (TakeAnswer(p, answer)) MatchAnswer(p, answer);
}

void WriteUrgent(Panel& p) {
    auto urgent = std::find_if(p.link.exchangesWaiting.begin(), p.link.exchangesWaiting.end(),
                               [](const Exchange& e) { return e.urgent; });
    while (urgent != p.link.exchangesWaiting.end()) {
        Exchange exchange = std::move(*urgent);
        p.link.exchangesWaiting.erase(urgent);
        Start(p, std::move(exchange), Now(p));
        urgent = std::find_if(p.link.exchangesWaiting.begin(), p.link.exchangesWaiting.end(),
                              [](const Exchange& e) { return e.urgent; });
    }
}

bool IsOf(const Exchange& e, Asker asker, int client) { return e.asker == asker && e.client == client; }

bool FollowedByItsAsker(const Panel& p, const Exchange& e) {
    return e.yieldsToNext && std::any_of(p.link.exchangesWaiting.begin(), p.link.exchangesWaiting.end(),
                                         [&](const Exchange& w) { return IsOf(w, e.asker, e.client); });
}

void StepExchanges(Panel& p) {
    WriteUrgent(p);
    if (p.link.linkPhase == LinkPhase::Closed) return LoseAllExchanges(p);
    // With nothing asked and nothing to write, what came stays in the port: it is
    // read (and dropped) before the next exchange is written.
    if (p.link.exchangeInFlight || !p.link.exchangesWaiting.empty()) TakeAnswers(p);
    long long quietFrom = Now(p);
    for (;;) {
        if (p.link.exchangeInFlight && FollowedByItsAsker(p, *p.link.exchangeInFlight)) EndInFlight(p, ExchangeOutcome::NoAnswer);
        if (p.link.exchangeInFlight && Now(p) >= p.link.exchangeInFlight->endsAtMs) {
            quietFrom = p.link.exchangeInFlight->endsAtMs;
            EndInFlight(p, ExchangeOutcome::NoAnswer);
        }
        if (p.link.exchangeInFlight || p.link.exchangesWaiting.empty()) return;
        Exchange next = std::move(p.link.exchangesWaiting.front());
        p.link.exchangesWaiting.pop_front();
        Start(p, std::move(next), quietFrom);
    }
}

bool IsTransmitOff(const Exchange& e) { return e.bytes == "TX0;"; }

bool IsKeying(const Exchange& e) { return e.bytes == "TX1;" || e.bytes == "TX2;"; }

}  // namespace

long long SubmitExchange(Panel& p, Exchange exchange) {
    exchange.id = ++p.link.lastExchangeId;
    if (!exchange.bytes.empty() && !p.io.ports->PortTakes(p.config.comPort, exchange.bytes)) {
        // Refused as a radio refuses, with nothing sent; a key hears "na".
        if (exchange.asker == Asker::Panel && p.keys.keyBeingAnswered) p.keys.commandNotCarried = true;
        End(p, std::move(exchange), ExchangeOutcome::Refused, "?;");
        return p.link.lastExchangeId;
    }
    if (IsTransmitOff(exchange)) {
        exchange.urgent = true;  // whoever unkeys, the relay and network clients too
        DropWaitingKeyings(p);
    }
    const long long id = exchange.id;
    if (exchange.urgent)
        p.link.exchangesWaiting.push_front(std::move(exchange));
    else
        p.link.exchangesWaiting.push_back(std::move(exchange));
    StepExchanges(p);
    return id;
}

void ServiceExchanges(Panel& p) {
    StepExchanges(p);
    while (!p.link.exchangesEnded.empty()) {
        auto [exchange, end] = std::move(p.link.exchangesEnded.front());
        p.link.exchangesEnded.pop_front();
        if (exchange.done) exchange.done(p, end);
        StepExchanges(p);
    }
}

long long NextExchangeDeadline(const Panel& p) {
    if (!p.link.exchangesEnded.empty() || (!p.link.exchangeInFlight && !p.link.exchangesWaiting.empty())) return 0;
    return p.link.exchangeInFlight ? p.link.exchangeInFlight->endsAtMs : -1;
}

bool RadioBytesAwaited(const Panel& p) {
    return (p.link.exchangeInFlight && !p.link.exchangeInFlight->answerWaitsForTick) || !p.link.exchangesWaiting.empty();
}

bool ExchangesIdle(const Panel& p) {
    return !p.link.exchangeInFlight && p.link.exchangesWaiting.empty() && p.link.exchangesEnded.empty();
}

bool HasExchangesOf(const Panel& p, Asker asker, int client) {
    if (p.link.exchangeInFlight && IsOf(*p.link.exchangeInFlight, asker, client)) return true;
    return std::any_of(p.link.exchangesWaiting.begin(), p.link.exchangesWaiting.end(),
                       [&](const Exchange& e) { return IsOf(e, asker, client); });
}

void CancelExchangesOf(Panel& p, Asker asker, int client) {
    std::erase_if(p.link.exchangesWaiting, [&](const Exchange& e) { return IsOf(e, asker, client); });
    if (p.link.exchangeInFlight && IsOf(*p.link.exchangeInFlight, asker, client)) p.link.exchangeInFlight->done = nullptr;
    for (auto& [exchange, end] : p.link.exchangesEnded)
        if (IsOf(exchange, asker, client)) exchange.done = nullptr;
}

void AbandonExchange(Panel& p, long long id) {
    std::erase_if(p.link.exchangesWaiting, [id](const Exchange& e) { return e.id == id; });
    for (auto& [exchange, end] : p.link.exchangesEnded)
        if (exchange.id == id) exchange.done = nullptr;
    if (!p.link.exchangeInFlight || p.link.exchangeInFlight->id != id) return;
    p.link.exchangeInFlight->done = nullptr;
    p.link.exchangeInFlight->endsAtMs = Now(p);
    StepExchanges(p);
}

// A keying still waiting when transmit off is asked for would key the radio after
// it: it is refused instead, as the radio refuses, whoever asked for it.
void DropWaitingKeyings(Panel& p) {
    for (auto at = p.link.exchangesWaiting.begin(); at != p.link.exchangesWaiting.end();) {
        if (!IsKeying(*at)) {
            ++at;
            continue;
        }
        End(p, std::move(*at), ExchangeOutcome::Refused, "?;");
        at = p.link.exchangesWaiting.erase(at);
    }
}

void LoseAllExchanges(Panel& p) {
    if (p.link.exchangeInFlight) EndInFlight(p, ExchangeOutcome::Lost);
    while (!p.link.exchangesWaiting.empty()) {
        Exchange lost = std::move(p.link.exchangesWaiting.front());
        p.link.exchangesWaiting.pop_front();
        End(p, std::move(lost), ExchangeOutcome::Lost);
    }
}

namespace {

// Waits for the radio's bytes until the exchange in flight ends, never in a busy loop.
void WaitForRadio(Panel& p) {
    if (p.link.linkPhase != LinkPhase::Closed && p.io.ports->PortLost(p.config.comPort)) LoseRadioLink(p, "its line hung up or the device went away");
    const long long before = Now(p);
    const long long wait = p.link.exchangeInFlight ? p.link.exchangeInFlight->endsAtMs - before : 0;
    if (wait <= 0) return;
    // A closed slot answers at once: the clock must still move on.
    if (!p.io.ports->PortWaitForInput(p.config.comPort, static_cast<int>(wait)) && Now(p) == before) WaitOnTheWayOut(p, 1);
}

}  // namespace

void FinishExchanges(Panel& p) {
    for (ServiceExchanges(p); !ExchangesIdle(p); ServiceExchanges(p)) WaitForRadio(p);
}
