// keldar: the speaking front panel, run in the folder that holds keldar.cfg
// and the saved memories. It speaks from wave/ there when there is one, else
// from the recordings installed with it.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>
#include <exception>
#include <optional>

#include "panel/panel.h"
#include "app/startup.h"
#include "platform/clock_system.h"
#include "platform/exit_signals.h"
#include "platform/files_std.h"
#include "platform/folder_lock.h"
#include "platform/messages_stream.h"
#include "platform/program_options.h"
#include "platform/quiet_libraries.h"
#include "platform/recordings_folder.h"
#include "platform/screen_sdl.h"
#include "platform/serial_termios.h"
#include "platform/sound_sdl.h"

int main(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: keldar [--help | --version]\n"
        "The speaking front panel. It takes no other arguments: it works in the current folder,\n"
        "reading keldar.cfg (rigseek writes its first two lines) and the comN links there.\n";
    if (std::optional<int> answered = AnswerProgramOptions(argc, argv, "keldar", kUsage)) return *answered;
    // Two panels in one folder would each save their own channels over the other's.
    FolderLock folder(".keldar.lock");
    if (folder.state() == FolderLock::State::HeldElsewhere) {
        std::fprintf(stderr, "keldar: another keldar is already running in this folder; this one stops\n");
        return 1;
    }
    if (folder.state() == FolderLock::State::NotPossible) {
        std::fprintf(stderr, "keldar: the lock file .keldar.lock cannot be made here; a second keldar in this "
                             "folder would not be stopped\n");
    }
    RealFiles::RemoveStaleTemporaries();
    QuietLibraryChatter();
    CatchExitSignals();
    int status = 1;
    try {
        TermiosSerialPorts ports;
        RealFiles files;
        SystemClock clock;
        SdlScreen screen;
        SdlSound sound;
        StreamMessages messages(stderr, "keldar");
        Panel panel(Services{&ports, &sound, &screen, &files, &clock, &messages});
        panel.recordingsFolder = RecordingsFolder();
        status = RunPanel(panel);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "keldar: %s\n", failure.what());
    }
    // Also ends what SDL started for the desktop on its own (its D-Bus connection).
    SDL_Quit();
    return status;
}
