// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/last_resort.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace {

// A sanitizer takes real faults over (a null write is its report and its own way of
// ending, never SIGSEGV), so those cases only run without one.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A pipe stands in for the radio's port: what the last resort wrote is read back.
class LastResortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(pipe(fds_), 0);
        fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    }
    void TearDown() override {
        ForgetTransmitter(fds_[1]);
        close(fds_[0]);
        close(fds_[1]);
    }
    std::string Written() {
        char buffer[64];
        ssize_t n = read(fds_[0], buffer, sizeof buffer);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "";
    }
    int fds_[2] = {-1, -1};
};

TEST_F(LastResortTest, OnlyAPortWhoseLastTransmitCommandKeyedIsUnkeyed) {
    struct Case { const char* written; const char* unkey; };
    const Case cases[] = {
        {"TX1;", "TX0;"},
        {"FA007100000;TX2;", "TX0;"},
        {"TX1;PC005;TX0;", ""},
        {"TX0;TX1;", "TX0;"},
        {"TX;", ""},            // a query keys nothing
        {"FA;SM0;", ""},
    };
    for (const Case& c : cases) {
        NoteTransmitCommands(fds_[1], c.written);
        UnkeyKeyedPorts();
        EXPECT_EQ(Written(), c.unkey) << c.written;
        UnkeyKeyedPorts();  // once delivered, nothing more is owed
        EXPECT_EQ(Written(), "") << c.written;
    }
}

// Marked before the write, so a death while it is under way still unkeys; what the
// write then carried decides.
TEST_F(LastResortTest, AKeyingWriteIsOwedTransmitOffBeforeItEnds) {
    struct Case { const char* writing; const char* written; const char* unkey; };
    const Case cases[] = {
        {"FA007100000;TX1;", "", "TX0;"},          // died before a byte went out
        {"FA007100000;TX1;", "FA007100000;", "TX0;"},
        {"TX1;", "TX1;", "TX0;"},
        {"TX1;PC005;TX0;", "TX1;PC005;TX0;", ""},  // the write itself unkeyed
        {"FA007100000;", "FA007100000;", ""},
        {"TX;", "TX;", ""},
    };
    for (const Case& c : cases) {
        NoteKeyingAhead(fds_[1], c.writing);
        NoteTransmitCommands(fds_[1], c.written);
        UnkeyKeyedPorts();
        EXPECT_EQ(Written(), c.unkey) << c.writing << " / " << c.written;
        ForgetTransmitter(fds_[1]);
    }
}

TEST_F(LastResortTest, AClosedPortIsOwedNothing) {
    NoteTransmitCommands(fds_[1], "TX1;");
    ForgetTransmitter(fds_[1]);
    UnkeyKeyedPorts();
    EXPECT_EQ(Written(), "");
}

// An abort and a library's exit() both leave "TX0;" on the keyed port.
TEST_F(LastResortTest, AnAbortOrAnExitUnkeysFirst) {
    EXPECT_EXIT(
        {
            UnkeyAtAbnormalEnd();
            NoteTransmitCommands(fds_[1], "TX1;");
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(Written(), "TX0;");
    EXPECT_DEATH(
        {
            UnkeyAtAbnormalEnd();
            NoteTransmitCommands(fds_[1], "TX1;");
            std::abort();
        },
        "");
    EXPECT_EQ(Written(), "TX0;");
    if (kSanitized) return;
    EXPECT_EXIT(
        {
            UnkeyAtAbnormalEnd();
            NoteTransmitCommands(fds_[1], "TX1;");
            volatile int* nowhere = nullptr;
            *nowhere = 1;  // a real fault, not a raised signal
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EQ(Written(), "TX0;");
}

// Deep enough to overflow any stack; the frames are kept by the sum after the call.
int Recurse(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return depth == 0 ? frame[0] : Recurse(depth - 1) + frame[0];
}

// A stack overflow, a breakpoint left in the code and the CPU limit also leave
// "TX0;", and the process still ends by its signal.
TEST_F(LastResortTest, AStackOverflowABreakpointOrTheCpuLimitUnkeysAndStillEnds) {
    if (!kSanitized) {
        EXPECT_EXIT(
            {
                UnkeyAtAbnormalEnd();
                NoteTransmitCommands(fds_[1], "TX1;");
                volatile int depth = 1 << 30;
                std::exit(Recurse(depth));
            },
            ::testing::KilledBySignal(SIGSEGV), "");
        EXPECT_EQ(Written(), "TX0;");
    }
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_EXIT(
        {
            UnkeyAtAbnormalEnd();
            NoteTransmitCommands(fds_[1], "TX1;");
            __asm__ volatile("int3");  // the kernel's SIGTRAP: returning would carry on
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTRAP), "");
    EXPECT_EQ(Written(), "TX0;");
#endif
    EXPECT_EXIT(
        {
            UnkeyAtAbnormalEnd();
            NoteTransmitCommands(fds_[1], "TX1;");
            std::raise(SIGXCPU);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGXCPU), "");
    EXPECT_EQ(Written(), "TX0;");
}

}  // namespace
