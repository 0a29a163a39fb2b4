// SPDX-License-Identifier: GPL-3.0-or-later
// The console panel on a pseudo-terminal: keys in, answers and the status line out.
#include "platform/screen_console.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/keldar_options.h"

namespace {

// A pseudo-terminal pair in the usual line-by-line, echoing mode.
class Pty {
public:
    Pty() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        client_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        termios usual{};
        tcgetattr(client_, &usual);
        usual.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
        usual.c_iflag |= ICRNL | IXON;
        tcsetattr(client_, TCSANOW, &usual);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~Pty() {
        if (client_ >= 0) close(client_);
        if (master_ >= 0) close(master_);
    }
    bool Ok() const { return master_ >= 0 && client_ >= 0; }
    int client() const { return client_; }
    void Type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), (ssize_t)bytes.size()); }
    std::string Shown() {
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }
    std::string Settings() const {
        termios now{};
        tcgetattr(client_, &now);
        return std::string(reinterpret_cast<const char*>(&now), sizeof now);
    }

private:
    int master_ = -1;
    int client_ = -1;
};

// The next key-down within a second, or 0.
int NextKeyDown(ConsoleScreen& screen) {
    for (int i = 0; i < 20; ++i) {
        const WindowEvent event = screen.WaitEvent(50);
        if (event.kind == EventKind::KeyDown) return event.key;
    }
    return 0;
}

TEST(ConsoleScreen, KeysArriveAsPressAndReleaseAndTheTerminalComesBackAsItWas) {
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    const std::string before = pty.Settings();
    {
        ConsoleScreen screen(pty.client(), pty.client());
        ASSERT_TRUE(screen.ReadsKeys());
        EXPECT_NE(pty.Settings(), before);
        pty.Type("f");
        EXPECT_EQ(screen.WaitEvent(1000).kind, EventKind::KeyDown);
        const WindowEvent release = screen.WaitEvent(1000);
        EXPECT_EQ(release.kind, EventKind::KeyUp);
        EXPECT_EQ(release.key, 'F');
        pty.Type("\x1b[15~");  // F5, in one read
        EXPECT_EQ(NextKeyDown(screen), vk::F1 + 4);
        pty.Type("\x1b");  // Escape alone: its wait runs out inside WaitEvent
        EXPECT_EQ(NextKeyDown(screen), vk::Escape);
        pty.Type("\r");  // CR is Enter, not turned into a line feed
        EXPECT_EQ(NextKeyDown(screen), vk::Enter);
        pty.Type(std::string(1, '\0'));
        EXPECT_EQ(NextKeyDown(screen), vk::Ctrl);
    }
    EXPECT_EQ(pty.Settings(), before);
}

// A terminal repeats a held key as the key again and again, each time a read of
// its own: the panel hears one key held down and let go once, as in the window.
// The same key twice in one read (typed ahead, pasted) is two presses.
TEST(ConsoleScreen, AKeyRepeatedByTheTerminalIsOneKeyHeldDown) {
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    ConsoleScreen screen(pty.client(), pty.client());
    const std::string right = "\x1b[C";
    pty.Type(right);
    EXPECT_EQ(screen.WaitEvent(1000).kind, EventKind::KeyDown);
    for (int repeat = 0; repeat < 3; ++repeat) {
        pty.Type(right);
        const WindowEvent event = screen.WaitEvent(1000);
        EXPECT_EQ(event.kind, EventKind::KeyDown) << repeat;
        EXPECT_EQ(event.key, vk::Right);
    }
    const WindowEvent release = screen.WaitEvent(1000);
    EXPECT_EQ(release.kind, EventKind::KeyUp);
    EXPECT_EQ(release.key, vk::Right);
    pty.Type("00f");
    for (int key : {vk::Digit(0), vk::Digit(0), static_cast<int>('F')}) {
        EXPECT_EQ(screen.WaitEvent(1000).kind, EventKind::KeyDown) << key;
        const WindowEvent up = screen.WaitEvent(1000);
        EXPECT_EQ(up.kind, EventKind::KeyUp) << key;
        EXPECT_EQ(up.key, key);
    }
}

// The loop reads only what the last wait found readable: a quiet port is not read.
TEST(ConsoleScreen, TellsWhichWatchedDescriptorsTheLastWaitFoundQuiet) {
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    int quiet[2], talking[2];
    ASSERT_EQ(pipe(quiet), 0);
    ASSERT_EQ(pipe(talking), 0);
    ConsoleScreen screen(pty.client(), pty.client());
    screen.WatchInput([&] { return std::vector<int>{quiet[0], talking[0]}; });
    EXPECT_TRUE(screen.MayHaveInput(talking[0]));  // before any wait nothing is known
    EXPECT_EQ(screen.WaitEvent(20).kind, EventKind::Other);
    EXPECT_FALSE(screen.MayHaveInput(quiet[0]));
    EXPECT_FALSE(screen.MayHaveInput(talking[0]));
    ASSERT_EQ(write(talking[1], "x", 1), 1);
    EXPECT_EQ(screen.WaitEvent(1000).kind, EventKind::Input);
    EXPECT_FALSE(screen.MayHaveInput(quiet[0]));
    EXPECT_TRUE(screen.MayHaveInput(talking[0]));
    EXPECT_TRUE(screen.MayHaveInput(999));  // not watched
    for (int fd : {quiet[0], quiet[1], talking[0], talking[1]}) close(fd);
}

