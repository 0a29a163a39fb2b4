#include "link/cat.h"

#include <utility>

#include "panel/models.h"
#include "panel/panel.h"
#include "panel/problems.h"
#include "panel/text.h"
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

int OpenCatPort(Panel& p, int port) {
    SerialPorts& ports = *p.io.ports;
    ports.PortClose(port);
    if (ports.PortOpen(port, p.baudRate) != 1) {
        // A lost radio has been told already, with its reopening every second.
        const bool lossTold = port == p.comPort && p.linkOutage == 1;
        const std::string role = port == p.comPort ? "radio port " : "relay port ";
        if (!lossTold) ReportProblemOnce(p, role + std::to_string(port) + ": " + ports.OpenFailure(port));
        return 0;
    }
    ports.PortSetReadTimeout(port, -1);
    ports.PortSetFormat(port, 8, 0, 2);
    return 1;
}

void SendCommand(Panel& p) {
    if (p.vfoBActive == 1 && StartsWith(p.commandText, "FA")) p.commandText[1] = 'B';
    p.commandText = CutText(p.commandText + ";");
    if (IsFrequencySetting(p.commandText)) {
        p.lastFrequencyCommand = p.commandText;
        if (ModelOf(p).eightDigitFrequency) p.commandText = p.commandText.substr(0, 2) + Right(p.commandText, 9);
    }
    if (IsFrequencySetting(p.commandText) || IsModeSetting(p.commandText)) ++p.settingsSent;
    Exchange command;
    command.bytes = p.commandText;
    command.urgent = p.commandText == "TX0;";  // unkeying waits for no one
    SubmitExchange(p, std::move(command));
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
    SerialPorts& ports = *p.io.ports;
    if (ports.PortBytesWaiting(p.comPort) < 1) return;
    const std::string bytes = ports.PortRead(p.comPort, kReplyLimit);
    if (bytes.empty()) return;
    if (p.traceEnabled == 1) WriteTraceLine(p, "RX=" + bytes);
    p.receivedText += bytes;
    std::size_t framed = p.receivedText.rfind(';');
    framed = framed == std::string::npos ? 0 : framed + 1;
    if (p.receivedText.size() - framed > kReplyLimit) p.receivedText.erase(framed);
    if (framed > 0) NoteRadioAnswer(p);
}

bool TakeAnswer(Panel& p, std::string& answer) {
    for (;;) {
        std::size_t end = p.receivedText.find(';');
        if (end == std::string::npos) return false;
        answer = p.receivedText.substr(0, end + 1);
        p.receivedText.erase(0, end + 1);
        if (answer.size() <= kReplyLimit) return true;
    }
}

Exchange QueryExchange(Panel& p, const std::string& command) {
    p.commandText = command;
    if (p.vfoBActive == 1 && StartsWith(p.commandText, "FA")) p.commandText[1] = 'B';
    Exchange query;
    query.answerLetters = p.commandText;
    p.commandText = CutText(p.commandText + ";");
    query.bytes = p.commandText;
    return query;
}

void QueryRadio(Panel& p, const std::string& command) {
    const ExchangeEnd end = AwaitExchange(p, QueryExchange(p, command));
    p.replyText = end.outcome == ExchangeOutcome::Answered ? end.answer : "";
}

void SendRadio(Panel& p, const std::string& command) {
    p.commandText = command;
    SendCommand(p);
}

std::string FrequencyCommand(int frequencyHz) {
    // Nine digits below 1 MHz too: a radio reads a shorter field as another frequency.
    return "FA" + ZeroPadded(frequencyHz, 9);
}

void SendFrequency(Panel& p) {
    p.commandText = FrequencyCommand(p.frequencyHz);
    SendCommand(p);
}

void StepToWholeKhz(Panel& p) {
    int remainder = p.frequencyHz % 1000;
    if (p.modeNumber == 2)
        p.frequencyHz += remainder == 0 ? 1000 : 1000 - remainder;
    else
        p.frequencyHz -= remainder == 0 ? 1000 : remainder;
    SendFrequency(p);
}
