// keldar: the speaking front panel, run in the folder that holds keldar.cfg,
// the recordings folder wave/ and the saved memories.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>
#include <exception>

#include "panel/panel.h"
#include "app/startup.h"
#include "platform/clock_system.h"
#include "platform/exit_signals.h"
#include "platform/files_std.h"
#include "platform/screen_sdl.h"
#include "platform/serial_termios.h"
#include "platform/sound_sdl.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        std::fprintf(stderr,
                     "usage: %s\n"
                     "keldar takes no arguments: it reads keldar.cfg in the current folder.\n",
                     argv[0]);
        return 2;
    }
    CatchExitSignals();
    int status = 1;
    try {
        TermiosSerialPorts ports;
        RealFiles files;
        SystemClock clock;
        SdlScreen screen;
        SdlSound sound;
        Panel panel(Services{&ports, &sound, &screen, &files, &clock});
        status = RunPanel(panel);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "keldar: %s\n", failure.what());
    }
    // Also ends what SDL started for the desktop on its own (its D-Bus connection).
    SDL_Quit();
    return status;
}