TEST(ConsoleScreen, EachAnswerIsALineAboveTheStatusLine) {
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    ConsoleScreen screen(pty.client(), pty.client());
    screen.OpenWindow("Keldar", 0, 0, 10, 10);
    screen.MoveTo(50, 45);
    screen.Print("USB ");
    screen.MoveTo(285, 150);
    screen.Print(" 14.074000     ");
    screen.MoveTo(140, 380);
    screen.Print("b=Band  f=Freq");  // the window's key legend is no status
    screen.ShowAnswer("14.074 MHz USB");
    const std::string shown = pty.Shown();
    EXPECT_NE(shown.find("Keldar\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("14.074 MHz USB\r\nUSB 14.074000"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("b=Band"), std::string::npos) << shown;
    screen.WaitEvent(0);
    screen.ShowAnswer("transmit on");
    EXPECT_NE(pty.Shown().find("\r\x1b[Ktransmit on\r\nUSB 14.074000"), std::string::npos);
}

// A message written to the same terminal (stderr) stands on a line of its own,
// not after the status line, which comes back under it.
TEST(ConsoleScreen, AMessageIsALineAboveTheStatusLine) {
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    ConsoleScreen screen(pty.client(), pty.client());
    screen.MoveTo(285, 150);
    screen.Print(" 14.074000");
    screen.ShowAnswer("connected");
    class OnTheTerminal : public Messages {
    public:
        explicit OnTheTerminal(int fd) : fd_(fd) {}
        void Tell(const std::string& line) override {
            const std::string text = "keldar: " + line + "\n";
            ASSERT_EQ(write(fd_, text.data(), text.size()), (ssize_t)text.size());
        }

    private:
        int fd_;
    } stderrLines(pty.client());
    MessagesAboveStatus messages(stderrLines, &screen);
    messages.Tell("lost the radio");
    const std::string shown = pty.Shown();
    EXPECT_NE(shown.find("connected\r\n14.074000\r\x1b[Kkeldar: lost the radio\r\n14.074000"), std::string::npos)
        << shown;
}

TEST(ConsoleScreen, TheDisplayKeepsEachPrintAtItsPlace) {
    ConsoleDisplay display;
    display.MoveTo(285, 150);
    display.Print(" 7.100000");
    display.MoveTo(80, 150);
    display.Print("B   ");
    display.Print("    ");  // continues the same place
    display.MoveTo(285, 150);
    display.Print(" 14.200000    ");  // replaces what was there
    EXPECT_EQ(display.StatusLine(), "B 14.200000");
}

// A display changing every tick is written at most twice a second, and the
// last change is never lost.
TEST(StatusPace, ADisplayChangingEveryTickIsWrittenAtMostTwiceASecond) {
    StatusPace pace;
    int writes = 0;
    std::string status;
    for (long long now = 0; now < 3000; now += 50) {
        status = {'S', static_cast<char>('0' + now / 50 % 9)};
        if (pace.Due(status, now)) {
            pace.Written(status, now);
            ++writes;
        }
    }
    EXPECT_LE(writes, 6);
    EXPECT_GE(writes, 5);
    EXPECT_EQ(pace.NextMs("S9"), 2500 + StatusPace::kEveryMs);
    pace.Written("same", 5000);
    EXPECT_FALSE(pace.Due("same", 9000));  // unchanged: never written again
    EXPECT_EQ(pace.NextMs("same"), -1);
}

TEST(KeldarOptions, TheFrontEndAskedForOrTheOneThereIs) {
    struct Case {
        FrontEnd asked;
        bool display, terminal;
        FrontEndChosen chosen;
    };
    const Case cases[] = {
        {FrontEnd::Either, true, true, FrontEndChosen::Window},
        {FrontEnd::Either, false, true, FrontEndChosen::Console},
        {FrontEnd::Either, false, false, FrontEndChosen::None},
        {FrontEnd::Console, true, false, FrontEndChosen::Console},
        {FrontEnd::Window, false, true, FrontEndChosen::None},
        {FrontEnd::Window, true, false, FrontEndChosen::Window},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseFrontEnd(c.asked, c.display, c.terminal), c.chosen)
            << static_cast<int>(c.asked) << c.display << c.terminal;
    EXPECT_EQ(ReadKeldarOptions({"--console", "--print-answers"}).frontEnd, FrontEnd::Console);
    EXPECT_TRUE(ReadKeldarOptions({"--window", "--print-answers"}).printAnswers);
    EXPECT_EQ(ReadKeldarOptions({"--console", "--x"}).notUnderstood, "--x");
    EXPECT_EQ(ReadKeldarOptions({"--version"}).answered, "--version");
    EXPECT_EQ(ReadKeldarOptions({"--version", "--console"}).notUnderstood, "--version");
}

}  // namespace
