#include "link/relay.h"

#include "panel/models.h"
#include "panel/panel.h"
#include "panel/problems.h"
#include "panel/tables.h"
#include "panel/text.h"
#include "link/cat.h"
#include "link/radio_link.h"
#include "link/trace.h"
#include "speech/display.h"
#include "speech/say.h"

namespace {

// A tick forwards at most this many commands, so that a program writing many at
// once cannot hold the keys back for long; the rest wait for the next query tick.
constexpr int kCommandsPerTick = 4;
constexpr int kModeWordWidth = 8;  // blanks after the word clear a longer one

bool HasCompleteCommand(const Panel& p) { return p.relayBuffer.find(';') != std::string::npos; }

// Appends what the other program wrote, never more than the buffer holds: what
// does not fit stays in the port. A buffer full without a ";" can never become a
// command, so it is dropped rather than block the relay for good.
void TakeRelayInput(Panel& p) {
    SerialPorts& ports = *p.io.ports;
    const int room = static_cast<int>(kTextLimit - p.relayBuffer.size());
    if (room < 1 || ports.PortBytesWaiting(p.relayPort) < 1) return;
    p.relayChunk = ports.PortRead(p.relayPort, room);
    p.relayBuffer += p.relayChunk;
    if (p.relayBuffer.size() >= kTextLimit && !HasCompleteCommand(p)) p.relayBuffer.clear();
}

bool IsModeSetting(const std::string& command) { return StartsWith(command, "MD0") && command.size() >= 4; }

// The panel keeps its last frequency setting in 9 digits; a split begun later
// starts from it, so it follows the frequency the other program chose.
void RememberFrequencySetting(Panel& p, const std::string& command) {
    const std::string digits = Mid(command, 3);
    if (!StartsWith(command, "FA") || digits.size() < 8 || digits.size() > 9) return;
    if (digits.find_first_not_of("0123456789") != std::string::npos) return;
    p.lastFrequencyCommand = "FA" + ZeroPadded(WholeNumberOf(digits), 9) + ";";
}

// The other program speaks the radio's own protocol: no VFO or digit rewrites.
void SendVerbatim(Panel& p, const std::string& command) {
    p.commandText = CutText(command + ";");
    RememberFrequencySetting(p, command);
    const int written = p.io.ports->PortWrite(p.comPort, p.commandText);
    if (p.traceEnabled == 1) WriteTraceLine(p, "TX=" + p.commandText);
    if (p.linkDown == 0 && written < static_cast<int>(p.commandText.size()))
        LoseRadioLink(p, "a command to the radio could not be written");
}

// The operator hears another program key and unkey the transmitter, as for Space.
void NoteRelayedTransmit(Panel& p, const std::string& command) {
    const int keyed = command == "TX1" || command == "TX2" ? 1 : command == "TX0" ? 0 : p.relayKeyed;
    if (keyed == p.relayKeyed) return;
    p.relayKeyed = keyed;
    Say(p, "tx");
    Say(p, keyed == 1 ? "on" : "off");
}

}  // namespace

void ShowModeChosenElsewhere(Panel& p, char radioCode) {
    const int mode = ModeNumberOfRadioCode(radioCode);
    if (mode == 0) return;
    p.modeNumber = mode;
    if (mode == 1 || mode == 2) p.widthSetting = p.ssbWidth;
    if (mode == 3) p.widthSetting = p.cwWidth;
    Screen& screen = *p.io.screen;
    screen.SelectFont("Ariel", 50, 700);
    screen.MoveTo(50, 45);
    const std::string word = ModeOf(mode).shown;
    screen.Print(word + std::string(kModeWordWidth - word.size(), ' '));
    PrintStatusList(p);
}

