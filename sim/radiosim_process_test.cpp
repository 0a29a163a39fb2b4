// SPDX-License-Identifier: GPL-3.0-or-later
// The real radiosim program, driven over its pseudo-terminal like a client would.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Each radiosim run here is a forked child in a temporary directory, with pipes on its standard
// input and output and a symlink named com3 that leads to its pseudo-terminal. A test builds a
// Radiosim, waits for the link, opens the port through it and compares the text that comes back
// with the exact answers expected. Control lines and their replies travel over the pipes, apart
// from the radio traffic. The Radiosim object owns process, pipes and directory, and its
// destructor ends and removes them, so a test that stops early at an ASSERT leaves nothing behind.
constexpr auto kPatience = 3s;  // far longer than any answer should take

// The condition is tried once more after the deadline, so something that came true during the last
// sleep still counts. It may run many times, and some callers pass one with side effects, such as
// reading from the port or sending a control line.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kPatience) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

// Reads what arrives on fd until it holds `answers` answers (";"s) or the wait runs out.
std::string ReadAnswers(int fd, int answers, std::chrono::milliseconds limit = kPatience) {
    // Whatever a read brings is kept, even beyond the expected number of semicolons, so a surplus
    // answer in the same read makes the caller's comparison fail. When time runs out the part
    // received so far is returned.
    std::string received;
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::count(received.begin(), received.end(), ';') < answers) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // A negative timeout would make poll wait without end, so the loop leaves before passing
        // one on.
        if (left.count() <= 0) break;
        pollfd waiting{fd, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the deadline check instead of ending the
        // wait.
        if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[256];
        ssize_t length = read(fd, buffer, sizeof buffer);
        if (length > 0) received.append(buffer, length);
    }
    return received;
}

// Returns a descriptor the caller must close, or -1. O_NOCTTY keeps the port from becoming the
// controlling terminal of the test, and O_NONBLOCK makes a write to a full line fail at once with
// EAGAIN instead of hanging.
int OpenPort(const fs::path& path) {
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    termios mode{};
    tcgetattr(fd, &mode);
    // Answers end in a semicolon, not a newline. Without raw mode the terminal would hold them
    // back waiting for a line end, and would echo them to the radio as if they were commands.
    cfmakeraw(&mode);
    tcsetattr(fd, TCSANOW, &mode);
    return fd;
}

std::string Ask(int fd, const std::string& commands, int answers = 1,
                std::chrono::milliseconds limit = kPatience) {
    // A partial write counts as a failure too; the returned text then shows up in the failed
    // comparison.
    if (write(fd, commands.data(), commands.size()) != static_cast<ssize_t>(commands.size())) return "write failed";
    return ReadAnswers(fd, answers, limit);
}

// For commands that must get no answer: a short wait, as the answer would come in milliseconds.
std::string AskExpectingSilence(int fd, const std::string& commands) { return Ask(fd, commands, 1, 300ms); }

// One radiosim run in a directory of its own, with pipes on its standard input and output.
class Radiosim {
public:
    // The directory belongs to this object from here on, even when the caller made it, and is
    // deleted with it. If a pipe cannot be made, pid_ stays -1 and Stop does nothing.
    explicit Radiosim(std::vector<std::string> options, fs::path dir = NewDirectory()) : dir_(std::move(dir)) {
        int input[2], output[2];
        if (pipe(input) != 0 || pipe(output) != 0) return;
        pid_ = fork();
        if (pid_ == 0) RunChild(options, input, output);
        // The parent gives up the child's ends. If it kept the write end of the output pipe,
        // ReadLine would get no end of file after the program has ended.
        close(input[0]);
        close(output[1]);
        stdin_ = input[1];
        stdout_ = output[0];
    }
    ~Radiosim() {
        // The process is killed and reaped before its directory is removed, so it cannot create
        // files there during the removal. After an earlier Stop this call has no effect.
        Stop(SIGKILL);
        for (int fd : {stdin_, stdout_})
            if (fd >= 0) close(fd);
        fs::remove_all(dir_);
    }

