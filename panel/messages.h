// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

// Where the programs write what the operator cannot hear (a file that is
// missing, a port that will not open, no sound device): one plain line each.
class Messages {
public:
    virtual ~Messages() = default;
    virtual void Tell(const std::string& line) = 0;
};
