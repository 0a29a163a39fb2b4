// SPDX-License-Identifier: GPL-3.0-or-later
// The real console on a pseudo-terminal and on a pipe.
#include "platform/console_termios.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// A pseudo-terminal pair in the terminal's usual line-by-line, echoing mode.
class PtyPair {
public:
    // On an early return client_ stays -1, so Ok() tells the test that the pair is unusable.
    PtyPair() {
        // O_NOCTTY keeps the pair from becoming the controlling terminal. tcgetpgrp then fails on
        // the client end, which the console accepts as a terminal it may use.
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        // The client end can be opened only after grantpt and unlockpt have succeeded on the
        // master.
        client_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        termios usual{};
        tcgetattr(client_, &usual);
        // Set explicitly, so that the later checks for cleared and restored flags start from a
        // known state.
        usual.c_lflag |= ICANON | ECHO | ISIG;
        tcsetattr(client_, TCSANOW, &usual);
    }
    ~PtyPair() {
        if (client_ >= 0) close(client_);
        if (master_ >= 0) close(master_);
    }
    bool Ok() const { return master_ >= 0 && client_ >= 0; }
    int client() const { return client_; }
    // Bytes written to the master reach the client end as typed keys. A failed ASSERT here leaves
    // only this helper, not the test that called it.
    void Type(const std::string& keys) { ASSERT_EQ(write(master_, keys.data(), keys.size()), (ssize_t)keys.size()); }
    tcflag_t LocalFlags() const {
        termios now{};
        tcgetattr(client_, &now);
        return now.c_lflag;
    }
    // What the program wrote to the terminal, as far as it has arrived.
    std::string Shown() {
        std::string text;
        char buffer[256];
        int flags = fcntl(master_, F_GETFL);
        // Without O_NONBLOCK the last read would wait for more output; with it, read fails once
        // nothing is left and the loop ends. The old flags are put back afterwards.
        fcntl(master_, F_SETFL, flags | O_NONBLOCK);
        for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
        fcntl(master_, F_SETFL, flags);
        return text;
    }

private:
    int master_ = -1;
    int client_ = -1;
};

TEST(TermiosConsole, ReadsTheLatestKeyWithoutWaitingOrEchoAndRestoresTheTerminal) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    {
        TermiosConsole console(pty.client(), pty.client(), pty.client());
        ASSERT_TRUE(console.ReadsKeys());
        EXPECT_EQ(pty.LocalFlags() & (ICANON | ECHO), 0u) << "keys come one at a time, unechoed";
        EXPECT_EQ(console.TakeKey(), 0) << "no key typed: nothing, and no wait";
        pty.Type("abq");
        // Gives the typed bytes time to arrive, since TakeKey does not wait for them.
        usleep(50000);
        // TakeKey reads until nothing is left and keeps the last byte: "abq" comes in, 'q' is
        // returned, and 'a' and 'b' are dropped.
        EXPECT_EQ(console.TakeKey(), 'q');
        EXPECT_EQ(console.TakeKey(), 0) << "what was typed before the latest key is gone too";
        EXPECT_EQ(pty.Shown(), "") << "typed keys are not echoed";
        console.Print("Com: 3 \n");
        usleep(50000);
        // The terminal's output processing turns "\n" into "\r\n"; the console leaves that on, as
        // it changes only local flags and the read limits.
        EXPECT_EQ(pty.Shown(), "Com: 3 \r\n");
    }
    // The console's destructor has run at the end of the block above, so the settings saved by its
    // constructor must be back.
    EXPECT_EQ(pty.LocalFlags() & (ICANON | ECHO), tcflag_t(ICANON | ECHO));
}

TEST(TermiosConsole, InputThatIsNoTerminalIsNeverRead) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    ASSERT_EQ(write(pipeEnds[1], "q", 1), 1);
    {
        // isatty fails for a pipe, so the constructor returns before it changes settings or
        // installs handlers, and TakeKey returns 0 without reading.
        TermiosConsole console(pipeEnds[0], STDOUT_FILENO, STDERR_FILENO);
        EXPECT_FALSE(console.ReadsKeys());
        EXPECT_EQ(console.TakeKey(), 0);
    }
    char left = 0;
    EXPECT_EQ(read(pipeEnds[0], &left, 1), 1);
    EXPECT_EQ(left, 'q') << "the pipe's byte was left where it was";
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