    static fs::path NewDirectory() {
        // mkdtemp writes the generated name into its argument, so this has to be an array that can
        // be changed, not a string literal.
        char pattern[] = "/tmp/radiosim_test_XXXXXX";
        return mkdtemp(pattern);
    }
    fs::path dir() const { return dir_; }
    fs::path link() const { return dir_ / "com3"; }
    pid_t pid() const { return pid_; }
    bool WaitForLink() const {
        // is_symlink looks at the link itself, so a link whose target is gone also satisfies this.
        // A test that puts such a link there beforehand has to wait for a new target instead.
        return WaitUntil([&] { return fs::is_symlink(link()); });
    }
    // Sends one control line on standard input and returns the reply line.
    std::string Control(const std::string& line) {
        std::string text = line + "\n";
        if (write(stdin_, text.data(), text.size()) < 0) return "write failed";
        return ReadLine();
    }
    // Reads byte by byte so that nothing after the newline is taken from the next reply. The 3000
    // ms apply to each byte, not to the line; on a timeout or end of file the text so far is
    // returned, which may be empty.
    std::string ReadLine() {
        std::string line;
        char c;
        pollfd waiting{stdout_, POLLIN, 0};
        while (poll(&waiting, 1, 3000) > 0 && read(stdout_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    // Sends the signal (0: none, just wait for the end) and returns the exit status, -1 when killed.
    int Stop(int signal) {
        // This guard matters: kill with pid -1 would signal every process the user may signal, and
        // with 0 the whole process group of the test.
        if (pid_ <= 0) return -1;
        kill(pid_, signal);
        int status = 0;
        // Waits without a limit, so signal 0 suits only a program that ends by itself.
        waitpid(pid_, &status, 0);
        // Once reaped, the pid may be given to another process; forgetting it keeps the destructor
        // from signalling that one.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // CPU time the process has used so far, in clock ticks.
    long CpuTicks() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        // The second field is the program name in parentheses and may itself hold blanks or
        // parentheses, so counting starts after the last one. Skipping ") " leads to field 3, and
        // fields 14 and 15 are user and system time.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        long user = 0, system = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) user = std::stol(field);
            if (i == 15) system = std::stol(field);
        }
        return user + system;
    }

private:
    // Runs in the forked child and must not return into the test code. It leaves through _exit,
    // which skips exit handlers and does not flush output buffers copied from the parent.
    [[noreturn]] void RunChild(const std::vector<std::string>& options, int input[2], int output[2]) {
        dup2(input[0], STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        // The originals must go after dup2. If the child kept the write end of its own input pipe,
        // it would see no end of file when the parent closes its end.
        for (int fd : {input[0], input[1], output[0], output[1]}) close(fd);
        // Relative names such as com3, radio.ctl and radio.log land in the test's own directory
        // because of this. Statuses 126 and 127 stay apart from the 0, 1 and 2 that the tests
        // expect of the program.
        if (chdir(dir_.c_str()) != 0) _exit(126);
        // The defaults come first and the test's options after them; the tests that pass their own
        // --delay count on the later value winning.
        std::vector<std::string> words = {RADIOSIM_BINARY, "--link", "com3", "--delay", "1"};
        words.insert(words.end(), options.begin(), options.end());
        std::vector<char*> argv;
        // argv only points into words, so words must not change any more after this loop.
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(RADIOSIM_BINARY, argv.data());
        _exit(127);
    }

    fs::path dir_;
    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
};

TEST(RadiosimProgram, AnswersAFrequencyQueryOverItsLink) {
    Radiosim radiosim({"--model", "670"});
    ASSERT_TRUE(radiosim.WaitForLink());
    int port = OpenPort(radiosim.link());
    ASSERT_GE(port, 0);
    EXPECT_EQ(Ask(port, "FA;"), "FA007074000;");
    // Setting a frequency brings no answer, so three commands give two answers.
    EXPECT_EQ(Ask(port, "FA014074000;FA;ID;", 2), "FA014074000;ID0670;");
    close(port);
}

// A slow line and a network hop: an answer of 12 bytes at 1200 bit/s takes 100 ms on
// the line, after the hop's 100 ms; two answers follow one another on the line.
TEST(RadiosimProgram, AnswersTakeTheirLengthAtTheLineSpeedAndTheHop) {
    Radiosim radiosim({"--speed", "1200", "--hop", "100"});
    ASSERT_TRUE(radiosim.WaitForLink());
    int port = OpenPort(radiosim.link());
    ASSERT_GE(port, 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Ask(port, "FA;"), "FA007074000;");
    // Only a lower bound is checked, as a busy machine can make the answer later but not earlier.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    const auto second = std::chrono::steady_clock::now();
    EXPECT_EQ(Ask(port, "FA;FB;", 2), "FA007074000;FB007074000;");
    // The hop counts once and the line time twice: 100 + 2 * 100 = 300 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - second, 300ms);
    close(port);
}

TEST(RadiosimProgram, SimulatesTheModelAskedFor) {
    Radiosim radiosim({"--model", "241"});
    ASSERT_TRUE(radiosim.WaitForLink());
    int port = OpenPort(radiosim.link());
    ASSERT_GE(port, 0);
    // This model answers with eight frequency digits, where the 670 gives nine.
    EXPECT_EQ(Ask(port, "ID;FA;", 2), "ID0241;FA07074000;");
    close(port);
}

TEST(RadiosimProgram, PlaysAnUnknownIdWithTheOtherDigitCountIgnoredQueriesAndSplit) {
    Radiosim radiosim({"--model", "4321", "--digits", "8", "--ignore", "GT0,VX", "--split"});
    ASSERT_TRUE(radiosim.WaitForLink());
    int port = OpenPort(radiosim.link());
    ASSERT_GE(port, 0);
    // Five queries but three answers: GT0 and VX are on the ignore list. FA has eight digits
    // because of --digits, and FT1 reports the split.
    EXPECT_EQ(Ask(port, "ID;GT0;VX;FA;FT;", 3), "ID4321;FA07074000;FT1;");
    close(port);
}

TEST(RadiosimProgram, ServesClientsOneAfterAnotherWithoutSpinning) {
    Radiosim radiosim({});
    ASSERT_TRUE(radiosim.WaitForLink());
    for (int round = 0; round < 3; ++round) {
        int port = OpenPort(radiosim.link());
        ASSERT_GE(port, 0);
        EXPECT_EQ(Ask(port, "ID;"), "ID0670;") << "round " << round;
        close(port);
    }
    // Measured after the last client has closed. On Linux a pseudo-terminal without a client keeps
    // reporting a hang-up to poll, which is where a simple loop would start to spin.
    long before = radiosim.CpuTicks();
    std::this_thread::sleep_for(1s);
    long used = radiosim.CpuTicks() - before;
    // With 100 ticks a second, fewer than 25 may be used in the second slept, a quarter of one
    // processor.
    EXPECT_LT(used, sysconf(_SC_CLK_TCK) / 4) << "an idle radio must sleep, not poll in a loop";
}

// The first client leaves before its answer is read: still on its way (long delay) or
// already waiting in the port (short delay). Neither may reach the next client.
struct LeftAnswerCase {
    // Text, because it is handed over as a command line option.
    const char* delayMs;
    std::chrono::milliseconds leaveAfter;
};

class AnswerToAClientThatLeft : public testing::TestWithParam<LeftAnswerCase> {};

TEST_P(AnswerToAClientThatLeft, IsNotHandedToTheNext) {
    Radiosim radiosim({"--delay", GetParam().delayMs});
    ASSERT_TRUE(radiosim.WaitForLink());
    int first = OpenPort(radiosim.link());
    ASSERT_GE(first, 0);
    ASSERT_EQ(write(first, "FA;", 3), 3);
    std::this_thread::sleep_for(GetParam().leaveAfter);
    close(first);
    // Longer than the 200 ms delay, so in the first case the answer falls due while no client has
    // the port open.
    std::this_thread::sleep_for(400ms);
    int second = OpenPort(radiosim.link());
    ASSERT_GE(second, 0);
    // The second client asks something else than the first, so a leftover FA answer would be
    // visible in the result.
    EXPECT_EQ(Ask(second, "ID;"), "ID0670;");
    close(second);
}

INSTANTIATE_TEST_SUITE_P(Delays, AnswerToAClientThatLeft,
                         testing::Values(LeftAnswerCase{"200", 0ms}, LeftAnswerCase{"1", 200ms}));

TEST(RadiosimProgram, AnswersWaitForTheConfiguredDelay) {
    Radiosim radiosim({"--delay", "500"});
    ASSERT_TRUE(radiosim.WaitForLink());
    int port = OpenPort(radiosim.link());
    ASSERT_GE(port, 0);
    ASSERT_EQ(write(port, "ID;", 3), 3);
    // Looks for 150 ms only, well inside the 500 ms delay; the next read then waits for the real
    // answer.
    EXPECT_EQ(ReadAnswers(port, 1, 150ms), "");
    EXPECT_EQ(ReadAnswers(port, 1), "ID0670;");
    close(port);
}

TEST(RadiosimProgram, ExclusiveModeOfAClientEndsWhenItCloses) {
    Radiosim radiosim({});
    ASSERT_TRUE(radiosim.WaitForLink());
    int port = OpenPort(radiosim.link());
    ASSERT_GE(port, 0);
    ASSERT_EQ(ioctl(port, TIOCEXCL), 0);
    close(port);
    // The exclusive flag belongs to the terminal and not to the descriptor, so it is polled until
    // it has been cleared after the close.
    bool released = WaitUntil([&] {
        int again = open(radiosim.link().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (again < 0) return false;
        // Starts as 1 so that a failing ioctl counts as still exclusive. The flag is asked for
        // because a privileged user can open the port in spite of it.
        int exclusive = 1;
        ioctl(again, TIOCGEXCL, &exclusive);
        close(again);
        return exclusive == 0;
    });
    EXPECT_TRUE(released) << "the next program could not open the port";
}

TEST(RadiosimProgram, ControlLinesOnStandardInputTurnTheKnob) {
    Radiosim radiosim({});
    ASSERT_TRUE(radiosim.WaitForLink());
    EXPECT_EQ(radiosim.Control("knob 100"), "ok");
    EXPECT_EQ(radiosim.Control("knob sideways"), "error: \"knob\" needs a whole number");
    int port = OpenPort(radiosim.link());
    ASSERT_GE(port, 0);
    // 7074000 + 100 Hz; the rejected control line has changed nothing.
    EXPECT_EQ(Ask(port, "FA;"), "FA007074100;");
    EXPECT_EQ(radiosim.Control("power off"), "ok");
    EXPECT_EQ(AskExpectingSilence(port, "FA;"), "");
    // PS1 switches on without an answer, and the frequency has survived the time switched off.
    EXPECT_EQ(Ask(port, "PS1;FA;"), "FA007074100;");
    close(port);
}

TEST(RadiosimProgram, ControlLinesThroughANamedPipe) {
    Radiosim radiosim({"--control", "radio.ctl", "--no-drift"});
    ASSERT_TRUE(radiosim.WaitForLink());
    ASSERT_TRUE(WaitUntil([&] { return fs::is_fifo(radiosim.dir() / "radio.ctl"); }));
    for (const char* line : {"smeter 150\n", "knob -74000\n"}) {
        // Opening a named pipe for writing blocks until the program has it open for reading.
        int pipe = open((radiosim.dir() / "radio.ctl").c_str(), O_WRONLY);
        ASSERT_GE(pipe, 0);
        ASSERT_GT(write(pipe, line, strlen(line)), 0);
        close(pipe);  // writers come and go; the pipe must keep working
        // The reply comes on standard output even though the line came through the pipe. Waiting
        // for it also makes sure the line has taken effect.
        EXPECT_EQ(radiosim.ReadLine(), "ok");
    }
    int port = OpenPort(radiosim.link());
    ASSERT_GE(port, 0);
    // 7074000 - 74000 = 7000000 Hz.
    EXPECT_EQ(Ask(port, "SM0;FA;", 2), "SM0150;FA007000000;");
    close(port);
}

TEST(RadiosimProgram, LogsEachCommandWithATimeStamp) {
    Radiosim radiosim({"--log", "radio.log"});
    ASSERT_TRUE(radiosim.WaitForLink());
    int port = OpenPort(radiosim.link());
    ASSERT_GE(port, 0);
    // AG0100 is answered by nothing, so the wait is for FA. Its answer shows that both commands
    // have been handled before the log is read.
    EXPECT_EQ(Ask(port, "AG0100;FA;"), "FA007074000;");
    close(port);
    std::ifstream log(radiosim.dir() / "radio.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    const std::string stamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )";
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(stamp + "AG0100;"))) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(stamp + "FA; -> FA007074000;"))) << lines[1];
}

TEST(RadiosimProgram, StartsSwitchedOffWhenAsked) {
    Radiosim radiosim({"--off"});
    ASSERT_TRUE(radiosim.WaitForLink());
    int port = OpenPort(radiosim.link());
    ASSERT_GE(port, 0);
    // The words "Power on" are not the PS1 command and must not wake the radio.
    EXPECT_EQ(AskExpectingSilence(port, "Power on;FA;"), "");
    EXPECT_EQ(Ask(port, "PS1;ID;"), "ID0670;");
    close(port);
}

class StopSignal : public testing::TestWithParam<int> {};

TEST_P(StopSignal, EndsCleanlyAndRemovesTheLink) {
    Radiosim radiosim({});
    ASSERT_TRUE(radiosim.WaitForLink());
    // Status 0 means that the program caught the signal and ended by itself; death by the signal
    // would give -1.
    EXPECT_EQ(radiosim.Stop(GetParam()), 0);
    // symlink_status does not follow the link. A plain exists would also be false for a link left
    // behind with its target gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(radiosim.link())));
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, testing::Values(SIGTERM, SIGINT));

TEST(RadiosimProgram, ReplacesAStaleLink) {
    fs::path dir = Radiosim::NewDirectory();
    fs::create_symlink("/dev/pts/nonexistent", dir / "com3");
    Radiosim radiosim({}, dir);
    // The link is there from the start, so the wait is for its target to change.
    ASSERT_TRUE(WaitUntil([&] { return fs::read_symlink(radiosim.link()) != "/dev/pts/nonexistent"; }));
    int port = OpenPort(radiosim.link());
    ASSERT_GE(port, 0);
    EXPECT_EQ(Ask(port, "ID;"), "ID0670;");
    close(port);
}

TEST(RadiosimProgram, RefusesToReplaceAFile) {
    fs::path dir = Radiosim::NewDirectory();
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the program starts.
    std::ofstream(dir / "com3") << "keep me";
    Radiosim radiosim({}, dir);
    // Sends no signal: the program has to give up by itself with status 1.
    EXPECT_EQ(radiosim.Stop(0), 1);
    std::ifstream kept(dir / "com3");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "keep me");
}

