// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdio>
#include <string>

#include "panel/messages.h"

// Writes each message as one line "program: text" to a stream (stderr for the
// programs), flushed at once so that it is seen even if the program then dies.
class StreamMessages : public Messages {
public:
    StreamMessages(std::FILE* stream, std::string program) : stream_(stream), program_(std::move(program)) {}
    void Tell(const std::string& line) override;

private:
    std::FILE* stream_;
    std::string program_;
};
