// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys/timer.h"

#include "link/exchange.h"
#include "speech/say.h"

#include "tests/support/panel_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class TimerTest : public PanelFixture {
protected:
    void SetUp() override {
        OpenRadioPort();
        p.swrPeakText = "000";
        p.tunerState = TunerState::Off;
    }
    // One query tick and the answer tick that reads `answer`.
    void Cycle(const std::string& answer) {
        OnTimer(p);
        ports.Deliver(3, answer);
        OnTimer(p);
        ServiceExchanges(p);
    }
};

TEST_F(TimerTest, MeterQueryFollowsTransmitTuneAndAlcMetering) {
    struct Case { bool transmit, tune, alc; const char* meter; };
    for (Case c : {Case{false, false, false, "SM0;"}, Case{true, false, false, "RM6;"}, Case{false, true, false, "RM6;"}, Case{true, false, true, "RM4;"}}) {
        p.transmitKeyed = c.transmit;
        p.tuneMetering = c.tune;
        p.alcMetering = c.alc;
        p.pollToggle = false;
        p.awaitingAnswer = false;
        ports.At(3).written.clear();
        OnTimer(p);
        p.awaitingAnswer = false;
        clock.Advance(100);  // the first poll went unanswered
        OnTimer(p);
        EXPECT_EQ(ports.Commands(3), (Lines{c.alc ? "RM4;" : "FA;", c.meter})) << c.meter;
        clock.Advance(100);
        ServiceExchanges(p);
    }
}

TEST_F(TimerTest, SwrPeakIgnoresTheFirstReadingsOfATransmission) {
    p.transmitKeyed = true;
    p.meterBeforeTransmit = 2;
    p.meterSelection = 0;
    p.swrHoldTicks = 2;
    p.pollToggle = true;
    Cycle("RM6150;");  // held readings are taken as they come
    EXPECT_EQ(p.swrPeakText, "150");
    EXPECT_EQ(p.swrHoldTicks, 1);
    p.pollToggle = true;
    Cycle("RM6040;");
    EXPECT_EQ(p.swrPeakText, "040");
    EXPECT_EQ(p.swrHoldTicks, 0);
    p.pollToggle = true;
    Cycle("RM6090;");
    p.pollToggle = true;
    Cycle("RM6060;");  // from now on only a higher reading counts
    EXPECT_EQ(p.swrPeakText, "090");
    EXPECT_TRUE(sound.plays.empty());  // meter setting 0 keeps the transmission quiet
}

// An SWR answer still on its way when the operator unkeyed is no reading to speak.
TEST_F(TimerTest, NoSwrReadingAfterTransmitOff) {
    p.tunerState = TunerState::Off;
    p.transmitKeyed = false;
    p.meterSelection = 2;
    p.pollToggle = true;
    Cycle("RM6057;");
    EXPECT_TRUE(sound.plays.empty());
}

TEST_F(TimerTest, SwrIsAnnouncedWithMeterSettingWhileKeyed) {
    p.transmitKeyed = true;
    p.meterSelection = 2;
    p.pollToggle = true;
    Cycle("RM6057;");
    EXPECT_EQ(sound.Heard(), (Lines{"SWR", "1", "point", "1", "21"}));
}

TEST_F(TimerTest, OnlyTheMeterAskedForIsTaken) {
    p.transmitKeyed = true;
    p.meterBeforeTransmit = 1;
    p.meterSelection = 1;
    p.alcMetering = true;
    p.tickCounter = 3;
    p.pollToggle = true;
    Cycle("RM6080;RM4120;");  // the ALC was asked for; the SWR answer is nobody's
    EXPECT_EQ(p.swrPeakText, "000");
    EXPECT_EQ(p.alcPeak, 120);
    EXPECT_TRUE(sound.Heard().empty());  // ALC waits for tick 11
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
    clock.Advance(50);
    OnTimer(p);  // nothing came back
    EXPECT_FALSE(p.awaitingAnswer);
    clock.Advance(50);
    OnTimer(p);
    EXPECT_EQ(ports.Commands(3), (Lines{"FA;", "SM0;"}));
}

// Ten times a second the S-meter text is refreshed: it must not cost a file lookup.
TEST_F(TimerTest, TheMutedSMeterAsksNothingOfSoundOrFiles) {
    struct Case { const char* answer; std::vector<std::string> texts; };
    for (const Case& c : {Case{"SM0000;", {"S0" + std::string(12, ' ')}}, Case{"SM0120;", {"S8" + std::string(11, ' ')}},
                          Case{"SM0250;", {"S9", "+60db"}}}) {
        p.pollToggle = true;  // the next query is the S-meter's
        screen.Clear();
        sound.Clear();
        files.requested.clear();
        Cycle(c.answer);
        std::vector<std::string> printed;
        for (const auto& print : screen.prints) printed.push_back(print.text);
        EXPECT_EQ(printed, c.texts) << c.answer;
        EXPECT_TRUE(sound.requested.empty()) << c.answer;
        EXPECT_TRUE(files.requested.empty()) << c.answer;
    }
    Say(p, "on");
    EXPECT_EQ(sound.Heard(), (Lines{"on"}));
}

}  // namespace
