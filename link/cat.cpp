#include "link/cat.h"

#include <algorithm>

#include "panel/models.h"
#include "panel/panel.h"
#include "panel/problems.h"
#include "panel/text.h"
#include "link/answers.h"
#include "link/radio_link.h"
#include "link/trace.h"
#include "speech/say.h"

namespace {

constexpr int kPauseMs = 60;              // what delay.wav is made to last
constexpr int kMsBetweenBytes = 1000;     // the port's read timeouts, for
constexpr int kReplyMs = 5 * 255;         // a reply of at most 255 bytes

bool IsFrequencySetting(const std::string& command) {
    return (StartsWith(command, "FA") || StartsWith(command, "FB")) && command.size() >= 6;
}

// Adds an answer to replyText, giving up the oldest answers when it would hold
// more than a reply may.
void AppendToReply(Panel& p, const std::string& answer) {
    p.replyText += answer;
    while (p.replyText.size() > kReplyLimit) {
        std::size_t end = p.replyText.find(';');
        p.replyText.erase(0, end == std::string::npos ? p.replyText.size() - kReplyLimit : end + 1);
    }
}

// Moves whole answers into replyText, up to the first holding `letters` ("" takes
// them all); true when such an answer came.
bool TakeAnswersInto(Panel& p, const std::string& letters) {
    std::string answer;
    while (TakeAnswer(p, answer)) {
        AppendToReply(p, answer);
        // "?;" is the radio's whole answer to a query it does not know.
        if (!letters.empty() && (Find(answer, letters) > 0 || answer == "?;")) return true;
    }
    return false;
}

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
    if (ports.PortOpen(port, p.baudRate) != 1) {
        // A lost radio has been told already, with its reopening every second.
        const bool radioPort = port == p.comPort;
        const bool lossTold = radioPort && p.linkOutage == 1;
        const std::string role = radioPort ? "radio port " : "relay port ";
        if (!lossTold && ReportProblemOnce(p, role + std::to_string(port) + ": " + ports.OpenFailure(port)))
            Say(p, OpenFaultWords(radioPort, ports.OpenFault(port)));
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
        p.commandText = WithFrequencyDigits(p.commandText, FrequencyDigitsOf(p));
    }
    int written = p.io.ports->PortWrite(p.comPort, p.commandText);
    if (p.traceEnabled == 1) WriteTraceLine(p, "TX=" + p.commandText);
    if (p.linkDown == 0 && written < static_cast<int>(p.commandText.size()))
        LoseRadioLink(p, "a command to the radio could not be written");
}

// The radio is given its designed pause even when delay.wav is missing or short.
void Pause(Panel& p) {
    Clock& clock = *p.io.clock;
    const long long start = clock.SteadyMs();
    Say(p, "delay");
    clock.SleepMs(kPauseMs - static_cast<int>(clock.SteadyMs() - start));
}

void ReceiveFromRadio(Panel& p) {
    SerialPorts& ports = *p.io.ports;
    if (ports.PortBytesWaiting(p.comPort) < 1) return;
    const std::string bytes = ports.PortRead(p.comPort, kReplyLimit);
    if (bytes.empty()) return;
    if (p.traceEnabled == 1) WriteTraceLine(p, "RX=" + bytes);
    p.receivedText += bytes;
    p.bytesSinceOpen += bytes.size();
    if (bytes.find_first_not_of("?;") != std::string::npos) p.onlyRefusalsSinceOpen = 0;
    std::size_t framed = p.receivedText.rfind(';');
    framed = framed == std::string::npos ? 0 : framed + 1;
    if (p.receivedText.size() - framed > kReplyLimit) p.receivedText.erase(framed);
}

// Only an answer that can be read shows the radio is there: a radio that sends
// nothing else is as lost as a silent one.
bool TakeAnswer(Panel& p, std::string& answer) {
    for (;;) {
        std::size_t end = p.receivedText.find(';');
        if (end == std::string::npos) return false;
        answer = WithoutLineNoise(std::string_view(p.receivedText).substr(0, end + 1));
        p.receivedText.erase(0, end + 1);
        if (answer.size() > kReplyLimit) continue;
        if (IsReadableAnswer(answer)) {
            NoteRadioAnswer(p);
            return true;
        }
        if (answer != ";") NoteUnreadableAnswer(p);
    }
}

void NoteUnreadableAnswer(Panel& p) {
    ++p.unreadableAnswers;
    ReportProblemOnce(p, "the radio on port " + std::to_string(p.comPort) +
                             " sends answers that cannot be read; they are skipped");
}

void ReadReply(Panel& p) {
    p.replyText.clear();
    ReceiveFromRadio(p);
    TakeAnswersInto(p, "");
}

void ReadReplyTo(Panel& p, const std::string& letters, int replyMs) {
    p.replyText.clear();
    Clock& clock = *p.io.clock;
    const long long start = clock.SteadyMs();
    long long lastBytes = -1;
    for (;;) {
        const std::size_t held = p.receivedText.size();
        ReceiveFromRadio(p);
        long long now = clock.SteadyMs();
        if (p.receivedText.size() != held) lastBytes = now;
        if (TakeAnswersInto(p, letters)) return;
        long long deadline = start + replyMs;
        if (lastBytes >= 0) deadline = std::min(deadline, lastBytes + kMsBetweenBytes);
        if (now >= deadline || !p.io.ports->PortWaitForInput(p.comPort, static_cast<int>(deadline - now))) return;
    }
}

void QueryRadio(Panel& p, const std::string& command) { QueryRadioWithin(p, command, kReplyMs); }

void QueryRadioWithin(Panel& p, const std::string& command, int replyMs) {
    SendRadio(p, command);
    Pause(p);
    ReadReplyTo(p, command, replyMs);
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
