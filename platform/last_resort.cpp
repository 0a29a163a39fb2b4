// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/last_resort.h"

#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace {

constexpr int kSlots = 8;  // the radio port, and whatever else carried "TX1"
volatile std::sig_atomic_t keyedPorts[kSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};

// Connections to Hamlib's rigctld that carried a keying: they are told "T 0".
volatile std::sig_atomic_t keyedSockets[kSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};
// The requests of the latest rigctld connection not answered yet: its answer to
// the last "T 0" comes after theirs.
volatile std::sig_atomic_t answersOwedFd = -1;
volatile std::sig_atomic_t answersOwed = 0;
// How long a dying keldar waits for rigctld to have passed "T 0" to the radio: a
// daemon keldar started ends with it, and would take the unkeying with it.
constexpr int kTransmitOffAnswerMs = 2000;

int CountOf(std::string_view text, std::string_view word) {
    int count = 0;
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + word.size())) ++count;
    return count;
}

long long SteadyMsInHandler() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Reads rigctld's answers until `answers` RPRT lines have come, or the wait is over.
void AwaitAnswers(int fd, int answers) {
    const long long until = SteadyMsInHandler() + kTransmitOffAnswerMs;
    char buffer[512];
    int matched = 0;  // of "RPRT", across reads
    static constexpr char kWord[] = "RPRT";
    while (answers > 0) {
        const long long left = until - SteadyMsInHandler();
        if (left <= 0) return;
        pollfd watch{fd, POLLIN, 0};
        if (poll(&watch, 1, static_cast<int>(left)) <= 0) continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return;  // the daemon has gone, or the connection
        for (ssize_t i = 0; i < n; ++i) {
            matched = buffer[i] == kWord[matched] ? matched + 1 : (buffer[i] == kWord[0] ? 1 : 0);
            if (matched == 4) {
                matched = 0;
                --answers;
            }
        }
    }
}

void MarkIn(volatile std::sig_atomic_t (&slots)[kSlots], int fd) {
    for (auto& slot : slots)
        if (slot == fd) return;
    for (auto& slot : slots) {
        if (slot == -1) {
            slot = fd;
            return;
        }
    }
}

void UnkeyEachSocket() {
    static const char kRigctlTransmitOff[] = "T 0\n";
    constexpr ssize_t kSize = sizeof kRigctlTransmitOff - 1;
    for (auto& slot : keyedSockets) {
        const int fd = slot;
        if (fd < 0 || write(fd, kRigctlTransmitOff, kSize) != kSize) continue;
        slot = -1;
        AwaitAnswers(fd, (fd == answersOwedFd ? static_cast<int>(answersOwed) : 0) + 1);
    }
}

void MarkKeyed(int fd) {
    for (auto& slot : keyedPorts)
        if (slot == fd) return;
    for (auto& slot : keyedPorts) {
        if (slot == -1) {
            slot = fd;
            return;
        }
    }
}

// 1 keyed, 0 unkeyed, -1 no transmit command in the bytes: the last one counts.
int LastTransmitState(std::string_view bytes) {
    int state = -1;
    for (std::size_t at = bytes.find("TX"); at != std::string_view::npos; at = bytes.find("TX", at + 2)) {
        if (at + 3 >= bytes.size() || bytes[at + 3] != ';') continue;
        const char digit = bytes[at + 2];
        if (digit == '0') state = 0;
        if (digit == '1' || digit == '2') state = 1;
    }
    return state;
}

// The last words of a port: copied while `length` is 0, so that a handler running
// meanwhile writes none rather than half of them.
constexpr std::size_t kLastWordsLimit = 63;
struct LastWords {
    volatile std::sig_atomic_t fd = -1;
    volatile std::sig_atomic_t length = 0;
    char bytes[kLastWordsLimit + 1] = {};
};
LastWords lastWords[kSlots];

LastWords* LastWordsOf(int fd) {
    for (auto& words : lastWords)
        if (words.fd == fd) return &words;
    for (auto& words : lastWords)
        if (words.fd == -1) return &words;
    return nullptr;
}

void WriteLastWords() {
    for (auto& words : lastWords) {
        const int fd = words.fd;
        const auto length = static_cast<std::size_t>(words.length);
        if (fd < 0 || length == 0) continue;
        if (write(fd, words.bytes, length) == static_cast<ssize_t>(length)) words.length = 0;
    }
}

struct sigaction previousActions[NSIG];
void (*volatile alsoAtEnd)() = nullptr;

