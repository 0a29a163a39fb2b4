// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated radio's end of the pseudo-terminal, in-process.
#include "sim/pty_link.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Opens real pseudo-terminals and plays the client on the path they give out. The counting tests
// call TakeClientEvents after opens and closes, because clientConnected changes only there; the
// speed test needs no events, as ClientSpeed asks the terminal itself.
int OpenClient(const sim::PseudoTerminal& pty) { return open(pty.clientPath().c_str(), O_RDWR | O_NOCTTY); }

TEST(PseudoTerminal, CountsClientsThatComeAndGo) {
    sim::PseudoTerminal pty;
    std::string error;
    ASSERT_TRUE(pty.Open(error)) << error;
    // Without a watch clientConnected is always true, and the checks below would mean nothing.
    ASSERT_GE(pty.watch(), 0);
    EXPECT_FALSE(pty.clientConnected());
    int client = OpenClient(pty);
    ASSERT_GE(client, 0);
    pty.TakeClientEvents();
    EXPECT_TRUE(pty.clientConnected());
    close(client);
    pty.TakeClientEvents();
    EXPECT_FALSE(pty.clientConnected());
}

// Events not yet read are merged by the kernel: two opens or two closes in a row
// arrive as one, and the count must not drift either way.
TEST(PseudoTerminal, QuickOpensAndClosesAreCountedRight) {
    sim::PseudoTerminal pty;
    std::string error;
    ASSERT_TRUE(pty.Open(error)) << error;
    ASSERT_GE(pty.watch(), 0);
    int first = OpenClient(pty);
    int second = OpenClient(pty);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    pty.TakeClientEvents();
    close(first);
    pty.TakeClientEvents();
    EXPECT_TRUE(pty.clientConnected()) << "one client still holds the port";
    // Left set when this client closes, so only the handling of the last close can clear it.
    ASSERT_EQ(ioctl(second, TIOCEXCL), 0);
    close(second);
    pty.TakeClientEvents();
    EXPECT_FALSE(pty.clientConnected());
    int next = OpenClient(pty);
    ASSERT_GE(next, 0);
    // Starts at 1 so that a call that wrote nothing would fail the check.
    int exclusive = 1;
    ASSERT_EQ(ioctl(next, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0) << "the last close must end the exclusive mode";
    close(next);
}

TEST(PseudoTerminal, ReportsTheSpeedTheClientSet) {
    sim::PseudoTerminal pty;
    std::string error;
    ASSERT_TRUE(pty.Open(error)) << error;
    int client = OpenClient(pty);
    ASSERT_GE(client, 0);
    // Open itself sets 38400, so 1200 and 115200 are the speeds that show the client's change
    // reaching the master.
    for (auto [code, bitsPerSecond] : {std::pair{B1200, 1200}, {B38400, 38400}, {B115200, 115200}}) {
        termios mode{};
        tcgetattr(client, &mode);
        cfsetispeed(&mode, code);
        cfsetospeed(&mode, code);
        tcsetattr(client, TCSANOW, &mode);
        EXPECT_EQ(pty.ClientSpeed(), bitsPerSecond);
    }
    close(client);
}

}  // namespace
