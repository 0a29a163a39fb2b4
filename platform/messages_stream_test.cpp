// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/messages_stream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sends two messages to a temporary file and reads them back, checking that each ends in its own
// newline and carries the program's name.
TEST(StreamMessagesTest, EachMessageIsOneLineNamingTheProgram) {
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    StreamMessages messages(stream, "keldar");
    messages.Tell("radio port 3: cannot open /dev/ttyS2: Permission denied");
    messages.Tell("recording missing or unreadable: wave/point.wav");
    // The stream was last written, so it has to be repositioned before it may be read.
    std::rewind(stream);
    char buffer[256] = {};
    // The count from fread gives the text its length, at most 255 bytes here.
    std::string text(buffer, std::fread(buffer, 1, sizeof buffer - 1, stream));
    std::fclose(stream);
    EXPECT_EQ(text,
              "keldar: radio port 3: cannot open /dev/ttyS2: Permission denied\n"
              "keldar: recording missing or unreadable: wave/point.wav\n");
}

}  // namespace
