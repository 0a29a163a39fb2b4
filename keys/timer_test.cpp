#include "keys/timer.h"

#include "tests/support/panel_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class TimerTest : public PanelFixture {
protected:
    void SetUp() override {
        OpenRadioPort();
        p.swrPeakText = "000";
        p.tunerState = 1;
    }
    // One query tick and the answer tick that reads `answer`.
    void Cycle(const std::string& answer) {
        OnTimer(p);
        ports.Deliver(3, answer);
        OnTimer(p);
    }
};

TEST_F(TimerTest, MeterQueryFollowsTransmitTuneAndAlcMetering) {
    struct Case { int transmit, tune, alc; const char* meter; };
    for (Case c : {Case{0, 0, 0, "SM0;"}, Case{11, 0, 0, "RM6;"}, Case{0, 1, 0, "RM6;"}, Case{11, 0, 1, "RM4;"}}) {
        p.transmitMeter = c.transmit;
        p.tuneMetering = c.tune;
        p.alcMetering = c.alc;
        p.pollToggle = 0;
        p.awaitingAnswer = 0;
        ports.At(3).written.clear();
        OnTimer(p);
        p.awaitingAnswer = 0;
        OnTimer(p);
        EXPECT_EQ(ports.Commands(3), (Lines{c.alc ? "RM4;" : "FA;", c.meter})) << c.meter;
    }
}

TEST_F(TimerTest, SwrPeakIgnoresTheFirstReadingsOfATransmission) {
    p.transmitMeter = 12;
    p.meterSelection = 0;
    p.swrHoldTicks = 2;
    p.pollToggle = 1;
    Cycle("RM6150;");  // held readings are taken as they come
    EXPECT_EQ(p.swrPeakText, "150");
    EXPECT_EQ(p.swrHoldTicks, 1);
    p.pollToggle = 1;
    Cycle("RM6040;");
    EXPECT_EQ(p.swrPeakText, "040");
    EXPECT_EQ(p.swrHoldTicks, 0);
    p.pollToggle = 1;
    Cycle("RM6090;");
    p.pollToggle = 1;
    Cycle("RM6060;");  // from now on only a higher reading counts
    EXPECT_EQ(p.swrPeakText, "090");
    EXPECT_TRUE(sound.plays.empty());  // meter setting 0 keeps the transmission quiet
}

TEST_F(TimerTest, SwrIsAnnouncedWithMeterSettingAndOneReadingOfTransmitMeter20) {
    p.transmitMeter = 20;
    p.meterSelection = 2;
    p.pollToggle = 1;
    Cycle("RM6057;");
    EXPECT_EQ(sound.Heard(), (Lines{"1", "point", "1"}));
    EXPECT_EQ(p.transmitMeter, 0);
}

TEST_F(TimerTest, OneAnswerWithBothMetersUpdatesBoth) {
    p.transmitMeter = 11;
    p.meterSelection = 1;
    p.alcMetering = 2;
    p.tickCounter = 3;
    p.pollToggle = 1;
    Cycle("RM6080;RM4120;");
    EXPECT_EQ(p.swrPeakText, "080");
    EXPECT_EQ(p.alcPeak, 120);
    Lines heard = sound.Heard();
    EXPECT_EQ(heard, (Lines{"SWR", "1", "point", "4", "21"}));  // ALC waits for tick 11
    p.tickCounter = 10;
    Cycle("RM4100;");
    EXPECT_EQ(p.alcPeak, 120);
    EXPECT_EQ(sound.Heard().back(), "0");
    EXPECT_EQ(p.tickCounter, 0);
}

TEST_F(TimerTest, TickCounterWrapsAfterTwenty) {
    p.tickCounter = 19;
    OnTimer(p);
    EXPECT_EQ(p.tickCounter, 20);
    OnTimer(p);
    EXPECT_EQ(p.tickCounter, 0);
}

TEST_F(TimerTest, AMissedAnswerIsForgotten) {
    OnTimer(p);
    OnTimer(p);  // nothing came back
    EXPECT_EQ(p.awaitingAnswer, 0);
    OnTimer(p);
    EXPECT_EQ(ports.Commands(3), (Lines{"FA;", "SM0;"}));
}

}  // namespace