TEST(RadiosimProgram, HelpAndBadOptions) {
    std::string binary = RADIOSIM_BINARY;
    EXPECT_EQ(system((binary + " --help >/dev/null").c_str()), 0);
    // Fails for want of --link; the next two have a link but a model that is no number and an
    // unknown option. system returns a wait status, so the exit status has to be extracted.
    EXPECT_EQ(WEXITSTATUS(system((binary + " --model 670 2>/dev/null").c_str())), 2);
    EXPECT_EQ(WEXITSTATUS(system((binary + " --link x --model abc 2>/dev/null").c_str())), 2);
    EXPECT_EQ(WEXITSTATUS(system((binary + " --link x --frobnicate 2>/dev/null").c_str())), 2);
}

TEST(RadiosimProgram, LatencyDelaysAnswersWhileCommandsAreStillRead) {
    Radiosim radiosim({"--latency", "300"});
    ASSERT_TRUE(radiosim.WaitForLink());
    int port = OpenPort(radiosim.link());
    ASSERT_GE(port, 0);
    ASSERT_EQ(write(port, "ID;", 3), 3);
    std::this_thread::sleep_for(100ms);
    ASSERT_EQ(write(port, "AG0;", 4), 4);
    // ID was sent at 0 ms and AG0 at 100 ms, so the answers are due at 300 and 400 ms. This read
    // ends at about 250 ms and must find nothing.
    EXPECT_EQ(ReadAnswers(port, 1, 150ms), "");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadAnswers(port, 2), "ID0670;AG0080;");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);  // both answers 300 ms after their commands
    close(port);
}