TEST(TermiosConsole, ComplaintsGoToTheErrorOutputAsOneLine) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    {
        // Input -1 is no terminal, so this console only writes; Complain adds the line end itself.
        TermiosConsole console(-1, -1, pipeEnds[1]);
        console.Complain("rigseek: cannot rewrite keldar.cfg");
    }
    char text[64] = {};
    ASSERT_GT(read(pipeEnds[0], text, sizeof text - 1), 0);
    EXPECT_STREQ(text, "rigseek: cannot rewrite keldar.cfg\n");
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

// The parameter is the number of the signal sent to the child.
class TermiosConsoleSignal : public ::testing::TestWithParam<int> {};

// A program holding the console is ended by the signal; the terminal it leaves
// takes lines and echoes again.
TEST_P(TermiosConsoleSignal, EndingSignalsRestoreTheTerminal) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        // Made after the fork, so the signal handlers and the saved settings belong to the child
        // alone, while both processes see the same terminal.
        TermiosConsole console(pty.client(), pty.client(), pty.client());
        // Sent only once the constructor is done: when the parent reads this byte, the handlers
        // are in place and the signal cannot come too early.
        if (write(ready[1], console.ReadsKeys() ? "y" : "n", 1) != 1) _exit(3);
        for (;;) pause();
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    EXPECT_EQ(pty.LocalFlags() & (ICANON | ECHO), 0u);
    kill(child, GetParam());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The handler is reset on entry and raises the signal again, so the child must die of the
    // signal itself and not by a normal exit.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << "the signal still ends the program";
    EXPECT_EQ(pty.LocalFlags() & (ICANON | ECHO), tcflag_t(ICANON | ECHO));
    close(ready[0]);
    close(ready[1]);
}

// waitpid for a stop or a continue, but never for ever: the child's state change is
// reported within a few seconds or the test fails.
bool WaitForChange(pid_t child, int options, int* status) {
    for (int i = 0; i < 1000; ++i) {
        // With WNOHANG waitpid returns 0 while nothing has changed, the pid once there is a
        // change, and -1 on failure. A thousand rounds of 10 ms give up after about ten seconds.
        pid_t got = waitpid(child, status, options | WNOHANG);
        if (got == child) return true;
        if (got < 0) return false;
        usleep(10000);
    }
    return false;
}

TEST(TermiosConsole, CtrlZGivesTheTerminalBackAndContinuingTakesItAgain) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        // The kernel discards a stop signal sent to an orphaned process group, which
        // the test runner's group may be; a group of its own, whose parent is outside
        // it, is never orphaned.
        setpgid(0, 0);
        TermiosConsole console(pty.client(), pty.client(), pty.client());
        if (write(ready[1], "y", 1) != 1) _exit(3);
        for (;;) pause();
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    int status = 0;
    // The second round matters: the SIGTSTP handler is reset when it runs, so another stop
    // restores the terminal only if the SIGCONT handler has installed it again.
    for (int round = 0; round < 2; ++round) {
        kill(child, SIGTSTP);
        if (!WaitForChange(child, WUNTRACED, &status)) {
            // A child that never stopped would stay in its pause loop after the test, so it is
            // killed before FAIL returns.
            kill(child, SIGKILL);
            FAIL() << "the child did not stop, round " << round;
        }
        EXPECT_TRUE(WIFSTOPPED(status)) << "round " << round;
        EXPECT_EQ(pty.LocalFlags() & (ICANON | ECHO), tcflag_t(ICANON | ECHO)) << "round " << round;
        kill(child, SIGCONT);
        ASSERT_TRUE(WaitForChange(child, WCONTINUED, &status)) << "round " << round;
        // The continue can be reported before the child's SIGCONT handler has run, so the flags
        // are polled for up to about a second.
        for (int i = 0; i < 100 && (pty.LocalFlags() & ICANON); ++i) usleep(10000);
        EXPECT_EQ(pty.LocalFlags() & (ICANON | ECHO), 0u) << "round " << round;
    }
    kill(child, SIGTERM);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(pty.LocalFlags() & (ICANON | ECHO), tcflag_t(ICANON | ECHO));
    close(ready[0]);
    close(ready[1]);
}

INSTANTIATE_TEST_SUITE_P(Signals, TermiosConsoleSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

}  // namespace
