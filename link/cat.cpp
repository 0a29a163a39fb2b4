// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/cat.h"

#include <utility>

#include "panel/models.h"
#include "panel/panel.h"
#include "panel/problems.h"
#include "panel/text.h"
#include "link/answers.h"
#include "link/exchange.h"
#include "link/radio_link.h"
#include "link/trace.h"

namespace {

constexpr int kPauseMs = 60;  // what the radio is given after a command that needs time

bool IsFrequencySetting(const std::string& command) {
    return (StartsWith(command, "FA") || StartsWith(command, "FB")) && command.size() >= 6;
}

bool IsModeSetting(const std::string& command) { return StartsWith(command, "MD0") && command.size() >= 5; }

}  // namespace

namespace {

// The words for a port that did not open: the radio's port by the reason, the
// relay's as one phrase.
const char* OpenFaultWords(bool radioPort, PortFault fault) {
    if (!radioPort) return "relayfail";
    switch (fault) {
        case PortFault::Missing: return "portnf";
        case PortFault::NoPermission: return "portperm";
        case PortFault::InUse: return "portbusy";
        default: return "portfail";
    }
}

}  // namespace

int OpenCatPort(Panel& p, int port) {
    SerialPorts& ports = *p.io.ports;
    ports.PortClose(port);
    if (ports.PortOpen(port, p.config.baudRate) != 1) {
        // A lost radio has been told already, with its reopening every second.
        const bool radioPort = port == p.config.comPort;
        const bool lossTold = radioPort && p.link.linkOutage;
        const std::string role = radioPort ? "radio port " : "relay port ";
        if (!lossTold && ReportProblemOnce(p, role + std::to_string(port) + ": " + ports.OpenFailure(port)))
            TellOperator(p, OpenFaultWords(radioPort, ports.OpenFault(port)));
        return 0;
    }
    ports.PortSetReadTimeout(port, -1);
    ports.PortSetFormat(port, 8, 0, 2);
    return 1;
}

std::string CommandBytes(const Panel& p, const std::string& command) {
    std::string bytes = command;
    if (p.tuning.vfoBActive && StartsWith(bytes, "FA")) bytes[1] = 'B';
    bytes = CutText(bytes + ";");
    if (IsFrequencySetting(bytes)) bytes = WithFrequencyDigits(bytes, FrequencyDigitsOf(p));
    return bytes;
}

// The radio is given its designed pause: the port stays quiet that long, while
// the panel goes on.
void Pause(Panel& p) { HoldPort(p, kPauseMs); }

void HoldPort(Panel& p, int ms) {
    if (ms <= 0) return;
    Exchange quiet;
    quiet.deadlineMs = ms;
    SubmitExchange(p, std::move(quiet));
}

void ReceiveFromRadio(Panel& p) {
    // The port reads without waiting: what is there, or nothing, in one call.
    const std::string bytes = p.io.ports->PortRead(p.config.comPort, kReplyLimit);
    if (bytes.empty()) return;
    if (p.config.traceEnabled) WriteTraceLine(p, "RX=" + bytes);
    p.link.receivedText += bytes;
    p.link.bytesSinceOpen += bytes.size();
    if (bytes.find_first_not_of("?;") != std::string::npos) p.link.onlyRefusalsSinceOpen = false;
    std::size_t framed = p.link.receivedText.rfind(';');
    framed = framed == std::string::npos ? 0 : framed + 1;
    if (p.link.receivedText.size() - framed > kReplyLimit) p.link.receivedText.erase(framed);
}

// Only an answer that can be read shows the radio is there: a radio that sends
// nothing else is as lost as a silent one.
bool TakeAnswer(Panel& p, std::string& answer) {
    for (;;) {
        std::size_t end = p.link.receivedText.find(';');
        if (end == std::string::npos) return false;
        answer = WithoutLineNoise(std::string_view(p.link.receivedText).substr(0, end + 1));
        p.link.receivedText.erase(0, end + 1);
        if (answer.size() > kReplyLimit) continue;
        if (IsReadableAnswer(answer)) {
            NoteRadioAnswer(p);
            return true;
        }
        if (answer != ";") NoteUnreadableAnswer(p);
    }
}

void NoteUnreadableAnswer(Panel& p) {
    ++p.link.unreadableAnswers;
    ReportProblemOnce(p, "the radio on port " + std::to_string(p.config.comPort) +
                             " sends answers that cannot be read; they are skipped");
}

Exchange QueryExchange(Panel& p, const std::string& command) {
    std::string letters = command;
    if (p.tuning.vfoBActive && StartsWith(letters, "FA")) letters[1] = 'B';
    Exchange query;
    query.bytes = CutText(letters + ";");
    query.answerLetters = std::move(letters);
    return query;
}

long long AskRadio(Panel& p, const std::string& command, RadioAnswer then, int replyMs) {
    Exchange query = QueryExchange(p, command);
    query.deadlineMs = replyMs;
    query.done = [then = std::move(then)](Panel& panel, const ExchangeEnd& end) {
        if (then) then(panel, end.outcome == ExchangeOutcome::Answered ? end.answer : "");
    };
    return SubmitExchange(p, std::move(query));
}

void SendRadio(Panel& p, const std::string& command) {
    Exchange sent;
    sent.bytes = CommandBytes(p, command);
    if (IsFrequencySetting(sent.bytes) || IsModeSetting(sent.bytes)) ++p.link.settingsSent;
    sent.urgent = sent.bytes == "TX0;";  // unkeying waits for no one
    SubmitExchange(p, std::move(sent));
}

std::string FrequencyCommand(int frequencyHz) {
    // Nine digits below 1 MHz too: a radio reads a shorter field as another frequency.
    return "FA" + ZeroPadded(frequencyHz, 9);
}

void SendFrequency(Panel& p) { SendRadio(p, FrequencyCommand(p.tuning.frequencyHz)); }

void StepToWholeKhz(Panel& p) {
    int remainder = p.tuning.frequencyHz % 1000;
    if (p.tuning.modeNumber == 2)
        p.tuning.frequencyHz += remainder == 0 ? 1000 : 1000 - remainder;
    else
        p.tuning.frequencyHz -= remainder == 0 ? 1000 : remainder;
    SendFrequency(p);
}