// The radio first, then whatever else must be put back (the terminal).
void LeaveEverythingSafe() {
    UnkeyKeyedPorts();
    if (void (*action)() = alsoAtEnd) action();
}

// A fault of these comes back as soon as the faulting instruction runs again; a
// breakpoint (int3) or a refused system call does not: the program would go on.
bool ComesBackByItself(int signal, const siginfo_t* info) {
    const bool fault = signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
    return fault && info != nullptr && info->si_code > 0;
}

// After the last word to the radio the signal gets what it had before (the default,
// or a sanitizer's report): a fault comes back by itself, anything else is raised again.
extern "C" void UnkeyAndDie(int signal, siginfo_t* info, void*) {
    LeaveEverythingSafe();
    sigaction(signal, &previousActions[signal], nullptr);
    if (!ComesBackByItself(signal, info)) raise(signal);
}

// A stack overflow leaves no stack to run the handler on: it runs on this one.
void GiveHandlersTheirOwnStack() {
    static char handlerStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = handlerStack;
    stack.ss_size = sizeof handlerStack;
    sigaltstack(&stack, nullptr);
}

extern "C" void UnkeyAtExit() { LeaveEverythingSafe(); }

}  // namespace

void NoteTransmitCommands(int fd, std::string_view bytes) {
    const int state = LastTransmitState(bytes);
    if (state == 1) MarkKeyed(fd);
    if (state == 0) ForgetTransmitter(fd);
}

void NoteKeyingAhead(int fd, std::string_view bytes) {
    for (std::size_t at = bytes.find("TX"); at != std::string_view::npos; at = bytes.find("TX", at + 2)) {
        if (at + 3 < bytes.size() && bytes[at + 3] == ';' && (bytes[at + 2] == '1' || bytes[at + 2] == '2'))
            return MarkKeyed(fd);
    }
}

void NoteLastWords(int fd, std::string_view bytes) {
    LastWords* words = LastWordsOf(fd);
    if (!words) return;
    words->length = 0;
    words->fd = fd;
    if (bytes.size() > kLastWordsLimit) return;
    std::copy(bytes.begin(), bytes.end(), words->bytes);
    words->length = static_cast<std::sig_atomic_t>(bytes.size());
}

void ForgetTransmitter(int fd) {
    for (auto& slot : keyedPorts)
        if (slot == fd) slot = -1;
    for (auto& words : lastWords) {
        if (words.fd != fd) continue;
        words.length = 0;
        words.fd = -1;
    }
    for (auto& slot : keyedSockets)
        if (slot == fd) slot = -1;
    if (answersOwedFd == fd) {
        answersOwedFd = -1;
        answersOwed = 0;
    }
}

void NoteSocketAnswers(int fd, std::string_view answers) {
    if (fd != answersOwedFd) return;
    answersOwed = std::max(0, static_cast<int>(answersOwed) - CountOf(answers, "RPRT"));
}

void NoteSocketTransmitRequests(int fd, std::string_view requests) {
    if (fd != answersOwedFd) {
        answersOwed = 0;
        answersOwedFd = fd;
    }
    answersOwed = answersOwed + CountOf(requests, "\n");
    const std::size_t on = requests.rfind("T 1\n");
    const std::size_t off = requests.rfind("T 0\n");
    if (on != std::string_view::npos && (off == std::string_view::npos || on > off)) MarkIn(keyedSockets, fd);
    if (off != std::string_view::npos && (on == std::string_view::npos || off > on))
        for (auto& slot : keyedSockets)
            if (slot == fd) slot = -1;
}

void UnkeyKeyedPorts() {
    UnkeyEachSocket();
    static const char kTransmitOff[] = "TX0;";
    for (auto& slot : keyedPorts) {
        const int fd = slot;
        if (fd < 0) continue;
        if (write(fd, kTransmitOff, sizeof kTransmitOff - 1) == static_cast<ssize_t>(sizeof kTransmitOff - 1))
            slot = -1;
    }
    WriteLastWords();
}

void UnkeyAtAbnormalEnd() {
    struct sigaction action{};
    action.sa_sigaction = UnkeyAndDie;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
    GiveHandlersTheirOwnStack();
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGXCPU})
        sigaction(signal, &action, &previousActions[signal]);
    std::atexit(UnkeyAtExit);
}

void AlsoAtAbnormalEnd(void (*action)()) { alsoAtEnd = action; }
