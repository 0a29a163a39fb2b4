// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/relay.h"

#include "panel/models.h"
#include "panel/panel.h"
#include "panel/problems.h"
#include "panel/tables.h"
#include "panel/text.h"
#include "link/answers.h"
#include "link/cat.h"
#include "link/exchange.h"
#include "link/query_forms.h"
#include "link/radio_link.h"
#include "link/trace.h"

namespace {

// A setting is answered only when the radio refuses it ("?;"), at once; the other
// program hears of that within the pause the radio is given after a command.
constexpr int kSettingAnswerMs = 60;

bool HasCompleteCommand(const Panel& p) { return p.relay.relayBuffer.find(';') != std::string::npos; }

// Appends what the other program wrote, never more than the buffer holds: what
// does not fit stays in the port. A buffer full without a ";" can never become a
// command, so it is dropped rather than block the relay for good.
void TakeRelayInput(Panel& p) {
    SerialPorts& ports = *p.io.ports;
    const int room = static_cast<int>(kTextLimit - p.relay.relayBuffer.size());
    if (room < 1) return;
    p.relay.relayChunk = ports.PortRead(p.config.relayPort, room);
    p.relay.relayBuffer += p.relay.relayChunk;
    if (p.relay.relayBuffer.size() >= kTextLimit && !HasCompleteCommand(p)) p.relay.relayBuffer.clear();
}

bool IsModeSetting(const std::string& command) { return StartsWith(command, "MD0") && command.size() >= 4; }

// The operator hears another program key and unkey the transmitter, as for Space.
void NoteRelayedTransmit(Panel& p, const std::string& command) {
    const bool keyed = command == "TX1" || command == "TX2" || (command != "TX0" && p.relay.relayKeyed);
    // A "TX0" also ends what the operator keyed with Space.
    const bool endsOperatorsKeying = command == "TX0" && p.meters.transmitKeyed;
    if (keyed == p.relay.relayKeyed && !endsOperatorsKeying) return;
    p.relay.relayKeyed = keyed;
    if (p.reports.transmitElsewhere) p.reports.transmitElsewhere(p, keyed);
}

}  // namespace

void ShowModeChosenElsewhere(Panel& p, char radioCode) {
    const int mode = ModeNumberOfRadioCode(radioCode);
    if (mode == 0) return;
    p.tuning.modeNumber = mode;
    if (mode == 1 || mode == 2) p.settings.widthSetting = p.settings.ssbWidth;
    if (mode == 3) p.settings.widthSetting = p.settings.cwWidth;
    Screen& screen = *p.io.screen;
    screen.SelectFont("Arial", 50, 700);
    screen.MoveTo(50, 45);
    screen.Print(PaddedModeWord(mode));
    if (p.reports.relayedMode) p.reports.relayedMode(p);
}

