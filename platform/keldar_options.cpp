// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keldar_options.h"

// Turns the command line into settings, then settles which front end runs once the caller has
// tried the display. Both functions only compute from their arguments; printing, opening and
// exiting stay with the caller.
KeldarOptions ReadKeldarOptions(const std::vector<std::string>& arguments) {
    KeldarOptions options;
    // With company these words fall to the loop: "--help --console" leaves "--help" in
    // notUnderstood.
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "--version")) {
        options.answered = arguments[0];
        return options;
    }
    for (const std::string& argument : arguments) {
        if (argument == "--console") {
            // A later --window overrides this, and the other way round.
            options.frontEnd = FrontEnd::Console;
        } else if (argument == "--window") {
            options.frontEnd = FrontEnd::Window;
        } else if (argument == "--print-answers") {
            options.printAnswers = true;
        } else if (options.notUnderstood.empty()) {
            options.notUnderstood = argument;
        }
    }
    return options;
}

FrontEndChosen ChooseFrontEnd(FrontEnd asked, bool displayOpens, bool inputIsTerminal) {
    switch (asked) {
        case FrontEnd::Console: return FrontEndChosen::Console;
        case FrontEnd::Window: return displayOpens ? FrontEndChosen::Window : FrontEndChosen::None;
        case FrontEnd::Either: break;
    }
    if (displayOpens) return FrontEndChosen::Window;
    return inputIsTerminal ? FrontEndChosen::Console : FrontEndChosen::None;
}
