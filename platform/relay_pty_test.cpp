// SPDX-License-Identifier: GPL-3.0-or-later
// The pseudo-terminal the port table makes for another program when the folder has
// no comN entry for the relay port.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/serial_termios.h"
#include "platform/test_temp_dir.h"

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// Plays both ends of a pseudo-terminal: TermiosSerialPorts makes it and links it as comN in the
// current folder, and OtherProgram opens that link as a second program would. Bytes sent at one
// end are awaited at the other for a second at most, so a broken line fails a test instead of
// hanging it. The tests cover an exchange, the removal of the link, a program that leaves and is
// followed by another, and which existing entries may be replaced.
std::string LinkTarget(const std::string& link) {
    char target[512];
    ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    return length < 0 ? std::string() : std::string(target, static_cast<std::size_t>(length));
}

// Looks at the entry itself with lstat, so a link whose target is gone still counts as existing.
bool Exists(const std::string& name) {
    struct stat s {};
    return lstat(name.c_str(), &s) == 0;
}

// The other program's end: it opens comN as it would a serial port.
class OtherProgram {
public:
    // O_NOCTTY keeps the terminal from becoming the test's controlling one; O_NONBLOCK lets
    // Received keep its time limit.
    explicit OtherProgram(const std::string& device) : fd_(open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
    ~OtherProgram() { Close(); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool Open() const { return fd_ >= 0; }
    void Close() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    void Send(const std::string& bytes) { ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // Gathers pieces until `want` bytes are in or a second has passed; it can return fewer, or
    // more when extra bytes came, and the caller's comparison shows either.
    std::string Received(std::size_t want) {
        std::string out;
        auto end = SteadyClock::now() + 1000ms;
        while (out.size() < want && SteadyClock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            char buffer[256];
            ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n > 0) out.append(buffer, static_cast<std::size_t>(n));
        }
        return out;
    }

private:
    int fd_;
};

class RelayPseudoTerminalTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.Ok()); }
    // Waits for at least `count` bytes but accepts only exactly that many, so stray bytes from an
    // earlier exchange fail the test.
    bool WaitForBytes(int port, int count) {
        auto end = SteadyClock::now() + 1000ms;
        while (ports_.PortBytesWaiting(port) < count && SteadyClock::now() < end) std::this_thread::sleep_for(5ms);
        return ports_.PortBytesWaiting(port) == count;
    }
    // One command from the program and the answer back, through port 5.
    void ExpectExchange(OtherProgram& program) {
        program.Send("FA;");
        ASSERT_TRUE(WaitForBytes(5, 3));
        EXPECT_EQ(ports_.PortRead(5, 255), "FA;");
        EXPECT_EQ(ports_.PortWrite(5, "FA014074000;"), 12);
        EXPECT_EQ(program.Received(12), "FA014074000;");
    }

    // Declared before ports_, so it is destroyed after it: the port table takes its links away
    // while the folder is still there.
    TempWorkingDir dir_;
    TermiosSerialPorts ports_;
};

TEST_F(RelayPseudoTerminalTest, OtherProgramTalksThroughComNAndTheLinkGoesWithTheSlot) {
    EXPECT_FALSE(ports_.PortHasFolderEntry(5));
    ASSERT_EQ(ports_.PortOpenPseudoTerminal(5), 1);
    const std::string target = LinkTarget("com5");
    ASSERT_EQ(target.rfind("/dev/pts/", 0), 0u) << target;
    EXPECT_TRUE(ports_.PortHasFolderEntry(5));
    ports_.PortSetReadTimeout(5, -1);
    ports_.PortSetFormat(5, 8, 0, 2);

    OtherProgram program("com5");
    ASSERT_TRUE(program.Open());
    ExpectExchange(program);

    EXPECT_EQ(ports_.PortOpenPseudoTerminal(5), 1);  // kept: the program stays connected
    EXPECT_EQ(LinkTarget("com5"), target);
    ExpectExchange(program);

    ports_.PortClose(5);
    EXPECT_FALSE(Exists("com5"));
    EXPECT_EQ(ports_.PortWrite(5, "FA;"), 0);
}

TEST_F(RelayPseudoTerminalTest, LinkIsRemovedWhenThePortTableEnds) {
    {
        TermiosSerialPorts panel;
        ASSERT_EQ(panel.PortOpenPseudoTerminal(9), 1);
        EXPECT_TRUE(Exists("com9"));
    }
    EXPECT_FALSE(Exists("com9"));
}

TEST_F(RelayPseudoTerminalTest, ProgramThatLeavesAndComesBackFindsTheRelayWorking) {
    ASSERT_EQ(ports_.PortOpenPseudoTerminal(5), 1);
    ports_.PortSetReadTimeout(5, -1);
    {
        OtherProgram first("com5");
        ASSERT_TRUE(first.Open());
        ExpectExchange(first);
        first.Send("ID");  // leaves half a command behind
    }
    std::this_thread::sleep_for(20ms);
    // Takes out the "ID" left behind; otherwise the next exchange would find 5 bytes waiting
    // instead of 3.
    ports_.PortRead(5, 255);
    EXPECT_EQ(ports_.PortBytesWaiting(5), 0);  // a hung-up line would report an error, not wait
    ports_.PortWrite(5, "ID0670;");            // an answer for the program that left
    OtherProgram second("com5");
    ASSERT_TRUE(second.Open());
    // Passes only if the 7 bytes written above do not reach the newcomer ahead of its own 12-byte
    // answer.
    ExpectExchange(second);
}

TEST_F(RelayPseudoTerminalTest, EntriesOfTheFolderAreNeverReplaced) {
    ASSERT_EQ(close(open("com5", O_CREAT | O_WRONLY, 0644)), 0);
    ASSERT_EQ(symlink("/dev/serial/by-id/usb-radio-if00", "com6"), 0);  // unplugged, but the user's
    for (int port : {5, 6}) {
        EXPECT_TRUE(ports_.PortHasFolderEntry(port)) << port;
        EXPECT_EQ(ports_.PortOpenPseudoTerminal(port), 0) << port;
    }
    struct stat s {};
    ASSERT_EQ(lstat("com5", &s), 0);
    EXPECT_TRUE(S_ISREG(s.st_mode));
    EXPECT_EQ(LinkTarget("com6"), "/dev/serial/by-id/usb-radio-if00");
}

TEST_F(RelayPseudoTerminalTest, LinkLeftByAKilledRunIsReplaced) {
    // Like com6 in the test above it leads nowhere, but its target lies under /dev/pts/, and it is
    // not counted as an entry.
    ASSERT_EQ(symlink("/dev/pts/987654", "COM7"), 0);
    EXPECT_FALSE(ports_.PortHasFolderEntry(7));
    ASSERT_EQ(ports_.PortOpenPseudoTerminal(7), 1);
    EXPECT_FALSE(Exists("COM7"));
    const std::string target = LinkTarget("com7");
    EXPECT_EQ(target.rfind("/dev/pts/", 0), 0u);
    EXPECT_NE(target, "/dev/pts/987654");
    OtherProgram program("com7");
    EXPECT_TRUE(program.Open());
}

}  // namespace