namespace {

// The first answer of the displayed VFO (`letters`: "FA", or "FB" in split) in the
// radio's reply, to its ";", in the 9 digits the display reads; "" when there is none.
std::string FrequencyAnswerIn(const std::string& reply, const std::string& letters) {
    const int at = Find(reply, letters);
    if (at == 0) return "";
    std::string answer = Mid(reply, at);
    const int end = Find(answer, ";");
    if (end == 0) return "";
    answer.resize(static_cast<std::size_t>(end));
    const auto frequency = ReadFrequencyAnswer(answer);
    return frequency ? NineDigitAnswer(*frequency) : "";
}

void ShowRelayedFrequency(Panel& p, const std::string& reply) {
    const std::string answer = FrequencyAnswerIn(reply, p.tuning.vfoBActive ? "FB" : "FA");
    // Before the panel has connected, a frequency answer would start identification.
    if (answer.size() < 6 || p.link.linkPhase != LinkPhase::Connected) return;
    if (p.reports.relayedFrequency) p.reports.relayedFrequency(p, answer);
}

// Whatever the radio answered goes back to the program, as on a port of its own.
void PassAnswerBack(Panel& p, const std::string& command, const ExchangeEnd& end) {
    // A query the radio left unanswered is told as a refusal: the program is never left waiting.
    const bool unansweredQuery = end.outcome == ExchangeOutcome::NoAnswer && IsQueryForm(command, ModelOf(p).menuNumberLength);
    if (unansweredQuery) {
        if (p.config.traceEnabled) WriteTraceLine(p, "***VTX1=?;");
        p.io.ports->PortWrite(p.config.relayPort, "?;");
        return;
    }
    if (end.outcome != ExchangeOutcome::Answered && end.outcome != ExchangeOutcome::Refused) return;
    if (p.config.traceEnabled) WriteTraceLine(p, "***VTX1=" + end.answer);
    p.io.ports->PortWrite(p.config.relayPort, end.answer);
    if (IsModeSetting(command)) return;
    ShowRelayedFrequency(p, end.answer);
}

void ShowRelayedSetting(Panel& p, const std::string& command, const ExchangeEnd& end) {
    if (IsModeSetting(command) || StartsWith(command, "SH")) p.network.heardMode.mode.clear();
    if (IsModeSetting(command) && end.outcome != ExchangeOutcome::Refused) ShowModeChosenElsewhere(p, command[3]);
}

// The other program's command as an exchange: a query waits for the answer with
// its letters as long as the panel's own queries do; a setting only for a refusal.
Exchange RelayedExchange(Panel& p, const std::string& command) {
    Exchange relayed;
    relayed.bytes = CutText(command + ";");
    relayed.asker = Asker::Relay;
    const bool query = IsQueryForm(command, ModelOf(p).menuNumberLength);
    relayed.answerLetters = query ? command : command.substr(0, 2);
    relayed.deadlineMs = query ? kAnswerDeadlineMs : kSettingAnswerMs;
    relayed.yieldsToNext = !query;
    relayed.done = [command](Panel& panel, const ExchangeEnd& end) {
        PassAnswerBack(panel, command, end);
        ShowRelayedSetting(panel, command, end);
    };
    return relayed;
}

void ForwardFirstCommand(Panel& p) {
    p.relay.tunedElsewhere = true;
    const std::size_t end = p.relay.relayBuffer.find(';');
    const std::string command = p.relay.relayBuffer.substr(0, end);
    p.relay.relayBuffer.erase(0, end + 1);
    if (command.empty()) return;
    NoteRelayedTransmit(p, command);
    SubmitExchange(p, RelayedExchange(p, command));
}

bool RelayConfigured(const Panel& p) { return p.config.relayPort >= 1 && p.config.relayPort != p.config.comPort; }

}  // namespace

int OpenRelayPort(Panel& p) {
    if (!RelayConfigured(p)) return 0;
    // A reconnection of the radio keeps the relay as it was: the other program's
    // pseudo-terminal, and its comN link, stay; only a lost line is opened anew.
    if (p.relay.relayOpen && !p.io.ports->PortLost(p.config.relayPort)) return 1;
    p.relay.relayOpen = OpenRelayDevice(p) == 1;
    return p.relay.relayOpen ? 1 : 0;
}

int OpenRelayDevice(Panel& p) {
    SerialPorts& ports = *p.io.ports;
    if (ports.PortHasFolderEntry(p.config.relayPort)) return OpenCatPort(p, p.config.relayPort);
    if (ports.PortOpenPseudoTerminal(p.config.relayPort) != 1) {
        const std::string port = std::to_string(p.config.relayPort);
        ReportProblemOnce(p, "relay port " + port + ": cannot make a pseudo-terminal and its link com" + port +
                                 " in this folder for the other program");
        return 0;
    }
    ports.PortSetReadTimeout(p.config.relayPort, -1);
    ports.PortSetFormat(p.config.relayPort, 8, 0, 2);  // as the radio port runs
    return 1;
}

void ServiceRelay(Panel& p) {
    if (!RelayConfigured(p)) return;
    // A program that keyed the transmitter and closed its port has left it to the panel.
    if (p.relay.relayKeyed && !p.io.ports->PortPeerPresent(p.config.relayPort)) UnkeyRelayedTransmit(p);
    TakeRelayInput(p);
    // One line for what came, before the commands it holds go out one by one.
    if (HasCompleteCommand(p) && p.config.traceEnabled) WriteTraceLine(p, "***VRX1=" + p.relay.relayBuffer);
    while (HasCompleteCommand(p)) ForwardFirstCommand(p);
}

void UnkeyRelayedTransmit(Panel& p) {
    if (!p.relay.relayKeyed) return;
    SendRadio(p, "TX0");
    NoteRelayedTransmit(p, "TX0");
}
