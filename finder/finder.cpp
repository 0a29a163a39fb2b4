// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/finder.h"

#include <algorithm>
#include <cstdint>

#include "link/cat.h"
#include "link/rigctld_ports.h"
#include "panel/config.h"
#include "panel/text.h"
#include "speech/say.h"

namespace {

constexpr int kPortCheckSpeed = 115200;
constexpr int kProbeReadLimit = 255;
constexpr int kMsAfterLatestByte = 1000;         // the port's open-time read timeouts:
constexpr int kProbeReadMs = 5 * kProbeReadLimit;  // 5 ms per byte asked for
constexpr int kProbePauseMs = 60;
// rigctld opens the radio's port and talks to it before it answers: a wrong speed
// takes Hamlib's own retries to give up.
constexpr int kHamlibProbeReadMs = 5000;

// Caps Lock must not keep a blind operator from stopping the scan.
bool StopAsked(Finder& f) {
    int key = f.console.TakeKey();
    return key == 'q' || key == 'Q';
}

// An "FA" answer is complete when a ";" follows the letters.
bool HoldsFrequencyAnswer(const std::string& bytes) {
    std::size_t letters = bytes.find("FA");
    return letters != std::string::npos && bytes.find(';', letters + 2) != std::string::npos;
}

// Whether a port exists: it opens at all. A busy or missing device does not.
bool PortExists(Finder& f, int port) {
    if (!f.ports.PortOpen(port, kPortCheckSpeed)) return false;
    f.ports.PortClose(port);
    return true;
}

int ProbeOn(Finder& f, SerialPorts& ports, int readMs);

// 1 when the radio answered on trialPort at trialSpeed; a port that does not
// open at this speed has nothing to probe.
int TrySpeedOn(Finder& f, SerialPorts& ports, int readMs) {
    if (!ports.PortOpen(f.trialPort, f.trialSpeed)) return 0;
    int found = ProbeOn(f, ports, readMs);
    ports.PortClose(f.trialPort);
    return found;
}

int TrySpeed(Finder& f) {
    if (f.hamlibModel == 0 || !f.rigctld) return TrySpeedOn(f, f.ports, kProbeReadMs);
    RadioSetting hamlib;
    hamlib.transport = RadioTransport::Hamlib;
    hamlib.hamlibModel = f.hamlibModel;
    RigctldPorts through(f.ports, *f.rigctld, f.clock, hamlib, f.trialPort, nullptr);
    return TrySpeedOn(f, through, kHamlibProbeReadMs);
}

// A line that begins with the word "radio", in any letter case.
bool IsRadioLine(const std::string& line) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.size() < start + 5) return false;
    std::string word = line.substr(start, 5);
    for (char& c : word) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return word == "radio";
}

std::string RadioLine(const Finder& f) {
    return f.hamlibModel > 0 ? "radio=hamlib:" + std::to_string(f.hamlibModel) : "";
}

void Found(Finder& f) {
    f.foundPort = f.trialPort;
    f.foundSpeed = f.trialSpeed;
    f.scanResult = 1;
}

// Finds the configuration file to update and keeps its lines; false when none exists.
bool ReadConfigurationLines(Finder& f) {
    f.configKind = 0;
    std::string content;
    for (std::size_t i = 0; i < kConfigNames.size(); ++i) {
        if (auto text = f.files.ReadAll(kConfigNames[i])) {
            f.configKind = static_cast<int>(i) + 1;
            content = std::move(*text);
        }
    }
    if (f.configKind == 0) return false;
    f.configLines = SplitLines(content, SIZE_MAX, SIZE_MAX);  // every line whole, as it goes back
    return true;
}

// The radio is given the pause of the recording "delay", and at least 60 ms.
void ProbePause(Finder& f) {
    const long long start = f.clock.SteadyMs();
    Say(f.voice, "delay");
    FinishSpeech(f.voice);
    f.clock.SleepMs(kProbePauseMs - static_cast<int>(f.clock.SteadyMs() - start));
}

}  // namespace

