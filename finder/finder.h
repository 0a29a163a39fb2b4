// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <string>
#include <vector>

#include "finder/console.h"
#include "panel/panel.h"

// All state of the radio finder. A fresh Finder is a fresh program.
struct Finder {
    Finder(SerialPorts& ports, Sound& sound, Files& files, Clock& clock, Console& console)
        : voice(Services{&ports, &sound, nullptr, &files, &clock}),
          ports(ports),
          files(files),
          clock(clock),
          console(console) {}

    // The phrase player and the pause after a command work on a panel's services
    // and recordings folder; the finder uses nothing else of it.
    Panel voice;
    SerialPorts& ports;
    Files& files;
    Clock& clock;
    Console& console;

    int scanResult = 0;  // -1 stopped by the operator, 0 nothing found, 1 found
    int foundPort = 0;
    int foundSpeed = 0;
    int trialPort = 0;
    int trialSpeed = 0;
    int configKind = 0;  // 0 none, else the position in kConfigNames plus one
    std::vector<std::string> configLines;
    std::string replyText;  // the bytes of the latest probe
    // A radio of another make: each port and speed is tried through a rigctld
    // started for this Hamlib model (0: the Yaesu CAT probe), and the file gets
    // the radio line that names it.
    int hamlibModel = 0;
    RigctldService* rigctld = nullptr;
};

// The version of the package, as --version prints it.
inline constexpr const char* kFinderVersion = "3.5d";
// Tried on every port, fastest first.
inline constexpr std::array<int, 8> kProbeSpeeds = {115200, 57600, 38400, 19200, 9600, 4800, 2400, 1200};
// The configuration files the finder updates, in the order they are looked for;
// the last one present is the one rewritten.
inline constexpr std::array<const char*, 3> kConfigNames = {"morvin.cfg", "keldar.cfg", "tasrel.cfg"};
// The file made when none of them is here.
inline constexpr const char* kKeldarConfig = "keldar.cfg";

// The whole program: banner, spoken start, scan, spoken and printed result, the
// file written. Exit code 0 when a radio was found and a file written, else 1.
int RunFinder(Finder& f);
// Prints the banner and says the tool's name, version and the start of the scan.
void StartFinder(Finder& f);
// Tries every port at every speed until a radio answers or the operator types "q",
// saying "port" and the number of each port as it is tried; sets scanResult, and
// foundPort / foundSpeed when found.
void ScanPorts(Finder& f);
// Asks the radio on the open trialPort for its frequency; 1 when the answer holds "FA".
int ProbeRadio(Finder& f);
// Reads at most 255 bytes within the port's open-time timeouts (1275 ms in all,
// 1000 ms after the latest byte), ending as soon as an "FA" answer and the ";"
// after it have arrived.
std::string ReadProbeAnswer(SerialPorts& ports, Clock& clock, int port);
// Says and prints what the scan found and, for a found radio, updates the
// configuration file here or, when there is none, creates keldar.cfg. 1 when a
// file was written.
int AnnounceScanResult(Finder& f);
// Rewrites the configuration file found with foundPort and foundSpeed; 1 when a
// file was written, 0 when none was found (configKind 0) or the write failed.
int UpdateConfiguration(Finder& f);
// Writes a new keldar.cfg: foundPort, foundSpeed and the example file's other
// lines, and prints it; 1 when it was written. A keldar.cfg that is here but
// could not be read is left alone.
int CreateConfiguration(Finder& f);
// The file's new text: "com=" and the port, "speed=" and the speed, then every
// old line from the third on, where it was (empty ones too), each with CR LF.
std::string RewrittenConfiguration(const std::vector<std::string>& oldLines, int port, int speed);
// The text with its radio line set to `radioLine` (replacing the one there, else
// added at the end); the text as it was for an empty `radioLine`.
std::string WithRadioLine(const std::string& text, const std::string& radioLine);
