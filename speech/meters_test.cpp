// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/meters.h"

#include "tests/support/panel_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Each test sets values on the fixture's panel p, calls one speaking function and compares what
// the fake sound service heard. The S-meter tests also look at what the fake screen was given.
class MetersTest : public PanelFixture {
protected:
    // The closing slash is needed: RecordingPath joins folder and name without adding one.
    void SetUp() override { p.speech.recordingsFolder = "wave/"; }
    // Keeps only the texts, in print order; tests that care about position or font read
    // screen.prints themselves.
    Lines Printed() {
        Lines out;
        for (const auto& print : screen.prints) out.push_back(print.text);
        return out;
    }
};

TEST_F(MetersTest, SMeterReadings) {
    struct Case { int v; Lines words; Lines printed; };
    // One-digit units from S1 to S8 are followed by 11 blanks, S0 by 12.
    const std::string s8 = "S8" + std::string(11, ' ');
    // The values sit on both sides of the edges: 120 and 121 part S8 from S9, 131 and 132 part a
    // bare S9 from the first dB row, and 10 and 11 part S0 from S1. 164 lies exactly on a row's
    // floor and must take that row.
    const Case cases[] = {
        {120, {"s", "8"}, {s8}},
        {121, {"s", "9"}, {"S9", std::string(50, ' ')}},
        {131, {"s", "9"}, {"S9", std::string(50, ' ')}},
        {132, {"s", "9", "5db"}, {"S9", "+5db"}},
        {250, {"s", "9", "60db"}, {"S9", "+60db"}},
        {247, {"s", "9", "40db"}, {"S9", "+40db"}},
        {164, {"s", "9", "20db"}, {"S9", "+20db"}},
        {10, {"s", "0"}, {"S0" + std::string(12, ' ')}},
        {11, {"s", "1"}, {"S1" + std::string(11, ' ')}},
        {0, {"s", "0"}, {"S0" + std::string(12, ' ')}},
        {55, {"s", "4"}, {"S4" + std::string(11, ' ')}},
    };
    for (const Case& c : cases) {
        // Both fakes are emptied so that each case is compared with its own output alone.
        sound.Clear();
        screen.Clear();
        p.meters.sMeterValue = c.v;
        SaySMeter(p);
        EXPECT_EQ(sound.Heard(), c.words) << c.v;
        EXPECT_EQ(Printed(), c.printed) << c.v;
        EXPECT_EQ(screen.prints.front().x, 750);
        EXPECT_EQ(screen.prints.front().y, 45);
    }
}

TEST_F(MetersTest, DecibelsOverS9InTheSmallFontAfterS9) {
    // The test sets the large font itself, because SaySMeter selects it only after it has printed
    // a reading over S9.
    screen.SelectFont("Arial", 50, 700);
    p.meters.sMeterValue = 250;
    SaySMeter(p);
    ASSERT_EQ(screen.prints.size(), 2u);
    EXPECT_EQ(screen.prints[0].points, 50);
    EXPECT_EQ(screen.prints[1].points, 20);
    EXPECT_EQ(screen.prints[1].column, 2);  // directly after "S9"
    // The screen is not cleared, so the second call's "S9" lands at index 2 and shows the font
    // that the first call left behind.
    SaySMeter(p);
    EXPECT_EQ(screen.prints[2].points, 50);  // the large font is back
}

TEST_F(MetersTest, SwrReadings) {
    struct Case { const char* v; Lines words; };
    // The values cover each range of ReadSwr: 057 gives 7 / 7 = 1, 130 gives 10 / 10 = 1, 165
    // gives 5 / 2 = 2 and 199 gives 7.6, rounded to 8.
    const Case cases[] = {
        {"000", {"SWR", "1", "point", "0", "21"}}, {"057", {"SWR", "1", "point", "1", "21"}},
        {"119", {"SWR", "1", "point", "9", "21"}}, {"130", {"SWR", "2", "point", "1", "21"}},
        {"165", {"SWR", "3", "point", "2", "21"}}, {"199", {"SWR", "4", "point", "8", "21"}},
        {"200", {"SWR", "gt5", "point", "0", "21"}},
    };
    // With the tuner on and the transmitter not keyed, SaySwr would return before saying a word.
    p.config.tunerState = TunerState::Off;
    p.config.meterSelection = 2;
    for (const Case& c : cases) {
        sound.Clear();
        p.meters.swrPeakText = c.v;
        SaySwr(p);
        EXPECT_EQ(sound.Heard(), c.words) << c.v;
    }
}

// Every reading with its label, the later ones too.
TEST_F(MetersTest, SwrFramingWordsWithEveryReading) {
    p.config.tunerState = TunerState::Off;
    // Starting at 1 shows the one change SaySwr makes, 1 to 2. The later calls start at 2 and 0,
    // which must stay as they are while the words remain the same.
    p.config.meterSelection = 1;
    p.meters.swrPeakText = "057";
    SaySwr(p);
    EXPECT_EQ(sound.Heard(), (Lines{"SWR", "1", "point", "1", "21"}));
    EXPECT_EQ(p.config.meterSelection, 2);
    sound.Clear();
    SaySwr(p);
    EXPECT_EQ(sound.Heard(), (Lines{"SWR", "1", "point", "1", "21"}));
    p.config.meterSelection = 0;
    sound.Clear();
    SaySwr(p);
    EXPECT_EQ(sound.Heard(), (Lines{"SWR", "1", "point", "1", "21"}));
    EXPECT_EQ(p.config.meterSelection, 0);
}

TEST_F(MetersTest, SwrIsSilentWhileReceivingWithTheTunerOn) {
    p.config.tunerState = TunerState::On;
    p.meters.transmitKeyed = false;
    p.meters.swrPeakText = "100";
    SaySwr(p);
    EXPECT_TRUE(sound.plays.empty());
    // The tuner stays on: keying alone must lift the silence.
    p.meters.transmitKeyed = true;
    p.meters.meterBeforeTransmit = 1;
    SaySwr(p);
    EXPECT_FALSE(sound.plays.empty());
}

TEST_F(MetersTest, AlcDigits) {
    p.meters.alcMetering = true;
    // The inner zero of 105 must be heard as a digit of its own.
    p.meters.alcPeak = 105;
    // A count other than zero, so that the reset can be seen.
    p.meters.tickCounter = 15;
    SayAlc(p);
    EXPECT_EQ(sound.Heard(), (Lines{"alc", "1", "0", "5"}));
    EXPECT_TRUE(p.meters.alcMetering);
    EXPECT_EQ(p.meters.tickCounter, 0);
    sound.Clear();
    // Zero still has to be spoken as one digit, not left out.
    p.meters.alcPeak = 0;
    SayAlc(p);
    EXPECT_EQ(sound.Heard(), (Lines{"alc", "0"}));
}

}  // namespace
