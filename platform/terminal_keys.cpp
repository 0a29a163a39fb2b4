// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal_keys.h"

#include <algorithm>
#include <cstddef>

#include "speech/screen.h"

namespace {

constexpr char kEscape = '\x1b';
// Codes the window gives keys that the panel's vk list does not name.
constexpr int kBackspace = 8, kTab = 9, kEnd = 35, kHome = 36, kDelete = 46;
constexpr int kNumpadTimes = 106, kNumpadDivide = 111;
// A sequence longer than this is none the panel knows: it is dropped.
constexpr std::size_t kLongestSequence = 16;

struct CharRow {
    char c;
    int key;
};

// Punctuation keys by their unshifted and shifted characters (a US layout), with
// the codes the window gives them.
constexpr CharRow kPunctuation[] = {
    {' ', vk::Space},    {'.', vk::FullStop}, {'>', vk::FullStop}, {'+', vk::Plus}, {'=', vk::Plus},
    {'-', vk::Minus},    {'_', vk::Minus},    {',', 188},          {'<', 188},      {'/', 191},
    {'?', 191},          {';', 186},          {':', 186},          {'\'', 222},     {'"', 222},
    {'`', 192},          {'~', 192},          {'[', 219},          {'{', 219},      {']', 221},
    {'}', 221},          {'\\', 220},         {'|', 220},          {'\t', kTab},    {'\x7f', kBackspace},
    {'\b', kBackspace},
};

int PlainKeyOf(unsigned char c) {
    if (c >= 'a' && c <= 'z') return vk::Letter(static_cast<char>(c - 'a' + 'A'));
    if (c >= 'A' && c <= 'Z') return vk::Letter(static_cast<char>(c));
    if (c >= '0' && c <= '9') return vk::Digit(c - '0');
    if (c == '\r' || c == '\n') return vk::Enter;
    for (const CharRow& row : kPunctuation)
        if (static_cast<unsigned char>(row.c) == c) return row.key;
    // Ctrl with a letter or Ctrl-Space: the terminal's only news of the Ctrl key.
    if (c < 0x20) return vk::Ctrl;
    return 0;  // other characters, and the bytes of UTF-8 letters, name no key
}

// The key of "ESC [ n ~", by n.
int TildeKeyOf(int n) {
    switch (n) {
        case 1: case 7: return kHome;
        case 4: case 8: return kEnd;
        case 2: return vk::Insert;
        case 3: return kDelete;
        case 5: return vk::PageUp;
        case 6: return vk::PageDown;
        case 23: return vk::F12 - 1;
        case 24: return vk::F12;
        default: break;
    }
    if (n >= 11 && n <= 15) return vk::F1 + (n - 11);  // rxvt's F1-F5
    if (n >= 17 && n <= 21) return vk::F1 + 5 + (n - 17);
    return 0;
}

// The key that ends "ESC [ ..." or "ESC O ..." with this letter, where both forms agree.
int FinalKeyOf(char final) {
    switch (final) {
        case 'A': return vk::Up;
        case 'B': return vk::Down;
        case 'C': return vk::Right;
        case 'D': return vk::Left;
        case 'H': return kHome;
        case 'F': return kEnd;
        case 'P': case 'Q': case 'R': case 'S': return vk::F1 + (final - 'P');
        default: return 0;
    }
}

// "ESC O x": the keypad in application mode besides the shared finals.
int ApplicationKeyOf(char final) {
    if (final >= 'p' && final <= 'y') return vk::Numpad0 + (final - 'p');
    switch (final) {
        case 'M': return vk::Enter;
        case 'k': case 'X': return vk::Plus;
        case 'm': return vk::Minus;
        case 'n': return vk::NumpadPoint;
        case 'j': return kNumpadTimes;
        case 'o': return kNumpadDivide;
        default: return FinalKeyOf(final);
    }
}

// "ESC [ params final": the first number of the parameters chooses among the
// "~" keys; the others (modifiers) do not matter.
int ControlSequenceKeyOf(std::string_view params, char final) {
    if (final == 'Z') return kTab;  // Shift-Tab
    if (final != '~') return FinalKeyOf(final);
    int n = 0;
    for (char c : params) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
    }
    return TildeKeyOf(n);
}

