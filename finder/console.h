#pragma once
#include <string>

// The finder's text console.
class Console {
public:
    virtual ~Console() = default;
    virtual void Print(const std::string& text) = 0;
    // The latest key typed, read without waiting (0 when none); discards pending input.
    virtual int TakeKey() = 0;
};
