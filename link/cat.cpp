#include "link/cat.h"

#include "panel/models.h"
#include "panel/panel.h"
#include "panel/text.h"
#include "link/trace.h"
#include "speech/say.h"

namespace {
bool IsFrequencySetting(const std::string& command) {
    return (StartsWith(command, "FA") || StartsWith(command, "FB")) && command.size() >= 6;
}
}  // namespace

void OpenCatPort(Panel& p, int port) {
    SerialPorts& ports = *p.io.ports;
    ports.PortClose(port);
    ports.PortOpen(port, p.baudRate);
    ports.PortSetReadTimeout(port, -1);
    ports.PortSetFormat(port, 8, 0, 2);
}

void SendCommand(Panel& p) {
    if (p.vfoBActive == 1 && StartsWith(p.commandText, "FA")) p.commandText[1] = 'B';
    p.commandText = CutText(p.commandText + ";");
    if (IsFrequencySetting(p.commandText)) {
        p.lastFrequencyCommand = p.commandText;
        if (ModelOf(p).eightDigitFrequency) p.commandText = p.commandText.substr(0, 2) + Right(p.commandText, 9);
    }
    p.io.ports->PortWrite(p.comPort, p.commandText);
    if (p.traceEnabled == 1) WriteTraceLine(p, "TX=" + p.commandText);
}

void Pause(Panel& p) { Say(p, "delay"); }

void ReadReply(Panel& p) {
    p.replyText.clear();
    if (p.io.ports->PortBytesWaiting(p.comPort) >= 1) p.replyText = p.io.ports->PortRead(p.comPort, kReplyLimit);
    if (p.traceEnabled == 1 && !p.replyText.empty()) WriteTraceLine(p, "RX=" + p.replyText);
}

void QueryRadio(Panel& p, const std::string& command) {
    SendRadio(p, command);
    Pause(p);
    ReadReply(p);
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
