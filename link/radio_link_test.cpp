// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/radio_link.h"

#include <algorithm>

#include "keys/key_table.h"
#include "tests/support/radio_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Loses, silences or blocks a simulated radio's serial port and checks how the panel reports the
// outage, retries and recovers. Tests start from what SetUp leaves: a connected panel with its
// records cleared, so what is heard or sent later belongs to the test. A fault is put into the
// fixture's ports, Tick lets the panel notice it, and spoken words, sent commands and link phase
// are then read back. One tick stands for 50 ms, so tick counts are times: 20 ticks make a second.
class RadioLinkTest : public RadioFixture {
protected:
    void SetUp() override {
        WithRadio(670);
        Start();
        Connect();
        Tick(4);
        ClearRecords();
    }
    int CountOf(const Lines& lines, const std::string& line) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    int Heard(const std::string& word) { return CountOf(sound.Heard(), word); }
    bool WasSent(const std::string& command) { return CountOf(Sent(), command) > 0; }
    int OpenAttempts() { return ports.At(kRadioPort).openAttempts; }
    void TickUntilConnected() {
        // Gives up after 60 ticks, 3 s, so a link that stays down ends the loop; callers check
        // linkPhase themselves afterwards.
        for (int i = 0; i < 60 && p.link.linkPhase != LinkPhase::Connected; ++i) Tick();
    }
    // The words said after the last "nc", without the pauses of the exchanges.
    Lines WordsAfterTheOutage() {
        Lines words = Words();
        auto nc = std::find(words.rbegin(), words.rend(), "nc");
        // The base of a reverse iterator is the element after the one found: "nc", "connected",
        // "7" gives "connected", "7". Without an "nc" it is begin(), and all the words are
        // returned.
        return Lines(nc.base(), words.end());
    }
    static int LinesIn(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }
};

TEST_F(RadioLinkTest, UnpluggedRadioIsSaidOnceAndItsPortTriedEverySecondUntilItIsBack) {
    messages.lines.clear();
    ports.Unplug(kRadioPort);
    Tick();
    EXPECT_EQ(sound.Heard(), Lines{"nc"});
    EXPECT_FALSE(ports.At(kRadioPort).open);
    EXPECT_NE(p.link.linkPhase, LinkPhase::Connected);

    // Counted from after the tick that noticed the loss, so the difference is retries alone: 100
    // ticks at one per 20 make 5.
    const int attempts = OpenAttempts();
    Tick(100);  // 5 s
    EXPECT_EQ(OpenAttempts() - attempts, 5);
    EXPECT_EQ(Heard("nc"), 1);
    EXPECT_TRUE(Sent().empty());

    ports.Replug(kRadioPort);
    TickUntilConnected();
    std::string errors = Told();
    ASSERT_EQ(p.link.linkPhase, LinkPhase::Connected);
    EXPECT_TRUE(ports.At(kRadioPort).open);
    EXPECT_EQ(ports.At(kRadioPort).stopBits, 2);  // reopened with the radio port's settings
    EXPECT_EQ(ports.At(kRadioPort).speed, 38400);
    EXPECT_TRUE(WasSent("ID;"));
    EXPECT_EQ(WordsAfterTheOutage(), (Lines{"connected", "7", "point", "1", "mhz", "lsb", "preamp", "off"}));
    EXPECT_EQ(LinesIn(errors), 1) << errors;
    EXPECT_NE(errors.find("port 3"), std::string::npos) << errors;
}

TEST_F(RadioLinkTest, HungUpLineIsClosedAndReopenedAtTheSameName) {
    ports.HangUp(kRadioPort);
    messages.lines.clear();
    Tick();
    EXPECT_EQ(sound.Heard(), Lines{"nc"});
    EXPECT_FALSE(ports.At(kRadioPort).open);
    TickUntilConnected();
    ASSERT_EQ(p.link.linkPhase, LinkPhase::Connected);
    EXPECT_TRUE(WasSent("ID;"));
    EXPECT_EQ(WordsAfterTheOutage().front(), "connected");
}

TEST_F(RadioLinkTest, WhileTheRadioIsGoneKeysSayNcAndQQuitsAtOnce) {
    messages.lines.clear();
    ports.Unplug(kRadioPort);
    Tick();
    // Drops the "nc" of the loss itself, leaving one for each of the two keys below.
    sound.Clear();
    Press('F');
    Press('B');
    EXPECT_EQ(sound.Heard(), (Lines{"nc", "nc"}));
    Press('Q');
    // No tick runs after the key, so the flag must fall within the key press.
    EXPECT_FALSE(p.runFlag);
}

TEST_F(RadioLinkTest, RadioSilentForFiveSecondsIsSaidOnceAndConnectsWhenItAnswersAgain) {
    ports.Attach(kRadioPort, [](const std::string&) { return std::string(); });  // switched off
    messages.lines.clear();
    // 4.75 s, just short of the five seconds of silence that count as an outage.
    Tick(95);
    EXPECT_EQ(Heard("nc"), 0);
    Tick(200);
    std::string errors = Told();
    EXPECT_EQ(Heard("nc"), 1);
    EXPECT_EQ(LinesIn(errors), 1) << errors;
    EXPECT_NE(p.link.linkPhase, LinkPhase::Connected);
    EXPECT_TRUE(ports.At(kRadioPort).open);  // a silent radio keeps its port

    ports.Attach(kRadioPort, [this](const std::string& bytes) { return radio->Receive(bytes); });
    ClearRecords();
    TickUntilConnected();
    ASSERT_EQ(p.link.linkPhase, LinkPhase::Connected);
    EXPECT_TRUE(WasSent("ID;"));
    EXPECT_EQ(WordsAfterTheOutage().front(), "connected");
}

TEST_F(RadioLinkTest, LinkThatStopsTakingBytesEndsAQuitByTheWriteDeadline) {
    ports.At(kRadioPort).acceptsWrites = false;
    messages.lines.clear();
    const long long before = clock.steadyMs;
    Press('Q');
    Tick();
    EXPECT_FALSE(p.runFlag);
    EXPECT_LE(clock.steadyMs - before, 1100);
    EXPECT_EQ(Heard("nc"), 1);
    EXPECT_FALSE(ports.At(kRadioPort).open);
}

TEST_F(RadioLinkTest, PortMissingAtStartIsOpenedWhenItAppears) {
    // Discards the panel SetUp connected; the port must be gone before Start for the first opening
    // to fail.
    Restart();
    WithRadio(670);
    ports.Unplug(kRadioPort);
    Start();
    Tick(30);
    EXPECT_NE(p.link.linkPhase, LinkPhase::Connected);
    EXPECT_EQ(sound.Heard(), (Lines{"keldar", "3", "point", "5", "portnf"}));  // once, not at every retry
    ports.Replug(kRadioPort);
    TickUntilConnected();
    EXPECT_EQ(p.link.linkPhase, LinkPhase::Connected);
}

TEST_F(RadioLinkTest, RadioKeyedWhenItsLineWasLostIsUnkeyedFirstWhenItIsBack) {
    Press(vk::Space);
    ASSERT_TRUE(WasSent("TX1;"));
    ASSERT_TRUE(radio->transmitting());
    messages.lines.clear();
    ports.Unplug(kRadioPort);
    Tick();
    // Cleared after the loss, so the first command in Sent() below is the first one written to the
    // returned port.
    ClearRecords();
    ports.Replug(kRadioPort);
    Tick(20);
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(Sent().front(), "TX0;");
    EXPECT_FALSE(radio->transmitting());
    EXPECT_FALSE(p.meters.transmitKeyed);
}

}  // namespace
