// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

// The finder's text console.
class Console {
public:
    virtual ~Console() = default;
    // Shows text as it is (line ends included) to the operator.
    virtual void Print(const std::string& text) = 0;
    // The latest key typed, read without waiting (0 when none); discards pending input.
    virtual int TakeKey() = 0;
    // One plain line about something the operator cannot hear (a file that could
    // not be found or written); kept apart from the progress text.
    virtual void Complain(const std::string& line) = 0;
};
