// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial_termios.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>

#include "platform/test_temp_dir.h"

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// A pseudo-terminal whose slave stands in for the radio's serial device.
class PtyPair {
public:
    PtyPair() {
        int slave = -1;
        char name[256] = {};
        if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) return;
        slaveName_ = name;
        close(slave);  // only the port table opens the device side
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair() { CloseMaster(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& SlaveName() const { return slaveName_; }
    int Master() const { return master_; }
    void Send(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // What the device side has written, collected for up to `wait`.
    std::string Received(std::size_t want, std::chrono::milliseconds wait = 1000ms) {
        std::string out;
        auto end = SteadyClock::now() + wait;
        while (out.size() < want && SteadyClock::now() < end) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            char buffer[256];
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n > 0) out.append(buffer, static_cast<std::size_t>(n));
        }
        return out;
    }
    void CloseMaster() {
        if (master_ >= 0) close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    std::string slaveName_;
};

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

template <typename F>
std::chrono::milliseconds TimeOf(F&& action) {
    auto start = SteadyClock::now();
    action();
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start);
}

class TermiosSerialTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.Ok());
        ASSERT_FALSE(pty_.SlaveName().empty());
        ASSERT_EQ(symlink(pty_.SlaveName().c_str(), "com3"), 0);
    }
    termios SettingsOf(int port) {
        termios tio{};
        EXPECT_EQ(tcgetattr(ports_.DescriptorOf(port), &tio), 0);
        return tio;
    }
    // Waits until the driver reports `count` bytes waiting on `port`.
    bool WaitForBytes(int port, int count) {
        auto end = SteadyClock::now() + 1000ms;
        while (ports_.PortBytesWaiting(port) < count && SteadyClock::now() < end) std::this_thread::sleep_for(5ms);
        return ports_.PortBytesWaiting(port) == count;
    }

    TempWorkingDir dir_;
    PtyPair pty_;
    TermiosSerialPorts ports_;
};

TEST_F(TermiosSerialTest, PortThreeOpensTheComLinkRawAtTheSpeedAndCarriesBytesBothWays) {
    ASSERT_EQ(ports_.PortOpen(3, 38400), 1);
    termios tio = SettingsOf(3);
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B38400));
    EXPECT_EQ(cfgetispeed(&tio), speed_t(B38400));
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL), tcflag_t(0));
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), tcflag_t(0));
    EXPECT_EQ(tio.c_oflag & OPOST, tcflag_t(0));
    EXPECT_EQ(tio.c_cc[VMIN], 0);
    EXPECT_EQ(tio.c_cc[VTIME], 0);

    EXPECT_EQ(ports_.PortWrite(3, "FA;"), 3);
    EXPECT_EQ(pty_.Received(3), "FA;");
    pty_.Send("FA014074000;\r\n");
    EXPECT_EQ(ports_.PortRead(3, 14), "FA014074000;\r\n");  // no translation of CR or LF
}