namespace {

std::string ReadProbeAnswerWithin(SerialPorts& ports, Clock& clock, int port, int readMs) {
    const long long start = clock.SteadyMs();
    long long deadline = start + readMs;
    std::string bytes;
    while (static_cast<int>(bytes.size()) < kProbeReadLimit && !HoldsFrequencyAnswer(bytes)) {
        const long long now = clock.SteadyMs();
        if (now >= deadline || !ports.PortWaitForInput(port, static_cast<int>(deadline - now))) break;
        int wanted = std::min(ports.PortBytesWaiting(port), kProbeReadLimit - static_cast<int>(bytes.size()));
        std::string got = ports.PortRead(port, wanted);  // all there already: no wait
        if (got.empty()) break;
        bytes += got;
        deadline = std::min(start + readMs, clock.SteadyMs() + kMsAfterLatestByte);
    }
    return bytes;
}

int ProbeOn(Finder& f, SerialPorts& ports, int readMs) {
    ports.PortWrite(f.trialPort, ";;;");  // ends any half-received command
    ProbePause(f);
    ports.PortWrite(f.trialPort, "FA;");
    ProbePause(f);
    f.replyText = ReadProbeAnswerWithin(ports, f.clock, f.trialPort, readMs);  // only this probe's bytes count
    return Find(f.replyText, "FA") > 0 ? 1 : 0;
}

}  // namespace

std::string ReadProbeAnswer(SerialPorts& ports, Clock& clock, int port) {
    return ReadProbeAnswerWithin(ports, clock, port, kProbeReadMs);
}

int ProbeRadio(Finder& f) { return ProbeOn(f, f.ports, kProbeReadMs); }

std::string WithRadioLine(const std::string& text, const std::string& radioLine) {
    if (radioLine.empty()) return text;
    std::string out;
    bool replaced = false;
    for (const std::string& line : SplitLines(text, SIZE_MAX, SIZE_MAX)) {
        const bool isRadioLine = IsRadioLine(line);
        if (isRadioLine && !replaced) {
            out += radioLine + "\r\n";
            replaced = true;
        } else if (!isRadioLine) {
            out += line + "\r\n";
        }
    }
    return replaced ? out : out + radioLine + "\r\n";
}

void SayTrialPort(Finder& f) {
    Say(f.voice, "port");
    SayCharacters(f.voice, std::to_string(f.trialPort));
}

void StartFinder(Finder& f) {
    // The front end may have chosen the folder already (wave/ here, else the installed one).
    if (f.voice.speech.recordingsFolder.empty()) f.voice.speech.recordingsFolder = "wave/";
    f.console.Print("*** Rigseek V" + std::string(kFinderVersion) + " ***\n");
    // "rig seek version 3 point 5": the version --version prints, without its letter.
    for (const char* name : {"fmrv", "3", "point", "5", "fmrs"}) Say(f.voice, name);
}

void ScanPorts(Finder& f) {
    Say(f.voice, "fcps");
    FinishSpeech(f.voice);  // the scan begins when its announcement has been heard
    for (f.trialPort = SerialPorts::kFirstPort; f.trialPort <= SerialPorts::kLastPort; ++f.trialPort) {
        if (StopAsked(f)) {
            f.scanResult = -1;
            return;
        }
        if (!PortExists(f, f.trialPort)) continue;
        f.console.Print("Com: " + std::to_string(f.trialPort) + " \n");
        SayTrialPort(f);
        for (int speed : kProbeSpeeds) {
            if (StopAsked(f)) {
                f.scanResult = -1;
                return;
            }
            f.trialSpeed = speed;
            // A port with nothing behind it takes more than a second a speed: a word
            // for each keeps the operator from a long silence.
            Say(f.voice, "speed");
            if (TrySpeed(f)) {
                Found(f);
                return;
            }
        }
    }
}

