// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal_mode.h"

#include <unistd.h>

#include <csignal>

#include "platform/last_resort.h"

namespace {

// What the last-resort path needs to put the terminal back.
volatile std::sig_atomic_t heldFd = -1;
termios savedSettings{};

// Changing a terminal whose foreground belongs to another process group (keldar
// started with "&") would stop the program (SIGTTOU): such a one is left alone.
bool InForeground(int fd) {
    const pid_t foreground = tcgetpgrp(fd);
    return foreground < 0 || foreground == getpgrp();  // < 0: not our controlling terminal
}

}  // namespace

termios KeyModeOf(termios settings) {
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
    settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    settings.c_lflag |= ISIG;
    settings.c_cc[VMIN] = 0;  // a read returns at once, with what is there
    settings.c_cc[VTIME] = 0;
    return settings;
}

void RestoreHeldTerminal() {
    const int fd = heldFd;
    if (fd >= 0) tcsetattr(fd, TCSANOW, &savedSettings);
}

TerminalMode::TerminalMode(int fd) : fd_(fd) {
    if (heldFd >= 0 || !isatty(fd) || !InForeground(fd) || tcgetattr(fd, &savedSettings) != 0) return;
    heldFd = fd;
    AlsoAtAbnormalEnd(RestoreHeldTerminal);
    Take();
    if (!held_) heldFd = -1;
}

TerminalMode::~TerminalMode() {
    if (heldFd != fd_) return;
    RestoreHeldTerminal();
    heldFd = -1;
}

void TerminalMode::Release() {
    if (held_) RestoreHeldTerminal();
    held_ = false;
}

void TerminalMode::Take() {
    if (heldFd != fd_ || !InForeground(fd_)) return;
    const termios keys = KeyModeOf(savedSettings);
    held_ = tcsetattr(fd_, TCSANOW, &keys) == 0;
}
