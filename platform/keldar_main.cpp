// SPDX-License-Identifier: GPL-3.0-or-later
// keldar: the speaking front panel, run in the folder that holds keldar.cfg
// and the saved memories. It speaks from wave/ there when there is one, else
// from the recordings installed with it.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <optional>

#include "panel/panel.h"
#include "app/startup.h"
#include "link/exchange.h"
#include "speech/say.h"
#include "platform/clock_system.h"
#include "platform/exit_signals.h"
#include "platform/files_std.h"
#include "platform/answer_lines.h"
#include "platform/folder_lock.h"
#include "platform/keldar_options.h"
#include "platform/last_resort.h"
#include "platform/messages_stream.h"
#include "platform/network_tcp.h"
#include "platform/program_options.h"
#include "platform/recording_rates.h"
#include "platform/quiet_libraries.h"
#include "platform/rigctld_process.h"
#include "platform/recordings_folder.h"
#include "platform/screen_console.h"
#include "platform/screen_sdl.h"
#include "platform/serial_termios.h"
#include "platform/sound_sdl.h"
#include "platform/voice_speechd.h"
#include "platform/x_display.h"
#include "panel/config.h"
#include "speech/phrases.h"

namespace {

// Says a recording to its end where there is no panel to say it: before the
// window exists, or when it could not be made.
void SayBeforeExit(const char* name) {
    SdlSound sound;
    const int lengthMs = sound.Queue(RecordingPath(RecordingsFolder(), name));
    if (lengthMs > 0) SDL_Delay(static_cast<Uint32>(lengthMs));
}

// The words of every recording; without the table, answers are shown by their names.
Phrases ReadPhraseTable() {
    const std::string path = InstalledPhraseTable();
    std::ifstream file(path);
    std::stringstream text;
    if (file) text << file.rdbuf();
    Phrases phrases = Phrases::Read(text.str());
    if (phrases.Empty())
        std::fprintf(stderr, "keldar: the phrase table %s cannot be read; answers are shown by their recordings' names\n",
                     path.c_str());
    return phrases;
}

// The speech service when keldar.cfg asks for it and it can be reached; else
// none, and the recordings say why.
std::unique_ptr<SpeechServiceVoice> OpenAskedVoice(RealFiles& files, const Phrases& phrases, SdlSound& recordings,
                                                   const std::string& folder) {
    const std::optional<std::string> configuration = files.ReadAll("keldar.cfg");
    if (!configuration) return nullptr;  // the panel says that it is missing
    const VoiceSetting setting = ReadVoiceLine(SplitLines(*configuration));
    if (!setting.problem.empty()) std::fprintf(stderr, "keldar: keldar.cfg: %s\n", setting.problem.c_str());
    if (setting.choice != VoiceChoice::SpeechService) return nullptr;
    auto voice = std::make_unique<SpeechServiceVoice>(phrases);
    if (voice->Failure().empty()) return voice;
    std::fprintf(stderr, "keldar: %s; the recordings speak instead\n", voice->Failure().c_str());
#ifdef KELDAR_HAVE_SPEECHD
    recordings.Queue(RecordingPath(folder, "nospeechd"));
#else
    recordings.Queue(RecordingPath(folder, "nospeechbuilt"));
#endif
    return nullptr;
}

// The front end asked for, or the one there is: the window when a display can be
// opened, else the terminal. Throws NoDisplay when neither is to be had.
struct FrontEnds {
    std::unique_ptr<SdlScreen> window;
    std::unique_ptr<ConsoleScreen> console;
};

FrontEnds OpenFrontEnd(FrontEnd asked) {
    FrontEnds opened;
    std::string noDisplay;
    if (asked != FrontEnd::Console) {
        try {
            opened.window = std::make_unique<SdlScreen>();
        } catch (const NoDisplay& failure) {
            noDisplay = failure.what();
        }
    }
    switch (ChooseFrontEnd(asked, opened.window != nullptr, isatty(STDIN_FILENO) != 0)) {
        case FrontEndChosen::Window: break;
        case FrontEndChosen::Console: opened.console = std::make_unique<ConsoleScreen>(); break;
        case FrontEndChosen::None:
            throw NoDisplay(noDisplay + (asked == FrontEnd::Window ? "" : ", and standard input is no terminal "
                                                                          "to run in (keldar --console)"));
    }
    return opened;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: keldar [--console | --window] [--print-answers]\n"
        "       keldar --help | --version\n"
        "The speaking front panel. It works in the current folder, reading keldar.cfg (rigseek\n"
        "writes its first two lines) and the comN links there.\n"
        "  --console        run in this terminal (chosen by itself when no display can be opened)\n"
        "  --window         run in a window, or stop when no display can be opened\n"
        "  --print-answers  in the window, also write each answer as a line on standard output\n";
    const KeldarOptions options = ReadKeldarOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.answered.empty()) return AnswerProgramOptions(argc, argv, "keldar", kUsage).value_or(0);
    if (!options.notUnderstood.empty()) {
        std::fprintf(stderr, "keldar: unknown argument %s\n%s", options.notUnderstood.c_str(), kUsage);
        return 2;
    }
    // The exit signals are the panel's own (platform/exit_signals.h), whichever
    // part of SDL starts first.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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
        RigctldProcess rigctld;  // the radio, when keldar.cfg's radio line names Hamlib
        FrontEnds frontEnd = OpenFrontEnd(options.frontEnd);
        // What the front end's last wait found quiet is not read: no failed read or accept a wake.
        const auto mayHaveInput = [&frontEnd](int fd) {
            return frontEnd.window ? frontEnd.window->MayHaveInput(fd) : frontEnd.console->MayHaveInput(fd);
        };
        ports.ReadPseudoTerminalsWhen(mayHaveInput);
        network.ReceiveWhen(mayHaveInput);
        // The loop sleeps until a key, its next deadline, or bytes from the radio, the
        // relay or a network client.
        const Panel* watching = nullptr;  // the panel, once it is made
        auto watched = [&ports, &network, &rigctld, &watching] {
            std::vector<int> descriptors = ports.OpenDescriptors();
            // The radio's bytes that nobody waits for are read with the next exchange:
            // watched then, they would wake the loop again and again until it comes.
            const bool radioAwaited = !watching || RadioBytesAwaited(*watching);
            if (!radioAwaited) std::erase(descriptors, ports.DescriptorOf(watching->config.comPort));
            for (int socket : network.Descriptors()) descriptors.push_back(socket);
            if (radioAwaited)
                for (int socket : rigctld.Descriptors()) descriptors.push_back(socket);
            return descriptors;
        };
        if (frontEnd.window) frontEnd.window->WatchInput(watched);
        if (frontEnd.console) frontEnd.console->WatchInput(watched);
        SdlSound sound;
        // Each answer is also a line of text: in the terminal, as the window's title,
        // and on stdout with --print-answers.
        const Phrases phrases = ReadPhraseTable();
        std::unique_ptr<SpeechServiceVoice> service = OpenAskedVoice(files, phrases, sound, RecordingsFolder());
        AnswerRecorder recorder(service ? static_cast<Sound&>(*service) : sound);
        auto showAnswer = [&frontEnd, &options](const std::string& line) {
            if (frontEnd.console) return frontEnd.console->ShowAnswer(line);
            frontEnd.window->ShowAnswerInTitle(line);
            if (options.printAnswers) std::printf("%s\n", line.c_str()), std::fflush(stdout);
        };
        auto endOfEvent = [&recorder, &phrases, &showAnswer, &service] {
            if (service) service->EndAnswer();
            const std::vector<std::string> said = recorder.TakeAnswer();
            if (!said.empty()) showAnswer(phrases.Written(said));
        };
        AnsweringScreen screen(frontEnd.window ? static_cast<Screen&>(*frontEnd.window) : *frontEnd.console,
                               endOfEvent);
        StreamMessages stderrLines(stderr, "keldar");
        MessagesAboveStatus messages(stderrLines, frontEnd.console.get());
        RecordingRates recordingRates(RecordingsFolder());
        Panel panel(Services{&ports, &recorder, &screen, &files, &clock, &messages, &network,
                             service ? static_cast<VoiceRate*>(service.get()) : &recordingRates, &rigctld});
        watching = &panel;
        panel.speech.recordingsFolder = RecordingsFolder();
        sound.FallBackTo(panel.speech.recordingsFolder, InstalledRecordingsFolder());
        status = RunPanel(panel);
        endOfEvent();  // the last words ("quit")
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
