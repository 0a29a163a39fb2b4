// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>

// The options every program of the package answers before it starts: --help and -h
// print `usage` on stdout, --version prints "NAME VERSION"; both exit 0. Any other
// argument prints `usage` on stderr and exits 2. nullopt: no argument, so run.
std::optional<int> AnswerProgramOptions(int argc, char** argv, const char* name, const char* usage);
