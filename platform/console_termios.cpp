// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/console_termios.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT};
constexpr std::size_t kHandledCount = std::size(kHandledSignals);

// What a signal handler needs to put the terminal back and to take it again;
// one console at a time changes the terminal.
volatile sig_atomic_t restoreFd = -1;
termios restoreSettings{};
termios keySettings{};
struct sigaction previousActions[kHandledCount];

// A terminal we may change: changing or reading one whose foreground belongs to
// another process group would stop us (SIGTTOU, SIGTTIN).
bool IsOurForegroundTerminal(int fd) {
    if (!isatty(fd)) return false;
    pid_t foreground = tcgetpgrp(fd);
    return foreground < 0 || foreground == getpgrp();  // < 0: not our controlling terminal
}

void OnSignal(int signal);

void Install(int signal, struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int other : kHandledSignals) sigaddset(&action.sa_mask, other);
    // Reset on entry, so that raising an ending signal again ends the program as
    // it would have, and a stop request stops it.
    action.sa_flags = signal == SIGCONT ? SA_RESTART : SA_RESETHAND;
    sigaction(signal, &action, previous);
}

// Ending and stop signals give the terminal back first; on continuing in the
// foreground it takes keys again.
void OnSignal(int signal) {
    int saved = errno;
    int fd = restoreFd;
    if (signal == SIGCONT) {
        if (fd >= 0 && IsOurForegroundTerminal(fd)) tcsetattr(fd, TCSANOW, &keySettings);
        Install(SIGTSTP, nullptr);
    } else {
        if (fd >= 0) tcsetattr(fd, TCSANOW, &restoreSettings);
        raise(signal);
    }
    errno = saved;
}

void InstallRestoreHandlers() {
    for (std::size_t i = 0; i < kHandledCount; ++i) Install(kHandledSignals[i], &previousActions[i]);
}

void RemoveRestoreHandlers() {
    for (std::size_t i = 0; i < kHandledCount; ++i) sigaction(kHandledSignals[i], &previousActions[i], nullptr);
}

void WriteFully(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

TermiosConsole::TermiosConsole(int input, int output, int errors)
    : input_(input), output_(output), errors_(errors) {
    if (restoreFd >= 0 || !IsOurForegroundTerminal(input_) || tcgetattr(input_, &saved_) != 0) return;
    termios keys = saved_;
    keys.c_lflag &= ~(ICANON | ECHO);
    keys.c_cc[VMIN] = 0;  // a read returns at once, with or without a key
    keys.c_cc[VTIME] = 0;
    restoreSettings = saved_;
    keySettings = keys;
    restoreFd = input_;
    InstallRestoreHandlers();
    if (tcsetattr(input_, TCSANOW, &keys) != 0) {
        RemoveRestoreHandlers();
        restoreFd = -1;
        return;
    }
    readsKeys_ = true;
}

TermiosConsole::~TermiosConsole() {
    if (!readsKeys_) return;
    tcsetattr(input_, TCSANOW, &saved_);
    RemoveRestoreHandlers();
    restoreFd = -1;
}

void TermiosConsole::Print(const std::string& text) { WriteFully(output_, text); }

void TermiosConsole::Complain(const std::string& line) { WriteFully(errors_, line + "\n"); }

int TermiosConsole::TakeKey() {
    if (!readsKeys_ || !IsOurForegroundTerminal(input_)) return 0;  // sent to the background
    int latest = 0;
    char buffer[64];
    for (;;) {
        ssize_t n = read(input_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return latest;
        latest = static_cast<unsigned char>(buffer[n - 1]);
    }
}