enum class Parse { Key, Unfinished, Unknown, Runaway };

struct Parsed {
    Parse result;
    std::size_t length = 0;  // bytes taken
    int key = 0;
};

// The escape sequence at the start of `bytes` (which begins with ESC).
Parsed ParseEscape(std::string_view bytes) {
    if (bytes.size() < 2) return {Parse::Unfinished};
    const char second = bytes[1];
    if (second == 'O') {
        if (bytes.size() < 3) return {Parse::Unfinished};
        return {Parse::Key, 3, ApplicationKeyOf(bytes[2])};
    }
    if (second != '[') return {Parse::Key, 1, vk::Escape};  // Escape, then a key of its own
    if (bytes.size() >= 3 && bytes[2] == '[') {              // the Linux console's F1-F5
        if (bytes.size() < 4) return {Parse::Unfinished};
        const char final = bytes[3];
        return {Parse::Key, 4, final >= 'A' && final <= 'E' ? vk::F1 + (final - 'A') : 0};
    }
    for (std::size_t i = 2; i < bytes.size() && i < kLongestSequence; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x40 && c <= 0x7e) return {Parse::Key, i + 1, ControlSequenceKeyOf(bytes.substr(2, i - 2), bytes[i])};
        if (c < 0x20 || c > 0x3f) return {Parse::Unknown, i};  // not a sequence after all
    }
    if (bytes.size() >= kLongestSequence) return {Parse::Runaway, kLongestSequence};
    return {Parse::Unfinished};
}

}  // namespace

std::vector<int> TerminalKeys::Feed(std::string_view bytes, long long nowMs) {
    if (pending_.empty()) pendingSinceMs_ = nowMs;
    pending_.append(bytes);
    return Decode(nowMs);
}

std::vector<int> TerminalKeys::Decode(long long nowMs) {
    std::vector<int> keys;
    std::size_t at = 0;
    while (at < pending_.size()) {
        const unsigned char c = static_cast<unsigned char>(pending_[at]);
        if (inRunaway_) {
            // The rest of a sequence too long to know, up to and with its final byte.
            inRunaway_ = c >= 0x20 && c <= 0x3f;
            ++at;
            continue;
        }
        if (c != static_cast<unsigned char>(kEscape)) {
            const bool repeatedEnter = c == '\n' && afterCarriageReturn_;
            afterCarriageReturn_ = c == '\r';
            if (int key = PlainKeyOf(c); key != 0 && !repeatedEnter) keys.push_back(key);
            ++at;
            continue;
        }
        afterCarriageReturn_ = false;
        const Parsed parsed = ParseEscape(std::string_view(pending_).substr(at));
        if (parsed.result == Parse::Unfinished) break;
        if (parsed.key != 0) keys.push_back(parsed.key);
        inRunaway_ = parsed.result == Parse::Runaway;
        at += parsed.length;
    }
    if (at > 0) pendingSinceMs_ = nowMs;  // what is left began in the latest read
    pending_.erase(0, at);
    return keys;
}

std::vector<int> TerminalKeys::Expire(long long nowMs) {
    if (pending_.empty() || nowMs < pendingSinceMs_ + kEscapeWaitMs) return {};
    std::vector<int> keys;
    // A lone Escape is the key; "ESC [" and "ESC O" are Escape and the key typed after it.
    if (pending_.size() <= 2) {
        keys.push_back(vk::Escape);
        if (pending_.size() == 2)
            if (int key = PlainKeyOf(static_cast<unsigned char>(pending_[1]))) keys.push_back(key);
    }
    pending_.clear();
    return keys;
}

std::optional<long long> TerminalKeys::Deadline() const {
    if (pending_.empty()) return std::nullopt;
    return pendingSinceMs_ + kEscapeWaitMs;
}
