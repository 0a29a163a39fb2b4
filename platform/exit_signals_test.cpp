#include "platform/exit_signals.h"

#include <gtest/gtest.h>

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
