// SPDX-License-Identifier: GPL-3.0-or-later
// Terminal byte sequences to the panel's keys.
#include "platform/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "speech/screen.h"

namespace {

using Keys = std::vector<int>;

// The bytes are a std::string, not a char pointer, so that a row can hold a NUL: the Ctrl-Space
// row gives its length of 2, without which the text would end before its first byte.
struct Case {
    const char* name;
    std::string bytes;
    Keys keys;
};

// Feeds everything in one read at time 0, then expires at exactly the wait, the first moment at
// which Expire no longer holds back. Keys left waiting are thus counted too: of two Escapes, Feed
// gives the first and Expire the second.
Keys FedWhole(const std::string& bytes) {
    TerminalKeys decoder;
    Keys keys = decoder.Feed(bytes, 0);
    Keys late = decoder.Expire(TerminalKeys::kEscapeWaitMs);
    keys.insert(keys.end(), late.begin(), late.end());
    return keys;
}

// Counts from 1, so F(5) is vk::F1 + 4; this needs the function keys' codes to be consecutive.
constexpr int F(int n) { return vk::F1 + n - 1; }

TEST(TerminalKeys, EachFormOfEachKeyGivesThePanelsKey) {
    // In "\r\n\n" the first line feed belongs to the CR and clears that state, so the second is an
    // Enter of its own: two keys in all. The literal "\x1b" "f" is split because f is a hex digit
    // and would otherwise join the escape.
    const Case cases[] = {
        {"letters either case", "fQ", {'F', 'Q'}},
        {"digits", "06", {vk::Digit(0), vk::Digit(6)}},
        {"full stop, plus, minus", ".+-=", {vk::FullStop, vk::Plus, vk::Minus, vk::Plus}},
        {"Enter as CR, LF, CR LF", "\r\n\n", {vk::Enter, vk::Enter}},
        {"Space, Backspace both forms, Tab", " \x7f\b\t", {vk::Space, 8, 8, 9}},
        {"Ctrl-Space and Ctrl-letter stand for Ctrl", std::string("\0\x01", 2), {vk::Ctrl, vk::Ctrl}},
        {"xterm and tmux F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {F(1), F(2), F(3), F(4)}},
        {"xterm and tmux F5-F12",
         "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         {F(5), F(6), F(7), F(8), F(9), F(10), F(11), F(12)}},
        {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {F(1), F(2), F(3), F(4), F(5)}},
        {"rxvt F1-F4", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {F(1), F(2), F(3), F(4)}},
        {"modified function key", "\x1b[1;2P\x1b[15;5~", {F(1), F(5)}},
        {"arrows, normal and application", "\x1b[A\x1b[B\x1bOC\x1bOD", {vk::Up, vk::Down, vk::Right, vk::Left}},
        {"Ctrl-arrow", "\x1b[1;5A", {vk::Up}},
        {"Page Up and Down", "\x1b[5~\x1b[6~", {vk::PageUp, vk::PageDown}},
        {"Home and End, every form", "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~\x1bOH", {36, 35, 36, 35, 36, 35, 36}},
        {"Insert", "\x1b[2~", {vk::Insert}},
        {"keypad in application mode", "\x1bOq\x1bOn\x1bOk\x1bOm\x1bOM",
         {vk::Numpad0 + 1, vk::NumpadPoint, vk::Plus, vk::Minus, vk::Enter}},
        {"Escape alone", "\x1b", {vk::Escape}},
        {"Escape twice", "\x1b\x1b", {vk::Escape, vk::Escape}},
        {"Escape then a letter (Alt-letter)", "\x1b" "f", {vk::Escape, 'F'}},
        {"unknown sequence is dropped, the next key stays", "\x1b[99~q", {'Q'}},
        {"UTF-8 letter names no key", "\xc3\xa9x", {'X'}},
    };
    for (const Case& c : cases) EXPECT_EQ(FedWhole(c.bytes), c.keys) << c.name;
}

TEST(TerminalKeys, ASequenceCutAcrossTwoReadsIsOneKey) {
    const std::string f5 = "\x1b[15~";
    // Cuts after bytes 1 to 4 of the five, so neither read is empty.
    for (std::size_t cut = 1; cut < f5.size(); ++cut) {
        TerminalKeys decoder;
        EXPECT_TRUE(decoder.Feed(f5.substr(0, cut), 100).empty()) << cut;
        ASSERT_TRUE(decoder.Deadline().has_value());
        // A millisecond early, Expire must also leave the waiting bytes in place, or the second
        // read would decode as plain characters.
        EXPECT_TRUE(decoder.Expire(100 + TerminalKeys::kEscapeWaitMs - 1).empty()) << cut;
        EXPECT_EQ(decoder.Feed(f5.substr(cut), 120), Keys{F(5)}) << cut;
        EXPECT_FALSE(decoder.Deadline().has_value());
    }
}

TEST(TerminalKeys, EscapeAloneIsTheKeyOnlyOnceItsWaitHasRunOut) {
    TerminalKeys decoder;
    EXPECT_EQ(decoder.Feed("b\x1b", 1000), Keys{'B'});
    EXPECT_EQ(decoder.Deadline(), 1000 + TerminalKeys::kEscapeWaitMs);
    EXPECT_TRUE(decoder.Expire(1000 + TerminalKeys::kEscapeWaitMs - 1).empty());
    EXPECT_EQ(decoder.Expire(1000 + TerminalKeys::kEscapeWaitMs), Keys{vk::Escape});
    EXPECT_FALSE(decoder.Deadline().has_value());
    // The next key after it is a key of its own, not the rest of a sequence.
    EXPECT_EQ(decoder.Feed("[", 2000), Keys{219});
}

TEST(TerminalKeys, TheWaitCountsFromTheReadThatLeftTheSequenceUnfinished) {
    TerminalKeys decoder;
    decoder.Feed("a", 0);
    // Decoding x moves past the start of the buffer, which dates the leftover "ESC [" from this
    // read at 500.
    EXPECT_TRUE(decoder.Feed("x\x1b[", 500).size() == 1);
    EXPECT_EQ(decoder.Deadline(), 500 + TerminalKeys::kEscapeWaitMs);
    // A lone "ESC [" that nothing completes was Escape and "[".
    EXPECT_EQ(decoder.Expire(600), (Keys{vk::Escape, 219}));
}

TEST(TerminalKeys, ARunawaySequenceIsDroppedWithoutGrowing) {
    TerminalKeys decoder;
    // Of these 42 bytes the first 16 are given up as too long, and the other 26 digits are skipped
    // one by one, leaving nothing pending.
    EXPECT_TRUE(decoder.Feed("\x1b[" + std::string(40, '1'), 0).empty());
    // Skipping carries over between reads: "~" is taken as the final byte and ends it, so z is a
    // key again.
    EXPECT_EQ(decoder.Feed("~z", 1), Keys{'Z'});
}

}  // namespace
