// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/exit_signals.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <cstdlib>

namespace {

// Each in a child process: the mark, once made, stays for the life of the process.
TEST(ExitSignals, EachExitSignalIsNotedInsteadOfEndingTheProcess) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2}) {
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
    unlink(path);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 4;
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
