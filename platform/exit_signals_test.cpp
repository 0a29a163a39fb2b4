// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/exit_signals.h"

#include "platform/last_resort.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <cstdlib>
#include <cstring>

namespace {

void WithoutCoreDumps() {
    rlimit none{};
    setrlimit(RLIMIT_CORE, &none);
}

// Whether a signal left at its default ends or stops a process: a child of its own
// is sent it. The list is the system's, signal(7)'s, not one written here.
bool EndsOrStopsByDefault(int signal) {
    const pid_t child = fork();
    if (child == 0) {
        WithoutCoreDumps();
        // In an orphaned process group (a test run started detached, as by setsid) the
        // kernel drops the stop signals; a group of its own under this process is not one.
        setpgid(0, 0);
        struct sigaction byDefault{};
        byDefault.sa_handler = SIG_DFL;
        // The C library keeps a few numbers for itself: no program is sent those.
        if (sigaction(signal, &byDefault, nullptr) != 0) _exit(0);
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_UNBLOCK, &all, nullptr);
        raise(signal);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return true;
    }
    return WIFSIGNALED(status);
}

std::vector<int> SignalsThatEndOrStopByDefault() {
    std::vector<int> found;
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        if (signal == SIGKILL || signal == SIGSTOP) continue;  // no program can catch these
        if (EndsOrStopsByDefault(signal)) found.push_back(signal);
    }
    return found;
}

// What became of a process keyed on a port (a pipe here) that was sent a signal.
enum class Fate { OrderlyExit, StopFirst, Ignored, DiedUnkeyed, DiedKeyed };

constexpr int kOrderlyExit = 10, kStopFirst = 11, kNothingNoted = 12;
const std::string kLastWords = "PC050;MD02;";

Fate FateOf(int signal) {
    int port[2];
    if (pipe(port) != 0) return Fate::DiedKeyed;
    const pid_t child = fork();
    if (child == 0) {
        WithoutCoreDumps();
        close(port[0]);
        CatchExitSignals();
        CatchStopSignal();
        UnkeyAtAbnormalEnd();
        NoteTransmitCommands(port[1], "PC005;MD05;TX1;");
        NoteLastWords(port[1], kLastWords);
        raise(signal);
        // _exit: the orderly end is the loop's; exit() would run the last resort.
        if (ExitSignalCaught()) _exit(kOrderlyExit);
        if (TakeStopRequest()) _exit(kStopFirst);
        _exit(kNothingNoted);
    }
    close(port[1]);
    int status = 0;
    waitpid(child, &status, 0);
    std::string written;
    char buffer[64];
    for (ssize_t n; (n = read(port[0], buffer, sizeof buffer)) > 0;) written.append(buffer, static_cast<std::size_t>(n));
    close(port[0]);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (written.empty() && code == kOrderlyExit) return Fate::OrderlyExit;
    if (written.empty() && code == kStopFirst) return Fate::StopFirst;
    if (written.empty() && code == kNothingNoted) return Fate::Ignored;
    // Killed by the signal, or ended by a sanitizer's report of it.
    return written == "TX0;" + kLastWords ? Fate::DiedUnkeyed : Fate::DiedKeyed;
}

// Every signal that would end or stop the panel: the orderly way out, the unkeying
// before a stop, or, for a fault, "TX0" and the tune carrier's power and mode put
// back by the last resort. Only a broken pipe and an oversized file are ignored.
TEST(ExitSignals, EverySignalThatEndsOrStopsAProcessLeavesTheRadioUnkeyed) {
    const std::vector<int> signals = SignalsThatEndOrStopByDefault();
    ASSERT_GE(signals.size(), 25u + static_cast<std::size_t>(SIGRTMAX - SIGRTMIN + 1));
    for (int signal : signals) {
        const Fate fate = FateOf(signal);
        if (signal == SIGPIPE || signal == SIGXFSZ) {
            EXPECT_EQ(fate, Fate::Ignored) << strsignal(signal);
            continue;
        }
        EXPECT_TRUE(fate == Fate::OrderlyExit || fate == Fate::StopFirst || fate == Fate::DiedUnkeyed)
            << strsignal(signal) << " (" << signal << "): " << static_cast<int>(fate);
        const bool stops = signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU;
        EXPECT_EQ(fate == Fate::StopFirst, stops) << strsignal(signal);
    }
}

// Each in a child process: the mark, once made, stays for the life of the process.
TEST(ExitSignals, EachExitSignalIsNotedInsteadOfEndingTheProcess) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2}) {
        // raise returns after the handler has run, so the mark can be read at once.
        EXPECT_EXIT(
            {
                CatchExitSignals();
                const bool before = ExitSignalCaught();
                std::raise(signal);
                std::exit(!before && ExitSignalCaught() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << signal;
    }
}

TEST(ExitSignals, ABrokenPipeDoesNotEndTheProgram) {
    EXPECT_EXIT(
        {
            CatchExitSignals();
            std::raise(SIGPIPE);
            std::exit(ExitSignalCaught() ? 1 : 0);  // ignored, and no way out either
        },
        ::testing::ExitedWithCode(0), "");
}

// A write past the file size limit fails with EFBIG instead of killing the panel.
TEST(ExitSignals, AFileGrownPastTheSizeLimitFailsItsWrite) {
    char path[] = "/tmp/exit-signals-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // The open descriptor keeps the unnamed file alive, and nothing is left behind in /tmp.
    unlink(path);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 4;
    // With a limit of 4, the first write stores 4 of its 8 bytes and the next fails. The limit is
    // set in the child, so the test runner keeps its own.
    EXPECT_EXIT(
        {
            CatchExitSignals();
            setrlimit(RLIMIT_FSIZE, &limit);
            const ssize_t written = write(fd, "12345678", 8);
            const ssize_t beyond = write(fd, "9", 1);
            std::exit(written == 4 && beyond == -1 && errno == EFBIG && !ExitSignalCaught() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    close(fd);
}

TEST(StopSignal, CtrlZIsReportedOnceInsteadOfStopping) {
    EXPECT_EXIT(
        {
            CatchStopSignal();
            const bool before = TakeStopRequest();
            std::raise(SIGTSTP);
            const bool first = TakeStopRequest();
            const bool second = TakeStopRequest();
            std::exit(!before && first && !second ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
