// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/program_options.h"

#include <cstdio>
#include <string>

// Looks at the arguments before the program starts, and either prints an answer and returns the
// exit code or lets the program run. Help and version are answered when they stand alone.
std::optional<int> AnswerProgramOptions(int argc, char** argv, const char* name, const char* usage) {
    if (argc < 2) return std::nullopt;
    const std::string option = argv[1];
    if (argc == 2 && (option == "--help" || option == "-h")) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc == 2 && option == "--version") {
        std::printf("%s %s\n", name, KELDAR_VERSION);
        return 0;
    }
    // Two or more arguments also end here, whatever they are, and the first is the one named.
    std::fprintf(stderr, "%s: unknown argument %s\n%s", name, option.c_str(), usage);
    return 2;
}
