// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <vector>

// Where the panel shows itself.
enum class FrontEnd {
    Either,   // the window, or the terminal when no display can be opened
    Window,   // --window
    Console,  // --console
};

struct KeldarOptions {
    FrontEnd frontEnd = FrontEnd::Either;
    bool printAnswers = false;  // --print-answers: each answer also as a line on stdout
    std::string notUnderstood;  // the first argument that is none of these, or ""
    std::string answered;       // "--help" or "--version" (or -h), alone: answered before all else
};

// The options of keldar's command line (without the program's name).
KeldarOptions ReadKeldarOptions(const std::vector<std::string>& arguments);

// Which front end runs: the one asked for; the window when a display can be
// opened; else the terminal when standard input is one; else none (the panel
// says what is missing and stops).
enum class FrontEndChosen { Window, Console, None };
FrontEndChosen ChooseFrontEnd(FrontEnd asked, bool displayOpens, bool inputIsTerminal);
