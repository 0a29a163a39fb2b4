// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every fuzz target shares: a panel wired to the recording fakes, and the
// panel's invariants, which no input may break.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "panel/panel.h"
#include "tests/support/fakes.h"

// Gives the fuzz targets a complete panel without hardware and the checks to run on it. FuzzPanel
// owns the fakes and hands their addresses to the panel, so a target can script input through the
// fakes and then look at the panel's state. CheckRunningPanel includes CheckRecords and suits a
// started panel; CheckRecords can also be used alone after loading. A failed check ends in
// BrokenInvariant, which prints the rule and value and aborts, so the fuzzer registers a crash.
struct FuzzPanel {
    FakeSerialPorts ports;
    FakeSound sound;
    FakeScreen screen;
    FakeFiles files;
    FakeClock clock;
    FakeMessages messages;
    // Declared last: the panel is built after the fakes it points to and destroyed before them.
    Panel p{Services{&ports, &sound, &screen, &files, &clock, &messages}};
};

[[noreturn]] inline void BrokenInvariant(const char* what, const std::string& value) {
    std::fprintf(stderr, "invariant broken: %s (%s)\n", what, value.c_str());
    std::abort();
}

inline bool IsInputState(InputState state) {
    switch (state) {
        case InputState::Idle: case InputState::BandSelection: case InputState::Width: case InputState::Power:
        case InputState::RfGain: case InputState::AfGain: case InputState::MenuNumber: case InputState::MenuValue:
        case InputState::FunctionLevel: case InputState::Keyer: case InputState::MicGain: case InputState::Extended:
            return true;
        // Catches numbers cast into the enum as well as enumerators not listed above.
        default:
            return false;
    }
}

// Band records of 26 characters, channels "9" or 28 characters, each read back as written.
inline void CheckRecords(const Panel& p) {
    // Bands count from 1, so slot 0 of bandStack is left unchecked.
    for (int b = 1; b <= kBandCount; ++b) {
        const std::string text = BandRecordText(p.bands.bandStack[static_cast<std::size_t>(b)]);
        const std::optional<BandRecord> read = BandRecordOf(text);
        // The test for a missing record comes before *read, which may not be dereferenced when the
        // text was refused.
        if (text.size() != 26 || !read || BandRecordText(*read) != text) BrokenInvariant("band record", text);
    }
    for (const std::optional<ChannelRecord>& channel : p.bands.memoryChannels) {
        const std::string text = ChannelText(channel);
        const std::optional<ChannelRecord> read = ChannelOf(text);
        // An empty channel skips these checks; only a filled one must have 28 characters and
        // survive the round trip.
        if (channel && (text.size() != 28 || !read || ChannelText(read) != text)) BrokenInvariant("channel record", text);
    }
}

// What holds for a running panel after every event.
inline void CheckRunningPanel(const Panel& p) {
    CheckRecords(p);
    // Index 0 is refused here, since a running panel must stand on a real band.
    if (p.tuning.bandIndex < 1 || p.tuning.bandIndex > kBandCount) BrokenInvariant("bandIndex", std::to_string(p.tuning.bandIndex));
    if (!IsInputState(p.keys.inputState)) BrokenInvariant("inputState", std::to_string(static_cast<int>(p.keys.inputState)));
}

inline std::string StandardConfig() {
    return "com=3\r\nspeed=38400\r\npower=100\r\nmetr1\r\ntune1\r\nbandcov=7\r\npowerct0\r\ndcs=1\r\n"
           "10m=  -100\r\n6m=  +500\r\n2m=  -600\r\n70cm= +5000\r\nrelay=0\r\ntrace=1\r\n";
}
