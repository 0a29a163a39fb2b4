// The simulated radio's end of the pseudo-terminal, in-process.
#include "sim/pty_link.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

int OpenClient(const sim::PseudoTerminal& pty) { return open(pty.clientPath().c_str(), O_RDWR | O_NOCTTY); }

TEST(PseudoTerminal, CountsClientsThatComeAndGo) {
    sim::PseudoTerminal pty;
    std::string error;
    ASSERT_TRUE(pty.Open(error)) << error;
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

TEST(PseudoTerminal, ReportsTheSpeedTheClientSet) {
    sim::PseudoTerminal pty;
    std::string error;
    ASSERT_TRUE(pty.Open(error)) << error;
    int client = OpenClient(pty);
    ASSERT_GE(client, 0);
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
