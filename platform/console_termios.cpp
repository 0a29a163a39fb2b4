#include "platform/console_termios.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What a signal handler needs to put the terminal back; one console at a time
// changes the terminal.
volatile sig_atomic_t restoreFd = -1;
termios restoreSettings{};
struct sigaction previousActions[sizeof kEndingSignals / sizeof kEndingSignals[0]];

// Puts the terminal back, then lets the signal end the program as it would
// have (the handler was reset on entry, so the signal raised again is fatal).
void RestoreAndEnd(int signal) {
    int saved = errno;
    if (restoreFd >= 0) tcsetattr(restoreFd, TCSANOW, &restoreSettings);
    raise(signal);
    errno = saved;
}

void InstallRestoreHandlers() {
    struct sigaction action {};
    action.sa_handler = RestoreAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
        sigaction(kEndingSignals[i], &action, &previousActions[i]);
}

void RemoveRestoreHandlers() {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
        sigaction(kEndingSignals[i], &previousActions[i], nullptr);
}

// A terminal we may change: changing or reading one whose foreground belongs to
// another process group would stop us (SIGTTOU, SIGTTIN).
bool IsOurForegroundTerminal(int fd) {
    if (!isatty(fd)) return false;
    pid_t foreground = tcgetpgrp(fd);
    return foreground < 0 || foreground == getpgrp();  // < 0: not our controlling terminal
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
    if (!readsKeys_) return 0;
    int latest = 0;
    char buffer[64];
    for (;;) {
        ssize_t n = read(input_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return latest;
        latest = static_cast<unsigned char>(buffer[n - 1]);
    }
}