TEST(RadiosimProgram, StopsReadingSoTheClientsWritesWaitUntilItReadsAgain) {
    Radiosim radiosim({});
    ASSERT_TRUE(radiosim.WaitForLink());
    int port = OpenPort(radiosim.link());
    ASSERT_GE(port, 0);
    // Waiting for the "ok" makes sure that reading has stopped before the write is tried.
    EXPECT_EQ(radiosim.Control("reading off"), "ok");
    ASSERT_EQ(write(port, "ID;", 3), -1);  // the line takes nothing
    EXPECT_EQ(errno, EAGAIN);
    pollfd writable{port, POLLOUT, 0};
    // 0 means that the port did not become writable in 300 ms.
    EXPECT_EQ(poll(&writable, 1, 300), 0);
    EXPECT_EQ(radiosim.Control("reading on"), "ok");
    // The refused write left nothing on the line, so exactly one answer comes.
    EXPECT_EQ(Ask(port, "ID;"), "ID0670;");
    close(port);
}

TEST(RadiosimProgram, ReopensItsPortAtTheSameLinkHangingUpTheOldClient) {
    Radiosim radiosim({});
    ASSERT_TRUE(radiosim.WaitForLink());
    const fs::path before = fs::read_symlink(radiosim.link());
    int port = OpenPort(radiosim.link());
    ASSERT_GE(port, 0);
    EXPECT_EQ(Ask(port, "ID;"), "ID0670;");
    EXPECT_EQ(radiosim.Control("reopen"), "ok");
    pollfd hungUp{port, POLLIN, 0};
    // poll reports a hang-up even though only POLLIN was asked for.
    ASSERT_EQ(poll(&hungUp, 1, 1000), 1);
    EXPECT_TRUE(hungUp.revents & POLLHUP);
    close(port);
    // The link keeps its name but leads to a different terminal, so a client has to open it again.
    EXPECT_NE(fs::read_symlink(radiosim.link()), before);
    port = OpenPort(radiosim.link());
    ASSERT_GE(port, 0);
    EXPECT_EQ(Ask(port, "ID;"), "ID0670;");
    close(port);
}