// The next program (or a terminal emulator) finds the line as it was before keldar.
TEST_F(TermiosSerialTest, ClosingPutsTheLineSettingsBack) {
    int slave = open(pty_.SlaveName().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios before{};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    ASSERT_TRUE(before.c_lflag & ECHO);  // a fresh pseudo-terminal echoes, as a terminal does
    ASSERT_EQ(ports_.PortOpen(3, 38400), 1);
    EXPECT_FALSE(SettingsOf(3).c_lflag & ECHO);
    ports_.PortClose(3);
    termios after{};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    close(slave);
}

// The terminal keldar runs in is never taken for the radio: in a child with the
// pseudo-terminal as its controlling terminal, com3 to it and to /dev/tty are refused
// and the terminal keeps its echo.
TEST_F(TermiosSerialTest, TheOperatorsOwnTerminalIsRefused) {
    EXPECT_EXIT(
        {
            setsid();
            int own = open(pty_.SlaveName().c_str(), O_RDWR);  // becomes the controlling terminal
            TermiosSerialPorts ports;
            bool refused = own >= 0 && ports.PortOpen(3, 38400) == 0 &&
                           ports.OpenFailure(3).find("a terminal you type in") != std::string::npos;
            unlink("com3");
            refused = refused && symlink("/dev/tty", "com3") == 0 && ports.PortOpen(3, 38400) == 0 &&
                      ports.OpenFailure(3).find("a terminal you type in") != std::string::npos;
            termios tio{};
            std::exit(refused && tcgetattr(own, &tio) == 0 && (tio.c_lflag & ECHO) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A terminal window of another session is no radio either, while the same kind of
// pseudo-terminal made for a radio (belonging to no session) opens.
TEST_F(TermiosSerialTest, ATerminalOfAnotherSessionIsRefused) {
    ASSERT_EQ(ports_.PortOpen(3, 38400), 1);
    ports_.PortClose(3);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t session = fork();
    ASSERT_GE(session, 0);
    if (session == 0) {
        setsid();
        int own = open(pty_.SlaveName().c_str(), O_RDWR);  // its controlling terminal
        (void)!write(ready[1], own >= 0 ? "y" : "n", 1);
        pause();
        _exit(0);
    }
    char made = 0;
    ASSERT_EQ(read(ready[0], &made, 1), 1);
    EXPECT_EQ(made, 'y');
    EXPECT_EQ(ports_.PortOpen(3, 38400), 0);
    EXPECT_NE(ports_.OpenFailure(3).find("a terminal you type in"), std::string::npos) << ports_.OpenFailure(3);
    kill(session, SIGKILL);
    waitpid(session, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
}

TEST_F(TermiosSerialTest, ComLinkIsFoundInAnyLetterCase) {
    for (const char* link : {"COM7", "Com12", "cOm200"}) {
        ASSERT_EQ(symlink(pty_.SlaveName().c_str(), link), 0) << link;
        int port = std::stoi(std::string(link).substr(3));
        EXPECT_EQ(ports_.PortOpen(port, 9600), 1) << link;
        EXPECT_EQ(ports_.PortWrite(port, "ID;"), 3) << link;
        EXPECT_EQ(pty_.Received(3), "ID;") << link;
        ports_.PortClose(port);
    }
}

TEST_F(TermiosSerialTest, NumbersOutsideTheTableAndUnknownSpeedsOpenNothing) {
    for (int port : {0, 257, -1, 100000}) {
        EXPECT_EQ(ports_.PortOpen(port, 38400), 0) << port;
        EXPECT_EQ(ports_.PortWrite(port, "FA;"), 0) << port;
        EXPECT_EQ(ports_.PortRead(port, 10), "") << port;
        EXPECT_EQ(ports_.PortBytesWaiting(port), 0) << port;
        ports_.PortSetFormat(port, 8, 0, 2);
        ports_.PortSetReadTimeout(port, -1);
        ports_.PortClose(port);
    }
    EXPECT_EQ(ports_.PortOpen(97, 38400), 0);  // beyond the fixed devices, no link
    EXPECT_EQ(ports_.PortOpen(3, 12345), 0);
    EXPECT_EQ(ports_.DescriptorOf(3), -1);
}

TEST_F(TermiosSerialTest, SecondOpenOfAnOpenDeviceFailsUntilItIsClosed) {
    ASSERT_EQ(symlink(pty_.SlaveName().c_str(), "com4"), 0);
    ASSERT_EQ(ports_.PortOpen(3, 38400), 1);
    int first = ports_.DescriptorOf(3);

    TermiosSerialPorts otherProgram;
    EXPECT_EQ(otherProgram.PortOpen(3, 38400), 0);
    EXPECT_EQ(ports_.PortOpen(4, 38400), 0);  // same device under another number
    EXPECT_EQ(ports_.PortOpen(3, 38400), 0);  // and again under its own
    EXPECT_EQ(ports_.DescriptorOf(3), first);
    EXPECT_EQ(ports_.PortWrite(3, "A"), 1);   // the slot still works

    ports_.PortClose(3);
    EXPECT_EQ(otherProgram.PortOpen(3, 38400), 1);
}

TEST_F(TermiosSerialTest, AFailedOpenSaysWhichDeviceAndWhy) {
    ASSERT_EQ(symlink("/dev/keldar-no-such-device", "com5"), 0);
    EXPECT_EQ(ports_.PortOpen(5, 38400), 0);
    EXPECT_EQ(ports_.OpenFailure(5), "cannot open com5 (a link to /dev/keldar-no-such-device): No such file or directory");
    EXPECT_EQ(ports_.OpenFault(5), PortFault::Missing);
    EXPECT_EQ(ports_.PortOpen(97, 38400), 0);
    EXPECT_EQ(ports_.OpenFailure(97), "no device: make a link com97 in this folder to it");
    EXPECT_EQ(ports_.OpenFault(97), PortFault::Missing);
    EXPECT_EQ(ports_.PortOpen(3, 12345), 0);
    EXPECT_EQ(ports_.OpenFailure(3), "cannot use 12345 bit/s, a speed serial lines do not have");
    EXPECT_EQ(ports_.OpenFault(3), PortFault::Other);

    ASSERT_EQ(ports_.PortOpen(3, 38400), 1);
    EXPECT_EQ(ports_.OpenFailure(3), "");
    EXPECT_EQ(ports_.OpenFault(3), PortFault::None);
    TermiosSerialPorts otherProgram;
    EXPECT_EQ(otherProgram.PortOpen(3, 38400), 0);
    EXPECT_EQ(otherProgram.OpenFailure(3), "cannot open com3 (a link to " + pty_.SlaveName() + "): in use by another program");
    EXPECT_EQ(otherProgram.OpenFault(3), PortFault::InUse);
}

TEST(OpenFailureTextTest, EachErrorHasTheKindTheOperatorIsTold) {
    struct Case { int error; PortFault fault; };
    for (Case c : {Case{ENOENT, PortFault::Missing}, Case{ENODEV, PortFault::Missing}, Case{ENXIO, PortFault::Missing},
                   Case{EACCES, PortFault::NoPermission}, Case{EPERM, PortFault::NoPermission},
                   Case{EBUSY, PortFault::InUse}, Case{EIO, PortFault::Other}})
        EXPECT_EQ(FaultOfError(c.error), c.fault) << c.error;
}

// Another program, `sleep`, holding `path` open (and locked when `lock`) until
// the object goes; `keep` is the only other descriptor it keeps of ours.
class HolderProcess {
public:
    HolderProcess(const std::string& path, bool lock, int keep = -1) {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            for (int fd = 3; fd < 256; ++fd)
                if (fd != keep && fd != ready[1]) close(fd);
            if (!path.empty()) {
                int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
                if (fd < 0 || (lock && flock(fd, LOCK_EX | LOCK_NB) != 0)) _exit(1);
            }
            execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
            _exit(1);
        }
        close(ready[1]);
        char byte;
        while (read(ready[0], &byte, 1) > 0) {
        }  // the end of the pipe closes at exec: from then on the name is "sleep"
        close(ready[0]);
    }
    ~HolderProcess() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// Root passes TIOCEXCL, so the device's lock and the look at who has it open are
// what keep a second program off the radio.
TEST_F(TermiosSerialTest, ADeviceAnotherProgramHasOpenIsRefusedAndTheProgramNamed) {
    struct Case {
        const char* what;
        bool lock;
    };
    for (const Case& c : {Case{"locked", true}, Case{"open without a lock, as rigctld has it", false}}) {
        SCOPED_TRACE(c.what);
        HolderProcess holder(pty_.SlaveName(), c.lock);
        ASSERT_GT(holder.pid(), 0);
        EXPECT_EQ(ports_.PortOpen(3, 38400), 0);
        EXPECT_EQ(ports_.OpenFailure(3), "cannot open com3 (a link to " + pty_.SlaveName() +
                                             "): in use by sleep (pid " + std::to_string(holder.pid()) + ")");
    }
    EXPECT_EQ(ports_.PortOpen(3, 38400), 1);  // once they are gone
}

TEST_F(TermiosSerialTest, TheProgramServingAPseudoTerminalIsNotASecondUser) {
    HolderProcess server("", false, pty_.Master());
    ASSERT_GT(server.pid(), 0);
    EXPECT_EQ(ports_.PortOpen(3, 38400), 1);
}

TEST(OpenFailureTextTest, APermissionErrorNamesTheDialoutGroup) {
    EXPECT_EQ(OpenFailureText("/dev/ttyUSB0", EACCES),
              "cannot open /dev/ttyUSB0: Permission denied; your user needs to be in the dialout group "
              "(sudo adduser $USER dialout, then log in again)");
    EXPECT_EQ(OpenFailureText("/dev/ttyS0", EIO), "cannot open /dev/ttyS0: Input/output error");
}

TEST_F(TermiosSerialTest, AfterCloseEveryOperationReturnsZero) {
    // Raw before the open, as a radio's line is: the close puts these settings back,
    // and a terminal's echo would answer the bytes sent below.
    int slave = open(pty_.SlaveName().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios raw{};
    ASSERT_EQ(tcgetattr(slave, &raw), 0);
    cfmakeraw(&raw);
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
    close(slave);
    ASSERT_EQ(ports_.PortOpen(3, 38400), 1);
    ports_.PortClose(3);
    pty_.Send("FA014074000;");
    EXPECT_EQ(ports_.PortWrite(3, "FA;"), 0);
    EXPECT_EQ(ports_.PortBytesWaiting(3), 0);
    EXPECT_EQ(ports_.PortRead(3, 255), "");
    EXPECT_EQ(ports_.DescriptorOf(3), -1);
    ports_.PortClose(3);  // an empty slot is left alone
    EXPECT_EQ(pty_.Received(1, 100ms), "");
}

TEST_F(TermiosSerialTest, NoWaitReadReturnsAtOnceWithWhatIsThere) {
    ASSERT_EQ(ports_.PortOpen(3, 38400), 1);
    ports_.PortSetReadTimeout(3, -1);
    std::string got = "x";
    EXPECT_LT(TimeOf([&] { got = ports_.PortRead(3, 255); }), 50ms);
    EXPECT_EQ(got, "");

    pty_.Send("MD02;");
    ASSERT_TRUE(WaitForBytes(3, 5));
    EXPECT_LT(TimeOf([&] { got = ports_.PortRead(3, 255); }), 50ms);
    EXPECT_EQ(got, "MD02;");
    EXPECT_EQ(ports_.PortRead(3, 3), "");
}

TEST_F(TermiosSerialTest, OpenTimeoutsWaitNoLongerThanTheyShould) {
    ASSERT_EQ(ports_.PortOpen(3, 38400), 1);
    std::string got;

    // Nothing arrives: 5 ms per requested byte in all.
    auto silent = TimeOf([&] { got = ports_.PortRead(3, 255); });
    EXPECT_EQ(got, "");
    EXPECT_GE(silent, 1200ms);
    EXPECT_LE(silent, 1700ms);
    EXPECT_LE(TimeOf([&] { got = ports_.PortRead(3, 10); }), 300ms);

    // The full count returns without waiting.
    pty_.Send("FA014074000;");
    ASSERT_TRUE(WaitForBytes(3, 12));
    EXPECT_LT(TimeOf([&] { got = ports_.PortRead(3, 12); }), 100ms);
    EXPECT_EQ(got, "FA014074000;");

    // An answer shorter than asked for: 1000 ms after its last byte.
    pty_.Send("ID0570;");
    ASSERT_TRUE(WaitForBytes(3, 7));
    auto afterAnswer = TimeOf([&] { got = ports_.PortRead(3, 255); });
    EXPECT_EQ(got, "ID0570;");
    EXPECT_GE(afterAnswer, 900ms);
    EXPECT_LE(afterAnswer, 1500ms);
}

TEST_F(TermiosSerialTest, TrickleOfBytesIsCutOffByTheTotalAllowance) {
    ASSERT_EQ(ports_.PortOpen(3, 38400), 1);
    std::thread radio([&] {
        for (int i = 0; i < 8; ++i) {
            pty_.Send("x");
            std::this_thread::sleep_for(300ms);
        }
    });
    std::string got;
    auto took = TimeOf([&] { got = ports_.PortRead(3, 255); });
    radio.join();
    EXPECT_LE(took, 1700ms);  // 255 x 5 ms, although no gap reached 1000 ms
    EXPECT_GE(got.size(), 3u);
    EXPECT_LE(got.size(), 6u);
}

// A pseudo-terminal keeps 8 data bits without parity whatever it is told, so the
// open port shows the stop bits; the other fields are checked on SetLineFormat.
TEST_F(TermiosSerialTest, FormatStopBitCountOneGivesOneStopBitAnyOtherTwo) {
    ASSERT_EQ(ports_.PortOpen(3, 38400), 1);
    for (auto [stopBits, two] : {std::pair{2, true}, {1, false}, {0, true}, {1, false}, {3, true}}) {
        ports_.PortSetFormat(3, 8, 0, stopBits);
        termios tio = SettingsOf(3);
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, two) << stopBits;
        EXPECT_EQ(cfgetospeed(&tio), speed_t(B38400)) << stopBits;
    }
    ports_.PortSetFormat(3, 9, 0, 1);  // a size no line has: nothing changes
    EXPECT_NE(SettingsOf(3).c_cflag & CSTOPB, tcflag_t(0));
}

TEST(SetLineFormatTest, DataBitsParityAndStopBits) {
    struct Case {
        int dataBits, parity, stopBits;
        tcflag_t flags;
    };
    const Case cases[] = {
        {8, 0, 1, CS8},
        {8, 0, 2, CS8 | CSTOPB},
        {7, 1, 1, CS7 | PARENB | PARODD},
        {7, 2, 2, CS7 | PARENB | CSTOPB},
        {6, 3, 1, CS6 | PARENB | CMSPAR | PARODD},
        {5, 4, 1, CS5 | PARENB | CMSPAR},
    };
    const tcflag_t fields = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;
    for (const Case& c : cases) {
        termios tio{};
        tio.c_cflag = CLOCAL | CREAD | fields;  // everything set before: all must be replaced
        ASSERT_TRUE(SetLineFormat(tio, c.dataBits, c.parity, c.stopBits));
        EXPECT_EQ(tio.c_cflag & fields, c.flags) << c.dataBits << "/" << c.parity << "/" << c.stopBits;
        EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
    }
    for (auto [dataBits, parity] : {std::pair{4, 0}, {9, 0}, {8, 5}, {8, -1}}) {
        termios tio{};
        tio.c_cflag = CS8 | CSTOPB;
        EXPECT_FALSE(SetLineFormat(tio, dataBits, parity, 1));
        EXPECT_EQ(tio.c_cflag, tcflag_t(CS8 | CSTOPB));
    }
}

TEST_F(TermiosSerialTest, BytesWaitingCountsWhatArrived) {
    ASSERT_EQ(ports_.PortOpen(3, 38400), 1);
    EXPECT_EQ(ports_.PortBytesWaiting(3), 0);
    pty_.Send("SM0123;");
    EXPECT_TRUE(WaitForBytes(3, 7));
    EXPECT_EQ(ports_.PortRead(3, 3), "SM0");
    EXPECT_EQ(ports_.PortBytesWaiting(3), 4);
}

TEST_F(TermiosSerialTest, HangUpOfTheOtherSideMakesNoOperationBlockOrSpin) {
    ASSERT_EQ(ports_.PortOpen(3, 38400), 1);
    pty_.CloseMaster();
    double cpuBefore = CpuSeconds();
    auto took = TimeOf([&] {
        EXPECT_EQ(ports_.PortRead(3, 255), "");
        EXPECT_EQ(ports_.PortWrite(3, std::string(100000, 'x')), 0);
        EXPECT_EQ(ports_.PortBytesWaiting(3), 0);
        ports_.PortSetReadTimeout(3, -1);
        EXPECT_EQ(ports_.PortRead(3, 255), "");
        ports_.PortSetReadTimeout(3, 0);
        EXPECT_EQ(ports_.PortRead(3, 255), "");
    });
    EXPECT_LT(took, 300ms);
    EXPECT_LT(CpuSeconds() - cpuBefore, 0.2);
}

TEST_F(TermiosSerialTest, HangUpDuringAWaitingReadEndsIt) {
    ASSERT_EQ(ports_.PortOpen(3, 38400), 1);
    std::thread radio([&] {
        std::this_thread::sleep_for(200ms);
        pty_.CloseMaster();
    });
    double cpuBefore = CpuSeconds();
    std::string got = "x";
    auto took = TimeOf([&] { got = ports_.PortRead(3, 255); });
    radio.join();
    EXPECT_EQ(got, "");
    EXPECT_GE(took, 150ms);
    EXPECT_LT(took, 800ms);
    EXPECT_LT(CpuSeconds() - cpuBefore, 0.2);
}

TEST_F(TermiosSerialTest, HangUpDuringAWriteTheOtherSideDoesNotTakeEndsIt) {
    ASSERT_EQ(ports_.PortOpen(3, 38400), 1);
    std::thread radio([&] {
        std::this_thread::sleep_for(200ms);
        pty_.CloseMaster();
    });
    const std::string flood(4 << 20, 'x');  // far more than a terminal buffers
    int written = -1;
    auto took = TimeOf([&] { written = ports_.PortWrite(3, flood); });
    radio.join();
    EXPECT_GT(written, 0);
    EXPECT_LT(written, int(flood.size()));
    EXPECT_LT(took, 800ms);
}

TEST_F(TermiosSerialTest, WriteTheOtherSideStopsTakingEndsByItsDeadlineAndLosesTheLine) {
    int held = open(pty_.SlaveName().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(held, 0);
    ASSERT_EQ(ports_.PortOpen(3, 38400), 1);
    ASSERT_EQ(tcflow(held, TCOOFF), 0);  // the line takes no more bytes, as a full buffer would
    EXPECT_FALSE(ports_.PortLost(3));
    const std::string command(100, 'x');
    double cpuBefore = CpuSeconds();
    int written = -1;
    auto took = TimeOf([&] { written = ports_.PortWrite(3, command); });
    EXPECT_EQ(written, 0);
    EXPECT_GE(took, 1400ms);  // 1000 ms and 5 ms for each of the 100 bytes
    EXPECT_LT(took, 2000ms);
    EXPECT_LT(CpuSeconds() - cpuBefore, 0.2);
    EXPECT_TRUE(ports_.PortLost(3));
    EXPECT_EQ(ports_.PortWrite(3, "FA;"), 0);  // a lost line takes nothing until reopened
    tcflow(held, TCOON);
    close(held);
}

TEST_F(TermiosSerialTest, HangUpOfTheOtherSideIsALostLine) {
    ASSERT_EQ(ports_.PortOpen(3, 38400), 1);
    EXPECT_FALSE(ports_.PortLost(3));
    EXPECT_FALSE(ports_.PortWaitForInput(3, 0));
    pty_.CloseMaster();
    auto took = TimeOf([&] { EXPECT_FALSE(ports_.PortWaitForInput(3, 1000)); });
    EXPECT_LT(took, 200ms);
    EXPECT_TRUE(ports_.PortLost(3));
    ports_.PortClose(3);
    EXPECT_FALSE(ports_.PortLost(3));
}

// A link left behind into /dev/pts/ leads, once the number is handed out again, to
// someone else's pseudo-terminal: it is not reopened until it is made anew.
TEST_F(TermiosSerialTest, ALinkWhosePseudoTerminalHungUpIsOpenedAgainOnlyOnceMadeAnew) {
    ASSERT_EQ(ports_.PortOpen(3, 38400), 1);
    pty_.CloseMaster();
    EXPECT_FALSE(ports_.PortWaitForInput(3, 1000));
    ASSERT_TRUE(ports_.PortLost(3));
    ports_.PortClose(3);

    PtyPair stranger;  // the kernel hands out the lowest free number, often the same one
    ASSERT_FALSE(stranger.SlaveName().empty());
    EXPECT_EQ(ports_.PortOpen(3, 38400), 0);
    EXPECT_EQ(ports_.OpenFailure(3), "com3 (a link to " + pty_.SlaveName() +
                                         ") led to a pseudo-terminal that has gone; waiting for a new link");

    // A new link, renamed over the old one as radiosim and socat make theirs.
    ASSERT_EQ(symlink(stranger.SlaveName().c_str(), "com3.new"), 0);
    ASSERT_EQ(rename("com3.new", "com3"), 0);
    EXPECT_EQ(ports_.PortOpen(3, 38400), 1);
}

TEST_F(TermiosSerialTest, NameThatNoLongerLeadsToTheDeviceIsALostLine) {
    ASSERT_EQ(ports_.PortOpen(3, 38400), 1);
    PtyPair other;
    ASSERT_EQ(unlink("com3"), 0);
    EXPECT_TRUE(ports_.PortLost(3));  // unplugged: the name is gone
    ports_.PortClose(3);
    ASSERT_EQ(symlink(pty_.SlaveName().c_str(), "com3"), 0);
    ASSERT_EQ(ports_.PortOpen(3, 38400), 1);
    EXPECT_FALSE(ports_.PortLost(3));
    ASSERT_EQ(unlink("com3"), 0);
    ASSERT_EQ(symlink(other.SlaveName().c_str(), "com3"), 0);
    EXPECT_FALSE(ports_.PortLost(3));  // the name is looked at no more than once a second
    std::this_thread::sleep_for(std::chrono::milliseconds(TermiosSerialPorts::kMsBetweenLineChecks + 50));
    EXPECT_TRUE(ports_.PortLost(3));  // the name now leads to another device
}

TEST_F(TermiosSerialTest, WaitForInputReturnsWhenBytesArriveOrTheTimeIsUp) {
    ASSERT_EQ(ports_.PortOpen(3, 38400), 1);
    ports_.PortSetReadTimeout(3, -1);
    bool arrived = true;
    auto took = TimeOf([&] { arrived = ports_.PortWaitForInput(3, 100); });
    EXPECT_FALSE(arrived);
    EXPECT_GE(took, 90ms);
    EXPECT_LT(took, 500ms);
    std::thread radio([&] {
        std::this_thread::sleep_for(100ms);
        pty_.Send("ID0670;");
    });
    took = TimeOf([&] { arrived = ports_.PortWaitForInput(3, 2000); });
    radio.join();
    EXPECT_TRUE(arrived);
    EXPECT_LT(took, 1000ms);
    EXPECT_FALSE(ports_.PortLost(3));
}

}  // namespace
