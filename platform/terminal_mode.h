// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <termios.h>

// Puts a terminal in the mode the console panel reads keys in: one byte at a
// time, no echo, no line editing, no flow control keys, CR left as CR; Ctrl-C,
// Ctrl-Z and Ctrl-\ still send their signals, and output keeps its line ends.
// The terminal's own settings come back when this is destroyed, while the
// program is stopped (Release, then Take again), and at an abnormal end: a
// crash, an abort or exit() (through the last-resort path, which unkeys first).
// One terminal at a time; a second one while one is held changes nothing.
class TerminalMode {
public:
    explicit TerminalMode(int fd);
    ~TerminalMode();
    TerminalMode(const TerminalMode&) = delete;
    TerminalMode& operator=(const TerminalMode&) = delete;

    // Whether the terminal is in the key mode (false: not a terminal, or it
    // could not be changed).
    bool Held() const { return held_; }
    // Gives the terminal its own settings back, for a while (the program stops).
    void Release();
    // Takes the key mode again after Release.
    void Take();

private:
    int fd_;
    bool held_ = false;
};

// The key mode made from a terminal's settings.
termios KeyModeOf(termios settings);
// Gives the held terminal its settings back; safe inside a signal handler.
void RestoreHeldTerminal();
