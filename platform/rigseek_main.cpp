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
#include "platform/clock_system.h"
#include "platform/console_termios.h"
#include "platform/files_std.h"
#include "platform/messages_stream.h"
#include "platform/program_options.h"
#include "platform/quiet_libraries.h"
#include "platform/recordings_folder.h"
#include "platform/serial_termios.h"
#include "platform/sound_sdl.h"

// libdbus can lose a buffer when SDL's audio start-up looks for a desktop bus;
// the leak checker of sanitized builds is told so instead of failing a run.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

int main(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: rigseek [--help | --version]\n"
        "rigseek takes no other arguments: it tries the serial ports 1 to 256 (comN links in the\n"
        "current folder first) at every usual speed, says where the radio answered and\n"
        "writes that into keldar.cfg here, creating it when there is none. Press q to stop it.\n"
        "Exit code 0 when a radio was found and the file written, else 1.\n";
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
        Finder finder(ports, sound, files, clock, console);
        finder.voice.recordingsFolder = recordings;
        sound.FallBackTo(recordings, InstalledRecordingsFolder());
        finder.voice.io.messages = &messages;
        status = RunFinder(finder);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "rigseek: %s\n", failure.what());
    }
    SDL_Quit();
    return status;
}