TEST(RadiosimProgram, SendsGarbageWhenAsked) {
    Radiosim radiosim({});
    ASSERT_TRUE(radiosim.WaitForLink());
    int port = OpenPort(radiosim.link());
    ASSERT_GE(port, 0);
    // rfind with position 0 tests for a prefix.
    ASSERT_TRUE(WaitUntil([&] { return radiosim.Control("status").rfind("model", 0) == 0; }));
    EXPECT_EQ(radiosim.Control("garbage 0"), "error: \"garbage\" needs a count of 1-4096");
    EXPECT_EQ(radiosim.Control("garbage 200"), "ok");
    std::string received;
    // Each try adds what has arrived. The buffer is larger than the 200 bytes expected, so surplus
    // bytes can show in the size check below.
    WaitUntil([&] {
        char buffer[512];
        ssize_t n = read(port, buffer, sizeof buffer);
        if (n > 0) received.append(buffer, n);
        return received.size() >= 200;
    });
    EXPECT_EQ(received.size(), 200u);
    EXPECT_EQ(Ask(port, "ID;"), "ID0670;");  // and answers as before
    close(port);
}

}  // namespace

namespace {

// Reading the settings first keeps the raw mode from OpenPort. A pseudo-terminal carries bytes at
// the same pace whatever speed is set; the value is only stored, where the other side can look at
// it.
void SetSpeed(int fd, speed_t speed) {
    termios mode{};
    tcgetattr(fd, &mode);
    cfsetispeed(&mode, speed);
    cfsetospeed(&mode, speed);
    tcsetattr(fd, TCSANOW, &mode);
}

// Only at its own speed does the radio understand; the speed is looked at for
// every command, so a client that changes it without reopening is heard at once.
TEST(RadiosimProgram, AnswersOnlyAtItsLineSpeedAndSendsNoiseOtherwise) {
    Radiosim radiosim({"--baud", "38400"});
    ASSERT_TRUE(radiosim.WaitForLink());
    int port = OpenPort(radiosim.link());
    ASSERT_GE(port, 0);
    for (speed_t wrong : {B115200, B57600, B9600}) {
        SetSpeed(port, wrong);
        // The noise must hold no semicolon, so this collects for the full 300 ms.
        std::string noise = AskExpectingSilence(port, "FA;");
        EXPECT_FALSE(noise.empty()) << "a radio at another speed still sends something";
        EXPECT_EQ(noise.find("FA"), std::string::npos);
        EXPECT_EQ(noise.find(';'), std::string::npos);
    }
    SetSpeed(port, B38400);
    EXPECT_EQ(Ask(port, "FA;"), "FA007074000;");
    close(port);
}

}  // namespace
