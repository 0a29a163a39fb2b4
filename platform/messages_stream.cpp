// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/messages_stream.h"

// Prints one prefixed line and pushes it out of the stdio buffer.
void StreamMessages::Tell(const std::string& line) {
    std::fprintf(stream_, "%s: %s\n", program_.c_str(), line.c_str());
    std::fflush(stream_);
}
