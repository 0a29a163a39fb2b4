// keldar: the speaking front panel, run in the folder that holds keldar.cfg
// and the saved memories. It speaks from wave/ there when there is one, else
// from the recordings installed with it.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>
#include <exception>
#include <vector>
#include <optional>

#include "panel/panel.h"
#include "app/startup.h"
#include "link/exchange.h"
#include "speech/say.h"
#include "platform/clock_system.h"
#include "platform/exit_signals.h"
#include "platform/files_std.h"
#include "platform/folder_lock.h"
#include "platform/last_resort.h"
#include "platform/messages_stream.h"
#include "platform/network_tcp.h"
#include "platform/program_options.h"
#include "platform/quiet_libraries.h"
#include "platform/recordings_folder.h"
#include "platform/screen_sdl.h"
#include "platform/serial_termios.h"
#include "platform/sound_sdl.h"
#include "platform/x_display.h"

namespace {

// Says a recording to its end where there is no panel to say it: before the
// window exists, or when it could not be made.
void SayBeforeExit(const char* name) {
    SdlSound sound;
    const int lengthMs = sound.Queue(RecordingPath(RecordingsFolder(), name));
    if (lengthMs > 0) SDL_Delay(static_cast<Uint32>(lengthMs));
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: keldar [--help | --version]\n"
        "The speaking front panel. It takes no other arguments: it works in the current folder,\n"
        "reading keldar.cfg (rigseek writes its first two lines) and the comN links there.\n";
    if (std::optional<int> answered = AnswerProgramOptions(argc, argv, "keldar", kUsage)) return *answered;
    // Two panels in one folder would each save their own channels over the other's.
    FolderLock folder(".keldar.lock");
    QuietLibraryChatter();
    if (folder.state() == FolderLock::State::HeldElsewhere) {
        std::fprintf(stderr, "keldar: another keldar is already running in this folder; this one stops\n");
        SayBeforeExit("running");
        SDL_Quit();
        return 1;
    }
    if (folder.state() == FolderLock::State::NotPossible) {
        std::fprintf(stderr, "keldar: the lock file .keldar.lock cannot be made here; a second keldar in this "
                             "folder would not be stopped\n");
    }
    RealFiles::RemoveStaleTemporaries();
    CatchExitSignals();
    CatchStopSignal();
    UnkeyAtAbnormalEnd();
    int status = 1;
    try {
        TermiosSerialPorts ports;
        RealFiles files;
        SystemClock clock;
        TcpNetwork network;  // before the screen, whose input watch asks it for its sockets
        SdlScreen screen;
        // What the loop's last wait found quiet is not read: no failed read or accept a wake.
        const auto mayHaveInput = [&screen](int fd) { return screen.MayHaveInput(fd); };
        ports.ReadPseudoTerminalsWhen(mayHaveInput);
        network.ReceiveWhen(mayHaveInput);
        // The loop sleeps until a key, its next deadline, or bytes from the radio, the
        // relay or a network client.
        const Panel* watching = nullptr;  // the panel, once it is made
        screen.WatchInput([&ports, &network, &watching] {
            std::vector<int> descriptors = ports.OpenDescriptors();
            if (watching && !RadioBytesAwaited(*watching))
                std::erase(descriptors, ports.DescriptorOf(watching->comPort));
            for (int socket : network.Descriptors()) descriptors.push_back(socket);
            return descriptors;
        });
        SdlSound sound;
        StreamMessages messages(stderr, "keldar");
        Panel panel(Services{&ports, &sound, &screen, &files, &clock, &messages, &network});
        watching = &panel;
        panel.recordingsFolder = RecordingsFolder();
        sound.FallBackTo(panel.recordingsFolder, InstalledRecordingsFolder());
        status = RunPanel(panel);
    } catch (const NoDisplay& failure) {
        std::fprintf(stderr, "keldar: %s\n", failure.what());
        SayBeforeExit("nodisplay");  // the sound may work where no window can be shown
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "keldar: %s\n", failure.what());
    }
    // Also ends what SDL started for the desktop on its own (its D-Bus connection).
    if (!XDisplayLost()) SDL_Quit();
    // The window system ended the run, not the operator.
    return XDisplayFailed() ? 1 : status;
}
