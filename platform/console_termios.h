// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <termios.h>

#include "finder/console.h"

// The finder's console on a terminal. While it lives, the input terminal takes
// keys one at a time without echo, so "q" is seen without Enter; the terminal's
// own settings come back when it is destroyed, and also when the program is
// ended by SIGINT (Ctrl-C), SIGTERM, SIGHUP or SIGQUIT, or stopped by Ctrl-Z
// (and are taken again when it continues in the foreground). Input that is not
// a terminal, or a terminal the program runs in the background of, is never read.
class TermiosConsole : public Console {
public:
    explicit TermiosConsole(int input = 0, int output = 1, int errors = 2);
    ~TermiosConsole() override;
    TermiosConsole(const TermiosConsole&) = delete;
    TermiosConsole& operator=(const TermiosConsole&) = delete;

    void Print(const std::string& text) override;
    int TakeKey() override;
    // The line and a line end on the error output.
    void Complain(const std::string& line) override;

    // Whether keys are read at all.
    bool ReadsKeys() const { return readsKeys_; }

private:
    int input_, output_, errors_;
    bool readsKeys_ = false;
    termios saved_{};
};
