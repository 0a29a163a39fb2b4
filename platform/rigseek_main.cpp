// SPDX-License-Identifier: GPL-3.0-or-later
// rigseek: finds the serial port and speed of the radio, says and prints them,
// and writes them into keldar.cfg (or a sibling program's file) in the current
// folder, making a keldar.cfg when there is none.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "finder/finder.h"
#include "panel/radio_setting.h"
#include "platform/clock_system.h"
#include "platform/console_termios.h"
#include "platform/files_std.h"
#include "platform/messages_stream.h"
#include "platform/program_options.h"
#include "platform/quiet_libraries.h"
#include "platform/recordings_folder.h"
#include "platform/rigctld_process.h"
#include "platform/serial_termios.h"
#include "platform/sound_sdl.h"

// libdbus can lose a buffer when SDL's audio start-up looks for a desktop bus;
// the leak checker of sanitized builds is told so instead of failing a run.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

// The model of "--hamlib MODEL" (or "--hamlib=MODEL"); 0 when the option is not
// given, none when it does not name a model by its number.
std::optional<int> HamlibModelOption(int argc, char** argv) {
    if (argc < 2) return 0;
    const std::string option = argv[1];
    std::string model;
    if (option == "--hamlib" && argc == 3) model = argv[2];
    else if (option.starts_with("--hamlib=") && argc == 2) model = option.substr(9);
    else if (option.starts_with("--hamlib")) return std::nullopt;
    else return 0;
    const RadioSetting setting = ReadRadioSetting("hamlib:" + model);
    if (setting.transport != RadioTransport::Hamlib) return std::nullopt;
    return setting.hamlibModel;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: rigseek [--help | --version | --hamlib MODEL]\n"
        "rigseek tries the serial ports 1 to 256 (comN links in the current folder first) at\n"
        "every usual speed, says where the radio answered and writes that into keldar.cfg here,\n"
        "creating it when there is none. Press q to stop it.\n"
        "--hamlib MODEL  a radio of another make: each port and speed is tried through Hamlib's\n"
        "                rigctld for that model number (rigctl --list names them), and keldar.cfg\n"
        "                gets the line radio=hamlib:MODEL.\n"
        "Exit code 0 when a radio was found and the file written, else 1.\n";
    const std::optional<int> hamlibModel = HamlibModelOption(argc, argv);
    if (!hamlibModel) {
        std::fprintf(stderr, "rigseek: --hamlib takes a Hamlib model number (digits only)\n%s", kUsage);
        return 2;
    }
    if (*hamlibModel == 0)
        if (std::optional<int> answered = AnswerProgramOptions(argc, argv, "rigseek", kUsage)) return *answered;
    // A console piped into a program that ends must not end the scan (and leave
    // the terminal without echo): a write that fails is simply lost.
    std::signal(SIGPIPE, SIG_IGN);
    QuietLibraryChatter();
    const std::string recordings = RecordingsFolder();
    std::error_code ignored;
    if (!std::filesystem::is_directory(recordings, ignored))
        std::fprintf(stderr, "rigseek: no recordings (no wave/ here, nor %s), so nothing will be heard\n",
                     recordings.c_str());
    int status = 1;
    try {
        TermiosConsole console;
        TermiosSerialPorts ports;
        RealFiles files;
        SdlSound sound;
        SystemClock clock;
        StreamMessages messages(stderr, "rigseek");
        RigctldProcess rigctld;
        Finder finder(ports, sound, files, clock, console);
        finder.hamlibModel = *hamlibModel;
        finder.rigctld = &rigctld;
        finder.voice.speech.recordingsFolder = recordings;
        sound.FallBackTo(recordings, InstalledRecordingsFolder());
        finder.voice.io.messages = &messages;
        status = RunFinder(finder);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "rigseek: %s\n", failure.what());
    }
    SDL_Quit();
    return status;
}
