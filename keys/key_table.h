// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "panel/panel.h"
#include "speech/screen.h"

// The key table: one row per key and state, tried in order. Adding a key is a row
// and the function it runs; its help is the row's, and the README and the
// recordings are checked against the rows.

// The key codes a row takes: one key, or a run of them (the digits).
struct KeyRange {
    int first;
    int last;
};
constexpr KeyRange Key(int key) { return {key, key}; }
constexpr KeyRange kAnyKey = {INT_MIN, INT_MAX};
constexpr KeyRange kDigitKeys = {vk::Digit(0), vk::Digit(9)};

// The input states a row acts in, one bit each.
using StateSet = std::uint32_t;
constexpr StateSet In(std::initializer_list<InputState> states) {
    StateSet set = 0;
    for (InputState s : states) set |= StateSet{1} << static_cast<int>(s);
    return set;
}
constexpr StateSet kAnyState = ~StateSet{0};
constexpr bool Includes(StateSet set, InputState state) { return (set >> static_cast<int>(state) & 1) != 0; }

// How the chain goes on after a row has acted.
enum RowFlags : unsigned {
    kEnds = 0,
    kGoesOn = 1,            // the rows after it are tried too
    kLeavesFrequency = 2,   // the frequency is not sent at the end of the chain
    kWhileTuneCarrier = 4,  // the key acts while the tune carrier is on (the others say "tune is on")
};

// What H, then the key, says: the recording and its text in scripts/recordings.tsv.
struct KeyHelp {
    const char* recording;  // without ".wav"; null for a row whose key another row explains
    const char* text;
};
constexpr KeyHelp kNoHelp = {nullptr, nullptr};

struct KeyRow {
    KeyRange keys;
    StateSet states;
    bool (*when)(const Panel&);  // a further condition (an entry under way, the radio connected); null: none
    unsigned flags;
    void (*run)(Panel&);  // null: the key is taken and does nothing (the modifiers)
    KeyHelp help;

    bool GoesOn() const { return (flags & kGoesOn) != 0; }
    bool LeavesFrequency() const { return (flags & kLeavesFrequency) != 0; }
    bool WhileTuneCarrier() const { return (flags & kWhileTuneCarrier) != 0; }
};

// The rows, in the order they are tried.
std::span<const KeyRow> KeyRows();
// The help of a key (the keypad's keys are looked up as the main row's by the caller);
// null for a key no row explains.
const KeyHelp* HelpOfKey(int key);
// What H, then a key no row explains, says.
extern const KeyHelp kFreeKeyHelp;
// True when the key acts while the tune carrier is on.
bool ActsWhileTuneCarrier(int key);
// Handles currentKey (the keypad's already read as the main row's) by the rows.
void RunKeyTable(Panel& p);