namespace {

// The first "FA" answer in the radio's reply, to its ";", in the 9 digits the
// display reads; "" when there is none.
std::string FrequencyAnswerIn(const Panel& p, const std::string& reply) {
    const int at = Find(reply, "FA");
    if (at == 0) return "";
    std::string answer = Mid(reply, at);
    const int end = Find(answer, ";");
    if (end == 0) return "";
    answer.resize(static_cast<std::size_t>(end));
    // A char, not insert(2, "0"), which GCC 12 at -O3 takes for an overlapping copy (-Wrestrict).
    if (ModelOf(p).eightDigitFrequency && answer.size() == 11) answer.insert(answer.begin() + 2, '0');
    return answer;
}

void ShowRelayedFrequency(Panel& p, const std::string& reply) {
    const std::string answer = FrequencyAnswerIn(p, reply);
    // Before the panel has connected, a frequency answer would start identification.
    if (answer.size() < 6 || p.connected != 1) return;
    p.replyText = answer;
    OnFrequencyAnswer(p);
}

// Whatever the radio says goes back to the program, as on a port of its own; an
// answer left unread would spoil the panel's next poll.
void PassAnswerBack(Panel& p) {
    Pause(p);
    ReadReply(p);
    if (p.replyText.empty() || p.replyText == ";") return;
    if (p.traceEnabled == 1) WriteTraceLine(p, "***VTX1=" + p.replyText);
    p.io.ports->PortWrite(p.relayPort, p.replyText);
}

// A poll's answer that came too late for its answer tick, whole or in part, must
// not reach the other program as the answer to its command.
void DropLateAnswers(Panel& p) {
    ReceiveFromRadio(p);
    p.receivedText.clear();
}

void ForwardFirstCommand(Panel& p) {
    DropLateAnswers(p);
    p.relayActive = 1;
    if (p.traceEnabled == 1) WriteTraceLine(p, "***VRX1=" + p.relayBuffer);
    const std::size_t end = p.relayBuffer.find(';');
    const std::string command = p.relayBuffer.substr(0, end);
    p.relayBuffer.erase(0, end + 1);
    SendVerbatim(p, command);
    NoteRelayedTransmit(p, command);
    PassAnswerBack(p);
    const std::string reply = p.replyText;
    if (IsModeSetting(command)) {
        if (Find(reply, "?;") == 0) ShowModeChosenElsewhere(p, command[3]);  // a refused mode is not the radio's
    } else {
        ShowRelayedFrequency(p, reply);
    }
}

bool RelayConfigured(const Panel& p) { return p.relayPort >= 1 && p.relayPort != p.comPort; }

}  // namespace

int OpenRelayPort(Panel& p) {
    if (!RelayConfigured(p)) return 0;
    SerialPorts& ports = *p.io.ports;
    // A reconnection of the radio keeps the relay as it was: the other program's
    // pseudo-terminal, and its comN link, stay; only a lost line is opened anew.
    if (p.relayOpen == 1 && !ports.PortLost(p.relayPort)) return 1;
    p.relayOpen = OpenRelayDevice(p);
    return p.relayOpen;
}

int OpenRelayDevice(Panel& p) {
    SerialPorts& ports = *p.io.ports;
    if (ports.PortHasFolderEntry(p.relayPort)) return OpenCatPort(p, p.relayPort);
    if (ports.PortOpenPseudoTerminal(p.relayPort) != 1) {
        const std::string port = std::to_string(p.relayPort);
        ReportProblemOnce(p, "relay port " + port + ": cannot make a pseudo-terminal and its link com" + port +
                                 " in this folder for the other program");
        return 0;
    }
    ports.PortSetReadTimeout(p.relayPort, -1);
    ports.PortSetFormat(p.relayPort, 8, 0, 2);  // as the radio port runs
    return 1;
}

void ServiceRelay(Panel& p) {
    if (!RelayConfigured(p)) return;
    // A program that keyed the transmitter and closed its port has left it to the panel.
    if (p.relayKeyed == 1 && !p.io.ports->PortPeerPresent(p.relayPort)) UnkeyRelayedTransmit(p);
    TakeRelayInput(p);
    for (int forwarded = 0; forwarded < kCommandsPerTick && HasCompleteCommand(p); ++forwarded)
        ForwardFirstCommand(p);
}

void UnkeyRelayedTransmit(Panel& p) {
    if (p.relayKeyed != 1) return;
    SendRadio(p, "TX0");
    NoteRelayedTransmit(p, "TX0");
}
