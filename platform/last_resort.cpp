// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/last_resort.h"

#include <signal.h>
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

void WriteToEach(volatile std::sig_atomic_t (&slots)[kSlots], const char* text, ssize_t size) {
    for (auto& slot : slots) {
        const int fd = slot;
        if (fd >= 0 && write(fd, text, static_cast<std::size_t>(size)) == size) slot = -1;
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
}

void NoteSocketTransmitRequests(int fd, std::string_view requests) {
    const std::size_t on = requests.rfind("T 1\n");
    const std::size_t off = requests.rfind("T 0\n");
    if (on != std::string_view::npos && (off == std::string_view::npos || on > off)) MarkIn(keyedSockets, fd);
    if (off != std::string_view::npos && (on == std::string_view::npos || off > on))
        for (auto& slot : keyedSockets)
            if (slot == fd) slot = -1;
}

void UnkeyKeyedPorts() {
    static const char kRigctlTransmitOff[] = "T 0\n";
    WriteToEach(keyedSockets, kRigctlTransmitOff, sizeof kRigctlTransmitOff - 1);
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