std::string RewrittenConfiguration(const std::vector<std::string>& oldLines, int port, int speed) {
    std::string text = "com=" + std::to_string(port) + "\r\n" + "speed=" + std::to_string(speed) + "\r\n";
    for (std::size_t i = 2; i < oldLines.size(); ++i) text += oldLines[i] + "\r\n";
    return text;
}

int UpdateConfiguration(Finder& f) {
    if (!ReadConfigurationLines(f)) return 0;
    const char* name = kConfigNames[static_cast<std::size_t>(f.configKind) - 1];
    const std::string text = WithRadioLine(RewrittenConfiguration(f.configLines, f.foundPort, f.foundSpeed), RadioLine(f));
    if (!f.files.WriteWhole(name, text)) {
        f.console.Complain(std::string("rigseek: cannot rewrite ") + name + " (" + f.files.LastWriteError() +
                           "); it is left as it was");
        return 0;
    }
    const std::string radio = RadioLine(f).empty() ? "" : ", " + RadioLine(f);
    f.console.Print(std::string(name) + " updated: com=" + std::to_string(f.foundPort) +
                    ", speed=" + std::to_string(f.foundSpeed) + radio + ", every other line as it was\n");
    return 1;
}

int CreateConfiguration(Finder& f) {
    // A file that is here but could not be read holds settings of its own.
    const FileHead present = f.files.ReadHead(kKeldarConfig, 0);
    if (present.status != FileHead::Status::Missing) {
        const char* why = present.status == FileHead::Status::NotAFile
                              ? "is not a plain file"
                              : "cannot be read (check its owner and permissions)";
        f.console.Complain(std::string("rigseek: ") + kKeldarConfig + " is here but " + why + "; it is left as it is");
        return 0;
    }
    const std::string text = WithRadioLine(ConfigurationWithDefaults(f.foundPort, f.foundSpeed), RadioLine(f));
    if (!f.files.WriteWhole(kKeldarConfig, text)) {
        f.console.Complain(std::string("rigseek: cannot create ") + kKeldarConfig + " (" + f.files.LastWriteError() +
                           ")");
        return 0;
    }
    std::string shown;
    for (const std::string& line : SplitLines(text)) shown += "    " + line + "\n";
    f.console.Print(std::string(kKeldarConfig) + " created:\n" + shown);
    return 1;
}

int AnnounceScanResult(Finder& f) {
    if (f.scanResult < 0) return 0;  // the operator stopped it and knows
    if (f.scanResult == 0) {
        f.console.Print("no radio answered on any port at any speed\n");
        Say(f.voice, "rnf");
        return 0;
    }
    f.console.Print("radio found on port " + std::to_string(f.foundPort) + " at " + std::to_string(f.foundSpeed) +
                    " bit/s\n");
    Say(f.voice, "radiofound");
    SayCharacters(f.voice, std::to_string(f.foundPort));
    Say(f.voice, "speed");
    SayCharacters(f.voice, std::to_string(f.foundSpeed));
    Say(f.voice, "baud");
    Say(f.voice, "delay");
    int written = UpdateConfiguration(f);
    const bool existed = f.configKind != 0;
    if (!existed) written = CreateConfiguration(f);
    Say(f.voice, "delay");
    if (!written) {
        for (const char* name : {"cfgfile", "notwritten"}) Say(f.voice, name);
    } else if (existed) {
        Say(f.voice, "cfuep");
    } else {
        for (const char* name : {"cfgfile", "created"}) Say(f.voice, name);
    }
    return written;
}

int RunFinder(Finder& f) {
    StartFinder(f);
    // The finder's steps follow its words, as the operator hears them.
    FinishSpeech(f.voice);
    ScanPorts(f);
    const bool found = AnnounceScanResult(f);
    FinishSpeech(f.voice);
    return found ? 0 : 1;
}
