#include "platform/exit_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <initializer_list>
#include <cstdlib>

namespace {

// Each in a child process: the mark, once made, stays for the life of the process.
TEST(ExitSignals, EachExitSignalIsNotedInsteadOfEndingTheProcess) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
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

}  // namespace
