// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/rigctl_endpoint.h"

#include <algorithm>
#include <memory>

#include "panel/models.h"
#include "panel/panel.h"
#include "panel/problems.h"
#include "panel/text.h"
#include "link/exchange.h"
#include "link/relay.h"
#include "link/rigctl_protocol.h"
#include "link/trace.h"

namespace {

constexpr std::size_t kLineLimit = 1024;  // a longer line is not the protocol: its sender is let go
constexpr std::size_t kClientLimit = 32;  // more connections than any station runs programs
constexpr int kLinesPerVisit = 16;        // answered at once per client per visit; the rest wait
constexpr std::size_t kReadChunk = 4096;
// Whole lines waiting for their turn: a program that sends far more than it waits
// for is not speaking the protocol either. Read at once, they never leave the
// socket readable to wake the loop again and again.
constexpr std::size_t kWaitingLimit = 64 * 1024;

NetworkService& Network(Panel& p) { return *p.io.network; }

NetworkClient* ClientOf(Panel& p, int id) {
    auto found = std::find_if(p.network.networkClients.begin(), p.network.networkClients.end(),
                              [id](const NetworkClient& c) { return c.id == id; });
    return found == p.network.networkClients.end() ? nullptr : &*found;
}

void Trace(Panel& p, const std::string& line) {
    if (p.config.traceEnabled) WriteTraceLine(p, line);
}

// --- what clients do to the transmitter ---------------------------------------

bool AnyClientKeyed(const Panel& p) {
    return std::any_of(p.network.networkClients.begin(), p.network.networkClients.end(), [](const NetworkClient& c) {
        return c.keyed;
    });
}

// Transmit off goes before everything waiting for the radio.
void SendUnkey(Panel& p) {
    Exchange unkey;
    unkey.bytes = "TX0;";
    unkey.asker = Asker::Network;
    unkey.urgent = true;
    SubmitExchange(p, std::move(unkey));
    // Written at once, or lost with the line: then it is owed, as the panel's own is,
    // to the port's reopening and to the way out.
    if (p.link.linkPhase == LinkPhase::Closed) p.meters.transmitOffOwed = true;
}

void NoteTransmit(Panel& p, NetworkClient& client, bool on) {
    const bool wasKeyed = AnyClientKeyed(p);
    client.keyed = on;
    const bool told = p.reports.transmitElsewhere != nullptr;
    if (told && on && !wasKeyed) p.reports.transmitElsewhere(p, true);
    // A "TX0" also ends what the operator keyed with Space.
    const bool endsOperatorsKeying = !on && p.meters.transmitKeyed;
    if (told && !on && ((wasKeyed && !AnyClientKeyed(p)) || endsOperatorsKeying)) p.reports.transmitElsewhere(p, false);
}

// --- what a client's setting shows on the panel --------------------------------

// The panel's display follows VFO A, or VFO B in split: the other VFO's frequency
// is only remembered.
bool DisplayedVfo(const Panel& p, bool vfoB) { return p.tuning.vfoBActive == vfoB; }

// "A" or "B" and 9 digits, as the panel keeps a VFO's frequency.
std::string VfoText(char letter, int hz) {
    std::string text = ZeroPadded(hz, 9);
    text.insert(0, 1, letter);  // not letter + ...: GCC 12 -Wrestrict
    return text;
}

// `setting`: the frequency command the radio took, its letters and the radio's digits.
void ShowFrequencySet(Panel& p, const std::string& setting) {
    if (p.link.linkPhase != LinkPhase::Connected || setting.size() < 3) return;
    const int hz = WholeNumberOf(Mid(setting, 3));
    const bool vfoB = setting[1] == 'B';
    if (!DisplayedVfo(p, vfoB)) {
        (vfoB ? p.tuning.vfoBText : p.tuning.vfoAText) = VfoText(vfoB ? 'B' : 'A', hz);
        return;
    }
    p.relay.tunedElsewhere = true;  // as for the relay: the band records keep the operator's frequencies
    if (p.reports.relayedFrequency) p.reports.relayedFrequency(p, setting.substr(0, 2) + ZeroPadded(hz, 9) + ";");
}

// The width step a program's mode setting chose; 0 when it left the width alone.
int WidthStepOf(const std::vector<CatStep>& steps) {
    if (steps.size() < 3) return 0;
    const std::string& width = steps[1].command;
    return WholeNumberOf(width.substr(width.size() - 2));
}

void RememberMode(Panel& p, std::string mode, std::string width) {
    p.network.heardMode = {std::move(mode), std::move(width), p.link.settingsSent, p.tuning.modeNumber, p.settings.widthSetting};
}

void ShowModeSet(Panel& p, const std::vector<std::string>& args, const std::vector<CatStep>& steps) {
    const char code = args.empty() ? 0 : RadioCodeOfHamlibMode(args[0]);
    if (code == 0) return;
    p.relay.tunedElsewhere = true;
    ShowModeChosenElsewhere(p, code);
    const int step = WidthStepOf(steps);
    p.network.heardMode.mode.clear();  // a new mode brings the radio's own width for it
    if (step == 0) return;
    p.settings.widthSetting = step;
    RememberMode(p, std::string("MD0") + code + ";", steps[1].command + ";");
}

// The panel follows a program's split: the display goes to the transmit VFO.
void ShowSplitSet(Panel& p, bool on) {
    if (p.tuning.vfoBActive == on) return;
    if (on) p.tuning.vfoAText = VfoText('A', p.tuning.frequencyHz);
    p.tuning.vfoBActive = on;
    if (p.reports.splitElsewhere) p.reports.splitElsewhere(p, on);
}

// A setting the radio took (the request was answered without error) with these steps.
void ApplyToPanel(Panel& p, NetworkClient& client, const RigctlRequest& request,
                  const std::vector<CatStep>& steps, const std::vector<std::string>& answers) {
    const std::vector<std::string> args = RequestArguments(request);
    switch (request.command) {
        case RigctlCommand::SetFreq:
        case RigctlCommand::SetSplitFreq: ShowFrequencySet(p, steps.at(0).command); break;
        case RigctlCommand::SetMode: ShowModeSet(p, args, steps); break;
        case RigctlCommand::SetPtt: NoteTransmit(p, client, args.at(0) != "0"); break;
        case RigctlCommand::SetSplitVfo: ShowSplitSet(p, args.at(0) == "1"); break;
        case RigctlCommand::GetMode:
            if (answers.size() == 2) RememberMode(p, answers[0], answers[1]);
            break;
        default: break;
    }
}

// --- what the panel knows -------------------------------------------------------

// The poll asks VFO A's frequency about five times a second: an answer this
// recent, with no frequency setting of the panel's since, is the radio's.
constexpr long long kFreshFrequencyMs = 500;

long long FreshReceiveHz(const Panel& p) {
    if (p.tuning.vfoBActive || !p.link.frequencyHeardMs || !StartsWith(p.tuning.lastFrequencyAnswer, "FA")) return 0;
    if (p.link.frequencyHeardSettings != p.link.settingsSent) return 0;
    if (p.io.clock->SteadyMs() - *p.link.frequencyHeardMs > kFreshFrequencyMs) return 0;
    return p.tuning.frequencyHz;
}

bool ModeStillHeld(const Panel& p) {
    const NetworkState::HeardMode& heard = p.network.heardMode;
    return !heard.mode.empty() && heard.settingsSent == p.link.settingsSent && heard.modeNumber == p.tuning.modeNumber &&
           heard.widthSetting == p.settings.widthSetting;
}

RigctlContext ContextOf(const Panel& p) {
    RigctlContext context;
    context.model = &ModelOf(p);
    context.split = p.tuning.vfoBActive;
    context.frequencyDigits = FrequencyDigitsOf(p);
    context.transmitting = p.meters.transmitKeyed || p.relay.relayKeyed || AnyClientKeyed(p);
    context.receiveHz = FreshReceiveHz(p);
    if (ModeStillHeld(p)) {
        context.modeAnswer = p.network.heardMode.mode;
        context.widthAnswer = p.network.heardMode.width;
    }
    return context;
}

// --- requests -------------------------------------------------------------------

void HandleLines(Panel& p, int id);

void Drop(Panel& p, int id) {
    NetworkClient* client = ClientOf(p, id);
    if (!client) return;
    const bool keyed = client->keyed;
    if (keyed) {
        SendUnkey(p);
        NoteTransmit(p, *client, false);
    }
    CancelExchangesOf(p, Asker::Network, id);
    Network(p).Close(id);
    Trace(p, "***NET" + std::to_string(id) + " closed");
    std::erase_if(p.network.networkClients, [id](const NetworkClient& c) { return c.id == id; });
}

// An answer on one trace line: its line ends as blanks.
std::string OneLine(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

void Reply(Panel& p, int id, const std::string& bytes) {
    Trace(p, "***NTX" + std::to_string(id) + "=" + OneLine(bytes));
    if (!Network(p).Send(id, bytes)) Drop(p, id);  // it stopped reading: its backlog would grow for ever
}

// One request on its way through the exchange queue: the answers so far.
struct Pending {
    RigctlRequest request;
    RigctlContext context;
    std::vector<CatStep> steps;
    std::vector<std::string> answers;
};

void Finish(Panel& p, int id, const Pending& pending, RigctlResult result) {
    NetworkClient* client = ClientOf(p, id);
    if (!client) return;
    if (result.code == kRigctlOk) ApplyToPanel(p, *client, pending.request, pending.steps, pending.answers);
    client->busy = false;
    Reply(p, id, FormatRigctlReply(pending.request, result));
    HandleLines(p, id);
}

void SubmitStep(Panel& p, int id, std::shared_ptr<Pending> pending) {
    const CatStep& step = pending->steps[pending->answers.size()];
    Exchange exchange;
    exchange.bytes = step.command + ";";
    exchange.answerLetters = step.answerLetters;
    exchange.asker = Asker::Network;
    exchange.client = id;
    exchange.done = [id, pending](Panel& panel, const ExchangeEnd& end) {
        if (end.outcome == ExchangeOutcome::Lost) return Finish(panel, id, *pending, {{}, kRigctlIo});
        pending->answers.push_back(end.answer);
        if (pending->answers.size() < pending->steps.size()) return SubmitStep(panel, id, pending);
        Finish(panel, id, *pending, FinishRigctlRequest(pending->request, pending->context, pending->answers));
    };
    SubmitExchange(p, std::move(exchange));
}

// Requests that need the radio are answered with an I/O error until it is connected
// (identified): they never wait for it.
bool RadioReady(const Panel& p) { return p.link.linkPhase == LinkPhase::Connected; }

void Handle(Panel& p, NetworkClient& client, const std::string& line) {
    const int id = client.id;
    Trace(p, "***NRX" + std::to_string(id) + "=" + line);
    const RigctlRequest request = ParseRigctlLine(line);
    if (request.command == RigctlCommand::Quit) {
        Reply(p, id, FormatRigctlReply(request, {}));
        return Drop(p, id);
    }
    const RigctlContext context = ContextOf(p);
    RigctlPlan plan = PlanRigctlRequest(request, context);
    if (plan.answered) return Reply(p, id, FormatRigctlReply(request, {plan.values, plan.code}));
    if (!RadioReady(p)) return Reply(p, id, FormatRigctlReply(request, {{}, kRigctlIo}));
    client.busy = true;
    auto pending = std::make_shared<Pending>(Pending{request, context, std::move(plan.steps), {}});
    SubmitStep(p, id, pending);
}

// Answers the whole lines a client has sent, one at a time: the next only when
// the one before has its answer.
void HandleLines(Panel& p, int id) {
    for (int handled = 0; handled < kLinesPerVisit; ++handled) {
        NetworkClient* client = ClientOf(p, id);
        if (!client || client->busy) return;
        const std::size_t end = client->input.find('\n');
        if (end == std::string::npos) return;
        const std::string line = client->input.substr(0, end);
        client->input.erase(0, end + 1);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;  // a blank line asks nothing
        Handle(p, *client, line);
    }
}

// What the client sent, held within the limits; false when it broke one.
// The longest line in a text, the one still growing after the last newline included.
std::size_t LongestLine(const std::string& text) {
    std::size_t longest = 0;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}

bool TakeInput(Panel& p, NetworkClient& client) {
    for (;;) {
        const std::string bytes = Network(p).Receive(client.id, kReadChunk);
        if (bytes.empty()) return true;
        client.lastHeardMs = p.io.clock->SteadyMs();
        client.input += bytes;
        if (LongestLine(client.input) > kLineLimit || client.input.size() > kWaitingLimit) return false;
    }
}

// A full endpoint lets go of the client that has been silent longest: programs
// that connect and say nothing never lock out one that has something to ask.
void MakeRoom(Panel& p) {
    const auto silentLongest = std::min_element(
        p.network.networkClients.begin(), p.network.networkClients.end(),
        [](const NetworkClient& a, const NetworkClient& b) { return a.lastHeardMs < b.lastHeardMs; });
    const int id = silentLongest->id;
    const long long silentSeconds = (p.io.clock->SteadyMs() - silentLongest->lastHeardMs) / 1000;
    const bool keyed = silentLongest->keyed;
    Trace(p, "***NET" + std::to_string(id) + " let go: the endpoint is full and it was silent longest");
    Drop(p, id);
    const std::string what = "network endpoint: " + std::to_string(kClientLimit) + " programs at once; the one silent longest";
    if (keyed)
        ReportProblem(p, what + " (" + std::to_string(silentSeconds) +
                             " s) was let go to make room for a new one, and the transmitter it had keyed was unkeyed");
    else
        ReportProblemOnce(p, what + " is let go to make room for each new one");
}

void AcceptClients(Panel& p) {
    for (int id = Network(p).Accept(); id != 0; id = Network(p).Accept()) {
        if (p.network.networkClients.size() >= kClientLimit) MakeRoom(p);
        p.network.networkClients.push_back(NetworkClient{id, "", 0, 0, p.io.clock->SteadyMs()});
        Trace(p, "***NET" + std::to_string(id) + " connected");
    }
}

void ServeClient(Panel& p, int id) {
    NetworkClient* client = ClientOf(p, id);
    if (!client) return;
    if (!TakeInput(p, *client)) {
        ReportProblemOnce(p, "network endpoint: a program sent a line longer than 1 KiB, or far more lines than "
                              "it waited for, and was let go");
        return Drop(p, id);
    }
    HandleLines(p, id);
    client = ClientOf(p, id);
    if (client && !client->busy && client->input.find('\n') == std::string::npos && Network(p).Gone(id))
        Drop(p, id);
}

}  // namespace

void StartNetworkEndpoint(Panel& p) {
    if (p.config.rigctldPort <= 0 || p.io.network == nullptr) return;
    const std::string where = p.config.rigctldAddress + ":" + std::to_string(p.config.rigctldPort);
    const std::string why = Network(p).Listen(p.config.rigctldAddress, p.config.rigctldPort);
    if (!why.empty()) {
        ReportProblem(p, "network endpoint " + where + ": " + why + "; the panel runs without it");
        return;
    }
    p.network.networkListening = true;
}

void ServiceNetworkEndpoint(Panel& p) {
    if (!p.network.networkListening) return;
    AcceptClients(p);
    std::vector<int> ids;
    for (const NetworkClient& c : p.network.networkClients) ids.push_back(c.id);
    for (int id : ids) ServeClient(p, id);
}

void StopNetworkEndpoint(Panel& p) {
    if (!p.network.networkListening) return;
    std::vector<int> ids;
    for (const NetworkClient& c : p.network.networkClients) ids.push_back(c.id);
    for (int id : ids) Drop(p, id);  // the unkeying is written at once, transmit off being urgent
    p.network.networkListening = false;
}
