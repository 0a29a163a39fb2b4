// SPDX-License-Identifier: GPL-3.0-or-later
// The transmit time-out, for each way the transmitter can be keyed.
#include "keys/transmit_timeout.h"

#include <algorithm>
#include <functional>

#include "keys/tuning.h"
#include "tests/support/keys_fixture.h"

namespace {

// Drives the panel through simulated clock ticks, twenty to the second, and reads from the fake
// radio whether it is still transmitting. Each test starts with its own limit line, keys the
// transmitter, runs to just before and just after a deadline, and compares the radio's state, the
// spoken words and the reported message. Tests that go through several cases restart the panel
// between them.
class TransmitTimeoutTest : public KeysFixture {
protected:
    static constexpr int kRelay = 5;
    FakeNetwork network;

    // Runs several times within one test, so configuration and messages start empty each time. The
    // relay line must name the same port as kRelay, where the keying is delivered. An empty
    // limitLine leaves the default limit in force.
    void StartWith(const std::string& limitLine) {
        config = ConfigLines{};
        messages.lines.clear();
        p.io.network = &network;
        config.lines[4] = "tune1";
        config.lines[12] = "relay=5";
        config.lines.push_back("rigctld=4532");
        if (!limitLine.empty()) config.lines.push_back(limitLine);
        StartConnected();
    }
    // Ticks for `seconds` of the clock.
    void Run(double seconds) { Tick(static_cast<int>(seconds * 20)); }
    int Heard(const std::string& word) {
        const Lines words = Words();
        return static_cast<int>(std::count(words.begin(), words.end(), word));
    }
    struct Source {
        const char* name;
        std::function<void()> key;
    };
    // The names must match the texts KeyedBy puts together, because the test looks for them in the
    // reported message.
    std::vector<Source> Sources() {
        return {
            {"Space", [this] { Type(" "); }},
            {"the tune carrier", [this] { Type("t"); }},
            {"the relayed program",
             [this] {
                 ports.Deliver(kRelay, "TX1;");
                 OnWindowEvent(p, {EventKind::Input, 0});
             }},
            {"a network client",
             [this] {
                 network.Write(network.Connect(), "T 1\n");
                 OnWindowEvent(p, {EventKind::Input, 0});
             }},
        };
    }
};

TEST_F(TransmitTimeoutTest, EachWayOfKeyingIsEndedAtTheLimitAndWarnedTenSecondsBefore) {
    for (const Source& source : Sources()) {
        StartWith("txlimit=15");
        // Read before keying, because the tune carrier switches the radio to AM.
        const std::string mode = RadioAnswer("MD0;");
        source.key();
        Tick(2);
        ASSERT_EQ(RadioAnswer("TX;"), "TX1;") << source.name;
        // With the two ticks above this makes 98 ticks, 4.9 s; the next 0.3 s crosses the warning
        // at 5 s.
        Run(4.8);
        EXPECT_EQ(Heard("txtimeout"), 0) << source.name;
        Run(0.3);
        EXPECT_EQ(Heard("txtimeout"), 1) << source.name << " is warned at 5 s";
        EXPECT_EQ(RadioAnswer("TX;"), "TX1;") << source.name;
        EXPECT_EQ(Told().find("transmit time-out"), std::string::npos) << Told();
        Run(9.8);
        EXPECT_EQ(RadioAnswer("TX;"), "TX1;") << source.name << " still keyed before 15 s";
        Run(0.3);
        EXPECT_EQ(RadioAnswer("TX;"), "TX0;") << source.name;
        Tick(20);
        // The tune carrier lowers the power to 5, so 100 here shows that it was put back.
        EXPECT_EQ(RadioAnswer("PC;"), "PC100;") << source.name;
        EXPECT_EQ(RadioAnswer("MD0;"), mode) << source.name;
        // The same word serves twice: once as the warning, once at the end.
        EXPECT_EQ(Heard("txtimeout"), 2) << source.name;
        EXPECT_NE(Told().find("transmit time-out: the transmitter, keyed by " + std::string(source.name)),
                  std::string::npos)
            << Told();
        EXPECT_FALSE(TransmitterKeyed(p) || KeyedElsewhere(p)) << source.name;
        Restart();
    }
}

TEST_F(TransmitTimeoutTest, AnUnkeyingStartsTheTimeAfresh) {
    StartWith("txlimit=15");
    Type(" ");
    Run(12);
    Type(" ");
    // The count is cleared by a tick that finds nobody keyed, so time must pass before Space keys
    // again.
    Tick(2);
    Type(" ");
    Run(12);
    // Keyed for 24 s in all, but only 12 s since the last keying; the next 3.2 s pass the limit of
    // 15.
    EXPECT_EQ(RadioAnswer("TX;"), "TX1;");
    Run(3.2);
    EXPECT_EQ(RadioAnswer("TX;"), "TX0;");
    // Keyed again after the time-out, the transmitter has its whole time again.
    Type(" ");
    Run(14);
    EXPECT_EQ(RadioAnswer("TX;"), "TX1;");
}

TEST_F(TransmitTimeoutTest, TheLimitIsTenMinutesUnlessConfiguredAndZeroKeepsNoTime) {
    struct Case {
        std::string line;
        double endsAfter;  // seconds; 0: never within the half hour run
        bool told;         // the line is told as not read
    };
    // Lines that cannot be read, or whose number is refused, are told and leave the 600 s default.
    for (const Case& c : {Case{"", 600, false}, Case{"txlimit=0", 0, false}, Case{"TXLIMIT = 30", 30, false},
                          Case{"txlimit=5", 5, false}, Case{"txlimit=ten", 600, true},
                          Case{"txlimit=-3", 600, true}, Case{"txlimit=999999", 600, true}}) {
        StartWith(c.line);
        EXPECT_EQ(Told().find("transmit time-out in seconds") != std::string::npos, c.told) << c.line << Told();
        Type(" ");
        // Stops 0.2 s short of the limit, and the 0.3 s below ends 0.1 s past it.
        Run(c.endsAfter > 0 ? c.endsAfter - 0.2 : 1800);
        EXPECT_EQ(RadioAnswer("TX;"), "TX1;") << c.line;
        if (c.endsAfter > 0) {
            Run(0.3);
            EXPECT_EQ(RadioAnswer("TX;"), "TX0;") << c.line;
        }
        Restart();
    }
}

}  // namespace
