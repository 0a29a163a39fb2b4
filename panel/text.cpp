// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/text.h"

#include <cmath>
#include <limits>

// Number and text helpers that answer odd input with a plain value: text without digits reads as
// 0, too large a number is held at the int limits, and a position outside the text gives an empty
// string. Positions count from 1, which leaves 0 free for "not found", so a result of Find can go
// straight into Mid. WholeNumberOf builds on NumberOf, and AnswerAfterLetters on Find and Mid.
double NumberOf(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    double value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10)
            value += (text[i] - '0') * scale;
    }
    return negative ? -value : value;
}

int WholeNumberOf(std::string_view text) {
    double value = std::round(NumberOf(text));
    // Casting a double outside the range of int is undefined, so the limits are applied first;
    // digits enough to overflow to infinity end here too.
    if (!(value < static_cast<double>(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
    if (!(value > static_cast<double>(std::numeric_limits<int>::min()))) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

std::string Mid(std::string_view text, int start, int count) {
    if (start < 1) {
        // Places before the text use up part of the count: start -1 and count 4 leave 2, so "ABC"
        // gives "AB".
        if (count >= 0) count = count + start - 1 < 0 ? 0 : count + start - 1;
        start = 1;
    }
    auto from = static_cast<std::size_t>(start - 1);
    // substr throws when it starts beyond the end, hence the test before it.
    if (from >= text.size() || count == 0) return "";
    return std::string(text.substr(from, count < 0 ? std::string_view::npos : static_cast<std::size_t>(count)));
}

std::string Right(std::string_view text, int count) {
    if (count <= 0) return "";
    auto n = static_cast<std::size_t>(count);
    // Without this test size() - n would wrap around for a text shorter than `count`.
    return std::string(n >= text.size() ? text : text.substr(text.size() - n));
}

int Find(std::string_view text, std::string_view needle) {
    auto at = text.find(needle);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string ZeroPadded(int value, int width) {
    std::string digits = std::to_string(value < 0 ? 0 : value);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string AnswerAfterLetters(std::string_view text, std::string_view letters, int count) {
    int at = Find(text, letters);
    // "?;ID0570;" with "ID" and 4: found at 3, read from 5, gives "0570".
    return at == 0 ? "" : Mid(text, at + static_cast<int>(letters.size()), count);
}

bool IsAllDigits(std::string_view text) {
    // An empty text would otherwise pass the loop as all digits.
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string VisibleText(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        // A plain char may be negative, which would spoil the comparisons and the index into kHex.
        const auto byte = static_cast<unsigned char>(c);
        // Doubled, so that a backslash in the text cannot look like the start of an escape.
        if (byte == '\\') {
            shown += "\\\\";
        } else if (byte < 0x20 || byte >= 0x7F) {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0x0F];
        } else {
            shown += c;
        }
    }
    return shown;
}
